/*
 * Checks, without any widget, how similar photos are prepared for removal: the wording of the
 * note, the pending fields written to a WindowState, and the group and photos selected afterwards.
 * Photos are made by photo(), grouped through SimilarPhotoGroup::make, and looked up again by the
 * ids found in those groups.
 */
#include "views/shared/SimilarPhotoActions.h"
#include "views/window/WindowState.h"

#include <gtest/gtest.h>

namespace {

// A file's id is its path. A library photo has an id that differs from its path, "photos:c"
// against "Photos Library/c", and also carries an asset identifier.
SimilarPhoto photo(const QString &name, qint64 size, SimilarPhotoSource source = SimilarPhotoSource::file)
{
    SimilarPhoto p;
    p.source = source;
    p.id = source == SimilarPhotoSource::file ? QStringLiteral("/home/u/Pictures/") + name : QStringLiteral("photos:") + name;
    p.path = source == SimilarPhotoSource::file ? p.id : QStringLiteral("Photos Library/") + name;
    if (source == SimilarPhotoSource::photosLibrary)
        p.assetLocalIdentifier = name;
    p.displayName = name;
    p.size = size;
    return p;
}

// Tests pass the larger photos first and index the group in that order, so photos[1] of a.jpg and
// b.jpg is b.jpg.
SimilarPhotoGroup groupOf(const QList<SimilarPhoto> &photos) { return SimilarPhotoGroup::make(photos); }

} // namespace

TEST(SimilarPhotoActions, NoteListsFiveNamesThenTheRest)
{
    // Five names is the limit: 5 photos leave no tail, 6 leave one over and 7 leave two.
    struct Case {
        int count;
        QString tail;
    };
    for (const Case &c : {Case{5, QString()}, Case{6, QStringLiteral("\n…and 1 more")}, Case{7, QStringLiteral("\n…and 2 more")}}) {
        QList<SimilarPhoto> pending;
        // At 1000 bytes each the total in KB equals the count, so 6 photos read "6 KB".
        for (int i = 0; i < c.count; ++i)
            pending.append(photo(QStringLiteral("p%1.jpg").arg(i), 1000));
        const QString note = SimilarPhotoActions::removeNote(pending);
        EXPECT_TRUE(note.startsWith(QStringLiteral("Remove %1 similar photos (%2 KB).\n\n").arg(c.count).arg(c.count)))
            << note.toStdString();
        EXPECT_TRUE(note.endsWith(QStringLiteral("p0.jpg\np1.jpg\np2.jpg\np3.jpg\np4.jpg") + c.tail)) << note.toStdString();
        EXPECT_FALSE(note.contains(QStringLiteral("p5.jpg")));
    }
}

TEST(SimilarPhotoActions, NoteEndsWithTheLibraryPhotosSentence)
{
    // Only the library photo is counted in the closing sentence, 1 of 3, though it is listed by
    // name like the files.
    const QString note = SimilarPhotoActions::removeNote(
        {photo("a.jpg", 10), photo("b.jpg", 10), photo("c", 10, SimilarPhotoSource::photosLibrary)});
    EXPECT_TRUE(note.endsWith(
        QStringLiteral("a.jpg\nb.jpg\nc\n\n1 from the photo library go to its Recently Deleted album (not by deleting library files).")))
        << note.toStdString();
}

TEST(SimilarPhotoActions, PrepareTakesVisiblePhotosInGroupOrderOnce)
{
    const QList<SimilarPhotoGroup> groups = {groupOf({photo("a.jpg", 300), photo("b.jpg", 200)}),
                                             groupOf({photo("c.jpg", 500), photo("d.jpg", 100)})};
    WindowState state;
    state.pendingInstalledItemId = QStringLiteral("old");
    state.pendingTrashRemovesUnused = true;
    // The ids name d, b, d again and a path in no group. The result is b then d: group order, no
    // repeat, the unknown one dropped.
    const QStringList ids = {groups[1].photos[1].id, groups[0].photos[1].id, groups[1].photos[1].id,
                             QStringLiteral("/gone.jpg")};
    ASSERT_TRUE(SimilarPhotoActions::prepareRemoveSimilar(state, groups, ids));
    EXPECT_EQ(state.pendingTrash, (QStringList{groups[0].photos[1].id, groups[1].photos[1].id}));
    ASSERT_EQ(state.pendingSimilarPhotos.size(), 2);
    EXPECT_EQ(state.pendingSimilarPhotos[0].displayName, QStringLiteral("b.jpg"));
    EXPECT_TRUE(state.pendingTrashRemovesSimilar);
    EXPECT_FALSE(state.pendingTrashRemovesUnused);
    EXPECT_FALSE(state.pendingInstalledItemId);
    EXPECT_TRUE(state.confirmTrash);

    // When no id matches, the call reports false and must leave the state exactly as it was.
    WindowState untouched;
    EXPECT_FALSE(SimilarPhotoActions::prepareRemoveSimilar(untouched, groups, {QStringLiteral("/gone.jpg")}));
    EXPECT_EQ(untouched, WindowState());
}

TEST(SimilarPhotoActions, RepointFollowsTheKeptPhotoOrClears)
{
    const SimilarPhotoGroup first = groupOf({photo("a.jpg", 300), photo("b.jpg", 200)});
    const SimilarPhotoGroup second = groupOf({photo("c.jpg", 500), photo("d.jpg", 100), photo("e.jpg", 50)});
    WindowState state;
    state.similarGroupSelection = QStringLiteral("old");
    // The kept photo c.jpg leads to the second group, and the other photos there, d and e, become
    // the selection.
    SimilarPhotoActions::repointSelection(state, {first, second}, second.photos[0].id);
    EXPECT_EQ(state.similarGroupSelection, second.id);
    EXPECT_EQ(state.similarPhotoSelection, (QSet<QString>{second.photos[1].id, second.photos[2].id}));

    // The kept photo's group is no longer listed, so both selections are cleared.
    SimilarPhotoActions::repointSelection(state, {first}, second.photos[0].id);
    EXPECT_FALSE(state.similarGroupSelection);
    EXPECT_TRUE(state.similarPhotoSelection.isEmpty());

    state.similarGroupSelection = first.id;
    // Without a kept photo the selection is cleared, even though the selected group is still
    // listed.
    SimilarPhotoActions::repointSelection(state, {first, second}, std::nullopt);
    EXPECT_FALSE(state.similarGroupSelection);
}
