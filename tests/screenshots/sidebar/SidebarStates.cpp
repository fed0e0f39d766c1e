// The sidebar after a scan, the disk panel while a scan runs and while it
// is paused, and a project tree with Flutter SDK samples, from the
// developer-home fixture.
#include "reclaim/ReclaimJournal.h"
#include "scan/ScanFixture.h"
#include "scan/ScanService.h"
#include "screenshots/ScreenshotScan.h"
#include "screenshots/ScreenshotState.h"
#include "views/sidebar/SidebarActions.h"
#include "views/sidebar/SidebarView.h"
#include "views/window/WindowController.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

using ScreenshotScan::endlessScan;
using ScreenshotScan::fixedVolume;

// Each state starts from an empty reclaim journal.
QString freshJournalPath()
{
    // The path is fixed, so an earlier state's journal would otherwise be read back. It also means
    // that two shots alive at once would share one file. If there is nothing to remove, remove()
    // just returns false.
    const QString path = QDir::tempPath() + QStringLiteral("/sidebar-shot-journal.json");
    QFile::remove(path);
    return path;
}

// The sidebar with the service, controller and journal it shows.
class SidebarShot : public QWidget {
public:
    // The controller is given a pointer to scan, so scan has to be declared, and therefore
    // constructed, before it. The height is chosen by each state to fit the rows it wants to show.
    explicit SidebarShot(ScanPipeline pipeline, int height,
                         ScanServiceEnvironment environment = fixedVolume(71'000'000'000))
        : scan(std::move(environment), std::move(pipeline)),
          controller(&scan),
          journal(freshJournalPath())
    {
        // The fixture goes in before the view is created, so the sidebar starts with scan results
        // to show.
        ScanFixture::fill(scan, ScanFixture::load(QStringLiteral("developer-home.json")));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 8, 0, 0);
        view = new SidebarView(&controller, &journal, nullptr, this);
        layout->addWidget(view);
        // A plain child-holding widget paints no background unless asked to, so the margin above
        // the list is filled from the palette's window color.
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Window);
        resize(280, height);
    }
    ~SidebarShot() override
    {
        // Stop comes first because waitForDone has no time limit: a scan still running would keep
        // the destructor waiting. Both happen while the members are alive, so no pool task
        // outlasts the service.
        scan.stop();
        QThreadPool::globalInstance()->waitForDone();
    }

    // Members are destroyed in reverse, so the controller goes before the service it points to.
    // Keep scan first.
    ScanService scan;
    WindowController controller;
    ReclaimJournalStore journal;
    SidebarView *view = nullptr;
};

