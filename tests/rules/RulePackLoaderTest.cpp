/*
 * Writes small YAML packs into a temporary folder tree, loads them through RulePackLoader::loadAll
 * and checks either the packs that come back, in order, or the exact error text. Tests put files
 * under "resources", "installed" and "source", the three names that sources() hands to the loader,
 * so a path given to write() must begin with one of them to be seen. Tests about search order
 * compare pack ids alone, while the decoding tests compare whole records. Tests that load one bad
 * file after another build a fresh TestEnvironment per case, so no file is left over for the next.
 */
#include "platform/Json.h"
#include "rules/RulePackLoader.h"
#include "rules/SimpleYAML.h"
#include "support/HostileFiles.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Gives the smallest pack these tests need, with one rule. packText("good") has the id "good", the
// name "Pack good", version 1 and the rule "x.rule", so a test can tell from the id alone which
// file was read.
QByteArray packText(const char *id, const char *ruleId = "x.rule")
{
    // The first operand must be a QByteArray: two plain character pointers cannot be added. The
    // indentation matters too: keys of the rule stand at four spaces, below the "- " at two, and
    // pathPrefix at six so that it belongs to match.
    return QByteArray("id: ") + id + "\nname: Pack " + id + "\nversion: 1\nrules:\n  - id: " + ruleId
        + "\n    category: other\n    safety: review\n    reason: \"Because.\"\n    match:\n      pathPrefix: \"~/x\"\n";
}

class RulePackLoaderTest : public IsolatedTest {
protected:
    // Fixture folders standing in for the application's resources, the
    // installed packs and the source tree.
    RulePackSources sources() const
    {
        // The order is resources, installed, source, which is also the order the loader searches.
        // These are just paths; a folder exists on disk only once a test creates it.
        return {env.path("resources"), env.path("installed"), env.path("source")};
    }
    void write(const QString &relative, const QByteArray &text) { env.writeText(relative, text); }

    // The message of the error the load ends with ("" when it succeeds).
    std::string loadError()
    {
        // Catches std::exception, so errors of reading, parsing and decoding can all be compared
        // as text. A load that unexpectedly succeeds gives "" and so fails a comparison with a
        // real message.
        try {
            RulePackLoader::loadAll(sources());
        } catch (const std::exception &error) {
            // The text is copied into the returned std::string here, because the pointer from
            // what() dies with the exception.
            return error.what();
        }
        return {};
    }
};

QStringList ids(const QList<RulePackFile> &packs)
{
    // Keeps order and duplicates, so comparing the result also checks how many packs were loaded.
    QStringList out;
    for (const RulePackFile &pack : packs)
        out.append(pack.id);
    return out;
}

} // namespace

TEST_F(RulePackLoaderTest, UsesTheBuiltInPackOnlyWhenNoFileExists)
{
    // Two of the folders exist but hold no pack, and "source" is not created here. The fallback
    // therefore depends on finding no pack file, not on the folders being absent.
    env.makeFolder("resources/RulePacks");
    env.makeFolder("installed");
    write("installed/notes.txt", "not a pack");
    const QList<RulePackFile> packs = RulePackLoader::loadAll(sources());
    ASSERT_EQ(packs.size(), 1);
    const RulePackFile &pack = packs.first();
    EXPECT_EQ(pack.id, "dev");
    EXPECT_EQ(pack.name, "Developer");
    EXPECT_EQ(pack.version, 1);
    EXPECT_EQ(pack.description, "Embedded fallback when RulePacks are missing from the bundle.");

    struct Expected {
        const char *id, *category;
        Safety safety;
        const char *reason, *hint, *pathPrefix;
        bool listChildren;
    };
    // A null hint stands for a rule without reclaimHint, and listChildren false for a rule that
    // leaves the key unset.
    const QList<Expected> expected = {
        {"xcode.derived_data", "xcode", Safety::safeRegenerable, "Xcode build intermediates. Regenerated on next build.",
         "Rebuild in Xcode.", "~/Library/Developer/Xcode/DerivedData", true},
        {"android.gradle_caches", "android", Safety::safeRegenerable, "Gradle caches.", nullptr, "~/.gradle/caches", false},
        {"node.npm_cache", "node", Safety::safeRegenerable, "npm package cache.", nullptr, "~/.npm", false},
        {"brew.cache", "other", Safety::safeRegenerable, "Homebrew download cache.", nullptr, "~/Library/Caches/Homebrew", false},
        {"ml.huggingface", "ml", Safety::review, "Hugging Face cache.", nullptr, "~/.cache/huggingface", false},
    };
    // Must stop the test on a mismatch, since the loop below indexes pack.rules by the size of the
    // expected list.
    ASSERT_EQ(pack.rules.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const RuleDefinition &rule = pack.rules.at(i);
        const Expected &e = expected.at(i);
        EXPECT_EQ(rule.id, e.id);
        EXPECT_EQ(rule.category, e.category);
        EXPECT_EQ(rule.safety, e.safety);
        EXPECT_EQ(rule.reason, e.reason);
        // Turns a null pointer into nullopt, so a rule with an empty hint would not pass for one
        // with no hint.
        EXPECT_EQ(rule.reclaimHint, e.hint ? std::optional<QString>(e.hint) : std::nullopt);
        EXPECT_FALSE(rule.reclaimShell.has_value());
        RuleMatch match;
        match.pathPrefix = e.pathPrefix;
        // Set only when true: an optional holding false differs from an unset one, and the
        // comparison of the whole match would notice. That comparison also fails if a rule gains a
        // condition the table does not list.
        if (e.listChildren)
            match.listChildren = true;
        EXPECT_EQ(rule.match, match) << e.id;
    }
}

