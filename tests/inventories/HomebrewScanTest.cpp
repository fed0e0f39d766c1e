/*
 * Checks the hint and version texts for Homebrew formulas and casks, then a scan of a fake
 * Homebrew prefix, then the refresh of a single item after its folder changed. The text cases pass
 * literal values. The scan cases first write kegs, receipts, an opt link and canned brew answers,
 * then call scanInstalled and look items up by folder path. The refresh cases start from a scanned
 * item, change folders or answers and pass the item to refreshItem, so disk state and answers must
 * be set before the call that reads them.
 */
#include "HomebrewFixture.h"

#include "inventories/InstalledInventory.h"

using namespace HomebrewInventory;

namespace {
// Returns a pointer into the given list, or null when no id matches. The list must outlive the
// pointer, so with a temporary list the item has to be copied within the same expression.
const InstalledItem *find(const QList<InstalledItem> &items, const QString &id)
{
    for (const InstalledItem &item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}
QStringList uninstallerIds(const InstalledItem &item)
{
    QStringList out;
    for (const Uninstaller &u : item.uninstallers)
        out.append(u.id);
    return out;
}
QStringList suggestionIds(const InstalledItem &item)
{
    QStringList out;
    for (const CleanupSuggestion &s : item.cleanupSuggestions)
        out.append(s.id);
    return out;
}
QList<Keg> kegsNamed(const QStringList &versions)
{
    QList<Keg> out;
    for (const QString &v : versions)
        out.append(Keg{v, "/p/" + v, 0});
    return out;
}
} // namespace

// ---- texts ----

TEST(HomebrewTexts, VersionSummary)
{
    struct Case {
        std::optional<QString> active;
        QStringList kegs;
        QString noun;
        QString expected;
    };
    // With an active version the suffix counts the kegs minus one, whether or not the active
    // version is among them: kegs 1, 2 and 3 give +2 even for 1.25.0. The noun gets a plain s
    // above one, hence "olds". Without an active version, one keg leaves the bare name, while
    // three give "3 versions".
    const QList<Case> cases{
        {"1.25.0", {"1.25.0"}, "old keg", "wget · 1.25.0"},
        {"1.25.0", {}, "old keg", "wget · 1.25.0"},
        {"1.25.0", {"1", "2"}, "old keg", "wget · 1.25.0 (+1 old keg)"},
        {"1.25.0", {"1", "2", "3"}, "old keg", "wget · 1.25.0 (+2 old kegs)"},
        {"2", {"1", "2", "3"}, "old", "wget · 2 (+2 olds)"},
        {std::nullopt, {"1"}, "old keg", "wget"},
        {std::nullopt, {"1", "2", "3"}, "old keg", "wget · 3 versions"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(versionSummary(c.active, kegsNamed(c.kegs), "wget", c.noun), c.expected) << c.expected.toStdString();
}

TEST(HomebrewTexts, FormulaHintLines)
{
    const QString tail
        = "Preferred: use the Uninstallers buttons for `brew cleanup` / `brew upgrade` / `brew uninstall` (Sweepstead "
          "opens a terminal after you confirm).\n"
          "Formula uninstall also deletes Homebrew etc leftovers brew would otherwise leave (and those from "
          "autoremove’d dependencies).\n"
          "Manual: delete /p/Cellar/wget only if brew is unavailable; then run `brew cleanup` if brew works again.";
    // The dependency flag is empty here, and the text treats that like a formula not marked as a
    // dependency.
    EXPECT_EQ(formulaHint("wget", "/p/Cellar/wget", {}, std::nullopt, {"1.25.0"}, "1.25.0", std::nullopt),
              "No other installed Homebrew formulas declare a runtime dependency on wget (from Cellar "
              "INSTALL_RECEIPT — same idea as `brew uses --installed wget`).\n"
              "This does not cover apps outside Homebrew that might link against it.\n"
              "Brew does not mark this as a dependency-only install — typically installed on request (`brew "
              "install wget`), or left after dependents were removed.\n"
                  + tail);

    // Fifteen names exceed the twelve the hint spells out, so the rest shrink to a count: 15 - 12
    // = 3, shown as "(+3 more)".
    QStringList fifteen;
    for (int i = 1; i <= 15; ++i)
        fifteen.append(QString("d%1").arg(i));
    const QStringList lines = formulaHint("wget", "/p/Cellar/wget", fifteen, false, {"1.9", "1.10", "2.0"}, "1.10",
                                          "2.1")
                                  .split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.at(0), "Cellar kegs for wget: 1.9, 1.10, 2.0. Active link is 1.10; older kegs appear under "
                           "Reclaimable data (or run `brew cleanup wget`).");
    EXPECT_EQ(lines.at(1), "Homebrew reports a newer version 2.1 (have 1.10). Prefer `brew upgrade wget` — cleanup "
                           "may skip this formula until the current version is installed.");
    EXPECT_EQ(lines.at(2), "Still required by 15 other Homebrew formulae: d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, "
                           "d11, d12 (+3 more).");
    EXPECT_TRUE(lines.at(3).startsWith("Uninstall those first (or leave wget installed)."));
    EXPECT_EQ(lines.mid(4).join('\n'), tail); // neither 5a nor 5b

    // Without an active link the last keg in the list counts as the installed version, so kegs 1
    // and 2 give "have 2".
    const QString dependency = formulaHint("node", "/p/Cellar/node", {}, true, {"1", "2"}, std::nullopt, "3");
    EXPECT_TRUE(dependency.contains("Prefer `brew cleanup node` to drop superseded versions."));
    EXPECT_TRUE(dependency.contains("Homebrew reports a newer version 3 (have 2)."));
    EXPECT_TRUE(dependency.contains("This is a Homebrew Cellar install, not a project version manager."));
    EXPECT_TRUE(dependency.contains("Brew marked this as installed-as-dependency"));
    EXPECT_FALSE(dependency.contains("Brew does not mark this"));
}

TEST(HomebrewTexts, CaskHintLines)
{
    // The three conditional lines are all triggered: a newer version, two versions on disk and one
    // leftover bundle. They sit between two fixed opening lines and one fixed closing line;
    // without them 6 - 3 = 3 lines remain.
    EXPECT_EQ(caskHint("foo", "/p/Caskroom/foo", {"/p/Caskroom/foo/2/Foo.app"}, {"1", "2"}, "3"),
              "Preferred: use the Uninstallers buttons for `brew cleanup` / `brew upgrade` / `brew uninstall --cask "
              "foo` (Sweepstead opens a terminal after you confirm).\n"
              "Uninstall removes the cask receipt under /p/Caskroom/foo.\n"
              "Homebrew reports a newer cask version 3. Prefer `brew upgrade foo`.\n"
              "Multiple cask versions on disk (1, 2). Old versions appear under Reclaimable data, or run `brew "
              "cleanup foo`.\n"
              "Also remove the leftover app in Files if still present: /p/Caskroom/foo/2/Foo.app.\n"
              "Review associated Library files below afterward.");
    EXPECT_EQ(caskHint("foo", "/f", {}, {"1"}, std::nullopt).split('\n').size(), 3);
}

// ---- the inventory ----

class HomebrewScanTest : public HomebrewTest {
protected:
    // wget (1.9, 1.10, 2.0, opt link on 1.10, outdated, needed by curl),
    // curl (one keg, installed as dependency), visual-studio-code (two
    // versions with a bundle), ghost (no keg, an application in
    // /Applications), "-rf" (never built).
    void SetUp() override
    {
        HomebrewTest::SetUp();
        installBrew(linuxbrew());
        // The versions separate numeric from text order: as text 1.10 would come before 1.9, while
        // the scan is expected to list 1.9, 1.10, 2.0.
        formula("wget", {{"1.9", 4096}, {"1.10", 16384}, {"2.0", 8192}});
        // The link names neither the oldest nor the newest keg, so a scan that simply took the
        // highest version would report 2.0 and fail.
        optLink("wget", "../Cellar/wget/1.10");
        formula("curl", {{"8.0", 4096}});
        // The dependency is recorded on curl's side. The scan has to turn it round to list curl as
        // a dependent of wget.
        receipt("curl", "8.0", R"({"installed_as_dependency":true,"installed_on_request":false,
                                  "runtime_dependencies":[{"full_name":"wget"}]})");
        // A command line would read this folder name as options. It must yield no item, which the
        // item count of three confirms.
        formula("-rf", {{"1", 4096}});
        cask("visual-studio-code", {{"1.90", 4096}, {"1.91", 8192}});
        write(m_prefix + "/Caskroom/visual-studio-code/1.91/Visual Studio Code.app/Contents/x", "x");
        QDir().mkpath(m_prefix + "/Caskroom/ghost");
        write(SystemPaths::location(SystemPaths::Applications) + "/Ghost.app/Contents/x", "x");
        write(env.home() + "/Library/Caches/Visual Studio Code/cache", QByteArray(8192, 'c'));
        brewAnswers("outdated", R"({"formulae":[{"name":"wget","current_version":"2.1"}]})");
        apiCache("packages.x.jws.json.payload", R"({"formulae":{"wget":{"desc":"Internet file retriever"}}})");
    }
    QString path(const QString &relative) const { return m_prefix + "/" + relative; }
};

TEST_F(HomebrewScanTest, ListsFormulasAndCasksWithTheirParts)
{
    const HomebrewInstalledScan scan = scanInstalled(IgnoreStore{});
    // These are wget, curl and visual-studio-code. The ghost folder holds no version and so gives
    // no item, though it still supplies an uninstaller further down.
    ASSERT_EQ(scan.items.size(), 3);
    EXPECT_EQ(runs().size(), 1); // one outdated query, descriptions from the cache
    EXPECT_EQ(runs().first().arguments, (QStringList{"outdated", "--json=v2"}));

    const InstalledItem *wget = find(scan.items, path("Cellar/wget"));
    ASSERT_TRUE(wget);
    EXPECT_EQ(wget->source, InstalledSource::homebrewFormula);
    // The count covers both kegs that are not linked, 3 - 1 = 2, so 2.0 is called old although it
    // is newer than the linked 1.10.
    EXPECT_EQ(wget->displayName, "wget · 1.10 (+2 old kegs) · update 2.1");
    EXPECT_EQ(wget->primarySize, sizeOf("Cellar/wget/1.10"));
    EXPECT_EQ(suggestionIds(*wget), (QStringList{"brew.keg.wget.2.0", "brew.keg.wget.1.9"}));
    EXPECT_FALSE(wget->cleanupSuggestions.at(0).defaultSelected); // newer than the linked keg
    // Cleanup appears because there are unlinked kegs, and upgrade because Homebrew reports 2.1.
    // For curl neither condition holds, which leaves the plain uninstall.
    EXPECT_EQ(uninstallerIds(*wget), (QStringList{"brewFormula:wget", "brewCleanup:wget", "brewUpgrade:wget"}));
    EXPECT_EQ(wget->brewDependents, QStringList{"curl"});
    EXPECT_EQ(wget->brewDescription, "Internet file retriever");
    EXPECT_EQ(wget->brewLatestVersion, "2.1");
    EXPECT_TRUE(wget->manualRemovalHint.startsWith("Cellar kegs for wget: 1.9, 1.10, 2.0. Active link is 1.10;"));
    EXPECT_EQ(wget->lastUsed, std::nullopt);

    const InstalledItem *curl = find(scan.items, path("Cellar/curl"));
    ASSERT_TRUE(curl);
    EXPECT_EQ(curl->displayName, "curl · 8.0");
    EXPECT_EQ(curl->brewInstalledAsDependency, true);
    EXPECT_EQ(curl->brewInstalledOnRequest, false);
    EXPECT_EQ(uninstallerIds(*curl), QStringList{"brewFormula:curl"});
    EXPECT_TRUE(curl->cleanupSuggestions.isEmpty());

    const InstalledItem *code = find(scan.items, path("Caskroom/visual-studio-code"));
    ASSERT_TRUE(code);
    EXPECT_EQ(code->source, InstalledSource::homebrewCask);
    // Casks have no opt link in this setup, so the newest version folder, 1.91, counts as the
    // active one.
    EXPECT_EQ(code->displayName, "visual-studio-code · 1.91 (+1 old)");
    EXPECT_EQ(suggestionIds(*code), QStringList{"brew.cask.keg.visual-studio-code.1.90"});
    EXPECT_EQ(uninstallerIds(*code),
              (QStringList{"brewCask:visual-studio-code", "brewCleanup:visual-studio-code"}));
    ASSERT_EQ(code->associatedFiles.size(), 1);
    EXPECT_TRUE(code->associatedFiles.first().path.endsWith("Library/Caches/Visual Studio Code"));
    EXPECT_TRUE(code->lastUsed.has_value());

    const QString bundle = path("Caskroom/visual-studio-code/1.91/Visual Studio Code.app");
    const QString ghost = SystemPaths::location(SystemPaths::Applications) + "/Ghost.app";
    // The map is keyed by application path, one inside the Caskroom and one in the Applications
    // folder, so an application found by another scan can be given its cask uninstaller.
    EXPECT_EQ(scan.caskUninstallersByAppPath.keys().size(), 2);
    EXPECT_EQ(scan.caskUninstallersByAppPath.value(bundle).label, "brew uninstall --cask visual-studio-code");
    EXPECT_EQ(scan.caskUninstallersByAppPath.value(ghost).id, "brewCask:ghost");

    // Footprint order, larger first.
    for (qsizetype i = 1; i < scan.items.size(); ++i)
        EXPECT_GE(scan.items.at(i - 1).primarySize + scan.items.at(i - 1).reclaimableBytes(),
                  scan.items.at(i).primarySize + scan.items.at(i).reclaimableBytes());
}

TEST_F(HomebrewScanTest, IgnoredFoldersAndAFailingBrewStillGiveTheRest)
{
    // The query fails, so the newer version and its part of the display name disappear. Kegs and
    // the active link come from the folders and must survive.
    brewAnswers("outdated", "{}", 1);
    IgnoreStore ignore;
    // Ignoring curl removes its item, 3 - 1 = 2. Ghost had no item to lose; ignoring its Caskroom
    // folder takes its entry out of the uninstaller map, 2 - 1 = 1.
    ignore.paths = {path("Cellar/curl"), path("Caskroom/ghost")};
    const HomebrewInstalledScan scan = scanInstalled(ignore);
    EXPECT_EQ(scan.items.size(), 2);
    EXPECT_FALSE(find(scan.items, path("Cellar/curl")));
    const InstalledItem *wget = find(scan.items, path("Cellar/wget"));
    ASSERT_TRUE(wget);
    EXPECT_EQ(wget->brewLatestVersion, std::nullopt);
    EXPECT_EQ(wget->displayName, "wget · 1.10 (+2 old kegs)");
    EXPECT_EQ(scan.caskUninstallersByAppPath.size(), 1);
}

TEST_F(HomebrewScanTest, InstalledScanUsesTheHomebrewSourceAndAttachesTheCaskUninstaller)
{
    QStringList steps;
    const QList<InstalledItem> items = InstalledInventory::scan(
        IgnoreStore{}, [&steps](const QString &title, const QString &) { steps.append(title); });
    EXPECT_TRUE(steps.contains("Scanning Homebrew"));
    EXPECT_TRUE(find(items, path("Cellar/wget")));
    EXPECT_TRUE(find(items, path("Caskroom/visual-studio-code")));
    // This item is found by its path in the Applications folder, not by its Caskroom path. Its one
    // uninstaller is the one the Homebrew scan mapped to that path.
    const InstalledItem *ghost = find(items, SystemPaths::location(SystemPaths::Applications) + "/Ghost.app");
    ASSERT_TRUE(ghost);
    EXPECT_EQ(uninstallerIds(*ghost), QStringList{"brewCask:ghost"});
}

// Built on HomebrewTest directly, so the SetUp above, with its installBrew call, does not run.
TEST_F(HomebrewTest, WithoutBrewNothingIsListedAndNoProcessRuns)
{
    const QString arm = SystemPaths::location(SystemPaths::HomebrewArm);
    m_prefix = arm; // a Cellar without any brew
    formula("wget", {{"1.0", 4096}});
    write(arm + "/etc/leftover.conf", "x");
    const HomebrewInstalledScan scan = scanInstalled(IgnoreStore{});
    EXPECT_TRUE(scan.items.isEmpty());
    EXPECT_TRUE(scan.caskUninstallersByAppPath.isEmpty());
    EXPECT_EQ(orphanEtcFinding(IgnoreStore{}), std::nullopt);
    const QList<InstalledItem> items = InstalledInventory::scan(IgnoreStore{});
    // Other sources may contribute items, so the check is on the source and not on an empty list.
    for (const InstalledItem &item : items)
        EXPECT_NE(item.source, InstalledSource::homebrewFormula);
}

// ---- refresh after a command ----

TEST_F(HomebrewScanTest, RefreshLeavesOtherItemsAndAMissingHomebrewAlone)
{
    InstalledItem app;
    app.source = InstalledSource::application;
    // The path does not exist, yet the item must come back unchanged: the folder check that drops
    // an uninstalled formula must not reach other sources.
    app.primaryPath = app.id = "/nowhere/App.app";
    EXPECT_EQ(refreshItem(app), app);
    InstalledItem tool = app;
    tool.source = InstalledSource::localTool;
    EXPECT_EQ(refreshItem(tool), tool);
    EXPECT_TRUE(runs().isEmpty());

    // Copies the item within the statement; the scan result is a temporary, and the pointer from
    // find dies with it.
    const InstalledItem wget = *find(scanInstalled(IgnoreStore{}).items, path("Cellar/wget"));
    // An absent brew must not be mistaken for an uninstalled formula: the item stays as it was
    // instead of becoming empty.
    QFile::remove(m_prefix + "/bin/brew");
    EXPECT_EQ(refreshItem(wget), wget);
}

TEST_F(HomebrewScanTest, RefreshAfterUninstallCleanupAndUpgrade)
{
    const HomebrewInstalledScan scan = scanInstalled(IgnoreStore{});
    InstalledItem wget = *find(scan.items, path("Cellar/wget"));
    // Pins are set by hand here to show that a refresh carries them over from the old item.
    wget.brewProjectPins = {BrewProjectPinRef{"p", "proj", "/work/proj", "wget", ".tool-versions"}};
    const qsizetype runsBefore = runs().size();

    // Cleanup: only the linked keg remains; Homebrew still reports 2.1.
    QDir(path("Cellar/wget/1.9")).removeRecursively();
    QDir(path("Cellar/wget/2.0")).removeRecursively();
    std::optional<InstalledItem> refreshed = refreshItem(wget);
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->id, wget.id);
    EXPECT_EQ(refreshed->displayName, "wget · 1.10 · update 2.1");
    EXPECT_TRUE(refreshed->cleanupSuggestions.isEmpty());
    EXPECT_EQ(uninstallerIds(*refreshed), (QStringList{"brewFormula:wget", "brewUpgrade:wget"}));
    EXPECT_EQ(refreshed->brewDescription, "Internet file retriever");
    EXPECT_EQ(refreshed->brewDependents, QStringList{"curl"});
    EXPECT_EQ(refreshed->brewProjectPins, wget.brewProjectPins);
    // One outdated query for the one name; the description was kept.
    ASSERT_EQ(runs().size(), runsBefore + 1);
    EXPECT_EQ(runs().last().arguments, (QStringList{"outdated", "--json=v2"}));

