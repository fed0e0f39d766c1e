/*
 * Checks how window state follows a user's actions, in two ways. Most tests take a copy of a
 * WindowState, change the live one, and pass both to settle(), which compares them, runs the
 * reactions for the fields that differ and returns those reactions in order. The remaining ones
 * call the open operations, which write a filter and its selections straight into the state
 * without settle(). Data that reactions look up comes from callbacks, filled here by a fake that
 * each test loads by hand. The copy has to be taken before the edit, or settle() sees no
 * difference and does nothing.
 */
#include "model/FindingFixtures.h"
#include "platform/XdgUserDirs.h"
#include "support/TestEnvironment.h"
#include "views/window/WindowReactions.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace WindowReactions;
using R = Reaction;

namespace {

// Stands in for the service behind Sources. The fields are plain values a test sets directly.
struct FakeSources {
    QList<ReclaimInsight> insights;
    qint64 safe = 0;
    qint64 insightBytes = 0;
    QList<InstalledItem> installed;
    QList<SimilarPhotoGroup> groups;
    // Counts lookups of the installed list, so a test can prove that an idle settle() never asked
    // for it.
    int installedAsked = 0;

    Sources sources()
    {
        Sources s;
        // The lambdas capture this, so a Sources must not outlive its FakeSources. They read the
        // fields when called, not when sources() runs.
        s.insights = [this] { return insights; };
        s.safeReclaimableBytes = [this] { return safe; };
        s.insightsTotalBytes = [this] { return insightBytes; };
        s.visibleInstalledItems = [this] {
            ++installedAsked;
            return installed;
        };
        s.visibleSimilarPhotoGroups = [this] { return groups; };
        return s;
    }
};

// Only the id is set, with no size. In these tests the largest win is therefore the one listed
// first, and the order of the list matters.
ReclaimInsight insight(const QString &id)
{
    ReclaimInsight i;
    i.id = id;
    return i;
}

// Each pair is a suggestion id and whether it is selected by default. The id doubles as the item's
// path, so {"cache", true} on "/apps/A" yields a 4096-byte suggestion for "/apps/A/cache".
InstalledItem installedItem(const QString &id, const QList<std::pair<QString, bool>> &suggestions)
{
    InstalledItem item;
    item.id = id;
    item.primaryPath = id;
    QList<CleanupSuggestion> list;
    for (const auto &[sid, selected] : suggestions)
        list << CleanupSuggestion::make(sid, sid, QString(), Safety::safeRegenerable, 4096, {id + "/" + sid},
                                        selected);
    return item.withCleanupSuggestions(list);
}

// Photos carry nothing but an id and an equal path, so the tests can name the expected selection
// by id.
SimilarPhotoGroup group(const QStringList &ids)
{
    QList<SimilarPhoto> photos;
    for (const QString &id : ids) {
        SimilarPhoto p;
        p.id = id;
        p.path = id;
        photos << p;
    }
    return SimilarPhotoGroup::make(photos);
}

// Path and kind are the two properties that decide which filter openUnusedFiles() picks; the id
// equals the path so that focus and selection can be compared with it.
UnusedFile unused(const QString &path, UnusedFileKind kind)
{
    UnusedFile f;
    f.id = path;
    f.path = path;
    f.kind = kind;
    return f;
}

} // namespace

TEST(WindowState, StartsWithBiggestWinsAndNothingSelected)
{
    const WindowState s;
    EXPECT_EQ(s.filter, SidebarFilter::biggestWins());
    EXPECT_EQ(s.installedSort, InstalledListSort::name);
    EXPECT_EQ(s.installedScope, InstalledListScope::all);
    // An optional counts as true once it holds a value, so a single selection set by default fails
    // the whole expression.
    EXPECT_FALSE(s.selection || s.toolSelection || s.installedSelection || s.unusedFocus || s.spaceSelection ||
                 s.similarGroupSelection || s.insightSelection || s.searchSelection || s.reclaimJournalSelection);
    EXPECT_TRUE(s.unusedSelection.isEmpty() && s.similarPhotoSelection.isEmpty() && s.pendingTrash.isEmpty());
    EXPECT_FALSE(s.confirmTrash || s.confirmTrashInUse || s.confirmBrew || s.confirmToolUninstall ||
                 s.confirmReclaimShell || s.showFDAHelp || s.showScanCompleteCard);
    EXPECT_FALSE(s.statusMessage.has_value());
    EXPECT_TRUE(s.globalSearch.isEmpty());
}

