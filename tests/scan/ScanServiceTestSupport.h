#pragma once
#include "platform/Clock.h"
#include "platform/DelayedCalls.h"
#include "scan/ScanService.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <functional>

// Processes events until `done` holds (or the hang guard's time passes).
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = kHangGuardMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Waits (processing events) until the last scan read from the cache at
// construction is applied or dropped.
inline bool waitForRestore(const ScanService &service)
{
    return waitUntil([&] { return service.restoreFinished().isFinished(); });
}

// Volume readings without touching the real disk; counts the calls. The
// Trash is measured on the global pool and may still be measured when a test
// ends, so the fake outlives every measurement.
struct FakeVolume {
    ~FakeVolume() { QThreadPool::globalInstance()->waitForDone(); }

    int readings = 0;
    int trashMeasurements = 0;
    qint64 trashBytes = 8192;

    ScanServiceEnvironment environment()
    {
        ScanServiceEnvironment env;
        env.currentVolumeStats = [this] {
            ++readings;
            VolumeStats stats = VolumeStats::empty();
            stats.volumeName = QStringLiteral("Test Volume");
            stats.volumePath = QStringLiteral("/home/test");
            stats.totalCapacity = 1'000'000'000;
            stats.availableCapacity = 400'000'000;
            stats.availableImportant = 400'000'000;
            stats.refreshedAt = Clock::current().now();
            return stats;
        };
        env.trashSize = [this] {
            ++trashMeasurements;
            return trashBytes;
        };
        env.recordScanStarted = [] {};
        env.clearSimulatorAvailability = [] {};
        return env;
    }
};

// A pipeline whose steps the test releases one at a time: each step sets a
// phase text through the run, then waits for the test, then passes a
// checkpoint. Its state is shared with the worker, so a test may end while a
// scan still waits: the destructor opens the gate for good.
class SteppedPipeline {
public:
    explicit SteppedPipeline(QStringList phases) : m_state(std::make_shared<State>()) { m_state->phases = phases; }
    ~SteppedPipeline() { m_state->gate.release(100000); }

    ScanPipeline pipeline()
    {
        auto state = m_state;
        return [state](ScanRun &run, const ScanInputs &) {
            for (const QString &phase : state->phases) {
                run.apply([phase](ScanService &s) { s.setPhase(phase); });
                state->reached.release();
                state->gate.acquire();
                run.waitIfPaused();
            }
            run.apply([](ScanService &s) { s.setPhase(QStringLiteral("Done")); });
        };
    }
    // Blocks until the pipeline has set its next phase.
    bool waitReached(int timeoutMs = kHangGuardMs) { return m_state->reached.tryAcquire(1, timeoutMs); }
    void release(int steps = 1) { m_state->gate.release(steps); }

private:
    struct State {
        QStringList phases;
        QSemaphore reached;
        QSemaphore gate;
    };
    std::shared_ptr<State> m_state;
};

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