TEST_F(RulePackLoaderTest, SearchesInOrderAndReadsTheFirstFileOfEachName)
{
    // The resources folder itself is searched before its RulePacks subfolder, and within one
    // folder files come in name order, so dev.pack.yaml precedes top.yaml.
    write("resources/dev.pack.yaml", packText("res-dev"));
    write("resources/top.yaml", packText("res-top"));
    write("resources/other.yml", packText("res-yml"));           // resources: ".yaml" only
    write("resources/RulePacks/shared.yaml", packText("res-shared"));
    // Being ignored here, this file does not claim its name: installed/local.yml is still loaded,
    // and it is that one which makes source/local.yml a duplicate.
    write("resources/RulePacks/local.yml", packText("res-local-yml"));
    write("resources/RulePacks/deeper/inner.yaml", packText("res-inner")); // not recursive
    write("installed/dev.pack.yaml", packText("inst-dev"));       // same name: skipped
    write("installed/shared.yaml", packText("inst-shared"));     // same name: skipped
    write("installed/local.yml", packText("inst-local-yml"));
    // A leading dot does not hide a pack from the loader. The dot sorts before letters, which puts
    // inst-hidden ahead of inst-local-yml in the result.
    write("installed/.hidden.yaml", packText("inst-hidden"));
    write("installed/readme.md", "not a pack");
    write("installed/nested/deep.yaml", packText("inst-deep"));  // not recursive
    write("source/local.yml", packText("src-local-yml"));        // same name: skipped
    write("source/extra.YAML", packText("src-upper"));           // extension compared exactly
    write("source/last.yaml", packText("src-last"));

    EXPECT_EQ(ids(RulePackLoader::loadAll(sources())),
              QStringList({"res-dev", "res-top", "res-shared", "inst-hidden", "inst-local-yml", "src-last"}));
}

TEST_F(RulePackLoaderTest, MissingFoldersAddNothing)
{
    write("source/only.yaml", packText("only"));
    RulePackSources s = sources();
    // Covers two ways of having no folder: the resources path names one that was not created, and
    // the installed path is cleared. Neither is an error, nor does it bring in the fallback while
    // another folder has a pack.
    s.installedFolder.clear();
    EXPECT_EQ(ids(RulePackLoader::loadAll(s)), QStringList({"only"}));
}

