/*
 * Checks how the scan service opens a folder, shows its listing and grafts the result into the
 * space map. Most tests swap the service's folder lister for a fake that blocks each listing on a
 * semaphore, so they decide in which order listings return. A test opens a folder, releases its
 * gate, waits for the browsing flag or the generation to change, and then compares the browse
 * state with the map. The generation counts applied listings, so a dropped one shows as a number
 * that did not move. The last test uses the service's own lister on real files.
 */
#include "DeveloperHomeTest.h"
#include "scan/ScanResultCache.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <gtest/gtest.h>

namespace {

// A folder lister that answers from a table and holds each listing until the
// test lets it go. Shared with the workers, so a test may end while a listing
// still waits: the destructor lets everything go.
class FakeLister {
public:
    FakeLister() : m_state(std::make_shared<State>()) {}
    ~FakeLister() { m_state->openAll(); }

    void answer(const QString &path, qint64 size, const QList<SpaceBucket> &children)
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->listings.insert(path, {size, children});
    }
    // Takes effect for listings that start afterwards. The flag is atomic because it is set here
    // without the mutex while workers may be reading it.
    void holdListings() { m_state->holding = true; }
    // May come before the listing starts: the gate is then created here and keeps the permit, so
    // the later listing passes straight through.
    void release(const QString &path) { m_state->gate(path).release(); }
    QStringList calls() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->calls;
    }

    ScanService::FolderLister lister()
    {
        // The function holds the shared state and not the lister object, so a worker can still
        // finish its call after the lister is gone.
        auto state = m_state;
        return [state](const QString &path, qint64 minimumSize) {
            QSemaphore *gate = nullptr;
            ScanService::FolderListing listing;
            {
                // The lock ends before the wait below. Waiting with it held would block release(),
                // which needs the same mutex to find the gate, and the listing would never return.
                QMutexLocker lock(&state->mutex);
                state->calls.append(QStringLiteral("%1 %2").arg(path).arg(minimumSize));
                // A path without an answer gives a default listing, which some tests rely on when
                // only the timing matters.
                listing = state->listings.value(path);
                if (state->holding)
                    gate = &state->gateLocked(path);
            }
            if (gate)
                gate->acquire();
            return listing;
        };
    }

private:
    struct State {
        QMutex mutex;
        QHash<QString, ScanService::FolderListing> listings;
        // Held by pointer so that a semaphore keeps its address when the table grows. A worker
        // waits on it through a raw pointer, outside the lock.
        QHash<QString, std::shared_ptr<QSemaphore>> gates;
        QStringList calls;
        std::atomic<bool> holding = false;

        // The caller must hold the mutex, which is not recursive. Whichever of listing and release
        // comes first creates the gate.
        QSemaphore &gateLocked(const QString &path)
        {
            auto &gate = gates[path];
            if (!gate)
                gate = std::make_shared<QSemaphore>();
            return *gate;
        }
        QSemaphore &gate(const QString &path)
        {
            QMutexLocker lock(&mutex);
            return gateLocked(path);
        }
        void openAll()
        {
            QMutexLocker lock(&mutex);
            for (const auto &gate : std::as_const(gates))
                gate->release(1000);
        }
    };
    std::shared_ptr<State> m_state;
};

// The id equals the path and the title is its last component, so two buckets for the same path and
// size compare equal.
SpaceBucket bucket(const QString &path, qint64 size)
{
    SpaceBucket b;
    b.id = b.path = path;
    b.title = lastPathComponent(path);
    b.size = size;
    b.reason = QStringLiteral("Measured when browsing.");
    b.systemImage = QStringLiteral("folder");
    return b;
}

class BrowsingTest : public DeveloperHomeTest {
protected:
    void SetUp() override
    {
        DeveloperHomeTest::SetUp();
        service.setLastScanDate(Clock::current().now());
        service.setFolderLister(lister.lister());
    }
    // Returns a copy of the bucket as the map holds it now, or nothing for a path outside the map,
    // so it has to be asked again after a graft.
    std::optional<SpaceBucket> mapped(const QString &path) const
    {
        return SpaceBucket::find(service.spaceMap().roots, path);
    }

    // Destroyed before the inherited members, so waiting listings are let go before the fixture
    // underneath is torn down.
    FakeLister lister;
};

