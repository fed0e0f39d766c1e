/*
 * Checks the functions that decide what the content and detail areas show, by plain calls with
 * hand-made values. A find text and a sidebar filter go into contentMode, the filter and its
 * findings into findingsListPlan, and a selected id into insightDetail or spaceDetail. The two
 * detail functions return a kind together with the value belonging to it, so the tests assert the
 * kind before they read through that value. No state passes from one test to another.
 */
#include "model/FindingFixtures.h"
#include "views/window/ContentRouting.h"

#include <gtest/gtest.h>

using namespace ContentRouting;

TEST(ContentRouting, EveryFilterShowsItsPane)
{
    // Several filters can share a pane: tool("nvm") and tools() both lead to the version managers.
    // The table is written by hand, so a new filter is covered only once it has a row here.
    const struct {
        SidebarFilter filter;
        ContentMode mode;
    } cases[] = {
        {SidebarFilter::category(QStringLiteral("xcode")), ContentMode::findings},
        {SidebarFilter::project(QStringLiteral("/p")), ContentMode::projectFindings},
        {SidebarFilter::safety(Safety::review), ContentMode::findings},
        {SidebarFilter::tool(QStringLiteral("nvm")), ContentMode::versionManagers},
        {SidebarFilter::unusedKind(QStringLiteral("video")), ContentMode::unusedFiles},
        {SidebarFilter::allLarge(), ContentMode::findings},
        {SidebarFilter::installedApps(), ContentMode::installed},
        {SidebarFilter::tools(), ContentMode::versionManagers},
        {SidebarFilter::unusedFiles(), ContentMode::unusedFiles},
        {SidebarFilter::unusedDownloads(), ContentMode::unusedFiles},
        {SidebarFilter::systemJunk(), ContentMode::findings},
        {SidebarFilter::safeJunk(), ContentMode::findings},
        {SidebarFilter::spaceMap(), ContentMode::spaceMap},
        {SidebarFilter::similarPhotos(), ContentMode::similarPhotos},
        {SidebarFilter::biggestWins(), ContentMode::biggestWins},
        {SidebarFilter::orphans(), ContentMode::findings},
        {SidebarFilter::recentlyReclaimed(), ContentMode::recentlyReclaimed},
    };
    for (const auto &c : cases) {
        // An empty find text leaves the choice to the filter. The printed case number tells which
        // row failed, as all rows share this line.
        EXPECT_EQ(contentMode(QString(), c.filter), c.mode) << int(c.filter.filterCase());
        // Two letters are enough for a search, and a search wins over whichever filter is
        // selected.
        EXPECT_EQ(contentMode(QStringLiteral("ab"), c.filter), ContentMode::find) << int(c.filter.filterCase());
    }
}

TEST(ContentRouting, FindNeedsTwoUserPerceivedCharactersAfterTrimming)
{
    // Length is counted in visible characters, not UTF-16 units: "e" with its accent is two units
    // and the flag four, yet each counts as one and starts no search. Trimming touches the ends
    // only, so "a b" keeps its inner space.
    const struct {
        QString text;
        bool find;
    } cases[] = {
        {QString(), false},
        {QStringLiteral("a"), false},
        {QStringLiteral("  a \n\t"), false},
        {QStringLiteral("e\u0301"), false},           // one letter with a combining accent
        {QStringLiteral(" e\u0301 "), false},
        {QStringLiteral("\U0001F1EB\U0001F1F7"), false}, // one flag, two scalars
        {QStringLiteral("\u00A0a\u00A0"), false},     // no-break spaces trim too
        {QStringLiteral("ab"), true},
        {QStringLiteral(" ab "), true},
        {QStringLiteral("e\u0301e"), true},
        {QStringLiteral("a b"), true},
    };
    // The space map filter has a mode of its own, so a result of find can come only from the text.
    for (const auto &c : cases)
        EXPECT_EQ(contentMode(c.text, SidebarFilter::spaceMap()) == ContentMode::find, c.find) << c.text.toStdString();
    EXPECT_EQ(trimmedFindText(QStringLiteral("\n py \t")), QStringLiteral("py"));
}

