#pragma once
#include "model/IgnoreStore.h"
#include "model/InstalledItem.h"
#include "platform/Cancel.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// Tools a user installed into their own account: one item per folder of
// ~/.local/lib and ~/.local/share whose program is found, with the launcher
// scripts ("shims") of ~/.local/bin that start it. A folder counts only where
// an entry of ~/.local/bin links or execs into it, or where it holds an
// executable file itself (directly or in its "bin" folder): the rest of
// ~/.local/share is applications' data (a package store, the desktop's own
// folders, ours), never an install. Synchronous, stateless, never throws.
namespace LocalToolsInventory {

struct KnownPackage {
    QString displayName;
    QString description;
};
// Folder name (exact) -> display name and description.
const QHash<QString, KnownPackage> &knownPackages();
// Folder names of ~/.local/share that belong to the desktop, not to a tool.
const QSet<QString> &desktopDataNames();

// The local-tool items, largest footprint first; empty without ~/.local.
// `cancel` cuts folder measurements short (a cut one counts 0).
QList<InstalledItem> scan(const IgnoreStore &ignore, const CancelToken &cancel = CancelToken::never());
// Shim path -> the standardised path it launches.
QHash<QString, QString> shimTargets(const QString &binFolder);
// A link's own destination (relative ones taken from the shim's folder), else
// the quoted text of the first "exec " line of a small UTF-8 script.
std::optional<QString> resolveShim(const QString &path);
// The first single-quoted text of a line, else the first double-quoted one.
std::optional<QString> unquote(const QString &line);
// The manual removal text.
QString manualHint(const QString &displayName, const QString &folderPath, const QStringList &shims);
// Footprint, larger first; stable.
void sortItems(QList<InstalledItem> &items);

} // namespace LocalToolsInventory
