/*
 * Checks how ScanService limits the rate at which a running scan updates findings and progress. An
 * unforced findings call publishes at once if the interval has passed; otherwise the list is kept
 * as pending and one delayed call publishes it later. A forced call skips the wait and replaces
 * whatever was pending. Progress has an interval of its own, and an update that comes too early is
 * dropped instead of kept. Time moves only when a test advances the fake clock, and delayed calls
 * run only through runAll().
 */
#include "ScanServiceTestSupport.h"

#include "../model/FindingFixtures.h"

#include <gtest/gtest.h>

namespace {

// Live publishing on a fake clock: delayed publications are recorded by a
// manual scheduler and run when the test says so.
class LivePublishingTest : public IsolatedTest {
protected:
    // The fake clock and scheduler are installed before the service is built, so it cannot pick up
    // the real ones.
    void SetUp() override
    {
        Clock::setCurrentForTesting(&clock);
        DelayedCalls::setSharedForTesting(&calls);
        service = std::make_unique<ScanService>(volume.environment(), ScanPipeline());
    }
    void TearDown() override
    {
        // The service goes first, while the fakes it was using are still installed.
        service.reset();
        DelayedCalls::setSharedForTesting(nullptr);
        Clock::setCurrentForTesting(nullptr);
    }
    // The length identifies the publication: after list(3) is shown, findings() has three entries.
    // Sizes fall from 1000 by one each, so the entries are already in descending order.
    static QList<Finding> list(int n)
    {
        QList<Finding> out;
        for (int i = 0; i < n; ++i)
            out.append(plainFinding(QStringLiteral("rule.r%1").arg(i), 1000 - i));
        return out;
    }

    FakeVolume volume;
    FakeClock clock;
    ManualDelayedCalls calls;
    std::unique_ptr<ScanService> service;
};

TEST_F(LivePublishingTest, FirstUnforcedCallPublishesAtOnceAndASecondWaitsTheRest)
{
    service->publishLiveFindings(list(1), false);
    EXPECT_EQ(service->findings().size(), 1);
    EXPECT_FALSE(service->pendingLiveFindings().has_value());

    clock.advanceMs(100);
    service->publishLiveFindings(list(2), false);
    EXPECT_EQ(service->findings().size(), 1);
    ASSERT_EQ(calls.pending().size(), 1);
    // The interval is 450 ms: 100 ms have passed since the first publication, which leaves 350.
    EXPECT_NEAR(calls.pending().first().seconds, 0.35, 1e-9);

    clock.advanceMs(350);
    calls.runAll();
    EXPECT_EQ(service->findings().size(), 2);
    EXPECT_FALSE(service->pendingLiveFindings().has_value());
    EXPECT_FALSE(service->hasFindingsPublishTask());
}

TEST_F(LivePublishingTest, TheDelayIsNeverShorterThanTheFloor)
{
    service->publishLiveFindings(list(1), false);
    clock.advanceMs(420);
    service->publishLiveFindings(list(2), false);
    ASSERT_EQ(calls.pending().size(), 1);
    // Only 30 ms of the 450 remain after 420, and the delay is raised to the floor of 50 ms.
    EXPECT_NEAR(calls.pending().first().seconds, 0.05, 1e-9);
}

TEST_F(LivePublishingTest, ManyCallsInOneIntervalStartOneTaskThatPublishesTheNewest)
{
    service->publishLiveFindings(list(1), false);
    // The calls come 50 to 250 ms after the first publication, all inside the interval. The first
    // of them schedules the task and the later ones just replace the pending list.
    for (int n = 2; n <= 6; ++n) {
        clock.advanceMs(50);
        service->publishLiveFindings(list(n), false);
    }
    EXPECT_EQ(calls.pending().size(), 1);
    calls.runAll();
    EXPECT_EQ(service->findings().size(), 6);
}

TEST_F(LivePublishingTest, AForcedCallWinsOverAWaitingPublication)
{
    service->publishLiveFindings(list(1), false);
    clock.advanceMs(100);
    service->publishLiveFindings(list(2), false);
    ASSERT_TRUE(service->hasFindingsPublishTask());
    service->publishLiveFindings(list(3), true);
    EXPECT_EQ(service->findings().size(), 3);
    EXPECT_TRUE(calls.pending().isEmpty());
    EXPECT_FALSE(service->pendingLiveFindings().has_value());
}

TEST_F(LivePublishingTest, ACancelledPublicationThatStillFiresTouchesNothing)
{
    // A scheduler that cannot take a call back: the stale call must notice.
    struct Sticky : ManualDelayedCalls {
        // Keeps the call queued, so runAll() still fires the publication of list(2) after it was
        // cancelled.
        void cancel(Handle) override {}
    } sticky;
    DelayedCalls::setSharedForTesting(&sticky);
    service->publishLiveFindings(list(1), false);
    clock.advanceMs(100);
    service->publishLiveFindings(list(2), false);
    service->publishLiveFindings(list(3), true);
    // Neither the pending nor the forced list has four entries, so any write by the stale call
    // would change the count.
    service->setFindings(list(4));
    sticky.runAll();
    EXPECT_EQ(service->findings().size(), 4);
    // The local scheduler is about to go out of scope while the service lives on until TearDown.
    DelayedCalls::setSharedForTesting(&calls);
}

TEST_F(LivePublishingTest, ProgressWithinTheIntervalIsDroppedAndForcedProgressAlwaysShows)
{
    auto progress = [](int files) {
        ScanProgress p;
        p.filesVisited = files;
        p.phase = QStringLiteral("Measuring x");
        return p;
    };
    service->publishProgress(progress(1), false);
    EXPECT_EQ(service->progress().filesVisited, 1);
    clock.advanceMs(100);
    service->publishProgress(progress(2), false);
    // 100 ms after the last shown update is too early, and 200 ms is enough. The dropped update is
    // not shown later.
    EXPECT_EQ(service->progress().filesVisited, 1);
    clock.advanceMs(100);
    service->publishProgress(progress(3), false);
    EXPECT_EQ(service->progress().filesVisited, 3);
    service->publishProgress(progress(4), true);
    EXPECT_EQ(service->progress().filesVisited, 4);

    // A phase text set directly neither waits nor delays the next update.
    clock.advanceMs(150);
    service->setPhase(QStringLiteral("Scanning project artifacts"));
    EXPECT_EQ(service->progress().phase, "Scanning project artifacts");
    // Sent at the same clock time as setPhase and 150 ms after the last progress. Had the phase
    // text restarted the interval, this update would be dropped.
    service->publishProgress(progress(5), false);
    EXPECT_EQ(service->progress().filesVisited, 5);
}

} // namespace
