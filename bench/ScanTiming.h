// What the scan benchmarks measure of one whole scan: they start it once the
// last-scan cache is read (as a user's click would), beat a 5 ms heartbeat on
// the GUI thread meanwhile, and take the scan's wall time, the CPU time the
// process used for it and the GUI thread's longest stall.
#pragma once
#include "scan/ScanService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

struct ScanTiming {
    qint64 scanMs = 0;
    qint64 cpuMs = 0;
    qint64 longestStallMs = 0;
    QString stallPhase;
    qint64 beats = 0;
    qint64 stallEndedAtMs = 0; // the monotonic clock's reading when the longest stall ended

    // Runs the application's event loop until the scan `start` begins has
    // ended and 200 ms more (the end of a scan is watched too).
    static ScanTiming run(ScanService &scan, const std::function<void()> &start)
    {
        constexpr int beatMs = 5;
        ScanTiming timing;
        QElapsedTimer clock;
        qint64 lastBeat = -1;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(beatMs);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            if (lastBeat >= 0 && now - lastBeat - beatMs > timing.longestStallMs) {
                timing.longestStallMs = now - lastBeat - beatMs;
                timing.stallPhase = scan.progress().phase;
                timing.stallEndedAtMs = clock.msecsSinceReference() + now;
            }
            lastBeat = now;
            ++timing.beats;
        });
        double cpuAtStart = 0;
        QObject::connect(&scan, &ScanService::isScanningChanged, QCoreApplication::instance(), [&] {
            if (scan.isScanning())
                return;
            timing.scanMs = clock.elapsed();
            timing.cpuMs = qint64((cpuSeconds() - cpuAtStart) * 1000);
            QTimer::singleShot(200, QCoreApplication::instance(), &QCoreApplication::quit);
        });
        QTimer begin;
        begin.setInterval(2);
        QObject::connect(&begin, &QTimer::timeout, QCoreApplication::instance(), [&] {
            if (!scan.restoreFinished().isFinished())
                return;
            begin.stop();
            cpuAtStart = cpuSeconds();
            clock.start();
            heartbeat.start();
            start();
        });
        begin.start();
        QCoreApplication::exec();
        return timing;
    }

    // "scan_ms=… cpu_ms=… stall_ms=…" for bench/alternating-runs.py.
    void print() const
    {
        std::printf("scan_ms=%lld cpu_ms=%lld stall_ms=%lld\n", static_cast<long long>(scanMs),
                    static_cast<long long>(cpuMs), static_cast<long long>(longestStallMs));
    }

private:
    static double cpuSeconds()
    {
        rusage usage {};
        ::getrusage(RUSAGE_SELF, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
};
