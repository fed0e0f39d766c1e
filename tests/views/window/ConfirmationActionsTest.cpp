/*
 * Follows a destructive request from the moment it is raised to the call that would carry it out,
 * first through the actions alone and then through the window's real dialogs. A request fills
 * pending fields in the window state and raises a confirm flag; confirming a Trash move first asks
 * whether an app holds the paths, then either moves them or raises the in-use sheet. Recording
 * executors take the final calls, so tests compare what was handed over and nothing is run or
 * moved. Many answers arrive through the event loop, which is why events are processed before
 * checking.
 */
#include "reclaim/RemoverFixture.h"
#include "scan/ScanServiceTestSupport.h"
#include "views/dialogs/ConfirmationAlert.h"
#include "views/shared/PaneTestFixtures.h"
#include "views/window/ConfirmationActions.h"
#include "views/shared/FindingActions.h"
#include "platform/Format.h"
#include "views/dialogs/TrashInUseSheet.h"
#include "views/window/ConfirmationPresenter.h"
#include "views/window/Confirmations.h"
#include "views/window/MainWindow.h"
#include "views/window/WindowController.h"
#include "views/window/RecordingExecutors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using Kind = ConfirmationPresenter::Kind;

namespace {

// An item with two leftovers, "a" (preferences) and "b" (caches). Tests tick them by putting these
// ids in leftoverSelection, and then expect the matching path among the pending ones.
InstalledItem editor()
{
    InstalledItem item;
    item.id = item.primaryPath = QStringLiteral("/opt/Editor");
    item.displayName = QStringLiteral("Editor");
    item.associatedFiles = {{QStringLiteral("a"), QStringLiteral("/h/.config/Editor"), 4096, AssociatedKind::preferences},
                            {QStringLiteral("b"), QStringLiteral("/h/.cache/Editor"), 8192, AssociatedKind::caches}};
    return item;
}

// A busy report naming one app. The name is what the tests tell successive reports apart by; the
// sample path is the same whatever was asked about.
TrashOccupancy::Report heldBy(const QString &app)
{
    TrashOccupancy::Report report;
    report.appsToQuit = {TrashOccupancy::QuitTarget::make(app, 4242, std::nullopt)};
    report.samplePaths = {QStringLiteral("/h/.config/Editor")};
    return report;
}

// The window's actions over a real controller and scan service, with the
// recording executors in place of the real ones.
class ConfirmationActionsTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // Both are built on the controller that the base SetUp() makes, so that call has to come
        // first.
        executors = std::make_unique<RecordingExecutors>(controller.get());
        actions = std::make_unique<ConfirmationActions>(controller.get());
        actions->setExecutors(executors.get());
    }
    void TearDown() override
    {
        // The actions hold a plain pointer to the executors, so they go first, and both go before
        // the base class takes down what they were built on.
        actions.reset();
        executors.reset();
        ControllerTest::TearDown();
    }
    const WindowState &state() const { return controller->state(); }
    // The answer to a busy check arrives through the event loop, so a test has to call this
    // between confirming and looking at the result.
    void settle() { QCoreApplication::processEvents(); }

    std::unique_ptr<RecordingExecutors> executors;
    std::unique_ptr<ConfirmationActions> actions;
};

TEST_F(ConfirmationActionsTest, ACancelledOneClickRequestNoLongerWordsALaterMove)
{
    controller->update([](WindowState &s) {
        s.pendingTrash = {QStringLiteral("/h/.cache/pip")};
        s.pendingOneClickSafe = true;
        s.confirmTrash = true;
    });
    // The Trash alert's Cancel only lowers the flag.
    controller->update([](WindowState &s) { s.confirmTrash = false; });
    // Makes sure the stale flag really is still set; otherwise the rest of the test would prove
    // nothing.
    EXPECT_TRUE(state().pendingOneClickSafe);

    controller->update([](WindowState &s) { s.leftoverSelection = {QStringLiteral("b")}; });
    // The new request must replace everything the cancelled one left behind: its path (pip) and
    // its one-click flag.
    actions->requestTrashLeftovers(editor());
    EXPECT_TRUE(state().confirmTrash);
    actions->startConfirmedTrash();
    settle();
    // Exactly one check, and for the new path only: "b" was ticked, which is the cache folder.
    ASSERT_EQ(executors->busyChecks, QList<QStringList>{{"/h/.cache/Editor"}});
    ASSERT_EQ(executors->trashCalls.size(), 1);
    EXPECT_EQ(executors->trashCalls[0].paths, QStringList{"/h/.cache/Editor"});
    EXPECT_FALSE(executors->trashCalls[0].oneClickSafe);
    EXPECT_EQ(executors->trashCalls[0].installedItemId, QStringLiteral("/opt/Editor"));
}

