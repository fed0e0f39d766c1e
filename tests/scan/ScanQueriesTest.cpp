/*
 * Checks the lists and totals a ScanService gives out against hand-written answers. The service
 * comes from the fixture with its results already in place, so the tests read it without running a
 * scan. Lists are reduced to short tags or file names and compared in order, which tests the
 * sorting along with the filtering. Some tests then change the service through ignored paths,
 * preferences or a new space map, and ask the same queries again to see what follows the change
 * and what stays. The last test asks a service that holds no results.
 */
#include "DeveloperHomeTest.h"

#include <gtest/gtest.h>

namespace {

// Reduces a list to its file names in the order given, without sorting, so that a comparison also
// fails on a wrong order. Two files of the same name in different folders look alike here.
template <typename T>
QStringList namesOf(const QList<T> &list)
{
    QStringList out;
    for (const T &element : list)
        out.append(lastPathComponent(element.path));
    return out;
}

using ScanQueriesTest = DeveloperHomeTest;

// The alias gives these tests a suite name of their own while they run on the DeveloperHomeTest
// fixture. Sidebar entries that show something other than findings, such as the space map or the
// tools, have to give an empty list and must not fall back to the full one.
TEST_F(ScanQueriesTest, FindingListsOfTheSidebar)
{
    struct Case {
        const char *name;
        SidebarFilter filter;
        QStringList expected;
    };
    // Lists run from the largest size down, except safe junk: there F4 stands before F2, although
    // F2 is the larger of the two in the full list. Category ids are matched by exact case, so
    // "xcode" finds F1 and F11 and "Xcode" finds nothing.
    const QList<Case> cases{
        // Equal sizes (F9, F10) keep the order in which the scan listed them.
        {"all large", SidebarFilter::allLarge(),
         {"F1", "F11", "F13", "F12", "F2", "F9", "F10", "F5", "F4", "F3", "F8", "F7", "F6"}},
        {"category", SidebarFilter::category("xcode"), {"F1", "F11"}},
        {"unknown category", SidebarFilter::category("Xcode"), {}},
        {"project", SidebarFilter::project(home("Developer/shop-app")), {"F9", "F10"}},
        {"safety", SidebarFilter::safety(Safety::review), {"F11", "F5", "F3", "F8", "F7", "F6"}},
        {"do not touch", SidebarFilter::safety(Safety::doNotTouch), {"F13"}},
        // Any safety, the review and do-not-touch ones included.
        {"system junk", SidebarFilter::systemJunk(), {"F13", "F2", "F5", "F4", "F3", "F6"}},
        // Reclaimable order: a reclaimable 0 counts as 0, not as its size.
        {"safe junk", SidebarFilter::safeJunk(), {"F4", "F2"}},
        {"orphans", SidebarFilter::orphans(), {"F8", "F7", "F6"}},
        {"tool", SidebarFilter::tool("nvm"), {}},
        {"unused kind", SidebarFilter::unusedKind("document"), {}},
        {"installed apps", SidebarFilter::installedApps(), {}},
        {"tools", SidebarFilter::tools(), {}},
        {"unused files", SidebarFilter::unusedFiles(), {}},
        {"downloads", SidebarFilter::unusedDownloads(), {}},
        {"space map", SidebarFilter::spaceMap(), {}},
        {"similar photos", SidebarFilter::similarPhotos(), {}},
        {"biggest wins", SidebarFilter::biggestWins(), {}},
        {"recently reclaimed", SidebarFilter::recentlyReclaimed(), {}},
    };
    // A failed case prints its name and the loop goes on, so one run shows the other wrong filters
    // too.
    for (const Case &c : cases)
        EXPECT_EQ(findingTags(service.findingsFor(c.filter)), c.expected) << c.name;

    // The getters with their own names have to agree with findingsFor for the matching filters in
    // the table.
    EXPECT_EQ(findingTags(service.safeJunkFindings()), QStringList({"F4", "F2"}));
    EXPECT_EQ(findingTags(service.orphanFindings()), QStringList({"F8", "F7", "F6"}));
    // Categories come out in alphabetical order and without repeats, though xcode has two
    // findings.
    EXPECT_EQ(service.categories(),
              QStringList({"android", "browser", "flutter", "homebrew", "node", "system", "tools", "xcode"}));
}

// The figures check one another: safe 14437633228, review 7494176768 and the do-not-touch F13 with
// 3221225472 add up to the 25153035468 of the visible findings. Whoever changes a size or a safety
// in the fixture has to work out the sums again in several rows.
TEST_F(ScanQueriesTest, Totals)
{
    struct Case {
        const char *name;
        qint64 actual;
        qint64 expected;
    };
    // The queries run while the table is being built. A change to the service placed between the
    // table and the loop would not reach these values.
    const QList<Case> cases{
        {"visible findings", service.visibleFindingsBytes(), 25153035468},
        // The safe browser cache with reclaimable 0 counts its full size here…
        {"safe", service.safeBytes(), 14437633228},
        {"review", service.reviewBytes(), 7494176768},
        {"category", service.categoryBytes("xcode"), 8589934592 + 6442450944},
        {"missing category", service.categoryBytes("none"), 0},
        {"system junk", service.systemJunkBytes(), 6082583756},
        // …and 0 here.
        {"safe junk", service.safeJunkBytes(), 419430400},
        {"orphans", service.orphanBytes(), 3149824},
        {"safe developer caches", service.safeDevCacheBytes(), 12087984128},
        {"safe developer cache count", service.safeDevCacheCount(), 4},
        // Plus Slack's safe cleanup bucket; its review bucket does not count.
        {"safe reclaimable", service.safeReclaimableBytes(), 14437633228 + 209715200},
        {"installed", service.installedReclaimableBytes(), 14468251648},
        {"installed safe cleanup", service.installedSafeCleanupBytes(), 209715200},
        {"unused", service.visibleUnusedBytes(), 7246708736},
        {"unused downloads", service.unusedDownloadsBytes(), 4831838208 + 3145728},
        {"similar photos", service.similarReclaimableBytes(), 5242880 + 4194304 + 3000000},
        {"insights", service.insightsTotalBytes(), 15242100736},
        {"safe insights", service.safeInsightsBytes(), 8799649792},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST_F(ScanQueriesTest, InstalledItemsByFootprint)
{
    // The test with ignored folders below expects this same order, with node missing.
    EXPECT_EQ(displayNames(service.visibleInstalledItems()), QStringList({"Xcode", "Slack", "Zoom", "node"}));
}

// The checks build on one another, since they change the preferences of one service: first the
// default thresholds, then none, then a stricter one for documents.
TEST_F(ScanQueriesTest, UnusedFilesFollowTheAgeThresholdsOfTheirKinds)
{
    // The document of exactly 180 days is listed, the one of 1 day and the
    // audio file of 179 days are not.
    EXPECT_EQ(namesOf(service.visibleUnusedFiles()),
              QStringList({"ubuntu-22.04-desktop-amd64.iso", "holiday-2022.mov", "setup-old.dmg", "IMG_0001.CR2",
                           "thesis-draft.docx", "Invoice-2021-03.pdf"}));
    // A folder whose name only begins with "Downloads" is not the Downloads folder.
    EXPECT_EQ(namesOf(service.unusedDownloads()),
              QStringList({"ubuntu-22.04-desktop-amd64.iso", "Invoice-2021-03.pdf"}));
    // The kinds have an order of their own, not that of the file list: documents come first here
    // and last there. Audio is missing because its file is still too young.
    EXPECT_EQ(service.unusedKindsPresent(),
              QList<UnusedFileKind>({UnusedFileKind::document, UnusedFileKind::photo, UnusedFileKind::video,
                                     UnusedFileKind::archive, UnusedFileKind::other}));

    struct Case {
        const char *name;
        SidebarFilter filter;
        QStringList expected;
    };
    // A kind that does not exist gives the whole visible list, unlike an unknown category in
    // findingsFor, which gives an empty one. A filter that has nothing to do with unused files,
    // such as safe junk, gives the whole list too.
    const QList<Case> cases{
        {"a kind", SidebarFilter::unusedKind("document"), {"thesis-draft.docx", "Invoice-2021-03.pdf"}},
        {"no such kind", SidebarFilter::unusedKind("spreadsheet"),
         namesOf(service.visibleUnusedFiles())},
        {"downloads", SidebarFilter::unusedDownloads(), {"ubuntu-22.04-desktop-amd64.iso", "Invoice-2021-03.pdf"}},
        {"any other entry", SidebarFilter::safeJunk(), namesOf(service.visibleUnusedFiles())},
    };
    for (const Case &c : cases)
        EXPECT_EQ(namesOf(service.unusedFilesFor(c.filter)), c.expected) << c.name;

    // This is a copy, so the change counts only once it is handed back through
    // setUnusedPreferences. Showing all files sets the thresholds aside: the six listed files
    // become eight, joined by the document of 1 day and the audio file of 179 days.
    UnusedFilePreferences showAll = service.unusedPreferences();
    showAll.showAllFiles = true;
    service.setUnusedPreferences(showAll);
    EXPECT_EQ(service.visibleUnusedFiles().size(), 8);
    EXPECT_TRUE(service.unusedKindsPresent().contains(UnusedFileKind::audio));

    // A file is listed from the day it reaches its threshold. At 181 the thesis of exactly 180
    // days drops out and the older invoice stays. showAllFiles has to be off again, or the
    // threshold would have no effect.
    UnusedFilePreferences strict = showAll;
    strict.showAllFiles = false;
    strict.afterDaysDocument = 181;
    service.setUnusedPreferences(strict);
    EXPECT_EQ(namesOf(service.unusedFilesFor(SidebarFilter::unusedKind("document"))),
              QStringList({"Invoice-2021-03.pdf"}));
}

TEST_F(ScanQueriesTest, SimilarPhotoGroupsMostReclaimableFirst)
{
    const QList<SimilarPhotoGroup> groups = service.visibleSimilarPhotoGroups();
    // Stops the test on a wrong count, because the lines below index into the list. The order
    // follows the bytes the groups would free: 5242880, 4194304 and 3000000, the three parts of
    // the sum in Totals.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].keepId, home("Pictures/Trip/IMG_1001.jpg"));
    EXPECT_EQ(groups[1].keepId, home("Pictures/Trip/Screenshot copy.png"));
    EXPECT_EQ(groups[2].keepId, "photos:9F1A-2001/L0/001");
}

TEST_F(ScanQueriesTest, IgnoredFoldersLeaveEveryVisibleListAndTotal)
{
    ScanFixture::ignore(service, {home("Library"), home("Downloads"), "/opt/homebrew", home("Pictures/Export")});

    // visibleFindings keeps the order of the scan, with F5 ahead of the much larger F13.
    // findingsFor sorts by size, so the next line has F13 first.
    EXPECT_EQ(findingTags(service.visibleFindings()), QStringList({"F5", "F8", "F9", "F10", "F12", "F13"}));
    EXPECT_EQ(findingTags(service.findingsFor(SidebarFilter::systemJunk())), QStringList({"F13", "F5"}));
    EXPECT_TRUE(service.safeJunkFindings().isEmpty());
    EXPECT_EQ(findingTags(service.orphanFindings()), QStringList({"F8"}));
    EXPECT_EQ(service.safeJunkBytes(), 0);
    // The casts make this a 64-bit sum. In plain int, 736100352 for the first two sizes plus
    // 1887436800 for the pair would give 2623537152, more than an int of 32 bits holds.
    EXPECT_EQ(service.visibleFindingsBytes(), qint64(734003200) + 2097152 + qint64(943718400) * 2 + 2147483648 + 3221225472);
    // Installed items go by their primary path only: Slack's leftovers inside
    // the ignored Library still count, node under Homebrew's folder is gone.
    EXPECT_EQ(displayNames(service.visibleInstalledItems()), QStringList({"Xcode", "Slack", "Zoom"}));
    EXPECT_EQ(service.installedSafeCleanupBytes(), 209715200);
    EXPECT_EQ(namesOf(service.visibleUnusedFiles()),
              QStringList({"holiday-2022.mov", "setup-old.dmg", "IMG_0001.CR2", "thesis-draft.docx"}));
    EXPECT_TRUE(service.unusedDownloads().isEmpty());
    // Two of the trip group's three photos are ignored: the group is gone.
    EXPECT_EQ(service.visibleSimilarPhotoGroups().size(), 2);
    EXPECT_EQ(service.similarReclaimableBytes(), 4194304 + 3000000);

    // The full lists behind these are not filtered.
    EXPECT_EQ(service.categories().size(), 8);
    EXPECT_EQ(service.insightsTotalBytes(), 15242100736);
    ASSERT_TRUE(service.homeBucket().has_value());
    // F1 lies in the ignored Library and is gone from the visible findings, yet the insight still
    // leads to it.
    const std::optional<Finding> derivedData = service.finding(service.insights()[0]);
    ASSERT_TRUE(derivedData.has_value());
    EXPECT_EQ(findingTag(*derivedData), "F1");
}

TEST_F(ScanQueriesTest, SimilarGroupsAreRebuiltWithoutTheirIgnoredPhotos)
{
    // Ignoring the kept photo makes the next best one the kept photo.
    ScanFixture::ignore(service, {home("Pictures/Trip/Screenshot copy.png")});
    const QList<SimilarPhotoGroup> groups = service.visibleSimilarPhotoGroups();
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].keepId, home("Pictures/Trip/IMG_1001.jpg"));
    EXPECT_EQ(groups[1].keepId, "photos:9F1A-2001/L0/001");
    // Without the ignored photo the group frees 2097152 bytes instead of 4194304 and falls from
    // second to third place, behind the one with 3000000. The order therefore has to be worked out
    // after the ignored photos are taken out.
    EXPECT_EQ(groups[2].photos.size(), 2);
    EXPECT_EQ(groups[2].keepId, home("Desktop/Screenshot 2023-03-01 at 10.00.05.png"));
    EXPECT_EQ(groups[2].reclaimableBytes(), 2097152);
}

TEST_F(ScanQueriesTest, TheFindingBehindAnInsight)
{
    const QList<ReclaimInsight> insights = service.insights();
    // By id, when that finding has children.
    ASSERT_TRUE(service.finding(insights[0]).has_value());
    EXPECT_EQ(findingTag(*service.finding(insights[0])), "F1");
    // The id names a finding without children: the path decides, and the
    // simulator devices lie inside the insight's folder.
    ASSERT_TRUE(service.finding(insights[1]).has_value());
    EXPECT_EQ(findingTag(*service.finding(insights[1])), "F11");
    // Nothing with children at, inside or around the application.
    EXPECT_FALSE(service.finding(insights[2]).has_value());

    // The cases reuse the third insight, which has just been shown to lead to no finding, and
    // replace only its path. Whatever is found now comes from the path alone.
    struct Case {
        const char *name;
        QString path;
        std::optional<QString> expected;
    };
    // Paths are cleaned and compared by whole components: the ".." and the trailing slash make no
    // difference, while DerivedDataOld is not taken for DerivedData. Library/Developer lies around
    // both F1 and F11, and the answer has to be F1.
    const QList<Case> cases{
        {"same path written otherwise", home("Library/Developer/Xcode/../Xcode/DerivedData/"), "F1"},
        {"around the finding", home("Library/Developer"), "F1"},
        {"inside the finding", home("Library/Developer/CoreSimulator/Devices/5D1C0F6A-1111-4A2B-8C3D-000000000001"),
         "F11"},
        {"a sibling that shares a prefix", home("Library/Developer/Xcode/DerivedDataOld"), std::nullopt},
        {"a finding without children", home("Library/Logs"), std::nullopt},
    };
    for (const Case &c : cases) {
        ReclaimInsight insight = insights[2];
        insight.path = c.path;
        const std::optional<Finding> found = service.finding(insight);
        // Turning the result into an optional tag lets a missing finding be compared with
        // std::nullopt instead of being dereferenced.
        EXPECT_EQ(found ? std::optional<QString>(findingTag(*found)) : std::nullopt, c.expected) << c.name;
    }
}

TEST_F(ScanQueriesTest, HomeBucketAndToolEntries)
{
    ASSERT_TRUE(service.homeBucket().has_value());
    EXPECT_EQ(service.homeBucket()->title, "Home (dana)");

    // A map whose home bucket sits below the top level is searched throughout.
    SpaceMapReport nested = service.spaceMap();
    // The first root, the home bucket, is taken out of the copied map and hung below a new root.
    // From then on a search of the top level alone would miss it.
    SpaceBucket data;
    data.id = data.path = "/System/Volumes/Data";
    data.title = "Data";
    data.children = {nested.roots.takeFirst()};
    nested.roots.prepend(data);
    service.setSpaceMap(nested);
    ASSERT_TRUE(service.homeBucket().has_value());
    EXPECT_EQ(service.homeBucket()->path, homeFolderPath());

    // The bucket has to come from the map now set, not from one remembered from before.
    service.setSpaceMap(SpaceMapReport::empty());
    EXPECT_FALSE(service.homeBucket().has_value());

    // Replacing the space map leaves the tools alone, so nvm is still there.
    ASSERT_TRUE(service.toolEntry("nvm").has_value());
    EXPECT_EQ(service.toolEntry("nvm")->dataSize, 1610612736);
    EXPECT_FALSE(service.toolEntry("asdf").has_value());
}

TEST_F(ScanQueriesTest, NothingScannedGivesEmptyListsAndZeroTotals)
{
    // A second service beside the fixture's filled one, with no pipeline and no results. Sums over
    // nothing have to be 0, and a lookup has to give an empty optional.
    ScanService empty(volume.environment(), {});
    EXPECT_TRUE(empty.findingsFor(SidebarFilter::allLarge()).isEmpty());
    EXPECT_TRUE(empty.visibleUnusedFiles().isEmpty());
    EXPECT_TRUE(empty.unusedKindsPresent().isEmpty());
    EXPECT_TRUE(empty.categories().isEmpty());
    EXPECT_EQ(empty.safeReclaimableBytes(), 0);
    EXPECT_EQ(empty.similarReclaimableBytes(), 0);
    EXPECT_EQ(empty.safeDevCacheCount(), 0);
    EXPECT_FALSE(empty.homeBucket().has_value());
}

} // namespace
