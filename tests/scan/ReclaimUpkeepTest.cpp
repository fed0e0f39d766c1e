/*
 * Exercises how scan results already held by a service follow later changes: ignored paths,
 * reclaimed bytes, Trash moves, put-back folders and fresh measurements. Tests seed the fixture's
 * service through its setters, apply one change, and check findings, space map, unused files or
 * photo groups. They call settle() before reading the ranking count or most saved snapshots,
 * because ranking finishes later than the change itself. Some tests pass bucket lists straight to
 * the ResultUpkeep functions, which return new lists and need no service. The last test builds its
 * own short-lived services to check what is on disk after they are destroyed.
 */
#include "UpkeepFixture.h"
#include "scan/ResultUpkeep.h"

#include "model/IgnoreStore.h"
#include "rules/FileSizer.h"
#include "scan/ScanResultCache.h"

#include <QFile>
#include <QSignalSpy>

namespace {

// Keeps the order of the findings, so a comparison with an expected list checks sorting as well as
// membership.
QStringList pathsOf(const QList<Finding> &findings)
{
    QStringList out;
    for (const Finding &f : findings)
        out.append(f.path);
    return out;
}

// Compares the path as exact text, so a trailing slash or an unresolved spelling finds nothing.
std::optional<Finding> findingAt(const QList<Finding> &findings, const QString &path)
{
    for (const Finding &f : findings)
        if (f.path == path)
            return f;
    return std::nullopt;
}

// The path doubles as the id, so the same arguments build an equal value and tests can write out
// expected lists afresh.
UnusedFile unused(const QString &path, qint64 size = 4096)
{
    UnusedFile file;
    file.id = path;
    file.path = path;
    file.size = size;
    return file;
}

// As with unused files, the path serves as id; a test about library photos has to replace the id
// and source afterwards.
SimilarPhoto photo(const QString &path, qint64 size)
{
    SimilarPhoto p;
    p.id = path;
    p.path = path;
    p.displayName = lastPathComponent(path);
    p.size = size;
    return p;
}

class ReclaimUpkeepTest : public UpkeepFixture { };

TEST_F(ReclaimUpkeepTest, IgnoringAFolderFiltersEveryListButTheMapAndTheProjects)
{
    const QString home = env.home();
    const QString downloads = home + "/Downloads";
    // Downloads2 starts with the same text as Downloads but is a sibling folder, so it must
    // survive the ignore.
    service->setFindings({makeFinding(downloads + "/big.iso", 9000), makeFinding(home + "/Downloads2", 8000),
                          makeFinding(home + "/Library/Caches/x", 7000)});
    service->setLargeUnknown({PathSize{downloads, 50000, true}, PathSize{home + "/Movies", 40000, true}});
    service->setUnusedFiles({unused(downloads + "/old.dmg"), unused(home + "/Documents/a.pdf")});
    InstalledItem app;
    app.id = app.primaryPath = downloads + "/Tool.app";
    service->setInstalledItems({app});
    // The map holds the ignored folder itself, which makes the later comparison with the untouched
    // map meaningful.
    const SpaceMapReport map{{makeBucket(home, 100000, {makeBucket(downloads, 50000)})}, {}, 1, 2, 3};
    service->setSpaceMap(map);
    Project project;
    project.id = project.rootPath = downloads + "/proj";
    service->setProjects({project});

    // The trailing slash is dropped before the path is stored, so both spellings name one entry in
    // the ignore list.
    service->ignore(downloads + "/");
    EXPECT_EQ(service->ignoreStore().paths, QStringList{downloads});
    EXPECT_EQ(IgnoreStore::load().paths, QStringList{downloads});
    EXPECT_EQ(pathsOf(service->findings()), (QStringList{home + "/Downloads2", home + "/Library/Caches/x"}));
    EXPECT_EQ(service->largeUnknown(), QList<PathSize>{(PathSize{home + "/Movies", 40000, true})});
    EXPECT_EQ(service->unusedFiles(), QList<UnusedFile>{unused(home + "/Documents/a.pdf")});
    EXPECT_TRUE(service->installedItems().isEmpty());
    // The map still shows ignored space and the projects stay listed, even though each has an
    // entry at or inside the ignored folder.
    EXPECT_EQ(service->spaceMap(), map);
    EXPECT_EQ(service->projects(), QList<Project>{project});

    settle();
    // The count is asserted first because the next line indexes the recorded calls and would read
    // past the end if no ranking had run.
    ASSERT_EQ(ranking.count(), 1);
    // The ranking must have been given the filtered findings, not the three that were set at the
    // start.
    EXPECT_EQ(pathsOf(ranking.calls[0].findings), pathsOf(service->findings()));
    EXPECT_EQ(service->insights().first().id, "ranking-1");
    // The new ranking is kept with the last scan.
    ASSERT_TRUE(ScanResultCache::load());
    EXPECT_EQ(ScanResultCache::load()->insights, service->insights());

    // The same path again changes nothing stored but still ranks again.
    service->ignore(downloads);
    EXPECT_EQ(IgnoreStore::load().paths, QStringList{downloads});
    settle();
    EXPECT_EQ(ranking.count(), 2);
}

TEST_F(ReclaimUpkeepTest, IgnoringPhotosRebuildsOrDropsTheirGroups)
{
    const QString p = env.home() + "/Pictures/";
    const SimilarPhotoGroup three
        = SimilarPhotoGroup::make({photo(p + "a.jpg", 300), photo(p + "b.jpg", 200), photo(p + "c.jpg", 100)});
    const SimilarPhotoGroup pair = SimilarPhotoGroup::make({photo(p + "x.jpg", 30), photo(p + "y.jpg", 20)});
    service->setSimilarPhotoGroups({three, pair});

    // Two of three photos remain, which is still enough for a group. It is made anew, so the photo
    // to keep moves from a.jpg to b.jpg, the larger of the two left.
    service->ignore(p + "a.jpg");
    ASSERT_EQ(service->similarPhotoGroups().size(), 2);
    const SimilarPhotoGroup rebuilt = service->similarPhotoGroups().first();
    EXPECT_EQ(rebuilt, SimilarPhotoGroup::make({photo(p + "b.jpg", 200), photo(p + "c.jpg", 100)}));
    EXPECT_EQ(rebuilt.keepId, p + "b.jpg");
    // The id changes with the members, so an id remembered from before the ignore no longer names
    // this group.
    EXPECT_NE(rebuilt.id, three.id);
    EXPECT_EQ(service->similarPhotoGroups().last(), pair);

    // Only x.jpg would be left of the pair, and a single photo has nothing to be similar to, so
    // the whole group goes.
    service->ignore(p + "y.jpg");
    EXPECT_EQ(service->similarPhotoGroups().size(), 1);
}

TEST_F(ReclaimUpkeepTest, ReclaimedPathsRemoveWhatLiesInsideAndShrinkWhatContainsThem)
{
    const QString a = env.path("a");
    const FindingChild inside = makeChild(a + "/b/c", 3000);
    const FindingChild other = makeChild(a + "/z", 1000);
    // The finding at a holds b (5000), which in turn holds b/c (3000). The finding at a/bc only
    // shares its leading text with a/b and must not be touched.
    service->setFindings({makeFinding(a, 10000, "xcode.derived_data", {inside, other}, {a + "/b", a + "/z"}),
                          makeFinding(a + "/b", 5000), makeFinding(a + "/b/c", 3000), makeFinding(a + "/bc", 2000)});
    // The second root ends in the same folder name as the first but lies elsewhere, so matching on
    // the last component alone would wrongly change it.
    SpaceMapReport map{
        {makeBucket(a, 10000,
                    {makeBucket(a + "/b", 5000, {makeBucket(a + "/b/c", 3000)}), makeBucket(a + "/bc", 2000)}),
         makeBucket(env.path("c/a"), 700)},
        {},
        11,
        22,
        33};
    service->setSpaceMap(map);
    QSignalSpy findingsChanged(service.get(), &ScanService::findingsChanged);
    QSignalSpy mapChanged(service.get(), &ScanService::spaceMapChanged);

    // No bytes given: the finding at the path tells what it held.
    service->removeReclaimedPaths(QStringList{a + "/b/"});
    // One removal announces each list once, although it drops two findings and resizes a third.
    EXPECT_EQ(findingsChanged.count(), 1);
    EXPECT_EQ(mapChanged.count(), 1);
    EXPECT_EQ(pathsOf(service->findings()), (QStringList{a, a + "/bc"}));
    const Finding container = service->findings().first();
    // 10000 less the 5000 known from the finding at a/b. The nested b/c finding is not subtracted
    // again, which would have left 2000.
    EXPECT_EQ(container.size, 5000);
    EXPECT_EQ(container.children, QList<FindingChild>{other});
    // Purge candidates follow the children: a path that is gone must not be offered for purging.
    EXPECT_EQ(container.purgeCandidates, QStringList{a + "/z"});

    const QList<SpaceBucket> &roots = service->spaceMap().roots;
    ASSERT_EQ(roots.size(), 2);
    EXPECT_EQ(roots[0].size, 5000);
    ASSERT_EQ(roots[0].children.size(), 1);
    EXPECT_EQ(roots[0].children[0].path, a + "/bc");
    EXPECT_EQ(roots[1].size, 700);
    // The scan's own total stays as measured; only the buckets are lowered by a reclaim.
    EXPECT_EQ(service->spaceMap().measuredBytes, 22);

    settle();
    EXPECT_EQ(ranking.count(), 1);
    const std::optional<ScanResultCache::Snapshot> saved = ScanResultCache::load();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->spaceMap, service->spaceMap());
    EXPECT_EQ(saved->insights, service->insights());
}

