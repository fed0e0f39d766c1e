/*
 * Runs the removal of similar photos from the ticked selection through to the Trash, then checks
 * the status text, the recorded reclaim and the selection left behind. The fixture ties a scan
 * service, a window controller and a reclaim controller together; removeExtras() publishes a
 * group, selects it, prepares the request in the window state and lets the reclaim controller
 * carry it out. The work finishes in the background, so tests wait for the status message. Delayed
 * calls are replaced by a manual list, which lets a test inspect pending timers.
 */
#include "reclaim/ReclaimFixture.h"
#include "scan/ScanServiceTestSupport.h"

#include "platform/DelayedCalls.h"
#include "platform/PathUtils.h"
#include "scan/ResultQueries.h"
#include "views/shared/SimilarPhotoActions.h"
#include "views/window/ReclaimController.h"
#include "views/window/WindowController.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

constexpr qint64 kHundredMB = 100'000'000;

class SimilarRemovalTest : public ReclaimTest {
protected:
    void SetUp() override
    {
        ReclaimTest::SetUp();
        // The manual delays go in before the window is built, so that timers it starts end up in
        // the list the tests read.
        DelayedCalls::setSharedForTesting(&delays);
        window = std::make_unique<WindowController>(&scan);
        reclaim = std::make_unique<ReclaimController>(window.get());
        reclaim->setRecordReclaim([this](qint64 bytes, const QString &kind) { recorded.append({bytes, kind}); });
    }
    void TearDown() override
    {
        // Background work has to end before the objects it may use are destroyed. The reclaim
        // controller then goes before the window it was given a raw pointer to, and the shared
        // delays are reset only after both are gone.
        EXPECT_TRUE(waitUntil([&] { return !scan.hasUpkeepInFlight(); }));
        QThreadPool::globalInstance()->waitForDone();
        reclaim.reset();
        window.reset();
        DelayedCalls::setSharedForTesting(nullptr);
        ReclaimTest::TearDown();
    }
    SimilarPhoto photo(const QString &name, bool onDisk)
    {
        SimilarPhoto p;
        p.id = p.path = appendingPath(homeFolderPath(), QStringLiteral("Pictures/") + name);
        p.displayName = name;
        // The size is nominal: the file written below holds just 4096 bytes, so the megabytes in
        // the expected texts come from this field and not from the disk.
        p.size = kHundredMB;
        if (onDisk) {
            QDir().mkpath(QFileInfo(p.path).path());
            QFile file(p.path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        }
        return p;
    }
    // Selects the group, asks to remove its extras and confirms.
    void removeExtras(const SimilarPhotoGroup &group)
    {
        scan.setSimilarPhotoGroups({group});
        window->update([&](WindowState &s) { s.similarGroupSelection = group.id; });
        // Nothing here ticks the extras: selecting the group in the update above is what fills
        // similarPhotoSelection with every photo but the keep.
        const QSet<QString> extras = window->state().similarPhotoSelection;
        // A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
        // checks.
        ASSERT_EQ(extras.size(), group.photos.size() - 1);
        window->update([&](WindowState &s) {
            SimilarPhotoActions::prepareRemoveSimilar(s, ResultQueries::visibleSimilarPhotoGroups(scan.results()),
                                                      QStringList(extras.begin(), extras.end()));
        });
        reclaim->performTrash();
        ASSERT_TRUE(waitUntil([&] { return window->state().statusMessage.has_value(); }));
    }

    ManualDelayedCalls delays;
    // Declared before the scan service, whose initializer takes its environment from this volume;
    // members are built in declaration order and destroyed in reverse.
    FakeVolume volume;
    ScanService scan{volume.environment(), {}};
    std::unique_ptr<WindowController> window;
    std::unique_ptr<ReclaimController> reclaim;
    QList<QPair<qint64, QString>> recorded;
};

} // namespace

TEST_F(SimilarRemovalTest, ThreeOfFourRemovedCountInProportionAndRepointTheSelection)
{
    SimilarPhoto keep = photo(QStringLiteral("keep.jpg"), true);
    keep.size = 2 * kHundredMB; // the largest copy is the one kept
    // A library photo: the library is not available here, so it stays.
    SimilarPhoto gone = photo(QStringLiteral("IMG_9.HEIC"), false);
    gone.source = SimilarPhotoSource::photosLibrary;
    gone.assetLocalIdentifier = QStringLiteral("ASSET-9");
    gone.id = QStringLiteral("photos:ASSET-9");
    gone.path = QStringLiteral("Photos Library/IMG_9.HEIC");
    // Four extras are ticked, but only the three files on disk can go, so the count and the bytes
    // cover 3 × 100 MB = 300 MB and not the 400 MB asked for.
    const SimilarPhotoGroup group = SimilarPhotoGroup::make(
        {keep, photo(QStringLiteral("a.jpg"), true), photo(QStringLiteral("b.jpg"), true),
         photo(QStringLiteral("c.jpg"), true), gone});
    removeExtras(group);
    EXPECT_EQ(*window->state().statusMessage,
              QStringLiteral("Moved 3 similar photos to Trash (300 MB). The space comes back when the Trash is "
                             "emptied. See Recently Reclaimed."));
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded.first(), (QPair<qint64, QString>(3 * kHundredMB, QStringLiteral("similar"))));
    // The rebuilt group (keep + the copy that could not go) is selected with its extra ticked.
    const QList<SimilarPhotoGroup> groups = ResultQueries::visibleSimilarPhotoGroups(scan.results());
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(window->state().similarGroupSelection, groups.first().id);
    EXPECT_EQ(window->state().similarPhotoSelection, QSet<QString>{gone.id});

    // The status stays as long as a note, on the status line's own timer,
    // which a later message replaces.
    ASSERT_EQ(delays.pending().size(), 1);
    EXPECT_EQ(delays.pending().first().seconds, StatusTimes::note);
    window->update([](WindowState &s) { s.statusMessage = QStringLiteral("something else"); });
    // Still one pending call and not two: the new message has replaced the timer of the old one.
    ASSERT_EQ(delays.pending().size(), 1);
    EXPECT_EQ(window->state().statusMessage, QStringLiteral("something else"));
}

TEST_F(SimilarRemovalTest, AGroupThatVanishesClearsBothSelections)
{
    SimilarPhoto keep = photo(QStringLiteral("keep.jpg"), true);
    keep.size = 2 * kHundredMB;
    // With its only extra removed, the group is down to the keep alone, which is no longer a group
    // of similar photos.
    removeExtras(SimilarPhotoGroup::make({keep, photo(QStringLiteral("a.jpg"), true)}));
    EXPECT_TRUE(ResultQueries::visibleSimilarPhotoGroups(scan.results()).isEmpty());
    EXPECT_FALSE(window->state().similarGroupSelection);
    EXPECT_TRUE(window->state().similarPhotoSelection.isEmpty());
    EXPECT_EQ(recorded.first().first, kHundredMB);
}
