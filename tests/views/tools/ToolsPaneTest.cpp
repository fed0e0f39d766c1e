/*
 * Runs the version-manager list and its detail inside a main window, over an inventory loaded from
 * JSON and matching folders in the test's home. The window state links the parts: a selected row
 * or a clicked control changes it, and the list, the detail and the confirmation dialogs follow.
 * Tests therefore act through a widget or straight on the state, then check the state and what the
 * widgets show. Each dialog a test looks up is rejected at the end, so no removal is confirmed.
 */
#include "scan/ScanFixture.h"
#include "views/panes/tools/ToolEntryDetail.h"
#include "views/panes/tools/ToolsDetailPane.h"
#include "views/panes/tools/ToolsModel.h"
#include "views/panes/tools/ToolsPane.h"
#include "views/shared/PaneTestFixtures.h"
#include "views/window/ConfirmationPresenter.h"
#include "views/window/MainWindow.h"
#include "views/window/PlaceholderPage.h"
#include "views/window/WindowController.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QDir>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The developer-home inventory, with the folders and commands that make its
// versions removable: nvm's script (a command per version), rbenv's rubies
// (no command: Trash only), conda's named environment and rustup's own
// executable (its official uninstall).
class ToolsPaneTest : public MainWindowTestBase {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the home folder and the scan used below belong to it.
        // The folders and fake commands are then in place before the inventory is filled and the
        // window opens, because they decide which removal controls appear.
        MainWindowTestBase::SetUp();
        const QString home = homeFolderPath();
        for (const char *folder : {".nvm/versions/node/v18.19.0", ".nvm/versions/node/v20.11.0",
                                   ".rbenv/versions/3.2.2", ".rbenv/versions/2.7.8", "miniconda3/envs/ml"})
            ASSERT_TRUE(QDir().mkpath(home + QLatin1Char('/') + QLatin1String(folder)));
        FakeTool::create(home + QStringLiteral("/.nvm"), QStringLiteral("nvm.sh"), {});
        FakeTool::create(home + QStringLiteral("/.cargo/bin"), QStringLiteral("rustup"), {});
        ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
        openWindow();
        pane = window->findChild<ToolsPane *>(QStringLiteral("toolsPane"));
        detail = window->findChild<ToolsDetailPane *>(QStringLiteral("toolsDetailPane"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use both
        // pointers without checking them again.
        ASSERT_TRUE(pane && detail);
        // Each test starts from here: the filter for all managers, with no row selected.
        window->controller().update([](WindowState &s) { s.filter = SidebarFilter::tools(); });
    }
    // The base class name is needed: this overload hides the base's rowTexts, so an unqualified
    // call would not find the one that takes a model.
    QStringList rowTexts() const { return MainWindowTestBase::rowTexts(*pane->model()); }
    // The row must be in the list as it is now; once the list has narrowed to one manager, the
    // others' ids are gone. A failed assertion here leaves only this helper, and the calling test
    // goes on.
    void selectRow(const QString &id)
    {
        const int row = pane->model()->rowOf(id);
        ASSERT_GE(row, 0);
        pane->list()->selectionModel()->setCurrentIndex(pane->model()->index(row), QItemSelectionModel::ClearAndSelect);
    }
    // In the detail shown now (a replaced one is deleted later).
    template <typename T>
    T *detailChild(const QString &name) const
    {
        // Null means either that no detail is shown or that it has no such child. A test that
        // expects a control to be absent must therefore also show that a detail exists, or it
        // would pass for the wrong reason.
        return detail->detailView() ? detail->detailView()->findChild<T *>(name) : nullptr;
    }

    ToolsPane *pane = nullptr;
    ToolsDetailPane *detail = nullptr;
};

} // namespace

