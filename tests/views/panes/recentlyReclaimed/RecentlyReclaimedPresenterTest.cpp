/*
 * Checks the pure functions that turn journal entries into what the pane shows: wording and tone
 * of a status, list rows, and the detail with its action. No widget, journal or file is involved;
 * entries are built in memory and the returned values compared. Kind, status and what is left in
 * the Trash together decide the result, so most tests walk a table of such combinations.
 */
#include "platform/Format.h"
#include "views/panes/recentlyReclaimed/RecentlyReclaimedPresenter.h"

#include <gtest/gtest.h>

using namespace RecentlyReclaimedPresenter;
using Kind = ReclaimJournalEntry::Kind;
using Status = ReclaimJournalEntry::Status;

namespace {

// Fills only the fields that fit the kind: a Trash entry gets both paths, a Photos entry its
// identifier, a Permanent entry neither. The time is fixed, so that the date can be checked.
ReclaimJournalEntry entry(const QString &id, Kind kind, Status status, qint64 bytes = 0)
{
    ReclaimJournalEntry e;
    e.id = id;
    e.kind = kind;
    e.status = status;
    e.displayName = "item " + id;
    e.bytes = bytes;
    e.reclaimedAtMs = 1'700'000'000'000;
    if (kind == Kind::Trash) {
        e.originalPath = "/home/u/" + id;
        e.trashPath = "/home/u/.local/share/Trash/files/" + id;
    }
    if (kind == Kind::Photos)
        e.photosLocalIdentifier = "ABC/L0/001";
    return e;
}

} // namespace

TEST(RecentlyReclaimedPresenter, StatusWordingByStatusAndKind)
{
    struct Case {
        Kind kind;
        Status status;
        StatusLook look;
    };
    const QString back = "arrow.uturn.backward.circle";
    // Kind and status both count. A Permanent kind with status Restorable reads "Cannot restore"
    // but keeps the arrow and accent tone, while a Trash kind with status Permanent has the same
    // words with the cross and the danger tone.
    const Case cases[] = {
        {Kind::Trash, Status::Restorable, {"Restorable until Trash is emptied", back, Tone::accent}},
        {Kind::Photos, Status::Restorable, {"Restorable in Photos (~30 days)", back, Tone::accent}},
        {Kind::Permanent, Status::Restorable, {"Cannot restore", back, Tone::accent}},
        {Kind::Photos, Status::Restored, {"Restored", "checkmark.circle", Tone::safe}},
        {Kind::Trash, Status::Gone, {"Gone from Trash", "xmark.octagon", Tone::danger}},
        {Kind::Trash, Status::Permanent, {"Cannot restore", "xmark.octagon", Tone::danger}},
    };
    // The kind and status are printed as numbers on a mismatch, to tell which row failed.
    for (const Case &c : cases)
        EXPECT_EQ(statusLook(entry("a", c.kind, c.status)), c.look) << int(c.kind) << int(c.status);
}

TEST(RecentlyReclaimedPresenter, ListShowsClearFinishedOnlyWithFinishedEntries)
{
    EXPECT_TRUE(list({}).empty);
    EXPECT_TRUE(list({}).rows.isEmpty());

    // Neither entry counts as finished: a permanent removal does not bring up the clear button,
    // although nothing more can be done with it.
    const QList<ReclaimJournalEntry> open{entry("a", Kind::Trash, Status::Restorable, 4096),
                                          entry("b", Kind::Permanent, Status::Permanent, 0)};
    const List openList = list(open);
    EXPECT_FALSE(openList.empty);
    EXPECT_FALSE(openList.showsClearFinished);
    ASSERT_EQ(openList.rows.size(), 2);
    EXPECT_EQ(openList.rows[0].id, "a");
    EXPECT_EQ(openList.rows[0].sizeText, formatByteCount(4096));
    EXPECT_TRUE(openList.rows[1].sizeText.isEmpty()); // 0 bytes: no size

    // Each status is added alone to a fresh copy of the open entries, so one finished entry among
    // others is shown to be enough.
    for (Status finished : {Status::Restored, Status::Gone}) {
        auto entries = open;
        entries.append(entry("c", Kind::Trash, finished));
        EXPECT_TRUE(list(entries).showsClearFinished);
    }
}

TEST(RecentlyReclaimedPresenter, DetailOffersTheActionThatFits)
{
    struct Case {
        ReclaimJournalEntry entry;
        Action action;
        QString text;
        Tone tone;
    };
    // A Trash entry that does not know where its copy lies. Its status still says Restorable, but
    // no action can be offered.
    ReclaimJournalEntry withoutTrash = entry("t", Kind::Trash, Status::Restorable);
    withoutTrash.trashPath.reset();
    // Restored and Gone settle the action by status. Under Restorable the kind chooses: Trash
    // gives Put Back, Photos opens Photos, and Permanent cannot be restored in spite of its
    // status. Only the cases that offer a button or nothing at all have an empty text.
    const Case cases[] = {
        {entry("t", Kind::Trash, Status::Restorable), Action::putBack, "", Tone::secondary},
        {entry("t", Kind::Photos, Status::Restorable), Action::openPhotos, "", Tone::secondary},
        {entry("t", Kind::Permanent, Status::Permanent), Action::cannotRestore,
         "Cannot restore — this reclaim used a permanent remover.", Tone::danger},
        {entry("t", Kind::Permanent, Status::Restorable), Action::cannotRestore,
         "Cannot restore — this reclaim used a permanent remover.", Tone::danger},
        {entry("t", Kind::Trash, Status::Restored), Action::alreadyRestored, "Already restored.", Tone::secondary},
        {entry("t", Kind::Trash, Status::Gone), Action::gone,
         "No longer in Trash (emptied or moved elsewhere). Permanently unrecoverable from Sweepstead.", Tone::danger},
        {withoutTrash, Action::none, "", Tone::secondary},
    };
    for (const Case &c : cases) {
        // The selected id has to match the entry in the list; all cases use "t" for that reason.
        const Detail d = detail({c.entry}, QStringLiteral("t"));
        EXPECT_TRUE(d.hasEntry);
        EXPECT_EQ(d.action, c.action) << d.status.text.toStdString();
        EXPECT_EQ(d.actionText, c.text);
        EXPECT_EQ(d.actionTone, c.tone);
    }
}

