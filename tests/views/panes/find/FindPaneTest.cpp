/*
 * Drives a MainWindow on top of a ScanService and follows Find from the typed text to the list,
 * the detail and the jump back to a pane. Tests hand results to the service, set the text through
 * the field or the controller, and then read the window state and the child widgets found by
 * object name. The fixture swaps in manually run delayed calls and takes care of the order in
 * which window, service and worker threads end. One test holds a folder listing on a worker thread
 * until the fixture releases it.
 */
#include "scan/ScanServiceTestSupport.h"
#include "views/panes/find/FindDetail.h"
#include "views/shared/BiggestWinDetailView.h"
#include "views/panes/find/FindHitDetail.h"
#include "views/panes/find/FindModel.h"
#include "views/panes/find/FindNavigation.h"
#include "views/panes/find/FindPane.h"
#include "views/window/MainWindow.h"
#include "views/window/PlaceholderPage.h"
#include "views/window/WindowController.h"

#include "design/QBEmptyState.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

using ContentRouting::ContentMode;

namespace {

// The reason is always filled and an action hint never is, so the detail of such a bucket has a
// why panel and no how panel.
SpaceBucket bucket(const QString &id, const QString &path, qint64 size, QList<SpaceBucket> children = {})
{
    SpaceBucket b;
    b.id = id;
    b.path = path;
    b.title = path.section('/', -1);
    b.size = size;
    b.reason = QStringLiteral("Folder of ") + b.title;
    b.children = std::move(children);
    return b;
}

// Holds the service, the window that works on it, and the test doubles both depend on. The window
// gets a raw pointer to the service, so the service has to live longer.
class FindPaneTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        // Installed before the service and the window are made, so that delayed calls from their
        // construction go to the manual object too.
        DelayedCalls::setSharedForTesting(&delays);
        scan = std::make_unique<ScanService>(volume.environment(), ScanPipeline());
        window = std::make_unique<MainWindow>(scan.get());
    }
    void TearDown() override
    {
        // A listing still held must end while its service is alive.
        release = true;
        // This would block for good without the release above, as the held listing loops until the
        // flag is set. An idle pool is not enough either: the service must also report that no
        // upkeep is in flight before it is destroyed.
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_TRUE(waitUntil([&] { return !scan->hasUpkeepInFlight(); }));
        // The window goes first because it was given a pointer to the service. The shared delayed
        // calls are reset last, while the member they point to still exists.
        window.reset();
        scan.reset();
        DelayedCalls::setSharedForTesting(nullptr);
        IsolatedTest::TearDown();
    }

    template <typename T>
    T *child(const QString &name) const
    {
        // A missing widget is reported by name, but the null pointer is still returned and the
        // test runs on. Callers that use the result conditionally need their own ASSERT.
        T *found = window->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    WindowController &controller() const { return window->controller(); }
    const WindowState &state() const { return controller().state(); }
    QStackedWidget *contentStack() const { return child<QStackedWidget>(QStringLiteral("contentStack")); }
    FindDetail *detail() const { return child<FindDetail>(QStringLiteral("findDetail")); }

    void select(const QString &hitId)
    {
        // Goes through the controller like a change made in the window, so the detail is updated
        // as well. The id is not checked against the hits.
        controller().update([&](WindowState &s) { s.searchSelection = hitId; });
    }
    GlobalSearchHit hitOfKind(GlobalSearchHit::Kind kind) const
    {
        // Returns the first hit of the kind. If there is none the test is marked as failed but not
        // stopped, and the caller goes on with a default-made hit.
        for (const GlobalSearchHit &hit : controller().globalSearchHits())
            if (hit.kind == kind)
                return hit;
        ADD_FAILURE() << "no hit of the kind";
        return {};
    }

    ManualDelayedCalls delays;
    FakeVolume volume;
    std::unique_ptr<ScanService> scan;
    std::unique_ptr<MainWindow> window;
    // Atomic, because the test thread sets it while a lister on another thread keeps reading it.
    std::atomic<bool> release{false};
};

} // namespace

