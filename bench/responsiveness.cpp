// Runs a full scan with the main window on screen (offscreen platform) and a
// heartbeat on the GUI thread, and prints the longest time the GUI thread
// went without serving its event loop, with the phase it happened in, the
// scan's wall time and the CPU time it used.
//   responsiveness ROOT [--no-target]
// ROOT is mapped as the volume root; the home folder, the caches and the
// preferences follow HOME and the XDG variables: point them into the tree
// and a scratch folder. The scan starts once the last-scan cache is read, as
// a user's click would. The exit status is 1 when the stall target is missed,
// unless --no-target (bench/scan-bench.sh), and 2 when the scan did not end
// "Done". The time of each phase is the scan's own record: run with
// QT_LOGGING_RULES="sweepstead.scan.phases.info=true" to have it on stderr.
#include "platform/SystemPaths.h"
#include "scan/ScanService.h"
#include "views/window/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {
double cpuSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: responsiveness ROOT [--no-target]\n");
        return 2;
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Sweepstead"));
    QCoreApplication::setApplicationName(QStringLiteral("Sweepstead"));
    SystemPaths::setLocation(SystemPaths::VolumeRoot, QString::fromLocal8Bit(argv[1]));

    ScanService scan;
    MainWindow window(&scan);
    window.show();

    constexpr int beatMs = 5;
    QElapsedTimer clock;
    qint64 lastBeat = -1;
    qint64 longestStall = 0;
    QString stallPhase;
    qint64 beats = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(beatMs);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (lastBeat >= 0 && now - lastBeat - beatMs > longestStall) {
            longestStall = now - lastBeat - beatMs;
            stallPhase = scan.progress().phase;
        }
        lastBeat = now;
        ++beats;
    });

    double cpuAtStart = 0;
    qint64 scanMs = 0;
    double scanCpu = 0;
    QObject::connect(&scan, &ScanService::isScanningChanged, &app, [&] {
        if (scan.isScanning())
            return;
        scanMs = clock.elapsed();
        scanCpu = cpuSeconds() - cpuAtStart;
        QTimer::singleShot(200, &app, &QCoreApplication::quit); // the end of a scan is watched too
    });
    QTimer start;
    start.setInterval(2);
    QObject::connect(&start, &QTimer::timeout, &app, [&] {
        if (!scan.restoreFinished().isFinished())
            return;
        start.stop();
        cpuAtStart = cpuSeconds();
        clock.start();
        heartbeat.start();
        window.startScanAction()->trigger();
    });
    start.start();
    app.exec();

    const double seconds = double(clock.elapsed()) / 1000.0;
    std::printf("scan: %.1fs, phase at the end \"%s\", %lld findings, %lld heartbeats\n", seconds,
                qPrintable(scan.progress().phase), static_cast<long long>(scan.findings().size()),
                static_cast<long long>(beats));
    std::printf("longest GUI-thread stall: %lld ms (during \"%s\")\n", static_cast<long long>(longestStall),
                qPrintable(stallPhase));
    const bool met = longestStall <= 50;
    std::printf("target (at most 50 ms): %s\n", met ? "met" : "MISSED");
    std::printf("scan_ms=%lld cpu_ms=%lld stall_ms=%lld\n", static_cast<long long>(scanMs),
                static_cast<long long>(scanCpu * 1000), static_cast<long long>(longestStall));
    if (scan.progress().phase != QLatin1String("Done"))
        return 2;
    return met || (argc > 2 && qstrcmp(argv[2], "--no-target") == 0) ? 0 : 1;
}
