// The window as it opens on small screens with the desktop scaled up: 1366x768
// at 1.25x (1093x587 logical pixels once a panel is taken away), 1920x1080 at
// 1.5x (1280x698), and at the least size the window lets itself be made. Each
// with the views whose texts run longest: Biggest wins with a three-line
// title, a finding with its devices, a version manager whose toolchains have
// underscored names, Recently Reclaimed's restore limits, a scan's progress
// path, the card a finished scan shows over Biggest wins, and a refused Trash
// move in the status line. --check-labels runs over
// them as over every state.
#include "platform/PathUtils.h"
#include "scan/ScanFixture.h"
#include "scan/ScanService.h"
#include "screenshots/ScreenshotScan.h"
#include "screenshots/ScreenshotState.h"
#include "screenshots/ScreenshotWindow.h"
#include "views/window/WindowController.h"

#include <QDir>

namespace {

using ScreenshotStates::fixture;
using ScreenshotStates::idOf;

struct Screen {
    const char *name;
    QSize size; // empty: the window's least size
};
const Screen kScreens[] = {
    {"laptop-1366-125", QSize(1093, 587)},
    {"desktop-1920-150", QSize(1280, 698)},
    {"least", QSize()},
};

// Works on its own copy of the shared fixture, adding an insight with a long headline and path and
// two long-named toolchains. withState calls this for each window it builds, so no window's
// results depend on another's.
ScanFixture::Results longResults()
{
    ScanFixture::Results results = fixture();
    ReclaimInsight debug;
    // The biggest-wins state selects the insight by this id, so the two strings must stay equal.
    debug.id = QStringLiteral("space:debug");
    debug.kind = ReclaimInsightKind::reviewFinding;
    debug.title = QStringLiteral("Debug data");
    debug.headline = QStringLiteral("Debug data under .debug. Tool status: the debugger that wrote it is no longer "
                                    "installed; its symbol caches and core dumps of crashed runs stay behind");
    debug.path = homeFolderPath() + QStringLiteral("/.debug/build_id_cache/x86_64_linux_gnu");
    debug.size = 407'784'243;
    debug.safety = Safety::review;
    // Appended rather than put first: the scan-complete state selects `insights.first()`, which
    // stays the fixture's own as long as the fixture has one.
    results.insights.append(debug);
    for (ToolInventoryEntry &entry : results.toolInventory.entries) {
        if (entry.manager != ToolManager::rustup)
            continue;
        const QString toolchains = homeFolderPath() + QStringLiteral("/.rustup/toolchains/");
        entry.dataPath = homeFolderPath() + QStringLiteral("/.rustup");
        for (const char *name : {"stable-x86_64-unknown-linux-gnu", "nightly-2024-01-15-x86_64-unknown-linux-gnu"}) {
            InstalledRuntime runtime;
            runtime.id = QStringLiteral("rustup:") + QLatin1String(name);
            runtime.manager = ToolManager::rustup;
            runtime.toolName = QStringLiteral("rust");
            runtime.version = QLatin1String(name);
            runtime.path = toolchains + QLatin1String(name);
            runtime.size = 1'288'490'188;
            // Makes a real folder on disk; mkpath also succeeds when the folder is already there,
            // so repeated calls do no harm.
            QDir().mkpath(runtime.path);
            entry.runtimes.append(runtime);
        }
    }
    return results;
}

// Hands the same window back, so a factory can return the call directly. A default QSize() is -1
// by -1, which isEmpty() counts as empty: "least" takes the window's minimumSize(),
// "laptop-1366-125" gets 1093x587.
QWidget *sized(QWidget *window, const Screen &screen)
{
    window->resize(screen.size.isEmpty() ? window->minimumSize() : screen.size);
    return window;
}

// `change` is handed the results as well, so that it can look up ids in the very data the window
// is built from. The inner lambda holds references to `results` and `change`, so it must not be
// called after this function returns.
QWidget *withState(const Screen &screen, const std::function<void(WindowState &, const ScanFixture::Results &)> &change)
{
    const ScanFixture::Results results = longResults();
    return sized(ScreenshotStates::windowWith(results, [&](WindowState &s) { change(s, results); }), screen);
}

QWidget *scanning(const Screen &screen)
{
    auto scan = std::make_unique<ScanService>(ScreenshotScan::fixedVolume(), ScreenshotScan::endlessScan);
    // Moving `scan` into the window empties it; this pointer is what is left to start the scan
    // with.
    ScanService *raw = scan.get();
    auto *window = new ScreenshotWindow(std::move(scan));
    raw->startScan();
    return sized(window, screen);
}

// Registers eight views in two colour schemes, 16 states for one screen and 48 for the three.
// "laptop-1366-125" and "devices" give "screen-laptop-1366-125-devices", and the same with "-dark"
// at its end.
void registerScreen(const Screen &screen)
{
    const QString stem = QStringLiteral("screen-") + QLatin1String(screen.name) + u'-';
    const auto add = [&](const char *view, ScreenshotState::Factory factory, const QStringList &absent = {}) {
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            const QString name = stem + QLatin1String(view) + (scheme == ColorScheme::dark ? QStringLiteral("-dark") : QString());
            // The state object and the UTF-8 buffer are temporaries that end with this statement,
            // so the constructor has to copy whatever is needed later.
            ScreenshotState(name.toUtf8().constData(), scheme, factory, 1.0, absent);
        }
    };
    // The factories capture `screen` by value, so they do not depend on this function's parameter
    // once it has returned.
    add("biggest-wins", [screen] {
        return withState(screen, [](WindowState &s, const ScanFixture::Results &) {
            s.filter = SidebarFilter::biggestWins();
            s.insightSelection = QStringLiteral("space:debug");
        });
    });
    add("devices", [screen] {
        return withState(screen, [](WindowState &s, const ScanFixture::Results &r) {
            s.filter = SidebarFilter::allLarge();
            s.selection = idOf(r, QStringLiteral("android.avd"));
        });
    });
    add("toolchains", [screen] {
        return withState(screen, [](WindowState &s, const ScanFixture::Results &) {
            s.filter = SidebarFilter::tool(QStringLiteral("rustup"));
            s.toolSelection = QStringLiteral("rustup");
        });
    });
    add("restore-limits", [screen] {
        return withState(screen, [](WindowState &s, const ScanFixture::Results &) {
            s.filter = SidebarFilter::recentlyReclaimed();
        });
    });
    add("flatpak", [screen] {
        return withState(screen, [](WindowState &s, const ScanFixture::Results &r) {
            s.filter = SidebarFilter::installedApps();
            // With no match the selection stays as it was; with several the last one wins.
            for (const InstalledItem &item : r.installedItems)
                if (item.bundleId == QStringLiteral("org.example.Notes"))
                    s.installedSelection = item.id;
        });
    }, {QStringLiteral("Bundle ID")});
    add("scan-complete", [screen] {
        return withState(screen, [](WindowState &s, const ScanFixture::Results &r) {
            s.filter = SidebarFilter::biggestWins();
            s.showScanCompleteCard = true;
            s.scanCompleteSafeBytes = 11'000'000'000;
            s.scanCompleteInsightBytes = 15'000'000'000;
            // first() needs a list that is not empty, which longResults() ensures by appending an
            // insight of its own.
            s.insightSelection = r.insights.first().id;
        });
    });
    add("scanning", [screen] { return scanning(screen); });
    add("refused-trash", [screen] {
        return withState(screen, [](WindowState &s, const ScanFixture::Results &r) {
            s.filter = SidebarFilter::allLarge();
            s.selection = idOf(r, QStringLiteral("python.pip_cache"));
            s.statusMessage = QStringLiteral("Could not move \u201Cpip\u201D to the Trash: Permission denied");
        });
    });
}

// The bool only gives the registration an initialiser to run in. kScreens is defined above it in
// the same file, so it is ready by then.
const bool registeredAll = [] {
    for (const Screen &screen : kScreens)
        registerScreen(screen);
    return true;
}();

} // namespace
