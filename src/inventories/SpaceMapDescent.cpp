/*
 * Builds the nested size map of a folder: mapChildren lists it, keeps the entries at or above a
 * minimum size, turns each into a bucket and calls itself for those worth opening. Three policies
 * steer that recursion: shouldDescend says whether a child is opened, childMinimumSize how small
 * an entry may still be shown inside it, and childMaxDepth how deep the walk may go there. They
 * read places from one shared Context and compare standardized paths. Totals travel back up with
 * the buckets, so an opened folder takes the size its own listing gave.
 */
#include "inventories/SpaceMapMeasure.h"
#include "inventories/SpaceMapInventory.h"

#include "model/Project.h"
#include "model/ProjectSearchRoots.h"
#include "platform/Json.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"

#include <QFile>
#include <algorithm>
#include <sys/stat.h>

namespace SpaceMapInventory {
namespace {

// Binary units, so 20 × 1,048,576 = 20,971,520. The tests below use >=, so an entry of exactly the
// threshold passes.
constexpr qint64 k1MiB = 1'048'576;
constexpr qint64 k20MiB = 20'971'520;
constexpr qint64 k200MiB = 209'715'200;
constexpr qint64 k500MiB = 524'288'000;

QString parentName(const QString &path) { return lastPathComponent(deletingLastPathComponent(path)); }

bool isDefaultFolderName(const QString &name) { return ProjectSearchRoots::defaultFolderNames().contains(name); }
bool isCloudSyncName(const QString &name) { return ProjectSearchRoots::cloudSyncFolderNames().contains(name); }

bool isStrictlyInside(const QString &path, const QString &folder)
{
    return path != folder && PathMatch::isSameOrInside(path, folder);
}

// Only folders are listed further: a large file kept in the map stays a leaf
// with its own size (listing it would find nothing and show it as empty).
bool isFolder(const QString &path)
{
    // lstat does not follow symbolic links, so a link to a folder stays a leaf and the walk
    // neither leaves the tree nor loops through it. A failed call also means "not a folder".
    struct stat st;
    return ::lstat(NativeName::bytes(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<QDateTime> knownDate(const QDateTime &date)
{
    // A placeholder date at or before distantPast counts as unknown; otherwise the bucket would
    // show an absurdly old last change.
    if (!date.isValid() || date <= Json::distantPast())
        return std::nullopt;
    return date;
}

} // namespace

// Matched by name at any depth inside the home Library and with no size limit, unlike the other
// Library rules in shouldDescend.
const QStringList &libraryDescentNames()
{
    static const QStringList names{QStringLiteral("Application Support"), QStringLiteral("Developer"),
                                   QStringLiteral("Android"),             QStringLiteral("Huawei"),
                                   QStringLiteral("Caches"),              QStringLiteral("Containers"),
                                   QStringLiteral("Group Containers"),    QStringLiteral("OpenHarmony")};
    return names;
}

const QStringList &libraryToolDataNames()
{
    static const QStringList names{QStringLiteral("Android"), QStringLiteral("Huawei"), QStringLiteral("OpenHarmony")};
    return names;
}

const QStringList &appDataFolderNames()
{
    static const QStringList names{QStringLiteral("Application Support"), QStringLiteral("Containers"),
                                   QStringLiteral("Group Containers")};
    return names;
}

const QStringList &homeMediaFolderNames()
{
    static const QStringList names{QStringLiteral("Documents"), QStringLiteral("Desktop"), QStringLiteral("Downloads"),
                                   QStringLiteral("Movies"),    QStringLiteral("Music"),   QStringLiteral("Pictures")};
    return names;
}

bool isUserLibraryToolData(const QString &path, const Context &context)
{
    const QString p = standardizePath(path);
    return std::any_of(libraryToolDataNames().begin(), libraryToolDataNames().end(), [&](const QString &name) {
        return PathMatch::isSameOrInside(p, context.library + QLatin1Char('/') + name);
    });
}

// A personal media folder: one of the media names in home, or a user folder
// the desktop names (a localised "Vidéos", say).
static bool isMediaFolder(const QString &name, const QString &p, bool underHome, const Context &context)
{
    // The name may match anywhere below home, not just directly in it. The userFolders test
    // compares strings, so p must already be standardized.
    return (homeMediaFolderNames().contains(name) && underHome) || context.userFolders.contains(p);
}

// Looks at the direct parent's name only, at any depth in home. isInCloudSyncRoot instead looks at
// the first folder below home, so callers ask both.
bool isCloudSyncChild(const QString &path, const QString &home)
{
    const QString p = standardizePath(path);
    return isStrictlyInside(p, standardizePath(home)) && isCloudSyncName(parentName(p));
}

// The first rule that applies decides, and several of them decide "no" as well as "yes": a 300 MiB
// cloud-sync folder stays closed even if it is a project root, because its rule returns before the
// project rules are reached.
bool shouldDescend(const QString &name, const QString &path, const Context &context, qint64 size)
{
    const QString p = standardizePath(path);
    const bool underHome = context.isUnderHome(p);
    // 1–2: the home Library and what lies in it
    if (p == context.library)
        return true;
    if (isStrictlyInside(p, context.library)) {
        if (libraryDescentNames().contains(name))
            return true;
        if (isUserLibraryToolData(p, context) && size >= k1MiB)
            return true;
        if (size >= k500MiB && appDataFolderNames().contains(parentName(p)))
            return true;
    }
    // 3: personal media
    if (isMediaFolder(name, p, underHome, context) && size >= k200MiB)
        return true;
    // 4: cloud-sync folders, wherever they lie
    if (isCloudSyncName(name))
        return size >= k500MiB;
    // 5–7: system places
    if (name == QLatin1String("Developer") && isStrictlyInside(p, context.libraryFolder))
        return true;
    // Ends the decision for everything at or below this folder, so the project and home rules
    // never see it.
    if (PathMatch::isSameOrInside(p, context.optFolder))
        return size >= k500MiB;
    if (p == context.applicationsFolder)
        return false;
    // 8–9: projects
    if (context.isProjectRoot(p))
        return true;
    // A 25 MiB repository directly under a project root opens here. At 19 MiB it drops to the last
    // rule, which wants 500 MiB, and stays closed.
    if (size >= k20MiB &&
        (context.isRootChild(p) || context.isUnderRoot(p) || isProjectCollectionChild(p, context) ||
         isInsideProjectCollection(p, context.home) || (underHome && isDefaultFolderName(name)) ||
         isCloudSyncChild(p, context.home) || isInCloudSyncRoot(p, context.home)))
        return true;
    // 10
    return underHome && size >= k500MiB;
}

// The first match wins, so specific places must stay above the depth rule. The depth is that of
// the listing in which the folder was found, not of its own children: found at depth 0 or 1 it
// gets 200 MiB, from depth 2 on 500 MiB.
qint64 childMinimumSize(const QString &path, int depth, const Context &context)
{
    const QString p = standardizePath(path);
    const QString name = lastPathComponent(p);
    const bool underHome = context.isUnderHome(p);
    if (context.isProjectRoot(p))
        return k20MiB;
    if (isDefaultFolderName(name) && underHome)
        return k20MiB;
    if (isUserLibraryToolData(p, context))
        return k1MiB;
    if (isMediaFolder(name, p, underHome, context))
        return k20MiB;
    // The container is tested before its children: Application Support itself lists from 200 MiB,
    // an application's folder directly inside it from 500 MiB.
    if (appDataFolderNames().contains(name))
        return k200MiB;
    if (appDataFolderNames().contains(parentName(p)))
        return k500MiB;
    if (isCloudSyncChild(p, context.home) || isInCloudSyncRoot(p, context.home))
        return k20MiB;
    if (depth < 2)
        return k200MiB;
    return k500MiB;
}

// Returns an absolute depth, not a number of further levels, and never less than maxDepth. With
// maxDepth 3 a project gets 6 while a media folder keeps 3. The raised limit is handed down, so it
// holds for that subtree and not for its siblings.
int childMaxDepth(const QString &path, const QString &name, const Context &context, int maxDepth)
{
    const QString p = standardizePath(path);
    const bool underHome = context.isUnderHome(p);
    const auto atLeast = [maxDepth](int depth) { return std::max(maxDepth, depth); };
    if (context.isProjectRoot(p) || context.isRootChild(p) || context.isUnderRoot(p))
        return atLeast(6);
    if (isDefaultFolderName(name) && underHome)
        return atLeast(6);
    if (isCloudSyncChild(p, context.home) || isInCloudSyncRoot(p, context.home) ||
        isInsideProjectCollection(p, context.home))
        return atLeast(6);
    if (isMediaFolder(name, p, underHome, context))
        return atLeast(2);
    if (appDataFolderNames().contains(name) || appDataFolderNames().contains(parentName(p)))
        return atLeast(4);
    if (name == QLatin1String("Library") && underHome)
        return atLeast(4);
    if (isUserLibraryToolData(p, context))
        return atLeast(6);
    return maxDepth;
}

// Stable, so entries of equal size keep the order of the listing and the map does not reshuffle
// between runs over the same listing.
void sortChildEntries(QList<ChildEntry> &entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ChildEntry &a, const ChildEntry &b) { return a.size > b.size; });
}

void sortBuckets(QList<SpaceBucket> &buckets)
{
    std::stable_sort(buckets.begin(), buckets.end(),
                     [](const SpaceBucket &a, const SpaceBucket &b) { return a.size > b.size; });
}

QString displayTitle(const QString &name, const QString &path, const QString &home)
{
    if (standardizePath(path) == standardizePath(home))
        return QStringLiteral("Home (") + NativeName::readable(name) + QLatin1Char(')');
    if (FlutterSDK::isSDKRoot(path))
        return QStringLiteral("Flutter SDK");
    return NativeName::readable(name);
}

// Makes a leaf; mapChildren adds children and corrects the sizes afterwards. The path is stored in
// standard form because mapChildren later looks sizes up by it.
SpaceBucket bucketFor(const ChildEntry &entry, const Context &context, SpaceMapMeasure &measure)
{
    const Meta m = meta(entry.path, entry.name, context);
    SpaceBucket bucket;
    bucket.id = standardizePath(entry.path);
    bucket.path = bucket.id;
    bucket.title = displayTitle(entry.name, entry.path, context.home);
    bucket.setSizes(entry.size, measure.freedSize(entry.path));
    bucket.guidance = m.guidance;
    bucket.reason = m.reason;
    bucket.actionHint = m.hint;
    bucket.systemImage = m.icon;
    // Files of a working tool can be old and still needed, so no date is given that would make
    // them look abandoned.
    if (!m.toolInUse)
        bucket.lastModified = knownDate(entry.modified);
    return bucket;
}

// The total covers every listed entry, also those too small for a bucket. Buckets come back in the
// order of their first listed sizes; the recursive caller sorts them again. Cancellation leaves by
// exception.
MapResult mapChildren(const QString &path, qint64 minimumSize, int depth, int maxDepth, MapSession &session)
{
    // The recursion below never gets here, since it starts from depth < maxDepth and childMaxDepth
    // never lowers the limit. Only an outside call can.
    if (depth > maxDepth)
        return {session.measure.folderSize(path), {}};
    session.measure.cancel().throwIfCancelled();

    const QList<ChildEntry> entries = session.measure.listFolder(path);
    qint64 firstTotal = 0;
    for (const ChildEntry &entry : entries)
        firstTotal += entry.size;

    QList<ChildEntry> kept;
    for (const ChildEntry &entry : entries) {
        if (entry.size >= minimumSize)
            kept.append(entry);
    }
    sortChildEntries(kept);

    QList<SpaceBucket> buckets;
    QHash<QString, qint64> builtSizes;
    qint64 builtBytes = 0;
    for (const ChildEntry &entry : std::as_const(kept)) {
        session.measure.cancel().throwIfCancelled();
        if (session.progress) {
            ScanProgress report;
            // Counts finished buckets of this folder alone; a nested call starts again from zero.
            report.filesVisited = decltype(report.filesVisited)(buckets.size());
            report.bytesSeen = builtBytes;
            report.currentPath = entry.path;
            report.phase = QStringLiteral("Mapping ") + NativeName::readable(entry.name);
            session.progress(report);
        }
        SpaceBucket bucket = bucketFor(entry, session.context, session.measure);
        // The depth, name and size tests come first so that lstat runs only for entries that would
        // be opened.
        if (depth < maxDepth && shouldDescend(entry.name, entry.path, session.context, entry.size) &&
            isFolder(entry.path)) {
            const qint64 childMinimum = childMinimumSize(entry.path, depth, session.context);
            const int childMax = childMaxDepth(entry.path, entry.name, session.context, maxDepth);
            MapResult nested = mapChildren(entry.path, childMinimum, depth + 1, childMax, session);
            // The nested walk may have corrected sizes further down, so its total replaces the
            // listed size and the freed size is worked out anew from it.
            bucket.setSizes(nested.total, session.measure.freedOf(entry.path, nested.total));
            sortBuckets(nested.buckets);
            bucket.children = std::move(nested.buckets);
        }
        builtSizes.insert(bucket.path, bucket.size);
        builtBytes += bucket.size;
        buckets.append(std::move(bucket));
    }

    qint64 finalTotal = 0;
    // Opened folders count with their corrected size, the rest as listed. Entries of 600, 300 and
    // 10 MiB, the first corrected to 580, give 890 MiB.
    for (const ChildEntry &entry : entries)
        finalTotal += builtSizes.value(standardizePath(entry.path), entry.size);
    return {finalTotal > 0 ? finalTotal : firstTotal, buckets};
}

} // namespace SpaceMapInventory