TEST_F(ReclaimUpkeepTest, TheFirstTrashInTheHomeFolderKeepsTheSpaceMap)
{
    const QString home = env.home();
    // The home folder is itself a root of the map, so the test shows that a change deep inside it
    // shrinks the ancestors and leaves the map standing.
    SpaceMapReport map{
        {makeBucket(home, 90000,
                    {makeBucket(home + "/Downloads", 30000, {makeBucket(home + "/Downloads/big.iso", 20000)}),
                     makeBucket(home + "/Library", 60000)})},
        {},
        0,
        0,
        0};
    service->setSpaceMap(map);
    service->setFindings({makeFinding(home + "/Library", 60000)});

    // The caller's bytes win over what the map held.
    service->removeReclaimedPaths(
        QList<ResultUpkeep::ReclaimedPath>{{home + "/Downloads/big.iso", 25000}, {home + "/Downloads/big.iso/part", 1}});
    const QList<SpaceBucket> &roots = service->spaceMap().roots;
    ASSERT_EQ(roots.size(), 1);
    // 90000 - 25000 = 65000. The byte given for the path inside big.iso is not taken off again,
    // since its parent already accounts for it.
    EXPECT_EQ(roots[0].size, 65000);
    ASSERT_EQ(roots[0].children.size(), 2);
    EXPECT_EQ(roots[0].children[0].size, 60000);
    // Downloads held 30000 and loses 25000, more than the 20000 its child was listed with.
    EXPECT_EQ(roots[0].children[1].size, 5000);
    EXPECT_TRUE(roots[0].children[1].children.isEmpty());
    EXPECT_EQ(service->findings().first().size, 60000);

    // Never below 0, nor below the folders it still holds.
    service->removeReclaimedPaths(QList<ResultUpkeep::ReclaimedPath>{{home + "/Library/x", 999999}});
    EXPECT_EQ(service->spaceMap().roots[0].size, 5000);
    EXPECT_EQ(service->spaceMap().roots[0].children[1].path, home + "/Library");
    EXPECT_EQ(service->spaceMap().roots[0].children[1].size, 0);
    // The finding stays listed at size 0, because the reclaimed path was inside it and not the
    // finding itself.
    EXPECT_EQ(service->findings().first().size, 0);
}

