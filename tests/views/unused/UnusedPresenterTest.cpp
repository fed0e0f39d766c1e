/*
 * Checks the texts, rows, buttons and state changes behind the unused files pane without building
 * a widget. Most tests fill an Inputs value, call content() and read the titles, bulk bar or rows
 * it returns. The others work on a WindowState, where selecting files sets the focus and preparing
 * a move to the Trash fills the pending paths, the note and the confirmation flag. The files are
 * only described, never created, and their names and sizes are chosen so that the expected texts
 * can be worked out by hand.
 */
#include "views/panes/unused/UnusedPresenter.h"
#include "views/window/WindowState.h"
#include "platform/NativeName.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// The path doubles as the id, so tests can pass either where a selection or a pending path is
// expected.
UnusedFile file(const QString &path, qint64 size, UnusedFileKind kind = UnusedFileKind::document)
{
    UnusedFile f;
    f.id = f.path = path;
    f.size = size;
    f.kind = kind;
    f.lastUsed = QDateTime::currentDateTimeUtc().addDays(-400);
    f.ageDays = 400;
    return f;
}

// Numbers are padded to two digits (f00, f01 ... f11), so order by name and by number agree. At
// 1000 bytes each, n files add up to n KB, which the Trash note test relies on.
QList<UnusedFile> files(int count)
{
    QList<UnusedFile> list;
    for (int i = 0; i < count; ++i)
        list.append(file(QDir::homePath() + QStringLiteral("/Documents/f%1.pdf").arg(i, 2, 10, QLatin1Char('0')), 1000));
    return list;
}

} // namespace