TEST_F(FindPaneTest, TwoVisibleCharactersShowTheFindPane)
{
    // Starts from a known pane, so that an unchanged pane after one letter can be told from a
    // switch.
    controller().update([](WindowState &s) { s.filter = SidebarFilter::allLarge(); });
    auto *field = child<QLineEdit>(QStringLiteral("findField"));
    // Three keys are typed, but only one character counts once the spaces are trimmed. The " qz "
    // below has two.
    QTest::keyClicks(field, QStringLiteral(" q "));
    EXPECT_EQ(contentStack()->currentIndex(), int(ContentMode::findings)) << "one letter keeps the previous panes";

    // Without this the second text would be added to the first and the field would hold " q  qz ".
    field->clear();
    QTest::keyClicks(field, QStringLiteral(" qz "));
    EXPECT_EQ(contentStack()->currentIndex(), int(ContentMode::find));
    auto *pane = child<FindPane>(QStringLiteral("findPane"));
    EXPECT_TRUE(contentStack()->currentWidget()->isAncestorOf(pane));
    ASSERT_NE(pane->placeholder(), nullptr);
    // The label is looked up before its text is read, so a missing label fails the comparison with
    // an empty string and does not crash.
    EXPECT_EQ(pane->placeholder()->findChild<QLabel *>(QStringLiteral("emptyStateTitle"))
                  ? pane->placeholder()->findChild<QLabel *>(QStringLiteral("emptyStateTitle"))->text()
                  : QString(),
              QStringLiteral("No matches for \u201Cqz\u201D"));
    EXPECT_EQ(detail()->currentWidget(), detail()->placeholder());
    EXPECT_EQ(detail()->placeholder()->title(), QStringLiteral("Select a Find result"));
}

TEST_F(FindPaneTest, MoreThanSixtyMatchesListSixty)
{
    QList<Finding> findings;
    // Makes 75 matches, 15 more than the list shows, with sizes from 4,096 to 307,200 bytes. Each
    // path has its own number but the same last part, which is the text searched for.
    for (int i = 0; i < 75; ++i)
        findings.append(Finding::make(QUuid::createUuid(), QStringLiteral("/home/test/work%1/cachedir").arg(i),
                                      4096 * (i + 1), "generic.cache", "node", Safety::safeRegenerable, "Because.",
                                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, {}, {}));
    scan->setFindings(findings);
    controller().setFindText(QStringLiteral("cachedir"));
    auto *pane = child<FindPane>(QStringLiteral("findPane"));
    EXPECT_EQ(pane->model()->rowCount(), 60);
    // The header counts the rows listed, not the 75 matches.
    EXPECT_EQ(pane->header()->text(), QStringLiteral("Find results (60)"));
    EXPECT_FALSE(pane->footer()->text().isEmpty());

    // Selecting a row is the window's Find selection, and the detail follows it.
    pane->list()->setCurrentIndex(pane->model()->index(2));
    // The id is read back from the model, so the check does not depend on how the hits are sorted.
    const QString id = pane->model()->index(2).data(FindModel::IdRole).toString();
    EXPECT_EQ(state().searchSelection, id);
    EXPECT_EQ(detail()->shown().kind, FindDetailPresenter::Choice::Kind::finding);
    EXPECT_NE(detail()->hitPage()->findChild<QWidget *>(QStringLiteral("findingDetail")), nullptr);

    // Results that change under the same text are searched again once.
    findings.removeFirst();
    // Of the 74 findings left, the first ten are set. The text is not entered again, so the new
    // count can only come from the change of results.
    scan->setFindings(findings.mid(0, 10));
    EXPECT_EQ(pane->model()->rowCount(), 10);
    EXPECT_EQ(pane->header()->text(), QStringLiteral("Find results (10)"));
}