TEST_F(RulePackLoaderTest, DecodesEveryKeyOfAPack)
{
    // The quotes around "-1" matter: without them the scalar would be an integer, and a string is
    // expected there. --all needs none because it does not read as a number. The second rule is
    // sparse on purpose, to show what absent keys and an empty list become.
    write("installed/full.yaml", R"(# A pack using every key.
id: full
name: "Full pack"
version: 3
rules:
  - id: a.rule
    category: node
    safety: safeRegenerable
    reason: "Reason: with a colon."
    reclaimHint: ~
    unknownKey: ignored
    reclaimShell:
      label: "tool clean"
      executable: tool
      arguments: [clean, --all, "-1"]
    match:
      pathPrefix: "~/a"
      relativePath: "build/out"
      requiresProjectKinds: [flutter, dart]
      keepNewest: 2
      expandChildren: false
      excludeNames: [.DS_Store, keep]
      listChildren: true
      childrenRelativePath: "Devices"
      nameEquals: "x"
      nameSuffix: ".avd"
  - id: b.rule
    category: other
    safety: doNotTouch
    reason: plain words
    match:
      requiresProjectKinds: []
)");
    const QList<RulePackFile> packs = RulePackLoader::loadAll(sources());
    ASSERT_EQ(packs.size(), 1);
    const RulePackFile &pack = packs.first();
    EXPECT_EQ(pack.name, "Full pack");
    EXPECT_EQ(pack.version, 3);
    EXPECT_FALSE(pack.description.has_value());
    ASSERT_EQ(pack.rules.size(), 2);

    const RuleDefinition &a = pack.rules.at(0);
    EXPECT_EQ(a.reason, "Reason: with a colon.");
    // A key written as ~ decodes like a key that is not there.
    EXPECT_FALSE(a.reclaimHint.has_value());
    EXPECT_EQ(a.reclaimShell, (ReclaimShellAction{"tool clean", "tool", {"clean", "--all", "-1"}}));
    RuleMatch m;
    m.pathPrefix = "~/a";
    m.relativePath = "build/out";
    m.requiresProjectKinds = QList<ProjectKind>{ProjectKind::flutter, ProjectKind::dart};
    m.keepNewest = 2;
    m.expandChildren = false;
    m.excludeNames = QStringList{".DS_Store", "keep"};
    m.listChildren = true;
    m.childrenRelativePath = "Devices";
    m.nameEquals = "x";
    m.nameSuffix = ".avd";
    EXPECT_EQ(a.match, m);

    const RuleDefinition &b = pack.rules.at(1);
    EXPECT_EQ(b.safety, Safety::doNotTouch);
    EXPECT_EQ(b.reason, "plain words");
    // An empty list stays a present, empty value. Had the key been dropped, the optional would be
    // unset and would not equal an empty QList.
    EXPECT_EQ(b.match.requiresProjectKinds, QList<ProjectKind>());

    // The records encode with the same keys and decode back to themselves.
    EXPECT_EQ(RulePackFile::fromJson(pack.toJson()), pack);
    // Unset optionals leave no key at all in the JSON, rather than a null.
    EXPECT_FALSE(b.toJson().value("match").toObject().contains("pathPrefix"));
    EXPECT_FALSE(pack.toJson().contains("description"));
}

