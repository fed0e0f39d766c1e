/*
 * Checks that the Scan menu and the window share one start action, and that the pause and stop
 * items are enabled only while the scan service has a scan to act on.
 */
#include "app/AppMenus.h"
#include "scan/ScanServiceTestSupport.h"
#include "views/window/MainWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

TEST(AppMenus, ScanMenuUsesTheWindowsStartScanAndFollowsTheScan)
{
    TestEnvironment env;
    FakeVolume volume;
    ScanService scan(volume.environment(), [](ScanRun &run, const ScanInputs &) { run.waitIfPaused(); });
    MainWindow window(&scan);
    installAppMenus(window, scan);
    EXPECT_EQ(window.size(), QSize(1180, 760));
    EXPECT_EQ(window.minimumSize(), QSize(980, 640));

    auto *menu = window.menuBar()->findChild<QMenu *>(QStringLiteral("scanMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(0), window.startScanAction());
    QAction *pause = menu->actions().at(1);
    QAction *stop = menu->actions().at(2);
    EXPECT_FALSE(pause->isEnabled());
    EXPECT_FALSE(stop->isEnabled());

    window.startScanAction()->trigger();
    EXPECT_TRUE(pause->isEnabled() && stop->isEnabled());
    // Pausing retitles the same action rather than replacing it, so the pointer taken before the
    // scan started stays valid for this check.
    pause->trigger();
    EXPECT_EQ(pause->text(), QStringLiteral("Resume Scan"));
    stop->trigger();
    EXPECT_FALSE(scan.isScanning());
    EXPECT_FALSE(stop->isEnabled());
}