TEST_F(ConfirmationActionsTest, InUseThenCheckAgainThenMove)
{
    // The reports are used up in order, one for each busy check; nullopt means that nothing holds
    // the paths. So the first two confirmations end at the sheet and the third one moves.
    executors->reports = {heldBy(QStringLiteral("Editor")), heldBy(QStringLiteral("Editor Helper")), std::nullopt};
    controller->update([](WindowState &s) { s.leftoverSelection = {QStringLiteral("a"), QStringLiteral("b")}; });
    actions->requestTrashLeftovers(editor());
    actions->startConfirmedTrash();
    settle();
    EXPECT_TRUE(state().confirmTrashInUse);
    ASSERT_TRUE(state().trashInUseReport);
    EXPECT_EQ(state().trashInUseReport->appsToQuit.first().displayName, "Editor");
    EXPECT_EQ(state().pendingTrash.size(), 2) << "the sheet keeps every pending field";
    EXPECT_TRUE(executors->trashCalls.isEmpty());

    actions->startConfirmedTrash(); // "Check again": still held, the new report
    settle();
    EXPECT_TRUE(state().confirmTrashInUse);
    EXPECT_EQ(state().trashInUseReport->appsToQuit.first().displayName, "Editor Helper");

    actions->startConfirmedTrash(); // the app quit
    settle();
    ASSERT_EQ(executors->trashCalls.size(), 1);
    // Both leftovers survived two refused attempts, and the pending list is emptied only once the
    // move is handed over.
    EXPECT_EQ(executors->trashCalls[0].paths.size(), 2);
    EXPECT_FALSE(state().confirmTrashInUse);
    EXPECT_TRUE(state().pendingTrash.isEmpty());
}

TEST_F(ConfirmationActionsTest, ABusyAnswerAppliesOnlyToTheRequestItWasAskedFor)
{
    // Keeps the answers back until answerHeld(), which leaves room to change the request while its
    // check is still under way.
    executors->holdBusyAnswers = true;
    executors->reports = {heldBy(QStringLiteral("Editor")), std::nullopt};
    controller->update([](WindowState &s) { s.leftoverSelection = {QStringLiteral("a")}; });
    actions->requestTrashLeftovers(editor());
    actions->startConfirmedTrash();
    actions->resetPendingTrash(); // the user cancelled meanwhile
    // The answer says the paths are busy, but the request it belongs to is gone, so the sheet must
    // not open.
    executors->answerHeld();
    settle();
    EXPECT_FALSE(state().confirmTrashInUse);
    EXPECT_FALSE(state().trashInUseReport);

    // A clear answer for a request that was replaced moves nothing.
    actions->requestTrashLeftovers(editor());
    actions->startConfirmedTrash();
    // The first request is for "a" and is being checked when "b" takes its place. The clear answer
    // for "a" must not move "b", which nobody has confirmed yet; "b" stays pending.
    controller->update([](WindowState &s) { s.leftoverSelection = {QStringLiteral("b")}; });
    actions->requestTrashLeftovers(editor());
    executors->answerHeld();
    settle();
    EXPECT_TRUE(executors->trashCalls.isEmpty());
    EXPECT_EQ(state().pendingTrash, QStringList{"/h/.cache/Editor"});
}

TEST_F(ConfirmationActionsTest, PhotoRemovalSkipsTheBusyCheckAndEmptyRequestsDoNothing)
{
    // Confirming with nothing pending must not even start a busy check.
    actions->startConfirmedTrash();
    settle();
    EXPECT_TRUE(executors->busyChecks.isEmpty());
    EXPECT_TRUE(executors->trashCalls.isEmpty());

    controller->update([](WindowState &s) {
        s.pendingTrashRemovesSimilar = true;
        s.pendingSimilarPhotos = {SimilarPhoto()};
    });
    // No settle() here: without a busy check to wait for, the move has already been handed over
    // when the call returns.
    actions->startConfirmedTrash();
    EXPECT_TRUE(executors->busyChecks.isEmpty());
    ASSERT_EQ(executors->trashCalls.size(), 1);
    EXPECT_TRUE(executors->trashCalls[0].removesSimilar);
}

