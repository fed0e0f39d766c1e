// Stopping, superseding and failing a full scan in each of its long steps:
// the stop reaches the running step, and a scan that did not complete never
// shows "Done", never publishes over a newer scan, never saves the last-scan
// cache and never records statistics.
#include "PipelineTestSupport.h"

#include "platform/Preferences.h"
#include "scan/ScanResultCache.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A step that waits at a gate, then behaves like the real thing: ends with
// CancelledError when its token was raised.
void waitAt(StepGate &gate, const CancelToken &cancel)
{
    // A raised token turns into an exception here, so a step that calls this before its real work
    // never gets to that work once the scan is stopped.
    if (gate.pass(cancel))
        throw CancelledError();
}

// One row of the stop test's table. The name is more than a label: the test compares it with
// "ranking" and "map" to choose which checks apply, so renaming a row changes what is asserted for
// it.
struct LongStep {
    const char *name;
    // A phase text shown before the step waits.
    QString phase;
    // Swaps one function of the services for one that waits at the gate. The test calls it before
    // makeService(). The gate is shared because the installed function keeps its own reference to
    // it.
    std::function<void(PipelineTest &, ScanPipelineServices &, std::shared_ptr<StepGate>)> install;
};

// The home folders written by SetUp() and the paths gated in longSteps() belong together: a sizing
// row is reached only if its folder exists and the scan measures exactly that path.
class ScanStopTest : public PipelineTest {
public:
    // Installs a gate in one of the long steps; the other steps run as usual.
    static QList<LongStep> longSteps(const QString &home)
    {
        // Three rows gate the same function, directorySize, and differ only in the path that
        // waits. In the "caches" row, home + "/cache" stops at the gate while Projects/web/build
        // and loose are measured as usual.
        const auto sizingGate = [](const QString &path) {
            return [path](PipelineTest &, ScanPipelineServices &s, std::shared_ptr<StepGate> gate) {
                // The capture copies the current function before the assignment replaces it.
                // Calling s.directorySize from inside the lambda instead would reach the wrapper
                // again rather than the real measurement.
                s.directorySize = [path, gate, real = s.directorySize](const QString &p,
                                                                      const StepProgress &progress,
                                                                      const CancelToken &cancel) {
                    if (p == path)
                        waitAt(*gate, cancel);
                    return real(p, progress, cancel);
                };
            };
        };
        // Rows follow the order in which the scan reaches the steps, and the test relies on their
        // index: the first four must stay the ones that wait before any finding is published.
        return {
            {"map", "Mapping entire volume",
             [](PipelineTest &, ScanPipelineServices &s, std::shared_ptr<StepGate> gate) {
                 s.mapVolume = [gate, real = s.mapVolume](qint64 used, const StepProgress &counted,
                                                               const CancelToken &cancel, MeasuredFolders *measured) {
                     // Waiting comes before the real mapping, so a stop here leaves nothing
                     // mapped, which is why this row can also expect a space map without roots.
                     waitAt(*gate, cancel);
                     return real(used, counted, cancel, measured);
                 };
             }},
            {"discovery", "Discovering projects",
             [](PipelineTest &, ScanPipelineServices &s, std::shared_ptr<StepGate> gate) {
                 s.discoverProjects = [gate, real = s.discoverProjects](const QStringList &roots, int depth,
                                                                        const CancelToken &cancel) {
                     waitAt(*gate, cancel);
                     return real(roots, depth, cancel);
                 };
             }},
            {"tools", "Attributing version managers to projects",
             [](PipelineTest &, ScanPipelineServices &s, std::shared_ptr<StepGate> gate) {
                 s.buildToolInventory = [gate](const QList<Project> &, const MeasuredFolders &, const CancelToken &cancel) {
                     waitAt(*gate, cancel);
                     return ToolInventoryReport();
                 };
             }},
            {"caches", "Measuring cache", sizingGate(home + "/cache")},
            {"artifacts", "Scanning project artifacts", sizingGate(home + "/Projects/web/build")},
            {"installed", "Scanning installed apps",
             [](PipelineTest &, ScanPipelineServices &s, std::shared_ptr<StepGate> gate) {
                 s.installedInventory = [gate](const IgnoreStore &, const InventoryProgress &progress,
                                               const CancelToken &cancel) {
                     // The result of pass() is dropped, so unlike waitAt() this does not throw on
                     // a raised token: the step carries on, reports progress and returns an item
                     // after the stop.
                     gate->pass(cancel);
                     // Runs to its end and reports late: none of it may land.
                     progress(QStringLiteral("Scanning Homebrew"), QStringLiteral("brew"));
                     return QList<InstalledItem>{InstalledItem()};
                 };
             }},
            {"personal", "Scanning personal files",
             [](PipelineTest &, ScanPipelineServices &s, std::shared_ptr<StepGate> gate) {
                 s.unusedFiles = [gate](const QStringList &, const IgnoreStore &, const UnusedFilePreferences &,
                                        const InventoryProgress &, const CancelToken &cancel) {
                     waitAt(*gate, cancel);
                     return QList<UnusedFile>();
                 };
             }},
            {"photos", "Finding similar photos (folders)",
             [](PipelineTest &, ScanPipelineServices &s, std::shared_ptr<StepGate> gate) {
                 s.similarPhotos = [gate](const QStringList &, const IgnoreStore &, bool, const InventoryProgress &,
                                          const CancelToken &cancel) {
                     waitAt(*gate, cancel);
                     return QList<SimilarPhotoGroup>();
                 };
             }},
            {"home", "Scanning home top-level for large unknowns", sizingGate(home + "/loose")},
            {"conda", "Checking conda clean reclaim",
             [](PipelineTest &, ScanPipelineServices &s, std::shared_ptr<StepGate> gate) {
                 s.applyCondaCleanEstimates = [gate](const QList<Finding> &findings, const QList<Project> &,
                                                     const CancelToken &cancel) {
                     waitAt(*gate, cancel);
                     return findings;
                 };
             }},
            {"ranking", "Ranking biggest reclaim wins",
             [](PipelineTest &, ScanPipelineServices &s, std::shared_ptr<StepGate> gate) {
                 // Building the insights is never cut short.
                 s.buildInsights = [gate](const QList<SpaceBucket> &, const QList<Finding> &, const QList<Project> &,
                                          const QList<SimilarPhotoGroup> &, const QList<InstalledItem> &,
                                          const IgnoreStore &) {
                     // This step gets no token, so only release() lets it continue. The test
                     // therefore skips its sawCancel() check for this row.
                     gate->passIgnoringCancel();
                     return QList<ReclaimInsight>();
                 };
             }},
        };
    }

protected:
    void SetUp() override
    {
        PipelineTest::SetUp();
        // Two rules give the scan two findings: s.cache matches by a path under home, s.build by a
        // folder relative to a project. The loose folder matches neither and is there for the step
        // that sizes home's top level.
        writePack("s", "  - id: s.cache\n    category: other\n    safety: safeRegenerable\n    reason: \"R\"\n"
                       "    match:\n      pathPrefix: \"~/cache\"\n"
                       "  - id: s.build\n    category: node\n    safety: safeRegenerable\n    reason: \"R\"\n"
                       "    match:\n      relativePath: \"build\"\n");
        homeFile("cache/x", 8192);
        env.writeText("home/Projects/web/package.json", "{}");
        homeFile("Projects/web/build/x", 4096);
        homeFile("loose/x", 4096);
    }
};