    // Upgrade to 2.1: the opt link moves, Homebrew no longer lists wget.
    formula("wget", {{"2.1", 8192}});
    // The old link goes first because a symlink cannot be created over an existing name. Removing
    // it leaves keg 1.10 in place as the old one.
    QFile::remove(m_prefix + "/opt/wget");
    optLink("wget", "../Cellar/wget/2.1");
    brewAnswers("outdated", R"({"formulae":[]})");
    // The already refreshed item goes in again, so its stored latest version 2.1 must be cleared
    // now that brew no longer reports it.
    refreshed = refreshItem(*refreshed);
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->displayName, "wget · 2.1 (+1 old keg)");
    EXPECT_EQ(uninstallerIds(*refreshed), (QStringList{"brewFormula:wget", "brewCleanup:wget"}));
    EXPECT_EQ(refreshed->brewLatestVersion, std::nullopt);
    EXPECT_EQ(refreshed->primarySize, sizeOf("Cellar/wget/2.1"));

    // Uninstall: the folder is gone.
    QDir(path("Cellar/wget")).removeRecursively();
    EXPECT_EQ(refreshItem(*refreshed), std::nullopt);
}

TEST_F(HomebrewScanTest, RefreshedCaskKeepsLeftoversAndItsLastUse)
{
    const InstalledItem code = *find(scanInstalled(IgnoreStore{}).items, path("Caskroom/visual-studio-code"));
    brewAnswers("info", R"({"casks":[{"token":"visual-studio-code","name":["Visual Studio Code"],"desc":"Editor"}]})");
    // Clearing the description forces a new lookup; a description already held is kept, as the
    // wget case shows by its single run.
    InstalledItem withoutDescription = code;
    withoutDescription.brewDescription.reset();
    QDir(path("Caskroom/visual-studio-code/1.90")).removeRecursively();

    const std::optional<InstalledItem> refreshed = refreshItem(withoutDescription);
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->displayName, "visual-studio-code · 1.91");
    EXPECT_EQ(refreshed->associatedFiles, code.associatedFiles);
    EXPECT_TRUE(refreshed->lastUsed.has_value());
    EXPECT_TRUE(refreshed->lastUsedLabel().has_value());
    EXPECT_EQ(refreshed->brewDescription, "Editor"); // the cache does not know it: brew info
    EXPECT_EQ(runs().last().arguments, (QStringList{"info", "--json=v2", "visual-studio-code"}));
    EXPECT_EQ(uninstallerIds(*refreshed), QStringList{"brewCask:visual-studio-code"});

    // A folder without versions: the name alone, no size.
    QDir(path("Caskroom/visual-studio-code/1.91")).removeRecursively();
    // A full scan skips a cask folder without versions, as with ghost, but a refresh keeps the
    // item while the folder exists.
    const std::optional<InstalledItem> empty = refreshItem(*refreshed);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->displayName, "visual-studio-code");
    EXPECT_EQ(empty->primarySize, 0);
}
