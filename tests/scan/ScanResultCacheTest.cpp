/*
 * Checks how scan results are saved to a JSON file and read back, both by ScanResultCache itself
 * and by a ScanService, which restores them when it is created. Some tests save through the real
 * code, change a field of the stored file and load it again, to see whether it is accepted,
 * ignored or deleted. Time comes from a fake clock, so ages are exact to the second. A service
 * restores on its own after construction, so the tests wait for that before they read or fill it.
 */
#include "ScanServiceTestSupport.h"

#include "../model/FindingFixtures.h"
#include "platform/AppPaths.h"
#include "platform/Json.h"
#include "platform/MachineIdentity.h"
#include "scan/ResultQueries.h"
#include "scan/ScanFixture.h"
#include "scan/ScanResultCache.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class ScanResultCacheTest : public IsolatedTest {
protected:
    void SetUp() override { Clock::setCurrentForTesting(&clock); }
    // The clock was installed as a pointer to a member, so it has to be taken out before the
    // fixture is destroyed.
    void TearDown() override { Clock::setCurrentForTesting(nullptr); }

    QJsonObject stored() const
    {
        QFile f(ScanResultCache::filePath());
        f.open(QIODevice::ReadOnly);
        return Json::parseObject(f.readAll());
    }
    // Overwrites the cache file without going through save, so a test can store fields that save
    // would not write. The file is closed when f goes out of scope, and a load that follows sees
    // the whole text.
    void restore(const QJsonObject &payload) const
    {
        QFile f(ScanResultCache::filePath());
        f.open(QIODevice::WriteOnly);
        f.write(Json::compact(payload));
    }

    FakeClock clock{QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC)};
    FakeVolume volume;
};

TEST_F(ScanResultCacheTest, KeepsEveryFindingInItsOrder)
{
    Finding withChildren = plainFinding("xcode.derived_data", 5000, "/a");
    withChildren = withChildren.withChildren({plainChild("/a/one", 4096)}, 5000, std::nullopt);
    const Finding pointedTo = plainFinding("node.npm_cache", 4000, "/b");
    const Finding plain = plainFinding("pip.cache", 3000, "/c");
    ReclaimInsight insight;
    insight.id = QStringLiteral("finding:") + Json::uuidText(pointedTo.id);
    insight.kind = ReclaimInsightKind::safeFinding;
    insight.title = QStringLiteral("t");
    insight.headline = QStringLiteral("h");
    insight.size = 4000;
    insight.safety = Safety::safeRegenerable;
    insight.findingId = pointedTo.id;

    // Saving creates the application folder when it is missing.
    ASSERT_FALSE(QFile::exists(AppPaths::applicationDataFolder()));
    // The sizes 3000, 5000 and 4000 neither rise nor fall, so a cache that sorted its findings
    // would fail the comparison below.
    ScanResultCache::save(SpaceMapReport::empty(), {insight}, {plain, withChildren, pointedTo}, std::nullopt);
    const auto snapshot = ScanResultCache::load();
    ASSERT_TRUE(snapshot.has_value());
    // A finding without children that no insight points to is kept too.
    EXPECT_EQ(snapshot->findings, (QList<Finding>{plain, withChildren, pointedTo}));
    EXPECT_EQ(snapshot->insights, QList<ReclaimInsight>{insight});
    // Without a scan date the restored scan is dated when it was saved.
    EXPECT_EQ(snapshot->lastScanDate, clock.now());
    EXPECT_EQ(stored().value("version").toInt(), 4);
    // The field is left out of the file, so the date seen above was filled in on loading.
    EXPECT_FALSE(stored().contains("lastScanDate"));
}

// A restart brings back what the window showed before it: every finding of
// every category, with children, official commands and project links, and
// so the same totals.
TEST_F(ScanResultCacheTest, ARestartRestoresEveryFindingAndTheSameTotals)
{
    const ScanFixture::Results results = ScanFixture::load(QStringLiteral("restart-home.json"));
    ASSERT_GE(results.findings.size(), 20);
    ScanService before(volume.environment(), {});
    // The restore has to be over before the results are filled in, or the two could compete for
    // the same service.
    ASSERT_TRUE(waitForRestore(before));
    ScanFixture::fill(before, results);
    ScanResultCache::save(before.spaceMap(), before.insights(), before.findings(), clock.now());

    ScanService after(volume.environment(), {});
    ASSERT_TRUE(waitForRestore(after));
    EXPECT_EQ(after.findings(), results.findings);
    EXPECT_EQ(after.insights(), results.insights);
    EXPECT_EQ(after.spaceMap(), results.spaceMap);
    // The loop compiles because the four queries share one signature. Both sides run the same
    // functions, so a difference can come only from the restored data.
    for (const auto &total : {&ResultQueries::safeReclaimableBytes, &ResultQueries::reviewBytes,
                              &ResultQueries::visibleFindingsBytes, &ResultQueries::safeInsightsBytes})
        EXPECT_EQ(total(after.results()), total(before.results()));
    // The findings were compared above. This count makes sure that the fixture file itself spans
    // 16 categories.
    QSet<QString> categories;
    for (const Finding &finding : after.findings())
        categories.insert(finding.category);
    EXPECT_EQ(categories.size(), 16);
    EXPECT_TRUE(after.showingCachedResults());
}

