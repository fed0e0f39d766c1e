/*
 * Divides the Cursor editor's data folder into cleanup buckets and measures each. suggestions goes
 * through a fixed table of known subfolders and files, and addBucket keeps what exists while
 * adding its size to a running total of claimed bytes. What the folder holds beyond that total
 * decides whether otherChildren looks for unclaimed entries, so the known buckets must all be
 * added first. Sorting by size comes last, once the remainder bucket has had its chance to join.
 */
#include "inventories/CursorCleanup.h"

#include "platform/Cancel.h"
#include "platform/NaturalCompare.h"
#include "platform/DirectoryReader.h"
#include "platform/PathUtils.h"
#include "platform/PlatformTerms.h"
#include "rules/FileSizer.h"

#include <QFileInfo>
#include <algorithm>

namespace CursorCleanup {
namespace {

// Remaining bytes above this make the unclaimed children worth looking for.
constexpr qint64 kOtherDataFloor = 2'097'152;

QString join(const QString &base, const QString &relative) { return appendingPath(base, relative); }

// The flag separates a folder that could not be listed from an empty one; both return an empty
// list.
QStringList listedNames(const QString &folder, bool *ok)
{
    const std::optional<QStringList> names = DirectoryReader::entryNames(folder);
    *ok = names.has_value();
    return names.value_or(QStringList());
}

bool isDotName(const QString &name) { return name.startsWith(QLatin1Char('.')); }

} // namespace

const QSet<QString> &bundleIDs()
{
    static const QSet<QString> ids{QStringLiteral("com.todesktop.230313mzl4w4u92")};
    return ids;
}

qint64 sizeIfExists(const QString &path)
{
    const QFileInfo info(path);
    // QFileInfo::exists follows links and is false for a dangling one, so the second test keeps
    // such a link measurable.
    if (!info.exists() && !info.isSymLink())
        return 0;
    // A link to a folder is not walked: it falls through to removalSize, so the contents of its
    // target are not counted as a folder here.
    if (info.isDir() && !info.isSymLink()) {
        try {
            return FileSizer::directorySize(path).bytes;
        } catch (const CancelledError &) {
            return 0;
        }
    }
    return FileSizer::removalSize(path);
}

void addBucket(const QString &id, const QString &title, const QString &detail, Safety safety,
               const QStringList &candidates, std::optional<bool> defaultSelected, qint64 &claimedBytes,
               QList<CleanupSuggestion> &buckets)
{
    QStringList kept;
    qint64 total = 0;
    // Candidates that are missing are left out of the bucket's paths. The test follows links, so a
    // dangling link is left out too, although sizeIfExists alone would measure it.
    for (const QString &candidate : candidates) {
        if (!QFileInfo::exists(candidate))
            continue;
        kept.append(candidate);
        total += sizeIfExists(candidate);
    }
    // A bucket of empty files or folders is not offered and claims nothing, which keeps
    // `claimedBytes` equal to the sum of the buckets added through here.
    if (total < 1)
        return;
    claimedBytes += total;
    buckets.append(CleanupSuggestion::make(id, title, detail, safety, total, kept, defaultSelected));
}

// Sorts the version folders newest first and returns those after the first `keep`. With `keep` 1,
// the folders "9.0", "10.0" and "8.2" sort to "10.0", "9.0", "8.2", and the last two are returned.
// `keep` must not be negative, since it is used as the starting index.
std::optional<QStringList> foldersBeyondNewest(const QString &folder, int keep)
{
    bool ok = false;
    const QStringList names = listedNames(folder, &ok);
    if (!ok)
        return std::nullopt;
    QStringList versions;
    for (const QString &name : names) {
        if (isDotName(name))
            continue;
        if (QFileInfo(join(folder, name)).isDir())
            versions.append(name);
    }
    // Version names: "10.0" is newer than "9.0".
    std::stable_sort(versions.begin(), versions.end(),
                     [](const QString &a, const QString &b) { return naturalCompare(a, b) > 0; });
    // Having exactly `keep` versions also gives none, so a returned list always has at least one
    // folder.
    if (versions.size() <= keep)
        return std::nullopt;
    QStringList older;
    for (qsizetype i = keep; i < versions.size(); ++i)
        older.append(join(folder, versions.at(i)));
    return older;
}

QStringList claimedPaths(const QList<CleanupSuggestion> &buckets)
{
    QStringList paths;
    for (const CleanupSuggestion &bucket : buckets)
        paths.append(bucket.paths);
    return paths;
}

// Lists what no bucket covers, looking only at direct children. A child is left out as a whole
// when a claimed path lies inside it: once "User/History" is claimed, "User" is not offered, and
// neither is anything else in it, such as the settings. Names starting with a dot are passed over.
OtherChildren otherChildren(const QString &root, const QStringList &claimed)
{
    QSet<QString> claimedSet;
    // Both sides of the overlap test have to be in standardised form, so the claimed paths are
    // converted here and the root below.
    for (const QString &path : claimed)
        claimedSet.insert(standardizePath(path));
    const QString base = standardizePath(root);
    OtherChildren result;
    bool ok = false;
    const QStringList names = listedNames(base, &ok);
    for (const QString &name : names) {
        if (isDotName(name))
            continue;
        const QString child = join(base, name);
        const bool touchesClaim = std::any_of(claimedSet.cbegin(), claimedSet.cend(), [&](const QString &path) {
            return PathMatch::overlaps(path, child);
        });
        if (touchesClaim)
            continue;
        const qint64 size = sizeIfExists(child);
        if (size < 1)
            continue;
        result.paths.append(child);
        result.total += size;
    }
    return result;
}

QList<CleanupSuggestion> suggestions(const InstalledItem &item)
{
    const QString root = standardizePath(homeFolderPath() + QStringLiteral("/Library/Application Support/Cursor"));
    if (!QFileInfo::exists(root))
        return {};
    const QString global = join(root, QStringLiteral("User/globalStorage"));

    // The item may already carry the folder's measured size. Reusing it saves walking the whole
    // folder again, which can be slow when the chat database and caches are large.
    std::optional<qint64> rootTotal;
    for (const AssociatedPath &file : item.associatedFiles) {
        if (standardizePath(file.path) == root) {
            rootTotal = file.size;
            break;
        }
    }

    // The lambda below captures both of these by reference, so every call adds to the same total
    // and the same list.
    qint64 claimed = 0;
    QList<CleanupSuggestion> buckets;
    const auto add = [&](const char *id, const char *title, const QString &detail, Safety safety,
                         const QStringList &paths, std::optional<bool> selected) {
        addBucket(QString::fromUtf8(id), QString::fromUtf8(title), detail, safety, paths, selected, claimed, buckets);
    };
    const auto under = [](const QString &base, std::initializer_list<const char *> relatives) {
        QStringList paths;
        for (const char *relative : relatives)
            paths.append(appendingPath(base, QString::fromUtf8(relative)));
        return paths;
    };

    add("cursor.state-vscdb-backup", "Chat database backup",
        QStringLiteral("Stale state.vscdb.backup Cursor no longer refreshes. Safe to delete after a full quit (")
            + PlatformTerms::quitKeys + QStringLiteral("). Does not remove live chats."),
        Safety::safeRegenerable, under(global, {"state.vscdb.backup"}), true);
    // The live database is listed to show its size and explain how to shrink it, marked as not to
    // be touched and unselected. Being a bucket also makes its paths claimed, which keeps the
    // folder that holds them out of the remainder bucket.
    add("cursor.state-vscdb", "Chat & agent history database — compact in Cursor",
        QStringLiteral("state.vscdb holds the global chat/agent index (often tens of GB). Do not Trash it — that can "
                       "leave projects stuck on “Loading Chat…”. Reclaim in Cursor instead: ")
            + PlatformTerms::commandPaletteKeys
            + QStringLiteral(" → Developer: GC Agent KV Blobs (needs free space ≈ this file’s size; let it finish, "
                             "then ")
            + PlatformTerms::quitKeys
            + QStringLiteral("). Still large? Developer: Delete Old Chats… (export keepers first via Export Chat), "
                             "then GC again. settings.json and keybindings are separate files."),
        Safety::doNotTouch,
        under(global, {"state.vscdb", "state.vscdb-wal", "state.vscdb-shm", "state.vscdb.options.json"}), false);
    // Only versions after the newest one are passed on. With a single version, or a folder that
    // cannot be listed, there is no bucket.
    if (const std::optional<QStringList> older = foldersBeyondNewest(
            join(global, QStringLiteral("anysphere.cursor-agent-worker/agent-cli/.local/share/cursor-agent/versions")),
            1)) {
        add("cursor.old-agent-cli", "Old agent CLI builds",
            QStringLiteral("Previous cursor-agent downloads under anysphere.cursor-agent-worker. Keeps the newest "
                           "install; older versions redownload if needed."),
            Safety::safeRegenerable, *older, true);
    }
    add("cursor.snapshots", "Codebase snapshots",
        QStringLiteral("Local agent codebase snapshots under Application Support/Cursor/snapshots. Your project "
                       "folders on disk are untouched."),
        Safety::safeRegenerable, under(root, {"snapshots"}), true);
    add("cursor.cached-data", "Cached editor builds",
        QStringLiteral("CachedData for older Cursor/VS Code builds. Redownloads automatically when needed."),
        Safety::safeRegenerable, under(root, {"CachedData"}), true);
    add("cursor.web-storage", "Webview storage",
        QStringLiteral("Cached webview / panel storage. Regenerable; may reset some in-app web panel state."),
        Safety::safeRegenerable, under(root, {"WebStorage"}), true);
    add("cursor.logs", "Logs", QStringLiteral("Cursor session logs. Safe to remove."), Safety::safeRegenerable,
        under(root, {"logs"}), true);
    add("cursor.runtime-caches", "Runtime caches", QStringLiteral("GPU / code / HTTP caches. Regenerable."),
        Safety::safeRegenerable, under(root, {"Cache", "GPUCache", "Code Cache"}), true);
    add("cursor.local-history", "Local file history",
        QStringLiteral("Timeline of local edits (User/History). Not your git history."), Safety::safeRegenerable,
        under(root, {"User/History"}), true);
    // No selection is given here or for the agent stores, so the default for the safety level
    // applies instead of a fixed choice.
    add("cursor.workspace-storage", "Workspace caches & chat images",
        QStringLiteral("Per-workspace language-server caches and chat screenshots. Regenerable when you reopen "
                       "projects."),
        Safety::safeRegenerable, under(root, {"User/workspaceStorage"}), std::nullopt);
    add("cursor.agent-stores", "Agent stores",
        QStringLiteral("Persistent agent store files. Safe if you do not need offline agent store history."),
        Safety::safeRegenerable, under(root, {"AgentStores"}), std::nullopt);

    // The result can be negative when the item's recorded size is older than the files measured
    // now; the comparison below then simply adds no bucket. With a total of 10,000,000 and
    // 8,000,000 claimed, the 2,000,000 left is under the floor of 2,097,152 and the children are
    // not examined.
    const qint64 remaining = (rootTotal ? *rootTotal : sizeIfExists(root)) - claimed;
    if (remaining > kOtherDataFloor) {
        const OtherChildren other = otherChildren(root, claimedPaths(buckets));
        // The remaining bytes only decide whether to look. The bucket's size is the sum of the
        // children found, which can be smaller because hidden entries and children that hold
        // claimed paths are not counted.
        if (!other.paths.isEmpty() && other.total > 0) {
            buckets.append(CleanupSuggestion::make(
                QStringLiteral("cursor.other-app-support"), QStringLiteral("Other Application Support data"),
                QStringLiteral("Remaining Cursor data not covered above. Review paths before Trash."), Safety::review,
                other.total, other.paths, false));
        }
    }
    CleanupSuggestion::sortBySizeDescending(buckets);
    return buckets;
}

} // namespace CursorCleanup
