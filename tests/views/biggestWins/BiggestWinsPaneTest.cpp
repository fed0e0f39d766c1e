/*
 * Drives the biggest-wins pane and its detail pane inside a real main window filled from the
 * developer-home fixture, and checks what clicks, keys and menu items do to the window state.
 * Tests usually change that state through update() or act on a widget, then read state(), the
 * recorded shell calls or the confirmation dialog that opened. The scan service is filled before
 * the window opens, so the pane already has wins when a test body starts. Tests that run a scan
 * hold it at a step with a stepped pipeline, which lets them look at the pane while the scan is
 * still going.
 */
#include "design/QBMotion.h"
#include "scan/ResultQueries.h"
#include "scan/ScanFixture.h"
#include "views/panes/biggestWins/BiggestWinsDetailPane.h"
#include "views/panes/biggestWins/BiggestWinsPane.h"
#include "views/panes/findings/FindingsHeader.h"
#include "views/shared/BiggestWinDetailView.h"
#include "views/shared/PaneTestFixtures.h"
#include "views/window/ConfirmationPresenter.h"
#include "views/window/MainWindow.h"
#include "views/window/PlaceholderPage.h"
#include "views/window/WindowController.h"

#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The window owns both panes, so the pointers kept here are borrowed and go stale once the window
// is gone.
class BiggestWinsPaneTest : public MainWindowTestBase {
protected:
    void SetUp() override
    {
        // The base class goes first, because scan and window come from it and are used just below.
        MainWindowTestBase::SetUp();
        results = ScanFixture::load(QStringLiteral("developer-home.json"));
        ScanFixture::fill(*scan, results);
        openWindow();
        pane = window->findChild<BiggestWinsPane *>(QStringLiteral("biggestWinsPane"));
        detail = window->findChild<BiggestWinsDetailPane *>(QStringLiteral("biggestWinsDetailPane"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use pane
        // and detail without checking them again.
        ASSERT_TRUE(pane && detail);
    }
    void TearDown() override
    {
        // The animation override is set through a static call and would carry over to the next
        // test. Clearing it here also covers a test that stopped at an ASSERT before its own
        // reset.
        QBMotion::setEnabledForTesting(std::nullopt);
        MainWindowTestBase::TearDown();
    }
    template <typename T>
    T *paneChild(const QString &name) const
    {
        // Several widgets may share a name, and the first one that is not hidden wins. isHidden()
        // does not depend on the parents being on screen, as isVisible() does, so the lookup also
        // works in tests that never show the window.
        for (T *child : pane->findChildren<T *>(name))
            if (!child->isHidden())
                return child;
        return nullptr;
    }
    QAction *menuItem(QMenu *menu, const QString &title) const
    {
        // The text has to match exactly, including the ellipsis character and any label in
        // brackets. No match gives null.
        for (QAction *action : menu->actions())
            if (action->text() == title)
                return action;
        return nullptr;
    }
    // Gives the third win a remover and hands the changed list back to the scan service. The
    // member results keeps the unchanged win, so tests compare against the returned copy.
    ReclaimInsight withShell(const QString &label)
    {
        QList<ReclaimInsight> insights = scan->insights();
        // The Slack win: no finding with children stands in front of its detail.
        insights[2].reclaimShell = ReclaimShellAction{label, QStringLiteral("xcrun"), {QStringLiteral("simctl")}};
        // Review still allows a move to Trash, and it is what puts the "This is marked Review"
        // sentence into the trash note checked by the context menu test.
        insights[2].safety = Safety::review;
        scan->setInsights(insights);
        return insights[2];
    }

    ScanFixture::Results results;
    BiggestWinsPane *pane = nullptr;
    BiggestWinsDetailPane *detail = nullptr;
};

} // namespace

TEST_F(BiggestWinsPaneTest, CardHidesTheCompactCardUntilDismissed)
{
    // Without safe junk the compact card could be missing for that reason alone, and the check
    // that the big card hides it would prove nothing.
    ASSERT_GT(ResultQueries::safeJunkBytes(scan->results()), 0);
    update([](WindowState &s) { s.showScanCompleteCard = true; });
    ASSERT_NE(paneChild<QWidget>(QStringLiteral("scanCompleteCard")), nullptr);
    EXPECT_EQ(paneChild<QWidget>(QStringLiteral("safeJunkCard")), nullptr);

    auto *dismiss = paneChild<QToolButton>(QStringLiteral("scanCompleteCard.dismiss"));
    ASSERT_NE(dismiss, nullptr);
    dismiss->click();
    EXPECT_FALSE(state().showScanCompleteCard);
    // Widgets released with deleteLater() stay findable until their delete event is handled.
    // Passing a null receiver handles those events for all objects, so the lookups below see only
    // what is left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(paneChild<QWidget>(QStringLiteral("scanCompleteCard")), nullptr);
    EXPECT_NE(paneChild<QWidget>(QStringLiteral("safeJunkCard")), nullptr);
}

TEST_F(BiggestWinsPaneTest, DismissAnimatesTheCardOutButANewScanHidesItAtOnce)
{
    // Animations are forced on, since the test needs the leaving picture that a dismissed card
    // turns into.
    QBMotion::setEnabledForTesting(true);
    // The scan started further down stops at this single step until release(), so the checks in
    // between cannot race with its end.
    SteppedPipeline steps({QStringLiteral("Scanning folders")});
    scan->setPipeline(steps.pipeline());
    window->resize(1100, 720);
    window->show();
    update([](WindowState &s) { s.showScanCompleteCard = true; });
    QCoreApplication::processEvents(); // the card comes on screen
    auto *dismiss = paneChild<QToolButton>(QStringLiteral("scanCompleteCard.dismiss"));
    ASSERT_NE(dismiss, nullptr);
    dismiss->click();
    // The state is cleared at once; only the card's picture is still leaving.
    EXPECT_FALSE(state().showScanCompleteCard);
    // The pane has already let go of the card, while the picture that is still moving lives on
    // under its own object name, "scanCompleteCard.leaving".
    EXPECT_EQ(pane->card(), nullptr);
    EXPECT_NE(paneChild<QWidget>(QStringLiteral("safeJunkCard")), nullptr);
    // QPointer turns null when the widget is destroyed, so the check after the deletion never
    // touches freed memory.
    QPointer<QWidget> leaving = pane->findChild<QWidget *>(QStringLiteral("scanCompleteCard.leaving"));
    ASSERT_FALSE(leaving.isNull());
    auto *motion = leaving->findChild<QVariantAnimation *>();
    ASSERT_NE(motion, nullptr);
    // Jumping to the last moment ends the animation without waiting in real time. The widget is
    // then removed by a posted delete event, which is why the events are sent next.
    motion->setCurrentTime(motion->totalDuration());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(leaving.isNull());

    // Second half: with animations still on, a new scan must take the card away with no leaving
    // picture at all.
    update([](WindowState &s) { s.showScanCompleteCard = true; });
    ASSERT_NE(pane->card(), nullptr);
    window->controller().startScan();
    EXPECT_FALSE(state().showScanCompleteCard);
    EXPECT_EQ(pane->card(), nullptr);
    EXPECT_EQ(pane->findChild<QWidget *>(QStringLiteral("scanCompleteCard.leaving")), nullptr);
    // The scan has to be at its step before it is released, and finished before the test returns,
    // because steps is a local object that the running scan still uses.
    ASSERT_TRUE(steps.waitReached());
    steps.release();
    ASSERT_TRUE(waitUntil([&] { return !scan->isScanning(); }));
    QBMotion::setEnabledForTesting(std::nullopt);
}

TEST_F(BiggestWinsPaneTest, ReviewButtonOpensSafeJunkAndTheListFollowsTheSelection)
{
    update([](WindowState &s) { s.showScanCompleteCard = true; });
    auto *review = paneChild<QPushButton>(QStringLiteral("reviewSafeJunkButton"));
    ASSERT_NE(review, nullptr);
    EXPECT_TRUE(review->isEnabled());
    review->click();
    // One click does three things: it switches the list, closes the card and leaves no finding
    // selected.
    EXPECT_EQ(state().filter, SidebarFilter::safeJunk());
    EXPECT_FALSE(state().showScanCompleteCard);
    EXPECT_FALSE(state().selection);

    // Back on Biggest wins: the list and `insightSelection` follow each other.
    update([&](WindowState &s) {
        s.filter = SidebarFilter::biggestWins();
        s.insightSelection = results.insights[2].id;
    });
    QListWidget *list = pane->list();
    // First direction: a selection written to the state shows up as the one selected row.
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().first()->data(BiggestWinsPane::idRole).toString(), results.insights[2].id);
    // Second direction: the row is found by its id and not by position, so other rows in the list
    // do not matter. Making it current must write the id back to the state.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(BiggestWinsPane::idRole).toString() == results.insights[0].id)
            list->setCurrentRow(i);
    EXPECT_EQ(state().insightSelection, results.insights[0].id);
}

