#include "reclaim/RemoverFixture.h"
#include "scan/ScanFixture.h"
#include "scan/ScanServiceTestSupport.h"

#include "platform/Clock.h"
#include "platform/DelayedCalls.h"
#include "platform/PathUtils.h"
#include "reclaim/ReclaimError.h"
#include "scan/ResultQueries.h"
#include "scan/ScanResultCache.h"
#include "rules/FileSizer.h"
#include "views/window/ReclaimController.h"
#include "views/window/ReclaimStatusTexts.h"
#include "views/window/WindowController.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

// Opens nothing: the command never runs, so its marker never appears.
class SilentLauncher : public TerminalLauncher {
public:
    bool open(const QString &) override { return true; }
};

class ReclaimControllerTest : public RemoverTest {
protected:
    void SetUp() override
    {
        RemoverTest::SetUp();
        DelayedCalls::setSharedForTesting(&delays);
        Clock::setCurrentForTesting(&clock);
        ScanFixture::fill(scan, ScanFixture::load("developer-home.json"));
        window = std::make_unique<WindowController>(&scan);
        reclaim = std::make_unique<ReclaimController>(window.get());
        reclaim->setRecordReclaim([this](qint64 bytes, const QString &kind) { recorded.append({bytes, kind}); });
    }
    void TearDown() override
    {
        // Upkeep answers and our own workers come back before anything goes.
        EXPECT_TRUE(settle([&] { return !scan.hasUpkeepInFlight() && !reclaim->isTrashRunning(); }, false));
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        ScanResultCache::waitForBackgroundSaves();
        reclaim.reset();
        window.reset();
        Clock::setCurrentForTesting(nullptr);
        DelayedCalls::setSharedForTesting(nullptr);
        RemoverTest::TearDown();
    }

    QString home(const QString &relative) const { return appendingPath(homeFolderPath(), relative); }
    QString makeFile(const QString &relative)
    {
        const QString path = home(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        return path;
    }
    std::optional<Finding> finding(int tag) const
    {
        for (const Finding &f : scan.findings())
            if (Json::uuidText(f.id).right(4).toInt() == tag)
                return f;
        return std::nullopt;
    }
    // Serves events, workers' replies and due delayed calls (moving the fake
    // clock past them) until `done` holds.
    bool settle(const std::function<bool()> &done, bool runDelays = true)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > 20'000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (done())
                break;
            if (runDelays && !delays.pending().isEmpty()) {
                // Whole minutes at a time: polls run, time-outs come soon.
                clock.advanceMs(60'000);
                delays.runAll();
            }
            QThread::msleep(2);
        }
        return true;
    }
    void pend(const QStringList &paths)
    {
        window->update([&](WindowState &s) {
            s.pendingTrash = paths;
            s.confirmTrash = true;
        });
    }
    std::optional<QString> status() const { return window->state().statusMessage; }

    ManualDelayedCalls delays;
    FakeClock clock;
    FakeVolume volume;
    ScanService scan{volume.environment(), {}};
    std::unique_ptr<WindowController> window;
    std::unique_ptr<ReclaimController> reclaim;
    QList<QPair<qint64, QString>> recorded;
};

} // namespace

TEST_F(ReclaimControllerTest, TrashOfFindingsUpdatesResultsSelectionJournalAndStatistics)
{
    const Finding logs = *finding(4);
    const Finding chrome = *finding(2);
    makeFile("Library/Logs/app.log");
    makeFile("Library/Caches/Google/Chrome/cache.bin");
    window->update([&](WindowState &s) { s.selection = logs.id; });
    pend({logs.path, chrome.path});

    reclaim->performTrash();
    EXPECT_TRUE(reclaim->isTrashRunning()); // the move runs on a worker
    ASSERT_TRUE(settle([&] { return !reclaim->isTrashRunning(); }, false));

    const qint64 bytes = logs.size + chrome.size; // the scan's sizes, not the files'
    EXPECT_EQ(status(), ReclaimStatusTexts::trashMoved(2, bytes, false));
    EXPECT_FALSE(finding(4));
    EXPECT_FALSE(finding(2));
    EXPECT_TRUE(finding(1));
    EXPECT_FALSE(window->state().selection);
    EXPECT_TRUE(window->state().pendingTrash.isEmpty());
    EXPECT_FALSE(window->state().confirmTrash);
    EXPECT_EQ(recorded, (QList<QPair<qint64, QString>>{{bytes, "trash"}}));
    QCoreApplication::processEvents();
    EXPECT_EQ(journal->entries().size(), 2);

    // The Trash's text goes after 5 s whatever the line shows by then.
    window->update([](WindowState &s) { s.statusMessage = QStringLiteral("something newer"); });
    ASSERT_FALSE(delays.pending().isEmpty());
    EXPECT_DOUBLE_EQ(delays.pending().last().seconds, 5);
    delays.pending().last().callback();
    EXPECT_FALSE(status());
}

