/*
 * Drives the findings list and its detail pane through a whole main window. Each test changes the
 * window state through the controller, acts on widgets, then reads the list model, the detail pane
 * or the state again. Tests that need findings fill the scan from developer-home.json before they
 * look one up by its rule id. The state joins the two panes: a row selected in the list shows up
 * in the state and the detail pane, and a selection set in the state moves both.
 */
#include "scan/ScanFixture.h"
#include "views/dialogs/FDAHelpView.h"
#include "views/panes/findings/FindingsDetailPane.h"
#include "views/panes/findings/FindingsHeader.h"
#include "views/panes/findings/FindingsModel.h"
#include "views/panes/findings/FindingsPane.h"
#include "views/shared/FindingDetailView.h"
#include "views/shared/PaneTestFixtures.h"
#include "views/window/ConfirmationPresenter.h"
#include "views/window/MainWindow.h"
#include "views/window/PlaceholderPage.h"
#include "views/window/WindowController.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

using ContentRouting::ContentMode;

namespace {

class FindingsPaneTest : public MainWindowTestBase {
protected:
    void SetUp() override
    {
        // The base set-up has to run before the window opens. The panes are then found by object
        // name, so renaming one fails here: a fatal failure in SetUp keeps the test body from
        // running with null panes.
        MainWindowTestBase::SetUp();
        openWindow();
        pane = window->findChild<FindingsPane *>(QStringLiteral("findingsPane"));
        detail = window->findChild<FindingsDetailPane *>(QStringLiteral("findingsDetailPane"));
        ASSERT_TRUE(pane && detail);
    }
    void show(const SidebarFilter &filter)
    {
        window->controller().update([&](WindowState &s) { s.filter = filter; });
    }
    QStringList rowTexts() const { return MainWindowTestBase::rowTexts(*pane->model()); }
    Finding fixtureFinding(const QString &ruleId) const
    {
        // Returns a copy of the first finding with this rule. A rule the fixture lacks throws,
        // which ends the test there instead of passing on an empty finding whose id would match no
        // row.
        for (const Finding &f : scan->findings())
            if (f.ruleId == ruleId)
                return f;
        throw std::runtime_error("no such finding");
    }

    FindingsPane *pane = nullptr;
    FindingsDetailPane *detail = nullptr;
};

} // namespace

TEST_F(FindingsPaneTest, PlaceholdersBeforeAScanAndSectionsAfter)
{
    show(SidebarFilter::orphans());
    auto *content = window->findChild<QStackedWidget *>(QStringLiteral("contentStack"));
    EXPECT_EQ(content->currentIndex(), int(ContentMode::findings));
    EXPECT_EQ(rowTexts(), (QStringList{"No orphans found", "Start Scan"}));
    auto *start = pane->findChild<QPushButton *>(QStringLiteral("findingsStartScanButton"));
    ASSERT_TRUE(start);
    bool started = false;
    // Listening on the window's own action proves that the button in the list triggers it, not
    // just that the button can be clicked.
    QObject::connect(window->startScanAction(), &QAction::triggered, [&] { started = true; });
    start->click();
    EXPECT_TRUE(started);
    // The orphans header stays even while the list is empty; the xcode filter further down has
    // none.
    EXPECT_TRUE(pane->header() && pane->header()->objectName() == QStringLiteral("findingsHeader"));

    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    show(SidebarFilter::category(QStringLiteral("xcode")));
    const QStringList rows = rowTexts();
    ASSERT_GE(rows.size(), 4);
    EXPECT_EQ(rows[0], QStringLiteral("Build junk"));
    EXPECT_TRUE(rows.contains(QStringLiteral("Simulator devices")));
    EXPECT_FALSE(pane->header());
    // Row 1 is the first finding and carries an id. Row 0 is the section title and has none, which
    // is how the two kinds of row are told apart here.
    EXPECT_TRUE(pane->model()->index(1).data(FindingsModel::IdRole).isValid());
    EXPECT_FALSE(pane->model()->index(0).data(FindingsModel::IdRole).isValid());
}

