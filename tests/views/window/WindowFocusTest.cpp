#include "scan/ScanFixture.h"
#include "scan/ScanServiceTestSupport.h"

#include "platform/DelayedCalls.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"
#include "reclaim/DesktopShell.h"
#include "reclaim/ReclaimJournal.h"
#include "reclaim/Reclaimer.h"
#include "scan/ResultQueries.h"
#include "views/panes/findings/FindingsModel.h"
#include "views/shared/PaneTestFixtures.h"
#include "views/sidebar/SidebarActions.h"
#include "views/window/ConfirmationPresenter.h"
#include "views/window/ContentRouting.h"
#include "views/window/MainWindow.h"
#include "views/window/WindowController.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

using ContentRouting::ContentMode;

namespace {

// The keyboard focus and the columns as the user moves through the window:
// a control that a click takes away leaves the focus where the user was, and
// a sidebar row picked while Find shows brings that row's pane.
class WindowFocusTest : public MainWindowJournalTest {
protected:
    void showWindow()
    {
        openWindow();
        window->resize(1180, 760);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Events, deferred deletes and the queued calls they post.
    // The first control of the detail a keyboard user can press.
    QPushButton *firstDetailButton()
    {
        for (QPushButton *button : child<QWidget>(QStringLiteral("detailStack"))->findChildren<QPushButton *>())
            if (button->isVisible() && button->isEnabled())
                return button;
        return nullptr;
    }
    // Where the focus must be after an action on a finding: its list.
    static void expectFocusInTheFindingsList(QWidget *focus)
    {
        ASSERT_TRUE(focus);
        EXPECT_NE(focus->objectName(), QStringLiteral("findField"));
        auto *list = qobject_cast<QAbstractItemView *>(focus);
        ASSERT_TRUE(list) << focus->objectName().toStdString();
        EXPECT_TRUE(dynamic_cast<FindingsModel *>(list->model()));
    }
    static void settle()
    {
        for (int i = 0; i < 8; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    template <typename T>
    T *child(const QString &name) const
    {
        T *found = window->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // The focus is inside the detail column, not in the Find field.
    void expectFocusInDetail() const
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        EXPECT_NE(focus->objectName(), QStringLiteral("findField"));
        auto *detail = window->findChild<QWidget *>(QStringLiteral("detailStack"));
        EXPECT_TRUE(detail->isAncestorOf(focus)) << focus->objectName().toStdString();
    }
};

} // namespace

TEST_F(WindowFocusTest, PutBackLeavesTheFocusInTheDetail)
{
    const QString path = appendingPath(homeFolderPath(), QStringLiteral("notes.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    Reclaimer::moveToTrash({path});
    QCoreApplication::processEvents();
    ASSERT_EQ(journal->entries().size(), 1);

    showWindow();
    SidebarActions::selectSidebarFilter(window->controller(), SidebarFilter::recentlyReclaimed());
    // A control the sidebar gains meanwhile (as a session's Trash figure).
    auto *late = new QPushButton(QStringLiteral("Late"), child<QWidget>(QStringLiteral("findField"))->parentWidget());
    late->show();
    update([&](WindowState &s) { s.reclaimJournalSelection = journal->entries().first().id; });
    settle();
    auto *putBack = child<QPushButton>(QStringLiteral("putBackButton"));
    ASSERT_TRUE(putBack);
    putBack->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), putBack);

    QTest::keyClick(putBack, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(path); }));
    settle();
    EXPECT_FALSE(window->findChild<QPushButton *>(QStringLiteral("putBackButton")));
    expectFocusInDetail();
    // From there Shift+Tab goes back to the list the entry was picked in.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("recentlyReclaimedList"));
    delete late;
}

TEST_F(WindowFocusTest, BrowseAllContentsLeavesTheFocusInTheDetail)
{
    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    showWindow();
    const QString home = scan->spaceMap().roots.first().id;
    update([&](WindowState &s) {
        s.filter = SidebarFilter::spaceMap();
        s.spaceSelection = home;
    });
    settle();
    auto *browse = child<QPushButton>(QStringLiteral("spaceBrowse"));
    ASSERT_TRUE(browse);
    browse->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), browse);

    QTest::keyClick(browse, Qt::Key_Space);
    settle();
    ASSERT_TRUE(waitUntil([&] { return !scan->isBrowsingFolder(); }));
    settle();
    expectFocusInDetail();
    // Back on the control of the same name, the listing's "Refresh contents".
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("spaceBrowse"));
}

// "Move safe junk to Trash" pressed from the keyboard: once the moved junk
// has left the results and the panel above the list is made anew, the
// focus is in the list that was acted on, not in the Find field.
TEST_F(WindowFocusTest, MovingSafeJunkFromTheKeyboardLeavesTheFocusInTheList)
{
    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    ASSERT_GT(ResultQueries::safeJunkBytes(scan->results()), 0);
    showWindow();
    SidebarActions::selectSidebarFilter(window->controller(), SidebarFilter::safeJunk());
    settle();
    auto *move = child<QPushButton>(QStringLiteral("moveSafeJunkButton"));
    ASSERT_TRUE(move && move->isEnabled());
    move->setFocus(Qt::TabFocusReason);
    QTest::keyClick(move, Qt::Key_Space);
    settle();
    QDialog *alert = window->confirmations().openDialog(ConfirmationPresenter::Kind::trash);
    ASSERT_TRUE(alert);
    // The move itself is the reclaim tests'; here its end: the junk is gone.
    alert->done(QDialog::Rejected);
    settle();
    QList<Finding> left = scan->findings();
    const QList<Finding> junk = ResultQueries::findingsFor(scan->results(), SidebarFilter::safeJunk());
    left.removeIf([&](const Finding &f) { return junk.contains(f); });
    scan->setFindings(left);
    settle();

    expectFocusInTheFindingsList(window->focusWidget());
}