TEST_F(ScanResultCacheTest, AgeLimitIsFourteenDaysToTheSecond)
{
    // The scan is a minute older than the save, which shows where the age is counted from.
    // 1'209'600'000 ms are 14 × 86400 s: the save is then exactly 14 days old and still accepted,
    // though the scan is already past that. One second more and the file is refused.
    const QDateTime scanned = clock.now().addSecs(-60);
    ScanResultCache::save(SpaceMapReport::empty(), {}, {}, scanned);
    clock.advanceMs(1'209'600'000);
    auto snapshot = ScanResultCache::load();
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->lastScanDate, scanned);
    clock.advanceMs(1000);
    EXPECT_FALSE(ScanResultCache::load().has_value());
    EXPECT_TRUE(QFile::exists(ScanResultCache::filePath())); // too old: left in place
}

TEST_F(ScanResultCacheTest, OtherVersionsAndBrokenFilesAreIgnoredAndLeft)
{
    ScanResultCache::save(SpaceMapReport::empty(), {}, {}, std::nullopt);
    QJsonObject payload = stored();
    payload.insert("version", 3);
    restore(payload);
    EXPECT_FALSE(ScanResultCache::load().has_value());
    EXPECT_TRUE(QFile::exists(ScanResultCache::filePath()));

    // The right version goes back in, so that only the missing savedAt can be the reason for the
    // refusal.
    payload.insert("version", 4);
    payload.remove("savedAt");
    restore(payload);
    EXPECT_FALSE(ScanResultCache::load().has_value());
    EXPECT_TRUE(QFile::exists(ScanResultCache::filePath()));

    QFile f(ScanResultCache::filePath());
    f.open(QIODevice::WriteOnly);
    f.write("{\"version\": 4, \"machin");
    // Closed by hand because f stays in scope, and the cut-off text has to be on disk before load
    // reads it.
    f.close();
    EXPECT_FALSE(ScanResultCache::load().has_value());
    EXPECT_TRUE(QFile::exists(ScanResultCache::filePath()));
}

TEST_F(ScanResultCacheTest, AnotherMachineOrHomeDeletesTheFile)
{
    // The home path is compared as exact text: even one added slash counts as another home.
    const QList<std::pair<const char *, QString>> cases = {
        {"homePath", MachineIdentity::homePath() + "/"},
        {"homePath", MachineIdentity::homePath() + "x"},
        {"machineId", QString()},
        {"machineId", QStringLiteral("another-machine")},
    };
    for (const auto &[key, value] : cases) {
        // Saved anew in each round, because the round before ended with the file deleted.
        ScanResultCache::save(SpaceMapReport::empty(), {}, {}, std::nullopt);
        QJsonObject payload = stored();
        payload.insert(key, value);
        restore(payload);
        EXPECT_FALSE(ScanResultCache::load().has_value()) << key << " " << value.toStdString();
        EXPECT_FALSE(QFile::exists(ScanResultCache::filePath())) << key;
    }
}

TEST_F(ScanResultCacheTest, ANewServiceRestoresTheLastScan)
{
    Finding finding = plainFinding("xcode.archives", 9000, "/x");
    finding = finding.withChildren({plainChild("/x/a", 9000)}, 9000, std::nullopt);
    ScanResultCache::save(SpaceMapReport::empty(), {}, {finding}, clock.now());

    ScanService service(volume.environment(), {});
    ASSERT_TRUE(waitForRestore(service));
    EXPECT_EQ(service.findings(), QList<Finding>{finding});
    EXPECT_EQ(service.lastScanDate(), clock.now());
    // Findings alone do not count as a cached scan on screen.
    EXPECT_FALSE(service.showingCachedResults());
    EXPECT_TRUE(service.projects().isEmpty());
}

} // namespace

TEST_F(ScanResultCacheTest, BackgroundSavesLandWhereAndInTheOrderTheyWereAsked)
{
    SpaceMapReport first = SpaceMapReport::empty();
    first.volumeUsedBytes = 1;
    SpaceMapReport second = SpaceMapReport::empty();
    second.volumeUsedBytes = 2;
    // Read now, because inside the block below filePath() leads to the other environment's folder.
    const QString path = ScanResultCache::filePath();
    ScanResultCache::saveInBackground(first, {}, {}, std::nullopt);
    ScanResultCache::saveInBackground(second, {}, {}, std::nullopt);
    {
        // Another data folder before the worker ran: the saves keep theirs.
        TestEnvironment other;
        // Waiting here makes sure the writes are over while the other folder is the current one. A
        // save that looked up its path only when it ran could leave its file there.
        ScanResultCache::waitForBackgroundSaves();
        EXPECT_FALSE(QFile::exists(ScanResultCache::filePath()));
    }
    ASSERT_TRUE(QFile::exists(path));
    const auto snapshot = ScanResultCache::load();
    ASSERT_TRUE(snapshot.has_value());
    // A 1 here would mean that the older save had landed last.
    EXPECT_EQ(snapshot->spaceMap.volumeUsedBytes, 2);
}
