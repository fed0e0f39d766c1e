/*
 * Drives a real SidebarView with mouse clicks and service calls, then checks the filter, the rows,
 * the stats panel and the animations that follow. The fixture joins a ScanService, filled from a
 * stored scan, to a WindowController and a journal, and the view reads from these. A click lands
 * on the list's viewport and changes the controller's WindowState; tests then call rebuildNow()
 * before they read rows, because the view otherwise gathers its rebuilds. A scan halts at the
 * stepped pipeline until the test releases or stops it, so its running state can be checked
 * without a race. Project probes answer from worker threads, so tests wait for them before relying
 * on the result.
 */
#include "views/sidebar/SidebarView.h"

#include "design/QBMotion.h"
#include "design/QBSymbolLabel.h"
#include "reclaim/ReclaimJournal.h"
#include "scan/ScanFixture.h"
#include "scan/ScanServiceTestSupport.h"
#include "views/sidebar/DiskStatsPanel.h"
#include "views/sidebar/SidebarActions.h"
#include "views/window/WindowController.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QSemaphore>
#include <QThreadPool>
#include <QTreeView>
#include <QApplication>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class SidebarViewTest : public IsolatedTest {
protected:
    // The service comes first, then the controller that points to it, then the view that points to
    // both the controller and the journal. The view is shown because Qt reports a child of a
    // hidden window as not visible, which would defeat the isVisible() checks. The closing rebuild
    // gives the first row lookup something to search.
    void SetUp() override
    {
        env.makeFolder(QStringLiteral("home/Developer"));
        scan = std::make_unique<ScanService>(volume.environment(), steps.pipeline());
        ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
        controller = std::make_unique<WindowController>(scan.get());
        journal = std::make_unique<ReclaimJournalStore>(env.path(QStringLiteral("journal.json")));
        view = std::make_unique<SidebarView>(controller.get(), journal.get(), nullptr);
        view->resize(280, 1400);
        view->show();
        view->rebuildNow();
    }
    // Runs even when a test stopped early at a fatal assertion, so it assumes that a scan may
    // still be held at a step. The motion override goes through a static call and would otherwise
    // outlast this fixture.
    void TearDown() override
    {
        QBMotion::setEnabledForTesting(std::nullopt);
        // More releases than the pipeline has steps, so that no worker is left waiting while the
        // scan is being stopped. The wait that follows keeps the service alive until the scan has
        // ended.
        steps.release(100);
        scan->stop();
        waitUntil([&] { return !scan->isScanning(); });
        // Users go before what they use: the view holds raw pointers to the controller and the
        // journal, and the controller holds one to the service. The journal can wait for the
        // fixture's own destruction, which comes after this.
        view.reset();
        controller.reset();
        scan.reset();
    }

    // Searches the rows the list currently has and gives an invalid index when none carries the
    // id, which is how tests check that a row is folded away. Look the index up again after a
    // rebuild instead of keeping it.
    QModelIndex indexOf(const QString &rowId) const
    {
        const QAbstractItemModel *model = view->list()->model();
        for (int i = 0; i < model->rowCount(); ++i)
            if (model->index(i, 0).data(SidebarDelegate::RowIdRole).toString() == rowId)
                return model->index(i, 0);
        return {};
    }
    // The offset counts from the row's top left corner; a null offset means the row's centre. For
    // a row at (0, 84), an offset of (250, 12) clicks at (250, 96). A missing row is a fatal
    // failure, but that only leaves this helper, and the calling test goes on.
    void click(const QString &rowId, QPoint offset = {})
    {
        view->rebuildNow();
        const QModelIndex index = indexOf(rowId);
        ASSERT_TRUE(index.isValid()) << rowId.toStdString();
        // Scrolling must come before visualRect(), which answers in viewport coordinates: a
        // rectangle taken earlier would be out of date once the list had moved.
        view->list()->scrollTo(index);
        const QRect rect = view->list()->visualRect(index);
        QTest::mouseClick(view->list()->viewport(), Qt::LeftButton, {},
                          offset.isNull() ? rect.center() : rect.topLeft() + offset);
    }
    // Looks in the view's sections, not in the list's model, so a test can read a row's flags
    // directly. The pointer leads into the view's own data, so fetch it again after each rebuild.
    const SidebarRow *row(const QString &rowId) const
    {
        for (const SidebarSection &section : view->sections())
            for (const SidebarRow &candidate : section.rows)
                if (candidate.id == rowId)
                    return &candidate;
        return nullptr;
    }
    // A missing child is recorded as a failure, yet null is still returned. Tests that expect a
    // child to be absent therefore call findChild() themselves.
    template <typename T>
    T *child(const QString &name) const
    {
        T *found = view->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    const WindowState &state() const { return controller->state(); }
    // A project with one subproject, listed; the top row's id.
    QString nestedProjects(QList<Project> &projects)
    {
        const QString dev = env.home() + QStringLiteral("/Developer");
        // The second path lies inside the first, which is what makes it a subproject. Each id is
        // also the root path, and the name is the last path component: clients/acme/web is named
        // "web".
        for (const char *relative : {"clients/acme", "clients/acme/web"}) {
            Project p;
            p.id = p.rootPath = dev + QLatin1Char('/') + QLatin1String(relative);
            p.name = p.rootPath.section(QLatin1Char('/'), -1);
            projects.append(p);
        }
        scan->setProjects(projects);
        // The search roots the rows group by come with the worker's answers.
        EXPECT_TRUE(waitUntil([&] { return !view->hasProjectProbesInFlight(); }));
        // Rebuilt only after the probes have answered, so the rows a test clicks next are already
        // grouped by the final roots.
        view->rebuildNow();
        return QStringLiteral("project:") + projects[0].id;
    }
    // Asks the delegate where it places the capsule, then turns that point into an offset within
    // the row, so it still holds if click() scrolls the list. With the row at (0, 200) and the
    // capsule's centre at (240, 214), the offset is (240, 14). A null capsule means the row has no
    // toggle to press.
    void clickToggle(const QString &rowId)
    {
        view->rebuildNow();
        const SidebarRow *top = row(rowId);
        ASSERT_NE(top, nullptr);
        auto *delegate = static_cast<SidebarDelegate *>(view->list()->itemDelegate());
        const QRect rect = view->list()->visualRect(indexOf(rowId));
        const QRectF capsule = delegate->capsuleRect(rect, *top);
        ASSERT_FALSE(capsule.isNull());
        click(rowId, capsule.center().toPoint() - rect.topLeft());
    }
    // Returns with the pipeline held at its step, so the scan keeps running until the test
    // releases the step or stops the scan. The rebuild puts the scanning state into the rows.
    void startScan()
    {
        scan->startScan();
        ASSERT_TRUE(steps.waitReached());
        ASSERT_TRUE(scan->isScanning());
        view->rebuildNow();
    }

    // Declared before the service that takes its environment, so it is destroyed after it. Tests
    // change its Trash size and read its count of readings.
    FakeVolume volume;
    // A single step, whose text is the phase the panel is expected to show while the scan is held.
    SteppedPipeline steps{{QStringLiteral("Scanning developer caches")}};
    std::unique_ptr<ScanService> scan;
    std::unique_ptr<WindowController> controller;
    std::unique_ptr<ReclaimJournalStore> journal;
    std::unique_ptr<SidebarView> view;
};

} // namespace

