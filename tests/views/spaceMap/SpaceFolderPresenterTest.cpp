/*
 * Checks how the space map's folder detail is put together from plain inputs, with no window or
 * disk involved. Helpers make buckets, projects and an Inputs value; build() turns that into a
 * Detail, whose hero, share, guidance, boxes, children and actions are compared with exact texts.
 * Further tests call the functions behind it directly: the waste box, the choice of the best list,
 * drilling into a folder and refreshing a live one. The last test covers the separate presenter
 * for the Android SDK panel. Sizes and dates are picked to sit on or next to a limit.
 */
#include "../findings/FindingTestData.h"
#include "SpaceMapTestData.h"
#include "views/panes/spaceMap/AndroidSdkPanelPresenter.h"
#include "views/panes/spaceMap/SpaceFolderPresenter.h"

#include <gtest/gtest.h>

using namespace SpaceFolderPresenter;
using Kind = Box::Kind;

namespace {

// A fixed clock, handed in through Inputs, so that ages such as 179 and 180 days don't depend on
// the day the tests run.
const QDateTime now(QDate(2026, 6, 1), QTime(12, 0));

using SpaceMapTestData::folder;

// The parent's size is given separately and need not match the sum of the children, which lets
// tests set a coverage of 34% or 1000%.
SpaceBucket withChildren(int n, qint64 childSize, qint64 parentSize)
{
    SpaceBucket b = folder("/data/big", parentSize);
    for (int i = 0; i < n; ++i)
        b.children.append(folder(QStringLiteral("/data/big/c%1").arg(i), childSize));
    return b;
}

// Without a size the project counts as not measured. The last change is counted back from the
// fixed clock, so 200 means idle for 200 days.
Project project(const QString &name, std::optional<qint64> size, int idleDaysAgo)
{
    Project p;
    p.id = p.rootPath = QStringLiteral("/home/u/dev/") + name;
    p.name = name;
    p.size = size;
    p.lastModified = now.addDays(-idleDaysAgo);
    return p;
}

// Keeps the order of the boxes, so comparing the result checks their sequence as well as their
// presence.
QList<Kind> kinds(const Detail &d)
{
    QList<Kind> out;
    for (const Box &b : d.boxes)
        out.append(b.kind);
    return out;
}

// Returns null when there is no such box. The pointer leads into the given Detail, which must stay
// alive: a temporary from build() will do only within a single expression, and assigning a new
// Detail to the variable makes older pointers stale.
const Box *box(const Detail &d, Kind kind)
{
    for (const Box &b : d.boxes)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

Inputs inputs(const SpaceBucket &b)
{
    Inputs in;
    in.bucket = b;
    // With 1000 bytes used, a share is easy to read off: a folder of 500 bytes takes 50%.
    in.usedBytes = 1000;
    in.now = now;
    return in;
}

} // namespace

TEST(SpaceFolderDetail, MappedLiveAndListingFolders)
{
    // A mapped folder.
    Inputs mapped = inputs(withChildren(2, 100, 500));
    Detail d = build(mapped);
    EXPECT_EQ(d.hero.chip, QStringLiteral("Reclaim"));
    EXPECT_EQ(d.hero.sizeText, QStringLiteral("500 bytes"));
    ASSERT_TRUE(d.share);
    EXPECT_EQ(d.share->percentText, QStringLiteral("50%"));
    EXPECT_EQ(d.guidance.title, QStringLiteral("Worth reclaiming"));
    EXPECT_FALSE(d.caption);
    EXPECT_EQ(kinds(d), (QList<Kind>{Kind::topOffenders, Kind::matchedWaste}));
    EXPECT_EQ(d.children.title, QStringLiteral("Largest inside (2)"));
    EXPECT_EQ(d.children.status,
              QStringLiteral("Mapped children only. Browse all contents lists every folder/file above ~1 MB."));
    EXPECT_EQ(d.actions.browseTitle, QStringLiteral("Browse all contents"));
    EXPECT_TRUE(d.actions.showBestList && d.actions.showTrash && d.actions.browseEnabled);

    // The same folder while its listing runs, then once it is in.
    Inputs browsing = mapped;
    // The listing belongs to the shown folder because its path equals the bucket's. That match
    // switches the title from the mapped children to all contents, even while no row has arrived.
    browsing.browsePath = mapped.bucket.path;
    browsing.isBrowsingFolder = true;
    d = build(browsing);
    EXPECT_TRUE(d.children.measuring);
    EXPECT_EQ(d.children.title, QStringLiteral("All contents (0)"));
    EXPECT_EQ(d.actions.browseTitle, QStringLiteral("Refresh contents"));
    EXPECT_FALSE(d.actions.browseEnabled);
    // Once the listing has ended with no rows, the text says that nothing is large enough, instead
    // of pointing to the browse button again.
    browsing.isBrowsingFolder = false;
    d = build(browsing);
    EXPECT_EQ(d.children.status, QStringLiteral("Nothing above 1 MB here."));
    browsing.browseChildren = {folder("/data/big/x", 2000)};
    // The listed size replaces the mapped 500 bytes in both the hero and the share: 2000 of 1000
    // bytes is 200%, and the fraction is not capped at 1.
    browsing.browseParentSize = 2000;
    d = build(browsing);
    EXPECT_FALSE(d.children.status);
    EXPECT_EQ(d.hero.sizeText, QStringLiteral("2 KB"));
    EXPECT_EQ(d.share->percentText, QStringLiteral("200%"));
    EXPECT_DOUBLE_EQ(d.share->fraction, 2.0);

    // A live folder: no breakdown, no best list, a "Live browse" chip.
    Inputs live = inputs(folder("/data/loose", 0, SpaceGuidance::lookIntoMove));
    live.liveBrowse = true;
    d = build(live);
    EXPECT_EQ(d.hero.chip, QStringLiteral("Live browse"));
    EXPECT_TRUE(d.hero.liveChip);
    EXPECT_FALSE(d.hero.sizeText);
    EXPECT_FALSE(d.share);
    EXPECT_TRUE(d.boxes.isEmpty());
    EXPECT_FALSE(d.actions.showBestList);
    EXPECT_TRUE(d.actions.showTrash);
    EXPECT_TRUE(d.caption->startsWith(QStringLiteral("Personal or synced data")));
    EXPECT_EQ(d.children.status, QStringLiteral("No children above the map threshold. Press Browse all contents to "
                                                "list everything (~1 MB+)."));

    // A protected folder and a refused one offer no Trash.
    Inputs guarded = inputs(folder("/System", 10, SpaceGuidance::leaveAlone));
    d = build(guarded);
    EXPECT_FALSE(d.actions.showTrash || d.actions.showBestList);
    EXPECT_EQ(d.caption, QStringLiteral("Sweepstead will not offer reclaim actions for this path."));
    EXPECT_TRUE(d.boxes.isEmpty());
    // A protected folder has no boxes of its own accord; an action hint is what adds one, and it
    // brings no waste box with it.
    guarded.bucket.actionHint = QStringLiteral("Compact it in the app.");
    d = build(guarded);
    EXPECT_EQ(kinds(d), QList<Kind>{Kind::reclaimHint});
    // The guidance would allow the Trash here, as it did for the live folder above, so the probe's
    // refusal alone takes it away.
    Inputs refused = inputs(folder("/home/u", 10, SpaceGuidance::lookIntoMove));
    refused.probes.trashRefused = true;
    EXPECT_FALSE(build(refused).actions.showTrash);
}

// A folder whose files keep hard links outside it says, under its share,
// what removing it frees; one whose files all go with it says nothing more.
TEST(SpaceFolderDetail, AFolderHoldingSharedFilesSaysWhatRemovingItFrees)
{
    SpaceBucket shared = folder("/home/u/.debug", 110'100'000);
    // The first figure is what the folder holds, the second what removing it frees. The hero keeps
    // the full 110.1 MB, and only the note speaks of the 20.1 MB.
    shared.setSizes(110'100'000, 20'100'000);
    Detail d = build(inputs(shared));
    ASSERT_TRUE(d.share);
    EXPECT_EQ(d.share->hardLinkNote,
              QStringLiteral("Removing it frees about 20.1 MB; the rest is shared through hard links with files "
                             "outside it."));
    EXPECT_EQ(d.hero.sizeText, QStringLiteral("110.1 MB"));
    SpaceBucket whole = folder("/home/u/.cache", 5000);
    whole.setSizes(5000, 5000);
    EXPECT_FALSE(build(inputs(whole)).share->hardLinkNote);
}

TEST(SpaceFolderDetail, BreakdownBoxes)
{
    struct Case {
        const char *name;
        SpaceBucket bucket;
        bool scanning;
        QList<Kind> expected;
        int topRows;
        bool warning;
    };
    // The warning depends on how much of the folder the listed children cover: 5 × 68 = 340 of
    // 1000 bytes is 34% and warns, 5 × 70 = 350 is 35% and does not. The explanation for a missing
    // breakdown starts exactly at whyNoBreakdownBytes, one byte less does not get it, and it is
    // held back during a scan and for protected folders.
    const QList<Case> cases{
        {"six children list five", withChildren(6, 10, 100), false, {Kind::topOffenders, Kind::matchedWaste}, 5, false},
        {"five children list five, 34% warns", withChildren(5, 68, 1000), false,
         {Kind::topOffenders, Kind::matchedWaste}, 5, true},
        {"35% does not warn", withChildren(5, 70, 1000), false, {Kind::topOffenders, Kind::matchedWaste}, 5, false},
        {"size 0 never warns", withChildren(1, 10, 0), false, {Kind::topOffenders, Kind::matchedWaste}, 1, false},
        {"just under 5 GiB", folder("/x", whyNoBreakdownBytes - 1), false, {Kind::matchedWaste}, 0, false},
        {"5 GiB", folder("/x", whyNoBreakdownBytes), false, {Kind::whyNoBreakdown, Kind::matchedWaste}, 0, false},
        {"5 GiB while scanning", folder("/x", whyNoBreakdownBytes), true, {Kind::matchedWaste}, 0, false},
        {"5 GiB protected", folder("/x", whyNoBreakdownBytes, SpaceGuidance::leaveAlone), false, {}, 0, false},
    };
    for (const Case &c : cases) {
        Inputs in = inputs(c.bucket);
        in.isScanning = c.scanning;
        const Detail d = build(in);
        EXPECT_EQ(kinds(d), c.expected) << c.name;
        // Cases without children have no such box, so their row count of 0 is never compared; the
        // list of kinds has already shown that the box is absent.
        if (const Box *top = box(d, Kind::topOffenders)) {
            EXPECT_EQ(top->children.size(), c.topRows) << c.name;
            EXPECT_EQ(top->warning.has_value(), c.warning) << c.name;
        }
    }
    // Kept in a named variable because the pointer taken on the next line leads into it.
    const Detail six = build(inputs(withChildren(6, 10, 100)));
    const Box *top = box(six, Kind::topOffenders);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->captions.first(),
              QStringLiteral("Largest 5 of 6 listed = 50 bytes (50% of this folder). Click one to drill in."));
    // A parent of size 0 is not divided by: the text comes out as if the folder held 1 byte, so 10
    // bytes read as 1000%.
    EXPECT_EQ(box(build(inputs(withChildren(1, 10, 0))), Kind::topOffenders)->captions.first(),
              QStringLiteral("Largest 1 of 1 listed = 10 bytes (1000% of this folder). Click one to drill in."));
}

