/*
 * Checks what is learned by finding and running brew and by reading its cache and receipts.
 * brewAnswers records what the fake brew prints, and its log, read through runs(), shows whether
 * it was started and with which arguments. Both need installBrew first, as it sets the prefix they
 * use. Descriptions come from the API cache when it knows the names, and otherwise from brew for a
 * small set of names. The cache reader returns none when no cache is usable and an empty map when
 * the names are not in it.
 */
#include "HomebrewFixture.h"

#include "platform/BoundedFile.h"
#include "support/HostileFiles.h"


using namespace HomebrewInventory;
using Names = QSet<QString>;
using Map = QHash<QString, QString>;

// ---- prefix and runner ----

TEST_F(HomebrewTest, PrefixIsTheFirstCandidateWithAnExecutableBrew)
{
    // The candidates are installed from the lowest rank to the highest, so each new one has to win
    // over those already there. This fixes the order linuxbrew, home, arm, usr/local.
    const QString home = env.home() + "/.linuxbrew";
    const QString arm = SystemPaths::location(SystemPaths::HomebrewArm);
    const QString usrLocal = SystemPaths::location(SystemPaths::UsrLocal);
    EXPECT_EQ(prefix(), std::nullopt);

    installBrew(usrLocal, false); // not executable: not Homebrew
    EXPECT_EQ(prefix(), std::nullopt);
    // The log is checked as well, since a missing result alone would not show that the script was
    // never started.
    EXPECT_EQ(runBrew({"outdated"}), std::nullopt);
    EXPECT_TRUE(runsAt(usrLocal).isEmpty());

    // Writes the same script again, this time with the executable bit, which is the only thing
    // that changes.
    installBrew(usrLocal);
    EXPECT_EQ(prefix(), usrLocal);
    installBrew(arm);
    EXPECT_EQ(prefix(), arm);
    installBrew(home);
    EXPECT_EQ(prefix(), home);
    installBrew(linuxbrew());
    EXPECT_EQ(prefix(), linuxbrew());
    EXPECT_EQ(brewExecutablePath(), linuxbrew() + "/bin/brew");
}

TEST_F(HomebrewTest, RunnerSetsTheThreeVariablesAndUsesOutputOnlyOnSuccess)
{
    // A contrary value in the test's own environment shows that the runner overrides the variable
    // instead of only filling it in when unset.
    qputenv("HOMEBREW_NO_ANALYTICS", "0");
    installBrew(linuxbrew());
    brewAnswers("outdated", R"({"formulae":[{"name":"wget","current_version":"1.25.0"}]})");
    EXPECT_EQ(outdatedVersions(std::nullopt), (Map{{"wget", "1.25.0"}}));
    // Removed before the assertion below, which would leave the test early and pass the variable
    // on to later ones.
    qunsetenv("HOMEBREW_NO_ANALYTICS");
    ASSERT_EQ(runs().size(), 1);
    EXPECT_EQ(runs().first().environment, "1,1,1");
    EXPECT_EQ(runs().first().arguments, (QStringList{"outdated", "--json=v2"}));

    // A valid report with a failing status is not used.
    brewAnswers("outdated", R"({"formulae":[{"name":"wget","current_version":"1.25.0"}]})", 1);
    EXPECT_TRUE(outdatedVersions(std::nullopt).isEmpty());
}

TEST_F(HomebrewTest, AHungBrewIsStoppedAndGivesNothing)
{
    installBrew(linuxbrew());
    // The fake brew prints before it sleeps, so a complete, valid report may already have arrived
    // when the run is stopped. It must be dropped all the same.
    brewAnswers("outdated", R"({"formulae":[{"name":"wget","current_version":"1.25.0"}]})", 0, 30);
    // TearDown sets this back to 0, so the short limit does not reach other tests.
    setRunTimeoutForTesting(300);
    // Its answer would come after 30 s: nothing means the time-out ended it.
    EXPECT_TRUE(outdatedVersions(std::nullopt).isEmpty());
}

TEST_F(HomebrewTest, OutdatedReportRules)
{
    installBrew(linuxbrew());
    // An empty version, a number and an entry that is no object are left out without spoiling the
    // rest. "both" appears twice, and the cask's 2.0 wins over the formula's 1.0.
    brewAnswers("outdated", R"({"formulae":[{"name":"wget","current_version":"1.25.0"},
                                             {"name":"both","current_version":"1.0"},
                                             {"name":"empty","current_version":""},
                                             {"name":"number","current_version":3},
                                             "not an object"],
                                "casks":[{"name":"both","current_version":"2.0"}]})");
    EXPECT_EQ(outdatedVersions(std::nullopt), (Map{{"wget", "1.25.0"}, {"both", "2.0"}}));
    EXPECT_EQ(outdatedVersions(Names{"wget", "absent"}), (Map{{"wget", "1.25.0"}}));
    // An empty set asks for nothing, whereas no set at all asks for everything.
    EXPECT_TRUE(outdatedVersions(Names{}).isEmpty());

    brewAnswers("outdated", "[1, 2]");
    EXPECT_TRUE(outdatedVersions(std::nullopt).isEmpty());
    brewAnswers("outdated", "not json");
    EXPECT_TRUE(outdatedVersions(std::nullopt).isEmpty());
}

