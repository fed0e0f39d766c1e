/*
 * Runs the path that brings the last scan back at startup: a cache file is written, a ScanService
 * is constructed on it, and the test waits for the restore and compares what the service then
 * holds. The read happens on the background writer after the constructor has returned, so there is
 * a gap in which other results can arrive. The tests cover a quiet gap, a gap in which something
 * newer happened, a file that cannot be decoded and a service destroyed early. The cache has to be
 * saved before the service is constructed.
 */
#include "ScanFixture.h"
#include "ScanServiceTestSupport.h"

#include "../model/FindingFixtures.h"
#include "scan/BackgroundWrites.h"
#include "scan/ScanResultCache.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Holds the background writer (where the cache is read) until released, so
// a test decides what happens before the restore lands.
class HeldWriter {
public:
    HeldWriter()
    {
        // The job captures its own shared_ptr to the semaphore, so the semaphore outlives this
        // object if the job is still running when the object goes. The semaphore starts with no
        // permits, which makes acquire() block until release() is called.
        BackgroundWrites::post([gate = m_gate] { gate->acquire(); });
    }
    // Without this, an ASSERT that returns early from a test would leave the writer blocked for
    // whatever is posted next.
    ~HeldWriter() { release(); }
    void release()
    {
        if (!m_released)
            m_gate->release();
        // Makes a second release a no-op, so the destructor adds no further permit after an
        // explicit call.
        m_released = true;
    }

private:
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    bool m_released = false;
};

class LastScanRestoreTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        results = ScanFixture::load(QStringLiteral("developer-home.json"));
        // Empty fixture data would make a restored result look the same as no restore, and the
        // comparisons below would prove nothing.
        ASSERT_FALSE(results.spaceMap.roots.isEmpty());
        ASSERT_FALSE(results.insights.isEmpty());
    }
    void saveCache(const SpaceMapReport &map, const QList<ReclaimInsight> &insights, const QList<Finding> &findings)
    {
        ASSERT_TRUE(ScanResultCache::save(map, insights, findings, scanned));
    }

    // Built from whole seconds, so comparing it with the restored date does not depend on the
    // cache keeping milliseconds.
    const QDateTime scanned = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3600, Qt::UTC);
    FakeVolume volume;
    ScanFixture::Results results;
};

} // namespace