TEST_F(ReclaimControllerTest, PartialTrashCountsTheEstimateOfWhatMoved)
{
    const Finding derived = *finding(1); // 8 GB the scan knew, gone from disk meanwhile
    const Finding logs = *finding(4);
    makeFile("Library/Logs/app.log");
    pend({derived.path, logs.path});

    reclaim->performTrash();
    ASSERT_TRUE(settle([&] { return !reclaim->isTrashRunning(); }, false));

    EXPECT_EQ(status(), ReclaimStatusTexts::trashMoved(1, logs.size, false));
    EXPECT_EQ(recorded, (QList<QPair<qint64, QString>>{{logs.size, "trash"}}));
    EXPECT_TRUE(finding(1)); // not moved: stays listed
    EXPECT_FALSE(finding(4));
}

TEST_F(ReclaimControllerTest, AProjectTheScanNeverSizedIsMeasuredBeforeItMovesAndLeavesTheList)
{
    const QString folder = home("Developer/demo-app");
    makeFile("Developer/demo-app/node_modules/pad/blob.bin");
    const qint64 onDisk = FileSizer::directorySize(folder, true).bytes;
    ASSERT_GT(onDisk, 0);
    Project project;
    project.id = project.rootPath = folder;
    project.name = QStringLiteral("demo-app");
    Project other = project;
    other.id = other.rootPath = home("Developer/demo-application");
    scan.setProjects({project, other});
    pend({folder});

    reclaim->performTrash();
    ASSERT_TRUE(settle([&] { return !reclaim->isTrashRunning(); }, false));

    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(status(), ReclaimStatusTexts::trashMoved(1, onDisk, false));
    EXPECT_EQ(recorded, (QList<QPair<qint64, QString>>{{onDisk, "trash"}}));
    // The project that moved is no longer listed; its neighbour with a longer name is.
    EXPECT_EQ(scan.projects(), QList<Project>{other});
}