TEST_F(HomebrewTest, DescriptionsAskBrewOnlyForOneToEightNamesWithoutACache)
{
    installBrew(linuxbrew());
    brewAnswers("info", R"({"formulae":[{"name":"wget","desc":"Internet file retriever"},
                                         {"name":"nulled","desc":null}],
                            "casks":[{"token":"visual-studio-code","name":["Visual Studio Code"],
                                      "desc":"Open-source code editor"}]})");

    // Nine names are one too many for a query to brew. With no cache, this gives nothing, as do
    // the next two calls, and none of the three starts a run.
    EXPECT_TRUE(descriptions(Names{"a", "b", "c", "d", "e", "f", "g", "h", "i"}).isEmpty());
    EXPECT_TRUE(descriptions(std::nullopt).isEmpty());
    EXPECT_TRUE(descriptions(Names{}).isEmpty());
    EXPECT_TRUE(runs().isEmpty());

    // "Beta" has no entry in the answer and is simply absent from the result. Casks are found by
    // their token, not by their display name.
    EXPECT_EQ(descriptions(Names{"wget", "Beta", "visual-studio-code"}),
              (Map{{"wget", "Internet file retriever"}, {"visual-studio-code", "Open-source code editor"}}));
    ASSERT_EQ(runs().size(), 1);
    // A set has no order of its own, so the names are sorted to keep the command predictable; by
    // character code the capital B comes first.
    EXPECT_EQ(runs().last().arguments, (QStringList{"info", "--json=v2", "Beta", "visual-studio-code", "wget"}));

    // A name that could be read as an option never reaches brew.
    descriptions(Names{"--force", "wget"});
    EXPECT_EQ(runs().last().arguments, (QStringList{"info", "--json=v2", "wget"}));
    descriptions(Names{"-x"});
    // Dropping "-x" leaves no name to ask for, so the count stays at the two earlier runs.
    EXPECT_EQ(runs().size(), 2);
}

TEST_F(HomebrewTest, DescriptionsComeFromTheApiCacheWithoutRunningBrew)
{
    installBrew(linuxbrew());
    apiCache("packages.formula.jws.json.payload", R"({"formulae":{"wget":{"desc":"From cache"}}})");
    EXPECT_EQ(descriptions(Names{"wget"}), (Map{{"wget", "From cache"}}));
    EXPECT_TRUE(runs().isEmpty());

    // A cache without the names gives nothing; brew is asked.
    brewAnswers("info", R"({"formulae":[{"name":"jq","desc":"From brew"}]})");
    EXPECT_EQ(descriptions(Names{"jq"}), (Map{{"jq", "From brew"}}));
    EXPECT_EQ(runs().size(), 1);
}

// ---- API cache ----

TEST_F(HomebrewTest, ApiCacheReadsOnlyTheLastQualifyingFile)
{
    // No brew is installed in this test: the cache lies under the home folder and is read without
    // a prefix.
    EXPECT_EQ(apiCacheDescriptions(std::nullopt), std::nullopt);
    // Valid, but not the last by name. That "old" is missing from the result shows that files are
    // not merged.
    apiCache("packages.a.jws.json.payload", R"({"formulae":{"old":{"desc":"old"}}})");
    apiCache("packages.b.jws.json.payload",
             "{\"formulae\":{\"wget\":{\"desc\":\"W\"},\"same\":{\"desc\":\"formula\"},\"blank\":{\"desc\":\"\"}},"
             "\"casks\":{\"same\":{\"desc\":\"cask\"},\"odd\":[]}}\n");
    // Sorts last but lacks the ".payload" ending, so it does not qualify and packages.b is the one
    // read.
    apiCache("packages.z.jws.json", R"({"formulae":{"ignored":{"desc":"x"}}})");
    EXPECT_EQ(apiCacheDescriptions(std::nullopt), (Map{{"wget", "W"}, {"same", "cask"}}));
    EXPECT_EQ(apiCacheDescriptions(Names{"wget", "absent"}), (Map{{"wget", "W"}}));
    // The cache was readable and only the name is unknown, so the result is an empty map and not
    // none.
    EXPECT_EQ(apiCacheDescriptions(Names{"absent"}), Map{});
}

TEST_F(HomebrewTest, ApiCacheFailuresGiveNone)
{
    const QString folder = env.home() + "/Library/Caches/Homebrew/api/internal";
    write(folder + "/packages.x.jws.json.payload", R"({"formulae":{}})"); // one line, no line feed
    EXPECT_EQ(apiCacheDescriptions(std::nullopt), std::nullopt);
    // The text after the first line feed is valid JSON but an array, not the object that is
    // needed.
    write(folder + "/packages.x.jws.json.payload", "sig\n[1]");
    EXPECT_EQ(apiCacheDescriptions(std::nullopt), std::nullopt);
    write(folder + "/packages.x.jws.json.payload", "sig\n{broken");
    EXPECT_EQ(apiCacheDescriptions(std::nullopt), std::nullopt);
}

