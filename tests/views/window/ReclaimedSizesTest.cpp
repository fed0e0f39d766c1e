// Sizes after the application changes the disk: a Trash move, Put Back and
// an official remover, each followed by a rescan. Every folder of the space
// map is the space its files take, as the file system counts it.
#include "WalkthroughFixture.h"

#include "platform/PathUtils.h"
#include "reclaim/RemoverFixture.h"
#include "rules/FileSizer.h"
#include "scan/DeveloperRuleIds.h"
#include "scan/FolderQueries.h"
#include "scan/ReportSnapshot.h"
#include "scan/ScanStatistics.h"
#include "views/shared/FindingActions.h"
#include "views/window/ConfirmationPresenter.h"
#include "views/window/Confirmations.h"

#include <QDialog>
#include <QDir>
#include <QTimeZone>
#include <QToolButton>

namespace {

class ReclaimedSizesTest : public WalkthroughFixture {
protected:
    bool upkeepDone()
    {
        return waitUntil([&] { return !scan->hasUpkeepInFlight(); });
    }
    // The Trash moves into the home's own data folder, as on a desktop.
    // `written()` is what the Trash's and the application's records added
    // there since: the map does not count them.
    void trashInsideTheHome()
    {
        dataHome = home.home + "/.local/share";
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        dataBefore = FileSizer::directorySize(dataHome).share;
    }
    qint64 written() const
    {
        // The last scan kept on disk is saved there by the background
        // writer after each change: counted once it has landed.
        BackgroundWrites::waitForDone();
        return FileSizer::directorySize(dataHome).share - FileSizer::directorySize(dataHome + "/Trash/files").share
             - dataBefore;
    }

