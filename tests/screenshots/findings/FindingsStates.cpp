// The findings panes from the Linux home fixture: the safe junk list with its
// header, the empty Orphans list, the detail of a finding with an official
// remover, Biggest-wins rows and the folder access sheet (also naming personal
// folders the scan leaves out); grouped Xcode rows from the other system's
// fixture (they exist only there).
#include "model/FolderAccess.h"
#include "platform/PathUtils.h"
#include "platform/XdgUserDirs.h"
#include "reclaim/TrashMounts.h"
#include "reclaim/TrashRefusals.h"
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
using ScreenshotStates::macFixture;
using ScreenshotStates::windowWith;

QWidget *xcodeSections()
{
    const auto results = macFixture();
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
        if (finding.ruleId == QLatin1String("android.avd"))
            finding.reclaimShell = ReclaimShellAction{QStringLiteral("avdmanager delete avd -n Pixel_4_API_30"),
                                                      QStringLiteral("avdmanager"),
                                                      {QStringLiteral("delete"), QStringLiteral("avd"),
                                                       QStringLiteral("-n"), QStringLiteral("Pixel_4_API_30")}};
    return windowWith(results, [&](WindowState &s) {
        s.filter = SidebarFilter::allLarge();
        s.selection = idOf(results, QStringLiteral("android.avd"));
    });
}

// The mount table with one more disk, mounted where a finding lies.
class DiskAt : public TrashMounts {
public:
    QString point;
    QStringList mountPoints() const override { return TrashMounts::mountPoints() << point; }
};

// A large item the Trash would refuse (another disk is mounted there): no
// Trash control, and in place of its advice why it stays and what to do,
// as the Trash guard says it.
QWidget *refusedDetail()
{
    static DiskAt disk;
    auto results = fixture();
    const Finding *large = nullptr;
    for (const Finding &finding : results.findings)
        if (finding.safety == Safety::review && !large)
            large = &finding;
    disk.point = large->path;
    TrashMounts::setSharedForTesting(&disk);
    const QUuid id = large->id;
    const QString path = large->path;
    auto *window = windowWith(results, [&](WindowState &s) {
        s.filter = SidebarFilter::allLarge();
        s.selection = id;
        if (const std::optional<TrashRefusal> refusal = TrashRefusals::judge(path))
            s.trashRefusals.insert(path, *refusal);
    });
    QObject::connect(window, &QObject::destroyed, [] { TrashMounts::setSharedForTesting(nullptr); });
    return window;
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
    longOne.headline = QStringLiteral("Build products of 14 Flutter and Gradle projects that have not been opened for "
                                      "more than three months, kept across several branches and emulator targets");
    longOne.path = homeFolderPath() + QStringLiteral("/Projects/clients/northwind/mobile/apps/storefront-android/build/"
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
const ScreenshotState refused("finding-detail-refused", ColorScheme::light, refusedDetail);
const ScreenshotState refusedDark("finding-detail-refused-dark", ColorScheme::dark, refusedDetail);
const ScreenshotState insightsLight("insight-rows", ColorScheme::light, insightRows);
const ScreenshotState insightsDark("insight-rows-dark", ColorScheme::dark, insightRows);
const ScreenshotState fda("fda-help", ColorScheme::light, [] { return new FDAHelpView; });
// After a scan that could not open some folders: the user's own ones with
// how to open them, then the system's and other users', which need nothing,
// each those in the largest folders first with how many more.
QWidget *fdaHelpWithSkipped(bool system, bool own)
{
    QStringList skipped;
    QStringList yours;
    if (own) {
        for (const char *relative : {"/.cache/docker-build", "/Projects/api/.pgdata", "/Downloads/extracted-as-root"})
            yours.append(homeFolderPath() + QLatin1String(relative));
        skipped = yours;
        // In the home folder, but a disk's own: never the user's to change.
        skipped.append(homeFolderPath() + QStringLiteral("/data/lost+found"));
    }
    if (system) {
        skipped << QStringLiteral("/root") << QStringLiteral("/etc/polkit-1/rules.d")
                << QStringLiteral("/etc/ssl/private") << QStringLiteral("/var/lib/polkit-1")
                << QStringLiteral("/var/lib/private") << QStringLiteral("/home/sam") << QStringLiteral("/lost+found");
        if (own)
            for (int i = 1; i <= 9; ++i)
                skipped.append(QStringLiteral("/var/cache/private/service-") + QString::number(i));
    }
    FolderAccess::setScanDenials(skipped, own && system ? 65 : 0, yours);
    auto *view = new FDAHelpView;
    FolderAccess::setScanDenials({}, 0);
    return view;
}
const ScreenshotState fdaSkipped("fda-help-skipped-folders", ColorScheme::light, [] { return fdaHelpWithSkipped(true, true); });
const ScreenshotState fdaSkippedDark("fda-help-skipped-folders-dark", ColorScheme::dark,
                                     [] { return fdaHelpWithSkipped(true, true); });
const ScreenshotState fdaSystem("fda-help-system-folders", ColorScheme::light, [] { return fdaHelpWithSkipped(true, false); });
const ScreenshotState fdaOwn("fda-help-home-folders", ColorScheme::light, [] { return fdaHelpWithSkipped(false, true); });
// A view emptied after a scan: nothing left, not "Ready to scan".
const ScreenshotState emptied("findings-emptied-after-scan", ColorScheme::light, [] {
    return windowWith(fixture(), [](WindowState &s) { s.filter = SidebarFilter::category(QStringLiteral("ruby")); });
});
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
