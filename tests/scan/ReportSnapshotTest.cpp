/*
 * Compares a report snapshot with the service it is made from: findings, tools, projects, totals
 * and the volume. The fixture tests first bring the shared service into a certain state, then call
 * ReportSnapshot::make with a fixed time, and then check the Report against the service, against
 * ResultQueries or against literal values. The last test builds a service of its own that has no
 * results.
 */
#include "DeveloperHomeTest.h"
#include "scan/ReportSnapshot.h"
#include "scan/ResultQueries.h"

using namespace ReportExport;

namespace {

class ReportSnapshotTest : public DeveloperHomeTest {
protected:
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, QTimeZone::utc());
};

TEST_F(ReportSnapshotTest, IgnoredFindingListedButNotCounted)
{
    // Two sorts of entry are ignored at once because they end differently: the finding stays in
    // report.findings and only leaves matchedBytes, while the application is gone from
    // installedItems.
    ScanFixture::ignore(service, {home("Library/Logs"), "/Applications/zoom.us.app"});
    const Report report = ReportSnapshot::make(service, now);

    EXPECT_EQ(report.generatedAt, now);
    // The sizes must match before the loop below uses one index for both lists.
    ASSERT_EQ(report.findings.size(), service.findings().size());
    for (qsizetype i = 0; i < report.findings.size(); ++i)
        EXPECT_EQ(report.findings[i], FindingDTO::make(service.findings()[i]));
    // The sum is worked out by path rather than taken from ResultQueries, so an error shared by
    // the snapshot and the queries would still show.
    qint64 notIgnored = 0;
    for (const Finding &f : service.findings())
        if (f.path != home("Library/Logs"))
            notIgnored += f.size;
    EXPECT_EQ(report.matchedBytes, notIgnored);
    EXPECT_EQ(report.safeReclaimableBytes, ResultQueries::safeReclaimableBytes(service.results()));
    EXPECT_EQ(report.reviewBytes, ResultQueries::reviewBytes(service.results()));

    // Installed items and unused files as their lists show them.
    QStringList installed;
    for (const InstalledDTO &item : report.installedItems)
        installed.append(item.displayName);
    EXPECT_EQ(installed, displayNames(ResultQueries::visibleInstalledItems(service.results())));
    // The ignore list holds the path ending in zoom.us.app, but the report shows display names, so
    // the check looks for "Zoom".
    EXPECT_FALSE(installed.contains("Zoom"));
    EXPECT_EQ(report.unusedFiles, makeEach<UnusedFileDTO>(ResultQueries::visibleUnusedFiles(service.results())));
    EXPECT_EQ(report.unusedFiles.size(), 6); // the two younger than their kind's threshold are left out
}

TEST_F(ReportSnapshotTest, ProjectsToolsPinsAndRuntimes)
{
    ToolInventoryReport tools = service.toolInventory();
    // The first pin has a version and the second has none, which gives the labels "node 18" and
    // "node" further down.
    tools.entries[0].pins = {
        ProjectToolPin{"p1", ToolManager::nvm, "node", "18", ".nvmrc", home("Developer/blog"), "blog",
                       home("Developer/blog")},
        ProjectToolPin{"p2", ToolManager::nvm, "node", QString(), "package.json", home("Developer/shop-app"),
                       "shop-app", home("Developer/shop-app")},
    };
    service.setToolInventory(tools);
    service.setLargeUnknown({PathSize{home("VMs"), 8192, true}, PathSize{home("disk.iso"), 4096, false}});
    service.recordReclaimed(52'000);
    // The volume compared at the end expects 8192 trash bytes, so the snapshot has to wait until
    // volumeStats() shows them.
    ASSERT_TRUE(waitUntil([&] { return service.volumeStats().trashBytes == 8192; }));

    const Report report = ReportSnapshot::make(service, now);
    ASSERT_EQ(report.tools.size(), 5);
    EXPECT_EQ(report.tools[0].manager, "nvm");
    EXPECT_EQ(report.tools[0].status, service.toolInventory().entries[0].statusText());
    EXPECT_EQ(report.tools[0].runtimes, (QStringList{"node 18.19.0", "node 20.11.0"}));
    EXPECT_EQ(report.tools[0].projects,
              (QList<ToolProjectDTO>{{"blog", home("Developer/blog"), ".nvmrc", "node 18"},
                                     {"shop-app", home("Developer/shop-app"), "package.json", "node"}}));
    EXPECT_EQ(report.tools[4].binaryPath, home(".cargo/bin/rustup"));
    EXPECT_EQ(report.tools[4].dataPath, QString()); // present in the results, so present here, empty as it is

    ASSERT_EQ(report.projects.size(), 4);
    EXPECT_EQ(report.projects[1].name, "shop-app");
    EXPECT_EQ(report.projects[1].kinds, (QStringList{"dart", "flutter"}));
    EXPECT_EQ(report.largeUnknown, (QList<UnknownDTO>{{home("VMs"), 8192, true}, {home("disk.iso"), 4096, false}}));
    EXPECT_EQ(report.sessionDeletedBytes, 52'000);
    EXPECT_EQ(report.volume, VolumeDTO({"Test Volume", 1'000'000'000, 600'000'000, 400'000'000, 400'000'000, 8192}));
}

TEST(ReportSnapshotEmptyTest, NoResultsStillHasAVolume)
{
    FakeVolume volume;
    ScanService service(volume.environment(), {});
    const Report report = ReportSnapshot::make(service, QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(report.findings.isEmpty() && report.projects.isEmpty() && report.largeUnknown.isEmpty()
                && report.installedItems.isEmpty() && report.unusedFiles.isEmpty() && report.tools.isEmpty());
    EXPECT_EQ(report.matchedBytes + report.safeReclaimableBytes + report.reviewBytes, 0);
    // The next line dereferences the optional, so a missing volume has to end the test here.
    ASSERT_TRUE(report.volume.has_value());
    EXPECT_EQ(report.volume->name, service.volumeStats().volumeName);
}

} // namespace
