/*
 * Drives a ScanService through start, pause, resume, stop, restart and failure, and checks the
 * state it shows at each point. The scan itself is replaced by small pipelines that run on a
 * worker thread and stop at semaphores or steps the test controls. Their changes reach the service
 * on the GUI thread through run.apply, so the tests wait with waitUntil until a phase has arrived.
 * Each start or stop raises the generation, by which the service tells a running scan from one it
 * has given up. Other tests cover thread priority, scan inputs and the Trash figures.
 */
#include "PhaseWalkPipeline.h"
#include "ScanServiceTestSupport.h"

#include "../model/FindingFixtures.h"
#include "inventories/SpaceMapInventory.h"
#include "platform/SystemPaths.h"
#include "platform/WorkerPriority.h"
#include "scan/ScanResultCache.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class ScanServiceControlTest : public IsolatedTest {
protected:
    // Belongs to the fixture, so it outlives the services, which the tests create as local
    // variables.
    FakeVolume volume;
};

TEST_F(ScanServiceControlTest, StartsIdleWithNothingCached)
{
    ScanService service(volume.environment(), {});
    // The restore runs even when there is no cache file, and the checks below describe the state
    // after it.
    ASSERT_TRUE(waitForRestore(service));
    EXPECT_FALSE(service.isScanning());
    EXPECT_FALSE(service.isPaused());
    EXPECT_EQ(service.progress().phase, "Idle");
    EXPECT_EQ(service.progress().filesVisited, 0);
    EXPECT_TRUE(service.findings().isEmpty());
    EXPECT_FALSE(service.showingCachedResults());
    EXPECT_FALSE(service.lastScanDate().has_value());
    EXPECT_EQ(service.scanGeneration(), 0);
    // The Trash is measured off the GUI thread and applied when it arrives.
    EXPECT_TRUE(waitUntil([&] { return service.volumeStats().trashBytes == 8192; }));
    EXPECT_EQ(service.volumeStats().volumeName, "Test Volume");
}

// The steps hold the worker at each phase until release() lets it go on. This gives the test a
// fixed point at which to pause, and lets it see whether the worker has gone past its checkpoint.
TEST_F(ScanServiceControlTest, RunsPausesResumesAndFinishes)
{
    SteppedPipeline steps({"Reading disk capacity", "Mapping entire volume"});
    ScanService service(volume.environment(), steps.pipeline());
    service.startScan();
    EXPECT_TRUE(service.isScanning());
    EXPECT_EQ(service.scanGeneration(), 1);
    ASSERT_TRUE(steps.waitReached());
    // Reaching the step on the worker is not enough: the phase text arrives at the service a
    // little later, when events are processed.
    ASSERT_TRUE(waitUntil([&] { return service.progress().phase == "Reading disk capacity"; }));

    service.pause();
    EXPECT_TRUE(service.isPaused());
    EXPECT_EQ(service.progress().phase, "Paused");
    service.pause(); // already paused: nothing changes
    // Had the second pause been carried out, it would have stored "Paused" as the phase to return
    // to, and resume could not bring back the real one.
    EXPECT_EQ(service.phaseBeforePause(), "Reading disk capacity");

    // The worker reaches its checkpoint and holds there.
    steps.release();
    QCoreApplication::processEvents();
    // A short wait that is meant to run out: the second step must not be reached while the scan is
    // paused.
    EXPECT_FALSE(steps.waitReached(200));
    EXPECT_EQ(service.progress().phase, "Paused");

    service.resume();
    EXPECT_FALSE(service.isPaused());
    // The old phase is back at once, before the worker has reported anything new.
    EXPECT_EQ(service.progress().phase, "Reading disk capacity");
    ASSERT_TRUE(steps.waitReached());
    steps.release();
    ASSERT_TRUE(waitUntil([&] { return !service.isScanning(); }));
    EXPECT_EQ(service.progress().phase, "Done");
    EXPECT_TRUE(service.lastScanDate().has_value());
    EXPECT_FALSE(service.errorMessage().has_value());
}

TEST_F(ScanServiceControlTest, PauseAndResumeOutsideAScanChangeNothing)
{
    ScanService service(volume.environment(), {});
    service.pause();
    EXPECT_FALSE(service.isPaused());
    EXPECT_EQ(service.progress().phase, "Idle");
    service.resume();
    EXPECT_EQ(service.progress().phase, "Idle");
}

