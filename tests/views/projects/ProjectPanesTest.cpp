/*
 * Drives the projects part of a real main window, from the sidebar filter to the trash
 * confirmation, over scan results loaded from a JSON fixture. A test first puts its extra projects
 * into the scan and then picks one by id; the pick waits for the background probes of both panes
 * before the checks run. From there, clicks on the detail pane's buttons are followed into the
 * window state, the controller's content mode, the scan or the recording shell. Setting the filter
 * without that wait would let the checks race the worker.
 */
#include "design/QBDetailHero.h"
#include "scan/ScanFixture.h"
#include "views/shared/PaneTestFixtures.h"
#include "views/shared/PinnedToolFixture.h"
#include "views/panes/projects/ProjectDetailPane.h"
#include "views/panes/projects/ProjectFindingsModel.h"
#include "views/panes/projects/ProjectFindingsPane.h"
#include "views/window/ConfirmationPresenter.h"
#include "views/window/MainWindow.h"
#include "views/window/PlaceholderPage.h"
#include "views/window/WindowController.h"

#include <QDialog>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

using ContentRouting::ContentMode;

namespace {

class ProjectPanesTest : public MainWindowTestBase {
protected:
    // The scan is filled before the window opens, so the panes start on loaded results. A failed
    // assertion here makes the test framework skip the test body, which is why the tests use pane
    // and detail without a null check.
    void SetUp() override
    {
        MainWindowTestBase::SetUp();
        ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
        openWindow();
        pane = window->findChild<ProjectFindingsPane *>(QStringLiteral("projectFindingsPane"));
        detail = window->findChild<ProjectDetailPane *>(QStringLiteral("projectDetailPane"));
        ASSERT_TRUE(pane && detail);
    }
    // Sets the sidebar filter through the controller and returns once neither pane has a probe
    // running. The id need not belong to a known project. A wait that runs out is recorded as a
    // failure but does not end the test.
    void pick(const QString &projectId)
    {
        window->controller().update([&](WindowState &s) { s.filter = SidebarFilter::project(projectId); });
        // The disk's answers about the project come from a worker.
        EXPECT_TRUE(waitUntil([&] { return !detail->hasProjectProbeInFlight() && !pane->hasProjectProbeInFlight(); }));
    }
    // setProjects takes the whole list, so the new project is appended to a copy of the current
    // one; passing it alone would leave out the fixture's projects. Call it before picking the
    // project.
    void addProject(const Project &project)
    {
        QList<Project> projects = scan->projects();
        projects.append(project);
        scan->setProjects(projects);
    }
    // Null means either that no project detail is shown or that the view lacks the button. The
    // lookup runs afresh at each call, so no pointer is kept to a view that a later pick may
    // replace.
    QPushButton *detailButton(const QString &name) const
    {
        return detail->detailView() ? detail->detailView()->findChild<QPushButton *>(name) : nullptr;
    }

