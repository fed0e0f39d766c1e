/*
 * Runs FindNavigation::openInList over a table of search hits and compares the whole window state
 * afterwards. Every case starts from a copy of one busy state, and the expected state is built
 * from that same copy, so a field wrongly changed or wrongly kept shows up. The small builders
 * above the test feed both the sources that hits are looked up in and the expectations, which is
 * why their ids have to agree. The returned follow-up, which tells what is to happen to a folder
 * browse, is checked beside the state.
 */
#include "views/panes/find/FindNavigation.h"
#include "views/window/WindowReactions.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

using Kind = GlobalSearchHit::Kind;
using FollowUp = FindNavigation::BrowseFollowUp;

const QString home = QStringLiteral("/home/test");

Finding finding()
{
    // Static, because createUuid() gives a new id on each run. The hit, the sources and the
    // expected selection all call finding() separately and would otherwise hold three different
    // ids.
    static const Finding f = Finding::make(QUuid::createUuid(), home + "/.cache/yarn", 8192, "yarn.cache", "node",
                                           Safety::safeRegenerable, "Because.", std::nullopt, std::nullopt,
                                           std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, {});
    return f;
}

InstalledItem install()
{
    InstalledItem item;
    item.id = QStringLiteral("/opt/Editor.app");
    item.displayName = QStringLiteral("Editor");
    item.primaryPath = item.id;
    return item;
}

// The kind matters: a hit on this file is expected to open the sidebar section for videos.
UnusedFile unusedFile()
{
    UnusedFile file;
    file.path = home + QStringLiteral("/Movies/trip.mov");
    file.id = file.path;
    file.kind = UnusedFileKind::video;
    return file;
}

// The title is the last part of the path, so /home/test/Library is titled "Library", while the
// root "/" gets an empty title.
SpaceBucket bucket(const QString &id, const QString &path, QList<SpaceBucket> children = {})
{
    SpaceBucket b;
    b.id = id;
    b.path = path;
    b.title = path.section('/', -1);
    b.children = std::move(children);
    return b;
}

FindNavigation::Sources sources()
{
    // Only these items count as present. An id that none of the lists holds, such as "/gone",
    // plays the part of something that disappeared after the search. Insights, tools and projects
    // get no list here, so their rows rest on the ids in the hit.
    FindNavigation::Sources s;
    s.findings = {finding()};
    // The folder searched for sits below the root: the look-up goes depth first.
    s.spaceRoots = {bucket("root", "/", {bucket("library", home + "/Library")})};
    s.visibleInstalledItems = {install()};
    s.visibleUnusedFiles = {unusedFile()};
    return s;
}

// Every selection set, so the table shows what each jump writes and keeps.
WindowState busyState()
{
    WindowState s;
    s.globalSearch = QStringLiteral("  li ");
    s.searchSelection = QStringLiteral("hit");
    s.filter = SidebarFilter::safeJunk();
    // A random id again, so two calls of busyState() give different states. The test calls it once
    // and copies the result.
    s.selection = QUuid::createUuid();
    s.toolSelection = QStringLiteral("tool-old");
    s.installedSelection = QStringLiteral("installed-old");
    s.unusedFocus = QStringLiteral("unused-old");
    s.unusedSelection = {QStringLiteral("unused-old")};
    s.spaceSelection = QStringLiteral("space-old");
    s.similarGroupSelection = QStringLiteral("group-old");
    s.insightSelection = QStringLiteral("insight-old");
    // A live browse is open from the start, so the space rows can show that it is dropped and the
    // other rows that it stays.
    s.liveBrowseBucket = bucket("live", "/srv/live");
    s.leftoverSelection = {QStringLiteral("/leftover")};
    s.cleanupSelection = {QStringLiteral("/cleanup")};
    return s;
}

// The default path, /home/test/somewhere, is in none of the sources, so a space hit keeps it as
// the folder to browse unless fill changes it.
GlobalSearchHit hit(Kind kind, const std::function<void(GlobalSearchHit &)> &fill = {})
{
    GlobalSearchHit h;
    h.id = QStringLiteral("hit");
    h.kind = kind;
    h.title = QStringLiteral("Title");
    h.path = home + QStringLiteral("/somewhere");
    // An empty std::function throws when called, so hits without extra fields have to skip it.
    if (fill)
        fill(h);
    return h;
}

