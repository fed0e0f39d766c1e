// Runs a full scan with the main window on screen (offscreen platform) and a
// heartbeat on the GUI thread, and prints the longest time the GUI thread
// went without serving its event loop, with the phase it happened in.
//   responsiveness ROOT
// ROOT is mapped as the volume root; the home folder, the caches and the
// preferences follow HOME and the XDG variables: point them into the tree
// and a scratch folder.
#include "platform/SystemPaths.h"
#include "scan/ScanService.h"
#include "views/window/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: responsiveness ROOT\n");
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

    QObject::connect(&scan, &ScanService::isScanningChanged, &app, [&] {
        if (!scan.isScanning())
            QTimer::singleShot(200, &app, &QCoreApplication::quit); // the end of a scan is watched too
    });
    QTimer::singleShot(0, &app, [&] {
        clock.start();
        heartbeat.start();
        window.startScanAction()->trigger();
    });
    app.exec();

    const double seconds = double(clock.elapsed()) / 1000.0;
    std::printf("scan: %.1fs, phase at the end \"%s\", %lld findings, %lld heartbeats\n", seconds,
                qPrintable(scan.progress().phase), static_cast<long long>(scan.findings().size()),
                static_cast<long long>(beats));
    std::printf("longest GUI-thread stall: %lld ms (during \"%s\")\n", static_cast<long long>(longestStall),
                qPrintable(stallPhase));
    const bool met = longestStall <= 50;
    std::printf("target (at most 50 ms): %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