TEST(SpaceFolderDetail, IdleTreesAndDiscoveredProjects)
{
    // 13 idle children: 12 rows, the total covers all 13; 179 days is not idle.
    SpaceBucket b = folder("/home/u/dev", 10'000);
    for (int i = 0; i < 13; ++i) {
        SpaceBucket c = folder(QStringLiteral("/home/u/dev/old%1").arg(i), 1000);
        c.lastModified = now.addDays(-180);
        b.children.append(c);
    }
    SpaceBucket recent = folder("/home/u/dev/recent", 1000);
    recent.lastModified = now.addDays(-179);
    b.children.append(recent);
    Inputs in = inputs(b);
    // This case sets isProjectsFolder and the next one isRootChild; the box for idle trees shows
    // in both.
    in.isProjectsFolder = true;
    Detail d = build(in);
    const Box *idle = box(d, Kind::idleTrees);
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->title, QStringLiteral("Likely inactive (~180+ days)"));
    EXPECT_EQ(idle->children.size(), 12);
    EXPECT_EQ(idle->footer, QStringLiteral("Idle trees here ≈ 13 KB — strong candidates to move to another disk."));

    // Only idle projects: project rows, no total line.
    Inputs projectsOnly = inputs(folder("/home/u/dev", 10'000));
    projectsOnly.isRootChild = true;
    // Idle for 200, 300 and 200 days, the first three make the idle rows; the fourth changed
    // yesterday and appears only among the discovered projects. No child folder is idle, so there
    // is no total to put in a footer.
    projectsOnly.projects = {project("a", 5000, 200), project("b", std::nullopt, 300), project("c", 10, 200),
                             project("fresh", 10, 1)};
    // Marks project c as an SDK. It is idle too, but the SDK badge and title take precedence over
    // the idle badge.
    projectsOnly.probes.flutterSdkRoots = {QStringLiteral("/home/u/dev/c")};
    d = build(projectsOnly);
    // Looked up again, because the assignment to d has replaced the boxes that the earlier pointer
    // led into.
    idle = box(d, Kind::idleTrees);
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->projects.size(), 3);
    EXPECT_FALSE(idle->footer);
    const Box *found = box(d, Kind::discoveredProjects);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->title, QStringLiteral("Discovered projects (4)"));
    EXPECT_EQ(found->projects[0].badge, QStringLiteral("Idle"));
    // Project b was made without a size, so its row has no size text rather than a zero.
    EXPECT_FALSE(found->projects[1].sizeText);
    EXPECT_EQ(found->projects[2].title, QStringLiteral("Flutter SDK"));
    EXPECT_EQ(found->projects[2].badge, QStringLiteral("SDK"));
    EXPECT_FALSE(found->projects[3].badge);
    // The place under a search root and the icon come with the probes.
    EXPECT_EQ(found->projects[0].detail, found->projects[0].project.displayPath());
    EXPECT_FALSE(found->projects[0].iconPath);
    // Under the search root "/home/u" the path "/home/u/dev/a" shortens to "dev/a". Without a root
    // the row falls back to the project's display path, as checked above.
    projectsOnly.probes.searchRoots = {QStringLiteral("/home/u")};
    projectsOnly.probes.projectIcons.insert(QStringLiteral("/home/u/dev/a"), QStringLiteral("/home/u/dev/a/logo.png"));
    const Detail withProbes = build(projectsOnly);
    const Box *probed = box(withProbes, Kind::discoveredProjects);
    ASSERT_TRUE(probed);
    EXPECT_EQ(probed->projects[0].detail, QStringLiteral("dev/a"));
    EXPECT_EQ(probed->projects[0].iconPath, QStringLiteral("/home/u/dev/a/logo.png"));
    // Icons are looked up by project path, so the one entered for project a doesn't show on b.
    EXPECT_FALSE(probed->projects[1].iconPath);

    // 21 projects: 20 rows and one more; 20: no line.
    Inputs many = inputs(folder("/home/u/dev", 1));
    for (int i = 0; i < 21; ++i)
        many.projects.append(project(QStringLiteral("p%1").arg(i), 1, 1));
    EXPECT_EQ(box(build(many), Kind::discoveredProjects)->footer,
              QStringLiteral("…and 1 more in the sidebar (grouped by folder)."));
    many.projects.removeLast();
    EXPECT_FALSE(box(build(many), Kind::discoveredProjects)->footer);

    // An empty projects folder outside a scan explains itself.
    Inputs emptyProjects = inputs(folder("/home/u/dev", 1));
    emptyProjects.isProjectsFolder = true;
    EXPECT_EQ(build(emptyProjects).noProjectsText,
              QStringLiteral("No large project folders listed yet (≥ 21 MB). Add roots in Settings → Project folders "
                             "if your layout differs."));
    // During a scan projects may still turn up, so the empty list is not explained yet.
    emptyProjects.isScanning = true;
    EXPECT_FALSE(build(emptyProjects).noProjectsText);
}

