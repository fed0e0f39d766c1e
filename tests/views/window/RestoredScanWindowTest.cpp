/*
 * Checks that a window opened over a saved scan first appears empty, then fills its sidebar,
 * Biggest wins and space map once the service has read the cache. Each test calls restart(), which
 * saves a fixture, builds the service and the window and looks up the panes; it then waits for the
 * restore before comparing the panes with the service's results. The second test covers the lists
 * that the cache does not keep, and the banner before and during a new scan.
 */
#include "scan/ResultQueries.h"
#include "scan/ScanFixture.h"
#include "scan/ScanResultCache.h"
#include "scan/ScanServiceTestSupport.h"
#include "views/panes/biggestWins/BiggestWinsPane.h"
#include "views/panes/spaceMap/SpaceMapModel.h"
#include "views/panes/spaceMap/SpaceMapPane.h"
#include "views/panes/spaceMap/SpaceMapPresenter.h"
#include "views/shared/NotKeptState.h"
#include "views/sidebar/SidebarView.h"
#include "views/window/MainWindow.h"
#include "views/window/WindowController.h"

#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

// The window opens at once and shows the last scan when the service has read
// it from the cache.
class RestoredScanWindowTest : public IsolatedTest {
protected:
    // The manual delays go in before the test body creates the service and the window, so both see
    // them from the start.
    void SetUp() override { DelayedCalls::setSharedForTesting(&delays); }
    void TearDown() override
    {
        // The window was built on a raw pointer to the service, so it goes first. The shared
        // delays are unset last, because they point at a member of this fixture and must not
        // outlive it.
        window.reset();
        scan.reset();
        DelayedCalls::setSharedForTesting(nullptr);
    }

    // Returns nullopt both for a missing row and for a row that carries no size, so a caller that
    // must tell these apart needs another check.
    std::optional<qint64> sidebarBytes(const QString &rowId) const
    {
        for (const SidebarSection &section : sidebar->sections())
            for (const SidebarRow &row : section.rows)
                if (row.id == rowId)
                    return row.bytes;
        return std::nullopt;
    }
    QStringList winIds() const
    {
        QStringList ids;
        for (int i = 0; i < wins->list()->count(); ++i)
            ids.append(wins->list()->item(i)->data(BiggestWinsPane::idRole).toString());
        return ids;
    }
    QStringList spaceMapTexts(SpaceMapPresenter::Row::Kind kind) const
    {
        // Banners and buckets are rows of one flat list, so each row's kind, stored as an int, is
        // compared before its text is taken.
        QStringList texts;
        const QAbstractItemModel *model = spaceMap->list()->model();
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex index = model->index(i, 0);
            if (index.data(SpaceMapModel::KindRole).toInt() == int(kind))
                texts.append(index.data(Qt::DisplayRole).toString());
        }
        return texts;
    }

    ManualDelayedCalls delays;
    FakeVolume volume;
    std::unique_ptr<ScanService> scan;
    std::unique_ptr<MainWindow> window;
    // These three belong to the window: they are null until restart() finds them and dangle once
    // the window is reset.
    SidebarView *sidebar = nullptr;
    BiggestWinsPane *wins = nullptr;
    SpaceMapPane *spaceMap = nullptr;

    // Saves the fixture as the last scan of ten minutes ago, then opens a
    // window over a new service, which starts reading it at once.
    ScanFixture::Results restart(const QString &fixture)
    {
        const ScanFixture::Results results = ScanFixture::load(fixture);
        // The save has to come before the service is constructed, since the service starts reading
        // the cache at once.
        EXPECT_TRUE(ScanResultCache::save(results.spaceMap, results.insights, results.findings,
                                          QDateTime::currentDateTimeUtc().addSecs(-600)));
        scan = std::make_unique<ScanService>(volume.environment(), ScanPipeline());
        window = std::make_unique<MainWindow>(scan.get());
        // findChild gives null when no widget has that name and type, which is why the tests
        // assert the pointers before using them.
        sidebar = window->findChild<SidebarView *>(QStringLiteral("sidebarView"));
        wins = window->findChild<BiggestWinsPane *>(QStringLiteral("biggestWinsPane"));
        spaceMap = window->findChild<SpaceMapPane *>(QStringLiteral("spaceMapPane"));
        return results;
    }
};

} // namespace