TEST_F(BiggestWinsPaneTest, CtrlRClosesTheCardAndStartsAScanButTheEmptyStateKeepsIt)
{
    SteppedPipeline steps({QStringLiteral("Scanning folders")});
    scan->setPipeline(steps.pipeline());
    window->show();
    window->activateWindow();
    // A window shortcut fires only while its window is active, so the test waits for that before
    // it sends Ctrl+R.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    update([](WindowState &s) { s.showScanCompleteCard = true; });
    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    // This holds reliably because the pipeline keeps the scan at its step until release() below.
    EXPECT_TRUE(scan->isScanning());
    EXPECT_FALSE(state().showScanCompleteCard);
    ASSERT_TRUE(steps.waitReached());
    steps.release();
    ASSERT_TRUE(waitUntil([&] { return !scan->isScanning(); }));

    // The empty state's Start Scan calls the service directly: the card stays.
    scan->setInsights({});
    // With no wins left and no scan running, the pane falls back to its empty state, which has the
    // button needed here.
    update([](WindowState &s) {
        s.filter = SidebarFilter::biggestWins();
        s.showScanCompleteCard = true;
    });
    auto *start = paneChild<QPushButton>(QStringLiteral("biggestWins.emptyStartScan"));
    ASSERT_NE(start, nullptr);
    EXPECT_NE(paneChild<QPushButton>(QStringLiteral("biggestWins.browseHome")), nullptr);
    start->click();
    EXPECT_TRUE(scan->isScanning());
    EXPECT_TRUE(state().showScanCompleteCard);
    // The same stepped pipeline serves the second scan too, so the wait and the release are
    // repeated before steps goes out of scope.
    ASSERT_TRUE(steps.waitReached());
    steps.release();
    ASSERT_TRUE(waitUntil([&] { return !scan->isScanning(); }));
}

