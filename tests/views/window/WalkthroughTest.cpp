// The walkthrough: a real scan of a home with one item of every kind, then
// every row of the sidebar opened in the real main window as a user would,
// checking that each pane lists what the scan found and shows the detail of
// its first item; then the same after a restart from the saved last scan.
#include "WalkthroughFixture.h"

#include "platform/PathUtils.h"
#include "views/panes/spaceMap/SpaceFolderDetail.h"
#include "views/panes/spaceMap/SpaceMapPresenter.h"

namespace {
class WalkthroughTest : public WalkthroughFixture {};
} // namespace

TEST_F(WalkthroughTest, EveryPaneShowsWhatTheScanFound)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());

    QStringList ids;
    for (const SidebarRow &row : sidebarRows())
        ids.append(row.id);
    for (const QString &expected : WalkthroughHome::expectedRows())
        EXPECT_TRUE(ids.contains(expected)) << expected.toStdString() << " in " << ids.join(' ').toStdString();

    for (const Visit &v : visitEveryRow()) {
        if (!emptyByDesign(v.row).isEmpty())
            continue;
        EXPECT_GT(v.listRows, 0) << describe(v);
        EXPECT_TRUE(v.emptyStates.isEmpty()) << describe(v);
        EXPECT_FALSE(v.notKept) << describe(v);
        EXPECT_TRUE(v.detailShown) << describe(v);
    }

    // Installed apps holds the Flatpak application and the AppImage; the
    // version manager's global default is in use, never offered.
    QStringList installed;
    for (const InstalledItem &item : scan->installedItems())
        installed.append(item.isFlatpak() ? "flatpak " + item.bundleId.value_or(QString())
                                          : item.isAppImage() ? "appimage " + item.displayName : QString());
    EXPECT_TRUE(installed.contains("flatpak org.example.Notes")) << installed.join(", ").toStdString();
    EXPECT_TRUE(std::any_of(installed.cbegin(), installed.cend(), [](const QString &s) { return s.startsWith("appimage Imager"); }))
        << installed.join(", ").toStdString();
    QStringList defaults;
    for (const ToolInventoryEntry &entry : scan->toolInventory().entries)
        if (const auto global = entry.defaultRuntime())
            defaults.append(entry.id + " " + global->version);
    EXPECT_EQ(defaults, QStringList({"pyenv 3.11.9", "rustup stable-x86_64-unknown-linux-gnu"}));
    // The pnpm store is a store, not an installed tool.
    for (const InstalledItem &item : scan->installedItems())
        EXPECT_FALSE(PathMatch::isSameOrInside(item.primaryPath, home.home + "/.local/share/pnpm"))
            << item.primaryPath.toStdString();
}