TEST(UnusedPresenter, TitlesAndEmptyTexts)
{
    struct Case {
        SidebarFilter filter;
        bool showAll;
        QString title;
    };
    // Showing all files changes only the title of the main list; Downloads and the kinds keep
    // theirs. Kind ids are matched by exact case: "video" gives "Video", while "Video" is unknown
    // and falls back to "Files".
    const QList<Case> cases = {
        {SidebarFilter::unusedFiles(), false, QStringLiteral("Unused (3)")},
        {SidebarFilter::unusedFiles(), true, QStringLiteral("Personal files (3)")},
        {SidebarFilter::unusedDownloads(), true, QStringLiteral("Downloads (3)")},
        {SidebarFilter::unusedKind(QStringLiteral("video")), false, QStringLiteral("Video (3)")},
        {SidebarFilter::unusedKind(QStringLiteral("archive")), true, QStringLiteral("Archives (3)")},
        {SidebarFilter::unusedKind(QStringLiteral("Video")), false, QStringLiteral("Files (3)")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UnusedPresenter::sectionTitle(c.filter, c.showAll, 3), c.title);

    UnusedPresenter::Inputs in;
    in.preferences.showAllFiles = false;
    // The age note quotes the limit for documents, so 240 here becomes "~240 days" below.
    in.preferences.afterDaysDocument = 240;
    UnusedPresenter::Content empty = UnusedPresenter::content(in);
    EXPECT_TRUE(empty.emptyState);
    EXPECT_FALSE(empty.bulkBar);
    EXPECT_EQ(empty.emptyTitle, QStringLiteral("No old files found"));
    EXPECT_TRUE(empty.emptyMessage.endsWith(QStringLiteral("Switch to All files to include recent downloads. Photos "
                                                           "libraries and app packages are skipped.")));
    EXPECT_EQ(empty.ageNote, QStringLiteral("Older than ~240 days (per type in Settings)"));

    // After a restart the list was not kept: it does not claim nothing was found.
    in.notKept = true;
    const UnusedPresenter::Content notKept = UnusedPresenter::content(in);
    EXPECT_TRUE(notKept.emptyState);
    EXPECT_EQ(notKept.emptyTitle, QStringLiteral("Unused files"));
    EXPECT_EQ(notKept.emptyMessage, QStringLiteral("Not kept from the last scan \u2014 scan to list them."));
    // Put back so that the next block tests a running scan and nothing else.
    in.notKept = false;

    in.preferences.showAllFiles = true;
    in.isScanning = true;
    const UnusedPresenter::Content scanning = UnusedPresenter::content(in);
    // A running scan holds back the empty state although there are no files. The empty texts are
    // filled in all the same, so callers have to look at emptyState before they show them.
    EXPECT_FALSE(scanning.emptyState);
    EXPECT_EQ(scanning.sectionTitle, QStringLiteral("Personal files (0)"));
    EXPECT_FALSE(scanning.bulkBar);
    EXPECT_EQ(scanning.emptyTitle, QStringLiteral("No large personal files found"));
    EXPECT_EQ(scanning.ageNote, QStringLiteral("Including recent files — even new ones can be trash"));
}

TEST(UnusedPresenter, BulkBarCountsIdsEvenFromAnotherFilter)
{
    // refused and trash have defaults so that most rows can leave them out. trash takes the value
    // of clear in the same row: without refused files, the Trash is offered whenever something is
    // selected.
    struct Case {
        QSet<QString> selection;
        bool selectAll, clear;
        std::optional<QString> selected;
        QSet<QString> refused = {};
        bool trash = clear;
    };
    const QList<UnusedFile> listed = files(2);
    // Two files are listed. One selected id leaves "Select all" on (1 is not 2), two turn it off.
    // With both selected and one refused, the Trash stays on for the other, while the text still
    // counts both.
    const QList<Case> cases = {
        {{}, true, false, std::nullopt},
        {{listed[0].id}, true, true, QStringLiteral("1 selected")},
        {{listed[0].id, listed[1].id}, false, true, QStringLiteral("2 selected")},
        // Two ids, one kept from the Downloads list: the counts match, so "Select all" is off.
        {{listed[0].id, QStringLiteral("/home/u/Downloads/x.zip")}, false, true, QStringLiteral("2 selected")},
        // What the Trash guard refuses is no reason to offer the Trash.
        {{listed[0].id}, true, true, QStringLiteral("1 selected"), {listed[0].id}, false},
        {{listed[0].id, listed[1].id}, false, true, QStringLiteral("2 selected"), {listed[0].id}, true},
    };
    for (const Case &c : cases) {
        UnusedPresenter::Inputs in;
        in.files = listed;
        in.selection = c.selection;
        in.refused = c.refused;
        const UnusedPresenter::Content content = UnusedPresenter::content(in);
        EXPECT_TRUE(content.bulkBar);
        EXPECT_EQ(content.selectAllEnabled, c.selectAll);
        EXPECT_EQ(content.clearEnabled, c.clear);
        EXPECT_EQ(content.trashEnabled, c.trash);
        EXPECT_EQ(content.selectedText, c.selected);
    }
}

TEST(UnusedPresenter, RowsHideTheKindUnderAKindFilter)
{
    UnusedPresenter::Inputs in;
    in.files = {file(QStringLiteral("/h/a.mov"), 2'000'000, UnusedFileKind::video),
                file(QStringLiteral("/h/b.mp3"), 5000, UnusedFileKind::audio)};
    QList<UnusedPresenter::Row> rows = UnusedPresenter::content(in).rows;
    // The bar stays visible with nothing selected; only the count text is absent.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, QStringLiteral("a.mov"));
    EXPECT_EQ(rows[0].kindChip, QStringLiteral("Video"));
    EXPECT_TRUE(rows[0].thumbnail);
    // Sizes use decimal units, so 2,000,000 bytes read as 2 MB.
    EXPECT_EQ(rows[0].sizeText, QStringLiteral("2 MB"));
    EXPECT_FALSE(rows[1].thumbnail);
    EXPECT_EQ(rows[1].symbol, QStringLiteral("waveform"));
    // With the list narrowed to one kind, a chip on each row would repeat what the filter already
    // says.
    in.filter = SidebarFilter::unusedKind(QStringLiteral("video"));
    EXPECT_FALSE(UnusedPresenter::content(in).rows[0].kindChip);
}

// A name that is not UTF-8 shows its odd bytes spelt out, apart from its
// twin spelt with U+FFFD, and the Trash is asked for its own path.
TEST(UnusedPresenter, ANameThatIsNotUtf8IsShownReadablyAndTrashedByItsOwnPath)
{
    // In C++ a hex escape runs on for as long as hex digits follow. The "s" and the "." end it
    // here, so each escape is the single byte E9, which is not valid UTF-8 in this position.
    const QString odd = QStringLiteral("/h/") + NativeName::text("r\xE9sum\xE9.pdf");
    UnusedPresenter::Inputs in;
    in.files = {file(odd, 3000), file(QStringLiteral("/h/r\uFFFDsum\uFFFD.pdf"), 2000)};
    const QList<UnusedPresenter::Row> rows = UnusedPresenter::content(in).rows;
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, QStringLiteral("r\\xE9sum\\xE9.pdf"));
    EXPECT_EQ(rows[1].name, QStringLiteral("r\uFFFDsum\uFFFD.pdf"));

    WindowState state;
    ASSERT_TRUE(UnusedPresenter::prepareTrashUnusedFiles(state, {in.files[0]}));
    EXPECT_TRUE(state.trashNote.endsWith(QStringLiteral("\n\nr\\xE9sum\\xE9.pdf"))) << state.trashNote.toStdString();
    // The note carries the spelt-out name for people to read, while the pending list keeps the
    // path that leads to the file. Using the readable form here would ask for a file that does not
    // exist.
    EXPECT_EQ(state.pendingTrash, QStringList{odd});
}

