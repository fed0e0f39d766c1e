/*
 * Runs the installed pane inside a main window and checks it through the window state. The fixture
 * hands four items to the scan, opens the window and switches the sidebar filter, so the pane and
 * its detail can be found by object name. From there each test clicks controls or selects a row,
 * then reads back the state, the model's rows or the widgets. Selections, scope, sort and the
 * confirmation flags live in the shared window state, so a test that raises a confirmation resets
 * the flag itself before it goes on to another one.
 */
#include "views/installed/InstalledTestData.h"
#include "views/panes/installed/InstalledDetailPane.h"
#include "views/panes/installed/InstalledHeader.h"
#include "views/panes/installed/InstalledModel.h"
#include "views/panes/installed/InstalledPane.h"
#include "views/shared/InstalledItemDetailView.h"
#include "views/shared/PaneTestFixtures.h"
#include "views/window/MainWindow.h"
#include "views/window/PlaceholderPage.h"
#include "views/window/WindowController.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace InstalledTestData;

namespace {

class InstalledPaneTest : public MainWindowTestBase {
protected:
    // The base set-up comes first because it provides the scan used on the next line. Both panes
    // are looked up by object name, so renaming either one makes the assertion fail, and a fatal
    // failure here keeps the test body from running.
    void SetUp() override
    {
        MainWindowTestBase::SetUp();
        scan->setInstalledItems({application(), formula(), outdatedCask(), localTool()});
        openWindow();
        window->controller().update([](WindowState &s) { s.filter = SidebarFilter::installedApps(); });
        pane = window->findChild<InstalledPane *>(QStringLiteral("installedPane"));
        detail = window->findChild<InstalledDetailPane *>(QStringLiteral("installedDetailPane"));
        ASSERT_TRUE(pane && detail);
    }
    QStringList rowTexts() const { return MainWindowTestBase::rowTexts(*pane->model()); }
    // With the default type any button matches, check boxes included. The result is null when no
    // widget has that name and type, or when a detail name is asked for while no detail view is
    // shown, so a lookup that may fail needs a check before it is dereferenced.
    template <typename T = QAbstractButton>
    T *find(const QString &name) const
    {
        // The detail's controls are looked up in the view it shows now (a
        // replaced view lingers until its deferred delete).
        if (name.startsWith(QLatin1String("installedDetail.")))
            return detail->detailView() ? detail->detailView()->findChild<T *>(name) : nullptr;
        return window->findChild<T *>(name);
    }
    // Selects through the list's selection model, as a user's click would, so the pane's own
    // handling writes the state. The assertion returns from this helper only: after an unknown id
    // the test carries on, which is why callers check the detail view next.
    void select(const QString &id)
    {
        const int row = pane->model()->rowOf(id);
        ASSERT_GE(row, 0);
        pane->list()->selectionModel()->setCurrentIndex(pane->model()->index(row),
                                                        QItemSelectionModel::ClearAndSelect);
    }

    // Both pointers are borrowed from the window's object tree; the fixture must not delete them.
    InstalledPane *pane = nullptr;
    InstalledDetailPane *detail = nullptr;
};

} // namespace

TEST_F(InstalledPaneTest, PickersChangeTheSectionsAndShowInterpretersSwitches)
{
    // Section headers are rows of the model too: four headers and four items make eight rows,
    // while the count label below speaks of the four items only.
    EXPECT_EQ(rowTexts(), (QStringList{"Applications", "Chatter", "Homebrew Casks", "Viewer", "Homebrew Formulas",
                                       "python@3.12", "Local tools", "node"}));
    EXPECT_EQ(find<QLabel>("installed.count")->text(), "4 shown");
    EXPECT_EQ(find<QLabel>("installed.summary")->text(), "1 Python · 1 Node / JS");

    find("installed.scope.reclaimable")->click();
    EXPECT_EQ(state().installedScope, InstalledListScope::reclaimable);
    // Only Chatter has safe data to reclaim, and a section left without items loses its header as
    // well.
    EXPECT_EQ(rowTexts(), (QStringList{"Applications", "Chatter"}));
    find("installed.sort.size")->click();
    EXPECT_EQ(state().installedSort, InstalledListSort::size);
    EXPECT_TRUE(find("installed.sort.size")->isChecked());

    QAbstractButton *showInterpreters = find("installed.showInterpreters");
    ASSERT_TRUE(showInterpreters && !showInterpreters->isHidden());
    // One click changes two settings: the scope becomes interpreters and the sort, set to size
    // above, goes back to name. The button then hides until another scope is chosen.
    showInterpreters->click();
    EXPECT_EQ(state().installedScope, InstalledListScope::interpreters);
    EXPECT_EQ(state().installedSort, InstalledListSort::name);
    EXPECT_TRUE(find("installed.scope.interpreters")->isChecked());
    EXPECT_TRUE(showInterpreters->isHidden());
    // In this scope the headers are language families with their item counts, not install sources.
    EXPECT_EQ(rowTexts(), (QStringList{"Python (1)", "python@3.12", "Node / JS (1)", "node"}));
    find("installed.scope.all")->click();
    EXPECT_FALSE(showInterpreters->isHidden());
}