    // The orphan remover confirmed for every entry of the finding that
    // lists `entry`; it moves them to the Trash in process.
    void runOrphanRemover(const QString &entry)
    {
        const Finding *orphans = findingHolding(entry);
        ASSERT_TRUE(orphans);
        const Finding before = *orphans;
        std::optional<ReclaimShellRun> run;
        window->controller().update([&](WindowState &s) {
            ASSERT_TRUE(FindingActions::prepareNativeReclaim(s, before.children, before));
            run = Confirmations::takeReclaimShell(s);
        });
        ASSERT_TRUE(run);
        const qint64 trashedBefore = scan->sessionTrashedBytes();
        window->reclaim().runReclaimShell(*run);
        ASSERT_TRUE(waitUntil([&] {
            return !QFileInfo::exists(entry) && !findingHolding(entry) && !scan->hasUpkeepInFlight()
                && scan->sessionTrashedBytes() > trashedBefore;
        }, 20000));
        settle();
        ASSERT_TRUE(upkeepDone());
    }
    // The virtual device's Wipe, from the finding's detail, confirmed.
    void wipeDevice(const QString &device)
    {
        const Finding *devices = findingHolding(device);
        ASSERT_TRUE(devices);
        ASSERT_EQ(devices->ruleId, DeveloperRuleIds::androidAvd);
        const QString image = device + "/userdata-qemu.img";
        const qint64 homeBefore = bucketAt(home.home)->size;
        window->controller().update([&](WindowState &s) {
            s.filter = SidebarFilter::safety(devices->safety);
            s.selection = devices->id;
        });
        settle();
        auto *disclosure = detail->currentWidget()->findChild<QToolButton *>(QStringLiteral("device.disclosure"));
        ASSERT_TRUE(disclosure);
        disclosure->click();
        QPushButton *wipe = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            settle();
            for (QPushButton *button :
                 detail->currentWidget()->findChildren<QPushButton *>(QStringLiteral("emulatorItem.remove")))
                if (button->text() == QStringLiteral("Wipe…"))
                    wipe = button;
            return wipe != nullptr;
        }, 10000));
        wipe->click();
        settle();
        auto *confirm = window->confirmations().openDialog(ConfirmationPresenter::Kind::emulatorRemoval);
        ASSERT_TRUE(confirm);
        auto *destructive = confirm->findChild<QPushButton *>(QStringLiteral("confirmDestructive"));
        ASSERT_TRUE(destructive);
        destructive->click();
        ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(image) && !scan->hasUpkeepInFlight()
                                           && bucketAt(home.home)->size < homeBefore; }));
        ASSERT_TRUE(upkeepDone());
    }
    // pyenv's own remover for `runtime`, confirmed: the command in a
    // terminal, then the wait for its completion marker.
    void runPyenvRemover(const QString &runtime, qint64 runtimeBytes)
    {
        HeadlessLauncher launcher;
        TerminalLauncher::setSharedForTesting(&launcher);
        const QString label = QStringLiteral("pyenv uninstall -f ") + lastPathComponent(runtime);
        const QString tool = env.writeScript(QStringLiteral("tools/pyenv-uninstall"), "rm -rf \"$1\"\n");
        const qint64 before = bucketAt(home.home)->size;
        window->reclaim().runToolUninstall(ToolPreferredUninstall::shell(label, tool, {runtime}),
                                           QStringLiteral("pyenv"), {runtime}, label, runtime, runtimeBytes);
        const bool done = waitUntil([&] {
            delays.runAll();
            return !QFileInfo::exists(runtime) && bucketAt(home.home)->size < before && !scan->hasUpkeepInFlight();
        });
        TerminalLauncher::setSharedForTesting(nullptr);
        ASSERT_TRUE(done);
        ASSERT_TRUE(upkeepDone());
    }

    // What the window and the reports say of the results, as text a
    // failure shows line by line.
    struct Figures {
        QStringList sidebar;  // each row with a size
        QStringList totals;   // the statistics' totals
        QStringList insights; // Biggest wins
        QString markdown;
        QString json;
    };
    Figures figures()
    {
        // The sidebar gathers what a scan published for 150 ms before it
        // shows it.
        QTest::qWait(300);
        Figures f;
        for (const SidebarSection &section : sidebar->sections())
            for (const SidebarRow &row : section.rows)
                if (row.bytes)
                    f.sidebar.append(row.id + QStringLiteral(" ") + QString::number(*row.bytes));
        const ScanStatistics::Totals t = ScanStatistics::totals(scan->findings(), scan->installedItems(),
                                                               scan->unusedFiles(), scan->similarPhotoGroups());
        f.totals = {QString::number(t.scanBytes), QString::number(t.unusedBytes), QString::number(t.unusedCount),
                    QString::number(t.lastReclaimableBytes)};
        for (const ReclaimInsight &insight : scan->insights())
            f.insights.append(insight.title + QStringLiteral(" ") + insight.path + QStringLiteral(" ")
                              + QString::number(insight.size));
        const QDateTime at(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());
        const ReportExport::Report report = ReportSnapshot::make(*scan, at);
        f.markdown = ReportExport::markdown(report, QLocale::c(), QTimeZone::utc());
        f.json = ReportExport::json(report);
        return f;
    }
    // The figures after a change are those a scan of the disk as it is
    // now shows (the session's own totals carry over a scan).
    void expectFiguresOfAFreshScan(const char *when)
    {
        SCOPED_TRACE(when);
        expectMapMatchesDisk(when);
        const Figures changed = figures();
        ASSERT_NO_FATAL_FAILURE(rescan());
        const Figures fresh = figures();
        EXPECT_EQ(changed.sidebar, fresh.sidebar);
        EXPECT_EQ(changed.totals, fresh.totals);
        EXPECT_EQ(changed.insights, fresh.insights);
        EXPECT_EQ(changed.markdown.split(QLatin1Char('\n')), fresh.markdown.split(QLatin1Char('\n')));
        EXPECT_EQ(changed.json.split(QLatin1Char('\n')), fresh.json.split(QLatin1Char('\n')));
    }

    QString dataHome;
    qint64 dataBefore = 0;
};

} // namespace