TEST(RecentlyReclaimedPresenter, DetailWithoutAMatchingEntryShowsTheRestoreLimits)
{
    const QList<ReclaimJournalEntry> entries{entry("a", Kind::Trash, Status::Restorable, 8192)};
    // Two ways to have no entry: nothing is selected, or the selected id is no longer in the list,
    // as after clearing. Both must give the same empty detail and not fail.
    EXPECT_FALSE(detail(entries, std::nullopt).hasEntry);
    EXPECT_FALSE(detail(entries, QStringLiteral("gone-after-clear")).hasEntry);
    EXPECT_TRUE(restoreLimitsText().startsWith("Recoverability:\n• Trash"));

    const Detail d = detail(entries, QStringLiteral("a"));
    EXPECT_EQ(d.title, "item a");
    // Size and date are compared with the output of the same formatters, so their exact format is
    // not fixed here, apart from the " at " between date and time.
    EXPECT_EQ(d.sizeText, formatByteCount(8192));
    EXPECT_EQ(d.originalPath, "/home/u/a");
    EXPECT_EQ(d.dateText, dateText(1'700'000'000'000));
    EXPECT_TRUE(d.dateText.contains(" at "));
}

// An item left in the Trash without its record (another program emptied it
// only in part) is not called gone: its row and detail say so with what is
// left, the detail says where, and Put Back is offered, whatever status an
// older copy of the journal gave it. Once gone all the way it is finished.
TEST(RecentlyReclaimedPresenter, AnItemLeftWithoutItsRecordSaysWhatIsLeftAndWhere)
{
    // The recorded size stays 60,600,000 bytes, while files and bytes describe what remains. For
    // these two, nullopt means not known and differs from 0, which means that only empty folders
    // are left.
    const auto left = [](Status status, std::optional<qint64> files, std::optional<qint64> bytes) {
        ReclaimJournalEntry e = entry("mod", Kind::Trash, status, 60'600'000);
        e.trashInfoGone = true;
        e.leftFiles = files;
        e.leftBytes = bytes;
        return e;
    };
    const QString where = "“/home/u/.local/share/Trash/files/mod”";
    // The size shown is that of the rest when it is known: 36,700,000 gives "36.7 MB" although
    // 60.6 MB was recorded. Zero gives no size at all, and an unknown rest falls back to the
    // recorded "60.6 MB". The sentence changes with the count too: "148 files ... lists them", "1
    // file ... lists it", "empty folders" for 0, and "what is left of it" without numbers.
    const struct {
        ReclaimJournalEntry entry;
        QString size;
        QString text;
    } cases[] = {
        {left(Status::Restorable, 148, 36'700'000), "36.7 MB",
         "Its record in the Trash is gone, but 148 files (36.7 MB) of it are still in " + where
             + ", where no Trash program lists them. Put Back brings back what is left."},
        {left(Status::Gone, 1, 4096), "4 KB",
         "Its record in the Trash is gone, but 1 file (4 KB) of it is still in " + where
             + ", where no Trash program lists it. Put Back brings back what is left."},
        {left(Status::Restorable, 0, 0), "",
         "Its record in the Trash is gone, but its empty folders are still in " + where
             + ", where no Trash program lists them. Put Back brings back what is left."},
        {left(Status::Restorable, std::nullopt, std::nullopt), "60.6 MB",
         "Its record in the Trash is gone, but what is left of it is still in " + where
             + ", where no Trash program lists it. Put Back brings back what is left."},
    };
    for (const auto &c : cases) {
        // One look serves all four cases, as the figures appear only in the size and in the
        // sentence. The second case has status Gone, yet it must not read as gone.
        const StatusLook look{"Left in Trash, unlisted", "exclamationmark.triangle.fill", Tone::review};
        EXPECT_EQ(statusLook(c.entry), look);
        const List rows = list({c.entry});
        ASSERT_EQ(rows.rows.size(), 1);
        EXPECT_EQ(rows.rows[0].sizeText, c.size);
        // Clearing finished entries must not be offered for an item that still takes up room in
        // the Trash.
        EXPECT_FALSE(rows.showsClearFinished);
        const Detail shown = detail({c.entry}, c.entry.id);
        EXPECT_EQ(shown.action, Action::putBack);
        EXPECT_EQ(shown.sizeText, c.size);
        EXPECT_EQ(shown.leftText, c.text);
    }
    // Restored, or emptied all the way: no word of what is left.
    ReclaimJournalEntry restored = left(Status::Restored, 148, 36'700'000);
    // The missing record and the counts are still set on this entry, so it is the status Restored
    // alone that silences them.
    EXPECT_EQ(statusLook(restored).text, "Restored");
    EXPECT_TRUE(detail({restored}, restored.id).leftText.isEmpty());
    EXPECT_TRUE(list({restored}).showsClearFinished);
    // Built without the missing-record mark and without counts, so status Gone keeps its plain
    // meaning here.
    ReclaimJournalEntry gone = entry("mod", Kind::Trash, Status::Gone, 60'600'000);
    EXPECT_EQ(statusLook(gone).text, "Gone from Trash");
    EXPECT_TRUE(list({gone}).showsClearFinished);
}
