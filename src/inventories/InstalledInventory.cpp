/*
 * Combines applications, Homebrew packages and local tools into one list of installed items,
 * largest first. scan runs the sources one after another, attaches cask uninstallers to matching
 * applications, merges items that share an id, then swaps in the Cursor cleanup buckets and sorts.
 * Apart from the application scan, the sources come in as callables, so a caller can replace them
 * or leave them out. The other public functions merge and order lists, name searched folders and
 * write the manual removal text.
 */
#include "inventories/InstalledInventory.h"

#include "inventories/AppImageInventory.h"
#include "inventories/CursorCleanup.h"
#include "inventories/FlatpakInventory.h"
#include "inventories/HomebrewInventory.h"
#include "inventories/LocalToolsInventory.h"
#include "platform/PathUtils.h"
#include "platform/PlatformTerms.h"
#include "platform/SystemPaths.h"

#include <QHash>
#include <algorithm>

// scan checks each of these callables before use, so one left empty skips its step without an
// error.
InstalledSources InstalledSources::standard()
{
    InstalledSources sources;
    sources.homebrewInstalled = HomebrewInventory::scanInstalled;
    sources.localTools = [](const IgnoreStore &ignore) { return LocalToolsInventory::scan(ignore); };
    sources.cursorSuggestions = CursorCleanup::suggestions;
    return sources;
}

namespace InstalledInventory {

namespace {

// The size an item is sorted by. Reclaimable bytes count on top of the primary size, so cleanup
// data can move an item up.
qint64 footprint(const InstalledItem &item)
{
    return item.primarySize + item.reclaimableBytes();
}

void send(const Progress &progress, const QString &title, const QString &detail)
{
    if (progress)
        progress(title, detail);
}

// The bundle id is tried first, then the display name, then any associated file named Cursor in
// any letter case. That last test can match an item whose own name does not mention Cursor.
bool passesCursorTest(const InstalledItem &item)
{
    if (item.bundleId && CursorCleanup::bundleIDs().contains(*item.bundleId))
        return true;
    const QString name = item.displayName.toLower();
    if (name == QLatin1String("cursor") || name == QLatin1String("cursor.app"))
        return true;
    return std::any_of(item.associatedFiles.cbegin(), item.associatedFiles.cend(), [](const AssociatedPath &file) {
        return lastPathComponent(file.path).compare(QLatin1String("Cursor"), Qt::CaseInsensitive) == 0;
    });
}

// The item with the Cursor buckets as its cleanup suggestions, and without the
// leftovers that hold a bucket (their bytes are counted by the buckets now).
InstalledItem withCursorBuckets(const InstalledItem &item, const QList<CleanupSuggestion> &buckets)
{
    QStringList bucketPaths;
    for (const CleanupSuggestion &bucket : buckets)
        for (const QString &path : bucket.paths)
            bucketPaths.append(standardizePath(path));
    QList<AssociatedPath> kept;
    for (const AssociatedPath &file : item.associatedFiles) {
        const QString filePath = standardizePath(file.path);
        // A leftover /a/Cursor is dropped when a bucket lists /a/Cursor/Cache, because keeping
        // both would count the cache twice.
        const bool holdsBucket = std::any_of(bucketPaths.cbegin(), bucketPaths.cend(), [&](const QString &bucket) {
            return PathMatch::isSameOrInside(bucket, filePath);
        });
        if (!holdsBucket)
            kept.append(file);
    }
    return item.withAssociatedFiles(kept).withCleanupSuggestions(buckets);
}

} // namespace

// A cancel is raised as an exception, so a cancelled scan returns no partial list. The Homebrew
// source gets no token, so a cancel while it runs takes effect at the check after it.
QList<InstalledItem> scan(const IgnoreStore &ignore, const Progress &progress, const CancelToken &cancel,
                          const InstalledSources &sources)
{
    send(progress, QStringLiteral("Scanning Applications"), QStringLiteral("/Applications"));
    cancel.throwIfCancelled();
    QList<InstalledItem> applications = scanApplications(ignore, cancel);

    send(progress, QStringLiteral("Scanning Homebrew"), QStringLiteral("brew"));
    cancel.throwIfCancelled();
    HomebrewInstalledScan homebrew;
    if (sources.homebrewInstalled)
        homebrew = sources.homebrewInstalled(ignore);
    // Done before the merge, while applications still form a list of their own. Both sides use
    // standardized paths, or two spellings of one location would not match.
    if (!homebrew.caskUninstallersByAppPath.isEmpty()) {
        for (InstalledItem &application : applications) {
            const auto found = homebrew.caskUninstallersByAppPath.constFind(standardizePath(application.primaryPath));
            if (found != homebrew.caskUninstallersByAppPath.cend())
                application = application.addingUninstallers({found.value()});
        }
    }

    send(progress, QStringLiteral("Scanning ~/.local tools"), QStringLiteral("~/.local"));
    cancel.throwIfCancelled();
    QList<InstalledItem> localTools;
    if (sources.localTools)
        localTools = sources.localTools(ignore);

    // Merged by id in first-seen order, so equal footprints come back in the
    // same order on every scan.
    QList<InstalledItem> merged;
    // Holds each id's position in merged. The positions stay valid because the loop only appends
    // or replaces in place.
    QHash<QString, qsizetype> indexById;
    for (const QList<InstalledItem> *list : {&applications, &homebrew.items, &localTools}) {
        for (const InstalledItem &item : *list) {
            const auto found = indexById.constFind(item.id);
            if (found == indexById.cend()) {
                indexById.insert(item.id, merged.size());
                merged.append(item);
            } else {
                merged[found.value()] = merge(merged.at(found.value()), item);
            }
        }
    }

    // Runs after the merge, which can add the associated file that makes an item pass the test.
    for (InstalledItem &item : merged) {
        if (!passesCursorTest(item))
            continue;
        const QString detail = item.associatedFiles.isEmpty() ? item.primaryPath : item.associatedFiles.first().path;
        send(progress, QStringLiteral("Analyzing %1 data").arg(item.displayName), detail);
        const QList<CleanupSuggestion> buckets =
            sources.cursorSuggestions ? sources.cursorSuggestions(item) : QList<CleanupSuggestion>();
        if (!buckets.isEmpty())
            item = withCursorBuckets(item, buckets);
    }

    // Sorting comes last because the buckets replace an item's suggestions and so change its
    // footprint.
    sortItems(merged);
    return merged;
}

QStringList searchedPlaces()
{
    QStringList places;
    for (const FlatpakInventory::InstallationFolder &installation : FlatpakInventory::installations())
        places.append(tildePath(installation.path));
    for (const QString &folder : AppImageInventory::folders())
        places.append(tildePath(folder));
    places << tildePath(SystemPaths::location(SystemPaths::Linuxbrew))
           << tildePath(homeFolderPath() + QStringLiteral("/.linuxbrew")) << tildePath(homeFolderPath() + QStringLiteral("/.local"));
    return places;
}

void sortItems(QList<InstalledItem> &items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const InstalledItem &a, const InstalledItem &b) { return footprint(a) > footprint(b); });
}

