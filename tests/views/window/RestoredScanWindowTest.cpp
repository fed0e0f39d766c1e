#include "scan/ResultQueries.h"
#include "scan/ScanFixture.h"
#include "scan/ScanResultCache.h"
#include "scan/ScanServiceTestSupport.h"
#include "views/panes/biggestWins/BiggestWinsPane.h"
#include "views/panes/spaceMap/SpaceMapModel.h"
#include "views/panes/spaceMap/SpaceMapPane.h"
#include "views/panes/spaceMap/SpaceMapPresenter.h"
#include "views/sidebar/SidebarView.h"
#include "views/window/MainWindow.h"
#include "views/window/WindowController.h"

#include <QListView>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

// The window opens at once and shows the last scan when the service has read
// it from the cache.
class RestoredScanWindowTest : public IsolatedTest {
protected:
    void SetUp() override { DelayedCalls::setSharedForTesting(&delays); }
    void TearDown() override
    {
        window.reset();
        scan.reset();
        DelayedCalls::setSharedForTesting(nullptr);
    }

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
    SidebarView *sidebar = nullptr;
    BiggestWinsPane *wins = nullptr;
    SpaceMapPane *spaceMap = nullptr;
};

} // namespace

TEST_F(RestoredScanWindowTest, SidebarSpaceMapAndBiggestWinsFollowTheRestoredScan)
{
    const ScanFixture::Results results = ScanFixture::load(QStringLiteral("developer-home.json"));
    ASSERT_TRUE(ScanResultCache::save(results.spaceMap, results.insights, results.findings,
                                      QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 600, Qt::UTC)));

    scan = std::make_unique<ScanService>(volume.environment(), ScanPipeline());
    window = std::make_unique<MainWindow>(scan.get());
    sidebar = window->findChild<SidebarView *>(QStringLiteral("sidebarView"));
    wins = window->findChild<BiggestWinsPane *>(QStringLiteral("biggestWinsPane"));
    spaceMap = window->findChild<SpaceMapPane *>(QStringLiteral("spaceMapPane"));
    ASSERT_TRUE(sidebar && wins && spaceMap);

    // Before the cache lands: an empty window.
    EXPECT_EQ(sidebarBytes(QStringLiteral("browse:allLarge")).value_or(0), 0);
    EXPECT_FALSE(winIds().contains(results.insights.first().id));
    EXPECT_TRUE(spaceMapTexts(SpaceMapPresenter::Row::Kind::banner).isEmpty());

    ASSERT_TRUE(waitForRestore(*scan));
    ASSERT_GT(ResultQueries::visibleFindingsBytes(scan->results()), 0);
    EXPECT_TRUE(waitUntil([&] {
        return sidebarBytes(QStringLiteral("browse:allLarge")) == ResultQueries::visibleFindingsBytes(scan->results());
    }));
    for (const ReclaimInsight &insight : scan->insights())
        EXPECT_TRUE(winIds().contains(insight.id)) << insight.id.toStdString();

    window->controller().update([](WindowState &s) { s.filter = SidebarFilter::spaceMap(); });
    const QStringList banners = spaceMapTexts(SpaceMapPresenter::Row::Kind::banner);
    ASSERT_EQ(banners.size(), 1);
    EXPECT_TRUE(banners.first().startsWith(QStringLiteral("Showing last scan"))) << banners.first().toStdString();
    EXPECT_EQ(spaceMapTexts(SpaceMapPresenter::Row::Kind::bucket).size(), scan->spaceMap().roots.size());
}
