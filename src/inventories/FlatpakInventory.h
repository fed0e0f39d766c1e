#pragma once
#include "model/IgnoreStore.h"
#include "model/InstalledItem.h"
#include "platform/Cancel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Flatpak applications and the runtimes no application needs, read from the
// installations' folders (flatpak itself is never run by a scan). An
// installation holds app/<id>/<arch>/<branch>/<commit> deployments with an
// "active" link naming the commit, a "current" link in app/<id> naming the
// arch and branch, and runtime/<id>/<arch>/<branch> laid out the same way.
// Every name read there is checked before it becomes part of a path, and
// no link is followed except "current" and "active", whose texts must be
// plain names inside the installation. Synchronous, stateless, never throws.
namespace FlatpakInventory {

enum class Installation { user, system };
struct InstallationFolder {
    Installation installation;
    QString path;
};
// $XDG_DATA_HOME/flatpak, then the system's (`SystemPaths::FlatpakSystem`).
QList<InstallationFolder> installations();

// An application or runtime id as flatpak accepts it: at most 255
// characters, at least three dot-separated elements of letters, digits, "_"
// (and "-" in the last), none empty, none but the last starting with a
// digit. Nothing such an id holds can leave a folder or change a command.
bool isValidId(const QString &id);
// An arch, branch or commit name: letters, digits, "_", "-" and ".", not
// starting with "." or "-".
bool isValidRefPart(const QString &part);

// The first release version of an AppStream file ("<release version=…>").
std::optional<QString> metainfoVersion(const QByteArray &xml);
// Pinned patterns of an installation's repo/config ("xa.pinned") that keep
// runtimes from `flatpak uninstall --unused`.
QStringList pinnedPatterns(const QByteArray &repoConfig);
// "runtime/<id>/<arch>/<branch>" is kept by one of the patterns (globs; a
// missing or empty part matches any).
bool isPinned(const QString &runtimeRef, const QStringList &patterns);

// What reading the installations' metadata took, counted rather than timed:
// the lines of metadata read, and the needs (runtimes named, extension
// points and the groups that name them) looked at. Both grow with what the
// files say, never with its square.
struct ReadingWork {
    qint64 linesRead = 0;
    qint64 needsLookedAt = 0;
    // Told after each need looked at (a test stops the reading midway).
    std::function<void(const ReadingWork &)> progress;
};

// The applications of every installation, then one "Unused Flatpak runtimes"
// item per installation that has some. Their data under ~/.var/app/<id> are
// their leftovers (config, data) and a safe cleanup suggestion (cache).
// `work`, when given, counts what the reading of the metadata took.
QList<InstalledItem> scan(const IgnoreStore &ignore, const CancelToken &cancel = CancelToken::never(),
                          ReadingWork *work = nullptr);

inline const QString unusedRuntimesName = QStringLiteral("Unused Flatpak runtimes");

} // namespace FlatpakInventory