TEST_F(ConfirmationActionsTest, HomebrewConfirmationHandsTheRunWithAKegSnapshot)
{
    const QString cellar = QDir::homePath() + QStringLiteral("/Cellar/wget");
    // Real version folders, because the snapshot is read from disk. The hidden .metadata folder is
    // no version and must not turn up in the snapshot below.
    ASSERT_TRUE(QDir().mkpath(cellar + "/1.24.5"));
    ASSERT_TRUE(QDir().mkpath(cellar + "/1.25.0"));
    ASSERT_TRUE(QDir().mkpath(cellar + "/.metadata"));
    InstalledItem wget;
    wget.id = wget.primaryPath = cellar;
    wget.displayName = QStringLiteral("wget");
    wget.source = InstalledSource::homebrewFormula;
    wget.primarySize = 8192;
    scan->setInstalledItems({wget});

    // Has to stay in scope until the run has started, since the status text names the terminal.
    const NamedTerminal terminal;
    const Uninstaller upgrade = Uninstaller::make(UninstallerKind::brewUpgrade, "wget", "Upgrade");
    actions->requestUninstaller(upgrade, wget);
    EXPECT_TRUE(state().confirmBrew);
    actions->runConfirmedBrewCommand();
    // The running flag, the status text and the cleared request are in place as soon as the call
    // returns, while the run itself reaches the executors later. That is why the run is waited for
    // and these are not.
    EXPECT_TRUE(state().brewRunning);
    EXPECT_EQ(state().statusMessage, QStringLiteral("Opening Konsole for brew upgrade wget\u2026"));
    EXPECT_FALSE(state().pendingBrewUninstaller);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !executors->brewRuns.isEmpty(); }, kHangGuardMs));
    const BrewUninstallRun &run = executors->brewRuns.first();
    EXPECT_EQ(run.uninstaller, upgrade);
    // An upgrade counts as a refresh, not as a removal: the package stays, in a newer version.
    EXPECT_TRUE(run.isRefresh);
    EXPECT_EQ(run.itemId, cellar);
    EXPECT_EQ(run.primaryPath, cellar);
    EXPECT_EQ(run.primarySize, 8192);
    EXPECT_EQ(run.label, "brew upgrade wget");
    // The versions present before the run: the two version folders and nothing else.
    EXPECT_EQ(run.kegSnapshot, (QSet<QString>{"1.24.5", "1.25.0"}));

    actions->runConfirmedBrewCommand(); // pressed again: nothing pending
    QCoreApplication::processEvents();
    EXPECT_EQ(executors->brewRuns.size(), 1);
}

TEST_F(ConfirmationActionsTest, VersionManagerAndRemoverConfirmations)
{
    ToolInventoryEntry nvm;
    nvm.id = QStringLiteral("nvm");
    nvm.dataSize = 7000;
    scan->setToolInventory(ToolInventoryReport{{nvm}, {}});
    // The pending fields are set directly, without the requests that normally fill them, so only
    // the confirming half is under test.
    controller->update([](WindowState &s) {
        s.pendingToolUninstall = std::make_shared<const ToolPreferredUninstall>(ToolPreferredUninstall::brew("nvm"));
        s.pendingToolUninstallEntryId = QStringLiteral("nvm");
        s.confirmToolUninstall = true;
        s.pendingReclaimShell = ReclaimShellAction{QStringLiteral("sdk remove"), QStringLiteral("/bin/sdk"), {}};
        s.pendingReclaimShellPath = QStringLiteral("/h/sdk");
        s.pendingReclaimShellPreviousSize = 12;
    });
    actions->runConfirmedToolUninstall();
    ASSERT_EQ(executors->toolRuns.size(), 1);
    // These paths come from the recording executors; the entry above has no data or binary path of
    // its own.
    EXPECT_EQ(executors->toolRuns[0].paths, QStringList{"/paths/of/nvm"});
    // Looked up in the inventory through the pending entry id, so the entry has to be in the scan
    // service before the run is confirmed.
    EXPECT_EQ(executors->toolRuns[0].previousSize, 7000);
    EXPECT_EQ(executors->toolRuns[0].entryId, QStringLiteral("nvm"));
    actions->runConfirmedReclaimShell();
    ASSERT_EQ(executors->shellRuns.size(), 1);
    EXPECT_EQ(executors->shellRuns[0].path, "/h/sdk");
    EXPECT_EQ(executors->shellRuns[0].previousSize, 12);
    EXPECT_TRUE(state().reclaimShellRunning);
    // Pressed again while the first run is still going: no second run may start.
    actions->runConfirmedReclaimShell();
    EXPECT_EQ(executors->shellRuns.size(), 1);
}

