/*
 * Checks how installed versions are listed and ordered, which one counts as active, and what
 * follows from that: clean-up suggestions, uninstall commands, project pins and leftovers in etc.
 * Tests that need a disk tree call installBrew first, because it sets m_prefix and the formula,
 * cask and opt link helpers build on it. The suggestion tests work on hand-made kegs instead, so
 * their byte counts are exact. Pin matching is checked as a pure table first and then through
 * projectPins and attachProjectPins on a real folder.
 */
#include "HomebrewFixture.h"

using namespace HomebrewInventory;

namespace {
// Keeps the order of the kegs, so a comparison with a list checks the sorting as well as the
// contents.
QStringList versionsOf(const QList<Keg> &kegs)
{
    QStringList out;
    for (const Keg &keg : kegs)
        out.append(keg.version);
    return out;
}
// Makes kegs without touching the disk: the paths lie under an invented prefix and the sizes are
// the numbers passed in, not what a file system would allocate.
QList<Keg> kegList(const QList<QPair<QString, qint64>> &versions)
{
    QList<Keg> out;
    for (const auto &[version, size] : versions)
        out.append(Keg{version, "/p/Cellar/wget/" + version, size});
    return out;
}
// Keeps the order of the suggestions, so the tests check their ranking too.
QStringList ids(const QList<CleanupSuggestion> &suggestions)
{
    QStringList out;
    for (const CleanupSuggestion &s : suggestions)
        out.append(s.id);
    return out;
}
} // namespace

TEST_F(HomebrewTest, KegsAreVisibleFoldersInNaturalVersionOrder)
{
    installBrew(linuxbrew());
    // As text, "1.10" sorts before "1.2", and the map creates the folders in that order. Natural
    // order compares 2, 9 and 10 as numbers, which puts 1.10 last.
    const QString folder = formula("wget", {{"1.2", 4096}, {"1.10", 8192}, {"1.9", 4096}, {".hidden", 4096}});
    // A plain file next to the version folders must not be taken for a keg.
    write(folder + "/notes.txt", "file");
    const QList<Keg> found = kegs(folder);
    EXPECT_EQ(versionsOf(found), (QStringList{"1.2", "1.9", "1.10"}));
    EXPECT_EQ(found.last().path, folder + "/1.10");
    // The payload is the only file in the keg, so the size must equal the payload's allocated
    // bytes, with nothing added for the folder itself.
    EXPECT_EQ(found.last().size, sizeOf("Cellar/wget/1.10"));
    EXPECT_TRUE(kegs(folder + "/missing").isEmpty());
}

TEST_F(HomebrewTest, ActiveVersionFollowsTheOptLinkOrTheBaseNameLink)
{
    installBrew(linuxbrew());
    // The kegs are read once, before a link exists. activeVersion looks at the link on each call,
    // so the same list first gives 2.0 and later 1.25.0.
    const QList<Keg> wget = kegs(formula("wget", {{"1.9", 4096}, {"1.25.0", 4096}, {"2.0", 4096}}));
    EXPECT_EQ(activeVersion(m_prefix, "wget", wget), "2.0"); // no link: the highest
    // A relative destination counts from the folder of the link, so ".." leads from opt to the
    // prefix.
    optLink("wget", "../Cellar/wget/1.25.0");
    EXPECT_EQ(activeVersion(m_prefix, "wget", wget), "1.25.0");

    const QList<Keg> python = kegs(formula("python@3.12", {{"3.12.1", 4096}, {"3.12.4", 4096}}));
    // The link is called python, without "@3.12", so it is found only through the base name. It
    // points at the older keg because the fallback to the highest version would give 3.12.4 and
    // hide a missed link.
    optLink("python", m_prefix + "/Cellar/python@3.12/3.12.1");
    EXPECT_EQ(activeVersion(m_prefix, "python@3.12", python), "3.12.1");

    // A link into another folder that ends in a known version still names it.
    const QList<Keg> jq = kegs(formula("jq", {{"1.6", 4096}, {"1.7", 4096}}));
    // Again the lower version is linked, so 1.6 cannot come from the fallback.
    optLink("jq", "/elsewhere/1.6");
    EXPECT_EQ(activeVersion(m_prefix, "jq", jq), "1.6");
    // Without a link and without kegs there is no highest version to fall back on.
    EXPECT_EQ(activeVersion(m_prefix, "none", {}), std::nullopt);

    // The second argument is the link itself. Its last part is dropped, giving /p/opt, and ".."
    // then leads to /p, hence /p/Cellar/x/1.
    EXPECT_EQ(resolveLinkDestination("../Cellar/x/1", "/p/opt/x"), "/p/Cellar/x/1");
    // An absolute destination ignores where the link lies; "." and the trailing slash are still
    // cleaned away.
    EXPECT_EQ(resolveLinkDestination("/abs/./y/", "/p/opt/x"), "/abs/y");
}

