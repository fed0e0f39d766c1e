#pragma once
#include "UpkeepTestSupport.h"
#include "scan/ScanResultCache.h"

#include <QMutex>
#include <memory>

// What the ranking was given, each time it ran; answers one insight per
// ranking so a new ranking is visible in `insights`.
struct RecordingRanking {
    struct Call {
        QList<SpaceBucket> roots;
        QList<Finding> findings;
        QList<SimilarPhotoGroup> groups;
        QList<InstalledItem> items;
    };
    QMutex mutex;
    QList<Call> calls;

    ScanService::InsightsBuilder builder()
    {
        return [this](const QList<SpaceBucket> &roots, const QList<Finding> &findings, const QList<Project> &,
                      const QList<SimilarPhotoGroup> &groups, const QList<InstalledItem> &items, const IgnoreStore &) {
            QMutexLocker lock(&mutex);
            calls.append({roots, findings, groups, items});
            ReclaimInsight insight;
            insight.id = QStringLiteral("ranking-%1").arg(calls.size());
            return QList<ReclaimInsight>{insight};
        };
    }
    qsizetype count()
    {
        QMutexLocker lock(&mutex);
        return calls.size();
    }
};

// A scan service with a recording ranking, fake volume readings and no scan.
class UpkeepFixture : public IsolatedTest {
protected:
    void SetUp() override
    {
        service = std::make_unique<ScanService>(volume.environment(), ScanPipeline{});
        service->setInsightsBuilder(ranking.builder());
        service->setLastScanDate(QDateTime::currentDateTimeUtc());
    }
    void TearDown() override
    {
        settle();
        service.reset();
    }
    // Waits until every upkeep step started so far has been applied, and its
    // cache save written.
    void settle()
    {
        EXPECT_TRUE(waitUntil([&] { return !service->hasUpkeepInFlight(); }));
        ScanResultCache::waitForBackgroundSaves();
    }

    FakeVolume volume;
    RecordingRanking ranking;
    std::unique_ptr<ScanService> service;
};
