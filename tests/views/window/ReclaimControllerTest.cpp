/*
 * Drives a ReclaimController through moves to the Trash, cleaning commands and uninstalls on files
 * made for each test. A test puts a request in the window state or calls a run method, then
 * settle() serves events, worker replies and delayed calls until a condition holds. The outcome is
 * read from the status text, the scan results, the journal and the recorded reclaim figures, which
 * have to agree with each other. Time is faked, so polls and time-outs run when settle() is
 * allowed to run delays, and stay pending when a test wants to look at the state before them.
 */
#include "reclaim/RemoverFixture.h"
#include "support/LinuxAppsFixture.h"
#include "scan/ScanFixture.h"
#include "scan/ScanServiceTestSupport.h"

#include "inventories/AppImageInventory.h"
#include "inventories/FlatpakInventory.h"
#include "platform/Clock.h"
#include "platform/DelayedCalls.h"
#include "platform/EntryValues.h"
#include "platform/PathUtils.h"
#include "reclaim/NativeReclaim.h"
#include "reclaim/ReclaimError.h"
#include "scan/ResultOrderings.h"
#include "scan/ResultQueries.h"
#include "scan/ScanResultCache.h"
#include "rules/FileSizer.h"
#include "views/panes/recentlyReclaimed/RecentlyReclaimedDetail.h"
#include "views/sidebar/SidebarRows.h"
#include "views/window/Confirmations.h"
#include "views/window/ContentRouting.h"
#include "views/window/ReclaimController.h"
#include "views/window/ReclaimStatusTexts.h"
#include "views/window/WindowController.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

// Opens nothing: the command never runs, so its marker never appears.
class SilentLauncher : public TerminalLauncher {
public:
    // Reporting success matters: the controller takes the terminal as opened and starts its wait,
    // which is the state these tests need.
    bool open(const QString &) override { return true; }
};

// Holds a real ScanService and real controllers over fake time and a fake volume. Members are
// destroyed in reverse order of declaration, so the controllers go before the scan they point to,
// and the scan before the volume, clock and delays.
class ReclaimControllerTest : public RemoverTest {
protected:
    // The fakes are installed before the controllers are built, so whatever those schedule or time
    // from the start lands on the fakes. The results come from a JSON fixture, not from the disk:
    // a finding can be listed without a file behind it until a test calls makeFile().
    void SetUp() override
    {
        RemoverTest::SetUp();
        DelayedCalls::setSharedForTesting(&delays);
        Clock::setCurrentForTesting(&clock);
        ScanFixture::fill(scan, ScanFixture::load("developer-home.json"));
        window = std::make_unique<WindowController>(&scan);
        reclaim = std::make_unique<ReclaimController>(window.get());
        // Keeps each reported pair of bytes and kind in the order it came, so a test can check
        // both the figure and that nothing was reported twice.
        reclaim->setRecordReclaim([this](qint64 bytes, const QString &kind) { recorded.append({bytes, kind}); });
    }
    void TearDown() override
    {
        // Upkeep answers and our own workers come back before anything goes.
        EXPECT_TRUE(settle([&] { return !scan.hasUpkeepInFlight() && !reclaim->isTrashRunning(); }, false));
        // The thread pool belongs to the whole process, so a worker left over could reach into
        // objects of a finished test. Once the workers are done, one more pass over the events
        // delivers their queued replies while the receivers are still alive.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        ScanResultCache::waitForBackgroundSaves();
        // The reclaim controller was given a raw pointer to the window controller, so it has to go
        // first.
        reclaim.reset();
        window.reset();
        // The shared clock and delays point at members of this fixture. They are unset here, after
        // the controllers that use them are gone and before the members themselves are destroyed.
        Clock::setCurrentForTesting(nullptr);
        DelayedCalls::setSharedForTesting(nullptr);
        RemoverTest::TearDown();
    }

    QString home(const QString &relative) const { return appendingPath(homeFolderPath(), relative); }
    // Writes 4096 bytes, creating the parent folders as needed, and returns the absolute path. The
    // file is closed as the function returns, so its size can be measured straight away. Tests
    // compare against the measured size, since the space allocated depends on the file system.
    QString makeFile(const QString &relative)
    {
        const QString path = home(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        return path;
    }
    // Finds a finding of the fixture by the last four characters of its id, read as a decimal
    // number: an id ending in 0004 answers to tag 4. It returns a copy, which stays valid after
    // the scan drops the finding from its list.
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
        // This timer runs on real time, unlike the fake clock, so a condition that stays false
        // ends in a failed assertion instead of a hung test.
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > kHangGuardMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // Asked again before the delays run: if the events just served fulfilled the
            // condition, running the timers now could change the state the caller is about to
            // check, for example by clearing the status text.
            if (done())
                break;
            // With runDelays false the delayed calls stay queued and the fake clock stands still.
            // Tests use that to see a waiting text before its time-out, or to count the timers
            // that were started.
            if (runDelays && !delays.pending().isEmpty()) {
                // Whole minutes at a time: polls run, time-outs come soon.
                clock.advanceMs(60'000);
                // Runs after the clock has moved, so a poll that compares times already sees the
                // new minute. A wait of ten minutes would thus be over after ten rounds.
                delays.runAll();
            }
            // Workers and launched scripts need real time to get on; the short sleep keeps this
            // loop from spinning while they do.
            QThread::msleep(2);
        }
        return true;
    }
    // Puts the window in the state it has when the user is being asked about a move, so that
    // performTrash() can be called directly. Tests check afterwards that both values are cleared.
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
    // Built from the volume's environment, so the volume has to be declared above it.
    ScanService scan{volume.environment(), {}};
    std::unique_ptr<WindowController> window;
    std::unique_ptr<ReclaimController> reclaim;
    QList<QPair<qint64, QString>> recorded;
};

} // namespace

