// The Installed panes: the list by source and by language, a formula with
// many dependents and an application with cleanup buckets in the detail, a
// Flatpak application, an AppImage and the unused Flatpak runtimes in the
// detail, and the list before any scan and after one that found nothing.
#include "scan/ScanService.h"
#include "screenshots/ScreenshotScan.h"
#include "screenshots/ScreenshotState.h"
#include "screenshots/ScreenshotWindow.h"
#include "views/installed/InstalledTestData.h"
#include "views/window/MainWindow.h"
#include "views/window/WindowController.h"

using namespace InstalledTestData;

namespace {

// Both items() and detailRuntimes() call this, so the selection matches the listed item only while
// repeated calls give the same id.
InstalledItem unusedRuntimes()
{
    const QString runtime = home + QStringLiteral("/.local/share/flatpak/runtime");
    // The namespace is spelled out because the variable being declared is also called item. Inside
    // its own initializer the plain name would mean the variable, not the function.
    InstalledItem item = InstalledTestData::item(InstalledSource::application, QStringLiteral("Unused Flatpak runtimes (user)"),
                                                 runtime, 1'240'000'000);
    item.uninstallers = {Uninstaller::make(UninstallerKind::flatpakUnused, QStringLiteral("user"),
                                           QStringLiteral("flatpak uninstall --user --unused"))};
    // Both paths lie below the item's own path, since runtime is also the folder given to the
    // item.
    item.relatedPaths = {runtime + QStringLiteral("/org.gnome.Platform/x86_64/45"),
                         runtime + QStringLiteral("/org.gnome.Platform.Locale/x86_64/45")};
    // The pieces are joined into one string, and only the two \n break it, giving three lines. The
    // command repeats the one in the uninstaller above, so change both together.
    item.manualRemovalHint = QStringLiteral(
        "No installed application needs these runtimes.\nRemove them with flatpak uninstall --user --unused (Remove "
        "above runs it in a terminal); pinned runtimes stay.\nFlatpak runtimes are never moved to Trash.");
    return item;
}

// The ten items mix ready-made ones from the test data with variants built here, so that one list
// covers several sources and states.
QList<InstalledItem> items()
{
    InstalledItem node = item(InstalledSource::homebrewFormula, QStringLiteral("node"),
                              QStringLiteral("/home/linuxbrew/.linuxbrew/Cellar/node"), 210'000'000);
    node.brewDescription = QStringLiteral("Platform built on V8 to build network applications");
    node.brewInstalledOnRequest = true;
    node.brewInstalledAsDependency = false;
    // withCleanupSuggestions returns the changed item, so the result has to be assigned back or
    // the suggestion is lost. The old version accounts for 96'000'000 of the formula's 210'000'000
    // bytes.
    node = node.withCleanupSuggestions({suggestion(QStringLiteral("node-22.1.0"), Safety::safeRegenerable,
                                                   96'000'000,
                                                   {QStringLiteral("/home/linuxbrew/.linuxbrew/Cellar/node/22.1.0")})});
    // This result is assigned back for the same reason. The item ends with two brew commands, one
    // removing the formula and one only cleaning up after it.
    node = node.addingUninstallers(
        {Uninstaller::make(UninstallerKind::brewFormula, QStringLiteral("node"), QStringLiteral("brew uninstall")),
         Uninstaller::make(UninstallerKind::brewCleanup, QStringLiteral("node"), QStringLiteral("brew cleanup"))});
    // The counterpart to node: ruby came in as a dependency, another formula needs it, and a
    // project pins its version, whereas node was installed on request.
    InstalledItem ruby = item(InstalledSource::homebrewFormula, QStringLiteral("ruby"),
                              QStringLiteral("/home/linuxbrew/.linuxbrew/Cellar/ruby"), 64'000'000);
    ruby.brewInstalledAsDependency = true;
    ruby.brewDependents = {QStringLiteral("cocoapods")};
    ruby.brewProjectPins = {BrewProjectPinRef{QStringLiteral("p"), QStringLiteral("storefront"),
                                              home + QStringLiteral("/src/storefront"), QStringLiteral("ruby 3.3"),
                                              QStringLiteral(".ruby-version")}};
    InstalledItem editor = item(InstalledSource::application, QStringLiteral("Sketchbook Editor With A Long Name"),
                                home + QStringLiteral("/.local/opt/Sketchbook Editor"), 820'000'000);
    // The date is counted back from now, so the item is 40 days unused on whatever day the picture
    // is made. A fixed date would make its age grow.
    editor.lastUsed = QDateTime::currentDateTime().addDays(-40);
    return {application(), formula(), outdatedCask(), localTool(), node, ruby, editor, flatpakApp(), appImage(),
            unusedRuntimes()};
}

// The items are set before the scan is moved into the window, since the local pointer is null
// afterwards. The change runs after the filter is set and in the same update, so a caller may
// replace the filter.
ScreenshotWindow *windowWith(const QList<InstalledItem> &installed, const std::function<void(WindowState &)> &change)
{
    auto scan = std::make_unique<ScanService>(fixedVolume(), ScanPipeline());
    scan->setInstalledItems(installed);
    auto *window = new ScreenshotWindow(std::move(scan));
    window->controller().update([&](WindowState &s) {
        s.filter = SidebarFilter::installedApps();
        change(s);
    });
    return window;
}

QWidget *bySource()
{
    // No item is selected here, so this state is about the list and its order.
    return windowWith(items(), [](WindowState &s) { s.installedSort = InstalledListSort::size; });
}

QWidget *interpreters()
{
    // The selected id comes from a new call of formula(), not from the list. It matches only while
    // that function gives the same id each time; the other detail states rely on the same rule.
    return windowWith(items(), [](WindowState &s) {
        s.installedScope = InstalledListScope::interpreters;
        s.installedSelection = formula().id;
    });
}

QWidget *detailFormula()
{
    return windowWith(items(), [](WindowState &s) { s.installedSelection = formula().id; });
}

QWidget *detailApp()
{
    return windowWith(items(), [](WindowState &s) { s.installedSelection = application().id; });
}

QWidget *detailFlatpak()
{
    // One cleanup suggestion is ticked as well. first() needs a list that is not empty, so the
    // Flatpak test item must keep at least one suggestion.
    return windowWith(items(), [](WindowState &s) {
        s.installedSelection = flatpakApp().id;
        s.cleanupSelection = {flatpakApp().cleanupSuggestions.first().id};
    });
}

QWidget *detailAppImage()
{
    return windowWith(items(), [](WindowState &s) { s.installedSelection = appImage().id; });
}

QWidget *detailRuntimes()
{
    return windowWith(items(), [](WindowState &s) { s.installedSelection = unusedRuntimes().id; });
}

QWidget *empty()
{
    // The empty change leaves the Installed filter in place, and no scan date is set, which is
    // what separates this state from emptyAfterScan.
    return windowWith({}, [](WindowState &) {});
}

QWidget *emptyAfterScan()
{
    // The window is built by hand because windowWith offers no access to its scan. The date must
    // be set before the move; with it, an empty list counts as the result of a scan.
    auto scan = std::make_unique<ScanService>(fixedVolume(), ScanPipeline());
    scan->setLastScanDate(QDateTime::currentDateTimeUtc());
    auto *window = new ScreenshotWindow(std::move(scan));
    window->controller().update([](WindowState &s) { s.filter = SidebarFilter::installedApps(); });
    return window;
}

const ScreenshotState source("installed-by-source", ColorScheme::light, bySource);
const ScreenshotState sourceDark("installed-by-source-dark", ColorScheme::dark, bySource);
const ScreenshotState languages("installed-interpreters", ColorScheme::light, interpreters);
const ScreenshotState formulaDetail("installed-detail-formula", ColorScheme::light, detailFormula);
const ScreenshotState appDetail("installed-detail-app-cleanup", ColorScheme::light, detailApp);
const ScreenshotState appDetailDark("installed-detail-app-cleanup-dark", ColorScheme::dark, detailApp);
// A Flatpak application's id is its application ID, not a bundle's.
const ScreenshotState flatpakDetail("installed-detail-flatpak", ColorScheme::light, detailFlatpak, 1.0,
                                    {QStringLiteral("Bundle ID")});
// The last two arguments repeat those of the light entry and should change together with them. The
// 1.0 is written out because the list after it is positional.
const ScreenshotState flatpakDetailDark("installed-detail-flatpak-dark", ColorScheme::dark, detailFlatpak, 1.0,
                                        {QStringLiteral("Bundle ID")});
const ScreenshotState appImageDetail("installed-detail-appimage", ColorScheme::light, detailAppImage);
const ScreenshotState runtimesDetail("installed-detail-flatpak-runtimes", ColorScheme::light, detailRuntimes);
const ScreenshotState emptyList("installed-empty", ColorScheme::light, empty);
const ScreenshotState emptyAfter("installed-empty-after-scan", ColorScheme::light, emptyAfterScan);

} // namespace
