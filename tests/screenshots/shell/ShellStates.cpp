// The terms gate as a first launch shows it, and the What's New sheet after
// an update.
#include "app/AppMenus.h"
#include "app/ShellGate.h"
#include "platform/Preferences.h"
#include "scan/ScanService.h"
#include "screenshots/ScreenshotState.h"
#include "views/shell/WhatsNewStore.h"
#include "views/shell/WhatsNewView.h"
#include "views/window/MainWindow.h"

namespace {
QWidget *gateWindow()
{
    // Fresh preferences: nothing accepted yet.
    Preferences::remove(QStringLiteral("Terms.acceptedVersion"));
    ScanServiceEnvironment environment;
    environment.currentVolumeStats = [] { return VolumeStats::empty(); };
    environment.trashSize = [] { return qint64(0); };
    environment.recordScanStarted = [] {};
    environment.clearSimulatorAvailability = [] {};
    auto *scan = new ScanService(environment, [](ScanRun &, const ScanInputs &) {});
    auto *window = new MainWindow(scan);
    scan->setParent(window);
    new ShellGate(*window);
    installAppMenus(*window, *scan);
    window->resize(1180, 760);
    return window;
}

QWidget *whatsNew()
{
    // The last build seen is older than every shipped note.
    Preferences::setString(WhatsNewStore::lastSeenBuildKey, QStringLiteral("0"));
    return new WhatsNewView;
}
} // namespace

static const ScreenshotState termsGate("terms-gate", ColorScheme::light, gateWindow);
static const ScreenshotState termsGateDark("terms-gate-dark", ColorScheme::dark, gateWindow);
static const ScreenshotState whatsNewSheet("whats-new", ColorScheme::light, whatsNew);
static const ScreenshotState whatsNewSheetDark("whats-new-dark", ColorScheme::dark, whatsNew);