TEST_F(BiggestWinsPaneTest, ReturnInTheDetailRaisesTheRemoverConfirmation)
{
    const ReclaimInsight win = withShell(QStringLiteral("xcrun simctl delete unavailable"));
    window->show();
    update([&](WindowState &s) { s.insightSelection = win.id; });
    BiggestWinDetailView *view = detail->insightView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->insight().id, win.id);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    view->setFocus();
    // Return goes to the detail view, not to the button. It must still raise the remover
    // confirmation and record this win's path as the pending one.
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(state().confirmReclaimShell);
    EXPECT_EQ(state().pendingReclaimShellPath, win.path);
    ASSERT_NE(window->confirmations().openDialog(ConfirmationPresenter::Kind::reclaimShell), nullptr);
    // Rejecting the dialog has to clear the flag; otherwise the last check of this test could not
    // tell an ignored Return from an old request.
    window->confirmations().openDialog(ConfirmationPresenter::Kind::reclaimShell)->reject();
    EXPECT_FALSE(state().confirmReclaimShell);

    // While a remover runs the detail's button and its Return are off.
    update([](WindowState &s) { s.reclaimShellRunning = true; });
    // Fetched again after the state change, so the test does not rely on the earlier view still
    // being the one shown.
    view = detail->insightView();
    ASSERT_NE(view, nullptr);
    auto *button = view->findChild<QPushButton *>(QStringLiteral("reclaimPreferred"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(state().confirmReclaimShell);
}

TEST_F(BiggestWinsPaneTest, DetailShowsTheFindingBehindAWinAndRelatedListClearsTheSelection)
{
    update([&](WindowState &s) { s.insightSelection = results.insights[2].id; }); // Slack: no finding
    BiggestWinDetailView *view = detail->insightView();
    ASSERT_NE(view, nullptr);
    view->findChild<QPushButton *>(QStringLiteral("biggestWinDetail.reveal"))->click();
    // The shell object records the paths it is asked to reveal, so the test can compare them with
    // the win's path.
    EXPECT_EQ(shell.revealed, QStringList{results.insights[2].path});
    view->findChild<QPushButton *>(QStringLiteral("biggestWinDetail.openRelatedList"))->click();
    EXPECT_FALSE(state().insightSelection);
    EXPECT_EQ(state().filter, SidebarFilter::installedApps());

    // Going back to Biggest wins must not bring the old selection back: with none set, the detail
    // shows its placeholder.
    update([](WindowState &s) { s.filter = SidebarFilter::biggestWins(); });
    EXPECT_EQ(detail->currentWidget(), detail->placeholder());
}

TEST_F(BiggestWinsPaneTest, ContextMenuItemsReachTheConfirmations)
{
    const ReclaimInsight win = withShell(QStringLiteral("xcrun simctl delete unavailable"));
    // The caller owns the menu. It is built once for this win and reused for the entries below.
    std::unique_ptr<QMenu> menu(pane->contextMenuFor(win.id));
    ASSERT_TRUE(menu);
    menuItem(menu.get(), QStringLiteral("Show in Files"))->trigger();
    menuItem(menu.get(), QStringLiteral("Open"))->trigger();
    EXPECT_EQ(shell.revealed, QStringList{win.path});
    EXPECT_EQ(shell.opened, QStringList{win.path});

    // The entry's title carries the remover's label in brackets, here the one given to
    // withShell().
    menuItem(menu.get(), QStringLiteral("Remove\u2026 (xcrun simctl delete unavailable)"))->trigger();
    EXPECT_TRUE(state().confirmReclaimShell);
    // The first confirmation is closed before the Trash entry is tried, so the two requests do not
    // overlap.
    window->confirmations().openDialog(ConfirmationPresenter::Kind::reclaimShell)->reject();

    menuItem(menu.get(), QStringLiteral("Move folder to Trash\u2026"))->trigger();
    EXPECT_TRUE(state().confirmTrash);
    EXPECT_EQ(state().pendingTrash, QStringList{win.path});
    EXPECT_TRUE(state().trashNote.contains(QStringLiteral("This is marked Review")));
    EXPECT_NE(window->confirmations().openDialog(ConfirmationPresenter::Kind::trash), nullptr);
    window->confirmations().openDialog(ConfirmationPresenter::Kind::trash)->reject();

    menuItem(menu.get(), QStringLiteral("Open related list"))->trigger();
    EXPECT_FALSE(state().insightSelection);
    EXPECT_NE(state().filter, SidebarFilter::biggestWins());
}

TEST_F(BiggestWinsPaneTest, OneClickFromTheSafeJunkHeaderRaisesTheTrashConfirmation)
{
    update([](WindowState &s) { s.filter = SidebarFilter::safeJunk(); });
    auto *header = window->findChild<FindingsHeader *>(QStringLiteral("findingsHeader"));
    ASSERT_NE(header, nullptr);
    QPushButton *move = nullptr;
    // Only part of the label is compared, so the rest of the button's text may vary.
    for (QPushButton *button : header->findChildren<QPushButton *>())
        if (button->text().contains(QStringLiteral("Move safe junk to Trash")))
            move = button;
    ASSERT_NE(move, nullptr);
    ASSERT_TRUE(move->isEnabled());
    move->click();
    EXPECT_TRUE(state().confirmTrash);
    EXPECT_TRUE(state().pendingOneClickSafe);
    // Every safe junk finding is queued, not just those the note has room to name.
    EXPECT_EQ(state().pendingTrash.size(), ResultQueries::safeJunkFindings(scan->results()).size());
    EXPECT_TRUE(state().trashNote.startsWith(QStringLiteral("Move ")));
}

TEST_F(BiggestWinsPaneTest, HomeRowBrowsesTheHomeBucket)
{
    auto *home = paneChild<QPushButton>(QStringLiteral("biggestWins.homeRow"));
    const auto bucket = ResultQueries::homeBucket(scan->results());
    // Without a home bucket the row must be absent, and there is nothing further to click.
    if (!bucket) {
        EXPECT_EQ(home, nullptr);
        GTEST_SKIP() << "the fixture has no home bucket";
    }
    ASSERT_NE(home, nullptr);
    scan->setFolderLister([](const QString &, qint64) { return ScanService::FolderListing(); });
    home->click();
    EXPECT_TRUE(waitUntil([&] { return !scan->isBrowsingFolder(); }));
    EXPECT_EQ(state().filter, SidebarFilter::spaceMap());
    // The space map selects the bucket by its id, while the browser follows its path.
    EXPECT_EQ(state().spaceSelection, bucket->id);
    EXPECT_EQ(scan->browsePath(), bucket->path);
}