TEST_F(BrowsingTest, AListingIsShownGraftedIntoTheMapAndSaved)
{
    const QString xcode = home("Library/Developer/Xcode");
    const QList<SpaceBucket> children{bucket(xcode + "/DerivedData", 8589934592),
                                      bucket(xcode + "/Archives", 2147483648)};
    // The folder measures 10 GiB, with children of 8 GiB and 2 GiB.
    lister.answer(xcode, 10737418240, children);

    // Written with "~" and "..": the folder is standardised first.
    lister.holdListings();
    service.browse("~/Library/Developer/Xcode/../Xcode");
    EXPECT_EQ(service.browsePath(), xcode);
    EXPECT_TRUE(service.isBrowsingFolder());
    EXPECT_TRUE(service.browseChildren().isEmpty());
    EXPECT_EQ(service.browseParentSize(), 0);
    lister.release(xcode);
    ASSERT_TRUE(waitUntil([&] { return !service.isBrowsingFolder(); }));

    // The number after the path is the minimum size the service asked for, 1 MiB.
    EXPECT_EQ(lister.calls(), QStringList({xcode + " 1048576"}));
    EXPECT_EQ(service.browseChildren(), children);
    EXPECT_EQ(service.browseParentSize(), 10737418240);
    EXPECT_EQ(service.browseGeneration(), 1);

    // The folder takes the measured size and children; its parent keeps the
    // size of the scan.
    ASSERT_TRUE(mapped(xcode).has_value());
    EXPECT_EQ(mapped(xcode)->size, 10737418240);
    EXPECT_EQ(mapped(xcode)->children, children);
    EXPECT_EQ(mapped(xcode)->title, "Xcode");
    EXPECT_EQ(mapped(home("Library/Developer"))->size, 16106127360);
    EXPECT_EQ(service.spaceMap().volumeUsedBytes, 214748364800);

    // The snapshot is written in the background, so loading it without this wait could come too
    // early.
    ScanResultCache::waitForBackgroundSaves();
    const std::optional<ScanResultCache::Snapshot> saved = ScanResultCache::load();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->spaceMap, service.spaceMap());
    EXPECT_EQ(saved->insights, service.insights());

    // The same folder again: applied again, the generation tells them apart.
    lister.release(xcode);
    service.browse(xcode);
    ASSERT_TRUE(waitUntil([&] { return service.browseGeneration() == 2; }));
    EXPECT_FALSE(service.isBrowsingFolder());
}

TEST_F(BrowsingTest, AListingWithoutChildrenKeepsTheOldOnes)
{
    const QString developer = home("Library/Developer");
    lister.answer(developer, 17179869184, {});
    service.browse(developer);
    ASSERT_TRUE(waitUntil([&] { return !service.isBrowsingFolder(); }));
    EXPECT_TRUE(service.browseChildren().isEmpty());
    EXPECT_EQ(mapped(developer)->size, 17179869184);
    ASSERT_EQ(mapped(developer)->children.size(), 1);
    EXPECT_EQ(mapped(developer)->children[0].path, home("Library/Developer/Xcode"));
}

TEST_F(BrowsingTest, AFolderOutsideTheMapIsShownButNotGrafted)
{
    const SpaceMapReport before = service.spaceMap();
    lister.answer("/usr/local", 3145728, {bucket("/usr/local/lib", 2097152)});
    service.browse("/usr/local");
    ASSERT_TRUE(waitUntil([&] { return !service.isBrowsingFolder(); }));
    EXPECT_EQ(service.browseChildren().size(), 1);
    EXPECT_EQ(service.browseGeneration(), 1);
    EXPECT_EQ(service.spaceMap(), before);
    // Nothing was grafted, so no snapshot is saved either.
    EXPECT_FALSE(ScanResultCache::load().has_value());
}

TEST_F(BrowsingTest, AnOlderListingIsDroppedWhenAnotherFolderWasOpened)
{
    const QString caches = home("Library/Caches"), downloads = home("Downloads");
    // Sizes 1 and 2 are markers that tell which of the two listings was applied.
    lister.answer(caches, 1, {bucket(caches + "/Google", 1048576)});
    lister.answer(downloads, 2, {bucket(downloads + "/big.iso", 4194304)});
    lister.holdListings();

    service.browse(caches);
    service.browse(downloads);
    lister.release(downloads);
    ASSERT_TRUE(waitUntil([&] { return service.browseGeneration() == 1; }));
    EXPECT_FALSE(service.isBrowsingFolder());

    lister.release(caches);
    // A call is logged before it waits at its gate, so two logged calls don't prove the older
    // listing has returned. The pause after this gives a wrongly applied result time to show.
    ASSERT_TRUE(waitUntil([&] { return lister.calls().size() == 2; }));
    QTest::qWait(100);
    EXPECT_EQ(service.browsePath(), downloads);
    EXPECT_EQ(service.browseParentSize(), 2);
    EXPECT_EQ(service.browseGeneration(), 1);
    EXPECT_EQ(mapped(caches)->size, 5368709120);
}