TEST_F(ToolsPaneTest, SelectingARowNarrowsTheListToThatManagerStillSelected)
{
    EXPECT_EQ(pane->list()->objectName(), QStringLiteral("tools.list"));
    // Section headings are rows of the model too: three headings and five managers make eight
    // rows. The number in a heading counts the managers under it.
    EXPECT_EQ(rowTexts(), QStringList({"Needed by projects (2)", "nvm", "pyenv",
                                       "Installed \u2014 envs / versions in use (1)", "conda / mamba",
                                       "Installed \u2014 no project needs them (2)", "rbenv", "rustup"}));
    EXPECT_EQ(detail->currentWidget(), detail->placeholder());
    EXPECT_EQ(detail->placeholder()->title(), QStringLiteral("Select a version manager"));
    EXPECT_EQ(state().filter, SidebarFilter::tools()); // showing the pane selects nothing

    // One selection changes two state fields, the selected tool and the filter. The new filter
    // rebuilds the list around the selected row, so the checks below make sure the selection
    // survives that.
    selectRow(QStringLiteral("rbenv"));
    EXPECT_EQ(state().toolSelection, QStringLiteral("rbenv"));
    EXPECT_EQ(state().filter, SidebarFilter::tool(QStringLiteral("rbenv")));
    // The heading counts the rows left after filtering, so its number falls from 2 to 1.
    EXPECT_EQ(rowTexts(), QStringList({"Installed \u2014 no project needs them (1)", "rbenv"}));
    const QModelIndexList selected = pane->list()->selectionModel()->selectedIndexes();
    // Fatal, because first() must not be called on an empty list.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().data(ToolsModel::IdRole).toString(), QStringLiteral("rbenv"));
    ASSERT_TRUE(detail->detailView());
    EXPECT_EQ(detail->detailView()->entry().id, QStringLiteral("rbenv"));

    // Clearing the selection keeps the manager's filter, and its detail.
    pane->list()->selectionModel()->clearSelection();
    EXPECT_FALSE(state().toolSelection);
    EXPECT_EQ(state().filter, SidebarFilter::tool(QStringLiteral("rbenv")));
    ASSERT_TRUE(detail->detailView());
    EXPECT_EQ(detail->detailView()->entry().id, QStringLiteral("rbenv"));
}

TEST_F(ToolsPaneTest, MenusOnlyInTheThirdSection)
{
    // These three sit in the first two sections, pinned by projects or with versions in use, so
    // they get no menu at all.
    for (const char *id : {"nvm", "pyenv", "conda"})
        EXPECT_EQ(pane->contextMenuFor(QString::fromLatin1(id)), nullptr) << id;

    // The test takes ownership of the menu; the smart pointer frees it even when an assertion
    // returns early. The actions found in it live only as long as the menu.
    std::unique_ptr<QMenu> rbenv(pane->contextMenuFor(QStringLiteral("rbenv")));
    ASSERT_TRUE(rbenv);
    EXPECT_FALSE(rbenv->findChild<QAction *>(QStringLiteral("tool.menu.remove")));
    ASSERT_TRUE(rbenv->findChild<QAction *>(QStringLiteral("tool.menu.trash")));

    std::unique_ptr<QMenu> rustup(pane->contextMenuFor(QStringLiteral("rustup")));
    ASSERT_TRUE(rustup);
    QAction *remove = rustup->findChild<QAction *>(QStringLiteral("tool.menu.remove"));
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->text(), QStringLiteral("Remove\u2026 (rustup self uninstall)"));
    // rustup works (its command is there): never its folders whole.
    EXPECT_FALSE(rustup->findChild<QAction *>(QStringLiteral("tool.menu.trash")));
    EXPECT_EQ(rbenv->findChild<QAction *>(QStringLiteral("tool.menu.trash"))->text(),
              QStringLiteral("Move data to Trash\u2026"));
    // The checks follow with no event loop in between, so the request must have reached the state
    // by the time trigger() returns.
    remove->trigger();
    ASSERT_TRUE(state().confirmToolUninstall);
    EXPECT_TRUE(state().toolUninstallNote.contains(QStringLiteral("No discovered project pins rustup")));
    QDialog *dialog = window->confirmations().openDialog(ConfirmationPresenter::Kind::toolUninstall);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Remove version manager?"));
    dialog->reject();
}