    ProjectFindingsPane *pane = nullptr;
    ProjectDetailPane *detail = nullptr;
};

TEST_F(ProjectPanesTest, TheListShowsTheSummaryOutsideTheSelectableRows)
{
    const QString shopApp = homeFolderPath() + QStringLiteral("/Developer/shop-app");
    pick(shopApp);
    auto *content = window->findChild<QStackedWidget *>(QStringLiteral("contentStack"));
    EXPECT_EQ(content->currentIndex(), int(ContentMode::projectFindings));
    auto *list = pane->findChild<QListView *>(QStringLiteral("projectFindings.list"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(pane->summary());
    EXPECT_FALSE(list->isAncestorOf(pane->summary()));
    // One header row plus two findings makes three. The header is row 0 and can't be selected, so
    // the first finding is at index 1.
    ASSERT_EQ(pane->model()->rowCount(), 3);
    EXPECT_EQ(pane->model()->index(0).data().toString(), QStringLiteral("Attributed reclaim (2)"));
    EXPECT_FALSE(pane->model()->flags(pane->model()->index(0)) & Qt::ItemIsSelectable);

    // Choosing a finding row selects it in the window.
    const QModelIndex first = pane->model()->index(1);
    list->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(state().selection, first.data(ProjectFindingsModel::IdRole).toUuid());

    // A project the scan no longer knows: no summary, the placeholder detail.
    pick(shopApp + QStringLiteral("/gone"));
    EXPECT_FALSE(pane->summary());
    EXPECT_EQ(detail->currentWidget(), detail->placeholder());
    EXPECT_EQ(detail->placeholder()->title(), QStringLiteral("Select a project"));
}

TEST_F(ProjectPanesTest, DetailButtonsRevealOpenAndJumpToTheSpaceMap)
{
    const QString shopApp = homeFolderPath() + QStringLiteral("/Developer/shop-app");
    pick(shopApp);
    ASSERT_TRUE(detail->detailView());
    detailButton(QStringLiteral("projectDetail.reveal"))->click();
    detailButton(QStringLiteral("projectDetail.open"))->click();
    EXPECT_EQ(shell.revealed, QStringList{shopApp});
    EXPECT_EQ(shell.opened, QStringList{shopApp});
    // The two findings counted in the list's header come back here as two reclaim rows.
    EXPECT_EQ(detail->detailView()->findChildren<QWidget *>(QStringLiteral("projectDetail.reclaimRow")).size(), 2);

    detailButton(QStringLiteral("projectDetail.showInSpaceMap"))->click();
    EXPECT_EQ(window->controller().contentMode(), ContentMode::spaceMap);
    EXPECT_EQ(state().spaceSelection, shopApp);
    // Showing the project in the space map moves the selection without asking for a folder
    // listing, so browsePath is still empty. That is the difference from the browse button below.
    EXPECT_FALSE(state().liveBrowseBucket);
    EXPECT_FALSE(scan->browsePath());

    // Browse does the same and lists the folder for the space map.
    pick(shopApp);
    detailButton(QStringLiteral("projectDetail.browseInSpaceMap"))->click();
    EXPECT_EQ(window->controller().contentMode(), ContentMode::spaceMap);
    EXPECT_EQ(scan->browsePath(), shopApp);
    // The listing may arrive after the click has returned, so the generation counter is awaited
    // and not read once.
    EXPECT_TRUE(waitUntil([&] { return scan->browseGeneration() > 0; }));
}

TEST_F(ProjectPanesTest, FlutterSDKRootAndTheTrashOfAProjectFolder)
{
    const QString sdk = env.makeFolder(QStringLiteral("home/Developer/flutter"));
    // The SDK probe looks on disk, so the file has to exist before the pick. The project itself is
    // named "flutter"; the title "Flutter SDK" below comes from the probe's answer.
    env.makeFile(QStringLiteral("home/Developer/flutter/bin/flutter"), 4096);
    Project flutter;
    flutter.id = flutter.rootPath = sdk;
    flutter.name = QStringLiteral("flutter");
    flutter.kinds = {ProjectKind::flutter};
    flutter.markers = {QStringLiteral("bin/flutter")};
    addProject(flutter);
    pick(sdk);
    ASSERT_TRUE(detail->detailView());
    auto *hero = detail->detailView()->findChild<QBDetailHero *>(QStringLiteral("projectDetail.hero"));
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->content().title, QStringLiteral("Flutter SDK"));
    EXPECT_EQ(hero->content().chip, QStringLiteral("Flutter SDK"));
    EXPECT_TRUE(detail->detailView()->findChild<QWidget *>(QStringLiteral("projectDetail.flutterWarning")));

    // An ordinary project: the confirmation warns of personal data.
    const QString blog = homeFolderPath() + QStringLiteral("/Developer/blog");
    pick(blog);
    QPushButton *trash = detailButton(QStringLiteral("projectDetail.trashProject"));
    ASSERT_TRUE(trash);
    trash->click();
    // The confirmation is awaited, and the test stops here if it does not come, because the checks
    // below read the state that belongs to it.
    ASSERT_TRUE(waitUntil([&] { return state().confirmTrash; }));
    EXPECT_EQ(state().pendingTrash, QStringList{blog});
    EXPECT_TRUE(state().trashNote.contains(QStringLiteral("personal/synced data")));
    EXPECT_TRUE(window->confirmations().openDialog(ConfirmationPresenter::Kind::trash));
    EXPECT_EQ(ConfirmationPresenter::title(ConfirmationPresenter::Kind::trash, state()),
              QStringLiteral("Move to Trash?"));
}

TEST_F(ProjectPanesTest, APinnedFolderRaisesNoConfirmationAndSaysWhy)
{
    // The inventory has to be in place before the click, since the refusal draws on it: the
    // message names node 20.11.0, which is in no field of the project.
    scan->setToolInventory(PinnedToolFixture::pinnedNode());
    Project nvm;
    nvm.id = nvm.rootPath = homeFolderPath() + QStringLiteral("/.nvm");
    nvm.name = QStringLiteral(".nvm");
    nvm.kinds = {ProjectKind::node};
    nvm.markers = {QStringLiteral("package.json")};
    addProject(nvm);
    pick(nvm.id);
    QPushButton *trash = detailButton(QStringLiteral("projectDetail.trashProject"));
    ASSERT_TRUE(trash);
    trash->click();
    // Read straight after the click, without a wait: a refusal has set its message by the time the
    // click returns.
    EXPECT_FALSE(state().confirmTrash);
    ASSERT_TRUE(state().statusMessage);
    EXPECT_TRUE(state().statusMessage->startsWith(QStringLiteral("Blocked \u2014 node 20.11.0")));
}

TEST_F(ProjectPanesTest, TheHomeFolderIsNotOfferedForTheTrash)
{
    Project home;
    home.id = home.rootPath = homeFolderPath();
    home.name = QStringLiteral("home");
    home.markers = {QStringLiteral("workspace")};
    addProject(home);
    pick(home.id);
    // Needed before the check for a missing button, as detailButton also gives null when there is
    // no detail view at all.
    ASSERT_TRUE(detail->detailView());
    EXPECT_FALSE(detailButton(QStringLiteral("projectDetail.trashProject")));
    // Shows that the view does have its action buttons, so the trash button alone being looked for
    // in vain is not the sign of an empty view.
    EXPECT_TRUE(detailButton(QStringLiteral("projectDetail.browseInSpaceMap")));
}

} // namespace