TEST_F(ScanServiceControlTest, StopWhileIdleRaisesTheGeneration)
{
    ScanService service(volume.environment(), {});
    service.stop();
    // The number goes up although no scan was running, so it counts stops as well as starts.
    EXPECT_EQ(service.scanGeneration(), 1);
    EXPECT_FALSE(service.isScanning());
    EXPECT_EQ(service.progress().phase, "Stopped");
    EXPECT_FALSE(service.lastScanDate().has_value());
}

TEST_F(ScanServiceControlTest, StopWhilePausedWakesTheScanAndKeepsPendingFindings)
{
    // The clock and the delayed calls are declared before the service and therefore outlive it.
    // The clock stands still, so the second publish below falls within the 0.45 s of the first and
    // has to wait for a delayed call that the test does not run.
    FakeClock clock;
    Clock::setCurrentForTesting(&clock);
    ManualDelayedCalls calls;
    DelayedCalls::setSharedForTesting(&calls);

    SteppedPipeline steps({"Scanning known caches"});
    ScanService service(volume.environment(), steps.pipeline());
    service.startScan();
    ASSERT_TRUE(steps.waitReached());
    service.publishLiveFindings({plainFinding()}, false); // published at once
    const QList<Finding> pending = {plainFinding(), plainFinding()};
    service.publishLiveFindings(pending, false); // within 0.45 s: pending
    ASSERT_TRUE(service.pendingLiveFindings().has_value());

    // Stopping from a pause has three things to do: end the pause, so that the held worker can
    // leave its checkpoint, show the pending findings, and drop the delayed call that would have
    // shown them later.
    service.pause();
    service.stop();
    EXPECT_FALSE(service.isPaused());
    EXPECT_FALSE(service.isScanning());
    EXPECT_EQ(service.progress().phase, "Stopped");
    EXPECT_EQ(service.findings(), pending);
    EXPECT_FALSE(service.hasFindingsPublishTask());
    EXPECT_TRUE(calls.pending().isEmpty());
    // A stopped scan that was running gets a date, unlike a stop while idle.
    EXPECT_TRUE(service.lastScanDate().has_value());

    // The stopped scan ends at its checkpoint and writes nothing afterwards.
    steps.release();
    QTest::qWait(100);
    EXPECT_EQ(service.progress().phase, "Stopped");

    DelayedCalls::setSharedForTesting(nullptr);
    Clock::setCurrentForTesting(nullptr);
}

TEST_F(ScanServiceControlTest, ARestartLeavesNoTraceOfTheOldScan)
{
    // The first scan keeps writing after it was superseded; none of it lands.
    auto oldReleased = std::make_shared<QSemaphore>();
    // The semaphores are shared pointers copied into the pipeline, so they stay alive for as long
    // as a worker still uses them.
    auto oldReached = std::make_shared<QSemaphore>();
    auto secondGate = std::make_shared<QSemaphore>();
    ScanService service(volume.environment(), {});
    service.setPipeline([oldReleased, oldReached, secondGate](ScanRun &run, const ScanInputs &) {
        if (run.generation() == 1) {
            oldReached->release();
            // Nothing can interrupt this wait, so the first worker is still alive when the second
            // scan starts. It then tries both ways of reaching the service: an apply and an
            // exception.
            oldReleased->acquire();
            run.apply([](ScanService &s) {
                s.setPhase(QStringLiteral("old scan"));
                s.setFindings({plainFinding()});
            });
            throw std::runtime_error("old scan failed late");
        }
        run.apply([](ScanService &s) { s.setPhase(QStringLiteral("second scan")); });
        // Keeps the second scan running, so that the checks on phase and isScanning below concern
        // a live scan.
        secondGate->acquire();
        run.waitIfPaused();
    });
    service.startScan();
    ASSERT_TRUE(oldReached->tryAcquire(1, 5000));
    service.startScan();
    // A restart raises the generation by one only, although it also stops the scan that was
    // running.
    EXPECT_EQ(service.scanGeneration(), 2);
    ASSERT_TRUE(waitUntil([&] { return service.progress().phase == "second scan"; }));
    oldReleased->release();
    // Processes events for a while, so that something wrongly passed on by the old scan would have
    // time to show.
    QTest::qWait(150);
    EXPECT_EQ(service.progress().phase, "second scan");
    EXPECT_TRUE(service.findings().isEmpty());
    EXPECT_FALSE(service.errorMessage().has_value());
    EXPECT_TRUE(service.isScanning());
    service.stop();
    // Lets the second worker out of its wait, now that its scan has been stopped.
    secondGate->release();
}