TEST_F(ScanStopTest, AStopInAnyLongStepReachesItAndEndsTheScanStopped)
{
    // The gated paths are built once from home(), so they fit every round only while home() stays
    // the same across the repeated set-up below.
    const QList<LongStep> steps = longSteps(home());
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const LongStep &step = steps[i];
        const QString name = step.name;
        SCOPED_TRACE(step.name);
        // The qualified call repeats only the base class's set-up; the rule pack and home files
        // from this fixture's own SetUp() are not written again.
        PipelineTest::SetUp();
        // A new gate for each round, so a release or a seen cancel from the previous row cannot
        // satisfy this one's waits.
        auto gate = std::make_shared<StepGate>();
        step.install(*this, services, gate);
        makeService();
        // No step of the scan can produce this path, so finding it alone in the list afterwards
        // shows that the scan published no findings.
        const Finding previous = Finding::make(QUuid::createUuid(), "/previous", 1, "p.rule", "other",
                                               Safety::review, "Before.", std::nullopt, std::nullopt,
                                               std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {});
        service->setFindings({previous});
        start();
        // The step must be waiting before stop() is called, or the stop could end the scan earlier
        // and the row would test another step. The phase has its own wait because it arrives
        // through the event loop.
        ASSERT_TRUE(gate->waitReached());
        ASSERT_TRUE(waitUntil([&] { return recorder->phases.contains(step.phase); }))
            << recorder->phases.join(" | ").toStdString();

        service->stop();
        // The stop reaches the running step (the insights are built to their end).
        if (name != "ranking") {
            // Checked while the gate is still closed, so it is the token that gets through to the
            // step and not the release below.
            EXPECT_TRUE(waitUntil([&] { return gate->sawCancel(); }));
        }
        gate->release();
        ASSERT_TRUE(waitForEnd());
        QTest::qWait(50); // anything the stopped worker still sent
        EXPECT_EQ(service->progress().phase, "Stopped");
        EXPECT_FALSE(service->isScanning());
        EXPECT_FALSE(service->errorMessage().has_value());
        // What was published before the stop stays; until the first finding
        // that is the previous scan's list.
        if (i < 4) {
            // Index 3 is "caches", held before its first folder is measured, so the old list is
            // intact. From index 4, "artifacts", the cache finding may already have replaced it.
            EXPECT_EQ(service->findings(), QList<Finding>{previous});
        }
        // Strictest for the "installed" row, whose step hands back one item even though the scan
        // was stopped.
        EXPECT_TRUE(service->installedItems().isEmpty());
        if (name == "map") {
            EXPECT_TRUE(service->spaceMap().roots.isEmpty());
        }
        EXPECT_FALSE(QFile::exists(ScanResultCache::filePath()));
        EXPECT_FALSE(Preferences::contains("Analytics.scanCount"));
        EXPECT_FALSE(recorder->phases.contains("Done"));

        // The recorder goes first, while the service it recorded still exists; the next round then
        // builds its own pair.
        recorder.reset();
        service.reset();
    }
}

