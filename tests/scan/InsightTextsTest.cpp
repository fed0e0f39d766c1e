// The texts and breakdowns of the Biggest-wins cards where they depend on the
// data: percentages, piece lists, empty parts, the disk listing, the fallbacks.

#include "InsightFixtures.h"
#include "scan/ReclaimInsights.h"

#include <QDir>
#include <QFile>

using namespace InsightFixtures;
using Line = ReclaimInsightBreakdownLine;

namespace {

// Adds nothing of its own; it gives these tests their own suite name on top of the fixed clock and
// the home() paths.
class InsightTextsTest : public InsightTest {};

// Holds the folder name and project constant, so the tests below vary only the size and the
// breakdown lines.
QString nextExplanation(qint64 size, const QList<Line> &lines)
{
    return ReclaimInsights::buildFolderTexts(QStringLiteral(".next"), QStringLiteral("shop"), size, lines).explanation;
}

// When a line is called "dev", the explanation gives that line's size and its share of the whole
// folder, wherever it stands in the list.
TEST_F(InsightTextsTest, NextFolderExplanationNamesItsDevShare)
{
    const QString tail = QStringLiteral(" — the local next dev / Turbopack cache that grows while you develop. This is "
                                        "why project folders can look enormous even when source is small.");
    // 62.5 rounds away from zero.
    EXPECT_EQ(nextExplanation(1000 * MB, {{"server", 375 * MB, "n"}, {"dev", 625 * MB, "n"}}),
              QStringLiteral("1 GB under shop/.next. Inside it, 625 MB (63%) is `.next/dev`") + tail);
    // With two lines of the same name the first one counts: 300 of 900 MB is 33.3%, shown as 33%.
    // Taking the second would give 67%.
    EXPECT_EQ(nextExplanation(900 * MB, {{"dev", 300 * MB, "n"}, {"dev", 600 * MB, "n"}}),
              QStringLiteral("900 MB under shop/.next. Inside it, 300 MB (33%) is `.next/dev`") + tail);
}

// Without a "dev" line the text falls back to naming pieces.
TEST_F(InsightTextsTest, NextFolderExplanationListsAtMostThreePiecesOrNothing)
{
    const QString tail =
        QStringLiteral(" This is why project folders can look enormous even when source is small.");
    // Four pieces go in and three come out; types with 50 MB is dropped.
    EXPECT_EQ(nextExplanation(800 * MB, {{"server", 400 * MB, "n"},
                                         {"static", 200 * MB, "n"},
                                         {"cache", 100 * MB, "n"},
                                         {"types", 50 * MB, "n"}}),
              QStringLiteral("800 MB under shop/.next. Largest pieces: server 400 MB, static 200 MB, cache 100 MB.")
                  + tail);
    EXPECT_EQ(nextExplanation(800 * MB, {{"server", 400 * MB, "n"}}),
              QStringLiteral("800 MB under shop/.next. Largest pieces: server 400 MB.") + tail);
    // With no lines the whole "Largest pieces" sentence disappears, rather than leaving an empty
    // list behind.
    EXPECT_EQ(nextExplanation(800 * MB, {}), QStringLiteral("800 MB under shop/.next.") + tail);
}

TEST_F(InsightTextsTest, BuildFolderTextsOfOtherNames)
{
    // The size is 8,000 decimal megabytes, which the text shows as 8 GB. No breakdown lines are
    // passed, and the explanation is then just size and place.
    const auto texts = ReclaimInsights::buildFolderTexts(QStringLiteral("DerivedData"), QStringLiteral("Xcode"),
                                                         8 * 1000 * MB, {});
    // All texts are compared in one go. The extra parentheses around the expected value are needed
    // because the preprocessor would otherwise split the macro's arguments at the commas inside
    // the braces.
    EXPECT_EQ(texts, (ReclaimInsights::BuildFolderTexts{
                         QStringLiteral("Xcode / Simulator support data — often reclaimable with Sweepstead’s Xcode "
                                        "rules."),
                         QStringLiteral("8 GB at Xcode/DerivedData."),
                         QStringLiteral("Treated as Safe regenerable — confirm the related tool isn’t running, then "
                                        "reclaim."),
                         QStringLiteral("Confirm the tool isn’t running, then reclaim. Prefer Safe regenerable when "
                                        "a rule matched this path.")}));
}

// A note is chosen from the folder's name together with the child's name, so each case gives both.
TEST_F(InsightTextsTest, BreakdownNotes)
{
    struct Case {
        const char *folder;
        const char *child;
        QString note;
    };
    // Inside .next the listed children have notes of their own, and an unlisted one such as types
    // gets the general note. In the other folders the child's name decides: out under dist is a
    // build folder, but Build with a capital letter is not recognised and gets the plain note for
    // a largest child.
    const QList<Case> cases = {
        {".next", "dev",
         QStringLiteral("Turbopack / next dev cache — usually the bulk of a huge .next; safe to delete when the server "
                        "is stopped")},
        {".next", "server", QStringLiteral("Compiled server output from a production-style build")},
        {".next", "static", QStringLiteral("Static JS/CSS chunks from build")},
        {".next", "cache", QStringLiteral("Smaller webpack/image caches")},
        {".next", "build", QStringLiteral("Build traces / intermediate build data")},
        {".next", "types", QStringLiteral("Part of the Next.js local output folder")},
        {"build", ".next", QStringLiteral("Next.js local build/dev cache. Almost never source code — recreates on next "
                                          "build / next dev.")},
        {"build", ".cache", QStringLiteral("Bundler/dev cache — safe to delete; next run rebuilds it.")},
        {"Library", "CoreSimulator",
         QStringLiteral("Xcode / Simulator support data — often reclaimable with Sweepstead’s Xcode rules.")},
        {"dist", "out", QStringLiteral("Project build / dependency folder — usually regenerable.")},
        // Not a build-product name: no dependency-folder texts here.
        {"dist", "node_modules", QStringLiteral("Largest child of this folder")},
        {"dist", "Build", QStringLiteral("Largest child of this folder")},
    };
    // The pair of names is printed on failure, since the loop would not otherwise show which case
    // went wrong.
    for (const Case &c : cases)
        EXPECT_EQ(ReclaimInsights::breakdownNote(QString::fromUtf8(c.folder), QString::fromUtf8(c.child)), c.note)
            << c.folder << " / " << c.child;
}

TEST_F(InsightTextsTest, BreakdownTakesTheEightLargestChildrenOfTheMap)
{
    QList<SpaceBucket> children;
    // The remainder gives sizes 1, 2, 3, 4, 0 and then the same again, so each size occurs twice.
    // c5 and c10 have size 0 and are the two that the limit of eight cuts off.
    for (int n = 1; n <= 10; ++n)
        children.append(bucket(home(QStringLiteral("shop/.next/c%1").arg(n)), (n % 5) * MB));
    // The folder's own size of 1 byte is smaller than most of its children, which shows that it
    // does not limit the breakdown.
    const QList<Line> lines = ReclaimInsights::bucketBreakdown(bucket(home(QStringLiteral("shop/.next")), 1, children));
    QStringList names;
    for (const Line &line : lines)
        names.append(line.name);
    // Equal sizes keep the map's order.
    EXPECT_EQ(names, (QStringList{"c4", "c9", "c3", "c8", "c2", "c7", "c1", "c6"}));
    // c4 is not a known name, so its note comes from the parent folder being .next.
    EXPECT_EQ(lines[0].note, QStringLiteral("Part of the Next.js local output folder"));
}

// Without children in the map the folder is listed on disk: entries from
// 10 MiB up, folders measured in full, links left out.
TEST_F(InsightTextsTest, BreakdownFallsBackToTheFolderOnDisk)
{
    const QString dist = env.makeFolder(QStringLiteral("home/site/dist"));
    env.makeFile(QStringLiteral("home/site/dist/bundle.js"), 12 * 1024 * 1024);
    // One 4096-byte step below the bound, so this file must be missing from the result.
    env.makeFile(QStringLiteral("home/site/dist/small.js"), 10 * 1024 * 1024 - 4096);
    // Neither this file nor the next reaches 10 MiB alone. Together they hold 13 MiB, so .cache is
    // listed only if its nested folder is counted too.
    env.makeFile(QStringLiteral("home/site/dist/.cache/a.bin"), 6 * 1024 * 1024);
    env.makeFile(QStringLiteral("home/site/dist/.cache/deep/b.bin"), 7 * 1024 * 1024);
    // Lies outside dist and is larger than anything in it. If link.bin were followed, it would
    // head the list.
    env.makeFile(QStringLiteral("home/site/big.bin"), 40 * 1024 * 1024);
    ASSERT_TRUE(QFile::link(env.path(QStringLiteral("home/site/big.bin")), dist + QStringLiteral("/link.bin")));
    // Points back to the parent of dist, so a walk that followed it would come round to dist
    // again.
    ASSERT_TRUE(QFile::link(env.path(QStringLiteral("home/site")), dist + QStringLiteral("/loop")));

    // The expected sizes are the space allocated on disk, measured here because file systems may
    // allocate more than the length of a file.
    const qint64 bundle = allocatedBytesOf(dist + QStringLiteral("/bundle.js"));
    const qint64 cache = allocatedBytesOf(dist + QStringLiteral("/.cache/a.bin"))
        + allocatedBytesOf(dist + QStringLiteral("/.cache/deep/b.bin"));
    // The expected list puts .cache first, which holds only while it takes more space than
    // bundle.js. If the file system breaks that assumption, the test stops here with a clear
    // cause.
    ASSERT_GT(cache, bundle);
    // The bucket has no children, which triggers the listing on disk. Its 900 MB do not matter for
    // the lines, whose sizes are measured.
    EXPECT_EQ(ReclaimInsights::bucketBreakdown(bucket(dist, 900 * MB)),
              (QList<Line>{{QStringLiteral(".cache"), cache,
                            QStringLiteral("Bundler/dev cache — safe to delete; next run rebuilds it.")},
                           {QStringLiteral("bundle.js"), bundle, QStringLiteral("Largest child of this folder")}}));

    // A folder that is gone has no breakdown.
    EXPECT_TRUE(ReclaimInsights::bucketBreakdown(bucket(home(QStringLiteral("gone/dist")), 900 * MB)).isEmpty());
}

// The finding has the bucket's path, and the insight takes over its id. Since that finding carries
// no reclaimHint, the advice is the one that belongs to .next folders.
TEST_F(InsightTextsTest, RegenerableFolderKeepsItsOwnHintWithoutAFindingHint)
{
    const QString next = home(QStringLiteral("Projects/shop/.next"));
    const Finding noHint = finding(1, next, 900 * MB);
    const ReclaimInsight insight = ReclaimInsights::regenerableBucketInsight(bucket(next, 900 * MB), {noHint});
    EXPECT_EQ(insight.findingId, noHint.id);
    EXPECT_EQ(insight.title, QStringLiteral(".next"));
    // The project name shop is taken from the folder that holds .next.
    EXPECT_EQ(insight.headline, QStringLiteral("900 MB Next.js cache under shop — biggest easy win on this disk"));
    EXPECT_EQ(insight.actionHint,
              QStringLiteral("Stop next dev, delete .next (or .next/dev), restart. First boot will be slower."));
    EXPECT_EQ(insight.whatItIs, QStringLiteral("Next.js local build + dev output for the shop app — not your source "
                                               "code or git history."));
}

// Goes through the three states of reclaimableBytes: unset, equal to the size, and smaller than
// it.
TEST_F(InsightTextsTest, FindingHeadlineIsLongOnlyWhenLessIsReclaimable)
{
    Finding f = finding(1, home(QStringLiteral("cache")), 500 * MB, Safety::safeRegenerable,
                        QStringLiteral("test.rule"), QStringLiteral("Why"));
    EXPECT_EQ(ReclaimInsights::findingInsight(f, ReclaimInsightKind::safeFinding).headline,
              QStringLiteral("500 MB — Why"));
    // Everything on disk can be reclaimed here, so naming both numbers would only repeat 500 MB.
    f.reclaimableBytes = 500 * MB;
    EXPECT_EQ(ReclaimInsights::findingInsight(f, ReclaimInsightKind::safeFinding).headline,
              QStringLiteral("500 MB — Why"));
    // Now the two amounts differ, so the headline leads with the 300 MB that can be reclaimed and
    // names the total after it.
    f.reclaimableBytes = 300 * MB;
    EXPECT_EQ(ReclaimInsights::findingInsight(f, ReclaimInsightKind::safeFinding).headline,
              QStringLiteral("300 MB reclaimable of 500 MB on disk — Why"));
}

TEST_F(InsightTextsTest, FindingVerdictsAndHints)
{
    // Each case combines the inputs that choose the wording: last path component, safety, a shell
    // action and a hint, followed by the two expected texts.
    struct Case {
        QString path;
        Safety safety;
        bool withShell;
        std::optional<QString> hint;
        QString verdict;
        QString action;
    };
    const QString shellLabel = QStringLiteral("pnpm store prune");
    // The rows show which input wins. A shell action changes both texts of a safe finding. For
    // node_modules the folder's name sets the verdict even though a shell action exists, and the
    // finding's own hint replaces the advice to run it. node_modules_old shows that the name must
    // match in full, not just at its start.
    const QList<Case> cases = {
        {home(QStringLiteral("a")), Safety::safeRegenerable, true, std::nullopt,
         QStringLiteral("Safe regenerable — prefer pnpm store prune in a terminal. Trash works but skips the package "
                        "manager’s own cleanup."),
         QStringLiteral("Run pnpm store prune — safer than trashing this folder.")},
        {home(QStringLiteral("a")), Safety::safeRegenerable, false, std::nullopt,
         QStringLiteral("Safe regenerable — Sweepstead will send it to Trash after you confirm. Apps can recreate it."),
         QStringLiteral("Review in the findings list, then Move to Trash.")},
        {home(QStringLiteral("p/node_modules")), Safety::review, true, QStringLiteral("Reinstall later."),
         QStringLiteral("Review — this removes installed packages (including next). Prefer .next for active apps; "
                        "confirm the project is idle before Trash."),
         QStringLiteral("Reinstall later.")},
        {home(QStringLiteral("p/node_modules_old")), Safety::review, false, std::nullopt,
         QStringLiteral("Needs review — may include unique data. Confirm before Trash."),
         QStringLiteral("Review in the findings list, then Move to Trash.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.verdict.toStdString());
        Finding f = finding(1, c.path, 500 * MB, c.safety);
        f.reclaimHint = c.hint;
        if (c.withShell)
            f.reclaimShell = shell(shellLabel, QStringLiteral("/usr/bin/pnpm"), {QStringLiteral("store")});
        // The kind is reviewFinding even for the safe rows, so the verdicts are seen to follow the
        // finding's safety and not the kind passed in.
        const ReclaimInsight i = ReclaimInsights::findingInsight(f, ReclaimInsightKind::reviewFinding);
        EXPECT_EQ(i.safetyVerdict, c.verdict);
        EXPECT_EQ(i.actionHint, c.action);
    }
}

TEST_F(InsightTextsTest, FindingExplanationAndBreakdown)
{
    Finding f = finding(1, home(QStringLiteral("sims")), 900 * MB, Safety::review, QStringLiteral("xcode.simulators"));
    // Ten children from 10 MB down to 1 MB, two more than a breakdown takes. The last one kept is
    // d7, with 10 - 7 = 3 MB.
    for (int n = 0; n < 10; ++n)
        f.children.append(child(home(QStringLiteral("sims/d%1").arg(n)), (10 - n) * MB));
    ReclaimInsight i = ReclaimInsights::findingInsight(f, ReclaimInsightKind::reviewFinding);
    EXPECT_EQ(i.title, QStringLiteral("sims"));
    EXPECT_EQ(i.explanation, QStringLiteral("A place Sweepstead knows on this computer."));
    // A fatal check, because the next line reads index 7.
    ASSERT_EQ(i.breakdown.size(), 8);
    EXPECT_EQ(i.breakdown[7], (Line{QStringLiteral("d7"), 3 * MB, QStringLiteral("Listed child of this finding")}));
    // Only the project name changes here, so the new wording comes from that field alone.
    f.projectName = QStringLiteral("shop");
    EXPECT_EQ(ReclaimInsights::findingInsight(f, ReclaimInsightKind::reviewFinding).explanation,
              QStringLiteral("A place Sweepstead knows, in the project shop."));
    // A large folder no rule knows says so, without a rule's id.
    f.projectName.reset();
    // The project name was cleared first, so this text can only come from the rule id.
    f.ruleId = QStringLiteral("unknown.home_toplevel");
    EXPECT_EQ(ReclaimInsights::findingInsight(f, ReclaimInsightKind::reviewFinding).explanation,
              QStringLiteral("No rule knows it: it is one of the largest items at the top of your home folder."));
}

TEST_F(InsightTextsTest, IdleProjectWithoutKindsKeepsBothSpaces)
{
    // With no kinds, the place between "discovered" and "project" stays empty, and the spaces on
    // both sides of it remain. The expected text has two spaces on purpose; closing them up breaks
    // the comparison.
    const ReclaimInsight bare = ReclaimInsights::idleProjectInsight(project(home(QStringLiteral("Work/x")), 300 * MB, 400));
    EXPECT_EQ(bare.whatItIs, QStringLiteral("A discovered  project that hasn’t been modified in ~6+ months."));
    EXPECT_EQ(bare.headline, QStringLiteral("300 MB idle project — in Work"));
    // The path is shown relative to the home folder, so the test's own temporary location does not
    // appear in the text.
    EXPECT_EQ(bare.explanation, QStringLiteral("Lives at Work/x. Folder date is content-modification only — confirm in "
                                               "Files before archiving the whole tree."));
    // A QSet has no fixed order, so the kinds have to be sorted before they are joined. The
    // expected text has them alphabetically, not in the order given here.
    const ReclaimInsight kinds = ReclaimInsights::idleProjectInsight(
        project(home(QStringLiteral("Work/y")), 300 * MB, 400, {ProjectKind::rust, ProjectKind::node, ProjectKind::ml}));
    EXPECT_EQ(kinds.whatItIs, QStringLiteral("A discovered ml/node/rust project that hasn’t been modified in ~6+ months."));
}

// Unlike a folder breakdown, this list is not sorted by size; it is cut after six entries as they
// come.
TEST_F(InsightTextsTest, GlobalStorageListsItsFirstSixChildrenInMapOrder)
{
    const QString storage = home(QStringLiteral("Library/Application Support/Cursor/User/globalStorage"));
    QList<SpaceBucket> children;
    for (int n = 0; n < 8; ++n)
        children.append(bucket(storage + QStringLiteral("/ext%1").arg(n), (n + 1) * MB, {}, QStringLiteral("r%1").arg(n)));
    // Inserted as the third child and by far the largest. Sorting would move it to the front, so
    // its place in the result shows that the map's order is kept.
    children.insert(2, bucket(storage + QStringLiteral("/state.vscdb"), 100 * MB));
    const auto insight = ReclaimInsights::editorStateInsight(bucket(storage, 900 * MB, children));
    // The result may be empty, so it is checked before it is dereferenced below.
    ASSERT_TRUE(insight);
    // The ext entries take their note from the bucket's reason, while state.vscdb gets a fixed
    // warning instead. Two earlier entries and this one leave room for ext2 to ext4; ext5 to ext7
    // are cut although they are larger.
    EXPECT_EQ(insight->breakdown,
              (QList<Line>{{"ext0", 1 * MB, "r0"},
                           {"ext1", 2 * MB, "r1"},
                           {"state.vscdb", 100 * MB, QStringLiteral("Compact in Cursor — do not Trash")},
                           {"ext2", 3 * MB, "r2"},
                           {"ext3", 4 * MB, "r3"},
                           {"ext4", 5 * MB, "r4"}}));
}

TEST_F(InsightTextsTest, PhotoBreakdownNamesTheSourceOfTheFirstSixOthers)
{
    // The first photo is the one photoGroup() keeps. Its 900 MB must not show up in the savings.
    QList<SimilarPhoto> photos = {photo(home(QStringLiteral("keep.heic")), 900 * MB)};
    // Even numbers come from the photo library and odd ones from a folder, though all the paths
    // start alike. The label can therefore only come from the source field.
    for (int n = 0; n < 8; ++n)
        photos.append(photo(QStringLiteral("Photos Library/p%1.heic").arg(n), 50 * MB,
                            n % 2 ? SimilarPhotoSource::file : SimilarPhotoSource::photosLibrary));
    const ReclaimInsight i = ReclaimInsights::similarPhotosInsight(photoGroup(photos));
    EXPECT_EQ(i.title, QStringLiteral("keep.heic"));
    // Eight photos of 50 MB can go, which makes 400 MB, while the count of 9 includes the one that
    // stays.
    EXPECT_EQ(i.headline, QStringLiteral("400 MB in similar photos (keep 1 of 9)"));
    // Of the eight removable photos six are listed, and the kept one is not among them.
    ASSERT_EQ(i.breakdown.size(), 6);
    EXPECT_EQ(i.breakdown[0], (Line{"p0.heic", 50 * MB, QStringLiteral("Photo library · suggested for removal")}));
    EXPECT_EQ(i.breakdown[1], (Line{"p1.heic", 50 * MB, QStringLiteral("Folder · suggested for removal")}));
}

} // namespace