TEST_F(ConfirmationActionsTest, AVendorUninstallerOpensAtOnceAndItsFailureStaysAsAFailure)
{
    const Uninstaller script = Uninstaller::make(UninstallerKind::script, "/opt/Editor/uninstall.sh", "Uninstall");
    executors->openResult = UninstallerActionResult::failed(QStringLiteral("Could not open /opt/Editor/uninstall.sh"));
    // A vendor's script needs no confirmation of its own: it is opened straight away, and the brew
    // flag stays down.
    actions->requestUninstaller(script, editor());
    EXPECT_EQ(executors->opened, QList<Uninstaller>{script});
    EXPECT_FALSE(state().confirmBrew);
    EXPECT_EQ(state().statusMessage, QStringLiteral("Could not open /opt/Editor/uninstall.sh"));
    ASSERT_EQ(delays.pending().size(), 1);
    // The message is cleared by a delayed call using the time set for failures. runAll() fires it
    // without waiting, after which the message is gone.
    EXPECT_EQ(delays.pending().first().seconds, StatusTimes::failure);
    delays.runAll();
    EXPECT_FALSE(state().statusMessage);
}

TEST_F(ConfirmationActionsTest, RemovingAManagerFreesItsFoldersAndItsBinary)
{
    const QString data = QDir::homePath() + QStringLiteral("/.nvm");
    ASSERT_TRUE(QDir().mkpath(data));
    ToolInventoryEntry nvm;
    nvm.id = QStringLiteral("nvm");
    nvm.manager = ToolManager::nvm;
    nvm.isInstalled = true;
    // The trailing slash and the ".." below are there to be tidied: the expected paths are ~/.nvm
    // and ~/.local/bin/nvm, the folder before the binary.
    nvm.dataPath = data + QStringLiteral("/");
    nvm.binaryPath = QDir::homePath() + QStringLiteral("/.local/bin/../bin/nvm");
    EXPECT_EQ(ReclaimExecutors::defaultToolUninstallPaths(nvm),
              (QStringList{data, QDir::homePath() + QStringLiteral("/.local/bin/nvm")}));
    // Without an entry there is nothing to free, and an empty list is the answer.
    EXPECT_TRUE(ReclaimExecutors::defaultToolUninstallPaths(std::nullopt).isEmpty());
}

// The dialogs of the main window, answered by their buttons.
class ConfirmationDialogsTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        DelayedCalls::setSharedForTesting(&delays);
        scan = std::make_unique<ScanService>(volume.environment(), ScanPipeline());
        window = std::make_unique<MainWindow>(scan.get());
        // These need the window's controller, so the window is built first. They are put in place
        // before a test can raise a request, so no confirmation reaches the real executors.
        executors = std::make_unique<RecordingExecutors>(&window->controller());
        window->confirmationActions().setExecutors(executors.get());
    }
    void TearDown() override
    {
        // The window's actions point at the executors and the window was built on the scan
        // service, so the window goes before both.
        window.reset();
        executors.reset();
        scan.reset();
        DelayedCalls::setSharedForTesting(nullptr);
    }
    const WindowState &state() const { return window->controller().state(); }
    ConfirmationAlert *alert(Kind kind) const
    {
        // The cast passes null through, so comparing the result with nullptr also tells that no
        // such dialog is open.
        return qobject_cast<ConfirmationAlert *>(window->confirmations().openDialog(kind));
    }
    TrashInUseSheet *inUseSheet() const
    {
        return qobject_cast<TrashInUseSheet *>(window->confirmations().openDialog(Kind::trashInUse));
    }
    void clickSheet(const char *button) const
    {
        // processEvents() outside a running event loop leaves deleteLater() undone. Without this
        // line, widgets already due for deletion could still be found by name and clicked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TrashInUseSheet *open = inUseSheet();
        ASSERT_NE(open, nullptr);
        auto *found = open->findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_NE(found, nullptr) << button;
        // Unlike click(), this does not process events afterwards; the callers do that themselves.
        found->click();
    }
    void click(Kind kind, const char *button) const
    {
        ConfirmationAlert *open = alert(kind);
        ASSERT_NE(open, nullptr);
        auto *found = open->findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_NE(found, nullptr) << button;
        found->click();
        // Lets the answer to the busy check through, so after confirming a Trash move that nothing
        // holds, the move has already been recorded when this returns.
        QCoreApplication::processEvents();
    }

    ManualDelayedCalls delays;
    FakeVolume volume;
    std::unique_ptr<ScanService> scan;
    std::unique_ptr<RecordingExecutors> executors;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ConfirmationDialogsTest, TrashRequestOpensTheAlertAndItsDestructiveButtonMoves)
{
    window->controller().update([](WindowState &s) { s.leftoverSelection = {QStringLiteral("a")}; });
    window->confirmationActions().requestTrashLeftovers(editor());
    ConfirmationAlert *open = alert(Kind::trash);
    ASSERT_NE(open, nullptr);
    // The objectName and button texts are checked besides the message, since tests find dialogs
    // and buttons by name.
    EXPECT_EQ(open->objectName(), "confirmTrashDialog");
    EXPECT_EQ(open->message(), Confirmations::trashConfirmationText(state()));
    EXPECT_TRUE(open->message().endsWith(Confirmations::kTrashRestoreLine));
    EXPECT_EQ(open->destructiveButton()->text(), "Move to Trash");
    click(Kind::trash, "confirmDestructive");
    // No report was queued, so the check comes back clear and the move follows without the in-use
    // sheet.
    EXPECT_FALSE(state().confirmTrash);
    ASSERT_EQ(executors->trashCalls.size(), 1);
    EXPECT_EQ(executors->trashCalls[0].paths, QStringList{"/h/.config/Editor"});
}