TEST_F(ReclaimControllerTest, RefusedTrashEndsAsItsStatusTextAndRecordsNothing)
{
    const struct {
        QStringList paths;
        const char *why;
    } cases[] = {
        {{homeFolderPath()}, "the home folder is protected"},
        {{home("nothing-here")}, "nothing to move"},
    };
    for (const auto &c : cases) {
        pend(c.paths);
        reclaim->performTrash();
        ASSERT_TRUE(settle([&] { return !reclaim->isTrashRunning(); }, false)) << c.why;
        EXPECT_TRUE(status().has_value()) << c.why;
        EXPECT_FALSE(status()->startsWith("Moved")) << c.why;
        EXPECT_TRUE(window->state().pendingTrash.isEmpty()) << c.why;
        EXPECT_FALSE(window->state().confirmTrashInUse) << c.why;
    }
    EXPECT_TRUE(QFileInfo::exists(homeFolderPath()));
    EXPECT_TRUE(recorded.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(journal->entries().isEmpty());
}

TEST_F(ReclaimControllerTest, InUseWithoutANamedHolderShowsTheSystemHold)
{
    reclaim->presentTrashInUse(QStringLiteral("The item is in use by iCloud Drive"));
    ASSERT_TRUE(window->state().confirmTrashInUse);
    ASSERT_TRUE(window->state().trashInUseReport);
    EXPECT_TRUE(window->state().trashInUseReport->hasOpaqueSystemHold);
    EXPECT_TRUE(window->state().trashInUseReport->involvesICloud);
    EXPECT_TRUE(window->state().trashInUseReport->appsToQuit.isEmpty());
    EXPECT_FALSE(ReclaimController::opaqueHoldReport(QStringLiteral("held by a daemon")).involvesICloud);
}

TEST_F(ReclaimControllerTest, FindingCommandThatFreesSpaceIsJournalledEvenAfterAFailingExit)
{
    const QString folder = home("Caches/tool");
    makeFile("Caches/tool/a.bin");
    makeFile("Caches/tool/b.bin");
    writeTool("bin/sweepclean", "rm -rf \"$1\"\nexit 3");
    QFile::rename(env.path("bin/sweepclean"), env.binFolder() + "/sweepclean");
    const ReclaimShellAction action{QStringLiteral("sweepclean purge"), QStringLiteral("sweepclean"), {folder}};
    window->update([](WindowState &s) { s.reclaimShellRunning = true; });

    reclaim->runReclaimShell(action, folder, std::nullopt, 1'000'000);
    const QString label = "sweepclean purge";
    ASSERT_TRUE(settle([&] { return status() && status()->startsWith("Finished"); }));

    EXPECT_FALSE(window->state().reclaimShellRunning);
    EXPECT_EQ(status(), ReclaimStatusTexts::reclaimed(label, 1'000'000).text);
    EXPECT_EQ(recorded, (QList<QPair<qint64, QString>>{{1'000'000, "shell"}}));
    ASSERT_FALSE(journal->entries().isEmpty());
    EXPECT_EQ(journal->entries().first().kind, ReclaimJournalEntry::Kind::Permanent);
    EXPECT_EQ(journal->entries().first().note, label + " — " + ReclaimJournalStore::permanentNote);
}

TEST_F(ReclaimControllerTest, FindingCommandThatNeverFinishesTimesOutAndRecordsNothing)
{
    SilentLauncher silent;
    TerminalLauncher::setSharedForTesting(&silent);
    writeTool("bin/sweepclean", "exit 0");
    QFile::rename(env.path("bin/sweepclean"), env.binFolder() + "/sweepclean");
    const ReclaimShellAction action{QStringLiteral("sweepclean purge"), QStringLiteral("sweepclean"), {}};

    reclaim->runReclaimShell(action, home("Caches"), std::nullopt, 4096);
    ASSERT_TRUE(settle([&] { return status() && status()->startsWith("Waiting"); }, false));
    EXPECT_EQ(status(), ReclaimStatusTexts::waiting("sweepclean purge"));
    ASSERT_TRUE(settle([&] { return status() && status()->startsWith("Timed out"); }));
    EXPECT_EQ(status(), ReclaimStatusTexts::timedOut("sweepclean purge", true).text);
    EXPECT_TRUE(recorded.isEmpty());
    EXPECT_TRUE(journal->entries().isEmpty());
    TerminalLauncher::setSharedForTesting(&launcher);
}

TEST_F(ReclaimControllerTest, MissingProgramFailsForEightSeconds)
{
    const ReclaimShellAction action{QStringLiteral("nosuch clean"), QStringLiteral("nosuch-tool-xyz"), {}};
    reclaim->runReclaimShell(action, home("Caches"), std::nullopt, 0);
    ASSERT_TRUE(settle([&] { return status().has_value(); }, false));
    EXPECT_EQ(status(), "Could not find nosuch-tool-xyz near " + home("Caches"));
    ASSERT_FALSE(delays.pending().isEmpty());
    EXPECT_DOUBLE_EQ(delays.pending().last().seconds, 8);
}

TEST_F(ReclaimControllerTest, RuntimeRemovalFinishesWhenItsFolderIsGone)
{
    const QString runtime = home(".nvm/versions/node/v18.19.0");
    makeFile(".nvm/versions/node/v18.19.0/bin/node");
    const QString tool = writeTool("tools/uninstall", "rm -rf \"$1\"");
    window->update([](WindowState &s) { s.brewRunning = true; });

    reclaim->runToolUninstall(ToolPreferredUninstall::shell("nvm uninstall 18.19.0", tool, {runtime}),
                              QStringLiteral("nvm"), {runtime}, QStringLiteral("nvm uninstall 18.19.0"), runtime,
                              805306368);
    ASSERT_TRUE(settle([&] { return status() && status()->startsWith("Finished"); }));

    EXPECT_FALSE(window->state().brewRunning);
    EXPECT_EQ(status(), ReclaimStatusTexts::runtimeRemoved("nvm uninstall 18.19.0").text);
    EXPECT_EQ(recorded, (QList<QPair<qint64, QString>>{{805306368, "tool"}}));
    ASSERT_EQ(journal->entries().size(), 1);
    EXPECT_EQ(journal->entries().first().originalPath, runtime);
    // The runtime leaves the inventory (its manager too once nothing is left).
    if (const auto entry = ResultQueries::toolEntry(scan.results(), "nvm")) {
        for (const auto &r : entry->runtimes)
            EXPECT_NE(r.path, runtime);
    }
}

TEST_F(ReclaimControllerTest, ManagerRemovalWaitsOnlyOnPathsThatExistAtConfirmation)
{
    // rustup's binary is listed but absent: nothing can tell the removal
    // finished, so no wait starts and nothing is recorded.
    const auto rustup = ResultQueries::toolEntry(scan.results(), "rustup");
    ASSERT_TRUE(rustup);
    const QStringList paths = reclaim->toolUninstallPaths(rustup);
    ASSERT_FALSE(paths.isEmpty());
    const QString tool = writeTool("tools/uninstall", "exit 0");
    reclaim->runToolUninstall(ToolPreferredUninstall::shell("rustup self uninstall", tool, {}),
                              QStringLiteral("rustup"), paths, QStringLiteral("rustup self uninstall"), std::nullopt, 0);
    ASSERT_TRUE(settle([&] { return status().has_value(); }, false));
    EXPECT_TRUE(status()->startsWith("Opened Terminal for")) << status()->toStdString();
    EXPECT_TRUE(ResultQueries::toolEntry(scan.results(), "rustup"));
    EXPECT_TRUE(journal->entries().isEmpty());
    EXPECT_TRUE(recorded.isEmpty());
}

TEST_F(ReclaimControllerTest, HomebrewUninstallRemovesTheItemOnceItsFolderIsGone)
{
    rerootInstallFolders();
    const QString keg = home("brew/Cellar/ghost");
    makeFile("brew/Cellar/ghost/1.0/bin/ghost");
    writeTool("linuxbrew/bin/brew", "rm -rf '" + keg.toUtf8() + "'");
    InstalledItem item = scan.installedItems().first();
    item.id = keg;
    item.primaryPath = keg;
    item.primarySize = 83'886'080;
    QList<InstalledItem> items = scan.installedItems();
    items.append(item);
    scan.setInstalledItems(items);
    window->update([&](WindowState &s) {
        s.installedSelection = keg;
        s.brewRunning = true;
    });

    const auto command = ReclaimController::prepareBrewCommand(
        Uninstaller::make(UninstallerKind::brewFormula, "ghost", "Uninstall"), keg, scan.installedItems());
    EXPECT_EQ(command.label, "brew uninstall ghost");
    EXPECT_EQ(command.kegSnapshot, QSet<QString>{"1.0"});
    reclaim->runBrewUninstaller(command);
    ASSERT_TRUE(settle([&] { return status() && status()->startsWith("Finished"); }));

    EXPECT_FALSE(window->state().brewRunning);
    EXPECT_EQ(status(), ReclaimStatusTexts::brewRemoved("brew uninstall ghost").text);
    EXPECT_FALSE(window->state().installedSelection);
    for (const InstalledItem &listed : scan.installedItems())
        EXPECT_NE(listed.id, keg);
    EXPECT_EQ(recorded, (QList<QPair<qint64, QString>>{{83'886'080, "brew"}}));
    ASSERT_EQ(journal->entries().size(), 1);
    EXPECT_EQ(journal->entries().first().originalPath, keg);
}

TEST_F(ReclaimControllerTest, ReplacedResultsSilenceTheHomebrewFinisher)
{
    rerootInstallFolders();
    const QString keg = home("brew/Cellar/ghost");
    makeFile("brew/Cellar/ghost/1.0/bin/ghost");
    writeTool("linuxbrew/bin/brew", "rm -rf '" + keg.toUtf8() + "'");
    ReclaimController::BrewCommand command;
    command.uninstaller = Uninstaller::make(UninstallerKind::brewFormula, "ghost", "Uninstall");
    command.label = "brew uninstall ghost";
    command.itemId = "not-listed";
    command.itemPath = keg;

    reclaim->runBrewUninstaller(command);
    ASSERT_TRUE(settle([&] { return status() && status()->startsWith("Waiting"); }, false));
    ASSERT_TRUE(settle([&] { return delays.pending().isEmpty() && !QFileInfo::exists(keg); }));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(status(), ReclaimStatusTexts::waiting("brew uninstall ghost"));
    EXPECT_TRUE(journal->entries().isEmpty());
    EXPECT_TRUE(recorded.isEmpty());
}