QWidget *afterScan()
{
    QDir().mkpath(homeFolderPath() + QStringLiteral("/Developer"));
    auto *shot = new SidebarShot(ScanPipeline(), 1500);
    // The same 1,288,490,188 bytes (1.2 GiB) go to the service's reclaimed total and to the
    // journal, so the two places agree.
    shot->scan.recordReclaimed(1'288'490'188);
    shot->journal.recordPermanent(QStringLiteral("Old simulator runtime"), std::nullopt, 1'288'490'188, std::nullopt);
    shot->controller.update([](WindowState &state) { state.filter = SidebarFilter::allLarge(); });
    // Rebuilds the rows at once, after the last change, so the picture does not depend on when an
    // update would arrive.
    shot->view->rebuildNow();
    return shot;
}

// After a move to the Trash: what happened to the bytes, and when the space returns.
QWidget *afterTrashMove()
{
    QDir().mkpath(homeFolderPath() + QStringLiteral("/Developer"));
    auto *shot = new SidebarShot(ScanPipeline(), 1500);
    // The destination argument is what sets this apart from afterScan, which leaves it at its
    // default. No journal entry is recorded here.
    shot->scan.recordReclaimed(1'650'000'000, ScanService::ReclaimedTo::trash);
    shot->controller.update([](WindowState &state) { state.filter = SidebarFilter::allLarge(); });
    shot->view->rebuildNow();
    return shot;
}

QWidget *scanning(bool paused)
{
    auto *shot = new SidebarShot(endlessScan, 520);
    // The pause comes after the start, so that there is a scan to pause. The shot's destructor
    // stops the scan in both cases.
    shot->scan.startScan();
    if (paused)
        shot->scan.pause();
    return shot;
}

// A Linux disk whose file system keeps blocks for root: they show as their
// own line, neither used nor free, and the ring says what `df` says.
QWidget *reservedBlocks()
{
    // Starts from the fixed environment and replaces only the volume figures; its other answers
    // stay.
    ScanServiceEnvironment environment = fixedVolume();
    environment.currentVolumeStats = [] {
        VolumeStats stats = VolumeStats::empty();
        stats.volumeName = QStringLiteral("File System");
        // Total less available less reserved leaves 46,999,998,464 bytes used, about 47 GB of 270.
        // df divides used by used plus available, 47 / (47 + 55), or about 46 %. Counting the
        // reserved blocks as used would give 215 / 270, about 80 %.
        stats.totalCapacity = 269'999'996'928;
        stats.availableCapacity = 54'999'998'464;
        stats.availableImportant = 54'999'998'464;
        stats.reservedCapacity = 168'000'000'000;
        return stats;
    };
    auto *shot = new SidebarShot(ScanPipeline(), 560, std::move(environment));
    shot->view->rebuildNow();
    return shot;
}

QWidget *flutterSamples()
{
    auto *shot = new SidebarShot(ScanPipeline(), 1100);
    const QString home = homeFolderPath();
    QDir().mkpath(home + QStringLiteral("/Developer"));
    // A copy of the fixture's projects. The lambda below appends to it, and the service sees
    // nothing new until setProjects replaces the whole list, so the fixture's own projects stay
    // in.
    QList<Project> projects = shot->scan.projects();
    auto add = [&](const QString &relative, std::optional<qint64> size, ProjectKind kind, const QString &readme) {
        Project p;
        // The id is the full path while the name is the last part: "clients/beta" under Developer
        // is shown as "beta".
        p.id = p.rootPath = home + QStringLiteral("/Developer/") + relative;
        p.name = relative.section(QLatin1Char('/'), -1);
        p.size = size;
        p.kinds = {kind};
        p.markers = {QStringLiteral("pubspec.yaml")};
        // An empty text leaves the summary unset instead of setting it to an empty string.
        if (!readme.isEmpty())
            p.readmeSummary = readme;
        projects.append(p);
    };
    // Six samples under flutter/examples and three packages under sdk/flutter/packages give two
    // separate groups to fold.
    for (const char *name : {"hello_world", "layers", "api", "splash", "image_list", "platform_view"})
        add(QStringLiteral("flutter/examples/") + QLatin1String(name), 2'400'000, ProjectKind::flutter, {});
    for (const char *name : {"flutter_tools", "flutter_driver", "integration_test"})
        add(QStringLiteral("sdk/flutter/packages/") + QLatin1String(name), 9'800'000, ProjectKind::dart, {});
    add(QStringLiteral("clients/acme-storefront-with-a-rather-long-name"), 1'900'000'000, ProjectKind::node,
        QStringLiteral("The Acme storefront: web shop, admin and the shared design system."));
    // The two nested projects come to 850 MB, less than the 1.9 GB of the project that contains
    // them.
    add(QStringLiteral("clients/acme-storefront-with-a-rather-long-name/web"), 640'000'000, ProjectKind::node, {});
    add(QStringLiteral("clients/acme-storefront-with-a-rather-long-name/admin"), 210'000'000, ProjectKind::node, {});
    add(QStringLiteral("clients/beta"), std::nullopt, ProjectKind::python, {});
    shot->scan.setProjects(projects);
    shot->controller.update([&](WindowState &state) {
        // Expanding is keyed by the full root path, the same string as the project's id, so the
        // nested web and admin projects are shown.
        state.expandedNestedProjects.insert(home + QStringLiteral("/Developer/clients/acme-storefront-with-a-rather-long-name"));
        state.filter = SidebarFilter::project(home + QStringLiteral("/Developer/clients/beta"));
    });
    // Both sample groups fold when the sidebar comes on screen; the user
    // then opens one.
    QTimer::singleShot(0, shot, [shot] {
        // The order counts: the group is opened, the rows are rebuilt with it open, and only then
        // is the list scrolled, so that the bottom is that of the longer list.
        SidebarActions::setProjectGroupExpanded(shot->controller, QStringLiteral("sdk"), true);
        shot->view->rebuildNow();
        shot->view->list()->scrollToBottom();
    });
    return shot;
}

const ScreenshotState sidebarAfterScan("sidebar-after-scan", ColorScheme::light, afterScan);
const ScreenshotState sidebarAfterScanDark("sidebar-after-scan-dark", ColorScheme::dark, afterScan);
const ScreenshotState sidebarAfterTrashMove("sidebar-after-trash-move", ColorScheme::light, afterTrashMove);
const ScreenshotState diskPanelScanning("disk-panel-scanning", ColorScheme::light, [] { return scanning(false); });
const ScreenshotState diskPanelPaused("disk-panel-paused", ColorScheme::dark, [] { return scanning(true); });
const ScreenshotState diskPanelReserved("disk-panel-reserved-blocks", ColorScheme::light, reservedBlocks);
const ScreenshotState sidebarFlutterSamples("sidebar-flutter-samples", ColorScheme::light, flutterSamples);

} // namespace
