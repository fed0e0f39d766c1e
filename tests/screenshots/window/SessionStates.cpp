// The window after a scan that was stopped or paused, and after a restart
// that restored the last scan from its cache.
#include "scan/ScanFixture.h"
#include "scan/ScanResultCache.h"
#include "scan/ScanService.h"
#include "screenshots/ScreenshotScan.h"
#include "screenshots/ScreenshotState.h"
#include "screenshots/ScreenshotWindow.h"
#include "views/window/WindowController.h"

#include <QAction>
#include <QCoreApplication>

namespace {

using ScreenshotScan::endlessScan;
using ScreenshotScan::fixedVolume;

ScreenshotWindow *scanningWindow()
{
    auto scan = std::make_unique<ScanService>(fixedVolume(), endlessScan);
    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    auto *window = new ScreenshotWindow(std::move(scan));
    window->startScanAction()->trigger();
    // The scan's first progress lands before the picture.
    QCoreApplication::processEvents();
    return window;
}

// Stopped while listing: no "Scan complete" card, the disk panel says the
// lists may be incomplete, and a list the scan did not reach says so.
const ScreenshotState stopped("window-scan-stopped", ColorScheme::light, [] {
    ScreenshotWindow *window = scanningWindow();
    window->controller().scan().stop();
    window->controller().update([](WindowState &s) { s.filter = SidebarFilter::category(QStringLiteral("python")); });
    return window;
});

const ScreenshotState stoppedWins("window-scan-stopped-wins", ColorScheme::dark, [] {
    ScreenshotWindow *window = scanningWindow();
    window->controller().scan().stop();
    return window;
});

const ScreenshotState paused("window-scan-paused", ColorScheme::light, [] {
    ScreenshotWindow *window = scanningWindow();
    window->controller().scan().pause();
    window->controller().update([](WindowState &s) { s.filter = SidebarFilter::category(QStringLiteral("python")); });
    return window;
});

// A restart: the last scan comes back from its cache with every finding;
// the lists it does not keep say so, and nothing claims to be remapping.
ScreenshotWindow *restoredWindow(const SidebarFilter &filter)
{
    const ScanFixture::Results results = ScanFixture::load(QStringLiteral("restart-home.json"));
    ScanResultCache::save(results.spaceMap, results.insights, results.findings,
                          QDateTime::currentDateTimeUtc().addSecs(-3600));
    auto scan = std::make_unique<ScanService>(fixedVolume(), ScanPipeline());
    while (!scan->restoreFinished().isFinished())
        QCoreApplication::processEvents();
    auto *window = new ScreenshotWindow(std::move(scan));
    window->controller().update([&](WindowState &s) { s.filter = filter; });
    return window;
}

const ScreenshotState restoredSpace("window-restored-space", ColorScheme::light,
                                    [] { return restoredWindow(SidebarFilter::spaceMap()); });
const ScreenshotState restoredFindings("window-restored-findings", ColorScheme::light,
                                       [] { return restoredWindow(SidebarFilter::allLarge()); });
const ScreenshotState restoredUnused("window-restored-unused", ColorScheme::dark,
                                     [] { return restoredWindow(SidebarFilter::unusedFiles()); });
const ScreenshotState restoredInstalled("window-restored-installed", ColorScheme::light,
                                        [] { return restoredWindow(SidebarFilter::installedApps()); });

} // namespace
