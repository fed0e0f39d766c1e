/*
 * Checks the rules and wording behind the biggest-wins screens without building a window: list
 * rows, menus, Trash routes, related lists, cards, notes and the detail plan. Inputs are plain
 * structs, and the results are mostly compared as complete strings or lists, so a change of
 * wording or order shows up here. The functions that prepare a confirmation write into a
 * WindowState; when they refuse, that state must stay equal to a fresh one. The small builders at
 * the top fix the path, size and verdict that many expected texts repeat.
 */
#include "reclaim/RemoverFixture.h"
#include "scan/ScanFixture.h"
#include "views/findings/FindingTestData.h"
#include "views/panes/biggestWins/BiggestWinsPresenter.h"
#include "views/panes/biggestWins/ScanCompleteCardPresenter.h"
#include "views/shared/BiggestWinDetailPresenter.h"
#include "views/shared/FindingActions.h"
#include "views/shared/InsightActions.h"
#include "views/shared/SafeJunkActions.h"

#include <gtest/gtest.h>

namespace {

using Kind = BiggestWinsPresenter::Row::Kind;
using Role = BiggestWinsPresenter::MenuItem::Role;

ScanFixture::Results fixture() { return ScanFixture::load(QStringLiteral("developer-home.json")); }

// The id doubles as the title, and the children start out empty, so a test that needs subfolders
// adds them itself.
SpaceBucket bucket(const QString &id, const QString &path, qint64 size)
{
    SpaceBucket b;
    b.id = id;
    b.title = id;
    b.path = path;
    b.size = size;
    return b;
}

// Reduces the rows to their kinds, so one comparison checks both which rows appear and their
// order.
QList<Kind> kinds(const QList<BiggestWinsPresenter::Row> &rows)
{
    QList<Kind> out;
    for (const auto &row : rows)
        out.append(row.kind);
    return out;
}

// Builds a win with fixed text fields. The 2'500'000'000 bytes appear as "2.5 GB" in the notes,
// and the path and "Verdict." appear there word for word, so changing them here breaks those
// expectations.
ReclaimInsight insight(ReclaimInsightKind kind, Safety safety, std::optional<ReclaimShellAction> shell = std::nullopt)
{
    ReclaimInsight i;
    i.id = QStringLiteral("win");
    i.kind = kind;
    i.safety = safety;
    i.path = QStringLiteral("/home/test/Projects/old-app");
    i.size = 2'500'000'000;
    i.safetyVerdict = QStringLiteral("Verdict.");
    i.reclaimShell = shell;
    return i;
}

// The arguments stay empty on purpose: the texts under test show the label, such as "flutter
// clean", and not a command line put together from the executable.
ReclaimShellAction shell(const QString &label, const QString &executable)
{
    return ReclaimShellAction{label, executable, {}};
}

} // namespace

