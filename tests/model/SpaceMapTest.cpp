/*
 * Checks the disk space tree and the report that wraps it: idle labels, the projects folder rule,
 * searching and flattening a forest, JSON encoding and decoding, and deep equality with matching
 * hashes. The helpers build small trees in memory, and the tests compare what the model returns
 * for them. The fixture supplies the clock behind the idle labels and the home folder behind the
 * path rules. One test also saves custom search roots, so its checks before and after that call
 * depend on their order.
 */
#include "ModelTestSupport.h"
#include "model/ProjectSearchRoots.h"
#include "model/SpaceMap.h"
#include "platform/Json.h"

namespace {
// The id doubles as the title, so a result can be recognised by id alone. Guidance, actionHint and
// lastModified stay at their defaults, and the JSON tests rely on that when they expect the last
// two keys to be absent.
SpaceBucket bucket(const QString &id, const QString &path, QList<SpaceBucket> children = {})
{
    SpaceBucket b;
    b.id = id;
    b.title = id;
    b.path = path;
    b.size = 4096;
    b.reason = "Measured";
    b.systemImage = "folder";
    b.children = children;
    return b;
}

// Three levels deep on one side (home, dev, leaf) and a bare root on the other. The optional
// fields are filled in on the leaf alone, so one report covers both the present and the absent
// form of each.
SpaceMapReport sampleReport()
{
    SpaceBucket leaf = bucket("leaf", "/home/u/Developer/app/node_modules");
    leaf.guidance = SpaceGuidance::lookIntoRemove;
    leaf.actionHint = QString::fromUtf8("Reclaim it — it regenerates");
    // The quarter second is exact in binary, so a codec that rounded dates to whole seconds would
    // fail the round trip.
    leaf.lastModified = Json::fromReferenceSeconds(700000000.25);
    SpaceMapReport report;
    report.roots = {bucket("home", "/home/u", {bucket("dev", "/home/u/Developer", {leaf})}), bucket("usr", "/usr")};
    ProtectedSystemVolume volume{"System", "/System/Volumes/VM", 8192, "Swap", "Managed by the system", "lock"};
    // A volume without a measured size has to leave the key out of its JSON, not write zero.
    ProtectedSystemVolume unmeasured{"Preboot", "/System/Volumes/Preboot", std::nullopt, "Boot", "Boot", "lock"};
    report.protectedVolumes = {volume, unmeasured};
    // The three totals agree: 900 billion measured plus 100 billion unaccounted make the trillion
    // used.
    report.volumeUsedBytes = 1'000'000'000'000;
    report.measuredBytes = 900'000'000'000;
    report.unaccountedBytes = 100'000'000'000;
    return report;
}
} // namespace

using SpaceMapTest = FixedClockTest;

TEST_F(SpaceMapTest, IdleLabelByDayCount)
{
    // The rows sit on both sides of each switch: nothing below 14 days, days up to 29, months of
    // 30 days up to 364, then years of 365 days. Division rounds down, so 215 / 30 gives 7 months,
    // 364 / 30 gives 12 months and 1500 / 365 gives 4 years. A negative count is a date in the
    // future and gets no label.
    const QList<QPair<qint64, std::optional<QString>>> cases = {
        {-5, std::nullopt},        {0, std::nullopt},           {13, std::nullopt},
        {14, "14 days idle"},      {29, "29 days idle"},        {30, "1 month idle"},
        {45, "1 month idle"},      {59, "1 month idle"},        {60, "2 months idle"},
        {215, "7 months idle"},    {364, "12 months idle"},     {365, "1 year idle"},
        {729, "1 year idle"},      {730, "2 years idle"},       {1500, "4 years idle"},
    };
    SpaceBucket b = bucket("b", "/x");
    // Without a modification date there is nothing to count from, so this has to be checked before
    // the loop sets one.
    EXPECT_EQ(b.idleLabel(), std::nullopt);
    for (const auto &[days, label] : cases) {
        b.lastModified = daysAgo(days);
        EXPECT_EQ(b.idleLabel(), label) << days;
    }
}