TEST(ContentRouting, FindingsScaleAndSections)
{
    const Finding big = plainFinding(QStringLiteral("r"), 5000);
    const Finding one = plainFinding(QStringLiteral("r"), 1);
    // The scale is the largest size in the list, but at least 1: sizes 1 and 5000 give 5000, while
    // an empty list or a single size of 0 gives 1, so dividing by it is always defined. The extra
    // sections need the exact category id; "Xcode" and "android-studio" get none.
    const struct {
        SidebarFilter filter;
        QList<Finding> findings;
        qint64 scale;
        FindingSections sections;
    } cases[] = {
        {SidebarFilter::category(QStringLiteral("xcode")), {one, big}, 5000, FindingSections::xcode},
        {SidebarFilter::category(QStringLiteral("android")), {}, 1, FindingSections::android},
        {SidebarFilter::category(QStringLiteral("Xcode")), {big}, 5000, FindingSections::none},
        {SidebarFilter::category(QStringLiteral("android-studio")), {big}, 5000, FindingSections::none},
        {SidebarFilter::systemJunk(), {one}, 1, FindingSections::none},
        {SidebarFilter::safeJunk(), {plainFinding(QStringLiteral("r"), 0)}, 1, FindingSections::none},
        {SidebarFilter::allLarge(), {plainFinding(QStringLiteral("r"), 2)}, 2, FindingSections::none},
    };
    for (const auto &c : cases) {
        const FindingsListPlan plan = findingsListPlan(c.filter, c.findings);
        EXPECT_EQ(plan.scale, c.scale) << c.filter.text().toStdString();
        EXPECT_EQ(plan.sections, c.sections) << c.filter.text().toStdString();
    }
}

namespace {
// The id is repeated in the path, so "a" gets /data/a; the other fields keep their defaults.
ReclaimInsight insightWithId(const QString &id)
{
    ReclaimInsight insight;
    insight.id = id;
    insight.path = QStringLiteral("/data/") + id;
    return insight;
}
} // namespace

TEST(ContentRouting, BiggestWinDetailChoice)
{
    const QList<ReclaimInsight> insights{insightWithId(QStringLiteral("a")), insightWithId(QStringLiteral("b"))};
    const Finding backing = plainFinding();
    // Only "b" has a finding behind it, which lets the same list exercise both outcomes. The
    // lambda holds a reference to backing and must not outlive it.
    const FindingForInsight findingFor = [&](const ReclaimInsight &insight) -> std::optional<Finding> {
        if (insight.id == QLatin1String("b"))
            return backing;
        return std::nullopt;
    };

    const InsightDetailChoice none = insightDetail(std::nullopt, insights, findingFor);
    EXPECT_EQ(none.kind, InsightDetailChoice::Kind::placeholder);
    EXPECT_EQ(none.placeholderTitle, QStringLiteral("Select a win"));
    EXPECT_EQ(none.placeholderSymbol, QStringLiteral("bolt.circle.fill"));

    // A selection whose insight has left the list falls back to the placeholder instead of
    // failing.
    EXPECT_EQ(insightDetail(QStringLiteral("gone"), insights, findingFor).kind,
              InsightDetailChoice::Kind::placeholder);
    // Ids are matched with regard to case, so "A" does not select "a".
    EXPECT_EQ(insightDetail(QStringLiteral("A"), insights, findingFor).kind, InsightDetailChoice::Kind::placeholder);

    const InsightDetailChoice plain = insightDetail(QStringLiteral("a"), insights, findingFor);
    ASSERT_EQ(plain.kind, InsightDetailChoice::Kind::insight);
    EXPECT_EQ(plain.insight->id, QStringLiteral("a"));

    // When the callback supplies a finding, that finding is shown in place of the insight itself.
    const InsightDetailChoice withFinding = insightDetail(QStringLiteral("b"), insights, findingFor);
    ASSERT_EQ(withFinding.kind, InsightDetailChoice::Kind::finding);
    EXPECT_EQ(withFinding.finding->id, backing.id);
}

