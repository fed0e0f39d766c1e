/*
 * Checks how RuleSet turns packs into work lists, using packs built in memory, so no file is read.
 * rule() and pack() make the input, absoluteRules() gives targets with resolved paths, and
 * projectRelativeRules() gives the rules to look for inside projects.
 */
#include "rules/RuleSet.h"

#include <gtest/gtest.h>

namespace {

// Either location may be nullopt, which lets a test build rules with one, both or neither. Safety
// keeps its default.
RuleDefinition rule(const QString &id, std::optional<QString> pathPrefix, std::optional<QString> relativePath = {})
{
    RuleDefinition r;
    r.id = id;
    r.category = QStringLiteral("other");
    r.reason = QStringLiteral("Because.");
    r.match.pathPrefix = pathPrefix;
    r.match.relativePath = relativePath;
    return r;
}

RulePackFile pack(const QString &id, const QList<RuleDefinition> &rules)
{
    RulePackFile p;
    p.id = id;
    p.name = id;
    p.version = 1;
    p.rules = rules;
    return p;
}

QStringList idsOf(const QList<RuleDefinition> &rules)
{
    QStringList out;
    for (const RuleDefinition &r : rules)
        out.append(r.id);
    return out;
}

} // namespace

TEST(RuleSet, ResolvesPathPrefixesAgainstTheHomeFolder)
{
    const QString home = QStringLiteral("/Users/dev");
    // Resolving expands a leading ~ and then tidies the text: "~/a/./b/../c" becomes
    // "/Users/dev/a/./b/../c" and then "/Users/dev/a/c". A relative prefix is tidied too but stays
    // relative.
    const QList<QPair<QString, QString>> cases = {
        {"~", "/Users/dev"},
        {"~/", "/Users/dev"},
        {"~/Library/Caches/", "/Users/dev/Library/Caches"},
        {"~/a/./b/../c", "/Users/dev/a/c"},
        {"~//a//b", "/Users/dev/a/b"},
        {"/Library/Developer/../Java//x/", "/Library/Java/x"},
        {"relative/./path/", "relative/path"},
    };
    for (const auto &[prefix, expected] : cases)
        EXPECT_EQ(RuleSet::resolvePathPrefix(prefix, home), expected) << prefix.toStdString();
}

TEST(RuleSet, SplitsRulesIntoTargetListsInPackAndRuleOrder)
{
    // c.both has two locations and must show up in both lists, d.neither in none. Six rules thus
    // give three absolute targets and three project rules.
    const QList<RulePackFile> packs = {
        pack("first", {rule("a.abs", "~/a"), rule("b.rel", std::nullopt, "build"), rule("c.both", "/opt/c", "out"),
                       rule("d.neither", std::nullopt)}),
        pack("empty", {}),
        pack("second", {rule("a.abs", "~/other"), rule("e.rel", std::nullopt, "node_modules")}),
    };
    // Flattening keeps both rules named a.abs; nothing is merged by id.
    EXPECT_EQ(idsOf(RulePackFile::allRules(packs)),
              QStringList({"a.abs", "b.rel", "c.both", "d.neither", "a.abs", "e.rel"}));

    const QList<RuleTarget> targets = RuleSet::absoluteRules(packs, QStringLiteral("/home/dev"));
    ASSERT_EQ(targets.size(), 3);
    EXPECT_EQ(targets.at(0).rule, packs.at(0).rules.at(0));
    EXPECT_EQ(targets.at(0).path, "/home/dev/a");
    EXPECT_EQ(targets.at(1).rule.id, "c.both");
    EXPECT_EQ(targets.at(1).path, "/opt/c");
    // Rules with the same id stay separate targets.
    EXPECT_EQ(targets.at(2).rule.id, "a.abs");
    EXPECT_EQ(targets.at(2).path, "/home/dev/other");

    EXPECT_EQ(idsOf(RuleSet::projectRelativeRules(packs)), QStringList({"b.rel", "c.both", "e.rel"}));

    EXPECT_TRUE(RuleSet::absoluteRules({}, QStringLiteral("/home/dev")).isEmpty());
    EXPECT_TRUE(RuleSet::projectRelativeRules({pack("empty", {})}).isEmpty());
}
