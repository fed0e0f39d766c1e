/*
 * Checks how an installed runtime is sorted into a language family, first from a bare name and
 * then from a whole InstalledItem. An item tries its short name, then the path component after
 * "Cellar", then its display name. The label test fixes the order of the families and their raw
 * names.
 */
#include "model/InstalledItem.h"
#include "model/RuntimeFamily.h"

#include <gtest/gtest.h>

using F = InstalledRuntimeFamily;

TEST(RuntimeFamily, ClassifiesNamesByTheTable)
{
    const QList<QPair<QString, std::optional<F>>> cases = {
        {QString::fromUtf8("python · Homebrew"), F::python},
        {"  node  ", F::node},
        {QString::fromUtf8("·zig"), F::otherLang},
        {QString::fromUtf8("·"), std::nullopt},
        {"", std::nullopt},
        {"GraalVM-CE", F::java},
        {"graalvm", F::java},
        {"RStudio2024", F::r},
        {"pypy3", F::python},
        {"rustup-init", F::rust},
        {"nodejs.app", F::node},
        {"node@20", F::node},
        {"python@3.12", F::python},
        {"Temurin 21.app", F::java},
        {"python 3.12", std::nullopt},
        {"Go", F::go},
        {"golang", std::nullopt},
        {"haskell-stack", F::otherLang},
        {"R", F::r},
        {"ruby@3.3.app", F::ruby},
        {"\tphp\t", F::php},
        {"php\n", std::nullopt},        // line breaks are not trimmed
    };
    for (const auto &[name, family] : cases)
        EXPECT_EQ(InstalledRuntimeFamilies::classify(name), family) << name.toStdString();
}

TEST(RuntimeFamily, LabelsAndOrder)
{
    QStringList labels;
    for (F family : allCases<F>())
        labels.append(InstalledRuntimeFamilies::label(family));
    EXPECT_EQ(labels, QStringList({"Python", "R", "Ruby", "Node / JS", "Java / JVM", "Go", "Rust", "PHP",
                                   "Other languages"}));
    // The comparison operators follow the order of the labels above.
    EXPECT_LT(F::python, F::r);
    EXPECT_GT(F::otherLang, F::php);
    EXPECT_EQ(fromRaw<F>("otherLang"), F::otherLang);
    // Lookup goes by raw name, so the label "Python" is not found.
    EXPECT_EQ(fromRaw<F>("Python"), std::nullopt);
}

TEST(RuntimeFamily, ItemFamilyFallsBackToTheCellarThenTheDisplayName)
{
    auto family = [](InstalledSource source, const QString &displayName, const QString &path) {
        InstalledItem i;
        i.source = source;
        i.displayName = displayName;
        i.primaryPath = path;
        i.id = path;
        return i.runtimeFamily();
    };
    // The short name (a version folder) says nothing; the formula after "Cellar" does.
    EXPECT_EQ(family(InstalledSource::homebrewFormula, "Python", "/opt/homebrew/Cellar/python@3.12/3.12.4"),
              F::python);
    // The component after "Cellar" decides even when it matches nothing.
    EXPECT_EQ(family(InstalledSource::homebrewFormula, "python", "/opt/homebrew/Cellar/libfoo/1.0"), std::nullopt);
    // "Cellar" as the last component: the display name decides.
    EXPECT_EQ(family(InstalledSource::homebrewFormula, "Ruby", "/opt/homebrew/Cellar"), F::ruby);
    EXPECT_EQ(family(InstalledSource::application, "Julia-1.10.app", "/Applications/Julia-1.10.app"), std::nullopt);
    EXPECT_EQ(family(InstalledSource::application, QString::fromUtf8("Node · LTS"), "/Applications/Node.app"),
              F::node);
    EXPECT_EQ(family(InstalledSource::localTool, "deno", "/home/u/.local/bin/deno"), F::node);
}