TEST_F(RestoredScanWindowTest, SidebarSpaceMapAndBiggestWinsFollowTheRestoredScan)
{
    const ScanFixture::Results results = restart(QStringLiteral("developer-home.json"));
    ASSERT_TRUE(sidebar && wins && spaceMap);

    // Before the cache lands: an empty window.
    EXPECT_EQ(sidebarBytes(QStringLiteral("browse:allLarge")).value_or(0), 0);
    // Looks for a win known to be in the fixture, so the check would notice a restore that had
    // already reached the pane.
    EXPECT_FALSE(winIds().contains(results.insights.first().id));
    EXPECT_TRUE(spaceMapTexts(SpaceMapPresenter::Row::Kind::banner).isEmpty());

    ASSERT_TRUE(waitForRestore(*scan));
    // Guards the comparison below: with a total of 0, a sidebar still in its empty state could
    // pass for a restored one.
    ASSERT_GT(ResultQueries::visibleFindingsBytes(scan->results()), 0);
    // The sidebar may catch up later than the service, so its figure is polled instead of read
    // once.
    EXPECT_TRUE(waitUntil([&] {
        return sidebarBytes(QStringLiteral("browse:allLarge")) == ResultQueries::visibleFindingsBytes(scan->results());
    }));
    for (const ReclaimInsight &insight : scan->insights())
        EXPECT_TRUE(winIds().contains(insight.id)) << insight.id.toStdString();

    // Selects the space map as a user would through the sidebar's filter; its rows are read after
    // that.
    window->controller().update([](WindowState &s) { s.filter = SidebarFilter::spaceMap(); });
    const QStringList banners = spaceMapTexts(SpaceMapPresenter::Row::Kind::banner);
    // Fatal on purpose, because first() on an empty list is not allowed.
    ASSERT_EQ(banners.size(), 1);
    EXPECT_TRUE(banners.first().startsWith(QStringLiteral("Showing last scan"))) << banners.first().toStdString();
    // One bucket row for each root means that the map opens with no root expanded.
    EXPECT_EQ(spaceMapTexts(SpaceMapPresenter::Row::Kind::bucket).size(), scan->spaceMap().roots.size());
}

namespace {
// The texts of the labels below `widget`.
QStringList labelTexts(const QWidget *widget)
{
    // findChildren searches the whole subtree, so labels nested in inner layouts or containers are
    // included, hidden ones too.
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}
} // namespace

// After a restart the lists the cache does not keep say that they were not
// kept instead of claiming nothing was found, the space map says nothing about
// remapping while nothing runs, and a new scan takes over.
TEST_F(RestoredScanWindowTest, ListsNotKeptSaySoAndNothingClaimsToRun)
{
    const ScanFixture::Results results = restart(QStringLiteral("restart-home.json"));
    ASSERT_TRUE(spaceMap);
    ASSERT_TRUE(waitForRestore(*scan));
    // Findings are among what the cache does keep, so they must come back equal to the fixture's.
    EXPECT_EQ(scan->findings(), results.findings);

    const struct {
        SidebarFilter filter;
        const char *notKept;   // the state shown
        const char *otherwise; // the pane's own empty state, hidden
    } panes[] = {
        {SidebarFilter::unusedFiles(), "unused.empty", nullptr},
        {SidebarFilter::installedApps(), "installed.emptyState", nullptr},
        {SidebarFilter::similarPhotos(), "similar.notKept", "similar.empty"},
        {SidebarFilter::tools(), "tools.notKept", "tools.empty"},
    };
    for (const auto &pane : panes) {
        window->controller().update([&](WindowState &s) { s.filter = pane.filter; });
        QCoreApplication::processEvents();
        // Several panes may hold a widget of this name, so the search goes through all of them and
        // takes one that is visible. isVisibleTo() asks relative to the window, so the answer does
        // not depend on the window being on screen.
        QWidget *shown = nullptr;
        for (QWidget *candidate : window->findChildren<QWidget *>(QString::fromLatin1(pane.notKept)))
            if (candidate->isVisibleTo(window.get()))
                shown = candidate;
        ASSERT_TRUE(shown) << pane.notKept;
        EXPECT_TRUE(labelTexts(shown).contains(NotKeptState::kMessage)) << labelTexts(shown).join('|').toStdString();
        // The first two panes name no second widget: there the message appears in the pane's usual
        // empty state.
        if (pane.otherwise) {
            const QWidget *other = window->findChild<QWidget *>(QString::fromLatin1(pane.otherwise));
            ASSERT_TRUE(other);
            EXPECT_FALSE(other->isVisibleTo(window.get())) << pane.otherwise;
        }
    }

    window->controller().update([](WindowState &s) { s.filter = SidebarFilter::spaceMap(); });
    QStringList banners = spaceMapTexts(SpaceMapPresenter::Row::Kind::banner);
    ASSERT_EQ(banners.size(), 1);
    // The one banner may still speak of the last scan, but must not claim work in progress.
    EXPECT_FALSE(banners.first().contains(QStringLiteral("Remapping"))) << banners.first().toStdString();

    // A scan that runs remaps, and says so.
    SteppedPipeline steps({QStringLiteral("Mapping entire volume")});
    // The stepped pipeline replaces the default one before the scan starts, and waitReached() then
    // holds the test until the mapping step is under way, so the banner is read in the middle of a
    // scan.
    scan->setPipeline(steps.pipeline());
    scan->startScan();
    ASSERT_TRUE(steps.waitReached());
    banners = spaceMapTexts(SpaceMapPresenter::Row::Kind::banner);
    ASSERT_EQ(banners.size(), 1);
    EXPECT_TRUE(banners.first().endsWith(QStringLiteral("Remapping in the background…")));
    // Stops the scan while steps is still alive: it is local to this test, whereas the service
    // lasts until TearDown.
    scan->stop();
}