TEST_F(ReclaimControllerTest, TrashOfFindingsUpdatesResultsSelectionJournalAndStatistics)
{
    // Both findings are copied now, because the scan no longer lists them after the move and their
    // paths and ids are still needed.
    const Finding logs = *finding(4);
    const Finding chrome = *finding(2);
    // What the move measured, not the sizes the scan had found (the disk
    // may have changed since).
    const qint64 bytes = allocatedBytesOf(makeFile("Library/Logs/app.log"))
                       + allocatedBytesOf(makeFile("Library/Caches/Google/Chrome/cache.bin"));
    // Guards the meaning of the test: were the two sums equal, the status text could not show
    // which of them had been used.
    ASSERT_NE(bytes, logs.size + chrome.size);
    window->update([&](WindowState &s) { s.selection = logs.id; });
    pend({logs.path, chrome.path});

    reclaim->performTrash();
    EXPECT_TRUE(reclaim->isTrashRunning()); // the move runs on a worker
    // Delays are held back here so that the timer that clears the status text is still pending for
    // the checks at the end.
    ASSERT_TRUE(settle([&] { return !reclaim->isTrashRunning(); }, false));

    EXPECT_EQ(status(), ReclaimStatusTexts::trashMoved(2, bytes, false));
    EXPECT_FALSE(finding(4));
    EXPECT_FALSE(finding(2));
    EXPECT_TRUE(finding(1));
    // The selected finding was one of the two that moved, so the selection has to go with it or it
    // would point at an item no longer listed.
    EXPECT_FALSE(window->state().selection);
    EXPECT_TRUE(window->state().pendingTrash.isEmpty());
    EXPECT_FALSE(window->state().confirmTrash);
    EXPECT_EQ(recorded, (QList<QPair<qint64, QString>>{{bytes, "trash"}}));
    // Serves the events still queued when the move ended, so that the journal has its entries
    // before they are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(journal->entries().size(), 2);

    // The Trash's text stays as long as a note, on the status line's own
    // timer: none of the Trash's own could take a later message away.
    ASSERT_EQ(delays.pending().size(), 1);
    EXPECT_DOUBLE_EQ(delays.pending().first().seconds, StatusTimes::note);
}

// Two paths are asked for and one exists. The move goes ahead with what is there, and the count,
// the bytes and the list follow what moved: one item, with the size of app.log, and none of the
// bytes the scan had for the other.
TEST_F(ReclaimControllerTest, PartialTrashCountsWhatMoved)
{
    const Finding derived = *finding(1); // 8 GB the scan knew, gone from disk meanwhile
    const Finding logs = *finding(4);
    const qint64 moved = allocatedBytesOf(makeFile("Library/Logs/app.log"));
    pend({derived.path, logs.path});

    reclaim->performTrash();
    ASSERT_TRUE(settle([&] { return !reclaim->isTrashRunning(); }, false));

    EXPECT_EQ(status(), ReclaimStatusTexts::trashMoved(1, moved, false));
    EXPECT_EQ(recorded, (QList<QPair<qint64, QString>>{{moved, "trash"}}));
    EXPECT_TRUE(finding(1)); // not moved: stays listed
    EXPECT_FALSE(finding(4));
}

TEST_F(ReclaimControllerTest, AProjectTheScanNeverSizedIsMeasuredBeforeItMovesAndLeavesTheList)
{
    const QString folder = home("Developer/demo-app");
    makeFile("Developer/demo-app/node_modules/pad/blob.bin");
    // Measured before the move, as nothing is left at this path afterwards. The Project below
    // carries no size, so the figure in the status has to come from the disk.
    const qint64 onDisk = FileSizer::directorySize(folder).bytes;
    ASSERT_GT(onDisk, 0);
    Project project;
    project.id = project.rootPath = folder;
    project.name = QStringLiteral("demo-app");
    // The neighbour's path starts with the same text as the one that moves: demo-application
    // begins with demo-app. Dropping projects by a plain text prefix would take this one too; the
    // comparison has to respect whole path components.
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

// A refusal leaves by the same door as a move that worked: the run ends, the pending paths are
// cleared and a status text says what happened. The two cases differ in the reason, one a path
// that must not move, the other a path with nothing at it.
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
        // A refusal is told in the status line; the in-use question is kept for items that
        // something holds open.
        EXPECT_FALSE(window->state().confirmTrashInUse) << c.why;
    }
    EXPECT_TRUE(QFileInfo::exists(homeFolderPath()));
    EXPECT_TRUE(recorded.isEmpty());
    // A journal entry would arrive through the event queue, so the queue is served before the
    // journal is called empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(journal->entries().isEmpty());
}

