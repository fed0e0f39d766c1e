// The project panes from the developer-home fixture: a project's findings
// with its detail, an idle workspace, a Flutter SDK checkout, and the
// sidebar's project rows with a workspace opened.
#include "scan/ScanFixture.h"
#include "scan/ScanService.h"
#include "screenshots/ScreenshotState.h"
#include "screenshots/ScreenshotWindow.h"
#include "views/sidebar/SidebarView.h"
#include "views/window/WindowController.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QTreeView>

namespace {

// Turns the developer-home fixture, plus four projects made up here, into windows that each have
// one project selected. The constants at the end give ScreenshotState a name, a color scheme and a
// function that builds the widget, and those functions all lead to windowShowing. It adds the
// projects to the loaded results, fills a scan service with them, hands the service to the window
// and then sets the filter. A project's id is its root path, so the path used to select a project
// has to match the one it was stored under.
QString developer(const QString &relative) { return homeFolderPath() + QStringLiteral("/Developer/") + relative; }

Project project(const QString &relative, QSet<ProjectKind> kinds, QStringList markers, std::optional<qint64> size,
                int idleDays)
{
    Project p;
    p.id = p.rootPath = developer(relative);
    // Takes the part after the last slash, so "northwind-clients/admin" is named "admin" while its
    // id keeps the whole path.
    p.name = relative.section(QLatin1Char('/'), -1);
    p.kinds = std::move(kinds);
    p.markers = std::move(markers);
    p.size = size;
    // Zero means no date at all: lastModified stays unset instead of becoming today. With 410 the
    // project was last touched 410 days before the run, so its idle time stays the same whenever
    // the picture is taken.
    if (idleDays > 0)
        p.lastModified = QDateTime::currentDateTimeUtc().addDays(-idleDays);
    return p;
}

// The fixture with a Flutter SDK checkout (bin/flutter on disk), an idle
// client workspace with two services, and the selected project.
ScreenshotWindow *windowShowing(const QString &projectId)
{
    // The folder has to exist before the file can be created in it. Opening for writing is enough
    // to leave an empty bin/flutter behind; nothing is written to it.
    QDir().mkpath(developer(QStringLiteral("flutter/bin")));
    QFile flutter(developer(QStringLiteral("flutter/bin/flutter")));
    flutter.open(QIODevice::WriteOnly);
    auto results = ScanFixture::load(QStringLiteral("developer-home.json"));
    results.projects.append(project(QStringLiteral("flutter"), {ProjectKind::flutter, ProjectKind::dart},
                                    {QStringLiteral("bin/flutter")}, 2'684'354'560, 0));
    Project clients = project(QStringLiteral("northwind-clients"), {}, {QStringLiteral("workspace")}, 1'932'735'283, 410);
    clients.readmeSummary = QStringLiteral("Client projects for Northwind: storefront API, admin dashboard and the "
                                           "shared component library.");
    results.projects.append(clients);
    results.projects.append(project(QStringLiteral("northwind-clients/storefront-api"), {ProjectKind::node,
                                    ProjectKind::python}, {QStringLiteral("package.json"), QStringLiteral("pyproject.toml")},
                                    1'288'490'188, 410));
    // This service has no size (nullopt, which is not zero) and no date, next to a sibling that
    // has both.
    results.projects.append(project(QStringLiteral("northwind-clients/admin"), {ProjectKind::node},
                                    {QStringLiteral("package.json")}, std::nullopt, 0));
    auto scan = std::make_unique<ScanService>(fixedVolume(), ScanPipeline());
    ScanFixture::fill(*scan, results);
    auto *window = new ScreenshotWindow(std::move(scan));
    window->controller().update([&](WindowState &s) {
        s.filter = SidebarFilter::project(projectId);
        // Uses the workspace's full root path, the same string as its id, so that its two services
        // show beneath it.
        s.expandedNestedProjects.insert(developer(QStringLiteral("northwind-clients")));
    });
    // The project rows sit at the end of the sidebar.
    QTimer::singleShot(0, window, [window] {
        // The zero timer fires once the event loop runs, after this function has returned the
        // window. With the window as context, the call is dropped if the window is gone by then.
        if (auto *sidebar = window->findChild<SidebarView *>())
            sidebar->list()->scrollToBottom();
    });
    return window;
}

QWidget *projectFindings()
{
    // shop-app is not among the projects added above, so the fixture itself has to supply it.
    auto *window = windowShowing(developer(QStringLiteral("shop-app")));
    return window;
}

const ScreenshotState findings("project-findings", ColorScheme::light, projectFindings);
const ScreenshotState findingsDark("project-findings-dark", ColorScheme::dark, projectFindings);
const ScreenshotState idleWorkspace("project-detail-idle-workspace", ColorScheme::light,
                                    [] { return windowShowing(developer(QStringLiteral("northwind-clients"))); });
const ScreenshotState flutterSDK("project-detail-flutter-sdk", ColorScheme::dark,
                                 [] { return windowShowing(developer(QStringLiteral("flutter"))); });
const ScreenshotState sidebarRows("sidebar-project-rows", ColorScheme::light,
                                  [] { return windowShowing(developer(QStringLiteral("northwind-clients/storefront-api"))); });

} // namespace