TEST_F(HomebrewTest, ApiCacheFallsBackToTheXdgCacheFolder)
{
    apiCache("packages.f.jws.json.payload", R"({"formulae":{"jq":{"desc":"JSON processor"}}})",
             env.cacheHome() + "/Homebrew/api/internal");
    EXPECT_EQ(apiCacheDescriptions(Names{"jq"}), (Map{{"jq", "JSON processor"}}));
}

TEST_F(HomebrewTest, ApiCacheFilesThatAreNoPlainFilesAreSkipped)
{
    // Each kind where the newest payload of the first folder belongs: the XDG
    // folder's answer is used, at once.
    for (const HostileFile kind : allHostileFiles()) {
        SCOPED_TRACE(hostileFileName(kind));
        // A fresh environment for each kind keeps the previous round's files out. The fallback
        // folder is passed explicitly because apiCache otherwise uses the fixture's own env.
        TestEnvironment world;
        const QString payload
            = world.home() + "/Library/Caches/Homebrew/api/internal/packages.z.jws.json.payload";
        placeHostileFile(kind, payload, 100 * BoundedFile::kMiB);
        apiCache("packages.f.jws.json.payload", R"({"formulae":{"jq":{"desc":"JSON processor"}}})",
                 world.cacheHome() + "/Homebrew/api/internal");
        EXPECT_EQ(apiCacheDescriptions(Names{"jq"}), (Map{{"jq", "JSON processor"}}));
        releasePipeReaders(payload);
    }
}

// ---- install receipts ----

TEST_F(HomebrewTest, ReceiptsOfTheNewestKegGiveFlagsAndSortedDependents)
{
    installBrew(linuxbrew());
    formula("openssl@3", {{"3.1", 4096}});
    // As text, "1.9" sorts after "1.10". If it were taken for the newest, the request flag would
    // be false and "gone" would gain a dependent.
    receipt("wget", "1.9", R"({"installed_on_request":false,
                              "runtime_dependencies":[{"full_name":"gone"}]})");
    // A full name is cut to its last part, so "owner/tap/openssl@3" counts as openssl@3. The entry
    // naming wget itself, the number and the bare text add nothing.
    receipt("wget", "1.10", R"({"installed_as_dependency":false,"installed_on_request":true,
                               "runtime_dependencies":[{"full_name":"owner/tap/openssl@3"},{"name":"wget"},
                                                       {"name":7},"text"]})");
    receipt("Zed", "1", R"({"installed_as_dependency":true,"runtime_dependencies":[{"name":"openssl@3"}]})");
    receipt("alpha", "1", R"({"runtime_dependencies":[{"full_name":"openssl@3"}]})");
    receipt("broken", "1", "{not json");
    write(m_prefix + "/Cellar/.hidden/1/INSTALL_RECEIPT.json", R"({"installed_on_request":true})");

    const ReceiptSummary summary = readInstallReceipts(m_prefix + "/Cellar");
    // Dependents are sorted without regard to case; by character code "Zed" would come first.
    EXPECT_EQ(summary.dependents, (QHash<QString, QStringList>{{"openssl@3", {"alpha", "wget", "Zed"}}}));
    // alpha's receipt has no such flag, so alpha is absent here rather than listed as false.
    EXPECT_EQ(summary.installedAsDependency, (QHash<QString, bool>{{"wget", false}, {"Zed", true}}));
    EXPECT_EQ(summary.installedOnRequest, (QHash<QString, bool>{{"wget", true}}));

    const ReceiptSummary missing = readInstallReceipts(m_prefix + "/NoCellar");
    EXPECT_TRUE(missing.dependents.isEmpty() && missing.installedAsDependency.isEmpty()
                && missing.installedOnRequest.isEmpty());
}

TEST_F(HomebrewTest, ReceiptsThatAreNoPlainFilesAreSkipped)
{
    installBrew(linuxbrew());
    receipt("curl", "8.0", R"({"installed_as_dependency":true})");
    const QList<HostileFile> kinds = allHostileFiles();
    // Each kind gets a formula folder of its own, so a single read meets them all, and curl shows
    // that a good receipt next to them still counts.
    for (qsizetype i = 0; i < kinds.size(); ++i)
        placeHostileFile(kinds[i], m_prefix + "/Cellar/tool" + QString::number(i) + "/1/INSTALL_RECEIPT.json",
                         100 * BoundedFile::kMiB);
    const ReceiptSummary summary = readInstallReceipts(m_prefix + "/Cellar");
    EXPECT_EQ(summary.installedAsDependency, (QHash<QString, bool>{{"curl", true}}));
    // tool0 holds the first entry of allHostileFiles(), so the order of that list decides which
    // file this call gets.
    releasePipeReaders(m_prefix + "/Cellar/tool0/1/INSTALL_RECEIPT.json");
}