TEST_F(ScanStopTest, ASupersededScanNeverWritesOverTheNewOne)
{
    auto gate = std::make_shared<StepGate>();
    // Atomic and shared because the two scans' inventories can run at the same time on different
    // workers.
    auto calls = std::make_shared<std::atomic<int>>(0);
    services.installedInventory = [gate, calls](const IgnoreStore &, const InventoryProgress &progress,
                                                const CancelToken &) {
        InstalledItem item;
        // The first call raises the count from 0 to 1 and is held at the gate; the second raises
        // it to 2 and returns "new" at once.
        if (++*calls == 1) {
            // The first scan's inventory ignores the stop and reports late.
            gate->passIgnoringCancel();
            progress(QStringLiteral("Scanning Homebrew"), QStringLiteral("brew"));
            item.id = item.displayName = QStringLiteral("old");
        } else {
            item.id = item.displayName = QStringLiteral("new");
        }
        return QList<InstalledItem>{item};
    };
    makeService();
    start();
    // Makes sure the first scan has taken call number 1. Without this wait the second scan could
    // take it and be the one held at the gate.
    ASSERT_TRUE(gate->waitReached());
    start(); // supersedes the first scan
    // The first scan is still held here, so this "Done" can only come from the second.
    ASSERT_TRUE(waitUntil([&] { return service->progress().phase == "Done"; }));
    EXPECT_EQ(service->scanGeneration(), 2);

    gate->release();
    ASSERT_TRUE(waitForEnd());
    // Gives anything the first worker sent late time to be delivered; checking at once could pass
    // before a wrong overwrite arrives.
    QTest::qWait(100);
    EXPECT_EQ(service->progress().phase, "Done");
    ASSERT_EQ(service->installedItems().size(), 1);
    EXPECT_EQ(service->installedItems().first().displayName, "new");
    // Two scans started but one completed, so the count is 1 and not 2.
    EXPECT_EQ(Preferences::integer("Analytics.scanCount"), 1);
    EXPECT_EQ(findingPaths(), (QStringList{home("cache"), home("Projects/web/build")}));
}

TEST_F(ScanStopTest, PacksThatFailToLoadEndTheScanWithTheirMessage)
{
    // The text of this exception is what the service must later show, unchanged, as its error
    // message.
    services.loadRulePacks = []() -> QList<RulePackFile> { throw std::runtime_error("Expected colon: oops"); };
    // Captured by reference and set inside the scan, so it is read only after waitForEnd().
    bool inventoryRan = false;
    services.installedInventory = [&](const IgnoreStore &, const InventoryProgress &, const CancelToken &) {
        inventoryRan = true;
        return QList<InstalledItem>();
    };
    makeService();
    const Finding previous = Finding::make(QUuid::createUuid(), "/previous", 1, "p.rule", "other", Safety::review,
                                           "Before.", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                           std::nullopt, std::nullopt, {}, {});
    service->setFindings({previous});
    start();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(service->progress().phase, "Error");
    EXPECT_EQ(service->errorMessage(), "Expected colon: oops");
    EXPECT_FALSE(inventoryRan);
    EXPECT_EQ(service->findings(), QList<Finding>{previous});
    // Mapping comes before the rule packs are loaded, so its one root stays visible although the
    // scan failed.
    EXPECT_EQ(service->spaceMap().roots.size(), 1); // published before the failure
    EXPECT_FALSE(QFile::exists(ScanResultCache::filePath()));
    EXPECT_EQ(recorder->pipelinePhases().last(), "Error");
    // The first five phases, indexes 0 to 4, must have run in their normal order before the error
    // cut the sequence short.
    EXPECT_EQ(recorder->pipelinePhases().mid(0, 5), ScanPhases::all().mid(0, 5));
}

} // namespace