TEST_F(InstalledPaneTest, ARowShowsItsDetailAndTicksWriteTheSelections)
{
    ASSERT_NE(find<QWidget>("installed.list"), nullptr);
    EXPECT_EQ(detail->currentWidget(), detail->placeholder());
    select(application().id);
    EXPECT_EQ(state().installedSelection, application().id);
    ASSERT_TRUE(detail->detailView());
    EXPECT_EQ(detail->currentWidget()->findChild<InstalledItemDetailView *>(), detail->detailView());
    // The protected database arrives pre-selected and has no check box.
    EXPECT_EQ(state().cleanupSelection, (QSet<QString>{"cache", "database"}));
    // Protected and pickable parts share one numbering: media is 0, cache is 1 and the database is
    // 2, under a different name because it cannot be ticked.
    EXPECT_TRUE(find<QWidget>("installedDetail.protected.2"));
    auto *media = find<QCheckBox>("installedDetail.cleanup.0");
    auto *cache = find<QCheckBox>("installedDetail.cleanup.1");
    ASSERT_TRUE(media && cache);
    EXPECT_FALSE(media->isChecked());
    EXPECT_TRUE(cache->isChecked());

    media->click();
    EXPECT_EQ(state().cleanupSelection, (QSet<QString>{"cache", "database", "media"}));
    // Looked up again instead of reusing the pointer, so the check reads the view that is shown
    // after the state change.
    EXPECT_TRUE(find<QCheckBox>("installedDetail.cleanup.0")->isChecked());
    // Clear drops the protected id too, and Select All brings back only cache and media. The
    // database is therefore in the selection only through the initial pre-selection.
    find("installedDetail.clear")->click();
    EXPECT_TRUE(state().cleanupSelection.isEmpty());
    EXPECT_FALSE(find("installedDetail.clear")->isEnabled());
    EXPECT_FALSE(find("installedDetail.trashCleanup")->isEnabled());
    find("installedDetail.selectAll")->click();
    EXPECT_EQ(state().cleanupSelection, (QSet<QString>{"cache", "media"}));
    EXPECT_TRUE(find("installedDetail.trashCleanup")->text().startsWith("Move selected to Trash… ("));

    // Leftovers have a selection of their own that starts empty, so the ticks above do not enable
    // this button.
    EXPECT_FALSE(find("installedDetail.trashLeftovers")->isEnabled());
    find<QCheckBox>("installedDetail.leftover.1")->click();
    EXPECT_EQ(state().leftoverSelection, (QSet<QString>{"leftover-prefs"}));
    EXPECT_TRUE(find("installedDetail.trashLeftovers")->isEnabled());
    // The click only asks for confirmation by raising the flag.
    find("installedDetail.trashLeftovers")->click();
    EXPECT_TRUE(state().confirmTrash);

    find("installedDetail.reveal")->click();
    EXPECT_EQ(shell.revealed, QStringList{application().primaryPath});
}

TEST_F(InstalledPaneTest, RemoversFollowDependentsAndBrewRunning)
{
    select(formula().id);
    ASSERT_TRUE(detail->detailView());
    EXPECT_FALSE(find("installedDetail.remove.0")->isEnabled()); // brew uninstall with 11 dependents
    EXPECT_TRUE(find("installedDetail.remove.1")->isEnabled());  // brew cleanup
    find("installedDetail.remove.1")->click();
    EXPECT_TRUE(state().confirmBrew);
    // Stands in for a confirmed command: the question is closed and brew is marked as running,
    // which must disable even the cleanup that was available a moment ago.
    window->controller().update([](WindowState &s) {
        s.confirmBrew = false;
        s.brewRunning = true;
    });
    EXPECT_FALSE(find("installedDetail.remove.1")->isEnabled());
    // The caller owns the returned menu. Dependents alone do not disable its remove entry, unlike
    // the button in the detail, so the disabled state checked here comes from brew running.
    std::unique_ptr<QMenu> menu(pane->contextMenuFor(formula().id));
    ASSERT_TRUE(menu);
    QAction *remove = menu->findChild<QAction *>("installed.menu.remove");
    ASSERT_TRUE(remove);
    EXPECT_FALSE(remove->isEnabled());
}