// The message names no application that could be quit, so the report has an empty list of apps and
// marks the hold as opaque. Whether iCloud is involved is read from the message text: the same
// builder answers true for the first message and false for one about a daemon.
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
    // The script deletes the folder it gets as its first argument and then exits with 3, so
    // success by effect and failure by exit status come together in one run.
    writeTool("bin/sweepclean", "rm -rf \"$1\"\nexit 3");
    // The action names the program without a path, so the script is moved to the folder where the
    // lookup finds it.
    QFile::rename(env.path("bin/sweepclean"), env.binFolder() + "/sweepclean");
    const ReclaimShellAction action{QStringLiteral("sweepclean purge"), QStringLiteral("sweepclean"), {folder}};
    // Set by hand because the test skips the confirmation that would set it; the run has to clear
    // it again at its end.
    window->update([](WindowState &s) { s.reclaimShellRunning = true; });

    // The last argument is the size expected to be freed, and it is what gets recorded. The two
    // files hold 8192 bytes between them, yet the status and the record say 1'000'000: for a
    // finding's command the caller's figure counts, not a new measurement.
    reclaim->runReclaimShell(action, folder, std::nullopt, 1'000'000);
    const QString label = "sweepclean purge";
    ASSERT_TRUE(settle([&] { return status() && status()->startsWith("Finished"); }));

    EXPECT_FALSE(window->state().reclaimShellRunning);
    EXPECT_EQ(status(), ReclaimStatusTexts::reclaimed(label, 1'000'000).text);
    EXPECT_EQ(recorded, (QList<QPair<qint64, QString>>{{1'000'000, "shell"}}));
    ASSERT_FALSE(journal->entries().isEmpty());
    // What a command deletes is gone for good, so the entry is Permanent, unlike the Trash entries
    // of the other tests.
    EXPECT_EQ(journal->entries().first().kind, ReclaimJournalEntry::Kind::Permanent);
    EXPECT_EQ(journal->entries().first().note, label + " — " + ReclaimJournalStore::permanentNote);
}

TEST_F(ReclaimControllerTest, FindingCommandThatNeverFinishesTimesOutAndRecordsNothing)
{
    SilentLauncher silent;
    // The shared launcher now points at a local object. The fixture's own launcher has to be put
    // back before this test returns, or the next one would use a destroyed object.
    TerminalLauncher::setSharedForTesting(&silent);
    writeTool("bin/sweepclean", "exit 0");
    QFile::rename(env.path("bin/sweepclean"), env.binFolder() + "/sweepclean");
    const ReclaimShellAction action{QStringLiteral("sweepclean purge"), QStringLiteral("sweepclean"), {}};

    reclaim->runReclaimShell(action, home("Caches"), std::nullopt, 4096);
    // Delays are off, so the clock stands still and the waiting text can be seen before the wait
    // runs out.
    ASSERT_TRUE(settle([&] { return status() && status()->startsWith("Waiting"); }, false));
    EXPECT_EQ(status(), ReclaimStatusTexts::waiting("sweepclean purge"));
    // Now the delays may run: each round moves the clock a minute on, and with no marker to find,
    // the wait ends by its time-out.
    ASSERT_TRUE(settle([&] { return status() && status()->startsWith("Timed out"); }));
    EXPECT_EQ(status(), ReclaimStatusTexts::timedOut("sweepclean purge", true).text);
    EXPECT_TRUE(recorded.isEmpty());
    EXPECT_TRUE(journal->entries().isEmpty());
    TerminalLauncher::setSharedForTesting(&launcher);
}

// The program is looked up before a terminal is opened, so the failure arrives without a wait and
// no delays need to run. The text names the program and the folder it was looked for near. A
// failure text gets its own display time, which the newest delayed call shows.
TEST_F(ReclaimControllerTest, MissingProgramFailsAsAFailure)
{
    const ReclaimShellAction action{QStringLiteral("nosuch clean"), QStringLiteral("nosuch-tool-xyz"), {}};
    reclaim->runReclaimShell(action, home("Caches"), std::nullopt, 0);
    ASSERT_TRUE(settle([&] { return status().has_value(); }, false));
    EXPECT_EQ(status(), "Could not find nosuch-tool-xyz near " + home("Caches"));
    ASSERT_FALSE(delays.pending().isEmpty());
    EXPECT_DOUBLE_EQ(delays.pending().last().seconds, StatusTimes::failure);
}