// A scan ends on the pane the user started it from (Version managers,
// Installed apps); the largest win is chosen for Biggest wins, and only a
// completed scan raises the scan-complete card there.
TEST(WindowReactions, ScanEndKeepsThePaneChoosesTheLargestWinAndOnlyACompletedScanRaisesTheCard)
{
    const struct {
        const char *name;
        bool was, now, finished;
        QList<ReclaimInsight> insights;
        qint64 safe, insightBytes;
        // selects: "big" becomes the insight selection. card: the scan-complete card is raised and
        // both byte totals are stored.
        bool selects, card;
    } cases[] = {
        {"ended with insights", true, false, true, {insight("big"), insight("small")}, 0, 9000, true, true},
        {"ended with safe bytes only", true, false, true, {}, 4096, 0, false, true},
        {"ended with nothing", true, false, true, {}, 0, 0, false, false},
        // Stopped or failed: what was found so far is shown, but nothing is "complete".
        {"stopped with insights", true, false, false, {insight("big")}, 4096, 9000, true, false},
        {"stopped with safe bytes only", true, false, false, {}, 4096, 0, false, false},
        {"started", false, true, false, {insight("big")}, 4096, 9000, false, false},
    };
    // Every case runs on all three panes with the same expectations, so the insight selection and
    // the card flag are set in the state even while another pane is open.
    for (const SidebarFilter &pane : {SidebarFilter::tools(), SidebarFilter::installedApps(), SidebarFilter::biggestWins()})
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            FakeSources fake;
            fake.insights = c.insights;
            fake.safe = c.safe;
            fake.insightBytes = c.insightBytes;
            WindowState state;
            state.filter = pane;
            // A marker that no case uses as its safe total. It separates "left alone" from
            // "overwritten with 0": the first case raises the card with 0 safe bytes and must
            // replace the 1, while a stopped scan must leave it.
            state.scanCompleteSafeBytes = 1;
            const WindowState before = state;
            settle(before, state, fake.sources(), ScanningChange{c.was, c.now, c.finished});
            EXPECT_EQ(state.filter, pane);
            // Compares two booleans, so cases that select nothing also fail if "big" gets chosen.
            EXPECT_EQ(state.insightSelection == std::optional<QString>(QStringLiteral("big")), c.selects);
            EXPECT_EQ(state.showScanCompleteCard, c.card);
            EXPECT_EQ(state.scanCompleteSafeBytes, c.card ? c.safe : 1);
            EXPECT_EQ(state.scanCompleteInsightBytes, c.card ? c.insightBytes : 0);
        }
}

TEST(WindowReactions, RunInOrderOnlyForChangedValues)
{
    FakeSources fake;
    fake.insights = {insight("big")};
    fake.insightBytes = 100;
    WindowState state;
    state.filter = SidebarFilter::similarPhotos();
    state.similarGroupSelection = QStringLiteral("g");

    // Nothing changed: nothing runs, the service is not asked.
    WindowState before = state;
    EXPECT_TRUE(settle(before, state, fake.sources()).isEmpty());
    // A scan that was running and still is does not count as a change.
    EXPECT_TRUE(settle(before, state, fake.sources(), ScanningChange{true, true}).isEmpty());
    EXPECT_EQ(fake.installedAsked, 0);

    // A scan end and a Find text run their reactions; the filter changed in
    // the same update clears the group, which empties the photos.
    before = state;
    state.globalSearch = QStringLiteral("x");
    state.filter = SidebarFilter::biggestWins();
    // settle() sees two snapshots, not the order of assignments, so the sequence is its own. The
    // group was not edited here: the filter reaction clears "g", and the group comparison must
    // come after it to notice. That is how a fourth reaction follows from three changes.
    EXPECT_EQ(settle(before, state, fake.sources(), ScanningChange{true, false}),
              (QList<Reaction>{R::scanning, R::findText, R::filter, R::similarGroupSelection}));

    // A fresh copy is needed, or the changes already settled would react again. The group is empty
    // by now, so this filter change brings no group reaction.
    before = state;
    state.installedSelection = QStringLiteral("/apps/A");
    state.filter = SidebarFilter::tools();
    EXPECT_EQ(settle(before, state, fake.sources()), (QList<Reaction>{R::installedSelection, R::filter}));
}