TEST_F(ReclaimUpkeepTest, PruningComparesStandardisedPathsNotTextPrefixes)
{
    // The inputs are spelt with a trailing slash and a "/./" on purpose. "/ab" and "/c/a" resemble
    // "/a" as text, at the start or the end, without lying inside it.
    const QList<SpaceBucket> roots{makeBucket("/a/", 100, {makeBucket("/a/x/./", 60, {makeBucket("/a/x/y", 40)})}),
                                   makeBucket("/b", 50), makeBucket("/c/a", 30), makeBucket("/ab", 20)};
    // The 40 bytes come off both ancestors: 100 becomes 60 for /a and 60 becomes 20 for /a/x.
    // Paths and ids come back in their standard spelling.
    const QList<SpaceBucket> pruned = ResultUpkeep::pruneBuckets(roots, {{"/a/x/y", 40}});
    ASSERT_EQ(pruned.size(), 4);
    EXPECT_EQ(pruned[0].path, "/a");
    EXPECT_EQ(pruned[0].id, "/a");
    EXPECT_EQ(pruned[0].size, 60);
    EXPECT_EQ(pruned[0].children[0].path, "/a/x");
    EXPECT_EQ(pruned[0].children[0].size, 20);
    EXPECT_TRUE(pruned[0].children[0].children.isEmpty());
    EXPECT_EQ(pruned[1], makeBucket("/b", 50));
    EXPECT_EQ(pruned[2], makeBucket("/c/a", 30));
    EXPECT_EQ(pruned[3], makeBucket("/ab", 20));
    // A reclaimed path equal to a root removes that root with all it holds, leaving three of the
    // four. The input list is still the unpruned one here.
    EXPECT_EQ(ResultUpkeep::pruneBuckets(roots, {{"/a", 100}}).size(), 3);
}

