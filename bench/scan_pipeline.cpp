// Runs one whole scan of a real folder through the scan service, without a
// window, and prints "scan_ms=… cpu_ms=… stall_ms=…" (see ScanTiming.h).
//   scan_pipeline ROOT
// ROOT is mapped as the volume root; the home folder, the caches and the
// preferences follow HOME and the XDG variables (bench/scan-bench.sh points
// the caches at a scratch folder and leaves the home as it is). The time of
// each phase is the scan's own record: run with
// QT_LOGGING_RULES="sweepstead.scan.phases.info=true" to have it on stderr.
// The exit status is 2 when the scan did not end "Done".
#include "ScanTiming.h"
#include "platform/SystemPaths.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: scan_pipeline ROOT\n");
        return 2;
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Sweepstead"));
    QCoreApplication::setApplicationName(QStringLiteral("Sweepstead"));
    SystemPaths::setLocation(SystemPaths::VolumeRoot, QString::fromLocal8Bit(argv[1]));

    ScanService scan;
    ScanTiming::run(scan, [&] { scan.startScan(); }).print();
    return scan.progress().phase == QLatin1String("Done") ? 0 : 2;
}
