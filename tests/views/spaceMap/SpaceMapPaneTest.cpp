/*
 * Drives the space map pane, its detail pane and the SDK panel while their folder listings are
 * held on worker threads by semaphores. The fixture loads a JSON home into a scan service, adds a
 * protected volume and sets the window state to the space map. The tests then select, click or
 * show something and check the state both while a listing waits and after it ends. Outcomes reach
 * the window through the event loop, so a test has to turn it, or wait with QTRY, before reading
 * them.
 */
#include "platform/DelayedCalls.h"
#include "rules/FileSystemPool.h"
#include "scan/ScanFixture.h"
#include "scan/ScanServiceTestSupport.h"
#include "views/panes/spaceMap/AndroidSdkPanel.h"
#include "views/panes/spaceMap/SpaceBucketMenu.h"
#include "views/panes/spaceMap/SpaceFolderDetail.h"
#include "views/panes/spaceMap/SpaceMapDetailPane.h"
#include "views/panes/spaceMap/SpaceMapModel.h"
#include "views/panes/spaceMap/SpaceMapPane.h"
#include "views/window/WindowController.h"

#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Lets a worker's listing finish only when the test says so.
struct Gate {
    // Permits are counted, so one released before the worker arrives is kept and the worker passes
    // without waiting.
    QSemaphore open;
    // Tests take this with a timeout, so a listing that never starts fails the test instead of
    // hanging it.
    QSemaphore entered;
    void release() { open.release(); }
    void pass()
    {
        // Arrival is signalled before blocking. In the other order, a test that waits for arrival
        // before it releases would never see the worker come.
        entered.release();
        open.acquire();
    }
};

class SpaceMapPaneTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        // Installed before the service and the controller are made and removed after both are
        // gone, so neither outlives the object it may use.
        DelayedCalls::setSharedForTesting(&delays);
        scan = std::make_unique<ScanService>(volume.environment(), ScanPipeline());
        ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
        // The map is edited as a local copy and set back before the controller is made, which
        // gives the pane a protected row to select.
        SpaceMapReport map = scan->spaceMap();
        ProtectedSystemVolume system;
        system.title = QStringLiteral("macOS System");
        system.path = QStringLiteral("/");
        system.systemImage = QStringLiteral("lock.shield");
        map.protectedVolumes.append(system);
        scan->setSpaceMap(map);
        controller = std::make_unique<WindowController>(scan.get());
        controller->update([](WindowState &s) { s.filter = SidebarFilter::spaceMap(); });
    }
    // Permits are released first because a worker still blocked in pass() would keep waitForDone()
    // from returning. Spare permits do no harm, since every test has its own gate.
    void TearDown() override
    {
        // Let gated workers end before the service goes.
        for (int i = 0; i < 4; ++i)
            gate.release();
        QThreadPool::globalInstance()->waitForDone();
        // The controller was built on a raw pointer to the service, so it has to go first.
        controller.reset();
        scan.reset();
        DelayedCalls::setSharedForTesting(nullptr);
    }
    void gateListings(QList<SpaceBucket> children, qint64 size)
    {
        // The answer is captured by value, so a later call can install another one while both
        // share the gate. The requested path is ignored: every folder gets the same listing.
        scan->setFolderLister([this, children, size](const QString &, qint64) {
            gate.pass();
            return ScanService::FolderListing{size, children};
        });
    }

    ManualDelayedCalls delays;
    FakeVolume volume;
    Gate gate;
    std::unique_ptr<ScanService> scan;
    std::unique_ptr<WindowController> controller;
};

// The id is the plain path here, and the title is what follows the last slash, so "/a/Caches" is
// titled "Caches".
SpaceBucket bucket(const QString &path, qint64 size)
{
    SpaceBucket b;
    b.id = b.path = path;
    b.title = path.section(QLatin1Char('/'), -1);
    b.size = size;
    b.guidance = SpaceGuidance::lookIntoRemove;
    return b;
}

} // namespace