TEST(UnusedPresenter, TrashNotesNameFiveAndSkipVanishedIds)
{
    struct Case {
        int count;
        QString tail;
    };
    // A note lists at most five names and counts the rest: five files end with f04.pdf, six add "1
    // more" (6 - 5) and twelve add "7 more" (12 - 5).
    for (const Case &c : {Case{5, QStringLiteral("f04.pdf")}, Case{6, QStringLiteral("f04.pdf\n…and 1 more")},
                          Case{12, QStringLiteral("f04.pdf\n…and 7 more")}}) {
        const QList<UnusedFile> visible = files(c.count);
        QStringList asked;
        // The files are asked for by paths with the home folder shortened to "~", which
        // matchedFiles() has to resolve. The copy is needed because replace() changes the string
        // it is called on.
        for (const UnusedFile &f : visible)
            asked.append(QString(f.path).replace(QDir::homePath(), QStringLiteral("~")));
        // An id with no visible file is dropped without failing the request, so the number of
        // matches stays at c.count.
        asked.append(QStringLiteral("~/Documents/vanished.pdf"));
        const QList<UnusedFile> matched = UnusedPresenter::matchedFiles(visible, asked);
        ASSERT_EQ(matched.size(), c.count);
        WindowState state;
        // Left over from a photo removal, as it were. Preparing files must lower this flag and
        // raise the one for unused files, or the move would be treated as the wrong kind.
        state.pendingTrashRemovesSimilar = true;
        ASSERT_TRUE(UnusedPresenter::prepareTrashUnusedFiles(state, matched));
        // The count fills both gaps: with 1000 bytes per file, 12 files weigh 12 KB.
        EXPECT_TRUE(state.trashNote.startsWith(QStringLiteral("Move %1 personal files to Trash (%2 KB).\n\nConfirm they "
                                                              "are not unique personal data before continuing.\n\nf00.pdf\n")
                                                   .arg(c.count)
                                                   .arg(c.count)))
            << state.trashNote.toStdString();
        EXPECT_TRUE(state.trashNote.endsWith(c.tail)) << state.trashNote.toStdString();
        EXPECT_EQ(state.pendingTrash.size(), c.count);
        EXPECT_TRUE(state.pendingTrashRemovesUnused);
        EXPECT_FALSE(state.pendingTrashRemovesSimilar);
        EXPECT_TRUE(state.confirmTrash);
    }
    WindowState state;
    // When no asked file is left, preparing returns false and leaves the state exactly as it was,
    // so no empty confirmation can open.
    EXPECT_FALSE(UnusedPresenter::prepareTrashUnusedFiles(
        state, UnusedPresenter::matchedFiles(files(2), {QStringLiteral("~/Documents/vanished.pdf")})));
    EXPECT_EQ(state, WindowState());
}