TEST_F(ReclaimedSizesTest, TrashThenPutBackCountTheFolderOnceBeforeAndAfterARescan)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    expectMapMatchesDisk("after the scan");
    const QString modules = home.home + "/Projects/webshop/node_modules";
    const QString project = home.home + "/Projects/webshop";
    const std::optional<SpaceBucket> before = bucketAt(project);
    ASSERT_TRUE(before);

    // The finding's detail asks to move one of its children, as a user does.
    std::optional<QUuid> holder;
    for (const Finding &finding : scan->findings())
        for (const FindingChild &child : finding.children)
            if (child.path == modules)
                holder = finding.id;
    ASSERT_NO_FATAL_FAILURE(trashAsConfirmed(modules, [&](WindowState &s) { s.pendingFindingId = holder; }));
    expectMapMatchesDisk("after the Trash");

    // Put Back from Recently Reclaimed.
    ASSERT_NO_FATAL_FAILURE(putBackNewest(modules));
    expectMapMatchesDisk("after Put Back");
    EXPECT_EQ(bucketAt(project)->size, before->size);

    ASSERT_NO_FATAL_FAILURE(rescan());
    expectMapMatchesDisk("after a rescan");
    EXPECT_EQ(bucketAt(project)->size, before->size);
}

// As on a real desktop, the Trash lies inside the home (~/.local/share/Trash):
// the item leaves its folder and arrives in the Trash's, so the home and
// every folder holding both keep their size.
TEST_F(ReclaimedSizesTest, ATrashInsideTheHomeKeepsTheHomesSizeThroughTrashAndPutBack)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    const QString dataHome = home.home + "/.local/share";
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    const QString modules = home.home + "/Projects/webshop/node_modules";
    const std::optional<SpaceBucket> homeBefore = bucketAt(home.home);
    ASSERT_TRUE(homeBefore);
    // What the desktop's data folder held when the map measured it: the
    // Trash's and the application's own records written there since are
    // not the map's to count.
    const qint64 dataBefore = FileSizer::directorySize(dataHome).bytes;
    const auto written = [&] {
        return FileSizer::directorySize(dataHome).bytes - FileSizer::directorySize(dataHome + "/Trash/files").bytes
             - dataBefore;
    };

    ASSERT_NO_FATAL_FAILURE(trashAsConfirmed(modules));
    ASSERT_TRUE(journal->entries().first().trashPath);
    ASSERT_TRUE(journal->entries().first().trashPath->startsWith(dataHome + "/Trash/files/"));
    EXPECT_EQ(bucketAt(home.home)->size, homeBefore->size);
    expectMapMatchesDisk("after the Trash", dataHome, written());

    ASSERT_NO_FATAL_FAILURE(putBackNewest(modules));
    EXPECT_EQ(bucketAt(home.home)->size, homeBefore->size);
    expectMapMatchesDisk("after Put Back", dataHome, written());
}

// Put Back after a restart: the saved map lacks the item at its place, and
// this session has no record of the move, yet the folders around it grow.
TEST_F(ReclaimedSizesTest, PutBackAfterARestartCountsTheFolderAgain)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    const QString modules = home.home + "/Projects/webshop/node_modules";
    const qint64 before = bucketAt(home.home + "/Projects/webshop")->size;
    ASSERT_NO_FATAL_FAILURE(trashAsConfirmed(modules));
    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_LT(bucketAt(home.home + "/Projects/webshop")->size, before);
    ASSERT_NO_FATAL_FAILURE(putBackNewest(modules));
    EXPECT_EQ(bucketAt(home.home + "/Projects/webshop")->size, before);
    expectMapMatchesDisk("after Put Back");
}