// A Trash move takes its item's share out of the folders around it and
// puts it into those around the Trash; what removing each folder frees
// changes by the item's freed bytes, never beyond the folder's new share.
TEST_F(ReclaimUpkeepTest, TheMapMovesByAnItemsShareAndItsFreedBytesApart)
{
    SpaceBucket home = makeBucket("/h", 300, {makeBucket("/h/debug", 100), makeBucket("/h/bin", 100),
                                              makeBucket("/h/.local/share/Trash/files", 0)});
    // The first number is the folder's share of the disk, the second what removing it would free.
    // They may differ, but the freed figure may not exceed the share.
    home.setSizes(300, 300);
    home.children[0].setSizes(100, 20); // 80 of it are second names of the programs in bin
    QList<SpaceBucket> roots;
    // Captures the list by reference, so each call looks in the latest assigned tree. The result
    // is dereferenced at once, so the path must be present.
    const auto at = [&roots](const QString &path) { return *SpaceBucket::find(roots, path); };
    // One of two names of a file moves: its share leaves, nothing is freed.
    roots = ResultUpkeep::pruneBuckets({home}, {{"/h/debug/tool.debug", 0, 40}});
    EXPECT_EQ(roots[0].size, 260);
    EXPECT_EQ(roots[0].reclaimable(), 260);
    EXPECT_EQ(at("/h/debug").size, 60);
    EXPECT_EQ(at("/h/debug").reclaimable(), 20);
    // The share comes back into home, giving 300, but with 0 freed bytes the reclaimable figure
    // stays at 260. The Trash folder gains 40 of share and nothing to free.
    roots = ResultUpkeep::growAround(roots, "/h/.local/share/Trash/files/tool.debug", 40, 0);
    EXPECT_EQ(roots[0].size, 300);
    EXPECT_EQ(roots[0].reclaimable(), 260);
    EXPECT_EQ(at("/h/.local/share/Trash/files").size, 40);
    EXPECT_EQ(at("/h/.local/share/Trash/files").reclaimable(), 0);
    // Without a share the freed bytes stand for it.
    roots = ResultUpkeep::pruneBuckets(roots, {{"/h/bin/own", 30}});
    EXPECT_EQ(roots[0].size, 270);
    EXPECT_EQ(at("/h/bin").size, 70);
    EXPECT_EQ(at("/h/bin").reclaimable(), 70);
}

// A disk mounted in the home folder is a place of its own: what moves on it,
// into its own Trash, changes that disk's figures and never the home
// folder's, which do not count it, whatever the home folder's children add
// up to.
TEST_F(ReclaimUpkeepTest, AMoveOnADiskOfItsOwnLeavesTheHomeFolderAsItIs)
{
    SpaceBucket home = makeBucket("/h", 300, {makeBucket("/h/projects", 200), makeBucket("/h/videos", 100)});
    // The disk is a root beside the home folder and not one of its children, although its path
    // lies beneath /h. Walking up by path alone would reach /h and change it wrongly.
    SpaceBucket disk = makeBucket("/h/data", 50, {makeBucket("/h/data/old.tar", 30)});
    disk.diskUsedBytes = 60;
    SpaceBucket users = makeBucket("/home", 300, {home});
    service->setSpaceMap(SpaceMapReport{{home, disk, users}, {}, 1000, 300, 700});
    // Looks the path up in the service's current map on every call, because each move changes the
    // map. A path no longer there gives null, which one check below relies on.
    const auto at = [&](const QString &path) { return SpaceBucket::find(service->spaceMap().roots, path); };
    // The item leaves and arrives within /h/data, so that disk loses 30 and gains 30 and stays at
    // 50. Its old bucket is gone all the same.
    service->followTrashMoves({TrashedItem{"/h/data/old.tar", "/h/data/.Trash-1000/files/old.tar", 30, {}, 30}});
    EXPECT_EQ(at("/h")->size, 300);
    EXPECT_EQ(at("/home")->size, 300);
    EXPECT_EQ(at("/h/data")->size, 50);
    EXPECT_FALSE(at("/h/data/old.tar"));

    // Control: a move on the home folder's own disk moves its figures.
    service->followTrashMoves({TrashedItem{"/h/videos", "/t/files/videos", 100, {}, 100}});
    EXPECT_EQ(at("/h")->size, 200);
    EXPECT_EQ(at("/h/data")->size, 50);
}