TEST_F(ConfirmationDialogsTest, CancelWritesTheFlagBackAndClearsItsGroup)
{
    window->confirmationActions().requestTrashLeftovers(editor());
    EXPECT_EQ(alert(Kind::trash), nullptr) << "nothing ticked: no alert";

    window->controller().update([](WindowState &s) { s.leftoverSelection = {QStringLiteral("a")}; });
    window->confirmationActions().requestTrashLeftovers(editor());
    click(Kind::trash, "confirmCancel");
    EXPECT_FALSE(state().confirmTrash);
    // The paths stay pending after Cancel, and only the flag goes down. The brew alert below
    // differs: its Cancel also drops the pending uninstaller.
    EXPECT_EQ(state().pendingTrash, QStringList{"/h/.config/Editor"}) << "the Trash alert's Cancel clears nothing";

    // A brew formula always has to be confirmed here, unlike the vendor script that opens at once.
    window->confirmationActions().requestUninstaller(Uninstaller::make(UninstallerKind::brewFormula, "wget", "x"),
                                                     editor());
    ASSERT_NE(alert(Kind::brew), nullptr);
    EXPECT_EQ(alert(Kind::brew)->message(), Confirmations::brewAlertMessage(state()));
    EXPECT_EQ(alert(Kind::brew)->destructiveButton()->text(), "Remove");
    click(Kind::brew, "confirmCancel");
    EXPECT_FALSE(state().confirmBrew);
    EXPECT_FALSE(state().pendingBrewUninstaller);
    EXPECT_TRUE(executors->brewRuns.isEmpty());
}

TEST_F(ConfirmationDialogsTest, ABusyReportOpensTheSheetWhoseCancelResets)
{
    // A single report: the check behind the alert's own button uses it up and opens the sheet.
    executors->reports = {heldBy(QStringLiteral("Editor"))};
    window->controller().update([](WindowState &s) { s.leftoverSelection = {QStringLiteral("a")}; });
    window->confirmationActions().requestTrashLeftovers(editor());
    click(Kind::trash, "confirmDestructive");
    QCoreApplication::processEvents();
    TrashInUseSheet *sheet = inUseSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->objectName(), "trashInUseSheet");
    ASSERT_EQ(sheet->targets().size(), 1);
    EXPECT_EQ(sheet->targets().first().displayName, "Editor");
    clickSheet("cancelButton");
    QCoreApplication::processEvents();
    EXPECT_FALSE(state().confirmTrashInUse);
    // Cancelling the sheet ends the whole request, pending paths included, whereas cancelling the
    // alert before it would have kept them.
    EXPECT_TRUE(state().pendingTrash.isEmpty());
    EXPECT_EQ(inUseSheet(), nullptr);
    EXPECT_TRUE(executors->trashCalls.isEmpty());
}

TEST_F(ConfirmationDialogsTest, CheckAgainKeepsTheSheetWithTheNewReportThenMoves)
{
    // The first report answers the alert's confirmation, the other two answer "Check again".
    executors->reports = {heldBy(QStringLiteral("Editor")), heldBy(QStringLiteral("Editor Helper")), std::nullopt};
    window->controller().update([](WindowState &s) { s.leftoverSelection = {QStringLiteral("a")}; });
    window->confirmationActions().requestTrashLeftovers(editor());
    click(Kind::trash, "confirmDestructive");
    QCoreApplication::processEvents();
    ASSERT_NE(inUseSheet(), nullptr);

    clickSheet("checkAgainButton");
    QCoreApplication::processEvents();
    ASSERT_NE(inUseSheet(), nullptr);
    // A new report replaces the list of apps; it is not added to the old one.
    ASSERT_EQ(inUseSheet()->targets().size(), 1);
    EXPECT_EQ(inUseSheet()->targets().first().displayName, "Editor Helper");

    // Clear now: the state closes the sheet, which must not reset the move.
    clickSheet("checkAgainButton");
    QCoreApplication::processEvents();
    EXPECT_EQ(inUseSheet(), nullptr);
    ASSERT_EQ(executors->trashCalls.size(), 1);
    // The path is still there although the sheet closed. Had closing run the same reset as Cancel,
    // there would have been nothing left to move.
    EXPECT_EQ(executors->trashCalls[0].paths, QStringList{"/h/.config/Editor"});
}

