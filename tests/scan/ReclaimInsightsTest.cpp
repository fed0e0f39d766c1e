// Which things become Biggest-wins cards, which paths block which, and the
// final order and cut.

#include "InsightFixtures.h"
#include "scan/ReclaimInsights.h"

#include <QtConcurrent>

using namespace InsightFixtures;

namespace {

// Small hand-made inputs check one builder rule at a time, mostly by comparing the ids of the
// returned cards, whose prefix tells which pass made them. The passes share a set of claimed
// paths: a card blocks later candidates that equal, contain or lie inside its path, and an editor
// database claims its whole folder. Photo groups stand outside this. The surviving cards are
// ordered by size, with ties left in pass order, and cut to 40. Sizes far above the threshold are
// used where another rule is meant to decide, so a missing card points to that rule.
class ReclaimInsightsTest : public InsightTest {
protected:
    // The defaults let a test name just the lists it needs; the order is that of
    // ReclaimInsights::build. Being static, it uses no fixture state, so the last test can call it
    // from another thread.
    static QList<ReclaimInsight> build(const QList<SpaceBucket> &roots, const QList<Finding> &findings = {},
                                       const QList<Project> &projects = {},
                                       const QList<SimilarPhotoGroup> &groups = {},
                                       const QList<InstalledItem> &items = {}, const IgnoreStore &ignore = {})
    {
        return ReclaimInsights::build(roots, findings, projects, groups, items, ignore);
    }
};

TEST_F(ReclaimInsightsTest, EmptyInputsGiveNoInsights) { EXPECT_TRUE(build({}).isEmpty()); }

// Every kind lets its size through from exactly 200 MiB, and not one byte less.
TEST_F(ReclaimInsightsTest, EveryKindStartsAtTwoHundredMebibytes)
{
    // The two rounds differ by a single byte, 209715199 against 209715200, and each candidate
    // below gets its deciding amount from this value.
    for (const qint64 size : {kThreshold - 1, kThreshold}) {
        SCOPED_TRACE(size);
        const bool passes = size >= kThreshold;
        const QString cursorDb = home(QStringLiteral("Library/Application Support/Cursor/User/globalStorage/state.vscdb"));
        const QList<SpaceBucket> roots = {bucket(cursorDb, size), bucket(home(QStringLiteral("a/dist")), size)};
        // The finding's size stays at five times the threshold in both rounds. Only the
        // reclaimable bytes move, so a test on the wrong field would give a card in the first
        // round.
        Finding byReclaimable = finding(1, home(QStringLiteral("cache")), 5 * kThreshold);
        byReclaimable.reclaimableBytes = size;
        // An age of 400 is well past the idle limit, which leaves the size as the deciding value.
        const QList<Project> projects = {project(home(QStringLiteral("p")), size, 400)};
        // The kept photo's own size does not count.
        const QList<SimilarPhotoGroup> groups = {photoGroup({photo(home(QStringLiteral("k.png")), 5 * kThreshold),
                                                             photo(home(QStringLiteral("x.png")), size - 1000),
                                                             photo(home(QStringLiteral("y.png")), 1000)})};
        const QList<InstalledItem> items = {installed(
            QStringLiteral("App"), QStringLiteral("/opt/app"),
            {suggestion(QStringLiteral("c"), QStringLiteral("Cache"), Safety::safeRegenerable, size,
                        {home(QStringLiteral(".app-cache"))})})};

        const QList<ReclaimInsight> insights = build(roots, {byReclaimable}, projects, groups, items);
        QSet<ReclaimInsightKind> kinds;
        for (const ReclaimInsight &i : insights)
            kinds.insert(i.kind);
        // Six cards come from five kinds, because the editor database and the app's cache
        // suggestion are both reported as installedCleanup. Counting kinds alone would not notice
        // if one of those two went missing.
        EXPECT_EQ(insights.size(), passes ? 6 : 0) << ids(insights).join(u' ').toStdString();
        if (passes) {
            // reviewFinding is not in the set because the only finding here is a safe one.
            EXPECT_EQ(kinds, (QSet<ReclaimInsightKind>{ReclaimInsightKind::installedCleanup,
                                                       ReclaimInsightKind::regenerableBuild,
                                                       ReclaimInsightKind::safeFinding, ReclaimInsightKind::idleProject,
                                                       ReclaimInsightKind::similarPhotos}));
        }
    }
}

// An editor database claims its folder: the backup beside it and every
// folder above it are out of the rest of the build, while a sibling of an
// ancestor is not.
TEST_F(ReclaimInsightsTest, EditorDatabaseBlocksItsFolderItsNeighboursAndItsAncestors)
{
    const QString cursor = home(QStringLiteral("Library/Application Support/Cursor"));
    const QString storage = cursor + QStringLiteral("/User/globalStorage");
    // The tree holds the database file alone, without buckets for its parent folders. The
    // ancestors below must therefore be recognised by comparing paths, not by walking the tree.
    const QList<SpaceBucket> roots = {bucket(storage + QStringLiteral("/state.vscdb"), 900 * MB)};
    // In turn: a neighbour of the database, its folder, two folders above it, and a folder outside
    // the claim. The blocked ones are all larger than the threshold, and three are larger than the
    // database, so neither the limit nor the ranking can be what removes them.
    const QList<Finding> findings = {
        finding(1, storage + QStringLiteral("/state.vscdb.backup"), 600 * MB),
        finding(2, storage, 2000 * MB),
        finding(3, home(QStringLiteral("Library/Application Support")), 3000 * MB),
        finding(4, home(), 4000 * MB),
        finding(5, cursor + QStringLiteral("/CachedData"), 300 * MB),
    };
    // Old and large enough for an idle card, but the database lies inside ~/Library, so offering
    // the project would offer the database with it.
    const QList<Project> projects = {project(home(QStringLiteral("Library")), 5000 * MB, 400)};
    // The same backup file arrives a second time through the app's suggestions, which must respect
    // the claim just as the findings do.
    const QList<InstalledItem> items = {installed(
        QStringLiteral("Cursor"), QStringLiteral("/opt/cursor"),
        {suggestion(QStringLiteral("state-vscdb-backup"), QStringLiteral("Backup"), Safety::safeRegenerable,
                    600 * MB, {storage + QStringLiteral("/state.vscdb.backup")})})};

    // The claimed folder is Cursor/User/globalStorage. CachedData sits directly under Cursor, so
    // it is not blocked even though Cursor itself is. The order follows the sizes, 900 before 300
    // MB.
    const QList<ReclaimInsight> insights = build(roots, findings, projects, {}, items);
    EXPECT_EQ(ids(insights), (QStringList{QStringLiteral("editor-state:") + storage + QStringLiteral("/state.vscdb"),
                                          QStringLiteral("finding:00000000-0000-0000-0000-000000000005")}));
}

TEST_F(ReclaimInsightsTest, EditorStateNeedsAFileOrGlobalStorageInsideAnEditorsSupportFolder)
{
    const QString support = home(QStringLiteral("Library/Application Support"));
    struct Case {
        QString path;
        QList<SpaceBucket> children;
        std::optional<QString> title; // none: no insight
    };
    // A database file qualifies by itself. A globalStorage folder qualifies only while the
    // database inside it is too small for its own card, so the pair with kThreshold - 1 and
    // kThreshold marks the switch from the folder card to none.
    const QList<Case> cases = {
        {support + QStringLiteral("/Cursor/User/globalStorage/state.vscdb"), {}, QStringLiteral("Cursor chat database")},
        {support + QStringLiteral("/Code/User/globalStorage/state.vscdb"), {}, QStringLiteral("VS Code chat database")},
        {support + QStringLiteral("/Code/User/globalStorage"),
         {bucket(support + QStringLiteral("/Code/User/globalStorage/state.vscdb"), kThreshold - 1)},
         QStringLiteral("VS Code globalStorage")},
        // Its database is large enough for a card of its own.
        {support + QStringLiteral("/Cursor/User/globalStorage"),
         {bucket(support + QStringLiteral("/Cursor/User/globalStorage/state.vscdb"), kThreshold)},
         std::nullopt},
        // The application folder itself, another folder, another editor.
        {support + QStringLiteral("/Cursor"), {}, std::nullopt},
        {support + QStringLiteral("/Cursor/User/workspaceStorage"), {}, std::nullopt},
        {support + QStringLiteral("/Zed/state.vscdb"), {}, std::nullopt},
        {home(QStringLiteral("state.vscdb")), {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Calling the helper directly leaves out the claims, the ignore list and the ranking. Each
        // case gets the same 5000 MB, so the path and the children alone decide.
        const auto insight = ReclaimInsights::editorStateInsight(bucket(c.path, 5000 * MB, c.children));
        // This must stop the test on a mismatch, because the checks below read both optionals
        // without testing them again.
        ASSERT_EQ(insight.has_value(), c.title.has_value());
        if (!insight)
            continue;
        EXPECT_EQ(insight->title, *c.title);
        EXPECT_EQ(insight->id, QStringLiteral("editor-state:") + c.path);
        EXPECT_EQ(insight->kind, ReclaimInsightKind::installedCleanup);
        // The card only points at the space; doNotTouch holds for the folder form as well as for
        // the database file.
        EXPECT_EQ(insight->safety, Safety::doNotTouch);
        EXPECT_EQ(insight->spaceBucketId, c.path);
        // Although its kind is installedCleanup, the card is made from a bucket alone and so names
        // no app, finding or project.
        EXPECT_FALSE(insight->findingId || insight->projectId || insight->installedItemId);
    }
}

// A regenerable folder links to the first safe finding that covers it; one
// with listed children takes the folder's place instead.
TEST_F(ReclaimInsightsTest, BuildFolderLinksItsSafeFindingOrGivesWayToOneWithChildren)
{
    const QString derived = home(QStringLiteral("Library/Developer/Xcode/DerivedData"));
    const QList<SpaceBucket> roots = {bucket(derived, 900 * MB)};
    // It lies inside the folder, but it is neither safe nor has children yet, so in the first
    // build it must be passed over for the link.
    Finding review = finding(1, derived + QStringLiteral("/Shop-abc"), 300 * MB, Safety::review);
    // This finding covers the folder from above. At 100 MB it is too small for a card of its own,
    // yet it can still be linked, so the threshold does not apply to links.
    Finding holder = finding(2, home(QStringLiteral("Library/Developer")), 100 * MB);
    holder.projectId = QStringLiteral("/p");
    holder.reclaimShell = shell(QStringLiteral("xcrun clean"), QStringLiteral("/usr/bin/xcrun"), {});
    holder.reclaimHint = QStringLiteral("Use Xcode's own cleanup.");
    // An exact match on the path, but listed after the holder. The link goes to the first safe
    // finding that covers the folder, not to the closest one.
    const Finding later = finding(3, derived, 900 * MB);

    const QList<ReclaimInsight> linked = build(roots, {review, holder, later});
    // One card remains from four candidates: once the folder is claimed, the findings inside it,
    // at it and above it give nothing more.
    ASSERT_EQ(linked.size(), 1);
    EXPECT_EQ(linked[0].id, QStringLiteral("regen:") + derived);
    // The id, path and bucket stay those of the folder, while the finding, project, shell action
    // and hint come from the holder.
    EXPECT_EQ(linked[0].findingId, holder.id);
    EXPECT_EQ(linked[0].projectId, QStringLiteral("/p"));
    EXPECT_EQ(linked[0].reclaimShell, holder.reclaimShell);
    EXPECT_EQ(linked[0].spaceBucketId, derived);
    EXPECT_EQ(linked[0].actionHint, QStringLiteral("Use Xcode's own cleanup."));

    // Any overlapping finding with children, whatever its safety, hands the
    // folder to the finding pass.
    review.children = {child(derived + QStringLiteral("/Shop-abc/Build"), 300 * MB)};
    // A copy of the finding at the folder's own path, so that adding children does not change the
    // one used above.
    Finding withChildren = later;
    withChildren.children = {child(derived + QStringLiteral("/Shop-abc"), 600 * MB)};
    // The finding covers just 300 of the 900 MB and asks for review, yet it still replaces the
    // folder card. The folder must not come back as a second card.
    EXPECT_EQ(ids(build(roots, {review})),
              QStringList{QStringLiteral("finding:00000000-0000-0000-0000-000000000001")});
    EXPECT_EQ(ids(build(roots, {withChildren})),
              QStringList{QStringLiteral("finding:00000000-0000-0000-0000-000000000003")});
}

// The home's own .cache is every application's cache folder, not one
// tool's build output: it never becomes a card of its own, and the caches
// found inside it still do. Nor does a .cache outside any project (a
// viewer's thumbnails, an application's own cache folder): no bundler made
// it. A project's .cache stays a bundler cache, in a project collection or
// in a project found elsewhere.
TEST_F(ReclaimInsightsTest, OnlyAProjectsCacheFolderIsOfferedWhole)
{
    const QString cache = home(QStringLiteral(".cache"));
    const QString projectCache = home(QStringLiteral("Projects/shop/.cache"));
    const QString thumbnails = home(QStringLiteral("Pictures/.cache"));
    const QString appCache = home(QStringLiteral(".local/share/Zed/.cache"));
    const QString elsewhere = home(QStringLiteral("tools/site/.cache"));
    // Each bucket is above the threshold, and the home's own .cache is the largest. The shop's
    // cache qualifies by lying under Projects, without a Project entry of its own.
    const QList<SpaceBucket> roots = {bucket(cache, 1650 * MB), bucket(projectCache, 300 * MB),
                                      bucket(thumbnails, 900 * MB), bucket(appCache, 800 * MB),
                                      bucket(elsewhere, 250 * MB)};
    // This shows up only if the home's .cache was passed over without claiming its path; a claim
    // there would block the 1500 MB inside it.
    const Finding compiler = finding(1, cache + QStringLiteral("/ccache"), 1500 * MB);
    // Its root is what makes tools/site/.cache a project's cache. No size or age is filled in,
    // since the project is not meant to be a card itself.
    Project site;
    site.id = site.rootPath = home(QStringLiteral("tools/site"));
    site.name = QStringLiteral("site");

    // The order follows the sizes, 1500, 300 and 250 MB. The thumbnails with 900 and the
    // application cache with 800 would stand between the first two if they were offered.
    const QStringList cards = ids(build(roots, {compiler}, {site}));
    EXPECT_EQ(cards, (QStringList{QStringLiteral("finding:00000000-0000-0000-0000-000000000001"),
                                  QStringLiteral("regen:") + projectCache, QStringLiteral("regen:") + elsewhere}));
}

TEST_F(ReclaimInsightsTest, FindingPassOrderAndFilters)
{
    const QString shop = home(QStringLiteral("Projects/shop"));
    const QString legacy = home(QStringLiteral("Projects/legacy"));
    // Both projects are large, but neither gives an idle card: shop is active at 10, and legacy
    // holds the node_modules folder that finding 2 claims first.
    const QList<Project> projects = {project(shop, 5000 * MB, 10), project(legacy, 5000 * MB, 400)};
    Finding activeModules = finding(1, shop + QStringLiteral("/node_modules"), 900 * MB, Safety::review);
    activeModules.projectId = shop;
    Finding idleModules = finding(2, legacy + QStringLiteral("/node_modules"), 700 * MB, Safety::review);
    idleModules.projectId = legacy;
    // The id matches no project in the list. Without a project there is no age to call it idle by,
    // so the finding is dropped like that of an active project.
    Finding unknownProject = finding(3, home(QStringLiteral("x/node_modules")), 800 * MB, Safety::review);
    unknownProject.projectId = QStringLiteral("/nowhere");
    // Also a node_modules folder in the active shop, but a safe one. The age rule applies to
    // review findings, so this one stays.
    const Finding safeModules = finding(4, shop + QStringLiteral("/web/node_modules"), 600 * MB);
    const Finding otherReview = finding(5, home(QStringLiteral("VMs/win")), 500 * MB, Safety::review);
    const Finding untouchable = finding(6, home(QStringLiteral("keys")), 9000 * MB, Safety::doNotTouch);
    const Finding condaPkgs = finding(7, home(QStringLiteral("miniconda3/pkgs")), 8000 * MB, Safety::safeRegenerable,
                                      QStringLiteral("conda.pkgs"));
    const Finding condaCaches = finding(8, home(QStringLiteral("Library/Caches/conda/x")), 7000 * MB,
                                        Safety::safeRegenerable, QStringLiteral("conda.cache"));
    // The copy needs a new id so that the result can tell it from the original, and a new path so
    // that the two do not overlap. The shell action is then the difference that matters.
    Finding condaWithShell = condaPkgs;
    condaWithShell.id = fixedId(9);
    condaWithShell.path = home(QStringLiteral("anaconda3/pkgs"));
    condaWithShell.reclaimShell = shell(QStringLiteral("conda clean"), QStringLiteral("/opt/conda/bin/conda"), {});
    // The folder name pkgs is the same as conda's, but the rule id is not, so a missing shell
    // action does not keep this finding out.
    const Finding pipPkgs = finding(10, home(QStringLiteral("py/pkgs")), 6000 * MB, Safety::safeRegenerable,
                                    QStringLiteral("python.pkgs"));
    // Inside a finding already shown.
    const Finding nested = finding(11, home(QStringLiteral("VMs/win/disk")), 400 * MB);

    IgnoreStore ignore;
    ignore.paths = {home(QStringLiteral("ignored"))};
    // The largest finding of all; it would come first if the ignore list were not applied to paths
    // beneath an ignored folder.
    const Finding ignored = finding(12, home(QStringLiteral("ignored/cache")), 9999 * MB);

    const QList<ReclaimInsight> insights =
        build({},
              {activeModules, idleModules, unknownProject, safeModules, otherReview, untouchable, condaPkgs,
               condaCaches, condaWithShell, pipPkgs, nested, ignored},
              projects, {}, {}, ignore);
    // The fixed ids end in the finding's number, so the last two characters identify it: "02
    // reviewFinding" is finding 2. This works for numbers up to 99.
    QStringList got;
    for (const ReclaimInsight &i : insights)
        got.append(i.id.right(2) + u' ' + rawValue(i.kind));
    // Ranked by size: 8000, 6000, 700, 600 and 500 MB. Finding 11 is missing because finding 5 had
    // already claimed the folder around it.
    EXPECT_EQ(got, (QStringList{QStringLiteral("09 safeFinding"), QStringLiteral("10 safeFinding"),
                                QStringLiteral("02 reviewFinding"), QStringLiteral("04 safeFinding"),
                                QStringLiteral("05 reviewFinding")}));
}

TEST_F(ReclaimInsightsTest, IdleProjectsSkipActiveUnsizedIgnoredAndBlockedOnes)
{
    const QString shop = home(QStringLiteral("Projects/shop"));
    // The build folder claims its path before projects are looked at, which blocks both shop and
    // the Projects folder above it.
    const QList<SpaceBucket> roots = {bucket(shop + QStringLiteral("/.next"), 800 * MB)};
    IgnoreStore ignore;
    ignore.paths = {home(QStringLiteral("Projects/ignored"))};
    const QList<Project> projects = {
        project(shop, 5000 * MB, 400),                                      // holds the claimed .next
        project(home(QStringLiteral("Projects")), 9000 * MB, 400),          // holds it too
        project(home(QStringLiteral("Projects/ignored")), 5000 * MB, 400),  // ignored
        project(home(QStringLiteral("Projects/fresh")), 5000 * MB, 179),    // not idle yet
        project(home(QStringLiteral("Projects/undated")), 5000 * MB, std::nullopt),
        project(home(QStringLiteral("Projects/unsized")), std::nullopt, 400),
        project(home(QStringLiteral("Projects/old")), 300 * MB, 180),
        project(home(QStringLiteral("Projects/old")), 300 * MB, 500),       // the same folder again
    };
    // The age of 180 is enough, where 179 is not. The second entry for Projects/old is older
    // still, but the first has claimed that path, so the folder appears once.
    EXPECT_EQ(ids(build(roots, {}, projects, {}, {}, ignore)),
              (QStringList{QStringLiteral("regen:") + shop + QStringLiteral("/.next"),
                           QStringLiteral("idle:") + home(QStringLiteral("Projects/old"))}));
}

// Photo groups neither test nor extend the claimed paths.
TEST_F(ReclaimInsightsTest, PhotoGroupsAreNeverBlockedAndNeverBlock)
{
    const QString pictures = home(QStringLiteral("Pictures"));
    const SimilarPhotoGroup group = photoGroup(
        {photo(pictures + QStringLiteral("/a.png"), 10 * MB), photo(pictures + QStringLiteral("/b.png"), 300 * MB)});
    // This claims the whole Pictures folder, which holds both photos of the group and the path of
    // the suggestion below.
    const QList<Finding> findings = {finding(1, pictures, 900 * MB)};
    const QList<InstalledItem> items = {
        installed(QStringLiteral("Viewer"), QStringLiteral("/opt/viewer"),
                  {suggestion(QStringLiteral("thumbs"), QStringLiteral("Thumbnails"), Safety::safeRegenerable,
                              400 * MB, {pictures + QStringLiteral("/a.png")})})};
    const QList<ReclaimInsight> insights = build({}, findings, {}, {group}, items);
    // The group shows although its photos lie in a claimed folder. The suggestion at a.png is
    // blocked, and by the finding, not by the group, as the build without the finding confirms.
    EXPECT_EQ(ids(insights), (QStringList{QStringLiteral("finding:00000000-0000-0000-0000-000000000001"),
                                          QStringLiteral("similar:") + group.id}));
    // The card points at the kept photo but counts only the others, so the size is 300 MB and not
    // 310.
    EXPECT_EQ(insights[1].path, pictures + QStringLiteral("/a.png"));
    EXPECT_EQ(insights[1].size, 300 * MB);

    // Without the finding, the suggestion on the kept photo's path still shows.
    EXPECT_EQ(build({}, {}, {}, {group}, items).size(), 2);
    // A group with nothing besides its kept photo gives nothing.
    EXPECT_TRUE(build({}, {}, {}, {photoGroup({photo(pictures + QStringLiteral("/c.png"), 900 * MB)})}).isEmpty());
}

TEST_F(ReclaimInsightsTest, CleanupSuggestionsBySafetyAndCandidatePath)
{
    // The app path contains ".." so that comparing and reporting can be told apart: claims use the
    // cleaned path, cards keep the stored one. Of the two doNotTouch suggestions only the chat
    // database gives a card, and its claim also covers the journal path beneath it.
    const QList<InstalledItem> items = {installed(
        QStringLiteral("Cursor"), QStringLiteral("/opt/cursor/../cursor"),
        {suggestion(QStringLiteral("review"), QStringLiteral("Chats"), Safety::review, 900 * MB,
                    {home(QStringLiteral("review"))}),
         suggestion(QStringLiteral("workspace-state"), QStringLiteral("Workspace state"), Safety::doNotTouch,
                    800 * MB, {home(QStringLiteral("ws"))}),
         suggestion(QStringLiteral("cursor-state-vscdb"), QStringLiteral("Chat database"), Safety::doNotTouch,
                    700 * MB, {home(QStringLiteral("gs/state.vscdb"))}),
         suggestion(QStringLiteral("no-paths"), QStringLiteral("Logs"), Safety::safeRegenerable, 600 * MB, {}),
         // Same candidate as the one before: the primary path, standardised.
         suggestion(QStringLiteral("no-paths-2"), QStringLiteral("More logs"), Safety::safeRegenerable, 500 * MB, {}),
         suggestion(QStringLiteral("inside-db"), QStringLiteral("Journal"), Safety::safeRegenerable, 400 * MB,
                    {home(QStringLiteral("gs/state.vscdb/journal"))})})};
    // The review suggestion is the largest at 900 MB and is still absent, so its safety decides
    // and not its size.
    const QList<ReclaimInsight> insights = build({}, {}, {}, {}, items);
    ASSERT_EQ(ids(insights), (QStringList{QStringLiteral("cleanup:/opt/cursor/../cursor:cursor-state-vscdb"),
                                          QStringLiteral("cleanup:/opt/cursor/../cursor:no-paths")}));
    EXPECT_EQ(insights[0].safety, Safety::doNotTouch);
    // The item id is the app's path exactly as given, with the ".." left in, and the same text is
    // part of the card id.
    EXPECT_EQ(insights[0].installedItemId, QStringLiteral("/opt/cursor/../cursor"));
    EXPECT_EQ(insights[1].path, QStringLiteral("/opt/cursor/../cursor")); // as stored
    EXPECT_EQ(insights[1].safety, Safety::safeRegenerable);
}

// At most 40 remain, the largest; among equal sizes the earlier pass keeps
// its place.
TEST_F(ReclaimInsightsTest, KeepsTheFortyLargestAndEarlierPassesWinTies)
{
    QList<SpaceBucket> buckets;
    QList<Finding> findings;
    QList<Project> projects;
    QList<InstalledItem> items;
    for (int n = 0; n < 12; ++n) {
        // The numbered names also test how paths are compared. "f1" is the beginning of "f10" and
        // "f11" as text, but not a folder above them, so all of them must get through.
        buckets.append(bucket(home(QStringLiteral("b%1/dist").arg(n)), 300 * MB));
        findings.append(finding(n + 1, home(QStringLiteral("f%1").arg(n)), 300 * MB));
        projects.append(project(home(QStringLiteral("p%1").arg(n)), 300 * MB, 400));
        items.append(installed(QStringLiteral("App %1").arg(n), QStringLiteral("/opt/app%1").arg(n),
                               {suggestion(QStringLiteral("s"), QStringLiteral("Cache"), Safety::safeRegenerable,
                                           300 * MB, {home(QStringLiteral("s%1").arg(n))})}));
    }
    // Added last but one MB larger than everything else, so it can only reach the front through
    // the ranking by size.
    findings.append(finding(99, home(QStringLiteral("largest")), 301 * MB));
    // The parent has a size of 1 and would fail the threshold itself. Its children must be visited
    // all the same, so small parents cannot be used to skip a branch.
    const QList<SpaceBucket> roots = {bucket(home(QStringLiteral("root")), 1, buckets)};

    const QList<ReclaimInsight> insights = build(roots, findings, projects, {}, items);
    // There are 49 candidates, 4 times 12 plus the largest one, so 9 are cut. The size must be
    // certain before the fixed indexes below are read.
    ASSERT_EQ(insights.size(), 40);
    EXPECT_EQ(insights[0].id, QStringLiteral("finding:00000000-0000-0000-0000-000000000099"));
    QList<ReclaimInsightKind> kinds;
    for (const ReclaimInsight &i : insights.mid(1))
        kinds.append(i.kind);
    QList<ReclaimInsightKind> expected;
    // The kinds are listed in pass order, which differs from the order in which the loop above
    // fills the lists only by name, not by position: folders, findings, projects, apps.
    for (const ReclaimInsightKind kind : {ReclaimInsightKind::regenerableBuild, ReclaimInsightKind::safeFinding,
                                          ReclaimInsightKind::idleProject, ReclaimInsightKind::installedCleanup})
        expected.append(QList<ReclaimInsightKind>(12, kind));
    // After the largest card 39 places remain: 12 + 12 + 12 for the first three passes and 3 for
    // the app cleanups, which lose the other 9.
    EXPECT_EQ(kinds, expected.first(39));
    // Within a pass, equal sizes keep their input order.
    EXPECT_EQ(insights[1].id, QStringLiteral("regen:") + home(QStringLiteral("b0/dist")));
    // b11 comes last of its pass, at index 12. Sorting by name would put b10 and b11 before b2, so
    // this also shows that ties are not settled by text.
    EXPECT_EQ(insights[12].id, QStringLiteral("regen:") + home(QStringLiteral("b11/dist")));
    EXPECT_EQ(insights[36].id, QStringLiteral("idle:") + home(QStringLiteral("p11")));
    // The three app cards left are app0, app1 and app2 at indexes 37 to 39.
    EXPECT_EQ(insights[39].id, QStringLiteral("cleanup:/opt/app2:s"));
}

// The same bucket met twice in the tree counts once; the first occurrence
// decides the order among equals.
TEST_F(ReclaimInsightsTest, RepeatedBucketsCountOnce)
{
    const SpaceBucket dist = bucket(home(QStringLiteral("a/dist")), 300 * MB);
    // The bucket is reached first as a child and then again as a root. The parent is large enough
    // but has no build folder name, so it adds no card.
    const QList<SpaceBucket> roots = {bucket(home(QStringLiteral("a")), 900 * MB, {dist}), dist};
    EXPECT_EQ(build(roots).size(), 1);
}

// The builder is a plain function of its inputs: it runs on a worker thread
// and gives the same list every time.
TEST_F(ReclaimInsightsTest, RunsOnAWorkerAndIsRepeatable)
{
    const QList<SpaceBucket> roots = {bucket(home(QStringLiteral("a/.next")), 900 * MB)};
    const QList<Finding> findings = {finding(1, home(QStringLiteral("f")), 500 * MB)};
    const QList<ReclaimInsight> here = build(roots, findings);
    // result() waits for the worker to finish, so the lists captured by reference outlive the call
    // that uses them.
    const QList<ReclaimInsight> there = QtConcurrent::run([&] { return build(roots, findings); }).result();
    EXPECT_EQ(here, there);
    // Two cards are required so that the comparison above cannot pass on two empty lists.
    EXPECT_EQ(here.size(), 2);
}

} // namespace