TEST_F(HomebrewTest, OldKegSuggestionsOfferSupersededVersionsLargestFirst)
{
    // The first value is the size of the active keg, 200 here. The other kegs become suggestions
    // ordered by size, so 1.1 with 300 bytes precedes 1.0 with 100.
    const auto [primary, suggestions]
        = oldKegSuggestions("wget", kegList({{"1.0", 100}, {"1.1", 300}, {"2.0", 200}}), "2.0", {}, "brew.keg");
    EXPECT_EQ(primary, 200);
    EXPECT_EQ(ids(suggestions), (QStringList{"brew.keg.wget.1.1", "brew.keg.wget.1.0"}));
    const CleanupSuggestion &first = suggestions.first();
    EXPECT_EQ(first.title, "Old version 1.1");
    EXPECT_EQ(first.detail, "Superseded Homebrew keg for wget. Not the active opt link (2.0). Same reclaim as `brew "
                            "cleanup wget`. No other installed formula depends on wget.");
    EXPECT_EQ(first.safety, Safety::safeRegenerable);
    EXPECT_TRUE(first.defaultSelected);
    EXPECT_EQ(first.paths, QStringList{"/p/Cellar/wget/1.1"});

    // An active keg of 0 bytes: the primary bytes are all kegs.
    EXPECT_EQ(oldKegSuggestions("wget", kegList({{"1.0", 100}, {"2.0", 0}}), "2.0", {}, "brew.keg").first, 100);
    // No kegs and no active version add up to 0 bytes.
    EXPECT_EQ(oldKegSuggestions("wget", {}, std::nullopt, {}, "brew.keg").first, 0);
}

TEST_F(HomebrewTest, AKegNewerThanTheActiveOneIsOfferedButNotSelected)
{
    // The active version is in the middle: 2.0 ranks first only because it is the largest, not
    // because it is the newest.
    const auto [primary, suggestions]
        = oldKegSuggestions("wget", kegList({{"1.9", 100}, {"1.10", 200}, {"2.0", 300}}), "1.10", {}, "brew.keg");
    EXPECT_EQ(primary, 200);
    ASSERT_EQ(ids(suggestions), (QStringList{"brew.keg.wget.2.0", "brew.keg.wget.1.9"}));
    // Only kegs older than the active one are preselected. The comparison must be natural: as
    // text, 1.9 would come after 1.10 and lose its selection.
    EXPECT_FALSE(suggestions.at(0).defaultSelected);
    EXPECT_TRUE(suggestions.at(1).defaultSelected);
}

TEST_F(HomebrewTest, OldKegDetailNamesSixDependents)
{
    const QStringList seven{"a", "b", "c", "d", "e", "f", "g"};
    const auto suggestions = oldKegSuggestions("x", kegList({{"1", 1}, {"2", 2}}), "2", seven, "brew.keg").second;
    // Dependents change the wording but do not withhold the offer, since the active keg 2 stays in
    // place.
    ASSERT_EQ(suggestions.size(), 1);
    EXPECT_TRUE(suggestions.first().detail.endsWith(
        " Formula still required by a, b, c, d, e, f (+1 more) — cleanup keeps the active keg."));
}

TEST_F(HomebrewTest, UninstallersFollowTheTable)
{
    // Joins id and label so that one comparison covers the kind, the name, the visible text and
    // the order of the entries.
    const auto labels = [](const QList<Uninstaller> &list) {
        QStringList out;
        for (const Uninstaller &u : list)
            out.append(u.id + " | " + u.label);
        return out;
    };
    EXPECT_EQ(labels(uninstallers("wget", UninstallerKind::brewFormula, false, std::nullopt)),
              QStringList{"brewFormula:wget | brew uninstall wget"});
    // The true flag brings the cleanup entry, and the version brings the upgrade entry, which
    // shows it after the arrow.
    EXPECT_EQ(labels(uninstallers("wget", UninstallerKind::brewFormula, true, "1.25.0")),
              (QStringList{"brewFormula:wget | brew uninstall wget", "brewCleanup:wget | brew cleanup wget",
                           "brewUpgrade:wget | brew upgrade wget → 1.25.0"}));
    const QList<Uninstaller> cask = uninstallers("firefox", UninstallerKind::brewCask, true, std::nullopt);
    EXPECT_EQ(labels(cask), (QStringList{"brewCask:firefox | brew uninstall --cask firefox",
                                         "brewCleanup:firefox | brew cleanup firefox"}));
    // The arguments leave out the program name, so they differ from the label by the leading
    // "brew".
    EXPECT_EQ(cask.first().arguments(), (QStringList{"uninstall", "--cask", "firefox"}));
}