// Every confirmation the window raises, answered from the keyboard as a
// user does: as it opens the focus is on Cancel, which Enter presses (and the
// status line says "Cancelled", as it does for Escape); Tab moves the focus to
// the destructive button, and Enter then runs it.
TEST_F(ConfirmationDialogsTest, EnterFollowsTheFocusInEveryConfirmationAndACancelSaysSo)
{
    // The inventory entry that the version manager case in the table refers to by its id.
    ToolInventoryEntry nvm;
    nvm.id = QStringLiteral("nvm");
    nvm.dataSize = 7000;
    scan->setToolInventory(ToolInventoryReport{{nvm}, {}});
    // Each row knows how to raise its confirmation and how to count the runs it has caused. That
    // lets one loop treat all four kinds alike, although their requests and records differ.
    const struct {
        Kind kind;
        std::function<void()> request;
        std::function<qsizetype()> runs;
    } kinds[] = {
        {Kind::trash,
         [&] {
             window->controller().update([](WindowState &s) { s.leftoverSelection = {QStringLiteral("a")}; });
             window->confirmationActions().requestTrashLeftovers(editor());
         },
         [&] { return executors->trashCalls.size(); }},
        {Kind::brew,
         [&] {
             window->confirmationActions().requestUninstaller(
                 Uninstaller::make(UninstallerKind::brewFormula, "wget", "x"), editor());
         },
         [&] { return executors->brewRuns.size(); }},
        {Kind::toolUninstall,
         [&] {
             window->controller().update([](WindowState &s) {
                 s.pendingToolUninstall
                     = std::make_shared<const ToolPreferredUninstall>(ToolPreferredUninstall::brew("nvm"));
                 s.pendingToolUninstallEntryId = QStringLiteral("nvm");
                 s.confirmToolUninstall = true;
             });
         },
         [&] { return executors->toolRuns.size(); }},
        {Kind::reclaimShell,
         [&] {
             window->controller().update([](WindowState &s) {
                 s.pendingReclaimShell = ReclaimShellAction{QStringLiteral("sdk remove"), QStringLiteral("/bin/sdk"), {}};
                 s.pendingReclaimShellPath = QStringLiteral("/h/sdk");
                 // Lowered with every request, so that a run started earlier does not stand in the
                 // way of this one.
                 s.reclaimShellRunning = false;
                 s.confirmReclaimShell = true;
             });
         },
         [&] { return executors->shellRuns.size(); }},
    };
    // Keyboard focus needs a visible window that can become active.
    window->show();
    for (const auto &c : kinds) {
        SCOPED_TRACE(ConfirmationPresenter::objectName(c.kind).toStdString());
        // Counted from here, so each kind is judged by the change and not by the total.
        const qsizetype before = c.runs();
        for (const char *how : {"Enter", "Escape"}) {
            // Cleared in every round, or the "Cancelled" from the round before would satisfy the
            // check below.
            window->controller().update([](WindowState &s) { s.statusMessage.reset(); });
            c.request();
            ConfirmationAlert *open = alert(c.kind);
            ASSERT_NE(open, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowActive(open));
            // The focus starts on the harmless button, so pressing Enter too early destroys
            // nothing.
            ASSERT_EQ(QApplication::focusWidget(), open->cancelButton());
            // Compared through std::string because two char pointers would be compared by address,
            // not by content.
            QTest::keyClick(QApplication::focusWidget(), how == std::string("Enter") ? Qt::Key_Return : Qt::Key_Escape);
            QCoreApplication::processEvents();
            EXPECT_EQ(alert(c.kind), nullptr) << how;
            EXPECT_EQ(c.runs(), before) << how;
            EXPECT_EQ(state().statusMessage, QStringLiteral("Cancelled")) << how;
        }
        // Raised once more, this time to go through with it: Tab, then Enter on the destructive
        // button.
        c.request();
        ConfirmationAlert *open = alert(c.kind);
        ASSERT_NE(open, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(open));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), open->destructiveButton());
        window->controller().update([](WindowState &s) { s.statusMessage.reset(); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(alert(c.kind), nullptr);
        EXPECT_EQ(c.runs(), before + 1);
        EXPECT_NE(state().statusMessage, QStringLiteral("Cancelled"));
        // Nothing really runs, so the test lowers the flags that starting a run has raised, before
        // the next kind has its turn.
        window->controller().update([](WindowState &s) {
            s.brewRunning = false;
            s.reclaimShellRunning = false;
        });
    }
}