TEST_F(SidebarViewTest, ClickChangesTheFilterAndTheHighlightThenClosesTheBrowse)
{
    // The list itself selects nothing; the highlight is a flag on the row, which follows the
    // filter after a rebuild.
    EXPECT_EQ(view->list()->selectionMode(), QAbstractItemView::NoSelection);
    scan->setBrowsePath(QStringLiteral("/home/u/Library"));
    // Sets values with opposite fates: the click has to clear the insight selection and the
    // search, but leave the leftover selection as it is.
    controller->update([](WindowState &s) {
        s.insightSelection = QStringLiteral("x");
        s.leftoverSelection = {QStringLiteral("kept")};
        s.globalSearch = QStringLiteral("py");
    });
    click(QStringLiteral("browse:allLarge"));
    EXPECT_EQ(state().filter, SidebarFilter::allLarge());
    EXPECT_FALSE(state().insightSelection.has_value());
    EXPECT_EQ(state().leftoverSelection, QSet<QString>{QStringLiteral("kept")});
    // The row picked is what both columns show: Find ends.
    EXPECT_TRUE(state().globalSearch.isEmpty());
    // The folder browse closes on the next turn of the event loop.
    EXPECT_TRUE(scan->browsePath().has_value());
    ASSERT_TRUE(waitUntil([&] { return !scan->browsePath().has_value(); }));
    view->rebuildNow();
    EXPECT_TRUE(row(QStringLiteral("browse:allLarge"))->highlighted);
    EXPECT_FALSE(row(QStringLiteral("browse:biggestWins"))->highlighted);

    click(QStringLiteral("categories:xcode"));
    EXPECT_EQ(state().filter, SidebarFilter::category(QStringLiteral("xcode")));
    click(QStringLiteral("browse:recentlyReclaimed"));
    EXPECT_EQ(state().filter, SidebarFilter::recentlyReclaimed());
}