TEST(SpaceFolderDetail, MatchedWasteRowsAndBestList)
{
    SpaceReclaimSummary s;
    const SpaceBucket b = folder("/data/x", 1);
    // The last argument says whether a scan is running. With an empty summary it decides between
    // "still scanning" and "nothing matched", and the best list falls back to the plain list of
    // large items.
    Box waste = matchedWasteBox(b, s, true);
    EXPECT_EQ(waste.captions, QStringList{QStringLiteral("Still scanning reclaimable items under this path…")});
    EXPECT_EQ(bestReclaimList(s), BestList::allLarge);
    waste = matchedWasteBox(b, s, false);
    EXPECT_TRUE(waste.captions.first().startsWith(QStringLiteral("No matched reclaim findings")));

    s.reviewFindings = {FindingTestData::make("r", "node", Safety::review, 1000)};
    EXPECT_EQ(bestReclaimList(s), BestList::reviewFindings);
    InstalledItem app;
    app.id = QStringLiteral("/opt/app");
    s.installedItems = {app};
    UnusedFile file;
    file.size = 1'500'000;
    s.unusedFiles = {file};
    // Safe findings come first in the choice of list, ahead of the review finding, app and unused
    // file already in the summary. Their row adds up both sizes: 2000 + 3000 bytes = 5 KB.
    s.safeFindings = {FindingTestData::make("s", "node", Safety::safeRegenerable, 2000),
                      FindingTestData::make("s2", "node", Safety::safeRegenerable, 3000)};
    EXPECT_EQ(bestReclaimList(s), BestList::safeFindings);
    QStringList texts;
    for (const WasteRow &row : matchedWasteRows(s))
        texts.append(row.text);
    // The rows have a fixed order whatever order the summary was filled in, and "1 needs review"
    // against "2 safe" shows the wording for single items.
    EXPECT_EQ(texts, (QStringList{"2 safe regenerable · 5 KB", "1 needs review · 1 KB", "1 installed app",
                                  "1 unused file · 1.5 MB"}));
    // The same app is added twice merely to reach the plural. The leftover part was absent at 0
    // bytes and appears from the first byte on.
    s.installedItems.append(app);
    s.installedLeftoverBytes = 1;
    EXPECT_EQ(matchedWasteRows(s)[2].text, QStringLiteral("2 installed apps · leftovers & data 1 byte"));
    // The safe part is named as the sidebar's Installed apps figure is.
    s.installedLeftoverBytes = 65'000'000;
    // The safe part is printed beside the leftover figure and not subtracted from it: 65 MB stays
    // 65 MB.
    s.installedSafeBytes = 40'000'000;
    EXPECT_EQ(matchedWasteRows(s)[2].text,
              QStringLiteral("2 installed apps · safe reclaim 40 MB · leftovers & data 65 MB"));
    s.safeFindings.clear();
    // The review finding and the unused file are still there, so installed apps rank above both
    // when no finding is safe.
    EXPECT_EQ(bestReclaimList(s), BestList::installed);

    // The hint shows only for editor storage.
    SpaceBucket hinted = folder("/home/u/Library/Application Support/Code/User", 1);
    hinted.actionHint = QStringLiteral("Compact in the editor.");
    EXPECT_EQ(matchedWasteBox(hinted, s, false).captions.first(), QStringLiteral("Compact in the editor."));
    // Only the path changes, while the id and the hint stay, so it is the path that decides
    // whether the hint is shown.
    hinted.path = QStringLiteral("/home/u/Other");
    EXPECT_NE(matchedWasteBox(hinted, s, false).captions.first(), QStringLiteral("Compact in the editor."));
}