TEST_F(FindingsPaneTest, MenuTextsAndStatesAndTheirActions)
{
    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    show(SidebarFilter::allLarge());
    // Separators have no text of their own, so they are left out. The expected texts hold no '&':
    // a menu from contextMenuFor has plain titles, while one opened from the list has mnemonics,
    // as the next test checks.
    auto titles = [](QMenu *menu) {
        QStringList out;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                out.append(a->text());
        return out;
    };
    const Finding logs = fixtureFinding(QStringLiteral("system.user_logs"));
    std::unique_ptr<QMenu> menu(pane->contextMenuFor(logs.id));
    ASSERT_TRUE(menu);
    EXPECT_EQ(titles(menu.get()), (QStringList{"Show in Files", "Ignore", "Move to Trash…"}));
    menu->findChild<QAction *>(QStringLiteral("finding.menu.reveal"))->trigger();
    EXPECT_EQ(shell.revealed, QStringList{logs.path});
    // Choosing Trash only files a request here: the path lands in pendingTrash and the note names
    // it, waiting for confirmation. Setting confirmTrash to false afterwards takes that question
    // back before the test goes on.
    menu->findChild<QAction *>(QStringLiteral("finding.menu.trash"))->trigger();
    const WindowState &state = window->controller().state();
    EXPECT_EQ(state.pendingTrash, QStringList{logs.path});
    EXPECT_TRUE(state.trashNote.startsWith(QStringLiteral("Move to Trash:\n") + logs.path));
    window->controller().update([](WindowState &s) { s.confirmTrash = false; });

    std::unique_ptr<QMenu> protectedMenu(pane->contextMenuFor(fixtureFinding("system.pending_updates").id));
    EXPECT_EQ(titles(protectedMenu.get()), (QStringList{"Show in Files", "Ignore"}));
    std::unique_ptr<QMenu> agents(pane->contextMenuFor(fixtureFinding("system.orphan_background_items").id));
    EXPECT_EQ(titles(agents.get()), (QStringList{"Show in Files", "Ignore"}));

    // Ignoring comes last because it takes the row out of the model; rowOf answers -1 for an id it
    // no longer lists.
    menu->findChild<QAction *>(QStringLiteral("finding.menu.ignore"))->trigger();
    EXPECT_EQ(pane->model()->rowOf(logs.id), -1);
}