TEST(WindowReactions, FindTextBelowTwoCharactersClearsTheFindSelection)
{
    const struct {
        QString from, to;
        bool kept;
    } cases[] = {
        {QStringLiteral("abc"), QStringLiteral("ab"), true},
        {QStringLiteral("a"), QStringLiteral("ab"), true},
        {QStringLiteral("ab"), QStringLiteral("a"), false},
        {QStringLiteral("ab"), QStringLiteral(" a  "), false},
        {QStringLiteral("ab"), QString(), false},
    };
    FakeSources fake;
    for (const auto &c : cases) {
        WindowState state;
        state.globalSearch = c.from;
        state.searchSelection = QStringLiteral("hit");
        const WindowState before = state;
        state.globalSearch = c.to;
        settle(before, state, fake.sources());
        EXPECT_EQ(state.searchSelection.has_value(), c.kept) << c.to.toStdString();
    }
}

TEST(WindowReactions, InstalledSelectionPreselectsDefaultCleanup)
{
    FakeSources fake;
    fake.installed = {installedItem(QStringLiteral("/apps/A"), {{"cache", true}, {"logs", false}}),
                      installedItem(QStringLiteral("/apps/B"), {{"x", false}})};
    const struct {
        std::optional<QString> id;
        QSet<QString> cleanup;
    } cases[] = {
        {QStringLiteral("/apps/A"), {QStringLiteral("cache")}},
        {QStringLiteral("/apps/B"), {}},
        {QStringLiteral("/apps/gone"), {}},
        {std::nullopt, {}},
    };
    for (const auto &c : cases) {
        WindowState state;
        // Differs from every id in the table, so the selection reaction runs in each case,
        // including the one that clears the selection.
        state.installedSelection = QStringLiteral("/apps/previous");
        state.leftoverSelection = {QStringLiteral("left")};
        state.cleanupSelection = {QStringLiteral("old")};
        const WindowState before = state;
        state.installedSelection = c.id;
        settle(before, state, fake.sources());
        EXPECT_TRUE(state.leftoverSelection.isEmpty());
        // For "/apps/A" the old set is replaced by {"cache"}, since "logs" is not selected by
        // default. An id not in the installed list, or no id at all, leaves the set empty rather
        // than keeping "old".
        EXPECT_EQ(state.cleanupSelection, c.cleanup) << c.id.value_or("none").toStdString();
    }
}

// What survives depends on the filter being entered. Moving from unused downloads to an unused
// kind keeps the unused selection and focus but still drops the similar photos, though neither
// pane lists them.
TEST(WindowReactions, FilterChangeClearsTheOtherListsSelections)
{
    const struct {
        SidebarFilter from, to;
        bool unusedKept, similarKept;
    } cases[] = {
        {SidebarFilter::similarPhotos(), SidebarFilter::unusedFiles(), true, false},
        {SidebarFilter::unusedDownloads(), SidebarFilter::unusedKind(QStringLiteral("photo")), true, false},
        {SidebarFilter::unusedFiles(), SidebarFilter::similarPhotos(), false, true},
        {SidebarFilter::similarPhotos(), SidebarFilter::biggestWins(), false, false},
    };
    FakeSources fake;
    for (const auto &c : cases) {
        WindowState state;
        state.filter = c.from;
        state.unusedSelection = {QStringLiteral("u")};
        state.unusedFocus = QStringLiteral("u");
        state.similarGroupSelection = QStringLiteral("g");
        state.similarPhotoSelection = {QStringLiteral("p")};
        const WindowState before = state;
        state.filter = c.to;
        settle(before, state, fake.sources());
        EXPECT_EQ(state.unusedFocus.has_value(), c.unusedKept) << int(c.to.filterCase());
        EXPECT_EQ(state.unusedSelection.isEmpty(), !c.unusedKept);
        EXPECT_EQ(state.similarGroupSelection.has_value(), c.similarKept) << int(c.to.filterCase());
        // When similar photos is entered the group stays "g", so its own reaction has no cause to
        // run and the chosen photo remains.
        EXPECT_EQ(state.similarPhotoSelection.isEmpty(), !c.similarKept);
    }
}

// An empty list must leave the whole state alone, filter included. The values set first would
// reveal an operation that clears selections before checking its list.
TEST(WindowReactions, OpenOperationsIgnoreEmptyLists)
{
    WindowState state;
    state.filter = SidebarFilter::spaceMap();
    state.selection = QUuid::createUuid();
    state.unusedSelection = {QStringLiteral("u")};
    const WindowState before = state;
    openFindingsList(state, {}, SidebarFilter::systemJunk());
    openInstalledItem(state, {});
    openUnusedFiles(state, {});
    openSimilarGroups(state, {});
    EXPECT_EQ(state, before);
}