// An official remover deletes a runtime two levels below the manager's
// folder, whose own modification time stays as it was.
TEST_F(ReclaimedSizesTest, ARemoverThatDeletesAGrandchildShrinksTheMapNowAndAfterARescan)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    const QString pyenv = home.home + "/.pyenv";
    const QString runtime = pyenv + "/versions/3.11.9";
    const std::optional<SpaceBucket> before = bucketAt(pyenv);
    ASSERT_TRUE(before);
    const qint64 runtimeBytes = FileSizer::directorySize(runtime).bytes;
    ASSERT_GT(runtimeBytes, 0);

    // What the remover's completion does once its command has exited.
    ASSERT_TRUE(QDir(runtime).removeRecursively());
    scan->removeFromSpaceMap({{runtime, runtimeBytes}});
    ASSERT_TRUE(upkeepDone());
    EXPECT_EQ(bucketAt(pyenv)->size, before->size - runtimeBytes);
    expectMapMatchesDisk("after the remover");

    ASSERT_NO_FATAL_FAILURE(rescan());
    EXPECT_EQ(bucketAt(pyenv)->size, FileSizer::directorySize(pyenv).bytes);
    expectMapMatchesDisk("after a rescan");
}

// A version manager's remover deletes a runtime; the application quits and
// starts again: the map it shows is the one the remover left, not the one
// of the scan before it.
TEST_F(ReclaimedSizesTest, ARemoversResultIsShownAgainAfterAQuitAndAStart)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    const QString pyenv = home.home + "/.pyenv";
    const QString runtime = pyenv + "/versions/3.11.9";
    const qint64 before = bucketAt(pyenv)->size;
    const qint64 runtimeBytes = FileSizer::directorySize(runtime).bytes;
    ASSERT_GT(runtimeBytes, 0);

    // What the confirmed removal runs: the command in a terminal, then the
    // wait for its completion marker.
    ASSERT_NO_FATAL_FAILURE(runPyenvRemover(runtime, runtimeBytes));
    EXPECT_EQ(bucketAt(pyenv)->size, before - runtimeBytes);

    // Quit and start again.
    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_TRUE(scan->showingCachedResults());
    EXPECT_EQ(bucketAt(pyenv)->size, before - runtimeBytes);
    EXPECT_FALSE(bucketAt(runtime));
    expectMapMatchesDisk("after a restart");
}

// A project's figure follows the folder trashed inside it (Space → Home →
// Discovered projects, the sidebar's project rows), and Put Back restores it.
TEST_F(ReclaimedSizesTest, AProjectShrinksWithAFolderTrashedInsideItAndGrowsBackOnPutBack)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    const QString project = home.home + "/Projects/webshop";
    const QString modules = project + "/node_modules";
    const std::optional<Project> before = projectAt(project);
    ASSERT_TRUE(before && before->size);
    ASSERT_EQ(*before->size, FileSizer::directorySize(project).bytes);
    const auto discovered = [&] {
        for (const Project &p : FolderQueries::projectsUnder(scan->results(), home.home))
            if (p.rootPath == project)
                return p.size.value_or(-1);
        return qint64(-1);
    };

    ASSERT_NO_FATAL_FAILURE(trashAsConfirmed(modules));
    EXPECT_EQ(projectAt(project)->size, FileSizer::directorySize(project).bytes);
    EXPECT_EQ(discovered(), FileSizer::directorySize(project).bytes);
    EXPECT_LT(discovered(), *before->size);

    ASSERT_NO_FATAL_FAILURE(putBackNewest(modules));
    EXPECT_EQ(projectAt(project)->size, before->size);
    EXPECT_EQ(discovered(), *before->size);
}