TEST_F(FindPaneTest, ReturnInTheGenericDetailOpensTheList)
{
    SpaceMapReport map;
    // Movies lies one level below the only root, so both the search and the later jump have to
    // look into children.
    map.roots = {bucket("home", "/home/test", 9'000'000, {bucket("movies", "/home/test/Movies", 8'000'000)})};
    scan->setSpaceMap(map);
    window->show();
    window->activateWindow();
    // Keyboard focus needs an active window, so the test stops here if the window does not become
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    controller().setFindText(QStringLiteral("movies"));
    select(hitOfKind(GlobalSearchHit::Kind::space).id);
    auto *generic = detail()->hitPage()->findChild<FindHitDetail *>(QStringLiteral("findHitDetail"));
    ASSERT_NE(generic, nullptr);
    EXPECT_NE(generic->findChild<QWidget *>(QStringLiteral("findHitDetail.whyPanel")), nullptr);
    EXPECT_EQ(generic->findChild<QWidget *>(QStringLiteral("findHitDetail.howPanel")), nullptr);
    // The key is sent to the detail itself, so Return is handled there and not in the search
    // field.
    generic->setFocus();
    QTest::keyClick(generic, Qt::Key_Return);
    EXPECT_TRUE(state().globalSearch.isEmpty());
    EXPECT_FALSE(state().searchSelection);
    EXPECT_EQ(state().filter, SidebarFilter::spaceMap());
    // The jump selects the bucket by its id, "movies", not by its title or path.
    EXPECT_EQ(state().spaceSelection, QStringLiteral("movies"));
    EXPECT_EQ(contentStack()->currentIndex(), int(ContentMode::spaceMap));
}

TEST_F(FindPaneTest, OpenInListOnAnUnmappedFolderKeepsItsBrowse)
{
    std::atomic<int> listings{0};
    // The lister counts its calls and then stays busy until TearDown sets release, so the browse
    // is still running while the test looks at it.
    scan->setFolderLister([&](const QString &, qint64) {
        ++listings;
        while (!release)
            QThread::msleep(5);
        return ScanService::FolderListing{};
    });
    SpaceMapReport map;
    map.roots = {bucket("home", "/home/test", 9'000'000, {bucket("movies", "/home/test/Movies", 8'000'000)})};
    scan->setSpaceMap(map);
    controller().setFindText(QStringLiteral("movies"));
    const GlobalSearchHit mapped = hitOfKind(GlobalSearchHit::Kind::space);
    // A copy of a real hit, with the ids and the path changed to a folder outside the map. It
    // therefore takes the branch that browses the path.
    GlobalSearchHit unmapped = mapped;
    unmapped.id = QStringLiteral("space:elsewhere");
    unmapped.spaceBucketId = QStringLiteral("elsewhere");
    unmapped.path = QStringLiteral("/srv/elsewhere");

    // A mapped folder first (its close is queued), then at once a folder the
    // map does not hold: the queued close must not end the new browse.
    FindNavigation::openFindHitInList(controller(), mapped);
    // The first jump emptied the Find text, so it is set again to start the second jump from Find.
    // No events are processed in between, which keeps the close from the first jump waiting.
    controller().setFindText(QStringLiteral("movies"));
    FindNavigation::openFindHitInList(controller(), unmapped);
    EXPECT_EQ(state().filter, SidebarFilter::spaceMap());
    EXPECT_FALSE(state().spaceSelection);
    // Several rounds, so that the queued close runs, and also a call that it may queue in turn.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(scan->browsePath(), QStringLiteral("/srv/elsewhere"));
    EXPECT_TRUE(scan->isBrowsingFolder());
    // The listing starts on another thread, hence the wait. The path is then checked again,
    // because waiting has run the event loop once more.
    EXPECT_TRUE(QTest::qWaitFor([&] { return listings.load() == 1; }, kHangGuardMs));
    EXPECT_EQ(scan->browsePath(), QStringLiteral("/srv/elsewhere"));
}