TEST_F(ScanServiceControlTest, AnErrorEndsTheScanWithItsMessage)
{
    ScanService service(volume.environment(), [](ScanRun &run, const ScanInputs &) {
        run.apply([](ScanService &s) { s.setPhase(QStringLiteral("Loading rule packs")); });
        throw std::runtime_error("Expected colon: broken line");
    });
    service.startScan();
    ASSERT_TRUE(waitUntil([&] { return !service.isScanning(); }));
    // The text of the exception becomes the error message. A failed scan is dated like a finished
    // one.
    EXPECT_EQ(service.progress().phase, "Error");
    ASSERT_TRUE(service.errorMessage().has_value());
    EXPECT_EQ(*service.errorMessage(), "Expected colon: broken line");
    EXPECT_TRUE(service.lastScanDate().has_value());

    // The next start clears the error.
    service.setPipeline([](ScanRun &, const ScanInputs &) {});
    service.startScan();
    // Checked directly after the start, before events are processed, so it is the start that
    // clears the message and not the end of the scan.
    EXPECT_FALSE(service.errorMessage().has_value());
    ASSERT_TRUE(waitUntil([&] { return !service.isScanning(); }));
}

// Whoever reacts to the end of a scan (the scanning flag falling) can tell
// a completed scan from a stopped or failed one.
TEST_F(ScanServiceControlTest, TheStateAtTheEndTellsHowTheScanEnded)
{
    enum class End { done, stop, stopWhilePaused, fail };
    const struct {
        const char *name;
        End end;
        ScanState state;
    } cases[] = {
        {"done", End::done, ScanState::finished},
        {"stopped", End::stop, ScanState::stopped},
        {"stopped while paused", End::stopWhilePaused, ScanState::stopped},
        {"failed", End::fail, ScanState::failed},
    };
    for (const auto &c : cases) {
        auto gate = std::make_shared<QSemaphore>();
        auto reached = std::make_shared<QSemaphore>();
        const End end = c.end;
        ScanService service(volume.environment(), [gate, reached, end](ScanRun &run, const ScanInputs &) {
            run.apply([](ScanService &s) { s.setPhase(QStringLiteral("Scanning known caches")); });
            reached->release();
            // Waits in turns of 10 ms and looks for a cancel in between, so a stop ends the worker
            // although the gate is never opened in those cases.
            while (!gate->tryAcquire(1, 10))
                run.throwIfCancelled();
            if (end == End::fail)
                throw std::runtime_error("broken");
            run.apply([](ScanService &s) { s.setPhase(QStringLiteral("Done")); });
        });
        EXPECT_EQ(service.scanState(), ScanState::idle) << c.name;
        std::optional<ScanState> atEnd;
        // The signal also comes at the start, so only the falling flag is recorded. The state is
        // read inside the handler: it has to be set before the signal goes out, not shortly after.
        QObject::connect(&service, &ScanService::isScanningChanged, [&] {
            if (!service.isScanning())
                atEnd = service.scanState();
        });
        service.startScan();
        ASSERT_TRUE(reached->tryAcquire(1, 5000)) << c.name;
        ASSERT_TRUE(waitUntil([&] { return service.progress().phase == "Scanning known caches"; })) << c.name;
        EXPECT_EQ(service.scanState(), ScanState::scanning) << c.name;
        service.pause();
        EXPECT_EQ(service.scanState(), ScanState::paused) << c.name;
        // Three of the cases go on before they end, and one is stopped while still paused. Both
        // kinds of stop have to give the same state.
        if (end != End::stopWhilePaused)
            service.resume();
        if (end == End::stop || end == End::stopWhilePaused)
            service.stop();
        else
            gate->release();
        ASSERT_TRUE(waitUntil([&] { return atEnd.has_value(); })) << c.name;
        EXPECT_EQ(*atEnd, c.state) << c.name;
        EXPECT_EQ(service.scanState(), c.state) << c.name;
    }
}

