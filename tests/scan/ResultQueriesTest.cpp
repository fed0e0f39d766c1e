/*
 * Runs the ResultQueries functions on the results of a filled ScanService and compares the lists,
 * totals and lookups with known values. Findings are compared by short tags such as F1, files by
 * the last part of their path, and larger sets of cases go through local tables. Tests that need
 * other conditions change the ignore list, the preferences or the space map through the service
 * and then query again, passing service.results() anew with each call.
 */
#include "DeveloperHomeTest.h"
#include "scan/ResultQueries.h"

#include <gtest/gtest.h>

namespace {

// T needs a path member. Using only the last component keeps the home folder out of the expected
// lists, but files of the same name in different folders would look alike.
template <typename T>
QStringList namesOf(const QList<T> &list)
{
    QStringList out;
    for (const T &element : list)
        out.append(lastPathComponent(element.path));
    return out;
}

using ScanQueriesTest = DeveloperHomeTest;

TEST_F(ScanQueriesTest, FindingListsOfTheSidebar)
{
    // The name is printed when a row fails, and since the loop uses EXPECT, the remaining rows
    // still run.
    struct Case {
        const char *name;
        SidebarFilter filter;
        QStringList expected;
    };
    // allLarge lists all thirteen findings, and the other filters pick from them. Category names
    // must match exactly: "xcode" finds two, "Xcode" none. Filters that do not stand for findings,
    // such as tools or spaceMap, give an empty list rather than everything.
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
    for (const Case &c : cases)
        EXPECT_EQ(findingTags(ResultQueries::findingsFor(service.results(), c.filter)), c.expected) << c.name;

    // Under system junk, which goes by size, F2 comes before F4. Here it comes after it, because
    // F2 is the finding with a reclaimable amount of 0.
    EXPECT_EQ(findingTags(ResultQueries::safeJunkFindings(service.results())), QStringList({"F4", "F2"}));
    EXPECT_EQ(findingTags(ResultQueries::orphanFindings(service.results())), QStringList({"F8", "F7", "F6"}));
    EXPECT_EQ(ResultQueries::categories(service.results()),
              QStringList({"android", "browser", "flutter", "homebrew", "node", "system", "tools", "xcode"}));
}

TEST_F(ScanQueriesTest, Totals)
{
    // The queries run while the table is being built, so all rows describe the same unchanged
    // results.
    struct Case {
        const char *name;
        qint64 actual;
        qint64 expected;
    };
    // The figures depend on each other, so a change to the test data touches several rows. Safe
    // 14437633228, review 7494176768 and the 3221225472 of F13, the do-not-touch finding, add up
    // to the 25153035468 of the visible findings. The two insight totals differ by 6442450944, the
    // share that is not safe.
    const QList<Case> cases{
        {"visible findings", ResultQueries::visibleFindingsBytes(service.results()), 25153035468},
        // The safe browser cache with reclaimable 0 counts its full size here…
        {"safe", ResultQueries::safeBytes(service.results()), 14437633228},
        {"review", ResultQueries::reviewBytes(service.results()), 7494176768},
        {"category", ResultQueries::categoryBytes(service.results(), "xcode"), 8589934592 + 6442450944},
        {"missing category", ResultQueries::categoryBytes(service.results(), "none"), 0},
        {"system junk", ResultQueries::systemJunkBytes(service.results()), 6082583756},
        // …and 0 here.
        {"safe junk", ResultQueries::safeJunkBytes(service.results()), 419430400},
        {"orphans", ResultQueries::orphanBytes(service.results()), 3149824},
        {"safe developer caches", ResultQueries::safeDevCacheBytes(service.results()), 12087984128},
        {"safe developer cache count", ResultQueries::safeDevCacheCount(service.results()), 4},
        // Plus Slack's safe cleanup bucket; its review bucket does not count.
        {"safe reclaimable", ResultQueries::safeReclaimableBytes(service.results()), 14437633228 + 209715200},
        {"installed", ResultQueries::installedReclaimableBytes(service.results()), 14468251648},
        {"installed safe cleanup", ResultQueries::installedSafeCleanupBytes(service.results()), 209715200},
        {"unused", ResultQueries::visibleUnusedBytes(service.results()), 7246708736},
        {"unused downloads", ResultQueries::unusedDownloadsBytes(service.results()), 4831838208 + 3145728},
        {"similar photos", ResultQueries::similarReclaimableBytes(service.results()), 5242880 + 4194304 + 3000000},
        {"insights", ResultQueries::insightsTotalBytes(service.results()), 15242100736},
        {"safe insights", ResultQueries::safeInsightsBytes(service.results()), 8799649792},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST_F(ScanQueriesTest, InstalledItemsByFootprint)
{
    EXPECT_EQ(displayNames(ResultQueries::visibleInstalledItems(service.results())), QStringList({"Xcode", "Slack", "Zoom", "node"}));
}

TEST_F(ScanQueriesTest, UnusedFilesFollowTheAgeThresholdsOfTheirKinds)
{
    // The document of exactly 180 days is listed, the one of 1 day and the
    // audio file of 179 days are not.
    EXPECT_EQ(namesOf(ResultQueries::visibleUnusedFiles(service.results())),
              QStringList({"ubuntu-22.04-desktop-amd64.iso", "holiday-2022.mov", "setup-old.dmg", "IMG_0001.CR2",
                           "thesis-draft.docx", "Invoice-2021-03.pdf"}));
    // A folder whose name only begins with "Downloads" is not the Downloads folder.
    EXPECT_EQ(namesOf(ResultQueries::unusedDownloads(service.results())),
              QStringList({"ubuntu-22.04-desktop-amd64.iso", "Invoice-2021-03.pdf"}));
    // The kinds do not follow file size: document comes first although the two documents are the
    // last files of the list above. Audio is missing because the audio file of 179 days is hidden.
    EXPECT_EQ(ResultQueries::unusedKindsPresent(service.results()),
              QList<UnusedFileKind>({UnusedFileKind::document, UnusedFileKind::photo, UnusedFileKind::video,
                                     UnusedFileKind::archive, UnusedFileKind::other}));

    struct Case {
        const char *name;
        SidebarFilter filter;
        QStringList expected;
    };
    // Unlike findingsFor, unusedFilesFor does not answer an unsuitable filter with an empty list:
    // an unknown kind and a filter for something else both give all visible files. The expected
    // lists of those two rows are queried here, before the preferences change below.
    const QList<Case> cases{
        {"a kind", SidebarFilter::unusedKind("document"), {"thesis-draft.docx", "Invoice-2021-03.pdf"}},
        {"no such kind", SidebarFilter::unusedKind("spreadsheet"),
         namesOf(ResultQueries::visibleUnusedFiles(service.results()))},
        {"downloads", SidebarFilter::unusedDownloads(), {"ubuntu-22.04-desktop-amd64.iso", "Invoice-2021-03.pdf"}},
        {"any other entry", SidebarFilter::safeJunk(), namesOf(ResultQueries::visibleUnusedFiles(service.results()))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(namesOf(ResultQueries::unusedFilesFor(service.results(), c.filter)), c.expected) << c.name;

    // Preferences are copied, changed and set as a whole, and the next query shows the effect
    // without a new scan. The six files listed so far and the two younger ones make eight.
    UnusedFilePreferences showAll = service.unusedPreferences();
    showAll.showAllFiles = true;
    service.setUnusedPreferences(showAll);
    EXPECT_EQ(ResultQueries::visibleUnusedFiles(service.results()).size(), 8);
    EXPECT_TRUE(ResultQueries::unusedKindsPresent(service.results()).contains(UnusedFileKind::audio));

    // This copy starts from showAll, so the flag must be switched off again for the thresholds to
    // count. With a limit of 181 days the document of exactly 180 days drops out and only the
    // invoice is left.
    UnusedFilePreferences strict = showAll;
    strict.showAllFiles = false;
    strict.afterDaysDocument = 181;
    service.setUnusedPreferences(strict);
    EXPECT_EQ(namesOf(ResultQueries::unusedFilesFor(service.results(), SidebarFilter::unusedKind("document"))),
              QStringList({"Invoice-2021-03.pdf"}));
}

TEST_F(ScanQueriesTest, SimilarPhotoGroupsMostReclaimableFirst)
{
    // The groups free 5242880, 4194304 and 3000000 bytes, in this order. keepId is the id of the
    // kept photo: the path for a file, "photos:" and the identifier for a photo that has one.
    const QList<SimilarPhotoGroup> groups = ResultQueries::visibleSimilarPhotoGroups(service.results());
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].keepId, home("Pictures/Trip/IMG_1001.jpg"));
    EXPECT_EQ(groups[1].keepId, home("Pictures/Trip/Screenshot copy.png"));
    EXPECT_EQ(groups[2].keepId, "photos:9F1A-2001/L0/001");
}

TEST_F(ScanQueriesTest, IgnoredFoldersLeaveEveryVisibleListAndTotal)
{
    // An ignored folder covers what lies below it: seven of the thirteen findings go, and so do
    // the two unused files in Downloads.
    ScanFixture::ignore(service, {home("Library"), home("Downloads"), "/opt/homebrew", home("Pictures/Export")});

    // visibleFindings does not sort by size: F13 is the largest one left, with 3221225472 bytes,
    // and still comes last. findingsFor on the next line puts it first.
    EXPECT_EQ(findingTags(ResultQueries::visibleFindings(service.results())), QStringList({"F5", "F8", "F9", "F10", "F12", "F13"}));
    EXPECT_EQ(findingTags(ResultQueries::findingsFor(service.results(), SidebarFilter::systemJunk())), QStringList({"F13", "F5"}));
    EXPECT_TRUE(ResultQueries::safeJunkFindings(service.results()).isEmpty());
    EXPECT_EQ(findingTags(ResultQueries::orphanFindings(service.results())), QStringList({"F8"}));
    EXPECT_EQ(ResultQueries::safeJunkBytes(service.results()), 0);
    // The first cast keeps the sum in 64 bits from the start. The first three terms, 734003200 +
    // 2097152 + 1887436800, already make 2623537152, which is beyond a 32-bit int.
    EXPECT_EQ(ResultQueries::visibleFindingsBytes(service.results()), qint64(734003200) + 2097152 + qint64(943718400) * 2 + 2147483648 + 3221225472);
    // Installed items go by their primary path only: Slack's leftovers inside
    // the ignored Library still count, node under Homebrew's folder is gone.
    EXPECT_EQ(displayNames(ResultQueries::visibleInstalledItems(service.results())), QStringList({"Xcode", "Slack", "Zoom"}));
    EXPECT_EQ(ResultQueries::installedSafeCleanupBytes(service.results()), 209715200);
    EXPECT_EQ(namesOf(ResultQueries::visibleUnusedFiles(service.results())),
              QStringList({"holiday-2022.mov", "setup-old.dmg", "IMG_0001.CR2", "thesis-draft.docx"}));
    EXPECT_TRUE(ResultQueries::unusedDownloads(service.results()).isEmpty());
    // Two of the trip group's three photos are ignored: the group is gone.
    EXPECT_EQ(ResultQueries::visibleSimilarPhotoGroups(service.results()).size(), 2);
    // The trip group took its 5242880 bytes with it; the other two terms are those of the full sum
    // in the Totals test.
    EXPECT_EQ(ResultQueries::similarReclaimableBytes(service.results()), 4194304 + 3000000);

    // The full lists behind these are not filtered.
    EXPECT_EQ(ResultQueries::categories(service.results()).size(), 8);
    EXPECT_EQ(ResultQueries::insightsTotalBytes(service.results()), 15242100736);
    ASSERT_TRUE(ResultQueries::homeBucket(service.results()).has_value());
    // F1 lies in the ignored Library folder and is absent from visibleFindings above, yet the
    // insight still leads to it.
    const std::optional<Finding> derivedData = ResultQueries::findingBehind(service.results(), service.insights()[0]);
    ASSERT_TRUE(derivedData.has_value());
    EXPECT_EQ(findingTag(*derivedData), "F1");
}

TEST_F(ScanQueriesTest, SimilarGroupsAreRebuiltWithoutTheirIgnoredPhotos)
{
    // Ignoring the kept photo makes the next best one the kept photo.
    ScanFixture::ignore(service, {home("Pictures/Trip/Screenshot copy.png")});
    // With one of its three photos ignored, the group frees 2097152 instead of 4194304 bytes. That
    // is less than the 3000000 of the group with the "photos:" id, so it moves from second to
    // third place.
    const QList<SimilarPhotoGroup> groups = ResultQueries::visibleSimilarPhotoGroups(service.results());
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].keepId, home("Pictures/Trip/IMG_1001.jpg"));
    EXPECT_EQ(groups[1].keepId, "photos:9F1A-2001/L0/001");
    EXPECT_EQ(groups[2].photos.size(), 2);
    EXPECT_EQ(groups[2].keepId, home("Desktop/Screenshot 2023-03-01 at 10.00.05.png"));
    EXPECT_EQ(groups[2].reclaimableBytes(), 2097152);
}

TEST_F(ScanQueriesTest, TheFindingBehindAnInsight)
{
    // The order of the insights matters: the first is resolved by its id, the second by its path,
    // and the third finds nothing, which makes it the blank for the table below.
    const QList<ReclaimInsight> insights = service.insights();
    // By id, when that finding has children.
    ASSERT_TRUE(ResultQueries::findingBehind(service.results(), insights[0]).has_value());
    EXPECT_EQ(findingTag(*ResultQueries::findingBehind(service.results(), insights[0])), "F1");
    // The id names a finding without children: the path decides, and the
    // simulator devices lie inside the insight's folder.
    ASSERT_TRUE(ResultQueries::findingBehind(service.results(), insights[1]).has_value());
    EXPECT_EQ(findingTag(*ResultQueries::findingBehind(service.results(), insights[1])), "F11");
    // Nothing with children at, inside or around the application.
    EXPECT_FALSE(ResultQueries::findingBehind(service.results(), insights[2]).has_value());

    struct Case {
        const char *name;
        QString path;
        std::optional<QString> expected;
    };
    // Library/Developer lies above both F1 and F11, and F1 is the one returned. Paths are compared
    // by whole components after cleaning, so "Xcode/../Xcode/DerivedData/" matches while
    // DerivedDataOld does not count as part of DerivedData.
    const QList<Case> cases{
        {"same path written otherwise", home("Library/Developer/Xcode/../Xcode/DerivedData/"), "F1"},
        {"around the finding", home("Library/Developer"), "F1"},
        {"inside the finding", home("Library/Developer/CoreSimulator/Devices/5D1C0F6A-1111-4A2B-8C3D-000000000001"),
         "F11"},
        {"a sibling that shares a prefix", home("Library/Developer/Xcode/DerivedDataOld"), std::nullopt},
        {"a finding without children", home("Library/Logs"), std::nullopt},
    };
    for (const Case &c : cases) {
        // This insight found nothing with its own path just above, so its id cannot decide the
        // result; only the path set on the next line does.
        ReclaimInsight insight = insights[2];
        insight.path = c.path;
        const std::optional<Finding> found = ResultQueries::findingBehind(service.results(), insight);
        // The tag is wrapped in an optional so that a row can expect "no finding" as nullopt and
        // an empty result is not dereferenced.
        EXPECT_EQ(found ? std::optional<QString>(findingTag(*found)) : std::nullopt, c.expected) << c.name;
    }
}

TEST_F(ScanQueriesTest, HomeBucketAndToolEntries)
{
    ASSERT_TRUE(ResultQueries::homeBucket(service.results()).has_value());
    EXPECT_EQ(ResultQueries::homeBucket(service.results())->title, "Home (dana)");

    // A map whose home bucket sits below the top level is searched throughout.
    SpaceMapReport nested = service.spaceMap();
    SpaceBucket data;
    data.id = data.path = "/System/Volumes/Data";
    data.title = "Data";
    // takeFirst also removes the bucket from the top level. Once data is prepended, the home
    // folder can be reached only as a child of Data, so a search of the roots alone would miss it.
    data.children = {nested.roots.takeFirst()};
    nested.roots.prepend(data);
    service.setSpaceMap(nested);
    ASSERT_TRUE(ResultQueries::homeBucket(service.results()).has_value());
    EXPECT_EQ(ResultQueries::homeBucket(service.results())->path, homeFolderPath());

    // A map without buckets gives no home bucket, an empty optional rather than a bucket with
    // default values.
    service.setSpaceMap(SpaceMapReport::empty());
    EXPECT_FALSE(ResultQueries::homeBucket(service.results()).has_value());

    ASSERT_TRUE(ResultQueries::toolEntry(service.results(), "nvm").has_value());
    EXPECT_EQ(ResultQueries::toolEntry(service.results(), "nvm")->dataSize, 1610612736);
    EXPECT_FALSE(ResultQueries::toolEntry(service.results(), "asdf").has_value());
}

TEST_F(ScanQueriesTest, NothingScannedGivesEmptyListsAndZeroTotals)
{
    // A second service on the same volume is needed because the fixture's own one already holds
    // results.
    ScanService empty(volume.environment(), {});
    EXPECT_TRUE(ResultQueries::findingsFor(empty.results(), SidebarFilter::allLarge()).isEmpty());
    EXPECT_TRUE(ResultQueries::visibleUnusedFiles(empty.results()).isEmpty());
    EXPECT_TRUE(ResultQueries::unusedKindsPresent(empty.results()).isEmpty());
    EXPECT_TRUE(ResultQueries::categories(empty.results()).isEmpty());
    EXPECT_EQ(ResultQueries::safeReclaimableBytes(empty.results()), 0);
    EXPECT_EQ(ResultQueries::similarReclaimableBytes(empty.results()), 0);
    EXPECT_EQ(ResultQueries::safeDevCacheCount(empty.results()), 0);
    EXPECT_FALSE(ResultQueries::homeBucket(empty.results()).has_value());
}

} // namespace