// A runtime's uninstall run in the terminal: the marker's exit status ends
// the wait at once, and only a clean exit that removed the folder counts.
TEST_F(ReclaimControllerTest, RuntimeRemovalEndsAsItsCommandEnded)
{
    const QString label = QStringLiteral("nvm uninstall 18.19.0");
    const QString runtime = home(".nvm/versions/node/v18.19.0");
    struct Case {
        const char *name;
        QByteArray body;
        QString status;
        bool recorded;
        bool listed; // the runtime stays in the inventory
    };
    // Two questions are kept apart in these cases. Recording needs both an exit of 0 and a missing
    // folder; staying listed depends on the folder alone. So exit 2 with the folder gone records
    // nothing and still drops the runtime from the list, while exit 0 with the folder in place
    // leaves it listed.
    const QList<Case> cases{
        {"exit 0, folder gone", "rm -rf \"$1\"", ReclaimStatusTexts::runtimeRemoved(label).text, true, false},
        {"exit 0, folder still there", "exit 0",
         ReclaimStatusTexts::stillThere(runtime).text, false, true},
        {"exit 1, folder still there", "exit 1", ReclaimStatusTexts::exitedWithStatus(label, 1).text, false, true},
        // Not counted, but measured again: the listing drops what is gone.
        {"exit 2, folder gone", "rm -rf \"$1\"\nexit 2", ReclaimStatusTexts::exitedWithStatus(label, 2).text, false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Refilled for each case, since an earlier one may have taken the runtime off the list.
        ScanFixture::fill(scan, ScanFixture::load("developer-home.json")); // lists the runtime
        // The journal keeps growing over the cases, so each case is judged by the difference and
        // not by the total.
        const qsizetype journalled = journal->entries().size();
        recorded.clear();
        // Clears what an earlier case left behind before the runtime is made anew, so each script
        // starts from the same single file.
        QDir(runtime).removeRecursively();
        makeFile(".nvm/versions/node/v18.19.0/bin/node");
        const QString tool = writeTool("tools/uninstall", c.body);
        // Without this the final text of the previous case would still be there, and the wait
        // below would end before the new command had run.
        window->update([](WindowState &s) { s.statusMessage.reset(); });

        reclaim->runToolUninstall(ToolPreferredUninstall::shell(label, tool, {runtime}), QStringLiteral("nvm"),
                                  {runtime}, label, runtime, 805306368);
        ASSERT_TRUE(settle([&] { return status() && !status()->startsWith("Waiting"); }));
        EXPECT_EQ(status(), c.status);
        // The result text comes before the inventory is up to date: the tool is measured again in
        // the background, and the list is worth reading once that is over.
        ASSERT_TRUE(settle([&] { return !scan.hasUpkeepInFlight(); }, false));

        EXPECT_FALSE(window->state().statusWait);
        EXPECT_EQ(recorded.isEmpty(), !c.recorded);
        EXPECT_EQ(journal->entries().size() - journalled, c.recorded ? 1 : 0);
        if (c.recorded) {
            // The record holds the size handed in, 805306368, though the folder held one file of
            // 4096 bytes. The listing below works the other way and takes its size from the disk.
            EXPECT_EQ(recorded, (QList<QPair<qint64, QString>>{{805306368, "tool"}}));
            EXPECT_EQ(journal->entries().first().originalPath, runtime);
        }
        bool listed = false;
        if (const auto entry = ResultQueries::toolEntry(scan.results(), "nvm"))
            for (const InstalledRuntime &r : entry->runtimes)
                if (r.path == runtime) {
                    listed = true;
                    EXPECT_EQ(r.size, FileSizer::directorySize(runtime).bytes); // measured afresh
                }
        EXPECT_EQ(listed, c.listed);
    }
}

TEST_F(ReclaimControllerTest, CancellingAWaitStopsFollowingTheCommand)
{
    SilentLauncher silent;
    TerminalLauncher::setSharedForTesting(&silent);
    const QString runtime = home(".nvm/versions/node/v18.19.0");
    makeFile(".nvm/versions/node/v18.19.0/bin/node");
    const QString tool = writeTool("tools/uninstall", "rm -rf \"$1\"");
    const QString label = QStringLiteral("nvm uninstall 18.19.0");
    reclaim->runToolUninstall(ToolPreferredUninstall::shell(label, tool, {runtime}), QStringLiteral("nvm"), {runtime},
                              label, runtime, 805306368);
    // The wait is looked at with the delays held back, so that a time-out cannot end it before it
    // is cancelled.
    ASSERT_TRUE(settle([&] { return window->state().statusWait.has_value(); }, false));
    EXPECT_EQ(status(), ReclaimStatusTexts::waiting(label));
    EXPECT_EQ(window->state().statusWait->text, ReclaimStatusTexts::waiting(label));

    // A wait is cancelled by its id, so the request applies to this wait and not to another that
    // may have taken its place.
    reclaim->cancelWait(window->state().statusWait->id);
    EXPECT_EQ(status(), ReclaimStatusTexts::stoppedWaiting(label).text);
    EXPECT_FALSE(window->state().statusWait);
    // The command finishes later in its window: nothing follows it up.
    QDir(runtime).removeRecursively();
    // An hour passes at once. A poll or time-out still scheduled for the cancelled wait would act
    // now, with the runtime gone from disk, and would leave a trace in the status, the journal or
    // the records.
    clock.advanceMs(3'600'000);
    delays.runAll();
    // Several passes, because serving one event can queue another.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    // An empty queue shows that no poll has scheduled itself again.
    EXPECT_TRUE(delays.pending().isEmpty());
    EXPECT_TRUE(status() != ReclaimStatusTexts::timedOut(label, true).text);
    EXPECT_TRUE(journal->entries().isEmpty());
    EXPECT_TRUE(recorded.isEmpty());
    TerminalLauncher::setSharedForTesting(&launcher);
}

TEST_F(ReclaimControllerTest, ManagerRemovalWaitsOnlyOnPathsThatExistAtConfirmation)
{
    // rustup's binary is listed but absent: nothing can tell the removal
    // finished, so no wait starts and nothing is recorded.
    const auto rustup = ResultQueries::toolEntry(scan.results(), "rustup");
    ASSERT_TRUE(rustup);
    const QStringList paths = reclaim->toolUninstallPaths(rustup);
    // The list of paths has to be filled for the test to mean something: it is the absence of
    // these paths on disk that prevents the wait, not the lack of paths.
    ASSERT_FALSE(paths.isEmpty());
    const QString tool = writeTool("tools/uninstall", "exit 0");
    reclaim->runToolUninstall(ToolPreferredUninstall::shell("rustup self uninstall", tool, {}),
                              QStringLiteral("rustup"), paths, QStringLiteral("rustup self uninstall"), std::nullopt, 0);
    ASSERT_TRUE(settle([&] { return status().has_value(); }, false));
    EXPECT_TRUE(status()->startsWith("Opened a terminal for")) << status()->toStdString();
    // With nothing to prove the removal, the tool stays listed.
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
    // Starts from an item of the fixture, so the other fields are filled in, and gives it the
    // keg's path as id. Selection, removal and journal then meet on the same value.
    InstalledItem item = scan.installedItems().first();
    item.id = keg;
    item.primaryPath = keg;
    // 80 × 1024 × 1024 bytes, far from the 4096 on disk, so the record checked at the end shows
    // that the listed size is used.
    item.primarySize = 83'886'080;
    QList<InstalledItem> items = scan.installedItems();
    items.append(item);
    scan.setInstalledItems(items);
    window->update([&](WindowState &s) {
        s.installedSelection = keg;
        s.brewRunning = true;
    });

    // Prepared while the keg still exists: the snapshot holds the names of the version folders
    // below it, here the one folder 1.0. Taken after the uninstall it would have nothing to read.
    const auto command = ReclaimController::prepareBrewCommand(
        Uninstaller::make(UninstallerKind::brewFormula, "ghost", "Uninstall"), keg, scan.installedItems());
    EXPECT_EQ(command.label, "brew uninstall ghost");
    EXPECT_EQ(command.kegSnapshot, QSet<QString>{"1.0"});
    reclaim->runBrewUninstaller(command);
    ASSERT_TRUE(settle([&] { return status() && status()->startsWith("Finished"); }));

    EXPECT_FALSE(window->state().brewRunning);
    EXPECT_EQ(status(), ReclaimStatusTexts::brewRemoved("brew uninstall ghost").text);
    // The selection pointed at the removed item and is cleared along with it.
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
    // No listed item has this id, as if the results had been replaced while the command ran. The
    // keg's path is real, so the command still does its work, and it is the missing item that
    // keeps the result from being announced.
    command.itemId = "not-listed";
    command.itemPath = keg;

    reclaim->runBrewUninstaller(command);
    ASSERT_TRUE(settle([&] { return status() && status()->startsWith("Waiting"); }, false));
    // Waits for both: the folder is gone, so the command did run, and no delayed call is left, so
    // neither a poll nor the status line's timer is still to come.
    ASSERT_TRUE(settle([&] { return delays.pending().isEmpty() && !QFileInfo::exists(keg); }));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    // No result replaces the waiting text; once no wait stands behind it, it
    // goes after its time like any other.
    EXPECT_FALSE(status());
    EXPECT_TRUE(journal->entries().isEmpty());
    EXPECT_TRUE(recorded.isEmpty());
}

// Put Back undoes a move in the results too: the item is measured again and
// listed as before, and the reclaimed figures no longer count it.
TEST_F(ReclaimControllerTest, PutBackListsTheItemAgainAsBeforeItsMove)
{
    const QString folder = home("Developer/shop-app/node_modules");
    makeFile("Developer/shop-app/node_modules/pad/a.bin");
    makeFile("Developer/shop-app/node_modules/left/b.bin");
    // The size on disk becomes the finding's size below. Put Back measures the folder again, so
    // the results can be equal to the earlier ones if they held the measured value from the start.
    const qint64 onDisk = FileSizer::directorySize(folder).bytes;
    // The results hold what is on disk, as a fresh scan would list it: the
    // finding and the space map's folder.
    QList<Finding> findings = scan.findings();
    for (Finding &f : findings)
        if (f.path == folder)
            f = f.withSize(onDisk);
    // The new size can change the finding's place in the list. Sorting now gives the order a
    // relisted item is put in, and the later comparison of whole lists depends on that order.
    ResultOrderings::sortFindingsBySize(findings);
    scan.setFindings(findings);
    SpaceMapReport map = scan.spaceMap();
    // A std::function, because the lambda has to call itself by name while it walks the nested
    // buckets.
    std::function<void(QList<SpaceBucket> &)> addFolder = [&](QList<SpaceBucket> &buckets) {
        for (SpaceBucket &bucket : buckets) {
            if (bucket.path == home("Developer/shop-app")) {
                SpaceBucket modules;
                modules.id = modules.path = folder;
                modules.title = QStringLiteral("node_modules");
                modules.size = onDisk;
                // The child is appended before the recursion below starts to walk the same list,
                // so the list does not grow under a running loop.
                bucket.children.append(modules);
            }
            addFolder(bucket.children);
        }
    };
    addFolder(map.roots);
    scan.setSpaceMap(map);
    // The insights are derived from the findings and the map just changed. They are brought up to
    // date, and the work in the background is waited for, before the snapshot is taken; otherwise
    // the snapshot would hold old insights and the final comparison would fail.
    scan.recomputeInsights();
    ASSERT_TRUE(settle([&] { return !scan.hasUpkeepInFlight(); }, false));
    const ScanResults before = scan.results();
    // Reads the scan anew at each call, so the same check serves before the move, after it and as
    // the condition to wait for.
    const auto listed = [&] {
        return std::any_of(scan.findings().cbegin(), scan.findings().cend(),
                           [&](const Finding &f) { return f.path == folder; });
    };
    ASSERT_TRUE(listed());

    pend({folder});
    reclaim->performTrash();
    ASSERT_TRUE(settle([&] { return !reclaim->isTrashRunning() && !scan.hasUpkeepInFlight(); }, false));
    QCoreApplication::processEvents();
    ASSERT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(listed());
    // The visible total has to fall by exactly the folder's size, which shows that the item was
    // taken out once and its bytes were not left in the sum.
    EXPECT_EQ(ResultQueries::visibleFindingsBytes(scan.results()), ResultQueries::visibleFindingsBytes(before) - onDisk);
    EXPECT_EQ(scan.sessionDeletedBytes(), onDisk);
    ASSERT_EQ(journal->entries().size(), 1);
    EXPECT_EQ(SidebarRows::reclaimedJournalBytes(journal->entries()), onDisk);

    // The Put Back goes through the real detail view and its button. The journal entry is selected
    // first, since the view acts on the selected one.
    RecentlyReclaimedDetail detail(journal.get(), window.get());
    window->update([&](WindowState &s) { s.reclaimJournalSelection = journal->entries().first().id; });
    auto *putBack = detail.findChild<QPushButton *>(QStringLiteral("putBackButton"));
    ASSERT_TRUE(putBack);
    putBack->click();
    // The click starts work that ends later: the folder returns, is measured, and is then listed.
    // Waiting for the listing covers the whole chain.
    ASSERT_TRUE(settle([&] { return listed() && !scan.hasUpkeepInFlight(); }, false));

    EXPECT_TRUE(QFileInfo::exists(folder));
    // Whole lists are compared, order included, so an item that came back in another place, twice
    // or with a changed field would show here.
    EXPECT_EQ(scan.findings(), before.findings);
    EXPECT_EQ(scan.spaceMap(), before.spaceMap);
    EXPECT_EQ(scan.insights(), before.insights);
    EXPECT_EQ(ResultQueries::visibleFindingsBytes(scan.results()), ResultQueries::visibleFindingsBytes(before));
    EXPECT_EQ(ResultQueries::safeBytes(scan.results()), ResultQueries::safeBytes(before));
    EXPECT_EQ(scan.sessionDeletedBytes(), 0);
    EXPECT_EQ(SidebarRows::reclaimedJournalBytes(journal->entries()), 0);
    // The last-scan cache holds it again.
    ScanResultCache::waitForBackgroundSaves();
    // Loaded from disk once the background saves are done, so this checks what the next start
    // would read and not the results in memory.
    const auto cached = ScanResultCache::load();
    ASSERT_TRUE(cached);
    EXPECT_TRUE(std::any_of(cached->findings.cbegin(), cached->findings.cend(),
                            [&](const Finding &f) { return f.path == folder && f.size == onDisk; }));
}

// An orphan autostart entry goes to the Trash: one restorable journal entry,
// named after the entry, and a status that says it can be put back.
TEST_F(ReclaimControllerTest, RemovingAnOrphanAutostartEntryJournalsOneRestorableEntry)
{
    // writeText() takes a path relative to the test's root, so the root and the slash after it are
    // cut off. With a root of /t and a folder of /t/x/autostart, mid(3) leaves x/autostart.
    const QString folder = appendingPath(configHomePath(), "autostart");
    const QString entry = env.writeText(folder.mid(env.root().size() + 1) + "/ghost.desktop",
                                        "[Desktop Entry]\nType=Application\nName=Ghost\nExec=/gone/ghost\n");
    const qint64 size = allocatedBytesOf(entry);
    // The child's command is the same login-item text that the action below passes as its
    // argument; that text ties the request to the listed entry.
    const Finding orphans = Finding::make(
        QUuid::createUuid(), folder, size, "system.orphan_background_items", "system", Safety::review, "Orphans",
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {},
        {FindingChild::make(entry, size, "Ghost", QDateTime(), std::nullopt, "login-item:ghost.desktop",
                            std::nullopt)});
    QList<Finding> findings = scan.findings();
    findings.append(orphans);
    scan.setFindings(findings);
    // This executable name sends the action to the remover inside the process instead of to a
    // terminal. So there is no marker to poll for, and the wait below can leave the delays off.
    const ReclaimShellAction action{NativeReclaim::buttonTitle({"login-item:ghost.desktop"}, size),
                                    NativeReclaim::kExecutableName, {"login-item:ghost.desktop"}};

    reclaim->runReclaimShell(action, folder, orphans.id, size);
    ASSERT_TRUE(settle([&] { return status().has_value() && !scan.hasUpkeepInFlight(); }, false));
    QCoreApplication::processEvents();

    EXPECT_EQ(status(), ReclaimStatusTexts::inProcessReclaimed("Moved ghost.desktop to Trash", size).text);
    EXPECT_FALSE(QFileInfo::exists(entry));
    ASSERT_EQ(journal->entries().size(), 1);
    const ReclaimJournalEntry &journalled = journal->entries().first();
    // The same runReclaimShell() journals a terminal command as Permanent. Here the entry was
    // moved and not deleted, so it is a Trash entry, and it carries the original path that Put
    // Back needs.
    EXPECT_EQ(journalled.kind, ReclaimJournalEntry::Kind::Trash);
    EXPECT_EQ(journalled.status, ReclaimJournalEntry::Status::Restorable);
    EXPECT_EQ(journalled.displayName, "ghost.desktop");
    EXPECT_EQ(journalled.originalPath, entry);
    EXPECT_TRUE(journalled.canPutBack());
    EXPECT_EQ(recorded, (QList<QPair<qint64, QString>>{{size, "orphan-background"}}));
}

// flatpak's own uninstall runs in the terminal; its exit ends the wait and the
// item leaves the list once flatpak removed its folder (or, for the unused
// runtimes, every runtime it listed).
TEST_F(ReclaimControllerTest, FlatpakRemoversEndWhenTheirCommandEnds)
{
    const QString installation = appendingPath(dataHomePath(), "flatpak");
    const QString writer = LinuxAppsFixture::app(installation, "org.example.Writer", "Writer", "2.1",
                                                 "org.example.Platform/x86_64/24", 81920);
    LinuxAppsFixture::runtime(installation, "org.example.Platform/x86_64/24");
    // No installed app asks for this runtime, while Writer uses the one made above. That makes
    // this the runtime the unused item stands for.
    const QString old = LinuxAppsFixture::runtime(installation, "org.example.Old/x86_64/1");
    // The script compares its whole argument list, joined by spaces, with two exact lines. A
    // command with another argument or another order removes nothing, and the test fails at its
    // wait for the finish.
    const QString flatpak = writeTool("bin/flatpak", "case \"$*\" in\n"
                                                     "  'uninstall --user org.example.Writer') rm -rf '"
                                                         + writer.toUtf8() + "' ;;\n"
                                                     "  'uninstall --user --unused') rm -rf '" + old.toUtf8() + "' ;;\n"
                                                     "esac");
    SystemPaths::setTool(SystemPaths::Flatpak, flatpak);
    QList<InstalledItem> items = scan.installedItems();
    const QList<InstalledItem> found = FlatpakInventory::scan(IgnoreStore());
    // Two items for three folders: Writer and the entry for unused runtimes. The runtime Writer
    // needs does not get an item of its own.
    ASSERT_EQ(found.size(), 2);
    items += found;
    scan.setInstalledItems(items);

    for (const InstalledItem &item : found) {
        SCOPED_TRACE(item.displayName.toStdString());
        const QString label = *item.uninstallers.first().commandText();
        window->update([&](WindowState &s) {
            s.installedSelection = item.id;
            s.brewRunning = true;
        });
        // Flatpak removals take the same path as Homebrew's, prepare and then run, and share the
        // brewRunning flag; the kind that is recorded tells them apart.
        reclaim->runBrewUninstaller(
            ReclaimController::prepareBrewCommand(item.uninstallers.first(), item.id, scan.installedItems()));
        ASSERT_TRUE(settle([&] { return status() && status()->startsWith("Finished"); }));
        EXPECT_EQ(status(), ReclaimStatusTexts::brewRemoved(label).text);
        EXPECT_FALSE(window->state().brewRunning);
        EXPECT_FALSE(window->state().installedSelection);
        EXPECT_FALSE(std::any_of(scan.installedItems().cbegin(), scan.installedItems().cend(),
                                 [&](const InstalledItem &listed) { return listed.id == item.id; }));
        // The list keeps the records of both rounds, so the newest one belongs to this item.
        EXPECT_EQ(recorded.last(), (QPair<qint64, QString>{item.primarySize, "flatpak"}));
        EXPECT_EQ(journal->entries().first().kind, ReclaimJournalEntry::Kind::Permanent);
        // Cleared so that the next round waits for its own finish and not for the text of this
        // one.
        window->update([](WindowState &s) { s.statusMessage.reset(); });
    }
    // One run for each item, in order: no command was started twice or with other arguments.
    EXPECT_EQ(runsOf(flatpak), (QList<QStringList>{{"uninstall", "--user", "org.example.Writer"},
                                                  {"uninstall", "--user", "--unused"}}));
}

// A flatpak that exits without removing (the user answered no) leaves the
// item listed and counts nothing.
TEST_F(ReclaimControllerTest, AFlatpakRemovalTheUserDeclinedKeepsTheItem)
{
    const QString installation = appendingPath(dataHomePath(), "flatpak");
    LinuxAppsFixture::app(installation, "org.example.Writer", "Writer", "", "org.example.Platform/x86_64/24");
    // An exit of 1 with the folder left in place is how the declined removal looks to the
    // controller.
    SystemPaths::setTool(SystemPaths::Flatpak, writeTool("bin/flatpak", "exit 1"));
    const QList<InstalledItem> found = FlatpakInventory::scan(IgnoreStore());
    ASSERT_EQ(found.size(), 1);
    QList<InstalledItem> items = scan.installedItems();
    items += found;
    scan.setInstalledItems(items);

    const QString label = *found.first().uninstallers.first().commandText();
    reclaim->runBrewUninstaller(
        ReclaimController::prepareBrewCommand(found.first().uninstallers.first(), found.first().id, scan.installedItems()));
    ASSERT_TRUE(settle([&] { return status() && status()->contains("exit"); }));
    EXPECT_EQ(status(), ReclaimStatusTexts::exitedWithStatus(label, 1).text);
    // The whole list is compared, so the item is still there with its fields unchanged and its
    // neighbours are too.
    EXPECT_EQ(scan.installedItems(), items);
    EXPECT_TRUE(recorded.isEmpty());
    EXPECT_TRUE(journal->entries().isEmpty());
}

// An AppImage goes to the Trash with its desktop entry, one restorable entry
// each; putting both back restores the application whole.
TEST_F(ReclaimControllerTest, AnAppImageAndItsDesktopEntryGoToTheTrashAndComeBackWhole)
{
    const QString image = LinuxAppsFixture::appImage(home("Applications/Krita-5.2.2-x86_64.AppImage"), 40960);
    const QString entry = LinuxAppsFixture::desktopEntry(dataHomePath(), "krita.desktop", "Krita", image);
    // Contents and permissions are read before the move, so the files that come back can be
    // compared with them. The mode matters for an AppImage, which has to be executable to start.
    const QByteArray imageBytes = read(image);
    const QByteArray entryBytes = read(entry);
    const QFile::Permissions mode = QFile::permissions(image);
    const QList<InstalledItem> found = AppImageInventory::scan(IgnoreStore());
    ASSERT_EQ(found.size(), 1);
    QList<InstalledItem> items = scan.installedItems();
    items += found;
    scan.setInstalledItems(items);
    window->update([&](WindowState &s) {
        s.installedSelection = found.first().id;
        // The request is built by the same code the window uses: it puts the image and its desktop
        // entry together into the pending paths, which is why two journal entries follow from one
        // item.
        ASSERT_TRUE(Confirmations::requestTrashInstall(s, found.first()));
    });

    reclaim->performTrash();
    ASSERT_TRUE(settle([&] { return !reclaim->isTrashRunning() && !scan.hasUpkeepInFlight(); }, false));
    QCoreApplication::processEvents();
    EXPECT_FALSE(existsNoFollow(image));
    EXPECT_FALSE(existsNoFollow(entry));
    EXPECT_FALSE(std::any_of(scan.installedItems().cbegin(), scan.installedItems().cend(),
                             [&](const InstalledItem &listed) { return listed.id == image; }));
    EXPECT_FALSE(window->state().installedSelection);
    ASSERT_EQ(journal->entries().size(), 2);

    RecentlyReclaimedDetail detail(journal.get(), window.get());
    for (const ReclaimJournalEntry &moved : journal->entries()) {
        window->update([&](WindowState &s) { s.reclaimJournalSelection = moved.id; });
        auto *putBack = detail.findChild<QPushButton *>(QStringLiteral("putBackButton"));
        ASSERT_TRUE(putBack);
        putBack->click();
        const QString original = *moved.originalPath;
        // The condition asks whether the file is there, not which click brought it. It therefore
        // also holds if the first Put Back has already returned both files.
        ASSERT_TRUE(settle([&] { return existsNoFollow(original) && !scan.hasUpkeepInFlight(); }, false));
    }
    EXPECT_EQ(read(image), imageBytes);
    EXPECT_EQ(QFile::permissions(image), mode);
    EXPECT_EQ(read(entry), entryBytes);
    // Found again as it was.
    const QList<InstalledItem> again = AppImageInventory::scan(IgnoreStore());
    // This scan reads the disk and not the service's results. Finding one item with the same paths
    // to trash shows that the image and its desktop entry still belong together.
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.first().installTrashPaths(), found.first().installTrashPaths());
}