// The steps share one state, so each also shows what it clears from the step before.
TEST(WindowReactions, OpenListsSelectTheFirstItem)
{
    WindowState state;
    state.installedSelection.emplace(QStringLiteral("/apps/A"));
    state.toolSelection.emplace(QStringLiteral("nvm"));
    state.unusedSelection = {QStringLiteral("u")};
    const Finding first = plainFinding();
    openFindingsList(state, {first, plainFinding()}, SidebarFilter::category(QStringLiteral("node")));
    EXPECT_EQ(state.filter, SidebarFilter::category(QStringLiteral("node")));
    EXPECT_EQ(state.selection, first.id);
    EXPECT_FALSE(state.installedSelection || state.toolSelection);
    EXPECT_TRUE(state.unusedSelection.isEmpty());

    openInstalledItem(state, {installedItem(QStringLiteral("/apps/B"), {{"c", true}, {"d", false}})});
    EXPECT_EQ(state.filter, SidebarFilter::installedApps());
    EXPECT_EQ(state.installedSelection, QStringLiteral("/apps/B"));
    EXPECT_FALSE(state.selection.has_value());
    // No settle() runs here, so the operation itself must preselect the default cleanup from the
    // item it was given: "c" but not "d".
    EXPECT_EQ(state.cleanupSelection, QSet<QString>{QStringLiteral("c")});

    state.toolSelection = QStringLiteral("nvm");
    openSimilarGroups(state, {group({"keep", "copy1", "copy2"}), group({"x", "y"})});
    EXPECT_EQ(state.filter, SidebarFilter::similarPhotos());
    // Only the first group counts, and "keep" is left out of the selection, so one photo of the
    // group stays unmarked.
    EXPECT_EQ(state.similarPhotoSelection, (QSet<QString>{QStringLiteral("copy1"), QStringLiteral("copy2")}));
    EXPECT_FALSE(state.installedSelection.has_value());
    // Unlike openFindingsList(), this operation leaves the tool selection in place.
    EXPECT_EQ(state.toolSelection, QStringLiteral("nvm"));

    // With a single photo there is no copy to mark, and the two copies from the previous call must
    // not linger.
    openSimilarGroups(state, {group({"only"})});
    EXPECT_TRUE(state.similarPhotoSelection.isEmpty());
}

// Supplies env, whose home and config folders the test below relies on.
class WindowReactionsUnused : public IsolatedTest {};

TEST_F(WindowReactionsUnused, OpenUnusedFilesChoosesTheNarrowestFilter)
{
    using K = UnusedFileKind;
    // A desktop in German: its download folder is ~/Downloads no longer, yet
    // an English one left beside it still counts.
    env.writeText(QDir(env.root()).relativeFilePath(env.configHome() + QStringLiteral("/user-dirs.dirs")),
                  "XDG_DOWNLOAD_DIR=\"$HOME/Herunterladen\"\n");
    // Has to follow the write, so that the new folder name is known before any file is classified.
    XdgUserDirs::reload();
    const QString home = env.home();
    const struct {
        const char *name;
        QList<UnusedFile> files;
        SidebarFilter filter;
    } cases[] = {
        {"all in Downloads, mixed kinds",
         {unused(home + "/Downloads/a.zip", K::archive), unused(home + "/Downloads/b/c.mov", K::video)},
         SidebarFilter::unusedDownloads()},
        {"the desktop's own download folder",
         {unused(home + "/Herunterladen/a.zip", K::archive), unused(home + "/Downloads/d.iso", K::archive)},
         SidebarFilter::unusedDownloads()},
        {"one kind across folders",
         {unused(home + "/Downloads/a.pdf", K::document), unused(home + "/Documents/b.pdf", K::document)},
         SidebarFilter::unusedKind(QStringLiteral("document"))},
        {"a look-alike folder is outside Downloads",
         {unused(home + "/DownloadsOld/x", K::other), unused(home + "/Downloads/y", K::audio)},
         SidebarFilter::unusedFiles()},
    };
    for (const auto &c : cases) {
        WindowState state;
        state.selection = QUuid::createUuid();
        openUnusedFiles(state, c.files);
        EXPECT_EQ(state.filter, c.filter) << c.name;
        EXPECT_EQ(state.unusedFocus, c.files.first().id) << c.name;
        // Just the first file is selected, however many were passed in.
        EXPECT_EQ(state.unusedSelection, QSet<QString>{c.files.first().id}) << c.name;
        EXPECT_FALSE(state.selection.has_value());
    }
    XdgUserDirs::reload();
}