// A folder that shrinks or grows through a reclaim, a remover or a Put Back
// takes its place among its siblings by its new size, as a scan lists them
// (the folder detail's Top offenders shows them in this order); the top
// level keeps its own order.
TEST_F(ReclaimUpkeepTest, AFolderThatShrinksOrGrowsTakesItsPlaceByItsNewSize)
{
    const QList<SpaceBucket> roots{makeBucket("/h", 600, {makeBucket("/h/.pyenv", 300), makeBucket("/h/.cache", 200),
                                                          makeBucket("/h/docs", 100)}),
                                   makeBucket("/", 10)};
    // Describes where the docs folder sat before it was reclaimed, third among its siblings. The
    // put-back case must place it by its new size and not by this index.
    ResultUpkeep::ReclaimedResults docs;
    docs.bucket = makeBucket("/h/docs", 100);
    docs.bucketParent = "/h";
    docs.bucketIndex = 2;
    const auto gone = [](qint64 share) { return FileSizer::Measurement{share, 1, share}; };
    // Each case starts from the same untouched roots, so none depends on another. Pruning leaves
    // .pyenv at 150, between 200 and 100; the arrival lifts docs to 350; measuring again takes
    // .pyenv from 300 to 50; the put-back returns docs at 400, ahead of 300.
    const struct {
        const char *change;
        QList<SpaceBucket> after;
        QStringList order;
    } cases[] = {
        {"a Trash move inside the largest", ResultUpkeep::pruneBuckets(roots, {{"/h/.pyenv/versions/3.12", 150}}),
         {"/h/.cache", "/h/.pyenv", "/h/docs"}},
        {"an arrival in the smallest", ResultUpkeep::growAround(roots, "/h/docs/Trash/x", 250, 250),
         {"/h/docs", "/h/.pyenv", "/h/.cache"}},
        {"a remover's folder measured again",
         ResultUpkeep::remeasuredBuckets(roots, "/h/.pyenv", gone(300), {gone(50), {}}),
         {"/h/.cache", "/h/docs", "/h/.pyenv"}},
        {"a Put Back of a folder larger than before",
         ResultUpkeep::restoreBuckets(ResultUpkeep::pruneBuckets(roots, {{"/h/docs", 100}}), "/h/docs", 400, 400, docs),
         {"/h/docs", "/h/.pyenv", "/h/.cache"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        // Guards the indexing below and shows that sorting the children neither drops nor reorders
        // the roots.
        ASSERT_EQ(c.after.size(), 2);
        EXPECT_EQ(c.after[0].path, "/h");
        QStringList order;
        for (const SpaceBucket &child : c.after[0].children)
            order.append(child.path);
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(ReclaimUpkeepTest, AfterReclaimRemovesOnlyWhenNothingRemains)
{
    const QString a = env.path("a");
    service->setFindings({makeFinding(a, 5000), makeFinding(env.path("b"), 4000)});
    // The second argument is what remains at the path. With 100 bytes left both findings stay, yet
    // the results are still ranked and saved.
    service->afterReclaim(a, 100);
    settle();
    EXPECT_EQ(service->findings().size(), 2);
    EXPECT_EQ(ranking.count(), 1);
    EXPECT_TRUE(QFile::exists(ScanResultCache::filePath()));

    // Nothing remains, so the finding goes, and the trailing slash does not stop the match.
    service->afterReclaim(a + "/", 0);
    settle();
    EXPECT_EQ(pathsOf(service->findings()), QStringList{env.path("b")});
    EXPECT_EQ(ranking.count(), 2);
}

TEST_F(ReclaimUpkeepTest, RemeasuringAPathThatIsGoneRemovesItAndGivesAllItsBytes)
{
    // Only the parent folder is created on disk. The path below it never exists, which is how the
    // measurement finds it gone.
    const QString root = env.makeFolder("caches");
    const QString gone = root + "/gone";
    service->setFindings({makeFinding(gone, 8192), makeFinding(gone + "/inner", 4096),
                          makeFinding(root, 20000, "r", {makeChild(gone, 8192), makeChild(root + "/kept", 100)})});
    service->setSpaceMap({{makeBucket(root, 20000, {makeBucket(gone, 8192)})}, {}, 0, 0, 0});

    // The second argument is the size before the reclaim. With nothing left to measure, all 8192
    // bytes count as freed, and the parent's finding and bucket both fall from 20000 to 11808.
    EXPECT_EQ(awaited(service->remeasureReclaimed(gone, 8192)), 8192);
    ASSERT_EQ(pathsOf(service->findings()), QStringList{root});
    EXPECT_EQ(service->findings().first().size, 20000 - 8192);
    EXPECT_EQ(service->findings().first().children.size(), 1);
    EXPECT_EQ(service->spaceMap().roots.first().size, 20000 - 8192);
    EXPECT_TRUE(service->spaceMap().roots.first().children.isEmpty());
    settle();
    EXPECT_TRUE(QFile::exists(ScanResultCache::filePath()));
}

TEST_F(ReclaimUpkeepTest, RemeasuringResizesOnlyFindingsAtOrInsideThePath)
{
    const QString derived = env.path("DerivedData");
    const QString sub = derived + "/App-abcdefghijklmnopqrstu";
    env.makeFile("DerivedData/App-abcdefghijklmnopqrstu/Build/x", 2 * 4096);
    env.makeFile("DerivedData/App-abcdefghijklmnopqrstu/Index/y", 4096);
    env.makeFile("DerivedData/Other/z", 8 * 4096);
    // Expected sizes are read from the disk, since the space allocated to a file depends on the
    // file system and need not equal its length.
    const qint64 buildNow = allocatedBytesOf(sub + "/Build/x");
    const qint64 subNow = buildNow + allocatedBytesOf(sub + "/Index/y");
    service->setFindings({makeFinding(derived, 1'000'000), makeFinding(sub + "/Build", 900), makeFinding(sub, 50)});

    // The remover worked on a sub-folder that grew: nothing freed.
    EXPECT_EQ(awaited(service->remeasureReclaimed(sub, 40)), 0);
    EXPECT_EQ(findingAt(service->findings(), derived)->size, 1'000'000); // contains it: not resized
    EXPECT_EQ(findingAt(service->findings(), sub)->size, subNow);
    EXPECT_EQ(findingAt(service->findings(), sub + "/Build")->size, buildNow); // its own measurement
    // The findings are sorted again by their new sizes: sub was seeded last with 50 but now
    // outranks its own Build folder.
    EXPECT_EQ(pathsOf(service->findings()), (QStringList{derived, sub, sub + "/Build"}));
}

TEST_F(ReclaimUpkeepTest, ChildrenReclaimedOneByOne)
{
    const QString devices = env.path("Devices");
    const Finding finding = makeFinding(devices, 10000, "xcode.core_simulator",
                                        {makeChild(devices + "/a", 6000), makeChild(devices + "/b", 4000)});
    const Finding bigger = makeFinding(env.path("other"), 7000);
    service->setFindings({finding, bigger});

    // An id that matches no finding leaves the list as it was, even though the child path exists
    // in one.
    service->dropReclaimedChildren(QUuid::createUuid(), {devices + "/a"});
    EXPECT_EQ(service->findings(), (QList<Finding>{finding, bigger}));
    // 10000 - 6000 leaves 4000, which is less than the other finding's 7000, so this one moves to
    // the end.
    service->dropReclaimedChildren(finding.id, {devices + "/a"});
    EXPECT_EQ(pathsOf(service->findings()), (QStringList{env.path("other"), devices}));
    EXPECT_EQ(service->findings().last().size, 4000);
    // Dropping the last child removes the finding too, so no empty container remains.
    service->dropReclaimedChildren(finding.id, {devices + "/b"});
    EXPECT_EQ(pathsOf(service->findings()), QStringList{env.path("other")});
    settle();
    // Dropping children does not start a ranking by itself, unlike the other removals tested here.
    EXPECT_EQ(ranking.count(), 0);

    // A child measured again after something inside it was removed.
    env.makeFile("Devices2/c/data", 4096);
    // The size is 1000 more than its children add up to. A child's new measurement must change
    // only that child's part and keep this remainder.
    const Finding second
        = makeFinding(env.path("Devices2"), 50000, "xcode.core_simulator",
                      {makeChild(env.path("Devices2/c"), 40000), makeChild(env.path("Devices2/d"), 9000)});
    service->setFindings({second});
    // The old 40000 is replaced by what is on disk now, and the finding's size moves by the same
    // difference. The child then sorts after its 9000-byte sibling.
    awaited(service->remeasureChild(second.id, env.path("Devices2/c/")));
    const Finding updated = service->findings().first();
    EXPECT_EQ(updated.children.first().path, env.path("Devices2/d"));
    EXPECT_EQ(updated.children.last().size, allocatedBytesOf(env.path("Devices2/c/data")));
    EXPECT_EQ(updated.size, 50000 - 40000 + allocatedBytesOf(env.path("Devices2/c/data")));
    awaited(service->remeasureChild(QUuid::createUuid(), env.path("Devices2/d")));
    EXPECT_EQ(service->findings().first(), updated);
    // The measured child is ranked and kept with the last scan.
    settle();
    EXPECT_GE(ranking.count(), 1);
    ASSERT_TRUE(ScanResultCache::load());
    EXPECT_EQ(ScanResultCache::load()->findings, QList<Finding>{updated});
}

TEST_F(ReclaimUpkeepTest, UnusedFilesAndSimilarPhotosCompareTheirTextsUnchanged)
{
    const QString docs = env.home() + "/Documents";
    service->setUnusedFiles({unused(docs + "/a.pdf"), unused(docs + "/old/b.zip"), unused(docs + "/oldies.zip")});
    // A tilde is not expanded and an empty text matches nothing, so all three files stay. An empty
    // path taken as a prefix would have removed everything.
    service->removeUnusedFiles({"~/Documents/a.pdf", ""});
    EXPECT_EQ(service->unusedFiles().size(), 3);
    // A folder's path also removes the files inside it; oldies.zip stays because only its text
    // begins the same way.
    service->removeUnusedFiles({docs + "/old"});
    EXPECT_EQ(service->unusedFiles(), (QList<UnusedFile>{unused(docs + "/a.pdf"), unused(docs + "/oldies.zip")}));

    // A library photo is matched by its id and not by a file path. Both library entries share one
    // path, so only the id tells them apart.
    SimilarPhoto library = photo("Photos Library/IMG_1.HEIC", 500);
    library.id = "photos:ABC";
    library.source = SimilarPhotoSource::photosLibrary;
    SimilarPhoto library2 = library;
    library2.id = "photos:DEF";
    const SimilarPhotoGroup mixed = SimilarPhotoGroup::make({library, library2, photo(docs + "/a.pdf", 100)});
    service->setSimilarPhotoGroups({mixed});
    // Two members are left, so the group survives, and the unused files are not affected by a
    // library id.
    service->removeSimilarPhotos({"photos:ABC"});
    EXPECT_EQ(service->unusedFiles().size(), 2);
    ASSERT_EQ(service->similarPhotoGroups().size(), 1);
    // This is a real file path, so it leaves both lists: the group falls to one photo and is
    // dropped, and the unused file with the same path goes as well.
    service->removeSimilarPhotos({docs + "/a.pdf"});
    EXPECT_TRUE(service->similarPhotoGroups().isEmpty());
    EXPECT_EQ(service->unusedFiles(), QList<UnusedFile>{unused(docs + "/oldies.zip")});
    settle();
    // Each of the four removal calls ranks once, including the first, which matched nothing.
    EXPECT_EQ(ranking.count(), 4);
}

TEST_F(ReclaimUpkeepTest, AnOlderRankingNeverReplacesANewerList)
{
    // The first ranking waits until the scan's own list has been assigned.
    QSemaphore release;
    bool first = true;
    service->setInsightsBuilder([&](auto &&...) {
        if (first) {
            first = false;
            release.acquire();
        }
        ReclaimInsight insight;
        insight.id = "stale";
        return QList<ReclaimInsight>{insight};
    });
    // The order matters: the ranking is requested before the newer list is assigned and may finish
    // only after it. Its late "stale" result must then be discarded.
    service->recomputeInsights();
    ReclaimInsight fresh;
    fresh.id = "fresh";
    service->setInsights({fresh});
    release.release();
    // Settling has to come after the release, or it would wait on a blocked builder. It also lets
    // the builder finish while the locals it captured by reference still exist.
    settle();
    EXPECT_EQ(service->insights(), QList<ReclaimInsight>{fresh});
}

} // namespace

namespace {

// Searches every level of the saved map, not only the roots. An empty result means the bucket was
// removed.
std::optional<SpaceBucket> savedBucket(const ScanResultCache::Snapshot &saved, const QString &path)
{
    for (const SpaceBucket &bucket : SpaceBucket::flattenUnique(saved.spaceMap.roots))
        if (bucket.path == path)
            return bucket;
    return std::nullopt;
}

} // namespace

// What a change did to the results is on disk once the service is gone, even
// when the application quits right after it: nothing waits for a later
// ranking or another change to save it.
TEST_F(ReclaimUpkeepTest, EveryChangeIsSavedBeforeTheServiceGoes)
{
    const QString home = env.home();
    const QString tool = home + "/.pyenv";
    const QString runtime = tool + "/versions/3.12.2";
    const QString device = home + "/.android/avd/Pixel.avd";
    const QString restored = home + "/Projects/shop/node_modules";
    env.makeFile("home/.android/avd/Pixel.avd/userdata.img", 3 * 4096);
    env.makeFile("home/Projects/shop/node_modules/react/index.js", 5 * 4096);
    // Measured before any service runs, these are the sizes the device and put-back cases must
    // find in the saved results.
    const qint64 deviceOnDisk = FileSizer::directorySize(device).bytes;
    const qint64 restoredOnDisk = FileSizer::directorySize(restored).bytes;
    // A zero here would let the device check pass on an empty folder, so the test stops at once.
    ASSERT_GT(deviceOnDisk, 0);

    // The change is made on a live service, while the check sees only the snapshot read back after
    // that service is destroyed.
    struct Case {
        const char *change;
        std::function<void(ScanService &)> make;
        std::function<void(const ScanResultCache::Snapshot &)> check;
    };
    const QList<Case> cases = {
        {"an official remover deleted a runtime",
         [&](ScanService &s) { s.removeFromSpaceMap({{runtime, 40000}}); },
         [&](const ScanResultCache::Snapshot &saved) {
             // 100000 less the 40000 of the runtime that was removed.
             EXPECT_EQ(savedBucket(saved, tool)->size, 60000);
             EXPECT_FALSE(savedBucket(saved, runtime));
         }},
        {"a Trash move arrived in a Trash inside the home",
         [&](ScanService &s) { s.addToSpaceMap({{tool + "/trash/files/x", 8192}}); },
         [&](const ScanResultCache::Snapshot &saved) { EXPECT_EQ(savedBucket(saved, tool)->size, 108192); }},
        {"a device's user data was wiped",
         [&](ScanService &s) { s.remeasureChild(s.findings().first().id, device); },
         [&](const ScanResultCache::Snapshot &saved) {
             // Stops only this check when the list has another size, which keeps first() from
             // being called on an empty list.
             ASSERT_EQ(saved.findings.size(), 1);
             EXPECT_EQ(saved.findings.first().children.first().size, deviceOnDisk);
         }},
        {"a folder was put back",
         [&](ScanService &s) { s.restoreReclaimed(restored); },
         [&](const ScanResultCache::Snapshot &saved) {
             // The put-back folder had no bucket in the seeded map, so its measured size is added
             // on top of home's 200000.
             EXPECT_EQ(savedBucket(saved, home)->size, 200000 + restoredOnDisk);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        // Removes the previous case's snapshot, so a case that saves nothing fails to load and
        // cannot pass on old data.
        QFile::remove(ScanResultCache::filePath());
        {
            // Each case gets its own service in an inner block, so that its destructor runs before
            // the snapshot is loaded.
            ScanService quitting(volume.environment(), ScanPipeline{});
            quitting.setInsightsBuilder(ranking.builder());
            quitting.setLastScanDate(QDateTime::currentDateTimeUtc());
            quitting.setSpaceMap({{makeBucket(home, 200000,
                                              {makeBucket(tool, 100000, {makeBucket(runtime, 40000)})})},
                                  {}, 1, 2, 3});
            const FindingChild child = FindingChild::make(device, 999999, "Pixel", QDateTime(), std::nullopt,
                                                          std::nullopt, std::nullopt);
            quitting.setFindings({makeFinding(home + "/.android/avd", 999999).withChildren({child}, 999999, {})});
            // Nothing is awaited and settle() is not called, so measuring and saving still under
            // way must be completed as the service is destroyed.
            c.make(quitting);
            // The application quits: the service goes at once.
        }
        const std::optional<ScanResultCache::Snapshot> saved = ScanResultCache::load();
        ASSERT_TRUE(saved);
        c.check(*saved);
    }
}