TEST_F(LastScanRestoreTest, TheCacheLandsAfterConstructionWhenNothingHappenedMeanwhile)
{
    Finding withChildren = plainFinding("xcode.derived_data", 5000, env.path("home/dd"));
    // A finding with a child shows that nested data survives the save and load as well as the flat
    // findings do.
    withChildren = withChildren.withChildren({plainChild(env.path("home/dd/one"), 4096)}, 5000, std::nullopt);
    // Either half is enough to count as showing cached results: a map without insights, or
    // insights with an empty map.
    const struct {
        const char *name;
        SpaceMapReport map;
        QList<ReclaimInsight> insights;
        bool showingCached;
    } cases[] = {
        {"map and wins", results.spaceMap, results.insights, true},
        {"map only", results.spaceMap, {}, true},
        {"wins only", SpaceMapReport::empty(), results.insights, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<Finding> findings = results.findings;
        findings.append(withChildren);
        saveCache(c.map, c.insights, findings);
        // The service is compared with what the cache itself decodes. The later check for
        // withChildren uses the original value, so an error shared by both loads would still show
        // there.
        const std::optional<ScanResultCache::Snapshot> expected = ScanResultCache::load();
        ASSERT_TRUE(expected.has_value());

        ScanService service(volume.environment(), {});
        // The spies are connected before the event loop runs again, because the restore reports
        // its changes while the test waits for it.
        QSignalSpy mapSpy(&service, &ScanService::spaceMapChanged);
        QSignalSpy winsSpy(&service, &ScanService::insightsChanged);
        QSignalSpy findingsSpy(&service, &ScanService::findingsChanged);
        QSignalSpy cachedSpy(&service, &ScanService::showingCachedResultsChanged);
        // Construction returns before the file is read and decoded.
        EXPECT_TRUE(service.findings().isEmpty());
        EXPECT_FALSE(service.lastScanDate().has_value());

        ASSERT_TRUE(waitForRestore(service));
        EXPECT_EQ(service.spaceMap(), expected->spaceMap);
        EXPECT_EQ(service.insights(), expected->insights);
        EXPECT_EQ(service.findings(), expected->findings);
        EXPECT_TRUE(service.findings().contains(withChildren));
        EXPECT_EQ(service.lastScanDate(), scanned);
        EXPECT_EQ(service.showingCachedResults(), c.showingCached);
        // Views learn of it through the usual change signals.
        EXPECT_EQ(mapSpy.count(), 1);
        // Counted once in every case, including "map only", where the restored list is as empty as
        // before.
        EXPECT_EQ(winsSpy.count(), 1);
        EXPECT_EQ(findingsSpy.count(), 1);
        EXPECT_EQ(cachedSpy.count(), c.showingCached ? 1 : 0);
    }
}

TEST_F(LastScanRestoreTest, ALateCacheNeverReplacesNewerResults)
{
    saveCache(results.spaceMap, results.insights, results.findings);
    const QList<Finding> scanFindings{plainFinding("pip.cache", 8192, env.path("home/.cache/pip"))};
    // The scan publishes an empty map on purpose. The cached map has roots, so a cache applied too
    // late would be visible in the checks below.
    const ScanPipeline publishing = [scanFindings](ScanRun &run, const ScanInputs &) {
        run.apply([scanFindings](ScanService &s) {
            s.setFindings(scanFindings);
            s.setSpaceMap(SpaceMapReport::empty());
            s.setShowingCachedResults(false);
        });
    };
    // Each action runs after construction and before the held read may go on. Clearing counts as a
    // newer result too: setting an empty list over an empty list must still keep the cached
    // findings out.
    const struct {
        const char *name;
        std::function<void(ScanService &)> meanwhile;
        QList<Finding> findings;
    } cases[] = {
        {"a scan finished", [](ScanService &s) {
             s.startScan();
             ASSERT_TRUE(waitUntil([&] { return !s.isScanning(); }));
         },
         scanFindings},
        {"a scan still running",
         [](ScanService &s) {
             // This pipeline publishes nothing, so the expected findings are empty.
             s.setPipeline([](ScanRun &run, const ScanInputs &) { run.waitIfPaused(); });
             s.startScan();
             s.pause();
         },
         {}},
        {"results set", [&](ScanService &s) { s.setFindings(scanFindings); }, scanFindings},
        {"results cleared", [](ScanService &s) { s.setFindings({}); }, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the service so that its blocking job is queued ahead of the service's
        // cache read.
        HeldWriter writer;
        ScanService service(volume.environment(), publishing);
        c.meanwhile(service);
        writer.release();
        ASSERT_TRUE(waitForRestore(service));
        EXPECT_EQ(service.findings(), c.findings);
        EXPECT_TRUE(service.spaceMap().roots.isEmpty());
        EXPECT_TRUE(service.insights().isEmpty());
        EXPECT_FALSE(service.showingCachedResults());
        // One case leaves a scan started and paused, so it is stopped and waited for before the
        // service is destroyed.
        service.stop();
        ASSERT_TRUE(waitUntil([&] { return !service.isScanning(); }));
    }
    // The cache itself is left for the next start.
    EXPECT_TRUE(ScanResultCache::load().has_value());
}

TEST_F(LastScanRestoreTest, AnUnreadableCacheLeavesAnEmptyStartAndTheFileInPlace)
{
    saveCache(results.spaceMap, results.insights, results.findings);
    QFile valid(ScanResultCache::filePath());
    ASSERT_TRUE(valid.open(QIODevice::ReadOnly));
    const QByteArray good = valid.readAll();
    valid.close();
    QByteArray mistyped = good;
    mistyped.replace("\"version\":4", "\"version\":\"4\"");
    // Proves that the replacement found its text. If the written version changed from 4, the
    // "mistyped" case would otherwise feed a good file to the service.
    ASSERT_NE(mistyped, good);
    // The cases fail at different depths: JSON that breaks off halfway, bytes that cannot start
    // any JSON, well-formed JSON with a string where a number belongs, and no bytes at all.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"truncated", good.left(good.size() / 2)},
        {"not JSON", QByteArray(5000, '\xff')},
        {"mistyped", mistyped},
        {"empty", QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(ScanResultCache::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();

        ScanService service(volume.environment(), {});
        ASSERT_TRUE(waitForRestore(service));
        EXPECT_TRUE(service.findings().isEmpty());
        EXPECT_TRUE(service.spaceMap().roots.isEmpty());
        EXPECT_FALSE(service.lastScanDate().has_value());
        EXPECT_FALSE(service.showingCachedResults());
        EXPECT_TRUE(QFile::exists(ScanResultCache::filePath()));
    }
}

TEST_F(LastScanRestoreTest, AServiceGoneBeforeTheCacheLandsIsLeftAlone)
{
    saveCache(results.spaceMap, results.insights, results.findings);
    {
        // Destroyed straight after construction, without waiting for its restore.
        ScanService service(volume.environment(), {});
    }
    // Whatever the worker read has nowhere to go.
    QCoreApplication::processEvents();
    // A second service on the same file shows that the abandoned restore neither consumed the
    // cache nor blocked later reads.
    ScanService next(volume.environment(), {});
    ASSERT_TRUE(waitForRestore(next));
    EXPECT_EQ(next.spaceMap().roots.size(), results.spaceMap.roots.size());
}
