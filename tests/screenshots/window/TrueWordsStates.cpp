// States whose words must be true of this machine, checked by --check-words
// with the words they must not show: the Orphans of a home without Homebrew,
// and a scan paused at the window's least size. And the status line when the
// desktop turns dark after the window opened (its colours follow).
#include "design/QBAppearance.h"
#include "scan/ScanFixture.h"
#include "scan/ScanService.h"
#include "screenshots/ScreenshotScan.h"
#include "screenshots/ScreenshotState.h"
#include "screenshots/ScreenshotWindow.h"
#include "views/window/ReclaimStatusTexts.h"
#include "views/window/WindowController.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>

namespace {

using ScreenshotStates::fixture;

// The Linux home without its Homebrew: no formula, no etc leftovers.
ScanFixture::Results withoutHomebrew()
{
    ScanFixture::Results results = fixture();
    results.findings.removeIf([](const Finding &f) { return f.ruleId.startsWith(QLatin1String("brew.")); });
    results.installedItems.removeIf([](const InstalledItem &item) {
        return item.source == InstalledSource::homebrewFormula || item.source == InstalledSource::homebrewCask;
    });
    results.insights.removeIf([](const ReclaimInsight &insight) {
        return insight.path.startsWith(QLatin1String("/home/linuxbrew"));
    });
    return results;
}

QWidget *orphansWithoutHomebrew()
{
    auto *window = ScreenshotStates::windowWith(withoutHomebrew(), [](WindowState &s) {
        s.filter = SidebarFilter::orphans();
    });
    window->resize(window->minimumSize());
    return window;
}

// Paused at the least size: the status line says "Paused", the phase line
// what it was doing.
QWidget *pausedAtLeastSize()
{
    auto scan = std::make_unique<ScanService>(ScreenshotScan::fixedVolume(), ScreenshotScan::endlessScan);
    ScanService *raw = scan.get();
    auto *window = new ScreenshotWindow(std::move(scan));
    window->resize(window->minimumSize());
    raw->startScan();
    // Paused once the scan is at its phase.
    QElapsedTimer waited;
    waited.start();
    while (raw->progress().phase != QLatin1String("Scanning developer caches") && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    raw->pause();
    return window;
}

// The window opened in the light scheme; the desktop then turns dark with a
// message in the status line, which takes the dark colours with the rest.
QWidget *statusLineTurnedDark()
{
    QBAppearance::instance().forceScheme(ColorScheme::light);
    QApplication::setPalette(QBAppearance::standardPalette(ColorScheme::light));
    auto *window = ScreenshotStates::windowWith(fixture(), [](WindowState &s) {
        s.filter = SidebarFilter::allLarge();
        s.statusMessage = ReclaimStatusTexts::trashMoved(1, 35'000'000, false);
    });
    window->resize(window->minimumSize());
    QApplication::setPalette(QBAppearance::standardPalette(ColorScheme::dark));
    QBAppearance::instance().forceScheme(ColorScheme::dark);
    return window;
}

// An orphan autostart entry moved to the Trash: the status line says moved,
// and when the space comes back, at the window's least width.
QWidget *autostartEntryMoved()
{
    auto *window = ScreenshotStates::windowWith(fixture(), [](WindowState &s) {
        s.filter = SidebarFilter::orphans();
        s.statusMessage
            = ReclaimStatusTexts::inProcessReclaimed(QStringLiteral("Moved ghost-sync.desktop to Trash"), 4096).text;
    });
    window->resize(window->minimumSize());
    return window;
}

const ScreenshotState autostartMoved("status-autostart-entry-moved", ColorScheme::light, autostartEntryMoved);
const ScreenshotState orphans("orphans-without-homebrew", ColorScheme::light, orphansWithoutHomebrew, 1.0,
                              {QStringLiteral("Homebrew")});
const ScreenshotState paused("screen-least-paused", ColorScheme::light, pausedAtLeastSize);
const ScreenshotState pausedDark("screen-least-paused-dark", ColorScheme::dark, pausedAtLeastSize);
const ScreenshotState darkStrip("status-line-turned-dark", ColorScheme::dark, statusLineTurnedDark);

} // namespace
