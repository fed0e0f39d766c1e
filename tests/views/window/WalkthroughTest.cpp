// The walkthrough: a real scan of a home with one item of every kind, then
// every row of the sidebar opened in the real main window as a user would,
// checking that each pane lists what the scan found and shows the detail of
// its first item; then the same after a restart from the saved last scan.
#include "WalkthroughFixture.h"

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
    EXPECT_EQ(defaults, QStringList{"pyenv 3.11.9"});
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