namespace {
// The title is the part after the last slash: /home/u/src becomes "src".
SpaceBucket bucket(const QString &path, QList<SpaceBucket> children = {})
{
    SpaceBucket b;
    b.id = path;
    b.path = path;
    b.title = path.section(QLatin1Char('/'), -1);
    b.children = std::move(children);
    return b;
}
} // namespace

TEST(ContentRouting, SpaceDetailChoice)
{
    SpaceMapReport map;
    map.roots = {bucket(QStringLiteral("/home/u"), {bucket(QStringLiteral("/home/u/src"))})};
    ProtectedSystemVolume system;
    system.path = QStringLiteral("/boot");
    system.title = QStringLiteral("Boot");
    map.protectedVolumes = {system};
    // Copied after the volume was added, so the two reports differ only in the protected list.
    SpaceMapReport rescanned = map;
    rescanned.protectedVolumes.clear();
    const std::optional<QString> none;
    const std::optional<SpaceBucket> noLive;
    // This path is not in the map, so a result carrying it can only have come from the live
    // bucket.
    const SpaceBucket live = bucket(QStringLiteral("/home/u/live"));

    SpaceDetailChoice c = spaceDetail(QStringLiteral("protected:/boot"), noLive, map, none);
    ASSERT_EQ(c.kind, SpaceDetailChoice::Kind::protectedVolume);
    EXPECT_EQ(c.volume->title, QStringLiteral("Boot"));

    // A protected volume no longer listed falls through to the folder steps.
    c = spaceDetail(QStringLiteral("protected:/boot"), noLive, rescanned, none);
    EXPECT_EQ(c.kind, SpaceDetailChoice::Kind::placeholder);
    EXPECT_EQ(c.placeholderTitle, QStringLiteral("Select a folder"));
    EXPECT_EQ(c.placeholderSymbol, QStringLiteral("globe.americas.fill"));
    c = spaceDetail(QStringLiteral("protected:/boot"), noLive, rescanned, QStringLiteral("/home/u/Big//"));
    ASSERT_EQ(c.kind, SpaceDetailChoice::Kind::folder);
    EXPECT_EQ(c.bucket->reason, QStringLiteral("Listing folder contents\u2026"));

    // The selected folder is a child of the root, so the lookup has to descend into the tree.
    c = spaceDetail(QStringLiteral("/home/u/src"), noLive, map, none);
    ASSERT_EQ(c.kind, SpaceDetailChoice::Kind::folder);
    EXPECT_EQ(c.bucket->path, QStringLiteral("/home/u/src"));
    EXPECT_FALSE(c.liveBrowse);

    // A live bucket wins over the map selection and marks the detail live.
    c = spaceDetail(QStringLiteral("/home/u/src"), live, map, QStringLiteral("/elsewhere"));
    ASSERT_EQ(c.kind, SpaceDetailChoice::Kind::folder);
    EXPECT_EQ(c.bucket->path, live.path);
    EXPECT_TRUE(c.liveBrowse);
}

TEST(ContentRouting, ListingPlaceholderBucket)
{
    // The path is cleaned before use: the "." step and the trailing slash go, and id, path and
    // title all follow from the cleaned form.
    const SpaceBucket b = listingPlaceholderBucket(QStringLiteral("/home/u/./Big Folder/"));
    EXPECT_EQ(b.id, QStringLiteral("/home/u/Big Folder"));
    EXPECT_EQ(b.path, b.id);
    EXPECT_EQ(b.title, QStringLiteral("Big Folder"));
    EXPECT_EQ(b.size, 0);
    EXPECT_EQ(b.guidance, SpaceGuidance::lookIntoMove);
    EXPECT_EQ(b.actionHint, QStringLiteral("Browse all contents measures every child above ~1 MB."));
    EXPECT_EQ(b.systemImage, QStringLiteral("folder"));
    EXPECT_FALSE(b.lastModified.has_value());
    EXPECT_TRUE(b.children.isEmpty());
    // The root has no last component, so its title is the path itself rather than an empty text.
    EXPECT_EQ(listingPlaceholderBucket(QStringLiteral("/")).title, QStringLiteral("/"));
}
