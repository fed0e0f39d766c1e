/*
 * Checks how findings are built, sorted, compared and carried through JSON. The two ways in
 * differ: make standardises paths and raises negative reclaimable bytes to 0, while fromJson takes
 * such values as stored but throws JsonDecodeError on a missing required key or a wrong type.
 * fullFinding() provides a record with its optional fields set, which the equality test alters
 * field by field and the JSON tests edit before decoding it again.
 */
#include "model/FindingFixtures.h"
#include "platform/PathUtils.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <QSet>

namespace {

Finding fullFinding()
{
    // The smaller child comes first, so code that sorted by size would change the order and be
    // noticed. The second child leaves its optional fields unset, which puts both forms of a child
    // in one record.
    QList<FindingChild> children = {
        FindingChild::make("/sim/Devices/A", 4096, "iPhone 15", Json::fromReferenceSeconds(725000000.5),
                           QStringLiteral("Shutdown"), QStringLiteral("simctl-device:A"),
                           QStringLiteral("/sim/Devices/A/icon.png")),
        FindingChild::make("/sim/Devices/B", 8192, "B", Json::distantPast(), std::nullopt, std::nullopt,
                           std::nullopt),
    };
    return Finding::make(QUuid::createUuid(), "/sim/Devices", 12288, "xcode.core_simulator", "xcode",
                         Safety::review, "Simulator devices and their data", QStringLiteral("Delete unused devices"),
                         ReclaimShellAction{"Delete unavailable", "xcrun", {"simctl", "delete", "unavailable"}},
                         qint64(4096), QStringLiteral("proj-1"), QStringLiteral("My App"),
                         qint64(3), {"/sim/Devices/B"}, children);
}

// Going through text makes the edited object pass the parser, as a stored document would.
Finding decode(const QJsonObject &object) { return Finding::fromJson(Json::parseObject(Json::compact(object))); }

} // namespace

TEST(Safety, RawTextsAreExactAndOrdered)
{
    EXPECT_EQ(safetyAllCases(), (QList<Safety>{Safety::safeRegenerable, Safety::review, Safety::doNotTouch}));
    for (Safety s : safetyAllCases())
        EXPECT_EQ(safetyFromRaw(safetyRawValue(s)), s);
    // Parsing is exact: other case, an added separator, an empty text or a leading space yields no
    // value instead of a default.
    for (const char *text : {"Review", "SAFEREGENERABLE", "do_not_touch", "", " review"})
        EXPECT_EQ(safetyFromRaw(QString::fromUtf8(text)), std::nullopt) << text;
    // The hash is that of the raw text under the same seed, so it does not depend on the enum's
    // numbering.
    EXPECT_EQ(qHash(Safety::review, 7), qHash(QStringLiteral("review"), 7));
}

TEST(ReclaimShellAction, JsonRoundTripAndRequiredKeys)
{
    const ReclaimShellAction action{"Clean", "/usr/bin/tool", {"clean", "--all"}};
    EXPECT_EQ(ReclaimShellAction::fromJson(action.toJson()), action);
    for (const char *key : {"label", "executable", "arguments"}) {
        QJsonObject o = action.toJson();
        o.remove(QString::fromLatin1(key));
        EXPECT_THROW(ReclaimShellAction::fromJson(o), JsonDecodeError) << key;
    }
    QJsonObject mistyped = action.toJson();
    // One number among the texts rejects the whole list; the element is neither skipped nor
    // converted.
    mistyped.insert("arguments", QJsonArray{"clean", 3});
    EXPECT_THROW(ReclaimShellAction::fromJson(mistyped), JsonDecodeError);
}

TEST(ReclaimShellAction, HashCountsArgumentsBeforeThem)
{
    // Both argument lists join to the same characters, ab, so a hash over the bare text would
    // collide. The count, 1 against 2, tells them apart.
    const ReclaimShellAction a{"L", "x", {"ab"}};
    const ReclaimShellAction b{"L", "x", {"a", "b"}};
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
}

class FindingMake : public IsolatedTest {};

TEST_F(FindingMake, ClampsReclaimableBytesButNotSize)
{
    // An unset amount stays unset and must not turn into 0. The 4096 is kept although the size is
    // -3, so make applies a lower bound but no cap at the size.
    const QList<QPair<std::optional<qint64>, std::optional<qint64>>> cases = {
        {-5, 0}, {0, 0}, {std::nullopt, std::nullopt}, {1, 1}, {4096, 4096}};
    for (const auto &[given, stored] : cases) {
        const Finding f = Finding::make(QUuid::createUuid(), "/a", -3, "r", "c", Safety::review, "why", {}, {},
                                        given, {}, {}, {}, {}, {});
        EXPECT_EQ(f.reclaimableBytes, stored);
        EXPECT_EQ(f.size, -3);
    }
}