TEST(SpaceFolderDetail, DrillInAndLiveRefresh)
{
    SpaceBucket root = folder("/r", 10);
    root.children = {folder("/r/mapped", 5)};
    WindowState state;
    state.liveBrowseBucket = folder("/r/x", 1);
    // A folder found in the map is selected by an id with an "id:" prefix, and the live bucket is
    // dropped. One that is not in the map becomes the live bucket, and the selection is cleared.
    // Just one of the two is set after either call.
    drillInto(state, folder("/r/mapped", 5), {root});
    EXPECT_FALSE(state.liveBrowseBucket);
    EXPECT_EQ(state.spaceSelection, QStringLiteral("id:/r/mapped"));
    drillInto(state, folder("/r/mapped/deep", 5), {root});
    EXPECT_FALSE(state.spaceSelection);
    ASSERT_TRUE(state.liveBrowseBucket);

    // A copy, because a successful refresh writes to the bucket in the state.
    const SpaceBucket shown = *state.liveBrowseBucket;
    const QList<SpaceBucket> children{folder("/r/mapped/deep/a", 3)};
    // Each refused call breaks one condition: a size of 0, a listing made for another path, or a
    // bucket that is no longer the one on show. This keeps a late listing from overwriting the
    // folder the user has moved on to.
    EXPECT_FALSE(refreshLiveBrowseBucket(state, 0, shown, shown.path, children));
    EXPECT_FALSE(refreshLiveBrowseBucket(state, 9, shown, QStringLiteral("/other"), children));
    EXPECT_FALSE(refreshLiveBrowseBucket(state, 9, folder("/else", 1), shown.path, children));
    EXPECT_TRUE(refreshLiveBrowseBucket(state, 9, shown, shown.path, children));
    // The size goes from 5 to the listed 9 and the children are filled in, while the id stays, so
    // it is still the same folder to the rest of the state.
    EXPECT_EQ(state.liveBrowseBucket->size, 9);
    EXPECT_EQ(state.liveBrowseBucket->id, QStringLiteral("/r/mapped/deep"));
    EXPECT_EQ(state.liveBrowseBucket->children, children);
}