TEST_F(RulePackLoaderTest, OneBrokenPackFailsTheWholeLoad)
{
    struct BrokenCase {
        const char *name;
        QByteArray text;
        const char *message;
    };
    // A valid pack up to the end of a rule's reason, still open at four spaces, so each case can
    // append its own match or reclaimShell block. Cases that change a word take a copy first,
    // because replace() edits the array in place.
    const QByteArray header = "id: broken\nname: Broken\nversion: 1\nrules:\n  - id: r\n    category: other\n"
                              "    safety: review\n    reason: \"R\"\n";
    // Messages are compared in full. In the indent case the line is quoted with its own eight
    // spaces, which is why nine follow the colon. An empty document and a nan value share one
    // message because both leave the tree without a JSON form. A match key with nothing beneath is
    // null and is reported as missing.
    const QList<BrokenCase> cases = {
        {"indent", header + "    match:\n      pathPrefix: \"~/a\"\n        listChildren: true\n",
         "Unexpected indent:         listChildren: true"},
        {"colon", header + "    match:\n      pathPrefix \"~/a\"\n", "Expected colon: pathPrefix \"~/a\""},
        {"empty document", "# nothing here\n", "The rule pack “b-broken.yaml” has no JSON form: it is empty or holds a number that is not finite."},
        {"not-a-number value", header + "    match:\n      pathPrefix: \"~/a\"\n      keepNewest: nan\n",
         "The rule pack “b-broken.yaml” has no JSON form: it is empty or holds a number that is not finite."},
        {"invalid UTF-8", "id: broken\nname: \xff\xfe\nversion: 1\nrules: []\n",
         "The file “b-broken.yaml” couldn’t be opened because it isn’t valid UTF-8 text."},
        {"missing version", "id: broken\nname: Broken\nrules: []\n", "Missing required key \"version\""},
        {"id of digits", "id: 123\nname: Broken\nversion: 1\nrules: []\n", "Expected a string for \"id\""},
        {"category written as true", QByteArray(header).replace("category: other", "category: true") + "    match:\n      a: 1\n",
         "Expected a string for \"category\""},
        {"safety in the wrong letter case", QByteArray(header).replace("safety: review", "safety: Review")
                                                + "    match:\n      pathPrefix: \"~/a\"\n",
         "Unknown value \"Review\" for key \"safety\""},
        {"unknown project kind", header + "    match:\n      requiresProjectKinds: [flutter, swift]\n",
         "Unknown value \"swift\" for key \"requiresProjectKinds\""},
        {"match with nothing beneath", header + "    match:\n", "Missing required key \"match\""},
        {"a list where a pack belongs", "- id: broken\n", "Expected an object for \"pack\""},
        {"reclaimShell without arguments",
         header + "    reclaimShell:\n      label: x\n      executable: y\n    match:\n      pathPrefix: \"~/a\"\n",
         "Missing required key \"arguments\""},
    };
    for (const BrokenCase &c : cases) {
        // The broken file sorts between two good ones, so the test fails both if the loader skips
        // it and if it returns what it had read before.
        TestEnvironment local;
        local.writeText("installed/a-good.yaml", packText("good"));
        local.writeText("installed/b-broken.yaml", c.text);
        local.writeText("installed/c-good.yaml", packText("later"));
        try {
            const auto packs = RulePackLoader::loadAll({QString(), local.path("installed"), QString()});
            ADD_FAILURE() << c.name << ": loaded " << ids(packs).join(", ").toStdString();
        } catch (const std::runtime_error &error) {
            // Another exception type would escape this handler and fail the test, so the errors of
            // all stages have to derive from std::runtime_error.
            EXPECT_STREQ(error.what(), c.message) << c.name;
        }
    }
}

TEST_F(RulePackLoaderTest, APackThatIsNoPlainFileFailsTheLoadWithoutBlocking)
{
    // Opening a pipe for reading normally waits for a writer, and an endless device has no end of
    // file. A loader that simply opened and read the entry would hang the test run instead of
    // failing it.
    for (const HostileFile kind : {HostileFile::pipe, HostileFile::linkToEndlessDevice}) {
        SCOPED_TRACE(hostileFileName(kind));
        TestEnvironment local;
        local.writeText("installed/a-good.yaml", packText("good"));
        placeHostileFile(kind, local.path("installed/b-broken.yaml"), 0);
        try {
            RulePackLoader::loadAll({QString(), local.path("installed"), QString()});
            ADD_FAILURE() << "loaded";
        } catch (const RulePackReadError &error) {
            EXPECT_STREQ(error.what(), "The file “b-broken.yaml” couldn’t be opened.");
        }
        // Stands after the try block so that it runs whether the load threw the expected error or
        // wrongly succeeded.
        releasePipeReaders(local.path("installed/b-broken.yaml"));
    }
}

TEST_F(RulePackLoaderTest, TheErrorTypesCarryTheirMessages)
{
    // The same file is rewritten to fail at successive stages. Here name is indented deeper than
    // id, which the YAML parser rejects; the next text parses but has no version, so decoding
    // fails.
    write("installed/bad.yaml", "id: x\n  name: y\n");
    EXPECT_THROW(RulePackLoader::loadAll(sources()), SimpleYAML::YAMLError);
    write("installed/bad.yaml", "id: x\nname: y\n");
    EXPECT_THROW(RulePackLoader::loadAll(sources()), JsonDecodeError);
    // Empty text parses without error to a null tree, which has no JSON form. The loader reports
    // that as a read error, not as a YAML error.
    write("installed/bad.yaml", "");
    EXPECT_THROW(RulePackLoader::loadAll(sources()), RulePackReadError);
    EXPECT_EQ(loadError(), "The rule pack “bad.yaml” has no JSON form: it is empty or holds a number that is not finite.");
}