// One row of the table. An empty followUp stands for a default-made one, expected where the jump
// does not touch the folder browse.
struct Case {
    const char *name;
    GlobalSearchHit hit;
    std::function<void(WindowState &)> expect; // applied to the busy state after Find is left
    FollowUp followUp;
};

} // namespace

TEST(FindNavigationTest, OpenInListLeavesFindAndOpensTheHitsList)
{
    const WindowState before = busyState();
    const QUuid oldFinding = *before.selection;
    // No source holds this id, so it serves as a finding that is no longer listed.
    const QUuid otherFinding = QUuid::createUuid();
    // Rows spell out just the fields that differ from the busy state. The row for a present
    // install instead applies WindowReactions::openInstalledItem, so it demands the same outcome
    // as that reaction, whatever fields the reaction writes.
    const QList<Case> cases{
        {"finding present", hit(Kind::finding, [](GlobalSearchHit &h) { h.findingId = finding().id; }),
         [](WindowState &s) {
             s.filter = SidebarFilter::allLarge();
             // Opening a finding that is present also drops the selections of installs, personal
             // files, similar groups and tools, but keeps those of the space map and the insights.
             s.selection = finding().id;
             s.installedSelection.reset();
             s.unusedFocus.reset();
             s.unusedSelection.clear();
             s.similarGroupSelection.reset();
             s.toolSelection.reset();
         },
         {}},
        {"finding ignored since the search", hit(Kind::finding, [&](GlobalSearchHit &h) { h.findingId = otherFinding; }),
         [](WindowState &s) {
             // A lost finding still opens the list, with nothing selected in it. The other
             // selections keep their old values, so toolSelection stays "tool-old".
             s.filter = SidebarFilter::allLarge();
             s.selection.reset();
         },
         {}},
        {"insight with finding id",
         hit(Kind::insight,
             [&](GlobalSearchHit &h) {
                 h.insightId = QStringLiteral("insight-1");
                 // The sources do not hold this finding, yet the id is expected in the selection:
                 // for an insight it is taken over as it is, whereas a finding hit is looked up
                 // first.
                 h.findingId = otherFinding;
             }),
         [&](WindowState &s) {
             s.filter = SidebarFilter::biggestWins();
             s.insightSelection = QStringLiteral("insight-1");
             s.selection = otherFinding;
         },
         {}},
        {"insight without finding id keeps the finding selection",
         hit(Kind::insight, [](GlobalSearchHit &h) { h.insightId = QStringLiteral("insight-1"); }),
         [](WindowState &s) {
             s.filter = SidebarFilter::biggestWins();
             s.insightSelection = QStringLiteral("insight-1");
         },
         {}},
        {"insight without insight id", hit(Kind::insight),
         [](WindowState &s) {
             s.filter = SidebarFilter::biggestWins();
             // The old insight must not stay selected when the hit names none.
             s.insightSelection.reset();
         },
         {}},
        {"space hit in the map", hit(Kind::space, [](GlobalSearchHit &h) { h.spaceBucketId = QStringLiteral("library"); }),
         [](WindowState &s) {
             s.filter = SidebarFilter::spaceMap();
             // The map holds the bucket, so the live browse is no longer needed: the state drops
             // it and the follow-up asks for its close, without a path.
             s.liveBrowseBucket.reset();
             s.spaceSelection = QStringLiteral("library");
         },
         {FollowUp::Kind::closeBrowse, QString()}},
        {"space hit without id found by its path",
         hit(Kind::space, [](GlobalSearchHit &h) { h.path = QStringLiteral("library"); }),
         [](WindowState &s) {
             // The hit has no bucket id and its path is the text "library", which is the id of the
             // bucket and not its path, /home/test/Library. The path takes the place of the
             // missing id.
             s.filter = SidebarFilter::spaceMap();
             s.liveBrowseBucket.reset();
             s.spaceSelection = QStringLiteral("library");
         },
         {FollowUp::Kind::closeBrowse, QString()}},
        {"space hit out of the map", hit(Kind::space, [](GlobalSearchHit &h) { h.spaceBucketId = QStringLiteral("gone"); }),
         [](WindowState &s) {
             s.filter = SidebarFilter::spaceMap();
             s.liveBrowseBucket.reset();
             // Without a bucket to select, the old selection goes and the follow-up carries the
             // path of the hit for a browse.
             s.spaceSelection.reset();
         },
         {FollowUp::Kind::browse, home + QStringLiteral("/somewhere")}},
        {"install present", hit(Kind::installed, [](GlobalSearchHit &h) { h.installedItemId = install().id; }),
         [](WindowState &s) { WindowReactions::openInstalledItem(s, {install()}); }, {}},
        {"install gone", hit(Kind::installed, [](GlobalSearchHit &h) { h.installedItemId = QStringLiteral("/gone"); }),
         [](WindowState &s) { s.filter = SidebarFilter::installedApps(); }, {}},
        {"personal file present", hit(Kind::unused, [](GlobalSearchHit &h) { h.unusedFileId = unusedFile().id; }),
         [](WindowState &s) {
             // The section follows from the kind of the file found in the sources, not from the
             // hit. Focus and selection have to name the same file.
             s.filter = SidebarFilter::unusedKind(rawValue(UnusedFileKind::video));
             s.unusedFocus = unusedFile().id;
             s.unusedSelection = {unusedFile().id};
             s.selection.reset();
             s.installedSelection.reset();
             s.similarGroupSelection.reset();
         },
         {}},
        {"personal file gone", hit(Kind::unused, [](GlobalSearchHit &h) { h.unusedFileId = QStringLiteral("/gone"); }),
         [](WindowState &s) { s.filter = SidebarFilter::unusedFiles(); }, {}},
        {"version manager", hit(Kind::tool, [](GlobalSearchHit &h) { h.toolEntryId = QStringLiteral("nvm"); }),
         [](WindowState &s) {
             // The id is needed twice, once for the sidebar entry and once for the selection.
             s.filter = SidebarFilter::tool(QStringLiteral("nvm"));
             s.toolSelection = QStringLiteral("nvm");
         },
         {}},
        {"version manager without id", hit(Kind::tool), [](WindowState &s) { s.filter = SidebarFilter::tools(); }, {}},
        {"project", hit(Kind::project, [](GlobalSearchHit &h) { h.projectId = QStringLiteral("p1"); }),
         [](WindowState &s) {
             // The project's id is part of the filter itself, so the finding selected before is
             // cleared to start without a selection.
             s.filter = SidebarFilter::project(QStringLiteral("p1"));
             s.selection.reset();
         },
         {}},
        {"project without id only leaves Find", hit(Kind::project), [](WindowState &) {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowState state = before;
        const FollowUp followUp = FindNavigation::openInList(state, c.hit, sources());
        // Built from before and not from state, since a copy of the result would hide unwanted
        // changes.
        WindowState expected = before;
        // Leaving Find is common to all rows, including the project without id, whose own
        // expectation is therefore empty.
        expected.globalSearch.clear();
        expected.searchSelection.reset();
        c.expect(expected);
        // These comparisons are covered by the whole-state check below, but they name the field
        // that differs, which a plain false would not.
        EXPECT_EQ(state.filter, expected.filter);
        EXPECT_EQ(state.selection, expected.selection);
        EXPECT_EQ(state.insightSelection, expected.insightSelection);
        EXPECT_EQ(state.spaceSelection, expected.spaceSelection);
        EXPECT_EQ(state.toolSelection, expected.toolSelection);
        EXPECT_EQ(state.installedSelection, expected.installedSelection);
        EXPECT_EQ(state.unusedFocus, expected.unusedFocus);
        EXPECT_EQ(state.unusedSelection, expected.unusedSelection);
        EXPECT_EQ(state.similarGroupSelection, expected.similarGroupSelection);
        EXPECT_EQ(state.liveBrowseBucket.has_value(), expected.liveBrowseBucket.has_value());
        EXPECT_TRUE(state == expected); // and nothing else changed
        EXPECT_EQ(followUp, c.followUp);
    }
    EXPECT_EQ(*before.selection, oldFinding);
}