// The in-use sheet's Cancel and Escape end the request and say so.
TEST_F(ConfirmationDialogsTest, TheInUseSheetsCancelSaysCancelled)
{
    for (const bool escape : {false, true}) {
        // Queued again in each round, since the check in the round before used up its report.
        executors->reports = {heldBy(QStringLiteral("Editor"))};
        window->controller().update([](WindowState &s) { s.leftoverSelection = {QStringLiteral("a")}; });
        window->confirmationActions().requestTrashLeftovers(editor());
        click(Kind::trash, "confirmDestructive");
        QCoreApplication::processEvents();
        ASSERT_NE(inUseSheet(), nullptr);
        // Escape goes to the sheet itself and the click to its button; both have to end in the
        // same state and message.
        if (escape)
            QTest::keyClick(inUseSheet(), Qt::Key_Escape);
        else
            clickSheet("cancelButton");
        QCoreApplication::processEvents();
        EXPECT_EQ(inUseSheet(), nullptr);
        EXPECT_TRUE(state().pendingTrash.isEmpty());
        EXPECT_EQ(state().statusMessage, QStringLiteral("Cancelled")) << (escape ? "Escape" : "Cancel");
    }
    EXPECT_TRUE(executors->trashCalls.isEmpty());
}

} // namespace

// A project's node_modules whose files are hard links into a package store:
// the Trash alert says how much of it stays on disk, and the move counts as
// freed only what goes with it.
TEST_F(ConfirmationDialogsTest, TheTrashAlertSaysWhatStaysOnDiskThroughHardLinks)
{
    const QString store = env.makeFile("home/.local/share/pnpm/store/v3/files/00/lodash", 49 * 409600);
    const QString modules = env.makeFolder("home/Projects/blog/node_modules");
    // With the store's own name, the file ends up under three names: the store, blog and docs.
    // Trashing blog's folder removes one of them, so the data stays on disk.
    for (const char *project : {"blog", "docs"}) {
        const QString link = env.path(QStringLiteral("home/Projects/%1/node_modules/lodash.js").arg(project));
        // The docs folder does not exist yet, and link() does not create parent folders.
        QDir().mkpath(QFileInfo(link).absolutePath());
        ASSERT_EQ(::link(QFile::encodeName(store).constData(), QFile::encodeName(link).constData()), 0);
    }
    // The one file in the folder that has no other name, and so the only one whose space the move
    // would free.
    env.makeFile("home/Projects/blog/node_modules/own.js", 8192);
    // The store's file stays whole, not the third of it this folder holds.
    const qint64 stays = allocatedBytesOf(store);

    window->controller().update([&](WindowState &s) {
        s.pendingTrash = {modules};
        s.trashNote = QStringLiteral("Move node_modules to the Trash?");
        s.confirmTrash = true;
    });
    ConfirmationAlert *open = alert(Kind::trash);
    ASSERT_NE(open, nullptr);
    // The alert opens before the sharing is measured. An unset value means not measured yet, while
    // 0 means that nothing is shared, so the wait is for a value, whatever it is.
    ASSERT_TRUE(waitUntil([&] { return state().pendingTrashSharedBytes.has_value(); }));
    EXPECT_EQ(*state().pendingTrashSharedBytes, stays);
    const QString line = Confirmations::hardLinkSharedLine(stays);
    EXPECT_EQ(line, QStringLiteral("Not counted: about ") + formatByteCount(stays)
                        + QStringLiteral(" shared through hard links with files outside it, which stays on disk."));
    // 49 * 409,600 is 20,070,400 bytes, or 20.1 MB in decimal units.
    EXPECT_EQ(formatByteCount(stays), QStringLiteral("20.1 MB"));
    EXPECT_TRUE(open->message().contains(line)) << open->message().toStdString();
    EXPECT_TRUE(open->message().endsWith(Confirmations::kTrashRestoreLine));

    // Nothing shared: no such line.
    click(Kind::trash, "confirmCancel");
    window->controller().update([&](WindowState &s) {
        // Cancel leaves the pending fields as they are. Without this reset, the measurement from
        // the first request would end the wait below before the new one was taken.
        Confirmations::resetPendingTrash(s);
        s.pendingTrash = {env.path("home/Projects/blog/node_modules/own.js")};
        s.trashNote = QStringLiteral("Move own.js to the Trash?");
        s.confirmTrash = true;
    });
    ASSERT_TRUE(waitUntil([&] { return state().pendingTrashSharedBytes.has_value(); }));
    // own.js has a single name, so nothing would stay behind and the line about hard links is left
    // out.
    EXPECT_EQ(*state().pendingTrashSharedBytes, 0);
    EXPECT_FALSE(Confirmations::trashConfirmationText(state()).contains(QStringLiteral("hard links")));
}

