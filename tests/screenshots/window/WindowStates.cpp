// The main window after start-up, during a scan and after one, from the
// developer-home fixture.
#include "scan/ScanFixture.h"
#include "scan/ScanService.h"
#include "screenshots/ScreenshotState.h"
#include "screenshots/ScreenshotWindow.h"
#include "views/window/MainWindow.h"
#include "views/window/WindowController.h"

#include <QAction>
#include <QThread>
#include <QThreadPool>

namespace {

// A scan that shows one phase and path until it is stopped.
void endlessScan(ScanRun &run, const ScanInputs &)
{
    run.apply([](ScanService &s) {
        ScanProgress progress = s.progress();
        progress.phase = QStringLiteral("Scanning developer caches");
        progress.currentPath = homeFolderPath() + QStringLiteral("/Library/Developer/Xcode/DerivedData/"
                                                                 "ShopApp-bqzxkfhdaqwertyuiopasdfgh/Build/Intermediates.noindex");
        progress.bytesSeen = 48'318'382'080;
        s.setProgress(progress);
    });
    while (!run.isCancelled()) {
        run.waitIfPaused();
        QThread::msleep(5);
    }
}

std::unique_ptr<ScanService> filledService(ScanPipeline pipeline)
{
    auto scan = std::make_unique<ScanService>(fixedVolume(), std::move(pipeline));
    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    return scan;
}

const ScreenshotState empty("window-empty", ColorScheme::light, [] {
    return new ScreenshotWindow(std::make_unique<ScanService>(fixedVolume(), ScanPipeline()));
});

const ScreenshotState scanning("window-scanning", ColorScheme::light, [] {
    auto *window = new ScreenshotWindow(filledService(endlessScan));
    window->startScanAction()->trigger();
    return window;
});

// A scan that ends at once, leaving the fixture's results: the window reacts
// to its end as to any other.
void finishedScan(ScanRun &run, const ScanInputs &)
{
    run.apply([](ScanService &s) { s.setPhase(QStringLiteral("Done")); });
}

QWidget *afterScanWindow()
{
    auto *window = new ScreenshotWindow(filledService(finishedScan));
    window->startScanAction()->trigger();
    return window;
}

const ScreenshotState afterScan("window-after-scan", ColorScheme::light, afterScanWindow);
const ScreenshotState afterScanDark("window-after-scan-dark", ColorScheme::dark, afterScanWindow);

} // namespace