TEST_F(ToolsPaneTest, BlockedVersionControlsAreDisabledWithTheirTooltip)
{
    // Sets the state directly, with no click on a row, so this also shows that the detail follows
    // the state and not just the list.
    window->controller().update([](WindowState &s) { s.toolSelection = QStringLiteral("nvm"); });
    ASSERT_TRUE(detail->detailView());
    // node 18 has nvm's own uninstall; node 20 is pinned by blog twice.
    auto *free = detailChild<QToolButton>(QStringLiteral("toolDetail.runtime.0.remove"));
    ASSERT_TRUE(free);
    EXPECT_TRUE(free->isEnabled());
    EXPECT_EQ(free->toolTip(), QStringLiteral("Remove \u2014 runs nvm uninstall 18.19.0 in a terminal"));
    EXPECT_FALSE(detailChild<QWidget>(QStringLiteral("toolDetail.runtime.0.blocked")));

    // The number in a control's name is the version's position in the detail: 0 is node 18.19.0
    // and 1 is node 20.11.0. Blocked controls still exist, disabled and with the reason as their
    // tooltip, whereas an action that does not apply is left out.
    const QString blockedHelp = QStringLiteral("Blocked \u2014 a project pin still references this version");
    for (const char *name : {"toolDetail.runtime.1.remove", "toolDetail.runtime.1.more"}) {
        auto *control = detailChild<QToolButton>(QString::fromLatin1(name));
        ASSERT_TRUE(control) << name;
        EXPECT_FALSE(control->isEnabled()) << name;
        EXPECT_EQ(control->toolTip(), blockedHelp) << name;
    }
    auto *note = detailChild<QLabel>(QStringLiteral("toolDetail.runtime.1.blocked"));
    ASSERT_TRUE(note);
    // The count is of pins, not projects: blog pins this version twice, which gives 2 pins but one
    // name in the brackets.
    EXPECT_EQ(note->text(), QStringLiteral("Remove blocked \u2014 2 project pins still reference this (blog). Change "
                                           "or remove those pins first."));
    EXPECT_TRUE(detailChild<QWidget>(QStringLiteral("toolDetail.projects")));
    // nvm is needed by a project, so its detail lists the projects and offers no removal of the
    // whole manager.
    EXPECT_FALSE(detailChild<QWidget>(QStringLiteral("toolDetail.remove")));

    // Revealing a folder stays possible while removal is blocked. The shell fake records the paths
    // in click order, so the version's folder comes before the data folder.
    detailChild<QToolButton>(QStringLiteral("toolDetail.runtime.1.reveal"))->click();
    detailChild<QPushButton>(QStringLiteral("toolDetail.revealData"))->click();
    EXPECT_EQ(shell.revealed, QStringList({homeFolderPath() + QStringLiteral("/.nvm/versions/node/v20.11.0"),
                                           homeFolderPath() + QStringLiteral("/.nvm")}));

    // The button was looked up before the reveal clicks, so the pointer holds only as long as
    // those clicks do not replace the detail.
    free->click();
    ASSERT_TRUE(state().confirmToolUninstall);
    QDialog *dialog = window->confirmations().openDialog(ConfirmationPresenter::Kind::toolUninstall);
    ASSERT_TRUE(dialog);
    // Removing one version uses the same dialog kind as removing a whole manager; the title tells
    // them apart.
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Remove with official command?"));
    dialog->reject();
}

TEST_F(ToolsPaneTest, AVersionsTrashRaisesMoveToTrash)
{
    window->controller().update([](WindowState &s) { s.filter = SidebarFilter::tool(QStringLiteral("rbenv")); });
    ASSERT_TRUE(detail->detailView()); // the filter's manager, nothing selected
    EXPECT_TRUE(detailChild<QWidget>(QStringLiteral("toolDetail.remove")));
    auto *trash = detailChild<QToolButton>(QStringLiteral("toolDetail.runtime.1.trash"));
    ASSERT_TRUE(trash);
    // rbenv has no command for removing a version, so Trash is the only way offered. Index 1 is
    // ruby 2.7.8.
    EXPECT_FALSE(detailChild<QWidget>(QStringLiteral("toolDetail.runtime.1.remove")));
    trash->click();
    ASSERT_TRUE(state().confirmTrash);
    // Just the one version's folder is pending, not the whole .rbenv folder.
    EXPECT_EQ(state().pendingTrash, QStringList{homeFolderPath() + QStringLiteral("/.rbenv/versions/2.7.8")});
    QDialog *dialog = window->confirmations().openDialog(ConfirmationPresenter::Kind::trash);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Move to Trash?"));
    dialog->reject();

    // conda's base environment has no controls; its named one has.
    window->controller().update([](WindowState &s) { s.filter = SidebarFilter::tool(QStringLiteral("conda")); });
    // The note and the second version's controls prove that a detail is shown, so the missing
    // controls of version 0 mean something.
    EXPECT_TRUE(detailChild<QWidget>(QStringLiteral("toolDetail.note")));
    EXPECT_FALSE(detailChild<QWidget>(QStringLiteral("toolDetail.runtime.0.controls")));
    EXPECT_TRUE(detailChild<QWidget>(QStringLiteral("toolDetail.runtime.1.controls")));
}

TEST_F(ToolsPaneTest, EmptyInventoryShowsTheEmptyState)
{
    // The inventory is replaced while the window is open, so the pane has to react to the change
    // and not only to what it found at the start.
    scan->setToolInventory({});
    auto *empty = pane->findChild<QWidget *>(QStringLiteral("tools.empty"));
    ASSERT_TRUE(empty);
    // isVisibleTo asks whether the widget would show if the pane did, so the result does not
    // depend on the window being on screen.
    EXPECT_TRUE(empty->isVisibleTo(pane));
    // Headings count as rows, so zero also means that no empty section keeps its heading.
    EXPECT_EQ(pane->model()->rowCount(), 0);
}