TEST_F(FindingMake, StandardisesPathAndPurgeCandidatesButNotChildren)
{
    // Aggregate initialisation bypasses FindingChild::make, so this child holds an unstandardised
    // path and icon. Finding::make hands it on untouched, which leaves tidying to whoever builds
    // the child.
    const FindingChild rawChild{"/x/../raw/", 1, "raw", Json::distantPast(), {}, {}, QStringLiteral("/i//")};
    const Finding f =
        Finding::make(QUuid::createUuid(), "~/Library/Caches/../Developer/", 1, "r", "c", Safety::review, "why", {},
                      {}, {}, {}, {}, {}, {"~/b/./c/", "/z/../y", "/a//b"}, {rawChild});
    const QString home = homeFolderPath();
    EXPECT_EQ(f.path, home + "/Library/Developer");
    // The candidates cover different steps: ~ expands and ./ drops out, .. removes z, and a
    // doubled slash collapses.
    EXPECT_EQ(f.purgeCandidates, (QStringList{home + "/b/c", "/y", "/a/b"}));
    ASSERT_EQ(f.children.size(), 1);
    EXPECT_EQ(f.children.first(), rawChild);
}

TEST_F(FindingMake, ChildMakeStandardisesPathAndIcon)
{
    const FindingChild c = FindingChild::make("~/Android/avd/x.avd/", 10, "x", Json::distantPast(),
                                              QStringLiteral("Pixel"), std::nullopt, QStringLiteral("~/a/../i.png"));
    EXPECT_EQ(c.path, homeFolderPath() + "/Android/avd/x.avd");
    EXPECT_EQ(c.iconPath, homeFolderPath() + "/i.png");
    EXPECT_EQ(c.detail, QStringLiteral("Pixel"));
    EXPECT_EQ(c.reclaimToken, std::nullopt);
}

TEST(FindingChild, SortBySizeDescendingIsStable)
{
    // a and b tie at 5 with a larger child between them, so an unstable sort could swap them.
    QList<FindingChild> children = {plainChild("/a", 5, "a"), plainChild("/n", 9, "nine"), plainChild("/b", 5, "b"),
                                     plainChild("/o", 1, "one")};
    FindingChild::sortBySizeDescending(children);
    QStringList names;
    for (const FindingChild &c : children)
        names.append(c.name);
    EXPECT_EQ(names, (QStringList{"nine", "a", "b", "one"}));
}

TEST(Finding, SortBySizeDescendingIsStable)
{
    QList<Finding> findings = {plainFinding("a", 5), plainFinding("nine", 9), plainFinding("b", 5),
                               plainFinding("one", 1)};
    Finding::sortBySizeDescending(findings);
    QStringList rules;
    for (const Finding &f : findings)
        rules.append(f.ruleId);
    EXPECT_EQ(rules, (QStringList{"nine", "a", "b", "one"}));
}

TEST(Finding, EqualityAndHashCoverEveryField)
{
    const Finding f = fullFinding();
    Finding same = f;
    EXPECT_EQ(f, same);
    EXPECT_EQ(qHash(f), qHash(same));

    Finding reordered = f;
    // Order counts for equality and hash alike, although the children themselves are the same.
    std::swap(reordered.children[0], reordered.children[1]);
    EXPECT_NE(f, reordered);
    EXPECT_NE(qHash(f), qHash(reordered));

    Finding otherId = f;
    otherId.id = QUuid::createUuid();
    EXPECT_NE(f, otherId);

    Finding noHint = f;
    noHint.reclaimHint.reset();
    EXPECT_NE(f, noHint);

    Finding otherMtime = f;
    // A single millisecond is enough to differ: times are not rounded to seconds before comparing.
    otherMtime.children[1].mtime = otherMtime.children[1].mtime.addMSecs(1);
    EXPECT_NE(f, otherMtime);

    EXPECT_EQ((QSet<Finding>{f, same, reordered}).size(), 2);
}