// After a move to the Trash the panel says so, and when the space returns.
TEST_F(SidebarViewTest, ATrashMoveIsNotCalledDeleted)
{
    // Sizes are counted in powers of ten: 1,650,000,000 bytes divided by 10^9 reads 1.65 GB, where
    // units of 1024 would give about 1.54.
    scan->recordReclaimed(1'650'000'000, ScanService::ReclaimedTo::trash);
    auto *link = child<QAbstractButton>(QStringLiteral("deletedLink"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->accessibleName(), QStringLiteral("Moved to Trash 1.65 GB"));
    auto *note = child<QLabel>(QStringLiteral("reclaimNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("Space comes back when you empty the Trash")));
}

TEST_F(SidebarViewTest, RecentlyReclaimedIgnoresClicksDuringAScanAndManagersStillWork)
{
    startScan();
    EXPECT_TRUE(row(QStringLiteral("browse:recentlyReclaimed"))->disabled);
    // The click does reach the disabled row, so an unchanged filter shows that the row refused it.
    click(QStringLiteral("browse:recentlyReclaimed"));
    EXPECT_EQ(state().filter, SidebarFilter::biggestWins());
    // The panel's way in is refused too.
    SidebarActions::showRecentlyReclaimed(*controller);
    EXPECT_EQ(state().filter, SidebarFilter::biggestWins());

    click(QStringLiteral("managers:pyenv"));
    EXPECT_EQ(state().filter, SidebarFilter::tool(QStringLiteral("pyenv")));

    // The same click is repeated once the scan is over, which ties the refusal to the running scan
    // and not to the row.
    steps.release();
    ASSERT_TRUE(waitUntil([&] { return !scan->isScanning(); }));
    click(QStringLiteral("browse:recentlyReclaimed"));
    EXPECT_EQ(state().filter, SidebarFilter::recentlyReclaimed());
}

// A change during the scan is gathered a little longer, but the end of the
// scan is shown at once: the rows of the finished scan, not of the running one.
TEST_F(SidebarViewTest, TheEndOfAScanIsShownAtOnce)
{
    startScan();
    EXPECT_TRUE(row(QStringLiteral("browse:recentlyReclaimed"))->disabled);
    // A change just before the end queues a gathered rebuild.
    controller->update([](WindowState &s) { s.collapsedSidebarGroups.insert(QStringLiteral("unused")); });
    steps.release();
    ASSERT_TRUE(waitUntil([&] { return !scan->isScanning(); }));
    // One pass of the event loop and deliberately no rebuildNow(): a forced rebuild would hide a
    // view that still waited out the gathering delay.
    QCoreApplication::processEvents();
    EXPECT_FALSE(row(QStringLiteral("browse:recentlyReclaimed"))->disabled);
}

TEST_F(SidebarViewTest, PanelShowsTheProgressAndDrivesTheService)
{
    auto *refresh = child<QToolButton>(QStringLiteral("refreshVolumeButton"));
    auto *startButton = child<QAbstractButton>(QStringLiteral("startScanButton"));
    auto *progress = child<QWidget>(QStringLiteral("scanProgressBlock"));
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_TRUE(startButton->isVisible());
    EXPECT_EQ(startButton->text(), QStringLiteral("Scan Again"));
    EXPECT_FALSE(progress->isVisible());

    // Without the window's action the button starts the service's scan.
    QTest::mouseClick(startButton, Qt::LeftButton);
    ASSERT_TRUE(steps.waitReached());
    ASSERT_TRUE(waitUntil([&] { return progress->isVisible(); }));
    EXPECT_FALSE(startButton->isVisible());
    EXPECT_FALSE(refresh->isEnabled());
    EXPECT_EQ(child<QLabel>(QStringLiteral("scanStatus"))->text(), QStringLiteral("Scanning"));
    // Polled, because the phase text may arrive later than the progress block itself.
    EXPECT_TRUE(waitUntil([&] {
        return child<QLabel>(QStringLiteral("scanPhase"))->text() == QLatin1String("Scanning developer caches");
    }));
    EXPECT_EQ(child<QLabel>(QStringLiteral("statValue_free"))->text(), QStringLiteral("400 MB"));
    // The matched figure is left out during a scan and returns once it has stopped, as checked
    // below.
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("statValue_matched")), nullptr);

    auto *pause = child<QAbstractButton>(QStringLiteral("pauseResumeButton"));
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_TRUE(scan->isPaused());
    EXPECT_EQ(pause->text(), QStringLiteral("Resume"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("scanStatus"))->text(), QStringLiteral("Paused"));
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_FALSE(scan->isPaused());

    // The step has not been released here, so this also shows that Stop ends a scan that is held
    // in the middle of its work.
    QTest::mouseClick(child<QAbstractButton>(QStringLiteral("stopScanButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !scan->isScanning(); }));
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_NE(view->findChild<QLabel *>(QStringLiteral("statValue_matched")), nullptr);

    // Earlier steps may have read the volume already, so the count is taken just before the click.
    // The comparison follows without a wait: the refresh has to read exactly once, within the
    // click.
    const int readings = volume.readings;
    QTest::mouseClick(refresh, Qt::LeftButton);
    EXPECT_EQ(volume.readings, readings + 1);
}

// The Deleted line appears with the first reclaim: the rows below the panel
// stay where the pointer is.
TEST_F(SidebarViewTest, DeletedLinkOpensRecentlyReclaimedAndMovesNothing)
{
    EXPECT_EQ(view->findChild<QWidget *>(QStringLiteral("deletedLink")), nullptr);
    auto *panel = view->findChild<DiskStatsPanel *>();
    ASSERT_NE(panel, nullptr);
    // The volume's figures arrive first; the panel then has all its lines.
    ASSERT_TRUE(waitUntil([&] { return view->findChild<QLabel *>(QStringLiteral("statValue_trash")) != nullptr; }));
    // Gives the layout time to settle, so that a late resize is not mistaken for movement caused
    // by the reclaim.
    QTest::qWait(50);
    const int before = panel->height();
    // Measured in the view's coordinates, where any growth of the panel above would push the list
    // down.
    const QPoint list = view->list()->mapTo(view.get(), QPoint(0, 0));
    scan->recordReclaimed(4096);
    QTest::qWait(50);
    EXPECT_EQ(panel->height(), before);
    EXPECT_EQ(view->list()->mapTo(view.get(), QPoint(0, 0)), list);
    auto *link = child<QAbstractButton>(QStringLiteral("deletedLink"));
    ASSERT_NE(link, nullptr);
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(state().filter, SidebarFilter::recentlyReclaimed());
}

// A first Trash move fills an empty Trash and may take the last safe item:
// lines come and go, the panel's height stays.
TEST_F(SidebarViewTest, ATrashMoveThatFillsAnEmptyTrashMovesNothing)
{
    // With nothing in the Trash the panel has no Trash line, so the matched figure serves as the
    // sign that the volume's figures have arrived.
    volume.trashBytes = 0;
    scan->refreshVolumeStats(true);
    auto *panel = view->findChild<DiskStatsPanel *>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view->findChild<QLabel *>(QStringLiteral("statValue_matched")) != nullptr; }));
    QTest::qWait(50);
    ASSERT_EQ(view->findChild<QLabel *>(QStringLiteral("statValue_trash")), nullptr);
    const int before = panel->height();
    const QPoint list = view->list()->mapTo(view.get(), QPoint(0, 0));

    // The fake volume must hold the new Trash size before the refresh, since the refresh is what
    // brings the Trash line into the panel.
    volume.trashBytes = 4096;
    scan->recordReclaimed(4096, ScanService::ReclaimedTo::trash);
    scan->refreshVolumeStats(true);
    ASSERT_TRUE(waitUntil([&] { return view->findChild<QLabel *>(QStringLiteral("statValue_trash")) != nullptr; }));
    QTest::qWait(50);
    EXPECT_NE(view->findChild<QWidget *>(QStringLiteral("deletedLink")), nullptr);
    EXPECT_EQ(panel->height(), before);
    EXPECT_EQ(view->list()->mapTo(view.get(), QPoint(0, 0)), list);
}

TEST_F(SidebarViewTest, SampleGroupCollapsesAgainWhenTheSidebarIsShownAgain)
{
    QList<Project> projects;
    for (const char *name : {"hello", "gallery", "layers"}) {
        Project p;
        // All three lie under one flutter/examples folder, which puts them into the group with the
        // id "flutter".
        p.id = p.rootPath = env.home() + QStringLiteral("/Developer/flutter/examples/") + QLatin1String(name);
        p.name = QLatin1String(name);
        p.size = 40960;
        projects.append(p);
    }
    scan->setProjects(projects);
    view->hide();
    view->show();
    // Shown while the new list is probed: the group folds once the answers are in.
    ASSERT_TRUE(waitUntil([&] { return !view->hasProjectProbesInFlight(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(state().collapsedSidebarGroups.contains(QStringLiteral("flutter")));
    view->rebuildNow();
    // An invalid index means the folded group keeps its projects out of the list.
    EXPECT_EQ(indexOf(QStringLiteral("project:") + projects[0].id), QModelIndex());

    click(QStringLiteral("group:flutter:fold"));
    EXPECT_FALSE(state().collapsedSidebarGroups.contains(QStringLiteral("flutter")));
    view->rebuildNow();
    EXPECT_TRUE(indexOf(QStringLiteral("project:") + projects[0].id).isValid());

    click(QStringLiteral("project:") + projects[1].id);
    EXPECT_EQ(state().filter, SidebarFilter::project(projects[1].id));

    // The group was opened by hand and one of its projects is now the filter, yet showing the
    // sidebar again still folds it. There is no wait this time, because the probes have already
    // answered.
    view->hide();
    view->show();
    EXPECT_TRUE(state().collapsedSidebarGroups.contains(QStringLiteral("flutter")));
}

TEST_F(SidebarViewTest, FlutterProbesRunOnAWorkerAndTheRowsFollowTheirAnswers)
{
    const QString sdk = env.makeFolder(QStringLiteral("home/Developer/flutter"));
    // This file is what the probe goes by: with it the folder is named "Flutter SDK", without it
    // the name stays "flutter".
    env.makeFile(QStringLiteral("home/Developer/flutter/bin/flutter"), 10);
    Project p;
    p.id = p.rootPath = sdk;
    p.name = QStringLiteral("flutter");
    p.size = 40960;
    // Rebuilds before each look, so the result reflects the answers known at that moment. A
    // missing row, or one without a project, gives an empty string, which matches none of the
    // expected names.
    const auto displayName = [&] {
        view->rebuildNow();
        const SidebarRow *found = row(QStringLiteral("project:") + p.id);
        return found && found->project ? found->project->displayName : QString();
    };

    scan->setProjects({p});
    // Until the worker answers, the row stands on what its path says.
    EXPECT_EQ(displayName(), QStringLiteral("flutter"));
    ASSERT_TRUE(waitUntil([&] { return !view->hasProjectProbesInFlight(); }));
    EXPECT_EQ(displayName(), QStringLiteral("Flutter SDK"));

    // A new project list is probed afresh.
    QFile::remove(sdk + QStringLiteral("/bin/flutter"));
    // The list is the same as before, but the earlier answer must not be reused: the name falls
    // back to the path's at once and stays there when the new probe finds no file.
    scan->setProjects({p});
    EXPECT_EQ(displayName(), QStringLiteral("flutter"));
    ASSERT_TRUE(waitUntil([&] { return !view->hasProjectProbesInFlight(); }));
    EXPECT_EQ(displayName(), QStringLiteral("flutter"));
}

TEST_F(SidebarViewTest, SearchRootsAndProjectIconsAreFoundOnAWorker)
{
    // Lets earlier probes finish first, so that none of them can pick up the folder and the icon
    // made below.
    ASSERT_TRUE(waitUntil([&] { return !view->hasProjectProbesInFlight(); }));
    // A project folder and an icon that appear after the sidebar last looked.
    env.makeFolder(QStringLiteral("home/src/tools/app"));
    env.makeFile(QStringLiteral("home/src/tools/app/logo.png"), 10);
    Project p;
    p.id = p.rootPath = env.home() + QStringLiteral("/src/tools/app");
    p.name = QStringLiteral("app");
    p.size = 40960;
    const auto hasSection = [&](const QString &id) {
        return std::any_of(view->sections().cbegin(), view->sections().cend(),
                           [&](const SidebarSection &section) { return section.id == id; });
    };

    // Every thread of the pool held, so no worker can have answered yet.
    QThreadPool &pool = *QThreadPool::globalInstance();
    // Each job reports that it has started and then blocks. With 8 threads, held.acquire(8)
    // returns only when all 8 jobs are running, so a probe started afterwards has to queue.
    const int threads = pool.maxThreadCount();
    QSemaphore held, release;
    for (int i = 0; i < threads; ++i)
        pool.start([&] {
            held.release();
            release.acquire();
        });
    held.acquire(threads);
    scan->setProjects({p});
    // This has to return while the whole pool is blocked; a rebuild that waited for a probe would
    // hang here.
    view->rebuildNow();
    // The GUI thread looked at neither: the group stands on the roots known
    // before, and the row draws its symbol.
    EXPECT_FALSE(hasSection(QStringLiteral("group:tools")));
    ASSERT_NE(row(QStringLiteral("project:") + p.id), nullptr);
    EXPECT_EQ(row(QStringLiteral("project:") + p.id)->iconReference, std::nullopt);
    // Frees the threads, and the queued probes can now run.
    release.release(threads);

    ASSERT_TRUE(waitUntil([&] { return !view->hasProjectProbesInFlight(); }));
    view->rebuildNow();
    EXPECT_TRUE(hasSection(QStringLiteral("group:tools")));
    const auto icon = row(QStringLiteral("project:") + p.id)->iconReference;
    ASSERT_TRUE(icon.has_value());
    EXPECT_TRUE(icon->endsWith(QLatin1String("logo.png")));
}

TEST_F(SidebarViewTest, NestedToggleShowsTheSubprojects)
{
    QList<Project> projects;
    const QString top = nestedProjects(projects);
    clickToggle(top);
    EXPECT_TRUE(state().expandedNestedProjects.contains(projects[0].id));
    EXPECT_EQ(state().filter, SidebarFilter::biggestWins()); // the toggle selects nothing
    view->rebuildNow();
    // The subproject's row is set in by 14 from the left to show that it belongs to the row above.
    EXPECT_EQ(row(QStringLiteral("project:") + projects[1].id)->indent, 14);
    // Without motion nothing moves: the row is simply there.
    EXPECT_EQ(view->nestedMotion(), nullptr);
}

TEST_F(SidebarViewTest, NestedRowsMoveInAndOutButNotDuringAScan)
{
    // Motion is switched on for this test alone; TearDown drops the override.
    QBMotion::setEnabledForTesting(true);
    QList<Project> projects;
    const QString top = nestedProjects(projects);
    const QString nested = QStringLiteral("project:") + projects[1].id;
    // Jumps to the end of the animation instead of waiting for it, and Qt then finishes it. The
    // view must let go of it at that point, so nestedMotion() returns null and the pointer taken
    // here should not be used again.
    const auto settle = [&] {
        QVariantAnimation *motion = view->nestedMotion();
        ASSERT_NE(motion, nullptr);
        motion->setCurrentTime(motion->totalDuration());
        EXPECT_EQ(view->nestedMotion(), nullptr);
    };

    clickToggle(top);
    view->rebuildNow();
    EXPECT_TRUE(indexOf(nested).isValid());
    settle();
    EXPECT_TRUE(indexOf(nested).isValid());

    // Closing: the row stays while it leaves, then goes.
    clickToggle(top);
    view->rebuildNow();
    EXPECT_TRUE(indexOf(nested).isValid());
    settle();
    EXPECT_FALSE(indexOf(nested).isValid());
    EXPECT_EQ(state().filter, SidebarFilter::biggestWins());

    // A running scan: the rows change at once.
    startScan();
    // The project was closed just above, so this toggle opens it again, now with motion still
    // enabled but a scan running.
    clickToggle(top);
    view->rebuildNow();
    EXPECT_EQ(view->nestedMotion(), nullptr);
    EXPECT_TRUE(indexOf(nested).isValid());
}

TEST_F(SidebarViewTest, AntennaPulsesOnlyWhileTheScanRuns)
{
    QBMotion::setEnabledForTesting(true);
    auto *symbol = child<QBSymbolLabel>(QStringLiteral("scanStatusSymbol"));
    EXPECT_FALSE(symbol->isVariableColorRunning());
    startScan();
    EXPECT_EQ(symbol->symbolName(), QStringLiteral("antenna.radiowaves.left.and.right"));
    EXPECT_TRUE(symbol->isVariableColorRunning());
    // Pause and resume are checked without waiting, so the label has to follow the service within
    // the call. The end of a stopped scan comes later and is waited for.
    scan->pause();
    EXPECT_EQ(symbol->symbolName(), QStringLiteral("pause.circle.fill"));
    EXPECT_FALSE(symbol->isVariableColorRunning());
    scan->resume();
    EXPECT_TRUE(symbol->isVariableColorRunning());
    scan->stop();
    ASSERT_TRUE(waitUntil([&] { return !scan->isScanning(); }));
    EXPECT_FALSE(symbol->isVariableColorRunning());
}