// A folder that is a finding speaks with the finding's safety, in its own
// detail and as a row of its parent's contents: ccache's cache in ~/.cache is
// safe to reclaim, not personal data.
TEST(SpaceFolderDetail, AFindingsFolderShowsTheFindingsSafety)
{
    SpaceBucket cache = folder("/home/u/.cache", 900, SpaceGuidance::lookIntoRemove);
    SpaceBucket ccache = folder("/home/u/.cache/ccache", 500, SpaceGuidance::lookIntoMove);
    ccache.reason = QStringLiteral("Large folder without a specific reclaim rule.");
    const SpaceBucket fonts = folder("/home/u/.cache/fontconfig", 300, SpaceGuidance::lookIntoMove);
    const SpaceBucket kept = folder("/home/u/.cache/keys", 100, SpaceGuidance::lookIntoMove);
    cache.children = {ccache, fonts, kept};
    // Verdicts are looked up by folder path. The font folder is left out on purpose, to show a row
    // without a finding beside two that have one.
    const FindingVerdicts findings{
        {ccache.path, {Safety::safeRegenerable, QStringLiteral("ccache's compiler cache."), QStringLiteral("ccache -C")}},
        {kept.path, {Safety::doNotTouch, QStringLiteral("Keys."), std::nullopt}},
    };

    Inputs in = inputs(cache);
    in.findings = findings;
    const Detail parent = build(in);
    ASSERT_EQ(parent.children.rows.size(), 3);
    // A safe finding turns the guidance into lookIntoRemove and a do-not-touch one into
    // leaveAlone, though all three children started as lookIntoMove. Without a finding the folder
    // keeps its own guidance and the chip that goes with it.
    const struct {
        const char *chip;
        std::optional<Safety> safety;
        SpaceGuidance guidance;
    } expected[] = {{"Safe", Safety::safeRegenerable, SpaceGuidance::lookIntoRemove},
                    {"Personal", std::nullopt, SpaceGuidance::lookIntoMove},
                    {"Protected", Safety::doNotTouch, SpaceGuidance::leaveAlone}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(parent.children.rows[i].chipText, QString::fromUtf8(expected[i].chip));
        EXPECT_EQ(parent.children.rows[i].findingSafety, expected[i].safety);
        // The bucket inside the row carries the new guidance too, so the verdict is not merely
        // painted on the chip.
        EXPECT_EQ(parent.children.rows[i].bucket.guidance, expected[i].guidance);
    }

    in = inputs(ccache);
    in.findings = findings;
    const Detail own = build(in);
    EXPECT_EQ(own.hero.chip, QStringLiteral("Safe"));
    EXPECT_EQ(own.hero.findingSafety, Safety::safeRegenerable);
    EXPECT_EQ(own.guidance.title, QStringLiteral("Safe regenerable"));
    // The verdict's reason replaces the bucket's own "Large folder without a specific reclaim
    // rule."
    EXPECT_EQ(own.guidance.reason, QStringLiteral("ccache's compiler cache."));
    EXPECT_EQ(own.guidance.actionHint, QStringLiteral("ccache -C"));
    EXPECT_FALSE(own.caption); // no "Personal or synced data" caption
    EXPECT_TRUE(own.actions.showTrash);
    EXPECT_EQ(withFinding(ccache, findings).guidance, SpaceGuidance::lookIntoRemove);
    // A folder without a verdict comes back unchanged in every compared field.
    EXPECT_EQ(withFinding(fonts, findings), fonts);
}