TEST(UnusedPresenter, FocusIsTheGreatestSelectedPath)
{
    WindowState state;
    UnusedPresenter::setSelection(state, {QStringLiteral("/Users/u/b.mov")});
    // Adding a.mov does not take the focus from b.mov, because b.mov is the greater path.
    UnusedPresenter::setSelection(state, {QStringLiteral("/Users/u/b.mov"), QStringLiteral("/Users/u/a.mov")});
    EXPECT_EQ(state.unusedFocus, QStringLiteral("/Users/u/b.mov"));
    // Ignoring a file takes it out of the selection. The focus stays while its own file is still
    // selected, and goes once the last one is ignored.
    UnusedPresenter::forgetIgnored(state, QStringLiteral("/Users/u/a.mov"));
    EXPECT_EQ(state.unusedFocus, QStringLiteral("/Users/u/b.mov"));
    UnusedPresenter::forgetIgnored(state, QStringLiteral("/Users/u/b.mov"));
    EXPECT_FALSE(state.unusedFocus);
    EXPECT_TRUE(state.unusedSelection.isEmpty());
    UnusedPresenter::setSelection(state, {});
    EXPECT_FALSE(state.unusedFocus);
}

TEST(UnusedPresenter, HeroChipPerFilterAndPlace)
{
    const UnusedFile downloaded = file(QDir::homePath() + QStringLiteral("/Downloads/setup.zip"), 10, UnusedFileKind::archive);
    const UnusedFile document = file(QDir::homePath() + QStringLiteral("/Documents/a.pdf"), 10);
    struct Case {
        SidebarFilter filter;
        UnusedFile file;
        QString chip;
    };
    // The chip names place and kind, less whatever the filter already states. For the zip in
    // Downloads, the main list shows both, the Downloads filter leaves the kind and the archive
    // filter leaves the place.
    const QList<Case> cases = {
        {SidebarFilter::unusedFiles(), downloaded, QStringLiteral("Downloads · Archives")},
        {SidebarFilter::unusedDownloads(), downloaded, QStringLiteral("Archives")},
        {SidebarFilter::unusedKind(QStringLiteral("archive")), downloaded, QStringLiteral("Downloads")},
        {SidebarFilter::unusedFiles(), document, QStringLiteral("Personal · Documents")},
        {SidebarFilter::unusedKind(QStringLiteral("document")), document, QStringLiteral("Personal")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UnusedPresenter::heroChip(c.filter, c.file), c.chip);
    EXPECT_EQ(UnusedPresenter::facts(downloaded).last().value, QStringLiteral("Downloads"));
    EXPECT_EQ(UnusedPresenter::facts(document).size(), 2);
}

TEST(UnusedPresenter, ActionBarsBySelection)
{
    auto titles = [](int selected) {
        QStringList list;
        for (const auto &button : UnusedPresenter::actionBar(selected))
            list.append(button.title);
        return list;
    };
    // Every kind of file opens the one way, under one name.
    EXPECT_EQ(titles(1), (QStringList{"Open", "Show in Files", "Ignore", "Move to Trash…"}));
    // The label carries a count for several files; none and one share the plain wording.
    EXPECT_EQ(titles(3), (QStringList{"Open", "Show in Files", "Ignore", "Move 3 selected to Trash…"}));
    EXPECT_EQ(titles(0), (QStringList{"Open", "Show in Files", "Ignore", "Move to Trash…"}));
    QStringList refused;
    // The second argument says the selection is refused: the Trash button is then left out
    // altogether, not just disabled.
    for (const auto &button : UnusedPresenter::actionBar(1, true))
        refused.append(button.title);
    EXPECT_EQ(refused, (QStringList{"Open", "Show in Files", "Ignore"}));
    // Several selected: the Trash names those the guard allows, if any.
    EXPECT_EQ(UnusedPresenter::actionBar(3, false, 2).last().title, QStringLiteral("Move 2 selected to Trash…"));
    // The third argument is how many of the selected files may go. With two of three allowed the
    // label says 2; with none the button is gone and "Ignore" comes last.
    EXPECT_EQ(UnusedPresenter::actionBar(3, true, 0).last().title, QStringLiteral("Ignore"));
    EXPECT_EQ(UnusedPresenter::previewKind(UnusedFileKind::archive), UnusedPresenter::Preview::none);
    EXPECT_EQ(UnusedPresenter::previewKind(UnusedFileKind::audio), UnusedPresenter::Preview::media);
}