TEST_F(FindPaneTest, IgnoringAnInstallFromFindKeepsTheText)
{
    InstalledItem item;
    item.id = QStringLiteral("/opt/apps/Quartzeditor.app");
    item.displayName = QStringLiteral("Quartzeditor");
    item.primaryPath = item.id;
    item.primarySize = 40960;
    scan->setInstalledItems({item});
    controller().setFindText(QStringLiteral("quartz"));
    select(hitOfKind(GlobalSearchHit::Kind::installed).id);
    // The steps below look for widgets of the install's page, so a different kind of detail has to
    // stop the test here.
    ASSERT_EQ(detail()->shown().kind, FindDetailPresenter::Choice::Kind::installed);
    auto *strip = detail()->hitPage()->findChild<QLabel *>(QStringLiteral("findContextStrip.text"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->text(), QStringLiteral("Find \u00B7 Installed"));

    // The install's own detail, with Find's ignore.
    auto *ignore = detail()->hitPage()->findChild<QPushButton *>(QStringLiteral("installedDetail.ignore"));
    ASSERT_NE(ignore, nullptr);
    // Selects something else in the Installed list, so the check after the click can tell whether
    // Find's ignore touched that selection.
    controller().update([&](WindowState &s) { s.installedSelection = QStringLiteral("elsewhere"); });
    QTest::mouseClick(ignore, Qt::LeftButton);
    EXPECT_EQ(state().installedSelection, QStringLiteral("elsewhere")) << "the list's own selection is not Find's";
    EXPECT_EQ(state().globalSearch, QStringLiteral("quartz"));
    // The ignored install is no longer a hit, so its selection goes and the detail falls back to
    // the placeholder, while the text stays for further searching.
    EXPECT_FALSE(state().searchSelection);
    EXPECT_EQ(detail()->currentWidget(), detail()->placeholder());
    EXPECT_EQ(detail()->placeholder()->title(), QStringLiteral("Select a Find result"));
    // The ignore is stored under the item's path, which here is also its id.
    EXPECT_TRUE(scan->ignoreStore().isIgnored(item.primaryPath));
}

TEST_F(FindPaneTest, BiggestWinHitsShowTheWinOrTheFindingBehindIt)
{
    // Neither path nor name contains "zebra". The search below therefore reaches this finding
    // through the title of the win alone.
    const Finding caches = Finding::make(
        QUuid::createUuid(), "/home/test/Library/Caches", 8192, "caches", "system", Safety::safeRegenerable,
        "Because.", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {},
        {FindingChild::make("/home/test/Library/Caches/a", 4096, "a", QDateTime(), std::nullopt, std::nullopt,
                            std::nullopt)});
    ReclaimInsight backed;
    backed.id = QStringLiteral("win-caches");
    backed.title = QStringLiteral("Zebracaches");
    backed.path = caches.path;
    backed.size = 8192;
    // This link makes the detail show the finding. The second win has none and shows its own view.
    backed.findingId = caches.id;
    ReclaimInsight alone;
    alone.id = QStringLiteral("win-movies");
    alone.title = QStringLiteral("Zebramovies");
    alone.path = QStringLiteral("/home/test/Movies");
    alone.size = 4096;
    scan->setFindings({caches});
    scan->setInsights({backed, alone});
    controller().setFindText(QStringLiteral("zebra"));

    // A hit's id is the insight's id with "insight:" in front, so "win-caches" becomes
    // "insight:win-caches".
    select(QStringLiteral("insight:win-caches"));
    ASSERT_EQ(detail()->shown().kind, FindDetailPresenter::Choice::Kind::finding);
    auto *strip = detail()->hitPage()->findChild<QLabel *>(QStringLiteral("findContextStrip.text"));
    ASSERT_NE(strip, nullptr);
    // The strip names the kind of the hit, even though the page below it shows a finding.
    EXPECT_EQ(strip->text(), QStringLiteral("Find \u00B7 Biggest win"));
    EXPECT_NE(detail()->hitPage()->findChild<QWidget *>(QStringLiteral("findingDetail")), nullptr);

    select(QStringLiteral("insight:win-movies"));
    ASSERT_EQ(detail()->shown().kind, FindDetailPresenter::Choice::Kind::insight);
    EXPECT_NE(detail()->hitPage()->findChild<BiggestWinDetailView *>(), nullptr);

    // "Open in list" in the strip leaves Find for the win in its list.
    QTest::mouseClick(detail()->hitPage()->findChild<QPushButton *>(QStringLiteral("findContextStrip.openInList")),
                      Qt::LeftButton);
    EXPECT_TRUE(state().globalSearch.isEmpty());
    EXPECT_EQ(state().filter, SidebarFilter::biggestWins());
    EXPECT_EQ(state().insightSelection, QStringLiteral("win-movies"));
}