TEST(FindingJson, MinimalFindingWritesOnlyTheRequiredKeys)
{
    const Finding f = plainFinding();
    const QJsonObject o = f.toJson();
    QStringList keys = o.keys();
    keys.sort();
    // Unset optional fields leave no key behind, while the two empty lists are still written
    // because the reader requires them.
    EXPECT_EQ(keys, (QStringList{"category", "children", "id", "path", "purgeCandidates", "reason", "ruleId",
                                 "safety", "size"}));
    EXPECT_EQ(o.value("id").toString(), f.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(o.value("safety").toString(), "safeRegenerable");
    EXPECT_EQ(decode(o), f);
}

TEST(FindingJson, FullFindingRoundTrips)
{
    const Finding f = fullFinding();
    const QByteArray bytes = Json::compact(f.toJson());
    // No text in the fixture contains null, so a hit would come from an unset field written as a
    // JSON null. The second child has three unset fields.
    EXPECT_FALSE(bytes.contains("null"));
    const Finding back = Finding::fromJson(Json::parseObject(bytes));
    EXPECT_EQ(back, f);

    const QJsonObject child = f.toJson().value("children").toArray().at(0).toObject();
    EXPECT_DOUBLE_EQ(child.value("mtime").toDouble(), 725000000.5);
    EXPECT_EQ(f.toJson().value("reclaimShell").toObject().value("arguments").toArray().size(), 3);
    const QJsonObject bare = f.toJson().value("children").toArray().at(1).toObject();
    EXPECT_EQ(bare.keys().size(), 4); // path, size, name, mtime
    EXPECT_DOUBLE_EQ(bare.value("mtime").toDouble(), Json::kDistantPast);
}

TEST(FindingJson, ReaderTakesValuesAsStored)
{
    QJsonObject o = fullFinding().toJson();
    // make would move this path under the home folder and turn -7 into 0. Decoding leaves both
    // alone, so code that takes findings from JSON cannot assume what make guarantees. The unknown
    // key is ignored.
    o.insert("path", "~/raw/../path/");
    o.insert("reclaimableBytes", -7);
    o.insert("somethingNew", true);
    const Finding f = decode(o);
    EXPECT_EQ(f.path, "~/raw/../path/");
    EXPECT_EQ(f.reclaimableBytes, -7);
    EXPECT_EQ(f.children.first().path, "/sim/Devices/A"); // not re-sorted: A (4096) before B (8192)
}

TEST(FindingJson, OptionalKeysMayBeMissingOrNull)
{
    // A removed key and an explicit null both lead to an unset value. The token beside the nulled
    // detail shows that the child's other fields are still read.
    QJsonObject o = fullFinding().toJson();
    o.remove("projectName");
    o.insert("reclaimHint", QJsonValue::Null);
    o.insert("reclaimShell", QJsonValue::Null);
    QJsonArray children = o.value("children").toArray();
    QJsonObject child = children.at(0).toObject();
    child.insert("detail", QJsonValue::Null);
    children.replace(0, child);
    o.insert("children", children);

    const Finding f = decode(o);
    EXPECT_EQ(f.projectName, std::nullopt);
    EXPECT_EQ(f.reclaimHint, std::nullopt);
    EXPECT_EQ(f.reclaimShell, std::nullopt);
    EXPECT_EQ(f.children.first().detail, std::nullopt);
    EXPECT_EQ(f.children.first().reclaimToken, QStringLiteral("simctl-device:A"));
}

TEST(FindingJson, BrokenRecordsFailTheDocument)
{
    using Edit = std::function<void(QJsonObject &)>;
    // Qt's JSON containers hand out copies here, so the edited child has to go back into the array
    // and the array into the object. The inner lambda captures edit by value because it runs in
    // the loop below, after the argument passed to editChild is gone.
    const auto editChild = [](const Edit &edit) {
        return Edit([edit](QJsonObject &o) {
            QJsonArray children = o.value("children").toArray();
            QJsonObject child = children.at(0).toObject();
            edit(child);
            children.replace(0, child);
            o.insert("children", children);
        });
    };
    // Required keys must be present and not null, lists included. An optional key such as
    // keepNewest may be missing, but a value it does have must be of the right type. A size of 1.5
    // is rejected, not rounded.
    const QList<QPair<const char *, Edit>> cases = {
        {"no children", [](QJsonObject &o) { o.remove("children"); }},
        {"null children", [](QJsonObject &o) { o.insert("children", QJsonValue::Null); }},
        {"no purge candidates", [](QJsonObject &o) { o.remove("purgeCandidates"); }},
        {"no id", [](QJsonObject &o) { o.remove("id"); }},
        {"id not a UUID", [](QJsonObject &o) { o.insert("id", "not-a-uuid"); }},
        {"safety in other case", [](QJsonObject &o) { o.insert("safety", "Review"); }},
        {"size as text", [](QJsonObject &o) { o.insert("size", "12288"); }},
        {"size with fraction", [](QJsonObject &o) { o.insert("size", 1.5); }},
        {"keepNewest as text", [](QJsonObject &o) { o.insert("keepNewest", "3"); }},
        {"purge candidate not text", [](QJsonObject &o) { o.insert("purgeCandidates", QJsonArray{1}); }},
        {"shell without arguments",
         [](QJsonObject &o) {
             QJsonObject shell = o.value("reclaimShell").toObject();
             shell.remove("arguments");
             o.insert("reclaimShell", shell);
         }},
        {"child not an object", [](QJsonObject &o) { o.insert("children", QJsonArray{"x"}); }},
        {"child without mtime", editChild([](QJsonObject &c) { c.remove("mtime"); })},
        {"child mtime as text", editChild([](QJsonObject &c) { c.insert("mtime", "yesterday"); })},
        {"child detail as number", editChild([](QJsonObject &c) { c.insert("detail", 5); })},
    };
    for (const auto &[name, edit] : cases) {
        // A fresh record per case keeps the edits from adding up, so a throw belongs to the named
        // edit alone.
        QJsonObject o = fullFinding().toJson();
        edit(o);
        EXPECT_THROW(decode(o), JsonDecodeError) << name;
    }
}
