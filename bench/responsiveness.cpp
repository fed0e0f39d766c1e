// Runs a full scan with the main window on screen (offscreen platform) and a
// heartbeat on the GUI thread, and prints the longest time the GUI thread
// went without serving its event loop, with the phase it happened in, the
// scan's wall time and the CPU time it used.
//   responsiveness ROOT [--no-target]
// ROOT is mapped as the volume root; the home folder, the caches and the
// preferences follow HOME and the XDG variables: point them into the tree
// and a scratch folder. The exit status is 1 when the stall target is
// missed (unless --no-target), 2 when the scan did not end "Done".
#include "ScanTiming.h"
#include "platform/SystemPaths.h"
#include "views/window/MainWindow.h"

#include <QAction>
#include <QApplication>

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
    const ScanTiming timing = ScanTiming::run(scan, [&] { window.startScanAction()->trigger(); });

    std::printf("scan: %.1fs, phase at the end \"%s\", %lld findings, %lld heartbeats\n", double(timing.scanMs) / 1000.0,
                qPrintable(scan.progress().phase), static_cast<long long>(scan.findings().size()),
                static_cast<long long>(timing.beats));
    std::printf("longest GUI-thread stall: %lld ms (during \"%s\")\n", static_cast<long long>(timing.longestStallMs),
                qPrintable(timing.stallPhase));
    const bool met = timing.longestStallMs <= 50;
    std::printf("target (at most 50 ms): %s\n", met ? "met" : "MISSED");
    timing.print();
    if (scan.progress().phase != QLatin1String("Done"))
        return 2;
    return met || (argc > 2 && qstrcmp(argv[2], "--no-target") == 0) ? 0 : 1;
}
