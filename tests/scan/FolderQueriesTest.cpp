#include "DeveloperHomeTest.h"
#include "scan/FolderQueries.h"
#include "scan/ResultQueries.h"

#include <gtest/gtest.h>

namespace {

QStringList projectNames(const QList<Project> &projects)
{
    QStringList out;
    for (const Project &p : projects)
        out.append(p.name);
    return out;
}

using FolderQueriesTest = DeveloperHomeTest;

TEST_F(FolderQueriesTest, FindingsAtInsideAndAroundTheFolder)
{
    const QString device = "Library/Developer/CoreSimulator/Devices/5D1C0F6A-1111-4A2B-8C3D-000000000001";
    struct Case {
        QString folder;
        QStringList expected;
    };
    const QList<Case> cases{
        {home("Library/Developer"), {"F1", "F11"}},
        {home("Library/Caches"), {"F2", "F3"}},
        // The same folder with a trailing slash, with "..", with "~".
        {home("Library/Caches/"), {"F2", "F3"}},
        {home("Library/Developer/../Caches"), {"F2", "F3"}},
        {"~/Library/Caches", {"F2", "F3"}},
        // A folder inside a finding: the finding matched around it.
        {home("Library/Developer/Xcode/DerivedData/ShopApp-bqzxkfhdaqwertyuiopasdfgh/Build"), {"F1"}},
        {home(device), {"F11"}},
        // Names that merely begin with the folder's name are elsewhere.
        {home("Library/Cache"), {}},
        {home("Developer/shop"), {}},
        {home("Developer/shop-app"), {"F9", "F10"}},
        {"/", {"F1", "F11", "F13", "F12", "F2", "F9", "F10", "F5", "F4", "F3", "F8", "F7", "F6"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(findingTags(FolderQueries::findingsUnder(service.results(), c.folder)), c.expected) << c.folder.toStdString();
}

TEST_F(FolderQueriesTest, AFindingElsewhereCountsThroughAChildInsideTheFolder)
{
    QList<Finding> findings = service.findings();
    const Finding archives = Finding::make(
        QUuid("0B6F1C2E-7A51-4C1E-9E3B-2F7D5A1C0014"), "/Volumes/Archive/Xcode", 3000, "xcode.archives", "xcode",
        Safety::review, "Archives", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, {},
        {FindingChild::make(home("Archives/Shop.xcarchive"), 2000, "Shop", {}, std::nullopt, std::nullopt,
                            std::nullopt),
         FindingChild::make("/Volumes/Archive", 1000, "All", {}, std::nullopt, std::nullopt, std::nullopt)});
    findings.append(archives);
    service.setFindings(findings);

    EXPECT_EQ(findingTags(FolderQueries::findingsUnder(service.results(), home("Archives"))), QStringList({"F14"}));
    // A child that only contains the folder does not bring its finding.
    EXPECT_TRUE(FolderQueries::findingsUnder(service.results(), "/Volumes/Archive/Other").isEmpty());
}

TEST_F(FolderQueriesTest, ReclaimSummaryOfAFolder)
{
    const SpaceReclaimSummary caches = FolderQueries::reclaimSummary(service.results(), home("Library/Caches"));
    EXPECT_EQ(findingTags(caches.safeFindings), QStringList({"F2"}));
    EXPECT_EQ(findingTags(caches.reviewFindings), QStringList({"F3"}));
    // The safe browser cache is also system junk.
    EXPECT_EQ(findingTags(caches.systemJunkFindings), QStringList({"F2", "F3"}));
    EXPECT_EQ(displayNames(caches.installedItems), QStringList({"Slack"}));
    // Slack's cache folder, and the whole cleanup bucket that has one of its
    // two paths here.
    EXPECT_EQ(caches.installedLeftoverBytes, 125829120 + 209715200);
    EXPECT_TRUE(caches.unusedFiles.isEmpty());
    EXPECT_TRUE(caches.similarGroups.isEmpty());

    const SpaceReclaimSummary library = FolderQueries::reclaimSummary(service.results(), home("Library"));
    EXPECT_EQ(findingTags(library.safeFindings), QStringList({"F1", "F2", "F4"}));
    EXPECT_EQ(findingTags(library.reviewFindings), QStringList({"F11", "F3", "F6"}));
    EXPECT_EQ(findingTags(library.systemJunkFindings), QStringList({"F2", "F4", "F3", "F6"}));
    EXPECT_EQ(displayNames(library.installedItems), QStringList({"Slack", "Zoom"}));
    EXPECT_EQ(library.installedLeftoverBytes, 314572800 + 125829120 + 209715200 + 10485760 + 104857600);

    // The applications lie here, their leftovers do not.
    const SpaceReclaimSummary applications = FolderQueries::reclaimSummary(service.results(), "/Applications");
    EXPECT_EQ(displayNames(applications.installedItems), QStringList({"Xcode", "Slack", "Zoom"}));
    EXPECT_EQ(applications.installedLeftoverBytes, 0);

    // Over the whole volume, the safe part of the leftovers and data is the
    // sidebar's Installed apps figure; the rest is named apart.
    const SpaceReclaimSummary everything = FolderQueries::reclaimSummary(service.results(), "/");
    EXPECT_EQ(everything.installedSafeBytes, ResultQueries::installedSafeCleanupBytes(service.results()));
    EXPECT_GT(everything.installedSafeBytes, 0);
    EXPECT_LT(everything.installedSafeBytes, everything.installedLeftoverBytes);

    // A do-not-touch system finding is only system junk.
    const SpaceReclaimSummary updates = FolderQueries::reclaimSummary(service.results(), "/Library/Updates");
    EXPECT_TRUE(updates.safeFindings.isEmpty());
    EXPECT_TRUE(updates.reviewFindings.isEmpty());
    EXPECT_EQ(findingTags(updates.systemJunkFindings), QStringList({"F13"}));
}

TEST_F(FolderQueriesTest, InstalledItemsThroughTheirPaths)
{
    struct Case {
        QString folder;
        QStringList expected;
    };
    const QList<Case> cases{
        {"/opt/homebrew/bin", {"node"}},              // a related path inside
        {"/opt/homebrew/Cellar/node/22.1.0", {"node"}}, // inside the primary path
        {home(".npm/_cacache"), {"node"}},            // inside a related path
        {home("Library/Application Support/zoom.us"), {"Zoom"}},
        {home("Library/Application Support/zoom.us/data"), {}}, // leftovers must lie inside the folder
        {"/Applications/Xcode.app/Contents", {"Xcode"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(displayNames(FolderQueries::installedItemsUnder(service.results(), c.folder)), c.expected) << c.folder.toStdString();
}

TEST_F(FolderQueriesTest, UnusedFilesPhotosAndProjects)
{
    QStringList unused;
    for (const UnusedFile &file : FolderQueries::unusedFilesUnder(service.results(), home("Downloads")))
        unused.append(lastPathComponent(file.path));
    EXPECT_EQ(unused, QStringList({"ubuntu-22.04-desktop-amd64.iso", "Invoice-2021-03.pdf"}));

    // Both groups hold a photo of the trip folder: for the screenshots only
    // the kept one lies here, and the others still count.
    const SpaceReclaimSummary trip = FolderQueries::reclaimSummary(service.results(), home("Pictures/Trip"));
    ASSERT_EQ(trip.similarGroups.size(), 2);
    EXPECT_EQ(trip.similarGroups[0].keepId, home("Pictures/Trip/IMG_1001.jpg"));
    EXPECT_EQ(trip.similarReclaimableBytes(), 5242880 + 4194304);
    // Photos of the library never belong to a folder.
    EXPECT_TRUE(FolderQueries::similarGroupsUnder(service.results(), "Photos Library").isEmpty());
    EXPECT_EQ(FolderQueries::similarGroupsUnder(service.results(), "/").size(), 2);

    // Absent sizes count as 0; equal sizes keep their order.
    EXPECT_EQ(projectNames(FolderQueries::projectsUnder(service.results(), home("Developer"))), QStringList({"shop-app", "payments", "blog"}));
    EXPECT_EQ(projectNames(FolderQueries::projectsUnder(service.results(), "~")),
              QStringList({"shop-app", "ml-notebooks", "payments", "blog"}));
    EXPECT_TRUE(FolderQueries::projectsUnder(service.results(), home("Developer/shop")).isEmpty());
}

TEST_F(FolderQueriesTest, IgnoredResultsAreNeverPartOfTheAnswers)
{
    ScanFixture::ignore(service, {home("Library/Caches/Google"), home("Downloads/Invoice-2021-03.pdf"),
                                  home("Pictures/Trip/IMG_1001.jpg"), "/Applications/zoom.us.app"});
    const SpaceReclaimSummary caches = FolderQueries::reclaimSummary(service.results(), home("Library"));
    EXPECT_EQ(findingTags(caches.safeFindings), QStringList({"F1", "F4"}));
    EXPECT_EQ(displayNames(caches.installedItems), QStringList({"Slack"}));
    EXPECT_EQ(FolderQueries::unusedFilesUnder(service.results(), home("Downloads")).size(), 1);
    // Without its best photo the trip group is rebuilt from the other two.
    const QList<SimilarPhotoGroup> trip = FolderQueries::similarGroupsUnder(service.results(), home("Pictures"));
    ASSERT_EQ(trip.size(), 2);
    EXPECT_EQ(trip[1].keepId, home("Pictures/Export/IMG_1001-edited.jpg"));
}

TEST_F(FolderQueriesTest, NothingScanned)
{
    ScanService empty(volume.environment(), {});
    const SpaceReclaimSummary summary = FolderQueries::reclaimSummary(empty.results(), homeFolderPath());
    EXPECT_EQ(summary, SpaceReclaimSummary());
    EXPECT_EQ(summary.similarReclaimableBytes(), 0);
    EXPECT_TRUE(FolderQueries::projectsUnder(empty.results(), "/").isEmpty());
}

} // namespace
