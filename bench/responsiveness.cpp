// Runs a full scan with the main window on screen (offscreen platform) and a
// heartbeat on the GUI thread, and prints the longest time the GUI thread
// went without serving its event loop, with the phase it happened in, the
// scan's wall time and the CPU time it used, the longest single event's
// processor time and the events the longest stall held.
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
#include <QElapsedTimer>
#include <QTest>
#include <ctime>

namespace {

// The GUI thread's processor time, which a busy machine does not stretch.
qint64 threadCpuUs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}

// Times every event the GUI thread delivers at the top level: the longest
// one's processor time says what the window's code costs in one go, apart
// from what other processes took from the machine meanwhile.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    qint64 longestCpuUs = 0;
    QString longestWhat;
    // Every top-level event of half a millisecond or more, timed from `wall`.
    struct Traced {
        qint64 startUs, wallUs, cpuUs;
        QString what;
    };
    QList<Traced> trace;
    QElapsedTimer wall;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        const qint64 start = threadCpuUs();
        const qint64 wallStart = wall.nsecsElapsed() / 1000;
        const QString what = QString::fromLatin1(receiver->metaObject()->className()) + u' ' + receiver->objectName()
                           + QStringLiteral(" event ") + QString::number(int(event->type()));
        const bool handled = QApplication::notify(receiver, event);
        const qint64 spent = threadCpuUs() - start;
        const qint64 wallSpent = wall.nsecsElapsed() / 1000 - wallStart;
        if (wallSpent >= 500)
            trace.append({wallStart, wallSpent, spent, what});
        if (spent > longestCpuUs) {
            longestCpuUs = spent;
            longestWhat = what;
        }
        --m_depth;
        return handled;
    }

private:
    int m_depth = 0;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    app.wall.start();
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
    // On screen and drawn once before the scan starts: the first paint is
    // the window's opening, not the scan's.
    (void)QTest::qWaitForWindowExposed(&window);
    const ScanTiming timing = ScanTiming::run(scan, [&] {
        app.longestCpuUs = 0; // the scan's events only
        window.startScanAction()->trigger();
    });

    std::printf("scan: %.1fs, phase at the end \"%s\", %lld findings, %lld heartbeats\n", double(timing.scanMs) / 1000.0,
                qPrintable(scan.progress().phase), static_cast<long long>(scan.findings().size()),
                static_cast<long long>(timing.beats));
    std::printf("longest GUI-thread stall: %lld ms (during \"%s\")\n", static_cast<long long>(timing.longestStallMs),
                qPrintable(timing.stallPhase));
    std::printf("longest single event on the GUI thread: %.1f ms of processor time (%s)\n",
                double(app.longestCpuUs) / 1000.0, qPrintable(app.longestWhat));
    const bool met = timing.longestStallMs <= 17;
    std::printf("target (at most 17 ms, one frame at 60 Hz): %s\n", met ? "met" : "MISSED");
    timing.print();
    // What the GUI thread did during the longest stall: each event of half a
    // millisecond or more, from the beat before it, with its wall and
    // processor time (a wall time far above the processor's: the thread
    // waited, or the machine gave its core to another process).
    std::printf("events of the longest stall (ms from its start, wall, processor):\n");
    const qint64 endUs = (timing.stallEndedAtMs - app.wall.msecsSinceReference()) * 1000;
    const qint64 beginUs = endUs - (timing.longestStallMs + 5) * 1000;
    for (const auto &t : app.trace)
        if (t.startUs + t.wallUs >= beginUs && t.startUs <= endUs)
            std::printf("  %+6.1f %5.1f %5.1f %s\n", double(t.startUs - beginUs) / 1000.0, double(t.wallUs) / 1000.0,
                        double(t.cpuUs) / 1000.0, qPrintable(t.what));
    if (scan.progress().phase != QLatin1String("Done"))
        return 2;
    return met || (argc > 2 && qstrcmp(argv[2], "--no-target") == 0) ? 0 : 1;
}
