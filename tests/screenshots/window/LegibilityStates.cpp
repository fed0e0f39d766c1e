// The views whose texts must stay whole in a narrow column: the Orphans
// finding detail, a space-map folder's boxes, the list rows' path lines and
// the software-update alert. The window views at the window's minimum width
// (the alert at its own size), light and dark, and again with the desktop's
// text 1.5 times larger. The screenshot
// program's --check-labels runs over the same states.
#include "app/UpdateNotice.h"
#include "platform/PathUtils.h"
#include "scan/ScanFixture.h"
#include "scan/ScanService.h"
#include "screenshots/ScreenshotState.h"
#include "screenshots/ScreenshotWindow.h"
#include "views/window/WindowController.h"

#include <QMessageBox>

namespace {

using ScreenshotStates::fixture;
using ScreenshotStates::idOf;
using ScreenshotStates::windowWith;

constexpr double kLargeText = 1.5;

// The window at the smallest width it lets itself be made, and tall enough
// that a whole detail shows in one picture (its height only scrolls).
QWidget *atMinimumSize(QWidget *window)
{
    window->resize(window->minimumSizeHint().expandedTo(window->minimumSize()).width(), 1040);
    return window;
}

QWidget *orphansDetail()
{
    auto results = fixture();
    const QString base = homeFolderPath() + QStringLiteral("/.config/autostart/");
    for (Finding &finding : results.findings) {
        if (finding.ruleId != QLatin1String("system.orphan_background_items"))
            continue;
        const QList<FindingChild> children{
            FindingChild::make(base + "old-sync-agent.desktop", 4'096, QStringLiteral("old-sync-agent"), QDateTime(),
                               QStringLiteral("Starts /opt/oldsync/bin/old-sync-agent --background, which is gone"),
                               QStringLiteral("launch-agent:") + base + "old-sync-agent.desktop", std::nullopt),
            FindingChild::make(base + "vendor_updater_helper_for_legacy_devices.desktop", 2'048,
                               QStringLiteral("vendor_updater_helper_for_legacy_devices"), QDateTime(),
                               QStringLiteral("Its application was removed"), std::nullopt, std::nullopt),
        };
        finding = Finding::make(finding.id, base, 6'144, finding.ruleId, finding.category, finding.safety,
                                finding.reason, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt, {base + "old-sync-agent.desktop"}, children);
    }
    return atMinimumSize(windowWith(results, [&](WindowState &s) {
        s.filter = SidebarFilter::orphans();
        s.selection = idOf(results, QStringLiteral("system.orphan_background_items"));
    }));
}

// Downloads is large and has no children listed: "Why no breakdown?",
// "How to reclaim" and "Largest inside (0)" one below the other.
QWidget *spaceFolder()
{
    auto scan = std::make_unique<ScanService>(fixedVolume(), ScanPipeline());
    ScanFixture::fill(*scan, fixture());
    auto *window = new ScreenshotWindow(std::move(scan));
    window->controller().update([](WindowState &s) {
        s.filter = SidebarFilter::spaceMap();
        s.spaceSelection = homeFolderPath() + QStringLiteral("/Downloads");
    });
    return atMinimumSize(window);
}

// Rows whose grey path lines end in names with underscores.
QWidget *pathLines()
{
    const auto results = fixture();
    return atMinimumSize(windowWith(results, [&](WindowState &s) {
        s.filter = SidebarFilter::allLarge();
        s.selection = idOf(results, QStringLiteral("node.node_modules"));
    }));
}

QWidget *updateAlert()
{
    AppUpdateController::Result result;
    result.kind = AppUpdateController::Result::Kind::newer;
    result.version = QStringLiteral("2.4.0");
    result.build = QStringLiteral("2400");
    result.page = QUrl(QStringLiteral("https://sweepstead.example/releases/2.4.0"));
    result.message = QStringLiteral("Sweepstead 2.4.0 (2400) is available. You have 2.3.1 (2310).");
    result.userInitiated = true;
    return UpdateNotice::alert(nullptr, result);
}

// A view's four states: "<stem>-min", "<stem>-min-dark", "<stem>-large-text"
// and "<stem>-large-text-dark".
bool registered(const QString &stem, const ScreenshotState::Factory &factory)
{
    for (const bool large : {false, true})
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            const QString name = stem + (large ? QStringLiteral("-large-text") : QStringLiteral("-min"))
                               + (scheme == ColorScheme::dark ? QStringLiteral("-dark") : QString());
            ScreenshotState(name.toUtf8().constData(), scheme, factory, large ? kLargeText : 1.0);
        }
    return true;
}

const bool orphans = registered(QStringLiteral("orphans-detail"), orphansDetail);
const bool folder = registered(QStringLiteral("space-folder-boxes"), spaceFolder);
const bool paths = registered(QStringLiteral("path-lines"), pathLines);
const bool update = registered(QStringLiteral("update-alert"), updateAlert);

} // namespace