// A row's menu opened as a right click opens it: every item has a mnemonic,
// none the same, so the keyboard picks each one in the open menu.
TEST_F(FindingsPaneTest, ARowMenuGivesEveryItemAMnemonicOfItsOwn)
{
    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    show(SidebarFilter::allLarge());
    for (const char *rule : {"system.user_logs", "system.orphan_background_items", "xcode.derived_data"}) {
        SCOPED_TRACE(rule);
        const int row = pane->model()->rowOf(fixtureFinding(QString::fromLatin1(rule)).id);
        ASSERT_GE(row, 0);
        QListView *list = pane->list();
        // The row may lie below the visible part of the list. Scrolling first makes the centre of
        // its rectangle a point inside the viewport, as a real click would give.
        list->scrollTo(pane->model()->index(row));
        const QPoint at = list->visualRect(pane->model()->index(row)).center();
        // The signal returns no menu, so the new one is found by comparison: it is the child menu
        // that was not there before. This also needs the menu to open without blocking, since the
        // lookup runs right after the emit.
        const QList<QMenu *> before = pane->findChildren<QMenu *>();
        emit list->customContextMenuRequested(at);
        QMenu *menu = nullptr;
        for (QMenu *made : pane->findChildren<QMenu *>())
            if (!before.contains(made))
                menu = made;
        ASSERT_TRUE(menu);
        QString taken;
        for (QAction *item : menu->actions()) {
            if (item->isSeparator())
                continue;
            // The mnemonic is the letter after '&': a text like "Show &in Files" would give 'i'.
            // Letters are compared in lower case because the keyboard does not tell "&I" from
            // "&i".
            const qsizetype mark = item->text().indexOf(u'&');
            ASSERT_GE(mark, 0) << item->text().toStdString();
            const QChar letter = item->text().at(mark + 1).toLower();
            EXPECT_FALSE(taken.contains(letter)) << item->text().toStdString();
            taken += letter;
        }
        menu->close();
        // Deferred deletes wait for an event loop, which this test does not run. Sending them by
        // hand lets a menu that deletes itself on closing go before the next rule is tried.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FindingsPaneTest, SelectingARowShowsItsDetailAndIgnoreReturnsToThePlaceholder)
{
    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    show(SidebarFilter::allLarge());
    EXPECT_EQ(detail->currentWidget(), detail->placeholder());
    EXPECT_EQ(detail->placeholder()->title(), QStringLiteral("Select a finding"));

    const Finding derived = fixtureFinding(QStringLiteral("xcode.derived_data"));
    const int row = pane->model()->rowOf(derived.id);
    ASSERT_GE(row, 0);
    // Sets the current row and the selection together, as a click does.
    pane->list()->selectionModel()->setCurrentIndex(pane->model()->index(row), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(window->controller().state().selection, derived.id);
    ASSERT_TRUE(detail->detailView());
    EXPECT_EQ(detail->detailView()->finding().id, derived.id);
    EXPECT_TRUE(detail->detailView()->findChild<QWidget *>(QStringLiteral("findingDetail.trash")));

    // The state drives the list too.
    const Finding logs = fixtureFinding(QStringLiteral("system.user_logs"));
    // The other direction: the list and the detail pane must both follow a selection that did not
    // start in the list.
    window->controller().update([&](WindowState &s) { s.selection = logs.id; });
    EXPECT_EQ(pane->list()->selectionModel()->selectedIndexes().first().row(), pane->model()->rowOf(logs.id));
    ASSERT_TRUE(detail->detailView());
    EXPECT_EQ(detail->detailView()->finding().id, logs.id);

    // Ignoring the shown finding must clear the selection too, or the detail pane would go on
    // showing a finding that has left the list.
    detail->detailView()->findChild<QPushButton *>(QStringLiteral("findingDetail.ignore"))->click();
    EXPECT_FALSE(window->controller().state().selection);
    EXPECT_EQ(detail->currentWidget(), detail->placeholder());
    EXPECT_EQ(pane->model()->rowOf(logs.id), -1);

    // A protected finding offers no Trash; the agents folder no Open Login Items here.
    window->controller().update([&](WindowState &s) { s.selection = fixtureFinding("system.orphan_background_items").id; });
    ASSERT_TRUE(detail->detailView());
    EXPECT_FALSE(detail->detailView()->findChild<QWidget *>(QStringLiteral("findingDetail.trash")));
    auto *login = detail->detailView()->findChild<QPushButton *>(QStringLiteral("findingDetail.openLoginItems"));
    ASSERT_TRUE(login);
    // isHidden tells whether the button itself was hidden, whereas isVisible would also be false
    // if just a parent were not shown.
    EXPECT_TRUE(login->isHidden());
}

TEST_F(FindingsPaneTest, FullDiskAccessSheetClosesWithItsDefaultButton)
{
    // Setting the flag is enough to open the sheet, and it is there as soon as update returns.
    // Closing it must clear the flag again, so that the state agrees with the screen.
    window->controller().update([](WindowState &s) { s.showFDAHelp = true; });
    auto *sheet = qobject_cast<FDAHelpView *>(
        window->confirmations().openDialog(ConfirmationPresenter::Kind::fullDiskAccessHelp));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->width(), FDAHelpView::sheetWidth);
    EXPECT_TRUE(sheet->privacyButton()->isHidden());
    EXPECT_TRUE(sheet->closeButton()->isDefault());
    sheet->closeButton()->click();
    EXPECT_FALSE(window->controller().state().showFDAHelp);
}