TEST_F(InstalledPaneTest, LocalToolOffersTheTrashAndIgnoreBringsThePlaceholder)
{
    select(localTool().id);
    ASSERT_TRUE(detail->detailView());
    EXPECT_TRUE(find<QWidget>("installedDetail.panel.relatedShims"));
    QAbstractButton *trash = find("installedDetail.trashInstall");
    ASSERT_TRUE(trash);
    trash->click();
    EXPECT_TRUE(state().confirmTrash);
    window->controller().update([](WindowState &s) { s.confirmTrash = false; });

    // Ignoring the selected item clears the selection, brings back the placeholder and takes the
    // row out of the model, where a missing id gives -1.
    find("installedDetail.ignore")->click();
    EXPECT_FALSE(state().installedSelection.has_value());
    EXPECT_EQ(detail->currentWidget(), detail->placeholder());
    EXPECT_EQ(detail->placeholder()->title(), "Select an install");
    EXPECT_EQ(pane->model()->rowOf(localTool().id), -1);

    // Ignoring from a row menu clears whichever item was selected.
    select(application().id);
    std::unique_ptr<QMenu> menu(pane->contextMenuFor(formula().id));
    menu->findChild<QAction *>("installed.menu.ignore")->trigger();
    EXPECT_FALSE(state().installedSelection.has_value());
}

TEST_F(InstalledPaneTest, BeforeAnyScanTheEmptyStateOffersStartScan)
{
    scan->setInstalledItems({});
    // The empty state is itself one row of the model, so the row count is 1 although no item is
    // shown.
    ASSERT_EQ(pane->model()->rowCount(), 1);
    EXPECT_EQ(rowTexts(), QStringList{"Installed apps"});
    EXPECT_EQ(find<QLabel>("installed.count")->text(), "0 shown");
    auto *empty = find<QWidget>("installed.emptyState");
    ASSERT_TRUE(empty);
    QStringList buttons;
    for (const QPushButton *button : empty->findChildren<QPushButton *>())
        buttons << button->text();
    EXPECT_EQ(buttons, QStringList{"Start Scan"});
}

// A finished scan that found nothing says where it looked.
TEST_F(InstalledPaneTest, AfterAScanThatFoundNothingTheEmptyStateSaysWhereItLooked)
{
    scan->setInstalledItems({});
    // The scan date is what tells a finished scan without results from no scan at all; the item
    // list is empty in both cases.
    scan->setLastScanDate(QDateTime::currentDateTimeUtc());
    // Deferred deletes wait for an event loop that the test body does not run. Without this flush
    // the lookup by name could return the old widget.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the replaced empty state
    auto *empty = find<QWidget>("installed.emptyState");
    ASSERT_TRUE(empty);
    QStringList texts;
    for (const QLabel *label : empty->findChildren<QLabel *>())
        texts << label->text();
    // Exactly one label may carry the sentence. Only the first place is matched; whatever follows
    // it in the list is left open.
    EXPECT_TRUE(texts.filter("No Flatpak applications, AppImages, Homebrew installs or local tools were found in "
                             "~/.local/share/flatpak, ").size() == 1)
        << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.filter("Start a scan").isEmpty());
    // The scan has run: no button offers to start one.
    EXPECT_TRUE(empty->findChildren<QPushButton *>().isEmpty());
}

// A Flatpak application offers flatpak's own remover and no Trash; an
// AppImage offers the Trash, which takes its desktop entry along.
TEST_F(InstalledPaneTest, FlatpakAndAppImageItemsOfferTheirOwnRemoval)
{
    // Replaces the four items from the set-up.
    scan->setInstalledItems({flatpakApp(), appImage()});
    select(flatpakApp().id);
    ASSERT_TRUE(detail->detailView());
    EXPECT_FALSE(find("installedDetail.trashInstall"));
    EXPECT_FALSE(find<QWidget>("installedDetail.more"));
    QList<QPushButton *> removers;
    for (QPushButton *button : detail->detailView()->findChildren<QPushButton *>())
        if (button->text().startsWith("Remove… (flatpak"))
            removers << button;
    ASSERT_EQ(removers.size(), 1);
    removers.first()->click();
    // Flatpak removal is confirmed through the same flag as the Homebrew commands, and the note
    // names the exact command.
    EXPECT_TRUE(state().confirmBrew);
    EXPECT_TRUE(state().brewConfirmNote.contains("flatpak uninstall --user org.example.Writer"));
    window->controller().update([](WindowState &s) { s.confirmBrew = false; });

    select(appImage().id);
    QAbstractButton *trash = find("installedDetail.trashInstall");
    ASSERT_TRUE(trash);
    trash->click();
    EXPECT_TRUE(state().confirmTrash);
    // The pending paths must be the item's whole trash list, not just the AppImage file.
    EXPECT_EQ(state().pendingTrash, appImage().installTrashPaths());
}