// The scan keeps every core busy for minutes: it runs below the GUI thread,
// and so do the walks it hands to the file-system pool.
TEST_F(ScanServiceControlTest, TheScanAndItsWalksRunBelowTheGuiThread)
{
    // -100 lies outside the range of nice values, so a value that was not written cannot pass for
    // a measured one.
    auto niceOfScan = std::make_shared<std::atomic<int>>(-100);
    auto niceOfWalk = std::make_shared<std::atomic<int>>(-100);
    ScanService service(volume.environment(), [niceOfScan, niceOfWalk](ScanRun &, const ScanInputs &) {
        *niceOfScan = WorkerPriority::currentThreadNice();
        SpaceMapInventory::mapVolume(0, [niceOfWalk](const ScanProgress &) {
            // The progress callback may also run on the GUI thread, whose priority would spoil the
            // measurement.
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                *niceOfWalk = WorkerPriority::currentThreadNice();
        });
    });
    // Points the walk at a small folder of the test instead of the real volume. It has to be set
    // before the start, because the scan may read it right away.
    SystemPaths::setLocation(SystemPaths::VolumeRoot, env.makeFolder("volume"));
    env.makeFile("volume/usr/lib.bin", 4096);
    service.startScan();
    ASSERT_TRUE(waitUntil([&] { return !service.isScanning(); }));
    // Nice values end at 19 and a higher one means a lower priority, so the sum is capped there.
    const int expected = std::min(19, WorkerPriority::mainThreadNice() + WorkerPriority::kNiceSteps);
    EXPECT_EQ(niceOfScan->load(), expected);
    EXPECT_EQ(niceOfWalk->load(), expected);
    // The thread that starts the scan must keep its own priority.
    EXPECT_EQ(WorkerPriority::currentThreadNice(), WorkerPriority::mainThreadNice());
}

TEST_F(ScanServiceControlTest, StartMarksResultsOnScreenAsCached)
{
    ScanService service(volume.environment(), [](ScanRun &run, const ScanInputs &) { run.waitIfPaused(); });
    service.startScan();
    EXPECT_FALSE(service.showingCachedResults());
    ASSERT_TRUE(waitUntil([&] { return !service.isScanning(); }));
    // The first scan began with nothing on screen, so nothing was marked. With a finding set, the
    // next start has older results to mark as cached.
    service.setFindings({plainFinding()});
    service.startScan();
    EXPECT_TRUE(service.showingCachedResults());
    ASSERT_TRUE(waitUntil([&] { return !service.isScanning(); }));
}

TEST_F(ScanServiceControlTest, TheScanSeesTheInputsOfItsStart)
{
    // Declared before the service, because the pipeline writes to it by reference from the worker.
    // The test reads it only after the scan has ended.
    ScanInputs seen;
    ScanService service(volume.environment(), [&seen](ScanRun &, const ScanInputs &inputs) { seen = inputs; });
    IgnoreStore ignore;
    ignore.paths = {QStringLiteral("/ignored")};
    service.setIgnoreStore(ignore);
    EXPECT_EQ(service.largeThreshold(), 104857600); // every launch starts at 100 MiB
    service.setLargeThreshold(125829120);
    service.startScan();
    service.setLargeThreshold(2097152000); // a change during the scan counts from the next one
    ASSERT_TRUE(waitUntil([&] { return !service.isScanning(); }));
    EXPECT_EQ(seen.ignoreStore.paths, QStringList{"/ignored"});
    EXPECT_EQ(seen.largeThreshold, 125829120);
    EXPECT_TRUE(seen.scanStartedAt.isValid());

    service.startScan();
    ASSERT_TRUE(waitUntil([&] { return !service.isScanning(); }));
    // The value set during the first scan, 2000 MiB, was held back from that scan, which saw 120
    // MiB, and reaches the second.
    EXPECT_EQ(seen.largeThreshold, 2097152000);
}

TEST_F(ScanServiceControlTest, RecordReclaimedCountsBytesAndRemeasuresTheTrash)
{
    // The Trash measurement waits for the test, to show the reading before it.
    auto measuring = std::make_shared<QSemaphore>(1);
    ScanServiceEnvironment env = volume.environment();
    env.trashSize = [this, measuring] {
        measuring->acquire();
        return volume.trashBytes;
    };
    ScanService service(env, {});
    ASSERT_TRUE(waitUntil([&] { return service.volumeStats().trashBytes == 8192; }));
    // Zero and negative amounts must not change the sum for the session.
    service.recordReclaimed(0);
    service.recordReclaimed(-5);
    EXPECT_EQ(service.sessionDeletedBytes(), 0);

    volume.trashBytes = 12288;
    service.recordReclaimed(4096);
    EXPECT_EQ(service.sessionDeletedBytes(), 4096);
    QTest::qWait(50);
    EXPECT_EQ(service.volumeStats().trashBytes, 0); // until the measurement arrives
    // Ten permits are more than needed, so the measurement after the last recordReclaimed does not
    // block either.
    measuring->release(10);
    ASSERT_TRUE(waitUntil([&] { return service.volumeStats().trashBytes == 12288; }));
    service.recordReclaimed(1);
    EXPECT_EQ(service.sessionDeletedBytes(), 4097);
}