TEST_F(SpaceMapTest, ProjectsFolderRules)
{
    const QString home = env.home();
    // Roots passed as an argument keep the table independent of any saved search roots.
    const QStringList roots = {home + "/Clients"};
    struct Case {
        QString path;
        bool expected;
    };
    // Developer and Code count directly under the home folder, which is why /opt/code fails. The
    // name projects counts elsewhere too, but as the whole last component, so MyPROJECTS fails. A
    // search root matches after its path is tidied, and matches itself alone, not the folders
    // inside it.
    const Case cases[] = {
        {home + "/Developer", true},
        {home + "/Library/Developer", false},  // inside Library
        {home + "/Code", true},
        {home + "/code", false},               // names compare exactly
        {"/Volumes/Data/Projects", true},      // "projects" anywhere, any case
        {"/opt/MyPROJECTS", false},
        {"/opt/code", false},
        {"/opt/projects", true},
        {home + "/Clients", true},             // an effective search root
        {home + "/./Clients/", true},
        {home + "/Clients/acme", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bucket("b", c.path).isProjectsFolder(roots), c.expected) << c.path.toStdString();
}

TEST_F(SpaceMapTest, ProjectsFolderFromTheEffectiveRoots)
{
    const QString clients = env.makeFolder("clients");
    // This must come before saveCustom: the same folder is refused here and accepted once it is a
    // saved root.
    EXPECT_FALSE(bucket("b", clients).isProjectsFolder());
    ProjectSearchRoots::saveCustom({clients});
    EXPECT_TRUE(bucket("b", clients).isProjectsFolder());
    EXPECT_TRUE(bucket("b", env.home() + "/Work").isProjectsFolder()); // by name, existing or not
}

TEST_F(SpaceMapTest, FindSearchesParentsBeforeChildren)
{
    // Parent and child share an id on purpose, so the path is what tells which of the two was
    // found.
    SpaceBucket child = bucket("same", "/a/child");
    SpaceBucket parent = bucket("same", "/a", {child});
    SpaceBucket other = bucket("other", "/b", {bucket("deep", "/b/c", {bucket("deeper", "/b/c/d")})});
    const QList<SpaceBucket> forest = {parent, other};
    EXPECT_EQ(SpaceBucket::find(forest, "same")->path, "/a");
    // The hit lies three levels down in the second tree, so the search must go on past a first
    // root that has no match.
    EXPECT_EQ(SpaceBucket::find(forest, "deeper")->path, "/b/c/d");
    EXPECT_EQ(SpaceBucket::find(forest, "missing"), std::nullopt);
    EXPECT_EQ(SpaceBucket::find({}, "same"), std::nullopt);
}

// Flattening lists a parent before its children and judges repeats by path, not by id. The child
// /a/y occurs once in the forest and is still lost, because its parent repeats /a.
TEST_F(SpaceMapTest, FlattenUniqueSkipsRepeatedPathsWithTheirSubtrees)
{
    const QList<SpaceBucket> forest = {
        bucket("r1", "/a", {bucket("r1c", "/a/x")}),
        bucket("r2", "/a", {bucket("r2c", "/a/y")}), // same path as r1: dropped with its child
        bucket("r3", "/b", {bucket("r3c", "/b/z", {bucket("r3cc", "/b/z/w")})}),
    };
    EXPECT_EQ(texts(SpaceBucket::flattenUnique(forest), &SpaceBucket::id),
              QStringList({"r1", "r1c", "r3", "r3c", "r3cc"}));

    // A seen set carried over from an earlier call skips those paths too.
    QSet<QString> seen = {"/b/z"};
    // With /b/z already seen, r3c is skipped and takes r3cc with it, although /b/z/w itself is
    // new.
    QList<SpaceBucket> out;
    SpaceBucket::flattenUnique(forest, seen, out);
    EXPECT_EQ(texts(out, &SpaceBucket::id), QStringList({"r1", "r1c", "r3"}));
    // The call adds the paths it visits to the caller's set, which is what lets several calls
    // share one.
    EXPECT_TRUE(seen.contains("/a/x"));
}

TEST_F(SpaceMapTest, ReportRoundTripsThroughJson)
{
    const SpaceMapReport report = sampleReport();
    // Going through compact text and back, not just through a QJsonObject, also covers how
    // numbers, dates and the dash in the hint are written.
    const SpaceMapReport decoded = SpaceMapReport::fromJson(Json::parseObject(Json::compact(report.toJson())));
    EXPECT_EQ(decoded, report);
    EXPECT_EQ(qHash(decoded), qHash(report));
    EXPECT_EQ(decoded.roots[0].children[0].children[0].lastModified,
              report.roots[0].children[0].children[0].lastModified);

    // The stored form is fixed here: guidance as its raw name and the date as a plain number of
    // reference seconds.
    const QJsonObject leaf = report.roots[0].children[0].children[0].toJson();
    EXPECT_EQ(leaf.value("guidance").toString(), "lookIntoRemove");
    EXPECT_DOUBLE_EQ(leaf.value("lastModified").toDouble(), 700000000.25);
    // The usr root has no optional values, so their keys are left out instead of being null. Its
    // empty children list is still written, because the decoder refuses a bucket without one.
    const QJsonObject bare = report.roots[1].toJson();
    EXPECT_FALSE(bare.contains("actionHint"));
    EXPECT_FALSE(bare.contains("lastModified"));
    EXPECT_TRUE(bare.value("children").isArray());
    EXPECT_FALSE(report.protectedVolumes[1].toJson().contains("measuredBytes"));
}

TEST_F(SpaceMapTest, EmptyReportEncodesEveryKey)
{
    const QJsonObject o = SpaceMapReport::empty().toJson();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. This check proves
    // the keys exist; the reads below would also give empty or zero for a missing key.
    EXPECT_EQ(o.keys(), QStringList({"measuredBytes", "protectedVolumes", "roots", "unaccountedBytes",
                                     "volumeUsedBytes"}));
    EXPECT_EQ(o.value("roots").toArray().size(), 0);
    EXPECT_EQ(o.value("protectedVolumes").toArray().size(), 0);
    EXPECT_EQ(o.value("volumeUsedBytes").toInteger(), 0);
    EXPECT_EQ(SpaceMapReport::fromJson(o), SpaceMapReport::empty());
}

TEST_F(SpaceMapTest, DecodingToleratesOptionalsAndRejectsBadDocuments)
{
    QJsonObject o = sampleReport().toJson();
    o.remove("protectedVolumes");
    EXPECT_TRUE(SpaceMapReport::fromJson(o).protectedVolumes.isEmpty());
    o.insert("protectedVolumes", QJsonValue::Null);
    // An unknown key is ignored, so a document with additional fields still decodes.
    o.insert("somethingNew", 3);
    EXPECT_TRUE(SpaceMapReport::fromJson(o).protectedVolumes.isEmpty());

    QJsonObject nullHint = bucket("b", "/b").toJson();
    nullHint.insert("actionHint", QJsonValue::Null);
    EXPECT_EQ(SpaceBucket::fromJson(nullHint).actionHint, std::nullopt);

    // The broken bucket follows a good one in an otherwise empty report, so it is the sole cause
    // of the error, and one bad bucket rejects the whole document.
    auto failsWith = [](QJsonObject bucketObject) {
        QJsonObject report = SpaceMapReport::empty().toJson();
        report.insert("roots", QJsonArray{bucket("ok", "/ok").toJson(), bucketObject});
        EXPECT_THROW(SpaceMapReport::fromJson(report), JsonDecodeError);
    };
    QJsonObject b = bucket("b", "/b").toJson();
    // Each lambda breaks its own copy of b and is called on the spot, so the faults do not add up
    // from line to line.
    failsWith([&] { auto x = b; x.remove("children"); return x; }());
    failsWith([&] { auto x = b; x.insert("children", QJsonValue::Null); return x; }());
    // Raw names compare with exact case, and an unknown one is an error, not a default.
    failsWith([&] { auto x = b; x.insert("guidance", "LookIntoRemove"); return x; }());
    // A size must be a whole JSON number: neither digits in a string nor a fraction is converted.
    failsWith([&] { auto x = b; x.insert("size", "4096"); return x; }());
    failsWith([&] { auto x = b; x.insert("size", 1.5); return x; }());
    failsWith([&] { auto x = b; x.remove("systemImage"); return x; }());
    // The fault sits one level down, so errors in children have to travel up to the report.
    failsWith([&] { auto x = b; x.insert("children", QJsonArray{QJsonObject{{"id", "half"}}}); return x; }());

    QJsonObject missingCount = SpaceMapReport::empty().toJson();
    missingCount.remove("unaccountedBytes");
    EXPECT_THROW(SpaceMapReport::fromJson(missingCount), JsonDecodeError);
    QJsonObject badVolume = sampleReport().toJson();
    // The volume list may be missing, but a volume that is present must be complete.
    badVolume.insert("protectedVolumes", QJsonArray{QJsonObject{{"title", "x"}}});
    EXPECT_THROW(SpaceMapReport::fromJson(badVolume), JsonDecodeError);
}

TEST_F(SpaceMapTest, EqualityComparesTreesDeeply)
{
    SpaceMapReport a = sampleReport();
    SpaceMapReport b = sampleReport();
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // The change is made three levels down, so a comparison that stopped at the roots would miss
    // it.
    b.roots[0].children[0].children[0].size += 1;
    EXPECT_NE(a, b);
    // Starting again from the sample leaves guidance as the single difference.
    b = sampleReport();
    b.roots[0].children[0].children[0].guidance = SpaceGuidance::leaveAlone;
    EXPECT_NE(a, b);
    EXPECT_EQ(rawValue(SpaceGuidance::lookIntoMove), "lookIntoMove");
    EXPECT_EQ(fromRaw<SpaceGuidance>("leaveAlone"), SpaceGuidance::leaveAlone);
    EXPECT_EQ(fromRaw<SpaceGuidance>("leavealone"), std::nullopt);
}