TEST_F(HomebrewTest, CaskTitleNamesAndBundles)
{
    // Empty pieces between hyphens are dropped, so "--a--b" leaves a and b and becomes "A B". A
    // leading digit has no capital form, so "1password" stays as it is.
    const QList<QPair<QString, QString>> titles{
        {"visual-studio-code", "Visual Studio Code"}, {"1password", "1password"}, {"--a--b", "A B"}, {"", ""}};
    for (const auto &[token, title] : titles)
        EXPECT_EQ(caskTitleName(token), title) << token.toStdString();

    installBrew(linuxbrew());
    const QString folder = cask("foo", {{"1.0", 4096}});
    // Writing a file inside creates the bundle folders. Inner.app lies within Foo.app and must not
    // be reported, while Bar.app one folder deeper in the version must be.
    write(folder + "/1.0/Foo.app/Contents/Inner.app/x", "x");
    write(folder + "/1.0/nested/Bar.app/x", "x");
    QStringList bundles = caskAppBundles(folder);
    // Sorted here because the order of the bundles is not part of what is checked.
    bundles.sort();
    EXPECT_EQ(bundles, (QStringList{folder + "/1.0/Foo.app", folder + "/1.0/nested/Bar.app"}));
    EXPECT_TRUE(caskAppBundles(folder + "/missing").isEmpty());
}

// ---- project pins ----

namespace {
// Id and path are derived from the project name, so the expected references further down can be
// written out: "Beta" gives "id-Beta" and "/work/Beta".
ProjectToolPin pin(ToolManager manager, const QString &tool, const std::optional<QString> &version,
                   const QString &project = "app", const QString &evidence = ".tool-versions")
{
    ProjectToolPin p;
    p.manager = manager;
    p.toolName = tool;
    p.version = version;
    p.projectId = "id-" + project;
    p.projectName = project;
    p.projectPath = "/work/" + project;
    p.evidence = evidence;
    return p;
}
} // namespace

TEST(HomebrewPins, PinMatchesRowByRow)
{
    using F = InstalledRuntimeFamily;
    struct Case {
        const char *what;
        std::optional<F> family;
        QString name;
        std::optional<QString> suffix;
        QSet<QString> kegs;
        QString tool;
        std::optional<QString> version;
        bool expected;
    };
    // The family chooses the rule. Python compares the suffix as a plain prefix, so 3.120 matches
    // 3.12; node wants a dot after it, so 20.11.1 matches 20 but 201 does not. Case and a leading
    // v are ignored, as in "RUBY" with "v3.3", and a version of just "V" or a blank counts as
    // empty.
    const QList<Case> cases{
        {"python: tool must begin python", F::python, "python@3.12", "3.12", {}, "py", "3.12", false},
        {"python: empty version", F::python, "python@3.12", "3.12", {}, "python3", std::nullopt, true},
        {"python: suffix prefix", F::python, "python@3.12", "3.12", {}, "python", "3.12.4", true},
        {"python: plain prefix test", F::python, "python@3.12", "3.12", {}, "python", "3.120", true},
        {"python: keg test", F::python, "python", std::nullopt, {"3.11.2"}, "python", "3.11", true},
        {"python: keg test fails", F::python, "python", std::nullopt, {"3.11.2"}, "python", "3.12", false},
        {"ruby: exact tool", F::ruby, "ruby", std::nullopt, {"3.3.0"}, "rubyx", "3.3", false},
        {"ruby: keg", F::ruby, "ruby", std::nullopt, {"3.3.0"}, "RUBY", "v3.3", true},
        {"node: unversioned pin, versioned item", F::node, "node@20", "20", {}, "node", std::nullopt, false},
        {"node: unversioned pin, node", F::node, "node", std::nullopt, {}, "npm", "", true},
        {"node: version after suffix and dot", F::node, "node@20", "20", {}, "node", "20.11.1", true},
        {"node: 201 is not 20", F::node, "node@20", "20", {}, "node", "201", false},
        {"node: name test", F::node, "nodenv", std::nullopt, {}, "node", "20", false},
        {"node: keg begins with version.", F::node, "node", std::nullopt, {"20.11.1"}, "nodejs", "20", true},
        {"node: version begins with keg", F::node, "node", std::nullopt, {"20"}, "node", "20.1", true},
        {"node: no kegs", F::node, "node", std::nullopt, {}, "node", "20", false},
        {"java: suffix", F::java, "openjdk@17", "17", {}, "java", "17.0.9", true},
        {"java: suffix falls through to kegs", F::java, "openjdk@17", "17", {"21.0.1"}, "jdk", "21", true},
        {"java: keg contains", F::java, "openjdk", std::nullopt, {"21.0.1", "17.0.2"}, "openjdk", "17", true},
        {"java: name test", F::java, "kotlin", std::nullopt, {"17"}, "java", "17", false},
        {"java: empty version", F::java, "temurin", std::nullopt, {}, "java", "V", true},
        {"other: base name", std::nullopt, "rust@1.75", "1.75", {"1.75.0"}, "rust", "1.75", true},
        {"other: whole name", std::nullopt, "go", std::nullopt, {"1.22.1"}, "go", "1.22", true},
        {"other: keg mismatch", std::nullopt, "go", std::nullopt, {"1.22.1"}, "go", "1.21", false},
        {"other: tool mismatch", F::rust, "rust", std::nullopt, {"1.75.0"}, "cargo", "1.75", false},
        {"other: empty version", std::nullopt, "go", std::nullopt, {}, "go", " ", true},
    };
    for (const Case &c : cases) {
        // The manager is the same in each row, so a difference between rows can come only from the
        // other fields.
        const ProjectToolPin p = pin(ToolManager::rustup, c.tool, c.version);
        EXPECT_EQ(HomebrewInventory::pinMatches(p, c.name, c.family, c.kegs, c.suffix), c.expected) << c.what;
    }
}