// A large folder no rule matched (a disk mounted in the home folder) is a
// finding to review, but its card never says a rule matched it: its reason
// says "no matching rule", and the card agrees. A folder a rule matched for
// review says so.
TEST(SpaceFolderDetail, AFolderNoRuleMatchedIsNeverSaidToBeMatched)
{
    const SpaceBucket mount = folder("/home/u/data", 900, SpaceGuidance::lookIntoMove);
    const SpaceBucket logs = folder("/home/u/.local/state/app/logs", 300, SpaceGuidance::lookIntoMove);
    const QString unmatched = QStringLiteral("Large top-level path under your home folder with no matching rule.");
    FindingVerdict mountVerdict{Safety::review, unmatched, std::nullopt};
    // Both verdicts are Safety::review, so this flag alone separates the two descriptions. The
    // verdict for the logs folder leaves it at its default and gets the wording for a matched
    // rule.
    mountVerdict.matchedByRule = false;
    const FindingVerdicts findings{{mount.path, mountVerdict},
                                   {logs.path, {Safety::review, QStringLiteral("App logs."), std::nullopt}}};
    Inputs in = inputs(mount);
    in.findings = findings;
    const Detail detail = build(in);
    EXPECT_EQ(detail.guidance.title, QStringLiteral("Needs review"));
    EXPECT_EQ(detail.guidance.reason, unmatched);
    EXPECT_FALSE(detail.guidance.description.contains(QStringLiteral("matched"))) << detail.guidance.description.toStdString();
    EXPECT_TRUE(detail.guidance.description.startsWith(QStringLiteral("No rule describes this folder")));

    in = inputs(logs);
    in.findings = findings;
    EXPECT_TRUE(build(in).guidance.description.startsWith(QStringLiteral("Sweepstead matched this folder with a rule")));
}

