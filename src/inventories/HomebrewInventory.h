#pragma once
#include "inventories/InstalledSources.h"
#include "model/Finding.h"
#include "model/IgnoreStore.h"
#include "model/InstalledItem.h"
#include "model/ToolInventory.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// Homebrew's formulas and casks: where Homebrew lives, its read-only `brew`
// queries, the files it leaves on disk (API cache, install receipts, kegs,
// opt links, etc), and the installed items, cleanup suggestions, uninstallers
// and project pins made from them. Every call is synchronous, keeps no state
// and never throws; a missing or broken Homebrew gives no data. Calls that run
// `brew` or walk kegs belong on a worker thread, never on the GUI thread.
namespace HomebrewInventory {

// ---- location and command runner ----

// The first prefix whose "bin/brew" is an executable file: the Linux shared
// prefix, ~/.linuxbrew, then "/opt/homebrew" and "/usr/local"; none without.
std::optional<QString> prefix();
// "<prefix>/bin/brew" of that prefix; none without.
std::optional<QString> brewExecutablePath();
// Standard output of `brew` with `arguments`, only when it exits with 0
// within the time-out; none when there is no brew, it cannot start, fails or
// hangs. The three HOMEBREW_NO_* variables are set to "1".
std::optional<QByteArray> runBrew(const QStringList &arguments);
// The time-out of every `brew` run; tests shorten it. 0 restores the default.
void setRunTimeoutForTesting(int milliseconds);

// Name → latest version of the outdated formulas and casks (casks win);
// only the names given when a set is given.
QHash<QString, QString> outdatedVersions(const std::optional<QSet<QString>> &names);
// Name → one-line description, from the API cache, else from `brew info`
// for 1 to 8 names.
QHash<QString, QString> descriptions(const std::optional<QSet<QString>> &names);

// ---- API cache and install receipts ----

// Descriptions from Homebrew's API cache; none when there is no usable cache.
std::optional<QHash<QString, QString>> apiCacheDescriptions(const std::optional<QSet<QString>> &names);

struct ReceiptSummary {
    QHash<QString, QStringList> dependents; // formula → installed formulas that need it, sorted
    QHash<QString, bool> installedAsDependency;
    QHash<QString, bool> installedOnRequest;
};
// What the install receipts of the newest keg of every formula say.
ReceiptSummary readInstallReceipts(const QString &cellarPath);

// ---- etc leftovers ----

// The "brew.orphan_etc" finding, or none.
std::optional<Finding> orphanEtcFinding(const IgnoreStore &ignored);
// Names in `folder` not beginning with "."; none when it cannot be listed.
std::optional<QSet<QString>> visibleEntryNames(const QString &folder);
// The etc entry names that belong to an installed formula.
QSet<QString> ownedEtcNames(const QString &etcPath, const QString &cellarPath, const QSet<QString> &installed);

// ---- project pins and keg snapshots ----

// Names in `folder` not beginning with "."; empty when it cannot be listed.
QSet<QString> visibleChildNames(const QString &folder);
bool pinMatches(const ProjectToolPin &pin, const QString &name, const std::optional<InstalledRuntimeFamily> &family,
                const QSet<QString> &kegs, const std::optional<QString> &versionSuffix);
QList<BrewProjectPinRef> projectPins(const InstalledItem &item, const QList<ProjectToolPin> &pins);
QList<InstalledItem> attachProjectPins(const QList<InstalledItem> &items, const QList<ProjectToolPin> &pins);

// ---- kegs, suggestions and uninstallers ----

struct Keg {
    QString version;
    QString path;
    qint64 size = 0;
    bool operator==(const Keg &) const = default;
};

// The version folders of a formula or cask folder, lowest version first.
QList<Keg> kegs(const QString &folder);
// The version the opt link of the formula (or of its base name) points at,
// else the highest keg's version.
std::optional<QString> activeVersion(const QString &prefix, const QString &name, const QList<Keg> &kegs);
QString resolveLinkDestination(const QString &destination, const QString &linkPath);
// (primary bytes, old-version suggestions largest first).
std::pair<qint64, QList<CleanupSuggestion>> oldKegSuggestions(const QString &name, const QList<Keg> &kegs,
                                                              const std::optional<QString> &active,
                                                              const QStringList &dependents,
                                                              const QString &idPrefix);
void sortSuggestionsBySize(QList<CleanupSuggestion> &suggestions);
QList<Uninstaller> uninstallers(const QString &token, UninstallerKind kind, bool cleanupOffered,
                                const std::optional<QString> &latest);
// The ".app" bundles anywhere inside a cask folder, not entered.
QStringList caskAppBundles(const QString &caskFolder);
// "visual-studio-code" → "Visual Studio Code".
QString caskTitleName(const QString &token);

// ---- formulas and casks ----

HomebrewInstalledScan scanInstalled(const IgnoreStore &ignored);
QString versionSummary(const std::optional<QString> &active, const QList<Keg> &kegs, const QString &base,
                       const QString &noun);
QString formulaHint(const QString &name, const QString &folder, const QStringList &dependents,
                    const std::optional<bool> &installedAsDependency, const QStringList &versions,
                    const std::optional<QString> &active, const std::optional<QString> &latest);
QString caskHint(const QString &token, const QString &folder, const QStringList &applications,
                 const QStringList &versions, const std::optional<QString> &latest);
std::optional<QDateTime> lastUsed(const QStringList &applications, const QString &candidate);

// ---- refresh after a command ----

// The item rebuilt from disk; the item unchanged when it is not a formula or
// cask or when Homebrew is not found; none when its folder is gone.
std::optional<InstalledItem> refreshItem(const InstalledItem &item);

} // namespace HomebrewInventory