// Two node_modules folders whose files are links of each other: each alone
// frees only its own file, together they free the linked file too. The
// alert for both names what they free together, once it is measured.
TEST_F(ConfirmationDialogsTest, SeveralItemsAreOfferedAtWhatTheyFreeTogether)
{
    const QString blog = env.makeFolder("home/Projects/blog/node_modules");
    const QString docs = env.makeFolder("home/Projects/docs/node_modules");
    const QString linked = env.makeFile("home/Projects/blog/node_modules/lodash.js", 40 * 409600);
    // Now the file has two names, one in each folder, and no third one elsewhere.
    ASSERT_EQ(::link(QFile::encodeName(linked).constData(), QFile::encodeName(docs + "/lodash.js").constData()), 0);
    const QString own = env.makeFile("home/Projects/blog/node_modules/own.js", 8192);
    const qint64 each = allocatedBytesOf(own); // blog's alone; docs' alone frees nothing
    // 40 * 409,600 is 16,384,000 bytes for the linked file, freed only when both of its names go;
    // own.js comes on top, for about 16.4 MB in all.
    const qint64 together = allocatedBytesOf(linked) + each;
    // The children carry what each would free alone: blog only own.js, docs nothing. Their sum
    // therefore falls far short of what both free together.
    const Finding projects = Finding::make(QUuid::createUuid(), env.path("home/Projects"), each, "node.modules", "node",
                                           Safety::safeRegenerable, "Why", std::nullopt, std::nullopt, std::nullopt,
                                           std::nullopt, std::nullopt, std::nullopt, {},
                                           {FindingChild::make(blog, each, "blog", {}, {}, {}, {}),
                                            FindingChild::make(docs, 0, "docs", {}, {}, {}, {})});

    window->controller().update([&](WindowState &s) {
        // A fatal check inside a lambda ends the lambda only, so the code after update() still
        // runs.
        ASSERT_TRUE(FindingActions::prepareTrashChildren(s, projects.children, projects));
    });
    const QString added = QStringLiteral("Move 2 items to Trash (") + formatByteCount(each) + QStringLiteral(").");
    // The note starts with the plain sum of the children, which is own.js plus 0.
    ASSERT_TRUE(state().trashNote.startsWith(added)) << state().trashNote.toStdString();
    ConfirmationAlert *open = alert(Kind::trash);
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(waitUntil([&] { return state().pendingTrashSharedBytes.has_value(); }));
    // Nothing stays behind: both names of the linked file are part of the same move.
    EXPECT_EQ(*state().pendingTrashSharedBytes, 0);
    // Only the first line carries the total, so it is cut out and compared alone with the
    // corrected figure.
    const QString first = open->message().section(QLatin1Char('\n'), 0, 0);
    EXPECT_EQ(first, QStringLiteral("Move 2 items to Trash (") + formatByteCount(together) + QStringLiteral(")."));
    // The rest of the note stays as it was written.
    EXPECT_TRUE(open->message().contains(QStringLiteral("Parent folder ") + projects.path + QStringLiteral(" is kept.")));

    // One of them alone: its own figure stands.
    click(Kind::trash, "confirmCancel");
    window->controller().update([&](WindowState &s) {
        // With docs staying, its name keeps the linked file on disk. Only own.js is freed, so the
        // figure must not be raised here.
        ASSERT_TRUE(FindingActions::prepareTrashChildren(s, {projects.children.first()}, projects));
    });
    ASSERT_TRUE(waitUntil([&] { return state().pendingTrashSharedBytes.has_value(); }));
    EXPECT_TRUE(Confirmations::trashConfirmationText(state())
                    .startsWith(QStringLiteral("Move 1 item to Trash (") + formatByteCount(each) + QStringLiteral(")")))
        << Confirmations::trashConfirmationText(state()).toStdString();
}