// Enter presses the focused button of the window as it does in a dialog:
// a detail's button reached with Tab acts on Enter as on Space.
TEST_F(WindowFocusTest, EnterPressesTheFocusedButtonOfTheWindow)
{
    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    showWindow();
    update([&](WindowState &s) {
        s.filter = SidebarFilter::allLarge();
        s.selection = scan->findings().first().id;
    });
    settle();
    QPushButton *control = firstDetailButton();
    ASSERT_TRUE(control);
    int clicks = 0;
    // Counted, not acted on: the press is what is tested here.
    control->disconnect(SIGNAL(clicked(bool)));
    QObject::connect(control, &QPushButton::clicked, [&clicks] { ++clicks; });
    control->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        QTest::keyClick(control, key);
    EXPECT_EQ(clicks, 3);
    QTest::keyClick(control, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 3) << "Ctrl+Enter is not a press";
}

// Tab goes through the columns as they are seen, whenever their controls
// were made: a control the sidebar gains after the window opened, and a
// detail made for a new selection, keep their columns' places.
TEST_F(WindowFocusTest, TabGoesThroughTheColumnsAsTheyAreSeen)
{
    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    showWindow();
    const QList<Finding> findings = scan->findings();
    ASSERT_GE(findings.size(), 2);
    update([&](WindowState &s) {
        s.filter = SidebarFilter::allLarge();
        s.selection = findings.at(0).id;
    });
    settle();
    // Made late, in the sidebar, as a session's Trash figure is.
    QWidget *findField = child<QWidget>(QStringLiteral("findField"));
    auto *late = new QPushButton(QStringLiteral("Late"), findField->parentWidget());
    late->setObjectName(QStringLiteral("lateSidebarControl"));
    late->show();
    update([&](WindowState &s) { s.selection = findings.at(1).id; });
    settle();

    QWidget *content = child<QWidget>(QStringLiteral("contentStack"));
    QWidget *detail = child<QWidget>(QStringLiteral("detailStack"));
    QAbstractItemView *list = nullptr;
    for (QAbstractItemView *view : content->findChildren<QAbstractItemView *>())
        if (!list && view->isVisible())
            list = view;
    ASSERT_TRUE(list);
    list->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(list, Qt::Key_Tab);
    QWidget *afterList = QApplication::focusWidget();
    ASSERT_TRUE(afterList);
    EXPECT_TRUE(detail->isAncestorOf(afterList)) << afterList->objectName().toStdString();
    QTest::keyClick(afterList, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), list);
    // Round the window: the late control is met in the sidebar, before the
    // list comes round again.
    bool metLate = false;
    QWidget *at = list;
    for (int i = 0; i < 80; ++i) {
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        ASSERT_TRUE(at);
        if (at == late)
            metLate = true;
        if (at == list)
            break;
    }
    EXPECT_EQ(at, list) << "Tab comes round to the list";
    EXPECT_TRUE(metLate);
    delete late;
}

// A control of the detail pressed from the keyboard whose item then goes
// (the orphan entry moved to the Trash, the finding gone from the results):
// the detail shows its placeholder, and the focus goes to the list the user
// acted in, not to whatever widget Qt would take next (the status line's
// close button, the Find field).
TEST_F(WindowFocusTest, WhenTheItemActedOnGoesTheFocusGoesToItsList)
{
    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    showWindow();
    const Finding acted = scan->findings().first();
    update([&](WindowState &s) {
        s.filter = SidebarFilter::allLarge();
        s.selection = acted.id;
    });
    settle();
    QPushButton *control = firstDetailButton();
    ASSERT_TRUE(control);
    control->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), control);

    QList<Finding> left = scan->findings();
    left.removeIf([&](const Finding &f) { return f.id == acted.id; });
    scan->setFindings(left);
    settle();

    expectFocusInTheFindingsList(QApplication::focusWidget());
}

// While Find shows its results, picking a row in the sidebar shows that
// row's pane in both columns; the Find text goes, the row's highlight and
// the pane agree.
TEST_F(WindowFocusTest, ASidebarRowPickedDuringFindShowsItsPane)
{
    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    showWindow();
    auto *field = child<QLineEdit>(QStringLiteral("findField"));
    QTest::keyClicks(field, QStringLiteral("cache"));
    auto *content = child<QStackedWidget>(QStringLiteral("contentStack"));
    auto *detail = child<QStackedWidget>(QStringLiteral("detailStack"));
    ASSERT_EQ(window->controller().contentMode(), ContentMode::find);

    SidebarActions::selectSidebarFilter(window->controller(), SidebarFilter::spaceMap());
    settle();
    EXPECT_EQ(window->controller().contentMode(), ContentMode::spaceMap);
    EXPECT_EQ(window->controller().state().filter, SidebarFilter::spaceMap());
    EXPECT_EQ(content->currentWidget()->objectName(), QStringLiteral("contentSpaceMap"));
    EXPECT_EQ(detail->currentWidget(), window->findChild<QWidget *>(QStringLiteral("spaceMapDetail")));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(window->controller().state().searchSelection);
}