// One of the three names of a pnpm store's file goes to the Trash, which
// lies in the home, and comes back: removing it alone frees nothing, yet
// its share leaves its folder and arrives in the Trash's, and Put Back moves
// that share back the same way.
TEST_F(ReclaimedSizesTest, APutBackOfAHardLinkedFileMovesTheMapByItsShareBothWays)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    trashInsideTheHome();
    const QString linked = home.home + "/Projects/blog/node_modules/.pnpm/lodash@1.0.0/node_modules/lodash/index.js";
    ASSERT_EQ(FileSizer::removalSize(linked), 0);
    const qint64 blogBefore = bucketAt(home.home + "/Projects/blog")->size;

    ASSERT_NO_FATAL_FAILURE(trashAsConfirmed(linked));
    EXPECT_LT(bucketAt(home.home + "/Projects/blog")->size, blogBefore);
    expectMapMatchesDisk("after the Trash", dataHome, written());

    ASSERT_NO_FATAL_FAILURE(putBackNewest(linked));
    EXPECT_EQ(bucketAt(home.home + "/Projects/blog")->size, blogBefore);
    expectMapMatchesDisk("after Put Back", dataHome, written());
}

// The orphan remover moves autostart entries to the Trash in process: the
// map follows those moves (the Trash in the home grows by what arrived), and
// Put Back moves them back.
TEST_F(ReclaimedSizesTest, WhatTheOrphanRemoverMovesToTheTrashMovesTheMapBothWays)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    trashInsideTheHome();
    const QString entry = home.config + "/autostart/ghost-sync.desktop";
    ASSERT_NO_FATAL_FAILURE(runOrphanRemover(entry));
    expectMapMatchesDisk("after the remover", dataHome, written());

    ASSERT_NO_FATAL_FAILURE(putBackNewest(entry));
    expectMapMatchesDisk("after Put Back", dataHome, written());
}

// Wiping a virtual device's user data moves its image to the Trash: the
// device's folder and those around it shrink in the map by what went, and
// stay so after a restart.
TEST_F(ReclaimedSizesTest, AWipedDeviceShrinksInTheMapByWhatWentToTheTrash)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    const QString device = home.home + "/.android/avd/Pixel_7_API_34.avd";
    const QString image = device + "/userdata-qemu.img";
    const qint64 homeBefore = bucketAt(home.home)->size;
    const qint64 imageBytes = allocatedBytesOf(image);
    ASSERT_NO_FATAL_FAILURE(wipeDevice(device));
    EXPECT_EQ(bucketAt(home.home)->size, homeBefore - imageBytes);
    expectMapMatchesDisk("after the wipe");

    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(bucketAt(home.home)->size, homeBefore - imageBytes);
    expectMapMatchesDisk("after a restart");
}

// Each change the window makes, one after the other in the same home: a
// remover in a terminal, the orphan remover, a device's wipe, the Trash of
// one name of a hard-linked file and its Put Back. After each, the sidebar's
// figures, the totals, Biggest wins and both reports are those of a fresh
// scan of the disk.
TEST_F(ReclaimedSizesTest, AfterEachChangeTheFiguresAreThoseOfAFreshScan)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    const QString runtime = home.home + "/.pyenv/versions/3.11.9";
    ASSERT_NO_FATAL_FAILURE(runPyenvRemover(runtime, FileSizer::directorySize(runtime).bytes));
    expectFiguresOfAFreshScan("after pyenv's remover");

    ASSERT_NO_FATAL_FAILURE(runOrphanRemover(home.config + "/autostart/ghost-sync.desktop"));
    expectFiguresOfAFreshScan("after the orphan remover");

    ASSERT_NO_FATAL_FAILURE(wipeDevice(home.home + "/.android/avd/Pixel_7_API_34.avd"));
    expectFiguresOfAFreshScan("after a wipe");

    const QString linked = home.home + "/Projects/blog/node_modules/.pnpm/lodash@1.0.0/node_modules/lodash/index.js";
    ASSERT_NO_FATAL_FAILURE(trashAsConfirmed(linked));
    expectFiguresOfAFreshScan("after the Trash of a hard-linked file");

    ASSERT_NO_FATAL_FAILURE(putBackNewest(linked));
    expectFiguresOfAFreshScan("after Put Back");
}
