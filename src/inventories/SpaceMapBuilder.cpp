#include "inventories/SpaceMapMeasure.h"
#include "inventories/SpaceMapInventory.h"

#include "platform/DirectoryReader.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"
#include "platform/VolumeCapacity.h"
#include "platform/WorkerPriority.h"
#include "rules/FileSystemPool.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <condition_variable>
#include <sys/stat.h>

namespace SpaceMapInventory {
namespace {

const QString &houseIcon()
{
    static const QString icon = QStringLiteral("house.fill");
    return icon;
}

int componentCount(const QString &path) { return int(path.split(QLatin1Char('/'), Qt::SkipEmptyParts).size()); }

void report(const ProgressCallback &progress, const QString &path, const QString &phase)
{
    if (!progress)
        return;
    ScanProgress value;
    value.filesVisited = 0;
    value.bytesSeen = 0;
    value.currentPath = path;
    value.phase = phase;
    progress(value);
}

// The home folder inside "Users", mapped again at home's own thresholds.
void remapHome(QList<SpaceBucket> &usersChildren, MapSession &session)
{
    const QString &home = session.context.home;
    const QString homeName = lastPathComponent(home);
    const auto child = std::find_if(usersChildren.begin(), usersChildren.end(), [&](const SpaceBucket &bucket) {
        return bucket.title == homeName || bucket.path == home;
    });
    if (child == usersChildren.end())
        return;
    MapResult mapped = mapChildren(home, kHomeRemapMinimumSize, 1, kHomeRemapMaxDepth, session);
    SpaceBucket bucket;
    bucket.id = standardizePath(child->path);
    bucket.path = bucket.id;
    bucket.title = child->title;
    bucket.setSizes(mapped.total, session.measure.freedOf(home, mapped.total));
    bucket.guidance = SpaceGuidance::lookIntoMove;
    bucket.reason = QStringLiteral("Your home folder — personal files, app settings and data, and project sync roots live here.");
    bucket.actionHint = QStringLiteral("Drill into children. Reclaim / Archive labels show what to do next. Use Browse "
                                       "all contents for folders below the map threshold.");
    bucket.systemImage = houseIcon();
    bucket.lastModified = child->lastModified;
    bucket.children = std::move(mapped.buckets);
    *child = std::move(bucket);
    sortBuckets(usersChildren);
}

// A disk mounted inside the home folder: its own place, with its size, the
// bytes used on it and its children mapped as the home folder's are. None
// for what is no folder (a mount over a file).
std::optional<SpaceBucket> mapSeparatePlace(const QString &point, MapSession &session)
{
    struct stat st;
    if (::lstat(NativeName::bytes(point).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    const QString name = lastPathComponent(point);
    report(session.progress, point, QStringLiteral("Sizing ") + tildePath(point));
    SpaceMapMeasure &measure = session.measure;
    measure.folderSize(point);
    const Meta m = meta(point, name, session.context);
    SpaceBucket bucket;
    bucket.id = point;
    bucket.path = point;
    bucket.title = displayTitle(name, point, session.context.home);
    bucket.guidance = m.guidance;
    bucket.reason = m.reason;
    bucket.actionHint = m.hint;
    bucket.systemImage = m.icon;
    MapResult mapped = mapChildren(point, kHomeRemapMinimumSize, 1, kHomeRemapMaxDepth, session);
    sortBuckets(mapped.buckets);
    bucket.setSizes(mapped.total, measure.freedOf(point, mapped.total));
    bucket.children = std::move(mapped.buckets);
    if (const std::optional<VolumeCapacityReading> disk = VolumeCapacityReader::shared().read(point)) {
        const qint64 total = disk->totalCapacity.value_or(0);
        const qint64 available = disk->availableImportant.value_or(disk->availableCapacity.value_or(0));
        bucket.diskUsedBytes = std::max<qint64>(0, total - available - std::max<qint64>(0, disk->reservedCapacity.value_or(0)));
    }
    return bucket;
}

// The root to map: the data volume where the system has one, else the root.
QString chooseRoot()
{
    const QString data = appendingPath(SystemPaths::location(SystemPaths::SystemVolumes), QStringLiteral("Data"));
    if (QFileInfo::exists(data))
        return data;
    return standardizePath(SystemPaths::location(SystemPaths::VolumeRoot));
}

// The visible entries of the root, in listing order; empty when it cannot be listed.
QStringList visibleEntries(const QString &root)
{
    QStringList names = DirectoryReader::entryNames(root).value_or(QStringList());
    names.removeIf([](const QString &name) { return name.startsWith(QLatin1Char('.')); });
    return names;
}

} // namespace

bool isExpandableTopLevel(const QString &name, const QString &path, const Context &context)
{
    return context.isUsersFolder(name, path) || name == QLatin1String("Applications") ||
           name == QLatin1String("Library") || name == QLatin1String("opt") || name == QLatin1String("private") ||
           standardizePath(path) == context.home;
}

int topLevelDepth(const QString &name, const QString &path, const Context &context)
{
    if (context.isUsersFolder(name, path) || name == QLatin1String("Applications"))
        return 1;
    if (name == QLatin1String("Library") && PathMatch::isSameOrInside(standardizePath(path), context.libraryFolder))
        return 2;
    if (name == QLatin1String("opt") || name == QLatin1String("private"))
        return 2;
    if (standardizePath(path) == context.home)
        return 3;
    return 1;
}

std::optional<SpaceBucket> findBucket(const QString &path, const QList<SpaceBucket> &buckets)
{
    for (const SpaceBucket &bucket : buckets) {
        if (bucket.id == path || bucket.path == path)
            return bucket;
        if (std::optional<SpaceBucket> found = findBucket(path, bucket.children))
            return found;
    }
    return std::nullopt;
}

QList<SpaceBucket> ensureHomeBucket(const QList<SpaceBucket> &roots, const QString &home)
{
    const QString homeStd = standardizePath(home);
    // A home folder that is itself a top-level entry (root's /root on Linux)
    // is already its own bucket; it still leads, as the map says it does.
    const auto atTop =
        std::find_if(roots.begin(), roots.end(), [&](const SpaceBucket &root) { return root.path == homeStd; });
    if (atTop != roots.end()) {
        QList<SpaceBucket> result{*atTop};
        for (auto it = roots.begin(); it != roots.end(); ++it)
            if (it != atTop)
                result.append(*it);
        return result;
    }
    std::optional<SpaceBucket> found;
    for (const SpaceBucket &root : roots) {
        found = findBucket(homeStd, root.children);
        if (found)
            break;
    }
    if (!found)
        return roots;
    SpaceBucket bucket;
    bucket.id = standardizePath(found->path);
    bucket.path = bucket.id;
    bucket.title = QStringLiteral("Home (") + lastPathComponent(homeStd) + QLatin1Char(')');
    bucket.size = found->size;
    bucket.reclaimableBytes = found->reclaimableBytes;
    bucket.guidance = SpaceGuidance::lookIntoMove;
    bucket.reason = QStringLiteral("Your home folder — documents, synced folders, app settings and data, and project trees live "
                                   "here.");
    bucket.actionHint = QStringLiteral("Start here. Drill into large children, or use Browse all contents for every "
                                       "folder (not just those above the map threshold).");
    bucket.systemImage = houseIcon();
    bucket.lastModified = found->lastModified;
    bucket.children = found->children;
    QList<SpaceBucket> result{bucket};
    result.append(roots);
    return result;
}

std::optional<SpaceBucket> mapTopLevelEntry(const QString &path, const QString &name, MapSession &session)
{
    SpaceMapMeasure &measure = session.measure;
    measure.cancel().throwIfCancelled();

    struct stat st;
    const bool flagsRead = ::lstat(NativeName::bytes(path).constData(), &st) == 0;
    if (flagsRead && S_ISLNK(st.st_mode))
        return std::nullopt;
    if (measure.policy().excludes(standardizePath(path)))
        return std::nullopt;
    report(session.progress, path, QStringLiteral("Sizing /") + name);

    qint64 size = 0;
    if (flagsRead && S_ISDIR(st.st_mode)) {
        size = measure.folderSize(path); // cut short: 0, not remembered
    } else {
        size = flagsRead && S_ISREG(st.st_mode) ? FileSizer::allocatedShare(st) : FileSizer::allocatedSize(path);
    }
    if (size < kTopLevelMinimumSize)
        return std::nullopt;

    const Context &context = session.context;
    const Meta m = meta(path, name, context);
    SpaceBucket bucket;
    bucket.id = standardizePath(path);
    bucket.path = bucket.id;
    bucket.title = displayTitle(name, path, context.home);
    bucket.setSizes(size, measure.freedSize(path));
    bucket.guidance = m.guidance;
    bucket.reason = m.reason;
    bucket.actionHint = m.hint;
    bucket.systemImage = m.icon;
    // Only a folder is expanded; a large file stays a leaf with its own size.
    if (!(flagsRead && S_ISDIR(st.st_mode)) || !isExpandableTopLevel(name, path, context))
        return bucket;

    MapResult expanded =
        mapChildren(path, kExpandedChildMinimumSize, 1, topLevelDepth(name, path, context), session);
    if (context.isUsersFolder(name, path))
        remapHome(expanded.buckets, session);
    sortBuckets(expanded.buckets);
    bucket.setSizes(expanded.total, measure.freedOf(path, expanded.total));
    bucket.children = std::move(expanded.buckets);
    return bucket;
}

SpaceMapReport mapVolume(qint64 volumeUsedBytes, const ProgressCallback &progress, const CancelToken &cancel,
                         const ProgressCallback &counted, MeasuredFolders *measuredFolders)
{
    Context context(homeFolderPath());
    const QString root = chooseRoot();
    report(progress, root, QStringLiteral("Mapping volume layout"));
    MountPolicy policy = MountPolicy::load(root);
    context.separateDisks = policy.separatePlaces();

    // The map lists folders down to six levels below where an expansion
    // starts: a top-level folder, the home folder or a disk mounted in it.
    // Totals deeper than that are never asked for, so they are not kept.
    const int rootDepth = componentCount(root);
    int deepestStart = PathMatch::isSameOrInside(context.home, root) ? componentCount(context.home) - rootDepth : 0;
    for (const QString &disk : std::as_const(context.separateDisks))
        deepestStart = std::max(deepestStart, componentCount(disk) - rootDepth);
    SpaceMapMeasure measure(std::move(policy), cancel, root, std::max(7, deepestStart + kHomeRemapMaxDepth));
    measure.setCountedProgress(counted);
    MapSession session{context, measure, progress};

    SpaceMapReport result;
    result.volumeUsedBytes = volumeUsedBytes;
    result.protectedVolumes = protectedSystemVolumes(measure);

    // One task per top-level entry on the shared file-system pool; each sizes
    // its entry (its walk borrows further pool threads for large subtrees)
    // and then maps it. Buckets are collected in the order the tasks finish.
    struct Group {
        std::mutex mutex;
        std::condition_variable done;
        int running = 0;
        QList<SpaceBucket> buckets;
        bool cancelled = false;
    };
    auto group = std::make_shared<Group>();
    const QStringList entries = visibleEntries(root);
    for (const QString &name : entries) {
        const QString path = appendingPath(root, name);
        {
            std::lock_guard lock(group->mutex);
            ++group->running;
        }
        FileSystemPool::shared()->start([group, path, name, &session] {
            WorkerPriority::lowerCurrentThread();
            std::optional<SpaceBucket> bucket;
            bool cancelled = false;
            try {
                bucket = mapTopLevelEntry(path, name, session);
            } catch (const CancelledError &) {
                cancelled = true;
            }
            std::lock_guard lock(group->mutex);
            if (bucket)
                group->buckets.append(std::move(*bucket));
            group->cancelled = group->cancelled || cancelled;
            if (--group->running == 0)
                group->done.notify_all();
        });
    }
    QList<SpaceBucket> buckets;
    bool cancelled;
    {
        std::unique_lock lock(group->mutex);
        group->done.wait(lock, [&] { return group->running == 0; });
        buckets = std::move(group->buckets);
        cancelled = group->cancelled;
    }
    if (cancelled || cancel.isCancelled())
        throw CancelledError();

    sortBuckets(buckets);
    result.roots = ensureHomeBucket(buckets, context.home);

    // The disks mounted in the home folder follow the home folder, each a
    // place of its own.
    QList<SpaceBucket> separate;
    for (const QString &disk : std::as_const(context.separateDisks))
        if (std::optional<SpaceBucket> place = mapSeparatePlace(disk, session))
            separate.append(std::move(*place));
    sortBuckets(separate);
    const bool homeLeads = !result.roots.isEmpty() && result.roots.first().path == context.home;
    for (qsizetype i = 0; i < separate.size(); ++i)
        result.roots.insert((homeLeads ? 1 : 0) + i, separate.at(i));

    // What the map accounts for on the home folder's disk: every root once
    // (the home root is a second view of a folder inside another root, when
    // it lies in one), the protected volumes, and no other disk's bytes.
    qint64 measured = 0;
    for (const SpaceBucket &bucket : std::as_const(result.roots)) {
        if (bucket.diskUsedBytes)
            continue;
        const bool inAnother = std::any_of(result.roots.begin(), result.roots.end(), [&](const SpaceBucket &other) {
            return !other.diskUsedBytes && other.path != bucket.path && PathMatch::isSameOrInside(bucket.path, other.path);
        });
        if (!inAnother)
            measured += bucket.size;
    }
    for (const ProtectedSystemVolume &volume : std::as_const(result.protectedVolumes))
        measured += volume.measuredBytes.value_or(0);
    result.measuredBytes = measured;
    result.unaccountedBytes = std::max<qint64>(0, volumeUsedBytes - measured);

    if (measuredFolders)
        *measuredFolders = measure.measuredFolders();
    return result;
}

} // namespace SpaceMapInventory
