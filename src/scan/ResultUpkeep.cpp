// The computations behind the upkeep after ignores and reclaims: pure list
// work on the results, and the measurements and inventory reads that the
// upkeep worker makes before the service applies a change.
#include "scan/ResultUpkeep.h"

#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "scan/DeveloperCacheListings.h"
#include "scan/DeveloperRuleIds.h"
#include "scan/QueryHelpers.h"
#include "scan/ResultOrderings.h"
#include "scan/ScanFiles.h"

#include <algorithm>
#include <sys/stat.h>

namespace ResultUpkeep {

// What is at the path now, a folder or a file; nothing there, a link, or a
// measurement that fails, is 0.
qint64 measureNow(const QString &path)
{
    if (!ScanFiles::exists(path))
        return 0;
    try {
        const std::optional<FileSizer::ChildRecord> record = FileSizer::childRecord(path);
        return record ? record->size : 0;
    } catch (...) {
        // A failure looks the same as an absent path here. Where the difference matters,
        // measureForMap gives nullopt for an absent path and an empty measurement for a failed
        // one.
        return 0;
    }
}

PathMeasurement measureWithInside(const QString &path, const QStringList &inside)
{
    return measureWithInside(measureForMap(path), inside);
}

PathMeasurement measureWithInside(const std::optional<FileSizer::Measurement> &now, const QStringList &inside)
{
    PathMeasurement measured;
    if (now) {
        measured.size = now->bytes;
        measured.share = now->share;
    }
    // The paths inside are measured only when something of the folder itself was counted.
    // Otherwise `inside` stays empty rather than holding a 0 for each path.
    if (measured.size > 0 || measured.share > 0)
        for (const QString &p : inside)
            measured.inside.insert(p, measureNow(p));
    return measured;
}

// Growth counts as nothing freed: 100 before and 130 after gives 0, not -30.
qint64 freedBetween(qint64 before, qint64 after) { return std::max<qint64>(0, before - after); }

std::optional<FileSizer::Measurement> measureForMap(const QString &path)
{
    // There are three outcomes to tell apart: nullopt when lstat finds no entry, an empty
    // measurement when there is one that cannot be measured or is neither folder nor regular file,
    // and real figures otherwise. lstat does not follow a link at the path, so a link counts
    // nothing instead of its target's size.
    struct stat st {};
    if (path.isEmpty() || ::lstat(NativeName::bytes(standardizePath(path)).constData(), &st) != 0)
        return std::nullopt;
    if (S_ISDIR(st.st_mode)) {
        try {
            return FileSizer::directorySize(path);
        } catch (...) {
            // The folder exists although its measurement failed, so this must not be nullopt:
            // remeasuredBuckets takes nullopt as gone and would prune the folder from the map.
            return FileSizer::Measurement{};
        }
    }
    // The share is what becomes a folder's size on the map, the bytes are what its reclaimable
    // part is made from. The two can differ for a file with several hard links.
    if (S_ISREG(st.st_mode))
        return FileSizer::Measurement{FileSizer::allocatedFreed(st), 1, FileSizer::allocatedShare(st)};
    return FileSizer::Measurement{};
}

QList<ChangedPath> measuredBefore(const QStringList &paths)
{
    QList<ChangedPath> measured;
    // Empty paths are skipped, but a path with nothing at it is still recorded, with nullopt as
    // its measurement. The order of the input is kept.
    for (const QString &path : paths)
        if (!path.isEmpty())
            measured.append({standardizePath(path), measureForMap(path)});
    return measured;
}

MapMeasurement measureForMap(const QString &path, const QStringList &listedInside)
{
    MapMeasurement measured;
    measured.now = measureForMap(path);
    // Each listed folder gets an entry, because remeasuredInside reads a missing entry as "keep
    // the old figures" and nullopt as "gone". When the outer path no longer exists, the inner ones
    // are entered as gone without being measured.
    for (const QString &inside : listedInside)
        measured.inside.insert(inside, measured.now ? measureForMap(inside) : std::nullopt);
    return measured;
}

QStringList listedInside(const QList<SpaceBucket> &roots, const QString &path)
{
    QStringList paths;
    for (const SpaceBucket &bucket : SpaceBucket::flattenUnique(roots)) {
        const QString bucketPath = standardizePath(bucket.path);
        // Only the bucket's path is standardised here, so `path` must arrive in that form already.
        // The second test keeps a path from being listed twice when two buckets standardise to the
        // same one.
        if (isStrictlyInside(bucketPath, path) && !paths.contains(bucketPath))
            paths.append(bucketPath);
    }
    return paths;
}

bool isStrictlyInside(const QString &path, const QString &folder)
{
    // The folder itself does not count: /a/b is strictly inside /a, /a is not. Both arguments must
    // be standardised, since they are compared as they come.
    return path != folder && PathMatch::isSameOrInside(path, folder);
}

// The reclaimed paths standardised, each once, without those that lie
// inside another (their bytes are part of it).
QList<ReclaimedPath> outermost(const QList<ReclaimedPath> &reclaimed)
{
    QList<ReclaimedPath> standard;
    for (const ReclaimedPath &r : reclaimed) {
        const QString path = standardizePath(r.path);
        if (path.isEmpty())
            continue;
        standard.append({path, r.bytes, r.mapBytes});
    }
    QStringList paths;
    paths.reserve(standard.size());
    for (const ReclaimedPath &r : standard)
        paths.append(r.path);
    // The answer has one entry per path, in the same order, which lets the loop below use a single
    // index for both lists. From /a and /a/b only /a is kept, so the folders around them lose
    // those bytes once.
    const QList<bool> covered = PathMatch::coveredByAnother(paths);
    QList<ReclaimedPath> kept;
    for (qsizetype i = 0; i < standard.size(); ++i)
        if (!covered.at(i))
            kept.append(standard.at(i));
    return kept;
}

// A finding that contains a reclaimed path: its children and purge
// candidates there go, and it shrinks by the bytes removed.
Finding shrinkContaining(const Finding &finding, const QString &path, qint64 bytes)
{
    // `path` must be standardised. A child at or below it goes; a child that merely contains it
    // stays with its old size, while the finding as a whole takes the difference.
    QList<FindingChild> children;
    for (const FindingChild &child : finding.children)
        if (!PathMatch::isSameOrInside(standardizePath(child.path), path))
            children.append(child);
    QStringList candidates;
    for (const QString &candidate : finding.purgeCandidates)
        if (!PathMatch::isSameOrInside(standardizePath(candidate), path))
            candidates.append(candidate);
    return finding.withChildren(children, finding.size - bytes, candidates);
}

// What the results held at a path: a finding there, else a space-map
// folder, else a child of a finding.
qint64 knownBytesAt(const QString &path, const QList<Finding> &findings, const QList<SpaceBucket> &roots)
{
    // The order of the three searches is the order of precedence when a path is known in more than
    // one place. `path` must be standardised, and 0 can mean either unknown or empty.
    for (const Finding &finding : findings)
        if (standardizePath(finding.path) == path)
            return finding.size;
    for (const SpaceBucket &bucket : SpaceBucket::flattenUnique(roots))
        if (standardizePath(bucket.path) == path)
            return bucket.size;
    for (const Finding &finding : findings)
        for (const FindingChild &child : finding.children)
            if (standardizePath(child.path) == path)
                return child.size;
    return 0;
}

// Each group without its ignored photos, rebuilt, in list order; fewer
// than two left drops it.
QList<SimilarPhotoGroup> groupsWithoutIgnored(const QList<SimilarPhotoGroup> &groups, const IgnoreStore &store)
{
    QList<SimilarPhotoGroup> kept;
    for (const SimilarPhotoGroup &group : groups) {
        const QList<SimilarPhoto> photos = QueryHelpers::filtered(
            group.photos, [&store](const SimilarPhoto &photo) { return !store.isIgnored(photo.path); });
        if (photos.size() > 1)
            kept.append(SimilarPhotoGroup::make(photos));
    }
    return kept;
}


// Measured again: the children and purge candidates that still exist stay
// with their old sizes, the finding takes the new measurement.
NativeRefresh remeasured(const Finding &old)
{
    const qint64 size = measureNow(old.path);
    NativeRefresh refresh;
    refresh.remaining = size;
    refresh.freed = freedBetween(old.size, size);
    // Nothing is left to list, so the refresh goes back without a finding and `keep` is not set;
    // the remaining and freed bytes are already filled in. Existence is asked again because the
    // path may have gone since it was measured.
    if (size <= 0 || !ScanFiles::exists(old.path))
        return refresh;
    refresh.keep = true;
    if (old.children.isEmpty()) {
        refresh.finding = old.withSize(size);
        return refresh;
    }
    // The children's old sizes need not add up to the new size. From 100 with two children of 50,
    // one gone and 55 measured now, the finding has size 55 and one child of 50, with 45 freed.
    QList<FindingChild> children;
    for (const FindingChild &child : old.children)
        if (ScanFiles::exists(child.path))
            children.append(child);
    QStringList candidates;
    for (const QString &candidate : old.purgeCandidates)
        if (ScanFiles::exists(candidate))
            candidates.append(candidate);
    refresh.finding = old.withChildren(children, size, candidates);
    return refresh;
}

NativeRefresh refreshedFromInventories(const Finding &old, const QStringList &ignoredPaths,
                                       const InventoryServices &services)
{
    if (old.ruleId == DeveloperRuleIds::orphanBackgroundItems) {
        const InventoryReading<std::optional<Finding>> reading = services.orphanBackgroundItemsFinding(ignoredPaths);
        // When the tool failed, control leaves this branch and reaches the plain measurement at
        // the end. The same holds for the runtimes below.
        if (!reading.toolFailed) {
            NativeRefresh refresh;
            // The tool ran and reported nothing orphaned, so the whole old size counts as freed
            // and the finding is not kept.
            if (!reading.value) {
                refresh.freed = old.size;
                return refresh;
            }
            const Finding &fresh = *reading.value;
            refresh.keep = true;
            // Everything comes from the fresh reading except the id. The old id is carried over so
            // that whatever refers to the finding by it still finds it.
            refresh.finding = Finding::make(old.id, fresh.path, fresh.size, fresh.ruleId, fresh.category, fresh.safety,
                                            fresh.reason, fresh.reclaimHint, fresh.reclaimShell, fresh.reclaimableBytes,
                                            fresh.projectId, fresh.projectName, fresh.keepNewest, fresh.purgeCandidates,
                                            fresh.children);
            refresh.remaining = fresh.size;
            refresh.freed = freedBetween(old.size, fresh.size);
            return refresh;
        }
    } else if (old.ruleId == DeveloperRuleIds::simulatorRuntimesSystem) {
        const auto reading = services.simulatorRuntimeEntries(old.path);
        if (!reading.toolFailed) {
            const QList<FindingChild> children = FindingChild::makeFromRuntimeEntries(reading.value);
            // The size is the sum of the listed runtimes, not a measurement of the folder. If 30
            // GB were known and one runtime of 7 GB is left, 7 remain and 23 are freed.
            qint64 total = 0;
            for (const FindingChild &child : children)
                total += child.size;
            NativeRefresh refresh;
            refresh.remaining = total;
            refresh.freed = freedBetween(old.size, total);
            // Without runtimes the total is 0 and the old size counts as freed; returning before
            // `keep` is set lets the finding go.
            if (reading.value.isEmpty())
                return refresh;
            QStringList unused;
            // The purge candidates are worked out again from the fresh entries, since a runtime
            // that was in use before may be unused now and the other way round.
            for (const DeveloperCacheListings::RuntimeEntry &entry : DeveloperCacheListings::unusedRuntimes(reading.value))
                unused.append(entry.path);
            refresh.keep = true;
            refresh.finding = old.withChildren(children, total, unused);
            return refresh;
        }
    } else if (old.ruleId == DeveloperRuleIds::coreSimulator || old.ruleId == DeveloperRuleIds::androidAvd
               || old.ruleId == DeveloperRuleIds::huaweiEmulator) {
        const DeviceChildren devices = relistDeviceChildren(old);
        qint64 total = 0;
        for (const FindingChild &child : devices.children)
            total += child.size;
        // The larger figure is taken because either may fall short: the folder can hold more than
        // its devices, and measureNow gives 0 when it fails. With 0 measured and devices of 500 in
        // total, the size is 500.
        const qint64 size = std::max(measureNow(old.path), total);
        NativeRefresh refresh;
        refresh.remaining = size;
        refresh.freed = freedBetween(old.size, size);
        // Listed devices are enough to keep the finding. Without them it stays only while its
        // folder exists and still has a size, and then without children.
        if (!devices.children.isEmpty() || (size > 0 && ScanFiles::exists(old.path))) {
            refresh.keep = true;
            refresh.finding = old.withChildren(devices.children, size, devices.purgeCandidates);
        }
        return refresh;
    }
    // Any other rule, and an inventory whose tool could not run: a failed
    // tool says nothing about what is left, so the folder is measured.
    return remeasured(old);
}

namespace {

// A folder's children as the map lists them: largest first.
void sortBySize(QList<SpaceBucket> &buckets)
{
    std::stable_sort(buckets.begin(), buckets.end(),
                     [](const SpaceBucket &a, const SpaceBucket &b) { return a.size > b.size; });
}

// The disks mounted in the home folder that the map shows as places of their
// own (roots with `diskUsedBytes`): a folder that holds one counts nothing of
// what lies on it.
QStringList separateDisks(const QList<SpaceBucket> &roots)
{
    // Only the top level is searched, because such disks are roots of the map.
    QStringList disks;
    for (const SpaceBucket &root : roots)
        if (root.diskUsedBytes)
            disks.append(standardizePath(root.path));
    return disks;
}

// Whether the folder's size counts what lies at `path`: it lies strictly
// inside, and not on a disk of its own mounted below the folder.
bool counts(const QString &folder, const QString &path, const QStringList &separate)
{
    if (!isStrictlyInside(path, folder))
        return false;
    // With a disk mounted at /home/disk, /home does not count /home/disk/a, but /home/disk does: a
    // disk is not strictly inside itself, so it does not shut out its own contents.
    return std::none_of(separate.cbegin(), separate.cend(), [&](const QString &disk) {
        return isStrictlyInside(disk, folder) && PathMatch::isSameOrInside(path, disk);
    });
}

QList<SpaceBucket> pruned(const QList<SpaceBucket> &buckets, const QList<ReclaimedPath> &paths, bool topLevel,
                          const QStringList &separate)
{
    // `changed` covers this level alone; each recursive call decides about its own list.
    bool changed = false;
    QList<SpaceBucket> kept;
    for (const SpaceBucket &bucket : buckets) {
        const QString path = standardizePath(bucket.path);
        qint64 shareInside = 0;
        qint64 freedInside = 0;
        bool removed = false;
        for (const ReclaimedPath &r : paths) {
            // A folder at or below a reclaimed path leaves with its whole subtree. One match
            // settles it, so the amounts gathered from earlier paths no longer matter.
            if (PathMatch::isSameOrInside(path, r.path)) {
                removed = true;
                break;
            }
            if (counts(path, r.path, separate)) {
                // Two sums are kept, one for the reclaimable part and one for the size. A path
                // without a figure for the map counts with its freed bytes in both, and one
                // without either figure counts 0.
                freedInside += r.bytes.value_or(0);
                shareInside += r.mapBytes.value_or(r.bytes.value_or(0));
            }
        }
        if (removed) {
            changed = true;
            continue;
        }
        SpaceBucket copy = bucket;
        // Every kept folder gets its path and id in standard form, including those whose sizes do
        // not change.
        copy.path = path;
        copy.id = path;
        if (shareInside > 0 || freedInside > 0) {
            // A file that kept a link here with another now in the Trash is
            // no longer freed with the folder: never more than its share.
            const qint64 size = std::max<qint64>(0, bucket.size - shareInside);
            // For a folder of 100, all reclaimable, that loses a share of 30 but only 10 freed
            // bytes, the size becomes 70 and the reclaimable part is cut from 90 to 70.
            copy.setSizes(size, std::clamp<qint64>(bucket.reclaimable() - freedInside, 0, size));
            changed = true;
        }
        copy.children = pruned(bucket.children, paths, false, separate);
        kept.append(copy);
    }
    // The roots keep the order they were given in. Below them a level is sorted again only if
    // something in it went or shrank.
    if (!topLevel && changed)
        sortBySize(kept);
    return kept;
}

} // namespace

QList<SpaceBucket> pruneBuckets(const QList<SpaceBucket> &buckets, const QList<ReclaimedPath> &reclaimed)
{
    // Nested paths must be merged first: pruned subtracts each path it is given, so /a and /a/b
    // together would take the bytes of /a/b twice from the folders around them.
    return pruned(buckets, outermost(reclaimed), true, separateDisks(buckets));
}

namespace {

bool findBucket(const QList<SpaceBucket> &buckets, const QString &path, const QString &parent,
                ReclaimedResults &into)
{
    for (qsizetype i = 0; i < buckets.size(); ++i) {
        const SpaceBucket &bucket = buckets.at(i);
        const QString bucketPath = standardizePath(bucket.path);
        if (bucketPath == path) {
            into.bucket = bucket;
            // The parent's path and the position among the siblings are kept so that grownBuckets
            // can put the folder back at the same level. A root has no parent path.
            into.bucketParent = parent;
            into.bucketIndex = i;
            return true;
        }
        // A containing folder without the path does not end the search. The next sibling may hold
        // it, for instance when a disk is a root of its own inside another root.
        if (isStrictlyInside(path, bucketPath) && findBucket(bucket.children, path, bucketPath, into))
            return true;
    }
    return false;
}

QList<SpaceBucket> grownBuckets(const QList<SpaceBucket> &buckets, const QString &path, qint64 share, qint64 freed,
                                const ReclaimedResults &remembered, const QString &parent, const QStringList &separate)
{
    bool changed = false;
    QList<SpaceBucket> result;
    for (const SpaceBucket &bucket : buckets) {
        const QString bucketPath = standardizePath(bucket.path);
        SpaceBucket copy = bucket;
        // Only the folders that count the path grow, and only they are descended into; the others
        // are copied with their subtrees as they are.
        if (counts(bucketPath, path, separate)) {
            copy.setSizes(bucket.size + share, bucket.reclaimable() + freed);
            copy.children = grownBuckets(bucket.children, path, share, freed, remembered, bucketPath, separate);
            changed = true;
        }
        result.append(copy);
    }
    // This is the level the folder was taken from. It is reached only if every folder above it
    // counts the path, and without a remembered folder nothing is inserted.
    if (remembered.bucket && remembered.bucketParent == parent) {
        SpaceBucket back = *remembered.bucket;
        // The folder returns with its remembered children but with the sizes given now, its
        // reclaimable part held to at most its share.
        back.setSizes(share, std::min(freed, share));
        // The list may have become shorter since, so the index is clamped: position 5 in a list of
        // 2 puts the folder at the end. Below the roots the sort that follows has the last word.
        result.insert(std::clamp<qsizetype>(remembered.bucketIndex, 0, result.size()), back);
        changed = true;
    }
    if (!parent.isEmpty() && changed)
        sortBySize(result);
    return result;
}

// The folders inside a changed path with their new figures; those gone leave.
QList<SpaceBucket> remeasuredInside(const QList<SpaceBucket> &buckets, const MapMeasurement &measured)
{
    QList<SpaceBucket> result;
    for (const SpaceBucket &bucket : buckets) {
        const QString bucketPath = standardizePath(bucket.path);
        SpaceBucket copy = bucket;
        const auto found = measured.inside.constFind(bucketPath);
        // A folder without an entry keeps its figures, one entered as nullopt is dropped with its
        // subtree, and one with a measurement takes the new sizes.
        if (found != measured.inside.constEnd()) {
            if (!*found)
                continue;
            copy.setSizes((*found)->share, std::min((*found)->bytes, (*found)->share));
        }
        copy.children = remeasuredInside(bucket.children, measured);
        result.append(copy);
    }
    sortBySize(result);
    return result;
}

QList<SpaceBucket> remeasuredAround(const QList<SpaceBucket> &buckets, const QString &path,
                                    const FileSizer::Measurement &before, const MapMeasurement &measured,
                                    bool topLevel, const QStringList &separate)
{
    // Dereferenced without a check, so the caller must have made sure that the path still exists,
    // as remeasuredBuckets does.
    const FileSizer::Measurement &now = *measured.now;
    bool changed = false;
    QList<SpaceBucket> result;
    for (const SpaceBucket &bucket : buckets) {
        const QString bucketPath = standardizePath(bucket.path);
        SpaceBucket copy = bucket;
        if (bucketPath == path) {
            // The folder at the path takes the new measurement outright, and the figures below it
            // come from the separate measurements of its inner folders.
            copy.setSizes(now.share, std::min(now.bytes, now.share));
            copy.children = remeasuredInside(bucket.children, measured);
            changed = true;
        } else if (counts(bucketPath, path, separate)) {
            // A folder around the path was not measured itself and moves by the difference. At
            // size 100, a share going from 30 to 45 gives 115, and from 30 to 10 gives 80; the
            // result is kept from falling below 0.
            const qint64 size = std::max<qint64>(0, bucket.size + now.share - before.share);
            copy.setSizes(size, std::clamp<qint64>(bucket.reclaimable() + now.bytes - before.bytes, 0, size));
            copy.children = remeasuredAround(bucket.children, path, before, measured, false, separate);
            changed = true;
        }
        result.append(copy);
    }
    if (!topLevel && changed)
        sortBySize(result);
    return result;
}

} // namespace

ReclaimedResults reclaimedAt(const QString &path, const QList<Finding> &findings, const QList<SpaceBucket> &roots,
                             const QList<PathSize> &largeUnknown, const QList<Project> &projects,
                             const QList<UnusedFile> &unusedFiles, const QList<InstalledItem> &installedItems)
{
    // Collects what the results hold for a path so that it can be put back later. It must
    // therefore run before the path is pruned from the lists, and `path` must be standardised.
    ReclaimedResults taken;
    for (const Finding &finding : findings) {
        const QString findingPath = standardizePath(finding.path);
        // A finding at or below the path goes whole; one that contains it is kept apart, as it
        // only shrinks.
        if (PathMatch::isSameOrInside(findingPath, path))
            taken.findings.append(finding);
        else if (isStrictlyInside(path, findingPath))
            taken.containing.append(finding);
    }
    // The result is not needed: when the map does not list the path, the remembered folder simply
    // stays unset.
    findBucket(roots, path, QString(), taken);
    for (const PathSize &item : largeUnknown)
        if (PathMatch::isSameOrInside(standardizePath(item.path), path))
            taken.largeUnknown.append(item);
    for (const Project &project : projects)
        if (PathMatch::isSameOrInside(standardizePath(project.rootPath), path))
            taken.projects.append(project);
    for (const UnusedFile &file : unusedFiles)
        if (PathMatch::isSameOrInside(standardizePath(file.path), path))
            taken.unusedFiles.append(file);
    for (const InstalledItem &item : installedItems)
        if (belongsToInstalledItem(path, item))
            taken.installedItems.append(item);
    return taken;
}

namespace {
bool atOrInside(const QString &candidate, const QString &path)
{
    return PathMatch::isSameOrInside(standardizePath(candidate), path);
}
} // namespace

bool belongsToInstalledItem(const QString &path, const InstalledItem &item)
{
    // The primary path matches on any overlap. The other paths below are tested in one direction:
    // a related folder /x/y belongs when /x is reclaimed, but not when just /x/y/z is.
    if (PathMatch::overlaps(standardizePath(item.primaryPath), path))
        return true;
    for (const QString &related : item.relatedPaths)
        if (atOrInside(related, path))
            return true;
    for (const AssociatedPath &file : item.associatedFiles)
        if (atOrInside(file.path, path))
            return true;
    for (const CleanupSuggestion &suggestion : item.cleanupSuggestions)
        for (const QString &p : suggestion.paths)
            if (atOrInside(p, path))
                return true;
    return false;
}

QList<InstalledItem> installedItemsPutBack(const QList<InstalledItem> &items, const QString &path,
                                           const QList<InstalledItem> &remembered)
{
    QList<InstalledItem> result = items;
    for (const InstalledItem &old : remembered) {
        // Items are matched by id. One still in the list lost at most some of its files and
        // suggestions, which are merged back in; one no longer there has to return whole.
        const auto listed = std::find_if(result.begin(), result.end(),
                                         [&](const InstalledItem &item) { return item.id == old.id; });
        if (listed == result.end()) {
            // An item returns to the list only with its primary path. If just a related file came
            // back, the item stays out.
            if (atOrInside(old.primaryPath, path))
                result.append(old);
            continue;
        }
        QList<AssociatedPath> files = listed->associatedFiles;
        // Adds the remembered files at or below the path that the item does not list now, so that
        // putting the same path back twice makes no duplicates.
        for (const AssociatedPath &file : old.associatedFiles)
            if (atOrInside(file.path, path)
                && std::none_of(files.cbegin(), files.cend(), [&](const AssociatedPath &f) { return f.path == file.path; }))
                files.append(file);
        QList<CleanupSuggestion> suggestions = listed->cleanupSuggestions;
        for (const CleanupSuggestion &suggestion : old.cleanupSuggestions) {
            // A suggestion with none of its paths at or below the restored path has nothing to do
            // with this change and is left as it is listed now.
            if (std::none_of(suggestion.paths.cbegin(), suggestion.paths.cend(),
                             [&](const QString &p) { return atOrInside(p, path); }))
                continue;
            // As it was when it went: its paths and size, whole again.
            const auto same = std::find_if(suggestions.begin(), suggestions.end(),
                                           [&](const CleanupSuggestion &s) { return s.id == suggestion.id; });
            if (same == suggestions.end())
                suggestions.append(suggestion);
            else
                *same = suggestion;
        }
        // Files are only ever appended, so comparing the counts is enough to notice a change.
        // Suggestions can also be replaced in place, which leaves the count equal, so they are
        // compared in full.
        if (files.size() != listed->associatedFiles.size() || suggestions != listed->cleanupSuggestions)
            *listed = listed->withAssociatedFiles(files).withCleanupSuggestions(suggestions);
    }
    return result;
}

QList<Project> projectsResizedAround(const QList<Project> &projects, const QString &path, qint64 delta)
{
    QList<Project> result;
    result.reserve(projects.size());
    for (const Project &project : projects) {
        // A project without a size stays without one instead of being given the difference as its
        // size. `delta` may be negative: a size of 50 with a delta of -80 ends at 0. A project
        // whose root is the path itself is not touched.
        if (project.size && isStrictlyInside(path, standardizePath(project.rootPath)))
            result.append(project.withSize(std::max<qint64>(0, *project.size + delta)));
        else
            result.append(project);
    }
    return result;
}

QList<SpaceBucket> restoreBuckets(const QList<SpaceBucket> &roots, const QString &path, qint64 share, qint64 freed,
                                  const ReclaimedResults &remembered)
{
    // The whole tree is searched first, because growing the folders around a path that is already
    // counted would add its bytes a second time.
    for (const SpaceBucket &bucket : SpaceBucket::flattenUnique(roots))
        if (standardizePath(bucket.path) == path)
            return roots; // listed already: a scan found it again
    return grownBuckets(roots, path, share, freed, remembered, QString(), separateDisks(roots));
}

QList<SpaceBucket> remeasuredBuckets(const QList<SpaceBucket> &roots, const QString &path,
                                     const FileSizer::Measurement &before, const MapMeasurement &measured)
{
    const QString standard = standardizePath(path);
    // The path is gone, so the case is handled as a reclaim of what was measured before: the
    // folder leaves the map and those around it shrink by the old figures.
    if (!measured.now)
        return pruneBuckets(roots, {{standard, before.bytes, before.share}});
    return remeasuredAround(roots, standard, before, measured, true, separateDisks(roots));
}

QList<SpaceBucket> growAround(const QList<SpaceBucket> &roots, const QString &path, qint64 share, qint64 freed)
{
    // With empty remembered results no folder is inserted; the folders that count the path just
    // grow. A folder listed at the path itself keeps its figures, as it is not strictly inside
    // itself.
    return grownBuckets(roots, standardizePath(path), share, freed, ReclaimedResults(), QString(), separateDisks(roots));
}

DeviceChildren relistDeviceChildren(const Finding &finding)
{
    DeviceChildren result;
    // Simulator devices lie one level down in the finding's folder, the emulators of the other
    // rules directly in it.
    const QString folder = finding.ruleId == DeveloperRuleIds::coreSimulator
        ? appendingPath(finding.path, QStringLiteral("Devices"))
        : standardizePath(finding.path);
    // Without the folder both lists stay empty, and refreshedFromInventories decides by measuring
    // whether the finding is kept.
    if (!ScanFiles::exists(folder))
        return result;
    QList<DeveloperCacheListings::ChildRecord> devices;
    // Loose files beside the devices are passed over, and for Android so are folders whose names
    // lack the .avd ending. Their bytes still count when refreshedFromInventories measures the
    // whole folder.
    for (const DeveloperCacheListings::ChildRecord &record : FileSizer::listFolder(folder)) {
        if (!ScanFiles::isFolder(record.path))
            continue;
        if (finding.ruleId == DeveloperRuleIds::androidAvd && !record.name.endsWith(QLatin1String(".avd")))
            continue;
        devices.append(record);
    }
    result.children = DeveloperCacheListings::mapChildrenWithReclaimTokens(DeveloperCacheListings::makeFindingChildren(devices, finding.ruleId), finding.ruleId);
    ResultOrderings::sortChildrenBySize(result.children);

    // The candidates depend on the final children, so they come last. Android proposes the devices
    // whose image is missing; for the remaining rule, neither Android nor simulator, the list
    // stays empty.
    if (finding.ruleId == DeveloperRuleIds::androidAvd) {
        for (const FindingChild &child : DeveloperCacheListings::missingImageChildren(result.children))
            result.purgeCandidates.append(child.path);
    } else if (finding.ruleId == DeveloperRuleIds::coreSimulator) {
        result.purgeCandidates = simulatorDevicePurgeCandidates(result.children);
    }
    return result;
}

QStringList simulatorDevicePurgeCandidates(const QList<FindingChild> &children)
{
    QStringList paths;
    for (const FindingChild &child : children)
        paths.append(child.path);
    // The unavailable devices come first, whatever their size. The loop then adds small ones,
    // skipping those already in the list so that no device is proposed twice.
    QStringList candidates = DeveloperCacheListings::unavailableDevicePaths(paths);
    for (const FindingChild &child : children) {
        if (candidates.contains(child.path))
            continue;
        // Up to 1024 bytes the name does not matter. Up to 262,143, one byte below 256 KiB, a
        // device qualifies only if its name is just its folder's name or a device UUID. So 200,000
        // bytes under a name of its own is not proposed, and from 262,144 on size plays no part.
        const bool tiny = child.size <= 1024;
        const bool smallWithoutName = child.size <= 262'143
            && (child.name == lastPathComponent(child.path) || DeveloperRuleIds::isDeviceUuid(child.name));
        if (tiny || smallWithoutName)
            candidates.append(child.path);
    }
    return candidates;
}

} // namespace ResultUpkeep