// rustup's override keeps nightly in use; and inside Cargo's folder, drilled
// into as clicks do (Space → Home → .cargo → bin), nothing is offered for
// the Trash, dated idle or called personal.
TEST_F(WalkthroughTest, AWorkingToolsFolderOffersNothingInsideIt)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    const QString nightly = home.home + "/.rustup/toolchains/nightly-x86_64-unknown-linux-gnu";
    bool overridden = false;
    for (const ToolInventoryEntry &entry : scan->toolInventory().entries)
        for (const InstalledRuntime &runtime : entry.runtimes)
            if (runtime.path == nightly)
                for (const ProjectToolPin &pin : entry.pinsMatching(runtime))
                    overridden = overridden || (pin.evidence == "rustup override" && pin.projectName == "api");
    EXPECT_TRUE(overridden);
    // So is the Python a Poetry environment in the cache folder was made from.
    const QString python = home.home + "/.pyenv/versions/3.10.14";
    bool madeFrom = false;
    for (const ToolInventoryEntry &entry : scan->toolInventory().entries)
        for (const InstalledRuntime &runtime : entry.runtimes)
            madeFrom = madeFrom || (runtime.path == python && entry.isRuntimeInUse(runtime));
    EXPECT_TRUE(madeFrom);

    WindowController &controller = window->controller();
    SidebarActions::selectSidebarFilter(controller, SidebarFilter::spaceMap());
    const QString cargo = home.home + "/.cargo";
    ASSERT_TRUE(SpaceBucket::find(scan->spaceMap().roots, cargo));
    controller.update([&](WindowState &s) { s.spaceSelection = cargo; });
    settle();
    auto *browse = window->findChild<QPushButton *>(QStringLiteral("spaceBrowse"));
    ASSERT_TRUE(browse && browse->isVisibleTo(window.get()));
    browse->click();
    ASSERT_TRUE(waitUntil([&] { return !scan->isBrowsingFolder() && scan->browsePath() == cargo; }));
    settle();
    const auto childRow = [&](const QString &path) -> QWidget * {
        for (QWidget *row : window->findChildren<QWidget *>(QStringLiteral("spaceChildRow")))
            if (row->property("bucketPath").toString() == path && row->isVisibleTo(window.get()))
                return row;
        return nullptr;
    };
    QWidget *bin = childRow(cargo + "/bin");
    ASSERT_TRUE(bin);
    QTest::mouseClick(bin, Qt::LeftButton, {}, bin->rect().center());
    ASSERT_TRUE(waitUntil([&] { return !scan->isBrowsingFolder() && scan->browsePath() == cargo + "/bin"; }));
    settle();

    auto *folder = window->findChild<SpaceFolderDetail *>(QStringLiteral("spaceFolderDetail"));
    ASSERT_TRUE(folder && folder->shown());
    const SpaceFolderPresenter::Detail &shown = *folder->shown();
    EXPECT_EQ(shown.hero.subtitle, cargo + "/bin");
    EXPECT_EQ(shown.hero.chip, "Protected");
    EXPECT_EQ(shown.guidance.title, "Protected");
    EXPECT_FALSE(shown.actions.showTrash);
    auto *trash = window->findChild<QPushButton *>(QStringLiteral("spaceTrash"));
    EXPECT_FALSE(trash && trash->isVisibleTo(window.get()));
    ASSERT_FALSE(shown.children.rows.isEmpty()); // what is 1 MB or more: cargo-nextest
    for (const SpaceMapPresenter::BucketRow &row : shown.children.rows) {
        SCOPED_TRACE(row.bucket.path.toStdString());
        EXPECT_EQ(row.chipText, "Protected");
        EXPECT_FALSE(row.idleLabel);
        EXPECT_EQ(row.bucket.guidance, SpaceGuidance::leaveAlone);
    }
}

// After a restart the window shows the saved last scan: the lists it keeps
// with their items, the others saying they were not kept (never that nothing
// was found), and no pane on a page of another state.
TEST_F(WalkthroughTest, EveryPaneAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    QHash<QString, Visit> before;
    for (const Visit &v : visitEveryRow())
        before.insert(v.row, v);
    ASSERT_NO_FATAL_FAILURE(restart());

    QStringList ids;
    for (const Visit &v : visitEveryRow()) {
        ids.append(v.row);
        if (!emptyByDesign(v.row).isEmpty())
            continue;
        if (v.notKept)
            continue; // a list the last-scan cache does not keep says so
        EXPECT_GT(v.listRows, 0) << describe(v);
        EXPECT_TRUE(v.emptyStates.isEmpty()) << describe(v);
        EXPECT_TRUE(v.detailShown) << describe(v);
        if (before.contains(v.row)) { // the space map adds its "Showing last scan" banner
            EXPECT_GE(v.listRows, before.value(v.row).listRows) << describe(v);
        }
    }
    // Rows of what the last scan keeps are all back.
    for (const QString &row : before.keys()) {
        const bool kept = row == QStringLiteral("browse:biggestWins") || row == QStringLiteral("browse:spaceMap") ||
                          row == QStringLiteral("browse:allLarge") || row == QStringLiteral("browse:orphans");
        EXPECT_TRUE(!kept || ids.contains(row)) << row.toStdString();
    }
}
