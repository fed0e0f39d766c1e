/*
 * Checks the texts and enabled flags that SimilarPhotosPresenter derives from a group, its ticks
 * and the scan state, without building a view. The photo() helper feeds SimilarPhotoGroup::make,
 * and the group then goes through detail(), row() or list(), whose plain result structs are
 * compared with literal strings. One constant three-photo group serves as the common input; a test
 * that needs a variant copies it or makes its own.
 */
#include "views/panes/similarPhotos/SimilarPhotosPresenter.h"

#include <gtest/gtest.h>

namespace {

SimilarPhoto photo(const QString &name, qint64 size, SimilarPhotoSource source = SimilarPhotoSource::file)
{
    SimilarPhoto p;
    p.source = source;
    // The prefix differs by source, so a file and a library photo of the same name still get
    // different ids.
    p.id = source == SimilarPhotoSource::file ? QStringLiteral("/p/") + name : QStringLiteral("photos:") + name;
    p.path = p.id;
    p.displayName = name;
    p.size = size;
    p.pixelWidth = 4032;
    p.pixelHeight = 3024;
    return p;
}

// Sizes differ so that the choice of the keep is unambiguous: the 3 MB photo stays, and the extras
// add up to 2 MB + 1 MB = 3 MB.
const SimilarPhotoGroup kGroup = SimilarPhotoGroup::make(
    {photo("keep.jpg", 3'000'000), photo("b.jpg", 2'000'000), photo("c.jpg", 1'000'000)});

} // namespace

TEST(SimilarPhotosPresenter, DetailFollowsTheSelection)
{
    struct Case {
        QSet<QString> selection;
        QString removeTitle;
        bool suggestedEnabled, clearEnabled;
    };
    const QString keep = kGroup.keepId;
    const QSet<QString> suggested = SimilarPhotosPresenter::suggestedSelection(kGroup);
    // The title sums the ticked photos: 2 + 1 = 3 MB for the extras, 6 MB once the keep is ticked
    // too, and neither count nor size without ticks. Selecting the suggestion is disabled only
    // where the ticks already equal it.
    const QList<Case> cases = {
        {suggested, QStringLiteral("Remove 2… (3 MB)"), false, true},
        {suggested + QSet<QString>{keep}, QStringLiteral("Remove 3… (6 MB)"), true, true},
        {{}, QStringLiteral("Remove…"), true, false},
    };
    for (const Case &c : cases) {
        const SimilarPhotosPresenter::Detail d = SimilarPhotosPresenter::detail(kGroup, c.selection);
        EXPECT_EQ(d.removeTitle, c.removeTitle);
        // Removing and clearing both need at least one tick, so one expected flag covers the two.
        EXPECT_EQ(d.removeEnabled, c.clearEnabled);
        EXPECT_EQ(d.selectSuggestedEnabled, c.suggestedEnabled);
        EXPECT_EQ(d.clearEnabled, c.clearEnabled);
        // The suggested reclaim never depends on the ticks.
        EXPECT_EQ(d.suggestedReclaim, QStringLiteral("3 MB"));
        EXPECT_EQ(d.photoCount, QStringLiteral("3"));
    }
    const SimilarPhotosPresenter::Detail fresh = SimilarPhotosPresenter::detail(kGroup, suggested);
    ASSERT_EQ(fresh.cards.size(), 3);
    EXPECT_TRUE(fresh.cards[0].isKeep);
    EXPECT_FALSE(fresh.cards[0].isSelected);
    EXPECT_EQ(fresh.cards[1].sizeLine, QStringLiteral("2 MB · 4032×3024"));
    EXPECT_EQ(fresh.cards[1].revealTitle, QStringLiteral("Show in Files"));
    EXPECT_EQ(fresh.cards[1].sourceText, QStringLiteral("Folder"));
    EXPECT_FALSE(fresh.libraryNote);
    // Toggling adds an absent id and takes out a present one, so two toggles of the keep lead back
    // to the suggestion.
    EXPECT_EQ(SimilarPhotosPresenter::toggled(suggested, keep), suggested + QSet<QString>{keep});
    EXPECT_EQ(SimilarPhotosPresenter::toggled(suggested + QSet<QString>{keep}, keep), suggested);
}

TEST(SimilarPhotosPresenter, LibraryPhotosAndRows)
{
    const SimilarPhotoGroup mixed = SimilarPhotoGroup::make(
        {photo("a.jpg", 5'000'000), photo("IMG_1.HEIC", 1'000'000, SimilarPhotoSource::photosLibrary)});
    const SimilarPhotosPresenter::Detail d = SimilarPhotosPresenter::detail(mixed, {});
    // One library photo in the group is enough to bring up the note.
    ASSERT_TRUE(d.libraryNote);
    EXPECT_EQ(d.cards[1].revealTitle, QStringLiteral("Open Photos"));
    EXPECT_EQ(d.cards[1].sourceText, QStringLiteral("Photo library"));

    const SimilarPhotosPresenter::Row row = SimilarPhotosPresenter::row(mixed);
    EXPECT_EQ(row.title, QStringLiteral("a.jpg"));
    EXPECT_EQ(row.subtitle, QStringLiteral("2 similar · keep 1 · Photo library"));
    EXPECT_EQ(row.reclaimLine, QStringLiteral("Reclaim 1 MB"));

    // A group whose keep is missing from its photos shows the first photo.
    SimilarPhotoGroup orphaned = kGroup;
    // Only the id changes after the group was made; its photos stay as they were, so no photo
    // matches the keep any more.
    orphaned.keepId = QStringLiteral("/p/elsewhere.jpg");
    EXPECT_EQ(SimilarPhotosPresenter::row(orphaned).title, QStringLiteral("keep.jpg"));
}

TEST(SimilarPhotosPresenter, EmptyStateOnlyAfterAScan)
{
    const SimilarPhotosPresenter::List done = SimilarPhotosPresenter::list({}, false, 0);
    EXPECT_TRUE(done.emptyState);
    const SimilarPhotosPresenter::List scanning = SimilarPhotosPresenter::list({}, true, 0);
    EXPECT_FALSE(scanning.emptyState);
    EXPECT_EQ(scanning.header, QStringLiteral("Similar groups (0)"));
    // The header has no byte figure when there is nothing to reclaim, rather than showing a zero.
    EXPECT_FALSE(scanning.headerBytes);
    EXPECT_TRUE(scanning.rows.isEmpty());
    const SimilarPhotosPresenter::List listed = SimilarPhotosPresenter::list({kGroup}, false, 3'000'000);
    EXPECT_EQ(listed.header, QStringLiteral("Similar groups (1)"));
    EXPECT_EQ(listed.headerBytes, QStringLiteral("3 MB"));

    // Not kept from the last scan: said only where the empty state shows.
    EXPECT_TRUE(SimilarPhotosPresenter::list({}, false, 0, true).notKept);
    EXPECT_FALSE(SimilarPhotosPresenter::list({}, false, 0, false).notKept);
    EXPECT_FALSE(SimilarPhotosPresenter::list({}, true, 0, true).notKept);
    EXPECT_FALSE(SimilarPhotosPresenter::list({kGroup}, false, 3'000'000, true).notKept);
}