TEST_F(HomebrewTest, ProjectPinsConsiderOnlyRustupAndJavaPinsAndSortByProject)
{
    installBrew(linuxbrew());
    InstalledItem item;
    item.source = InstalledSource::homebrewFormula;
    item.primaryPath = formula("openjdk", {{"21.0.1", 4096}, {"17.0.2", 4096}, {".hidden", 4096}});
    item.id = item.primaryPath;
    item.displayName = "openjdk · 21.0.1";
    EXPECT_EQ(visibleChildNames(item.primaryPath), (QSet<QString>{"21.0.1", "17.0.2"}));
    EXPECT_TRUE(visibleChildNames(m_prefix + "/missing").isEmpty());

    const QList<ProjectToolPin> pins{
        pin(ToolManager::sdkman, "java", "17", "sdk"),         // other managers are skipped
        pin(ToolManager::java, "java", "v17", "Beta", ".java-version"),
        pin(ToolManager::java, "java", "v17", "Beta", ".java-version"), // the same pin twice: once
        pin(ToolManager::java, "java", "17", "Beta", ".sdkmanrc"),      // another file: its own entry
        pin(ToolManager::java, "java", "21", "alpha", ".java-version"),
        pin(ToolManager::java, "java", "11", "gamma", ".java-version"), // no keg
    };
    // Six pins leave three references: the sdkman pin is skipped, the repeated one is merged, and
    // version 11 has no keg.
    const QList<BrewProjectPinRef> refs = projectPins(item, pins);
    ASSERT_EQ(refs.size(), 3);
    // Sorting ignores case: by character code "Beta" would come before "alpha".
    EXPECT_EQ(refs.at(0).projectName, "alpha");
    // The id joins project id, evidence file, tool and the version as written, "v17" with its v.
    // Through the file name, the pin from .sdkmanrc gets an id of its own.
    EXPECT_EQ(refs.at(1), (BrewProjectPinRef{"id-Beta:.java-version:java v17", "Beta", "/work/Beta", "java v17",
                                             ".java-version"}));
    EXPECT_EQ(refs.at(2).evidence, ".sdkmanrc");

    InstalledItem app;
    app.source = InstalledSource::application;
    app.primaryPath = app.id = "/Applications/Java.app";
    InstalledItem pinned = item;
    pinned.brewProjectPins = {BrewProjectPinRef{"old", "old", "/old", "java", ".x"}};
    // An empty pin list returns the items untouched, so references attached earlier survive.
    EXPECT_EQ(attachProjectPins({pinned, app}, {}), (QList<InstalledItem>{pinned, app}));
    // With pins at hand, the old reference is replaced rather than added to. The application
    // passes through unchanged and the order of the items stays.
    const QList<InstalledItem> attached = attachProjectPins({app, pinned}, pins);
    ASSERT_EQ(attached.size(), 2);
    EXPECT_EQ(attached.at(0), app);
    EXPECT_EQ(attached.at(1).brewProjectPins, refs);
}

// ---- etc leftovers ----