TEST(BiggestWinsPresenterTest, SectionsFollowInsightsScanningHomeAndCard)
{
    const auto results = fixture();
    const SpaceBucket home = bucket(QStringLiteral("home"), homeFolderPath(), 120'000'000'000);
    // One set of inputs with the row kinds it must give. browseHome is compared only when the
    // first row is the empty state.
    struct Case {
        const char *name;
        QList<ReclaimInsight> insights;
        bool scanning;
        std::optional<SpaceBucket> home;
        bool roots;
        bool card;
        qint64 safeJunk, safeInsights;
        QList<Kind> expected;
        bool browseHome;
    };
    // An empty, idle pane shows the empty state alone, even with 5 and 5 safe bytes. Otherwise a
    // home bucket adds a header and its row, and the ranked header follows. The compact card needs
    // safe bytes from either source and the big card hidden: 100 and 0 or 0 and 7 show it, while 0
    // and 0, or 100 and 100 with the big card up, do not.
    const QList<Case> cases{
        {"empty, nothing to browse", {}, false, std::nullopt, false, false, 0, 0, {Kind::emptyState}, false},
        {"empty with roots only", {}, false, std::nullopt, true, false, 0, 0, {Kind::emptyState}, true},
        {"empty with home", {}, false, home, true, false, 5, 5, {Kind::emptyState}, true},
        {"scanning without insights", {}, true, home, true, false, 0, 0,
         {Kind::header, Kind::home, Kind::header}, false},
        {"scanning, no home yet", {}, true, std::nullopt, false, false, 0, 0, {Kind::header}, false},
        {"card shown hides the safe junk",
         results.insights, false, home, true, true, 100, 100,
         {Kind::header, Kind::home, Kind::header, Kind::insight, Kind::insight, Kind::insight}, false},
        {"card hidden shows it", results.insights, false, home, true, false, 100, 0,
         {Kind::header, Kind::home, Kind::safeJunkCard, Kind::header, Kind::insight, Kind::insight, Kind::insight},
         false},
        {"only safe insight bytes", results.insights, false, std::nullopt, true, false, 0, 7,
         {Kind::safeJunkCard, Kind::header, Kind::insight, Kind::insight, Kind::insight}, false},
        {"nothing safe: no card", results.insights, false, std::nullopt, true, false, 0, 0,
         {Kind::header, Kind::insight, Kind::insight, Kind::insight}, false},
    };
    for (const Case &c : cases) {
        BiggestWinsPresenter::Inputs in;
        in.insights = c.insights;
        in.isScanning = c.scanning;
        in.homeBucket = c.home;
        in.hasSpaceRoots = c.roots;
        in.showScanCompleteCard = c.card;
        in.safeJunkBytes = c.safeJunk;
        in.safeInsightsBytes = c.safeInsights;
        const auto rows = BiggestWinsPresenter::rows(in);
        // The case name is added to the failure text, since all the cases share this one loop.
        EXPECT_EQ(kinds(rows), c.expected) << c.name;
        if (rows.first().kind == Kind::emptyState) {
            EXPECT_EQ(rows.first().browseHome, c.browseHome) << c.name;
            EXPECT_EQ(rows.first().subtitle, BiggestWinsPresenter::kEmptyMessage) << c.name;
            EXPECT_EQ(rows.first().action, "Start Scan") << c.name;
        }
    }

    // After a scan that found nothing to rank the pane says so, not "Start a scan".
    BiggestWinsPresenter::Inputs scanned;
    // Only this flag and the home bucket are set. The flag changes the message and the button,
    // while the home bucket still allows browsing.
    scanned.scanned = true;
    scanned.homeBucket = home;
    const auto afterScan = BiggestWinsPresenter::rows(scanned);
    ASSERT_EQ(kinds(afterScan), QList<Kind>{Kind::emptyState});
    EXPECT_EQ(afterScan.first().subtitle, BiggestWinsPresenter::kEmptyAfterScanMessage);
    EXPECT_EQ(afterScan.first().action, "Scan Again");
    EXPECT_TRUE(afterScan.first().browseHome);

    BiggestWinsPresenter::Inputs in;
    in.insights = results.insights;
    in.homeBucket = home;
    // No safe bytes are set, so no compact card shifts the positions: 0 is the browse header, 1
    // the home row, 2 the ranked header and 3 the first win.
    const auto rows = BiggestWinsPresenter::rows(in);
    EXPECT_EQ(rows[0].title, QStringLiteral("Also browse manually"));
    // Sizes use decimal units, so 120'000'000'000 bytes read as 120 GB.
    EXPECT_EQ(rows[1].title, QStringLiteral("Home \u2014 120 GB"));
    EXPECT_EQ(rows[1].subtitle, QStringLiteral("Walk every folder yourself"));
    EXPECT_EQ(rows[2].title, QStringLiteral("Ranked by size (3)"));
    EXPECT_EQ(rows[3].insightId, results.insights[0].id); // the service's order, untouched
    in.insights.clear();
    in.isScanning = true;
    // While a scan runs without wins the ranked header stays, with a count of 0, and is the last
    // row.
    EXPECT_EQ(BiggestWinsPresenter::rows(in).last().title, QStringLiteral("Ranked by size (0)"));
}

// The home row names only the sync folders this home holds, largest first.
TEST(BiggestWinsPresenterTest, TheHomeRowNamesTheSyncFoldersThatExist)
{
    const QString path = homeFolderPath();
    // The folder name becomes id, title and last path part, placing each child directly inside the
    // home folder.
    auto child = [&](const QString &name, qint64 size) { return bucket(name, path + "/" + name, size); };
    struct Case {
        QList<SpaceBucket> children;
        const char *caption;
    };
    // Projects, Videos and Code are ordinary folders and are never named, even when they are the
    // largest. In the last case Nextcloud (9) comes before Dropbox (5), and Code (7) between them
    // is skipped.
    const QList<Case> cases{
        {{}, "Walk every folder yourself"},
        {{child("Projects", 9), child("Videos", 8)}, "Walk every folder yourself"},
        {{child("Projects", 9), child("Dropbox", 5)}, "Walk Dropbox and every folder yourself"},
        {{child("Nextcloud", 9), child("Code", 7), child("Dropbox", 5)},
         "Walk Nextcloud, Dropbox and every folder yourself"},
    };
    for (const Case &c : cases) {
        SpaceBucket home = bucket(QStringLiteral("home"), path, 120'000'000'000);
        home.children = c.children;
        BiggestWinsPresenter::Inputs in;
        // A running scan gives list rows even without wins, so the home row is at position 1,
        // behind its header. Without this flag the pane would be in its empty state.
        in.isScanning = true;
        in.homeBucket = home;
        EXPECT_EQ(BiggestWinsPresenter::rows(in).at(1).subtitle, QString::fromUtf8(c.caption)) << c.caption;
    }
}

TEST(BiggestWinsPresenterTest, MenuItemsByShellSafetyAndTrashRoute)
{
    // Dividers have no title worth comparing, so they become "--", which lets one string list
    // check separators and entries together.
    auto titles = [](const QList<BiggestWinsPresenter::MenuItem> &items) {
        QStringList out;
        for (const auto &item : items)
            out.append(item.role == Role::divider ? QStringLiteral("--") : item.title);
        return out;
    };
    const auto remover = shell(QStringLiteral("flutter clean"), QStringLiteral("flutter"));
    // The second argument says whether a Trash entry is offered, the third whether a remover is
    // running. With both a remover and Trash, a divider keeps the folder move apart from the
    // recommended command.
    EXPECT_EQ(titles(BiggestWinsPresenter::menu(insight(ReclaimInsightKind::regenerableBuild, Safety::review, remover),
                                                true, false)),
              (QStringList{"Show in Files", "Open", "Remove\u2026 (flutter clean)", "--",
                           "Move folder to Trash\u2026", "Open related list"}));
    // Do not touch with a shell: the remover but no divider and no Trash.
    EXPECT_EQ(titles(BiggestWinsPresenter::menu(
                  insight(ReclaimInsightKind::safeFinding, Safety::doNotTouch, remover), false, false)),
              (QStringList{"Show in Files", "Open", "Remove\u2026 (flutter clean)", "Open related list"}));
    // Without a remover the Trash entry has the shorter title and needs no divider before it.
    EXPECT_EQ(titles(BiggestWinsPresenter::menu(insight(ReclaimInsightKind::idleProject, Safety::review), true, false)),
              (QStringList{"Show in Files", "Open", "Move to Trash\u2026", "Open related list"}));
    EXPECT_EQ(titles(BiggestWinsPresenter::menu(insight(ReclaimInsightKind::safeFinding, Safety::doNotTouch), false,
                                                false)),
              (QStringList{"Show in Files", "Open", "Open related list"}));

    const auto running = BiggestWinsPresenter::menu(insight(ReclaimInsightKind::regenerableBuild, Safety::review, remover),
                                                    true, true);
    // Positions follow the first list above: 2 is the remover, 3 the divider and 4 the folder
    // move. A running remover disables only its own entry, so the Trash entry stays usable.
    EXPECT_FALSE(running[2].enabled);
    EXPECT_TRUE(running[4].destructive);
    EXPECT_TRUE(running[4].enabled);
}

TEST(BiggestWinsPresenterTest, TrashRouteKeepsTheOnePhotoToKeep)
{
    // The photos differ only in id, path and size. This one has 12'288 bytes against 4'096 for
    // each of the others, and it is the one the group must hold back.
    SimilarPhoto keep{QStringLiteral("/p/a.jpg"), QStringLiteral("/p/a.jpg"), std::nullopt, SimilarPhotoSource::file,
                      QStringLiteral("a.jpg"), 4096 * 3, {}, 0, 0};
    SimilarPhoto other = keep;
    other.id = other.path = QStringLiteral("/p/b.jpg");
    other.size = 4096;
    SimilarPhoto third = other;
    third.id = third.path = QStringLiteral("/p/c.jpg");
    const SimilarPhotoGroup group = SimilarPhotoGroup::make({keep, other, third});

    ReclaimInsight photos = insight(ReclaimInsightKind::similarPhotos, Safety::review);
    // A similar-photo win points at the photo to keep. Its path must therefore not be used as the
    // thing to trash; the group id leads to the removable ones.
    photos.path = keep.id;
    photos.similarGroupId = group.id;
    EXPECT_EQ(InsightActions::trashRoute(photos, {group}), InsightActions::TrashRoute::similarGroup);
    EXPECT_EQ(InsightActions::removablePhotoIds(group), (QStringList{other.id, third.id}));
    // The group is gone: its path is the photo to keep, so nothing is offered.
    EXPECT_EQ(InsightActions::trashRoute(photos, {}), InsightActions::TrashRoute::none);
    // Other kinds of win go to Trash by their own path, unless they are marked Do not touch.
    EXPECT_EQ(InsightActions::trashRoute(insight(ReclaimInsightKind::idleProject, Safety::review), {}),
              InsightActions::TrashRoute::path);
    EXPECT_EQ(InsightActions::trashRoute(insight(ReclaimInsightKind::safeFinding, Safety::doNotTouch), {}),
              InsightActions::TrashRoute::none);
}

TEST(BiggestWinsPresenterTest, TrashAndRemoverNotes)
{
    WindowState state;
    // Leftovers from other Trash flows, set on purpose. Preparing a single path must clear all
    // three, or the confirmation would still carry the meaning of the earlier request.
    state.pendingOneClickSafe = true;
    state.pendingTrashRemovesUnused = true;
    state.pendingInstalledItemId = QStringLiteral("x");
    const ReclaimInsight review = insight(ReclaimInsightKind::idleProject, Safety::review);
    ASSERT_TRUE(InsightActions::prepareTrashPath(state, review));
    // The note puts path and size first, then the Review warning, then the verdict, with blank
    // lines between the parts.
    EXPECT_EQ(state.trashNote, QStringLiteral("Move to Trash:\n/home/test/Projects/old-app\n(2.5 GB)\n\nThis is "
                                              "marked Review \u2014 confirm it is not unique data.\n\nVerdict."));
    EXPECT_EQ(state.pendingTrash, QStringList{review.path});
    EXPECT_FALSE(state.pendingOneClickSafe);
    EXPECT_FALSE(state.pendingTrashRemovesUnused);
    EXPECT_FALSE(state.pendingInstalledItemId);
    EXPECT_TRUE(state.confirmTrash);

    // A win marked Safe regenerable has the same note without the warning paragraph.
    EXPECT_EQ(InsightActions::trashNote(insight(ReclaimInsightKind::safeFinding, Safety::safeRegenerable)),
              QStringLiteral("Move to Trash:\n/home/test/Projects/old-app\n(2.5 GB)\n\nVerdict."));
    WindowState untouched;
    // A refused win returns false and changes nothing, so no confirmation can open from a
    // half-filled state.
    EXPECT_FALSE(InsightActions::prepareTrashPath(untouched, insight(ReclaimInsightKind::safeFinding, Safety::doNotTouch)));
    EXPECT_EQ(untouched, WindowState());

    ReclaimInsight withShell = insight(ReclaimInsightKind::regenerableBuild, Safety::review,
                                       shell(QStringLiteral("flutter clean"), QStringLiteral("flutter")));
    // A fresh id matches no finding, which shows that the value is handed on as it is and not
    // looked up.
    withShell.findingId = QUuid::createUuid();
    WindowState shellState;
    // Set up before the note is built, because the note names a terminal program.
    const NamedTerminal terminal;
    InsightActions::prepareReclaimShell(shellState, *withShell.reclaimShell, withShell);
    EXPECT_EQ(shellState.reclaimShellNote,
              QStringLiteral("Sweepstead will open Konsole and run:\n\nflutter clean\n\nThis is the official remover "
                             "(safer than Move to Trash on /home/test/Projects/old-app). Sweepstead refreshes the size "
                             "when the command finishes."));
    EXPECT_EQ(shellState.pendingReclaimShellPath, withShell.path);
    EXPECT_EQ(shellState.pendingReclaimShellFindingId, withShell.findingId);
    // The size from before the removal is stored next to the path and the finding, since the
    // figure is refreshed once the command ends.
    EXPECT_EQ(shellState.pendingReclaimShellPreviousSize, withShell.size);
    EXPECT_TRUE(shellState.confirmReclaimShell);

    // This remover has its own wording: the app does the removal itself instead of opening a
    // terminal, and the note closes with the address for uninstalling.
    const auto openClaw = shell(QStringLiteral("OpenClaw leftovers"), QStringLiteral("sweepstead-openclaw-leftovers"));
    const QString note = InsightActions::reclaimShellNote(openClaw, withShell);
    EXPECT_TRUE(note.startsWith(QStringLiteral("Sweepstead will remove OpenClaw leftovers (CLI already gone):")));
    EXPECT_TRUE(note.endsWith(QStringLiteral("\n\nSee ") + QString::fromLatin1(FindingActions::openClawUninstallAddress)));
}

TEST(BiggestWinsPresenterTest, RelatedListByKind)
{
    const auto results = fixture();
    InsightActions::RelatedSources sources;
    sources.findings = results.findings;
    sources.visibleSimilarPhotoGroups = results.similarPhotoGroups;
    sources.visibleInstalledItems = results.installedItems;
    sources.spaceRoots = results.spaceMap.roots;
    // Both lists are read with first() below, which is not allowed on an empty list, so the test
    // stops here if the fixture lacks them.
    ASSERT_FALSE(results.spaceMap.roots.isEmpty());
    ASSERT_FALSE(results.installedItems.isEmpty());
    const Finding safeFinding = results.findings[0];   // xcode.derived_data, safe
    const Finding reviewFinding = results.findings[2]; // browser.safari_cache, review
    const QString rootId = results.spaceMap.roots.first().id;

    // Each call starts from a new state with the win selected on Biggest wins, so no result
    // depends on the call before. The selection must be cleared in every case, even when the list
    // does not change.
    auto run = [&](const ReclaimInsight &win) {
        WindowState state;
        state.insightSelection = win.id;
        state.filter = SidebarFilter::biggestWins();
        InsightActions::openRelatedList(state, win, sources);
        EXPECT_FALSE(state.insightSelection);
        return state;
    };

    ReclaimInsight idle = insight(ReclaimInsightKind::idleProject, Safety::review);
    // Both targets are set at first and then removed one by one to show the order: the project
    // wins, then the space bucket, and with neither the filter stays where it was.
    idle.projectId = QStringLiteral("proj");
    idle.spaceBucketId = rootId;
    EXPECT_EQ(run(idle).filter, SidebarFilter::project(QStringLiteral("proj")));
    idle.projectId.reset();
    EXPECT_EQ(run(idle).spaceSelection, rootId);
    idle.spaceBucketId.reset();
    EXPECT_EQ(run(idle).filter, SidebarFilter::biggestWins()); // no list change

    ReclaimInsight photos = insight(ReclaimInsightKind::similarPhotos, Safety::review);
    // No group has this id. The similar photos list still opens, just without a selected group.
    photos.similarGroupId = QStringLiteral("gone");
    EXPECT_EQ(run(photos).filter, SidebarFilter::similarPhotos());
    EXPECT_FALSE(run(photos).similarGroupSelection);
    // The fixture may have no photo groups, so the matching case runs only when there is one.
    if (!results.similarPhotoGroups.isEmpty()) {
        photos.similarGroupId = results.similarPhotoGroups.first().id;
        EXPECT_EQ(run(photos).similarGroupSelection, photos.similarGroupId);
    }

    ReclaimInsight installed = insight(ReclaimInsightKind::installedCleanup, Safety::safeRegenerable);
    installed.installedItemId = results.installedItems.first().id;
    EXPECT_EQ(run(installed).installedSelection, results.installedItems.first().id);
    // An app that is no longer in the list leads to the installed apps with nothing selected, so
    // the state never holds an id that has no row.
    installed.installedItemId = QStringLiteral("/Applications/Gone.app");
    const WindowState fallback = run(installed);
    EXPECT_EQ(fallback.filter, SidebarFilter::installedApps());
    EXPECT_FALSE(fallback.installedSelection);

    ReclaimInsight finding = insight(ReclaimInsightKind::safeFinding, Safety::safeRegenerable);
    finding.findingId = safeFinding.id;
    WindowState s = run(finding);
    EXPECT_EQ(s.filter, SidebarFilter::safety(Safety::safeRegenerable));
    EXPECT_EQ(s.selection, safeFinding.id);
    // The filter follows the finding's safety, not the win's: the win is still marked Safe
    // regenerable here, yet the Review list opens.
    finding.findingId = reviewFinding.id;
    EXPECT_EQ(run(finding).filter, SidebarFilter::safety(Safety::review));
    // Now the finding is unknown too, so the space bucket is the next choice.
    finding.findingId = QUuid::createUuid();
    finding.spaceBucketId = rootId;
    s = run(finding);
    EXPECT_EQ(s.filter, SidebarFilter::spaceMap());
    EXPECT_EQ(s.spaceSelection, rootId);
    // With the bucket unknown as well, the win's own path becomes the selection in the space map.
    finding.spaceBucketId = QStringLiteral("no-such-bucket");
    EXPECT_EQ(run(finding).spaceSelection, finding.path);
}

TEST(BiggestWinsPresenterTest, CardSummariesAndAlsoNote)
{
    using namespace ScanCompleteCardPresenter;
    // Three figures compete for the summary. Safe junk comes first, so the card says 1.5 GB and
    // not 9 or 15, and it offers the review button in place of the start-at-top hint.
    Inputs in;
    in.safeJunkBytes = 1'500'000'000;
    in.hasSafeJunk = true;
    in.storedSafeBytes = 9'000'000'000;
    in.storedInsightBytes = 15'000'000'000;
    in.hasInsights = true;
    Card c = card(in);
    EXPECT_EQ(c.summary, QStringLiteral("Found 1.5 GB of regenerable System Junk / browser caches."));
    EXPECT_TRUE(c.reviewButton);
    EXPECT_FALSE(c.startAtTop);
    EXPECT_TRUE(shortcutsEnabled(in));
    // The safe junk is still there, but its shortcuts are off while a scan runs.
    in.isScanning = true;
    EXPECT_FALSE(shortcutsEnabled(in));

    in = Inputs();
    // With no safe junk the summary moves on to the stored Safe regenerable figure. There is
    // nothing to move in one click, so the button and the shortcuts are gone.
    in.storedSafeBytes = 9'000'000'000;
    in.storedInsightBytes = 15'000'000'000;
    in.hasInsights = true;
    c = card(in);
    EXPECT_EQ(c.summary, QStringLiteral("Found 9 GB Safe regenerable \u2014 open Safe regenerable and remove items "
                                        "individually."));
    EXPECT_FALSE(c.reviewButton);
    EXPECT_TRUE(c.startAtTop);
    EXPECT_FALSE(shortcutsEnabled(in));

    // Third choice: with no safe bytes stored, the card names the ranked total.
    in.storedSafeBytes = 0;
    EXPECT_EQ(card(in).summary,
              QStringLiteral("Ranked 15 GB of reclaim opportunities \u2014 review before deleting."));
    // With nothing left to report, the summary is absent rather than a text about zero bytes.
    in.storedInsightBytes = 0;
    in.hasInsights = false;
    c = card(in);
    EXPECT_FALSE(c.summary);
    EXPECT_FALSE(c.startAtTop);
    EXPECT_FALSE(c.also.shown);

    // D = 0, R ≥ 1 and safe bytes: only Needs review named, both links.
    in.reviewBytes = 2'000'000'000;
    // A single byte is enough for the Safe regenerable link, although the text does not mention
    // that amount.
    in.safeBytes = 1;
    AlsoNote note = alsoNote(in);
    EXPECT_EQ(note.text, QStringLiteral("Also ~2 GB Needs review \u2014 open those lists and remove manually."));
    EXPECT_TRUE(note.safeRegenerableLink);
    EXPECT_TRUE(note.needsReviewLink);
    // Developer caches do get a figure in the text, and it is placed before the Review one.
    in.devCacheBytes = 3'000'000'000;
    in.safeBytes = 0;
    note = alsoNote(in);
    EXPECT_EQ(note.text, QStringLiteral("Also ~3 GB Safe regenerable (dev) and ~2 GB Needs review \u2014 open those "
                                        "lists and remove manually."));

    // The developer caches are part of the Safe regenerable figure the card
    // already names: no second mention of the same figure.
    in = Inputs();
    // Both figures are the same 913.8 MB. The summary names the stored one, so the extra note has
    // nothing new to say and stays hidden.
    in.storedSafeBytes = 913'800'000;
    in.devCacheBytes = 913'800'000;
    EXPECT_FALSE(card(in).also.shown);
    // Review bytes bring the note back, still without the developer figure.
    in.reviewBytes = 2'000'000'000;
    EXPECT_EQ(card(in).also.text, QStringLiteral("Also ~2 GB Needs review \u2014 open those lists and remove "
                                                 "manually."));
    // With the stored figure gone, the summary no longer covers the developer caches, so the note
    // has to name them.
    in.storedSafeBytes = 0;
    in.safeJunkBytes = 500'000'000; // the summary names System Junk only
    EXPECT_TRUE(card(in).also.text.startsWith(QStringLiteral("Also ~913.8 MB Safe regenerable (dev) and")));

    Inputs compactIn;
    // This is 8 times 1024 cubed, which reads as 8.59 GB in decimal units; a binary conversion
    // would give 8.
    compactIn.safeInsightsBytes = 8'589'934'592;
    Compact small = compact(compactIn);
    EXPECT_EQ(small.text, QStringLiteral("About 8.59 GB looks Safe regenerable. Open that list and remove items "
                                         "individually."));
    EXPECT_FALSE(small.reviewButton);
    // Safe junk takes over the compact text as soon as there is any, and only then does the review
    // button appear. The 8.59 GB figure is no longer shown.
    compactIn.safeJunkBytes = 1'812'778'188;
    small = compact(compactIn);
    EXPECT_EQ(small.text, QStringLiteral("1.81 GB regenerable System Junk / browser caches."));
    EXPECT_TRUE(small.reviewButton);
}

TEST(BiggestWinsPresenterTest, OneClickNoteWithFiveAndSixItems)
{
    QList<Finding> items;
    for (int i = 1; i <= 6; ++i)
        items.append(FindingTestData::make(QStringLiteral("system.junk%1").arg(i), QStringLiteral("system"),
                                           Safety::safeRegenerable, 1'000'000));
    // The first item counts half, so five items add up to 0.5 + 4 x 1 = 4.5 MB. The sum therefore
    // uses the reclaimable bytes of each item and not simply the item count.
    items[0].reclaimableBytes = 500'000;
    QStringList titles;
    for (const Finding &f : items)
        titles.append(f.displayTitle());

    const QList<Finding> five = items.mid(0, 5);
    // Five titles are the most the note lists, so no "more" line appears. Zero for both other
    // amounts drops the closing paragraph about manual cleaning.
    const QString noteFive = SafeJunkActions::oneClickNote(five, 0, 0);
    EXPECT_EQ(noteFive, QStringLiteral("Move 5 Safe System Junk / browser items to Trash (4.5 MB).\n\nThese are "
                                       "regenerable caches and logs \u2014 apps recreate them as needed.\n\n")
                            + titles.mid(0, 5).join(QLatin1Char('\n'))
                            + QStringLiteral("\n\nNot included: developer caches, review items, personal files "
                                             "\u2014 remove those manually from their lists."));
    // The sixth item is only counted: the fifth title is followed by "…and 1 more". The two
    // amounts, 3 GB and 2 GB, fill the closing paragraph.
    const QString noteSix = SafeJunkActions::oneClickNote(items, 3'000'000'000, 2'000'000'000);
    EXPECT_TRUE(noteSix.contains(titles[4] + QStringLiteral("\n\u2026and 1 more\n\nNot included:")));
    EXPECT_FALSE(noteSix.contains(titles[5]));
    EXPECT_TRUE(noteSix.endsWith(QStringLiteral("\n\nAlso available to clean manually: 3 GB other Safe regenerable "
                                                "(dev) \u00b7 2 GB Needs review.")));

    WindowState state;
    // A leftover from a similar-photo request, which preparing the one-click move has to clear.
    state.pendingTrashRemovesSimilar = true;
    ASSERT_TRUE(SafeJunkActions::prepareOneClickSafeTrash(state, items, 0, 0));
    EXPECT_TRUE(state.pendingOneClickSafe);
    EXPECT_FALSE(state.pendingTrashRemovesSimilar);
    EXPECT_EQ(state.pendingTrash.size(), 6); // no cap
    EXPECT_TRUE(state.confirmTrash);
    WindowState empty;
    // An empty list is refused even when other amounts are given, as those are only text for the
    // note, and the state stays untouched.
    EXPECT_FALSE(SafeJunkActions::prepareOneClickSafeTrash(empty, {}, 5, 5));
    EXPECT_EQ(empty, WindowState());
}

TEST(BiggestWinsPresenterTest, DetailPlanAndReclaimControls)
{
    ReclaimInsight win = insight(ReclaimInsightKind::idleProject, Safety::review,
                                 shell(QStringLiteral("flutter clean"), QStringLiteral("flutter")));
    // The path is placed inside the home folder, so the subtitle can be shortened to
    // "Projects/old-app".
    win.path = homeFolderPath() + QStringLiteral("/Projects/old-app");
    // Zero is a case of its own and must read "Zero KB".
    win.size = 0;
    win.headline = QStringLiteral("Idle project");
    // The second entry has an empty note on purpose; it must stay empty and not get a filler text.
    win.breakdown = {{QStringLiteral("build"), 4096, QStringLiteral("Rebuilt on demand")},
                     {QStringLiteral(".dart_tool"), 8192, QString()}};
    const auto plan = BiggestWinDetailPresenter::plan(win, QColor(Qt::red));
    EXPECT_EQ(plan.hero.sizeText, QStringLiteral("Zero KB"));
    EXPECT_EQ(plan.hero.subtitle, QStringLiteral("Projects/old-app"));
    EXPECT_EQ(plan.hero.systemImage, QStringLiteral("moon.zzz"));
    EXPECT_EQ(plan.hero.chip, QStringLiteral("Review"));
    EXPECT_EQ(plan.hero.chipImage, QStringLiteral("exclamationmark.triangle"));
    ASSERT_EQ(plan.breakdown.size(), 2);
    // Dividers separate the rows, so the last row has none below it.
    EXPECT_TRUE(plan.breakdown[0].dividerBelow);
    EXPECT_FALSE(plan.breakdown[1].dividerBelow);
    EXPECT_EQ(plan.breakdown[1].note, QString());
    // Outside the home folder there is no prefix to drop, and the full path is shown.
    win.path = QStringLiteral("/opt/tools/sdk");
    EXPECT_EQ(BiggestWinDetailPresenter::plan(win, QColor()).hero.subtitle, QStringLiteral("/opt/tools/sdk"));

    int preferred = 0, trash = 0;
    // The first flag allows Trash and the second says a remover is running. The running state
    // disables the remover button, but it keeps its title and stays the default.
    auto config = BiggestWinDetailPresenter::reclaimControls(win, true, true, [&] { ++preferred; }, [&] { ++trash; });
    EXPECT_EQ(config.preferredTitle, QStringLiteral("Remove\u2026 (flutter clean)"));
    EXPECT_TRUE(config.preferredIsDefault);
    EXPECT_TRUE(config.preferredDisabled);
    EXPECT_EQ(config.preferredHelp, QStringLiteral("Official reclaim \u2014 runs flutter clean in a terminal"));
    EXPECT_TRUE(config.showTrash);
    EXPECT_EQ(config.trashTitleWhenPreferred, QStringLiteral("Move folder to Trash\u2026"));
    EXPECT_EQ(config.trashHelpWhenPreferred,
              QStringLiteral("Last resort \u2014 moves the folder without the official remover"));
    const ReclaimControlsPlan controls = planReclaimControls(config);
    // With a remover present there are two controls: its button and a "more" menu. The folder move
    // sits inside that menu, because it is the last resort.
    ASSERT_EQ(controls.controls.size(), 2);
    EXPECT_EQ(controls.controls[1].kind, ReclaimControl::Kind::moreMenu);
    EXPECT_EQ(controls.controls[1].menuItemTitle, QStringLiteral("Move folder to Trash\u2026"));

    // Without a remover, Trash is the only action, so it gets a button of its own with the shorter
    // title and no menu.
    win.reclaimShell.reset();
    config = BiggestWinDetailPresenter::reclaimControls(win, true, false, {}, [] {});
    EXPECT_FALSE(config.preferredTitle);
    EXPECT_FALSE(config.preferredIsDefault);
    EXPECT_EQ(planReclaimControls(config).controls.size(), 1);
    EXPECT_EQ(planReclaimControls(config).controls[0].title, QStringLiteral("Move to Trash\u2026"));
    // Do not touch, no shell: no control at all.
    config = BiggestWinDetailPresenter::reclaimControls(win, false, false, {}, [] {});
    EXPECT_TRUE(planReclaimControls(config).controls.isEmpty());
}