TEST_F(SpaceMapPaneTest, ChoosingAFolderEndsARunningListingAfterOneTurn)
{
    SpaceMapPane pane(controller.get());
    // This test releases no permit in its body, so the listing cannot finish by itself and the
    // browse path can clear only because the selection ended it.
    gateListings({}, 0);
    const SpaceBucket home = scan->spaceMap().roots.first();
    scan->browse(home.path + QStringLiteral("/Library"));
    ASSERT_TRUE(scan->isBrowsingFolder());

    // The protected row leaves the listing alone.
    const int protectedRow = pane.model()->rowOf(QStringLiteral("protected:") + scan->spaceMap().protectedVolumes.first().path);
    ASSERT_GE(protectedRow, 0);
    pane.list()->selectionModel()->select(pane.model()->index(protectedRow), QItemSelectionModel::ClearAndSelect);
    // Gives an end that the protected row might have queued the chance to run before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(scan->browsePath().has_value());

    const int row = pane.model()->rowOf(home.id);
    ASSERT_GE(row, 0);
    pane.list()->selectionModel()->select(pane.model()->index(row), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(controller->state().spaceSelection, home.id);
    EXPECT_TRUE(scan->browsePath().has_value()); // not within the selection's own update
    QCoreApplication::processEvents();
    EXPECT_FALSE(scan->browsePath().has_value());
    EXPECT_FALSE(scan->isBrowsingFolder());
}

TEST_F(SpaceMapPaneTest, DrillingIntoAnUnmappedChildListsItWithoutBlocking)
{
    SpaceMapDetailPane detail(controller.get());
    const SpaceBucket home = scan->spaceMap().roots.first();
    const QString scratch = home.path + QStringLiteral("/Scratch");
    const QString unmapped = scratch + QStringLiteral("/Caches");

    // A folder outside the map is listed live first, through the gate.
    gateListings({bucket(unmapped, 9'000'000)}, 30'000'000);
    // The size of 1 is a placeholder; the 30'000'000 checked below can come only from the listing.
    SpaceBucketMenu::browseAllContents(*controller, bucket(scratch, 1));
    ASSERT_TRUE(controller->state().liveBrowseBucket);
    // Also uses up the arrival signal, so the same wait further down can be met only by the second
    // listing.
    ASSERT_TRUE(gate.entered.tryAcquire(1, 5000));
    gate.release();
    QTRY_VERIFY_WITH_TIMEOUT(!scan->isBrowsingFolder(), 5000);
    EXPECT_EQ(controller->state().liveBrowseBucket->size, 30'000'000);

    // Then the child that is not in the map.
    QWidget *childRow = nullptr;
    // findChildren returns hidden rows too, hence the visibility test beside the path.
    for (QWidget *row : detail.findChildren<QWidget *>(QStringLiteral("spaceChildRow")))
        if (row->isVisibleTo(&detail) && row->property("bucketPath").toString() == unmapped)
            childRow = row;
    ASSERT_TRUE(childRow);
    // The new answer has to be in place before the click, because the click starts the listing.
    gateListings({bucket(unmapped + "/deep", 2'000'000)}, 9'500'000);
    QTest::mouseClick(childRow, Qt::LeftButton);
    ASSERT_TRUE(controller->state().liveBrowseBucket);
    EXPECT_EQ(controller->state().liveBrowseBucket->path, unmapped);
    EXPECT_FALSE(controller->state().spaceSelection);
    ASSERT_TRUE(gate.entered.tryAcquire(1, 5000));

    // The window keeps turning while the listing waits.
    bool ticked = false;
    // A zero timer fires only when the event loop turns. No permit is out yet, so a listing run on
    // this thread would have stuck inside the click and never got here.
    QTimer::singleShot(0, [&] { ticked = true; });
    QTRY_VERIFY_WITH_TIMEOUT(ticked, 2000);
    EXPECT_TRUE(detail.folderDetail()->shown()->children.measuring);
    ASSERT_TRUE(detail.folderDetail()->shown());
    EXPECT_EQ(detail.folderDetail()->shown()->hero.chip, QStringLiteral("Live browse"));

    gate.release();
    QTRY_VERIFY_WITH_TIMEOUT(!scan->isBrowsingFolder(), 5000);
    ASSERT_TRUE(controller->state().liveBrowseBucket);
    EXPECT_EQ(controller->state().liveBrowseBucket->size, 9'500'000);
    // One child gives the "(1)", and 9'500'000 bytes read as 9.5 MB because sizes are shown in
    // decimal units.
    EXPECT_EQ(detail.folderDetail()->shown()->children.title, QStringLiteral("All contents (1)"));
    EXPECT_EQ(detail.folderDetail()->shown()->hero.sizeText, QStringLiteral("9.5 MB"));
}

TEST_F(SpaceMapPaneTest, AStaleSdkListingReleasedLastIsDropped)
{
    // Both listings are held at once: that takes two file-system threads,
    // more than the pool has on a two-core machine.
    QThreadPool *pool = FileSystemPool::shared();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(std::max(threads, 2));
    // Runs on every way out, including the early return of a failed ASSERT, so later tests get the
    // shared pool back at its own size.
    const auto restore = qScopeGuard([&] { pool->setMaxThreadCount(threads); });
    Gate first;
    Gate second;
    AndroidSdkPanel panel;
    auto component = [](const QString &title) {
        AndroidSdkComponent c;
        c.kind = AndroidSdkComponent::Kind::platform;
        c.title = title;
        c.path = QStringLiteral("/sdk/platforms/") + title;
        c.size = 1'000'000;
        return c;
    };
    panel.setLister([&](const QString &, bool includeStubs) {
        // The flag tells the two requests apart: show() with 0 has to arrive as false and wait at
        // the first gate, show() with 1 as true and wait at the second.
        Gate &gate = includeStubs ? second : first;
        gate.pass();
        return QList<AndroidSdkComponent>{component(includeStubs ? "newer" : "older")};
    });
    panel.show(QStringLiteral("/sdk"), 0, false);
    ASSERT_TRUE(first.entered.tryAcquire(1, 5000));
    panel.show(QStringLiteral("/sdk"), 1, false);
    ASSERT_TRUE(second.entered.tryAcquire(1, 5000));
    EXPECT_EQ(panel.title(), QStringLiteral("Installed SDK packages…"));

    // The newer listing is let go first and the older one only after loading has ended, so the
    // outdated answer is the last to arrive.
    second.release();
    QTRY_VERIFY_WITH_TIMEOUT(!panel.isLoading(), 5000);
    first.release();
    FileSystemPool::shared()->waitForDone();
    // The worker is done, but its answer may still be queued for this thread. Turning the loop
    // lets a stale answer do its damage before the check.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(panel.components().size(), 1);
    EXPECT_EQ(panel.components().first().title, QStringLiteral("newer"));
    EXPECT_EQ(panel.title(), QStringLiteral("Installed SDK packages (1)"));
}