TEST_F(HomebrewTest, EtcFindingListsOnlyEntriesNoInstalledFormulaOwns)
{
    EXPECT_EQ(orphanEtcFinding(IgnoreStore{}), std::nullopt); // no Homebrew
    installBrew(linuxbrew());
    // The name without "@16" counts too, so this formula owns both postgresql@16 and
    // postgresql.conf in etc.
    formula("postgresql@16", {{"16.2", 4096}});
    formula("ca", {{"1", 4096}});
    formula("unbound", {{"1.19", 4096}});
    // Neither this file name nor the next resembles "unbound". Ownership comes from the keg
    // shipping an entry of that name under .bottle/etc or etc.
    write(m_prefix + "/Cellar/unbound/1.19/.bottle/etc/odd-name.conf", "x");
    write(m_prefix + "/Cellar/unbound/1.19/etc/other.conf", "x");
    const QString etc = m_prefix + "/etc";
    write(etc + "/bash_completion.d/x", "x");
    write(etc + "/postgresql@16/x", "x");
    write(etc + "/postgresql.conf", "x");
    write(etc + "/ca-certificates/cert.pem", "x");
    write(etc + "/cairo-leftover", "x"); // owned through the short base "ca"
    write(etc + "/odd-name.conf", "x");
    write(etc + "/other.conf", "x");
    write(etc + "/.hidden", "x");
    // Larger than the nginx folder, so that it must come first although nginx precedes it by name.
    write(etc + "/redis.conf", QByteArray(20000, 'r'));
    write(etc + "/nginx/nginx.conf", QByteArray(9000, 'n'));
    write(etc + "/ignored/x", "x");

    IgnoreStore ignore;
    // No installed formula owns this entry, so only the ignore list keeps it out.
    ignore.paths = {etc + "/ignored"};
    const std::optional<Finding> finding = orphanEtcFinding(ignore);
    ASSERT_TRUE(finding);
    EXPECT_EQ(finding->ruleId, "brew.orphan_etc");
    EXPECT_EQ(finding->category, "other");
    EXPECT_EQ(finding->safety, Safety::review);
    EXPECT_EQ(finding->reason, "Configuration files under Homebrew’s etc folder whose formulas are no longer "
                               "installed. Brew leaves these behind on uninstall (and after autoremove).");
    EXPECT_EQ(finding->reclaimHint, "Safe to trash when you do not need the old service/app config. Reinstalling "
                                    "the formula recreates defaults; custom edits would be lost.");
    EXPECT_EQ(finding->path, etc);
    // Of the eleven entries in etc, only redis.conf and nginx are neither owned, hidden, shared
    // nor ignored.
    ASSERT_EQ(finding->children.size(), 2);
    const FindingChild &redis = finding->children.at(0);
    EXPECT_EQ(redis.name, "redis.conf");
    EXPECT_EQ(redis.size, allocatedBytesOf(etc + "/redis.conf"));
    EXPECT_GT(redis.mtime.toSecsSinceEpoch(), 0);
    EXPECT_EQ(finding->children.at(1).name, "nginx");
    EXPECT_EQ(finding->children.at(1).size, allocatedBytesOf(etc + "/nginx/nginx.conf"));
    EXPECT_EQ(finding->size, redis.size + finding->children.at(1).size);
    // The finding's path is the whole etc folder, which also holds files of installed formulas.
    // The candidates therefore name the leftovers one by one and must never contain etc itself.
    EXPECT_EQ(finding->purgeCandidates, (QStringList{etc + "/redis.conf", etc + "/nginx"}));

    // Ignoring the folder itself suppresses the finding, whatever it contains.
    ignore.paths = {etc};
    EXPECT_EQ(orphanEtcFinding(ignore), std::nullopt);
}

TEST_F(HomebrewTest, EtcFindingNeedsAReadableCellar)
{
    installBrew(linuxbrew());
    write(m_prefix + "/etc/other-software.conf", "x");
    EXPECT_EQ(orphanEtcFinding(IgnoreStore{}), std::nullopt); // no Cellar
    QDir().mkpath(m_prefix + "/Cellar");
    EXPECT_TRUE(orphanEtcFinding(IgnoreStore{})); // an empty Cellar: nothing installed owns it
    // The completion folder is the only entry left once the next line removes the other. It is not
    // counted as a leftover even with an empty Cellar, and without children there is no finding at
    // all.
    write(m_prefix + "/etc/bash_completion.d/x", "x");
    QFile::remove(m_prefix + "/etc/other-software.conf");
    EXPECT_EQ(orphanEtcFinding(IgnoreStore{}), std::nullopt);
}