// A folder a project pin or a global default keeps shows why in place of
// its Trash control, as the Trash guard's refusals do.
TEST(SpaceFolderDetail, APinnedFolderOffersNoTrash)
{
    Inputs in = inputs(folder("/srv/envs/ml", 500, SpaceGuidance::lookIntoMove));
    // The same inputs offer the Trash before the block is set, which shows that the pin and not
    // the guidance removes it.
    EXPECT_TRUE(build(in).actions.showTrash);
    in.pinBlock = QStringLiteral("Blocked — conda-env ml is still pinned by lab. Change or remove those project pins "
                                 "first (Version managers).");
    const Detail d = build(in);
    EXPECT_FALSE(d.actions.showTrash);
    // The block's text is passed on word for word as the refusal, so whoever sets it decides what
    // the user reads.
    EXPECT_EQ(d.actions.trashRefusal, in.pinBlock);
}

TEST(AndroidSdkPanel, TitlesGroupsAndOrder)
{
    using K = AndroidSdkComponent::Kind;
    auto component = [](K kind, const QString &title) {
        AndroidSdkComponent c;
        c.kind = kind;
        c.title = title;
        c.path = QStringLiteral("/sdk/") + title;
        // Equal sizes, so the order checked below can't come from sorting by size.
        c.size = 100;
        return c;
    };
    // System images come out as the first group although one is listed between two platforms: the
    // groups have an order of their own. Within a group the listed order stays, so android-34
    // comes before android-33.
    const QList<AndroidSdkComponent> listed{component(K::platform, "android-34"), component(K::systemImage, "img"),
                                            component(K::platform, "android-33")};
    AndroidSdkPanelPresenter::Plan p = AndroidSdkPanelPresenter::plan(listed, false, false);
    EXPECT_EQ(p.title, QStringLiteral("Installed SDK packages (3)"));
    ASSERT_EQ(p.groups.size(), 2);
    EXPECT_EQ(p.groups[0].title, QStringLiteral("System images"));
    EXPECT_EQ(p.groups[1].title, QStringLiteral("Platforms"));
    EXPECT_EQ(p.groups[1].components[1].title, QStringLiteral("android-33"));
    // The last argument marks the panel as busy. The components are passed in all the same, but
    // neither they nor their count are shown until the work is over.
    p = AndroidSdkPanelPresenter::plan(listed, false, true);
    EXPECT_TRUE(p.busy);
    EXPECT_EQ(p.title, QStringLiteral("Installed SDK packages…"));
    EXPECT_TRUE(p.groups.isEmpty());
    // An empty list that is not busy is a real answer: the title counts 0 and a text explains it,
    // instead of the open-ended title used while busy.
    p = AndroidSdkPanelPresenter::plan({}, false, false);
    EXPECT_EQ(p.title, QStringLiteral("Installed SDK packages (0)"));
    EXPECT_EQ(p.emptyText, QStringLiteral("No platforms, system images, or tools found under this SDK."));
}
