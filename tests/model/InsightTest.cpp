/*
 * Checks the JSON form and display path of ReclaimInsight, then the equality, hashing and text
 * forms of smaller records such as search hits and sidebar filters. requiredOnly and everyField
 * build the two sample insights, one without and one with the optional fields, and roundTrip sends
 * them through encoded JSON and back. Decoding is strict: a missing required field, an unknown
 * enum text or a wrong type throws, while unknown keys and null optionals are accepted.
 */
#include "model/Insight.h"
#include "model/PathSize.h"
#include "model/ScanProgress.h"
#include "model/SidebarFilter.h"
#include "platform/Json.h"
#include "support/TestEnvironment.h"

namespace {
// Fills the twelve fields that are always written and leaves the six optional ones unset, so it
// also serves as the expected result when optionals are null or absent.
ReclaimInsight requiredOnly()
{
    ReclaimInsight i;
    i.id = "build:/home/u/app/.next";
    i.kind = ReclaimInsightKind::regenerableBuild;
    i.title = ".next";
    i.headline = "1.2 GB Next.js cache";
    i.whatItIs = "Build cache";
    i.explanation = "It regenerates";
    i.safetyVerdict = "Safe";
    i.actionHint = "Reclaim";
    i.path = "/home/u/app/.next";
    i.size = 1'200'000'000;
    i.safety = Safety::safeRegenerable;
    // The parts add up to the total size: 1,000,000,000 + 200,000,000 = 1,200,000,000. The second
    // has an empty last text, which must survive the round trip as well.
    i.breakdown = {{"cache", 1'000'000'000, "webpack"}, {"server", 200'000'000, ""}};
    return i;
}

// Builds on requiredOnly, so the two samples differ in the optional fields alone.
ReclaimInsight everyField()
{
    ReclaimInsight i = requiredOnly();
    i.findingId = QUuid::fromString(QStringLiteral("{6f1c2a4e-8b7d-4c3e-9a1f-0d2e3f4a5b6c}"));
    i.projectId = "/home/u/app";
    i.spaceBucketId = "bucket-7";
    i.similarGroupId = "a|b";
    i.installedItemId = "/Applications/X.app";
    i.reclaimShell = ReclaimShellAction{"npm cache clean", "npm", {"cache", "clean", "--force"}};
    return i;
}

// Goes through encoded bytes rather than handing the object straight back, so number and text
// encoding are part of the test.
ReclaimInsight roundTrip(const ReclaimInsight &i)
{
    return ReclaimInsight::fromJson(Json::parseObject(Json::compact(i.toJson())));
}
} // namespace

using InsightTest = IsolatedTest;

TEST_F(InsightTest, DisplayPathIsRelativeInsideHome)
{
    const QString home = env.home();
    ReclaimInsight i;
    // Paths are standardised before the home prefix is cut: home + "/a/../b/" shows as "b". Home
    // itself stays in full, since its relative form would be empty, and paths outside home stay
    // absolute.
    const QList<QPair<QString, QString>> cases = {
        {home + "/Downloads", "Downloads"},
        {"~/Library/Caches", "Library/Caches"},
        {home, home},
        {home + "/a/../b/", "b"},
        {"/opt/x/../y", "/opt/y"},
    };
    for (const auto &[path, shown] : cases) {
        i.path = path;
        EXPECT_EQ(i.displayPath(), shown) << path.toStdString();
    }
}

TEST_F(InsightTest, RequiredFieldsAloneRoundTrip)
{
    const ReclaimInsight i = requiredOnly();
    const QJsonObject o = i.toJson();
    // One key per required field. Unset optionals are left out altogether, not written as null.
    EXPECT_EQ(o.size(), 12);
    for (const char *absent : {"findingId", "projectId", "spaceBucketId", "similarGroupId", "installedItemId",
                               "reclaimShell"})
        EXPECT_FALSE(o.contains(absent)) << absent;
    EXPECT_EQ(o.value("kind").toString(), "regenerableBuild");
    EXPECT_EQ(o.value("safety").toString(), "safeRegenerable");
    EXPECT_EQ(roundTrip(i), i);
}

TEST_F(InsightTest, OptionalLinksRoundTrip)
{
    const ReclaimInsight i = everyField();
    const QJsonObject o = i.toJson();
    // The stored form is upper case without braces, while QUuid's own toString gives lower case in
    // braces, so the writer has to convert.
    EXPECT_EQ(o.value("findingId").toString(), "6F1C2A4E-8B7D-4C3E-9A1F-0D2E3F4A5B6C");
    EXPECT_EQ(o.value("reclaimShell").toObject().value("arguments").toArray().size(), 3);
    const ReclaimInsight back = roundTrip(i);
    EXPECT_EQ(back, i);
    // Equal values must hash alike, or the insight could not be used reliably in a QSet or as a
    // QHash key.
    EXPECT_EQ(qHash(back), qHash(i));

    // Null optionals read as absent; unknown keys are ignored.
    QJsonObject withNulls = requiredOnly().toJson();
    for (const char *key : {"findingId", "projectId", "spaceBucketId", "similarGroupId", "installedItemId",
                            "reclaimShell"})
        withNulls.insert(key, QJsonValue::Null);
    // Lets a document with extra keys still be read.
    withNulls.insert("futureField", true);
    EXPECT_EQ(ReclaimInsight::fromJson(withNulls), requiredOnly());
}

TEST_F(InsightTest, BadDocumentsFailToDecode)
{
    // Each bad document is this complete one with a single edit, so a failure to decode can be
    // blamed on that edit.
    const QJsonObject good = everyField().toJson();
    // Works on a copy; insert replaces the value when the key is already there.
    auto with = [&](const char *key, const QJsonValue &value) {
        QJsonObject o = good;
        o.insert(key, value);
        return o;
    };
    auto without = [&](const char *key) {
        QJsonObject o = good;
        o.remove(key);
        return o;
    };
    // Enum texts must match in exact letter case. An optional field may be absent, but if present
    // it must be well formed: projectId as a number fails, and so does a reclaimShell without its
    // arguments. A breakdown part with just a name and a size is incomplete too.
    const QList<QJsonObject> bad = {
        with("kind", "bigWin"),
        with("kind", "RegenerableBuild"),
        with("safety", "Review"),
        without("breakdown"),
        without("safetyVerdict"),
        with("breakdown", QJsonArray{QJsonObject{{"name", "x"}, {"size", 1}}}),
        with("size", "12"),
        with("findingId", "not-a-uuid"),
        with("projectId", 7),
        with("reclaimShell", QJsonObject{{"label", "x"}, {"executable", "y"}}),
    };
    for (const QJsonObject &o : bad)
        EXPECT_THROW(ReclaimInsight::fromJson(o), JsonDecodeError) << Json::compact(o).toStdString();
}

TEST(InsightRecords, KindTextsAreExact)
{
    EXPECT_EQ(rawValue(ReclaimInsightKind::installedCleanup), "installedCleanup");
    EXPECT_EQ(fromRaw<ReclaimInsightKind>("idleProject"), ReclaimInsightKind::idleProject);
    EXPECT_EQ(allCases<ReclaimInsightKind>().size(), 6);
    EXPECT_EQ(rawValue(GlobalSearchHit::Kind::space), "space");
    EXPECT_EQ(fromRaw<GlobalSearchHit::Kind>("project"), GlobalSearchHit::Kind::project);
    // Unknown text gives nullopt here, whereas decoding an insight with an unknown kind throws.
    EXPECT_EQ(fromRaw<GlobalSearchHit::Kind>("Project"), std::nullopt);
    EXPECT_EQ(fromRaw<GlobalSearchHit::Kind>(""), std::nullopt);
}

TEST(InsightRecords, SidebarFiltersCompareCaseAndPayload)
{
    // The case is part of the identity, so category "system" and project "system" differ. The
    // payload compares by exact letter case.
    EXPECT_EQ(SidebarFilter::category("system"), SidebarFilter::category("system"));
    EXPECT_EQ(qHash(SidebarFilter::category("system")), qHash(SidebarFilter::category("system")));
    EXPECT_NE(SidebarFilter::category("system"), SidebarFilter::project("system"));
    EXPECT_NE(SidebarFilter::category("system"), SidebarFilter::category("System"));
    EXPECT_EQ(SidebarFilter::safety(Safety::review), SidebarFilter::safety(Safety::review));
    EXPECT_NE(SidebarFilter::safety(Safety::review), SidebarFilter::safety(Safety::doNotTouch));
    // One has no payload and the other an empty one; the differing case alone keeps them apart.
    EXPECT_NE(SidebarFilter::tools(), SidebarFilter::tool(""));
    EXPECT_EQ(SidebarFilter(), SidebarFilter::allLarge());

    // Four insertions leave three elements: the repeated spaceMap collapses, which needs qHash and
    // equality to agree, while the two unusedKind filters differ in payload.
    const QSet<SidebarFilter> set = {SidebarFilter::spaceMap(), SidebarFilter::spaceMap(),
                                     SidebarFilter::unusedKind("photo"), SidebarFilter::unusedKind("video")};
    EXPECT_EQ(set.size(), 3);
    EXPECT_EQ(SidebarFilter::unusedKind("photo").text(), "photo");
    EXPECT_EQ(SidebarFilter::safety(Safety::review).safetyValue(), Safety::review);
    EXPECT_EQ(SidebarFilter::orphans().filterCase(), SidebarFilter::Case::orphans);
}

TEST(InsightRecords, PlainRecordsCompareEveryField)
{
    // Members after the last initialiser keep their defaults, so toolEntryId can be set below as
    // the single difference.
    GlobalSearchHit a{"tool:nvm", GlobalSearchHit::Kind::tool, "nvm", "Installed", "/home/u/.nvm", 10, 80};
    GlobalSearchHit b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.toolEntryId = "nvm";
    EXPECT_NE(a, b);
    EXPECT_EQ(PathSize({"/x", 4096, true}), PathSize({"/x", 4096, true}));
    EXPECT_NE(PathSize({"/x", 4096, true}), PathSize({"/x", 4096, false}));

    const ScanProgress idle;
    EXPECT_EQ(idle.phase, "Idle");
    EXPECT_EQ(idle.filesVisited, 0);
    EXPECT_TRUE(idle.currentPath.isEmpty());
}