// Joins two items with the same id. Only uninstallers and associated files are taken from the
// other item; its name, sizes and suggestions are dropped in favour of the primary's.
InstalledItem merge(const InstalledItem &earlier, const InstalledItem &later)
{
    // The earlier item is primary unless the later one alone is an application: a tool followed by
    // an application gives the application, while two applications keep the earlier.
    const bool laterIsPrimary =
        earlier.source != InstalledSource::application && later.source == InstalledSource::application;
    const InstalledItem &primary = laterIsPrimary ? later : earlier;
    const InstalledItem &other = laterIsPrimary ? earlier : later;
    return primary.addingUninstallers(other.uninstallers)
        .withAssociatedFiles(mergeAssociatedPaths(primary.associatedFiles, other.associatedFiles));
}

// On an equal id the entry from first wins, even if the sizes differ. Only second is filtered, so
// duplicates already inside first remain.
QList<AssociatedPath> mergeAssociatedPaths(const QList<AssociatedPath> &first, const QList<AssociatedPath> &second)
{
    QList<AssociatedPath> result = first;
    QSet<QString> ids;
    for (const AssociatedPath &path : first)
        ids.insert(path.id);
    for (const AssociatedPath &path : second) {
        if (ids.contains(path.id))
            continue;
        ids.insert(path.id);
        result.append(path);
    }
    sortAssociatedPathsBySize(result);
    return result;
}

void sortAssociatedPathsBySize(QList<AssociatedPath> &paths)
{
    std::stable_sort(paths.begin(), paths.end(),
                     [](const AssociatedPath &a, const AssociatedPath &b) { return a.size > b.size; });
}

QString manualRemovalHint(const QString &name, const QString &path, bool hasUninstaller)
{
    QStringList lines;
    // The flag adds just this opening line; the manual steps are written either way.
    if (hasUninstaller)
        lines.append(QStringLiteral("Prefer the listed uninstaller when available."));
    lines.append(QStringLiteral("Manual: quit ") + name + QStringLiteral(", then drag ") + path +
                 QStringLiteral(" to Trash in ") + PlatformTerms::fileManager + QStringLiteral(" (or right-click \u2192 Move to Trash)."));
    lines.append(
        QStringLiteral("After uninstalling, review associated Library files below and Trash leftovers you no longer need."));
    lines.append(QStringLiteral("Attribution of Library folders is heuristic \u2014 confirm paths before deleting."));
    return lines.join(QLatin1Char('\n'));
}

} // namespace InstalledInventory
