// The findings panes from the developer-home fixture: grouped Xcode rows, the
// safe junk list with its header, the empty Orphans list, the detail of a
// finding with an official remover, Biggest-wins rows and the folder access
// help (also naming personal folders the scan leaves out).
#include "platform/PathUtils.h"
#include "platform/XdgUserDirs.h"
#include "scan/ScanFixture.h"
#include "scan/ScanService.h"
#include "screenshots/ScreenshotState.h"
#include "screenshots/ScreenshotWindow.h"
#include "views/dialogs/FDAHelpView.h"
#include "views/shared/ReclaimInsightRow.h"
#include "views/window/MainWindow.h"
#include "views/window/WindowController.h"

#include <QDir>
#include <QFile>
#include <QVBoxLayout>

namespace {

using ScreenshotStates::fixture;
using ScreenshotStates::idOf;
using ScreenshotStates::windowWith;

QWidget *xcodeSections()
{
    const auto results = fixture();
    return windowWith(results, [&](WindowState &s) {
        s.filter = SidebarFilter::category(QStringLiteral("xcode"));
        s.selection = idOf(results, QStringLiteral("xcode.core_simulator"));
    });
}

QWidget *safeJunk()
{
    return windowWith(fixture(), [](WindowState &s) { s.filter = SidebarFilter::safeJunk(); });
}

QWidget *detailWithRemover()
{
    auto results = fixture();
    for (Finding &finding : results.findings)
        if (finding.ruleId == QLatin1String("xcode.core_simulator"))
            finding.reclaimShell = ReclaimShellAction{QStringLiteral("xcrun simctl delete unavailable"),
                                                      QStringLiteral("xcrun"),
                                                      {QStringLiteral("simctl"), QStringLiteral("delete"),
                                                       QStringLiteral("unavailable")}};
    return windowWith(results, [&](WindowState &s) {
        s.filter = SidebarFilter::allLarge();
        s.selection = idOf(results, QStringLiteral("xcode.core_simulator"));
    });
}

QWidget *insightRows()
{
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    page->setBackgroundRole(QPalette::Base);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 12, 16, 12);
    QList<ReclaimInsight> insights = fixture().insights;
    ReclaimInsight longOne;
    longOne.kind = ReclaimInsightKind::regenerableBuild;
    longOne.safety = Safety::review;
    longOne.size = 12'884'901'888;
    longOne.headline = QStringLiteral("Build products of 14 Flutter and Xcode projects that have not been opened for "
                                      "more than three months, kept across several branches and simulator targets");
    longOne.path = homeFolderPath() + QStringLiteral("/Developer/clients/northwind/mobile/apps/storefront-ios/build/"
                                                     "intermediates/very/deep/folder/structure");
    insights.append(longOne);
    ReclaimInsight idle;
    idle.kind = ReclaimInsightKind::idleProject;
    idle.safety = Safety::review;
    idle.size = 3'221'225'472;
    idle.headline = QStringLiteral("Idle project: legacy-dashboard");
    idle.path = homeFolderPath() + QStringLiteral("/Projects/legacy-dashboard");
    insights.append(idle);
    for (const ReclaimInsight &insight : insights)
        column->addWidget(new ReclaimInsightRow(insight, page));
    column->addStretch(1);
    page->resize(460, 80 * int(insights.size()) + 24);
    return page;
}

const ScreenshotState xcode("findings-xcode-sections", ColorScheme::light, xcodeSections);
const ScreenshotState xcodeDark("findings-xcode-sections-dark", ColorScheme::dark, xcodeSections);
const ScreenshotState junk("findings-safe-junk", ColorScheme::light, safeJunk);
const ScreenshotState orphans("findings-orphans-empty", ColorScheme::light, [] {
    auto *window = new ScreenshotWindow(std::make_unique<ScanService>(fixedVolume(), ScanPipeline()));
    window->controller().update([](WindowState &s) { s.filter = SidebarFilter::orphans(); });
    return window;
});
const ScreenshotState remover("finding-detail-reclaim-shell", ColorScheme::light, detailWithRemover);
const ScreenshotState removerDark("finding-detail-reclaim-shell-dark", ColorScheme::dark, detailWithRemover);
const ScreenshotState insightsLight("insight-rows", ColorScheme::light, insightRows);
const ScreenshotState insightsDark("insight-rows-dark", ColorScheme::dark, insightRows);
const ScreenshotState fda("fda-help", ColorScheme::light, [] { return new FDAHelpView; });
// Personal folders that user-dirs.dirs places outside the home folder.
const ScreenshotState fdaLeftOut("fda-help-left-out", ColorScheme::light, [] {
    QDir().mkpath(configHomePath());
    QFile file(configHomePath() + QStringLiteral("/user-dirs.dirs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("XDG_DOCUMENTS_DIR=\"/srv/shared/documents\"\nXDG_MUSIC_DIR=\"/\"\n");
    file.close();
    XdgUserDirs::reload();
    auto *view = new FDAHelpView;
    file.remove();
    XdgUserDirs::reload();
    return view;
});

} // namespace