// What another program emptied from the Trash is off the disk: the
// session's Trash figure follows the journal's word on its moves, all of an
// item or the part removed, and a changed Trash size is announced.
TEST_F(ScanServiceControlTest, TheSessionTrashFigureFollowsWhatTheTrashStillHolds)
{
    ScanService service(volume.environment(), {});
    ASSERT_TRUE(waitUntil([&] { return service.volumeStats().trashBytes == 8192; }));
    QSignalSpy trashChanged(&service, &ScanService::trashSizeChanged);
    const QString trash = env.dataHome() + "/Trash/files/";
    volume.trashBytes = 8192 + 60'000;
    // The two items add up to the 60'000 bytes given. The 5'000 recorded next name no destination:
    // they count as deleted but not as trashed, which makes 65'000 deleted in all.
    service.recordReclaimed(60'000, ScanService::ReclaimedTo::trash,
                            {TrashedItem{env.home() + "/go/pkg/mod", trash + "mod", 50'000, std::nullopt, std::nullopt, {}},
                             TrashedItem{env.home() + "/other", trash + "other", 10'000, std::nullopt, std::nullopt, {}}});
    service.recordReclaimed(5'000);
    ASSERT_TRUE(waitUntil([&] { return service.volumeStats().trashBytes == 68192; }));
    // Two calls were recorded, but the size is announced only once.
    EXPECT_EQ(trashChanged.size(), 1);
    EXPECT_EQ(service.sessionTrashedBytes(), 60'000);

    // Builds a journal entry that shares its trashPath with one of the items above, the only value
    // by which the two can be matched.
    const auto entry = [&](const QString &name, ReclaimJournalEntry::Status status, bool infoGone,
                           std::optional<qint64> left) {
        ReclaimJournalEntry e;
        e.id = name;
        e.trashPath = trash + name;
        e.status = status;
        e.trashInfoGone = infoGone;
        e.leftBytes = left;
        return e;
    };
    using S = ReclaimJournalEntry::Status;
    // A known rest counts before the status: mod with 36'700 left gives 46'700 together with
    // other, and still 36'700 when it is marked gone. A missing info file without a known rest
    // changes nothing. In the last case other has no entry and keeps its 10'000, and the unrelated
    // entry is passed over.
    const struct {
        QList<ReclaimJournalEntry> entries;
        qint64 inTrash;
    } cases[] = {
        {{entry("mod", S::Restorable, false, {}), entry("other", S::Restorable, false, {})}, 60'000},
        {{entry("mod", S::Restorable, true, {}), entry("other", S::Restorable, false, {})}, 60'000},
        {{entry("mod", S::Restorable, true, 36'700), entry("other", S::Restorable, false, {})}, 46'700},
        {{entry("mod", S::Gone, true, 36'700), entry("other", S::Gone, false, {})}, 36'700},
        {{entry("mod", S::Gone, false, {}), entry("other", S::Gone, false, {})}, 0},
        {{entry("mod", S::Gone, false, {}), entry("unrelated", S::Gone, false, {})}, 10'000},
    };
    for (const auto &c : cases) {
        // The figure is worked out anew from the recorded items, not lowered step by step: after
        // the 0 of the fifth case it is back at 10'000 in the sixth. The deleted total stays as it
        // was.
        service.followTrashContents(c.entries);
        EXPECT_EQ(service.sessionTrashedBytes(), c.inTrash);
        EXPECT_EQ(service.sessionDeletedBytes(), 65'000);
    }
}

TEST_F(ScanServiceControlTest, EveryPhaseTextIsShownInOrder)
{
    ScanService service(volume.environment(), phaseWalkPipeline());
    QStringList seen;
    QObject::connect(&service, &ScanService::progressChanged, [&] {
        // The signal can come several times within one phase, so a text is added only when it
        // differs from the last one seen.
        if (seen.isEmpty() || seen.last() != service.progress().phase)
            seen.append(service.progress().phase);
    });
    service.startScan();
    ASSERT_TRUE(waitUntil([&] { return !service.isScanning(); }));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), "Stopped"); // start stops whatever ran before
    seen.removeFirst();
    EXPECT_EQ(seen, ScanPhases::all());
}
} // namespace