// A space-map folder that went to the Trash is no longer shown: the detail
// moves on to the folder that held it (selected in the map where the map
// has it, listed afresh where it was listing or the map lacks it), so it
// neither lists nor offers the Trash for a folder that is not there.
TEST_F(ReclaimControllerTest, TheSpaceMapDetailMovesOnFromAFolderThatWentToTheTrash)
{
    // Id and path are the same, so a selection kept as a path finds its row in the map.
    const auto bucket = [](const QString &path, QList<SpaceBucket> children = {}) {
        SpaceBucket b;
        b.id = b.path = path;
        b.title = lastPathComponent(path);
        b.size = 4096;
        b.guidance = SpaceGuidance::lookIntoRemove;
        b.children = std::move(children);
        return b;
    };
    const QString data = home("data");
    // The next folder is the nearest one above that did not go away. With data/.cache/pip shown
    // and data/.cache moved, the direct parent is gone too, so the detail goes up to data; data is
    // in the map, so it becomes a selection there, and it is listed because pip was being listed.
    // For elsewhere/x/y the parent elsewhere/x is not in the map, so it is shown as a live folder.
    const struct {
        const char *what;
        QString shown;     // the folder the detail shows
        bool inMap;        // a map row, else a live folder
        bool listing;      // its contents were being listed
        QString moved;     // what goes to the Trash
        QString next;      // what the detail shows after
        bool nextInMap;
        bool listedAgain;  // the folder shown next is listed afresh
    } cases[] = {
        {"a map row", home("data/.cache"), true, false, home("data/.cache"), data, true, false},
        {"a map row drilled into", home("data/.cache"), true, true, home("data/.cache"), data, true, true},
        {"a live folder inside the item", home("data/.cache/pip"), false, true, home("data/.cache"), data, true, true},
        {"a live folder whose parent is not mapped", home("elsewhere/x/y"), false, true, home("elsewhere/x/y"),
         home("elsewhere/x"), false, true},
        {"another folder", home("data/keep"), true, false, home("data/.cache"), home("data/keep"), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        makeFile("data/.cache/pip/wheel.bin");
        makeFile("data/keep/notes.txt");
        makeFile("elsewhere/x/y/z.bin");
        SpaceMapReport map;
        // The map holds the home folder, data and its two children. Nothing below elsewhere is in
        // it, which is what the unmapped case relies on.
        map.roots = {bucket(homeFolderPath(),
                            {bucket(data, {bucket(home("data/.cache")), bucket(home("data/keep"))})})};
        scan.setSpaceMap(map);
        // Ends the listing a previous case left open, so browsePath() tells about this case.
        scan.closeBrowse();
        // One of the two is set and the other is empty: a row of the map or a live folder. The
        // checks after the move expect the same rule to hold for the folder shown next.
        window->update([&](WindowState &s) {
            s.spaceSelection.reset();
            s.liveBrowseBucket.reset();
            if (c.inMap)
                s.spaceSelection = c.shown;
            else
                s.liveBrowseBucket = bucket(c.shown);
        });
        if (c.listing)
            scan.browse(c.shown);
        // The listing has to be finished before the move, so that the one waited for afterwards is
        // the new listing of the next folder.
        ASSERT_TRUE(settle([&] { return !scan.isBrowsingFolder(); }, false));
        pend({c.moved});

        reclaim->performTrash();
        ASSERT_TRUE(settle([&] { return !reclaim->isTrashRunning() && !scan.isBrowsingFolder(); }, false));

        const WindowState &state = window->state();
        // Asks the routing function which folder the detail shows for this state, so the test
        // checks the folder and not just the raw fields.
        const auto shown = ContentRouting::spaceDetail(state.spaceSelection, state.liveBrowseBucket, scan.spaceMap(),
                                                       scan.browsePath());
        ASSERT_TRUE(shown.bucket);
        EXPECT_EQ(shown.bucket->path, c.next);
        EXPECT_EQ(state.spaceSelection.has_value(), c.nextInMap);
        EXPECT_EQ(state.liveBrowseBucket.has_value(), !c.nextInMap);
        if (c.listedAgain) {
            EXPECT_EQ(scan.browsePath(), c.next);
        }
        EXPECT_FALSE(QFileInfo::exists(c.moved));
        // The files are made anew at the top of the loop, so the next case starts with the moved
        // folder back in place and nothing else left over.
        QDir(home("data")).removeRecursively();
        QDir(home("elsewhere")).removeRecursively();
    }
}
