// The main window after start-up, during a scan and after one, from the
// developer-home fixture.
#include "scan/ScanFixture.h"
#include "scan/ScanService.h"
#include "screenshots/ScreenshotScan.h"
#include "screenshots/ScreenshotState.h"
#include "screenshots/ScreenshotWindow.h"
#include "views/window/MainWindow.h"
#include "views/window/WindowController.h"

#include <QAction>
#include <QThread>
#include <QThreadPool>

namespace {

using ScreenshotScan::endlessScan;
using ScreenshotScan::fixedVolume;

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