TEST_F(BrowsingTest, OpeningAnotherFolderKeepsTheBrowsingStateUntilItsListingReturns)
{
    const QString caches = home("Library/Caches"), downloads = home("Downloads");
    lister.holdListings();
    service.browse(caches);
    service.browse(downloads);
    // The older listing returns first and must not clear the flag, because downloads is still
    // being listed.
    lister.release(caches);
    QTest::qWait(100);
    EXPECT_TRUE(service.isBrowsingFolder());
    EXPECT_EQ(service.browseGeneration(), 0);
    lister.release(downloads);
    ASSERT_TRUE(waitUntil([&] { return !service.isBrowsingFolder(); }));
    EXPECT_EQ(service.browseGeneration(), 1);
}

TEST_F(BrowsingTest, ClosingDropsTheListingStillRunning)
{
    const QString caches = home("Library/Caches");
    lister.answer(caches, 1, {bucket(caches + "/Google", 1048576)});
    lister.holdListings();
    service.browse(caches);
    service.closeBrowse();
    EXPECT_FALSE(service.browsePath().has_value());
    EXPECT_FALSE(service.isBrowsingFolder());

    lister.release(caches);
    ASSERT_TRUE(waitUntil([&] { return lister.calls().size() == 1; }));
    QTest::qWait(100);
    EXPECT_FALSE(service.isBrowsingFolder());
    EXPECT_TRUE(service.browseChildren().isEmpty());
    EXPECT_EQ(service.browseGeneration(), 0);
    // Still the 5 GiB of the scan and not the 1 byte of the dropped listing.
    EXPECT_EQ(mapped(caches)->size, 5368709120);
}

TEST_F(BrowsingTest, GraftingStandardisesThePathsOfTheTree)
{
    SpaceMapReport map = service.spaceMap();
    map.roots[1].path = "/Applications/";
    service.setSpaceMap(map);
    // Applies a result directly, without a lister. The grafted folder is Downloads, yet the
    // trailing slash on the unrelated root is removed from its path and id as well.
    service.applyBrowsedChildren(home("Downloads"), 7, {});
    EXPECT_EQ(service.spaceMap().roots[1].path, "/Applications");
    EXPECT_EQ(service.spaceMap().roots[1].id, "/Applications");
    EXPECT_EQ(mapped(home("Downloads"))->size, 7);
}

TEST_F(DeveloperHomeTest, BrowsingMeasuresTheFolderOnDisk)
{
    // The service's own listing: children of at least 1 MiB, largest first.
    const QString downloads = home("Downloads");
    // makeFile takes a path relative to the environment's root, while home() gives an absolute
    // one.
    env.makeFile(QDir(env.root()).relativeFilePath(downloads + "/installer.dmg"), 2 * 1048576);
    env.makeFile(QDir(env.root()).relativeFilePath(downloads + "/old/video.mov"), 3 * 1048576);
    env.makeFile(QDir(env.root()).relativeFilePath(downloads + "/note.txt"), 4096);

    service.browse(downloads);
    ASSERT_TRUE(waitUntil([&] { return service.browseGeneration() == 1; }));
    QStringList listed;
    for (const SpaceBucket &child : service.browseChildren())
        listed.append(child.path);
    // The folder old holds 3 MiB and comes before the 2 MiB installer. note.txt has 4096 bytes,
    // below the 1 MiB minimum, and is left out.
    EXPECT_EQ(listed, QStringList({downloads + "/old", downloads + "/installer.dmg"}));
    EXPECT_GE(service.browseParentSize(), 5 * 1048576);

    const std::optional<SpaceBucket> grafted = SpaceBucket::find(service.spaceMap().roots, downloads);
    ASSERT_TRUE(grafted.has_value());
    EXPECT_EQ(grafted->size, service.browseParentSize());
    EXPECT_EQ(grafted->children, service.browseChildren());
}

} // namespace
