/*
 * Checks how the service keeps its published lists of installed items and tool entries right after
 * something was trashed, refreshed or removed, without a new scan. Small builders make items,
 * suggestions, leftovers and pins, the tests hand them to the service, call one upkeep method at a
 * time and compare the whole resulting list. Calls on installed items that return a pending result
 * go through awaited(), which must finish before the lists are read. The tests share one service
 * from the fixture, and its ranking counter is read after settle() to see which calls asked for a
 * new ranking. The Homebrew test also replaces the process-wide inventory services, so the fixture
 * puts the unavailable ones back.
 */
#include "UpkeepFixture.h"

#include "scan/InventoryServices.h"

namespace {

// The id is passed twice, as the first two arguments, so tests need to name a suggestion only
// once. The default safety matters to the Homebrew test, where suggestions marked safeRegenerable
// count towards the freed bytes and those marked review do not.
CleanupSuggestion suggestion(const QString &id, qint64 size, const QStringList &paths,
                             Safety safety = Safety::safeRegenerable)
{
    return CleanupSuggestion::make(id, id, QString(), safety, size, paths);
}

InstalledItem item(const QString &primaryPath, qint64 primarySize, const QList<CleanupSuggestion> &suggestions,
                   const QList<AssociatedPath> &files = {})
{
    InstalledItem base;
    base.primaryPath = primaryPath;
    base.displayName = lastPathComponent(primaryPath);
    base.source = InstalledSource::homebrewFormula;
    base.primarySize = primarySize;
    // A fixed time instead of the clock, so the items do not depend on when the test runs.
    base.lastUsed = Json::fromReferenceSeconds(100);
    return base.withAssociatedFiles(files).withCleanupSuggestions(suggestions);
}

// One path fills the first two fields, so a leftover built again from the same path and size
// equals the earlier one. The tests rely on that when they write down the expected list.
AssociatedPath leftover(const QString &path, qint64 size = 100)
{
    return AssociatedPath{path, path, size, AssociatedKind::containers};
}

// The id joins project and manager, so two calls with the same arguments build equal pins and
// different projects of one manager stay apart.
ProjectToolPin pin(ToolManager manager, const QString &project)
{
    ProjectToolPin p;
    p.id = project + ":" + rawValue(manager);
    p.manager = manager;
    p.toolName = rawValue(manager);
    p.projectName = project;
    return p;
}

class InstalledUpkeepTest : public UpkeepFixture {
protected:
    void TearDown() override
    {
        UpkeepFixture::TearDown();
        // The Homebrew test installs lambdas that capture its local variables by reference. If
        // they stayed installed, a later test could call them after those variables are gone.
        InventoryServices::setShared(InventoryServices::unavailable());
    }
};

TEST_F(InstalledUpkeepTest, TrashedLeftoversLeaveTheItemAndPartlyTrashedBucketsAreMeasuredAgain)
{
    const QString lib = env.path("L");
    env.makeFile("L/Caches/x/blob", 3 * 4096);
    env.makeFile("L/Logs/x/log", 4096);
    // The four buckets cover one case each in the main call below: "both" loses one of two
    // folders, "untouched" holds nothing that is trashed, "file" loses a path inside a trashed
    // folder, and "vanished" names a folder that was never created. Their sizes are made up, so a
    // measured size is easy to tell from a kept one.
    const CleanupSuggestion both = suggestion("both", 999, {lib + "/Caches/x", lib + "/Logs/x"});
    const CleanupSuggestion untouched = suggestion("untouched", 777, {lib + "/Caches/y"});
    const CleanupSuggestion file = suggestion("file", 555, {lib + "/Containers/x/tmp", lib + "/Logs/x/log"});
    const CleanupSuggestion vanished = suggestion("vanished", 333, {lib + "/Logs/x/log", lib + "/Caches/z"});
    const InstalledItem old = item(
        "/Applications/X.app", 5000, {both, untouched, file, vanished},
        {leftover(lib + "/Containers/x"), leftover(lib + "/Containers/x/Data"), leftover(lib + "/Containers/xy")});
    const InstalledItem other = item("/Applications/Y.app", 1, {});
    service->setInstalledItems({other, old});

    // Written unlike the stored form: no match.
    awaited(service->applyInstalledTrash(old.id, {lib + "/Containers/x/", "~/../L/Caches/x"}));
    EXPECT_EQ(service->installedItems(), (QList<InstalledItem>{other, old}));

    // Caches/x goes from "both", and Containers/x takes Containers/x/tmp out of "file" because
    // that path lies below it. "untouched" and "vanished" contain neither path and keep 777 and
    // 333.
    awaited(service->applyInstalledTrash(old.id, {lib + "/Caches/x", lib + "/Containers/x"}));
    const InstalledItem updated = service->installedItems().at(1);
    // Containers/x goes together with its child Containers/x/Data, but Containers/xy stays: a
    // trashed path covers whole path components, not every path that begins with the same letters.
    EXPECT_EQ(updated.associatedFiles, QList<AssociatedPath>{leftover(lib + "/Containers/xy")});
    // The expected size is read from the disk as allocated bytes, since the file system decides
    // how much room the 4096 written bytes take.
    const qint64 logs = allocatedBytesOf(lib + "/Logs/x/log");
    // The rest of a partly trashed bucket is measured (a folder as a tree, a
    // file as a file); an untouched bucket keeps its size unmeasured.
    EXPECT_EQ(updated.cleanupSuggestions,
              (QList<CleanupSuggestion>{both.replacing({lib + "/Logs/x"}, logs),
                                        file.replacing({lib + "/Logs/x/log"}, logs), untouched, vanished}));

    // A bucket with nothing left in it goes, and so does one whose rest
    // measures nothing.
    awaited(service->applyInstalledTrash(old.id, {lib + "/Logs/x"}));
    // Trashing Logs/x empties "both", and also "file", whose last path Logs/x/log lies inside it.
    // "vanished" loses that path too and is left with Caches/z, which does not exist and measures
    // 0. Only "untouched" remains, still with its old size.
    EXPECT_EQ(service->installedItems().at(1).cleanupSuggestions, QList<CleanupSuggestion>{untouched});
    // An unknown id must leave the list alone, even though the trashed folder contains paths of a
    // listed item.
    awaited(service->applyInstalledTrash("/no/such/item", {lib}));
    EXPECT_EQ(service->installedItems().size(), 2);
    settle();
    // Four trash calls give three counts, in line with the three that named a listed item. The
    // first of them counts although its paths matched nothing.
    EXPECT_EQ(ranking.count(), 3);
}

TEST_F(InstalledUpkeepTest, HomebrewItemsAreRebuiltFromDisk)
{
    const qint64 mb300 = 300'000'000;
    // The safe suggestions add up to 300 + 200 = 500. The 50 bytes marked review are there to show
    // that they stay out of the freed sum.
    const InstalledItem gone = item("/opt/homebrew/Cellar/gone", 1000,
                                    {suggestion("a", 300, {"/c/a"}), suggestion("b", 200, {"/c/b"}),
                                     suggestion("r", 50, {"/c/r"}, Safety::review)});
    const InstalledItem cleaned = item("/opt/homebrew/Cellar/node", 9000,
                                       {suggestion("cache", mb300, {"/c/node"}), suggestion("logs", 10, {"/c/logs"})});
    const InstalledItem reviewOnly
        = item("/opt/homebrew/Cellar/ruby", 9000, {suggestion("r", 50, {"/c/ruby"}, Safety::review)});
    InstalledItem pinned = item("/opt/homebrew/Cellar/python", 10, {});
    pinned.brewProjectPins = {BrewProjectPinRef{"p1", "old", "/p/old", "python", "evidence"}};

    // Starting from the unavailable services leaves only the two Homebrew hooks below with fixture
    // behaviour.
    InventoryServices services = InventoryServices::unavailable();
    services.homebrewRefreshItem = [&](const InstalledItem &i) -> std::optional<InstalledItem> {
        // No value means that the formula is no longer on disk. The service then drops the item
        // instead of replacing it.
        if (i.id == gone.id)
            return std::nullopt;
        InstalledItem rebuilt = i;
        // The rebuilt item arrives without pins, so any pins found on it later were put there by
        // the service, either from the old item or through the attach hook.
        rebuilt.brewProjectPins.clear();
        rebuilt.brewLatestVersion = "9.9";
        // Only the large cache suggestion disappears. The item's safe total falls from 300,000,010
        // to 10, so the refresh has to report 300,000,000.
        if (i.id == cleaned.id)
            rebuilt = rebuilt.withCleanupSuggestions({suggestion("logs", 10, {"/c/logs"})});
        return rebuilt;
    };
    QList<ProjectToolPin> pinsSeen;
    // Records the pins it was given and marks every item with the same "fresh" pin, so the test
    // can tell a new match from pins that were carried over.
    services.homebrewAttachProjectPins = [&](const QList<InstalledItem> &items, const QList<ProjectToolPin> &pins) {
        pinsSeen = pins;
        QList<InstalledItem> out = items;
        for (InstalledItem &i : out)
            i.brewProjectPins = {BrewProjectPinRef{"p2", "fresh", "/p/fresh", "node", "evidence"}};
        return out;
    };
    InventoryServices::setShared(services);
    service->setToolInventory({{}, {pin(ToolManager::nvm, "fresh")}});
    service->setInstalledItems({gone, cleaned, reviewOnly, pinned});

    // For an item that is gone the result is its primary size plus its safe suggestions, 1000 +
    // 500.
    EXPECT_EQ(awaited(service->refreshHomebrewItem(gone.id)), 1000 + 500);
    EXPECT_EQ(service->installedItems().size(), 3);
    EXPECT_EQ(awaited(service->refreshHomebrewItem(cleaned.id)), mb300);
    // With the first item removed, node has moved up to index 0. Later indexes in this test count
    // from the shortened list too.
    const InstalledItem node = service->installedItems().at(0);
    EXPECT_EQ(node.brewLatestVersion, "9.9");
    ASSERT_EQ(node.brewProjectPins.size(), 1);
    EXPECT_EQ(node.brewProjectPins[0].projectName, "fresh"); // matched afresh
    EXPECT_EQ(pinsSeen, service->toolInventory().pins);
    // The only suggestion needs review, so the safe total is 0 before and after and nothing counts
    // as freed.
    EXPECT_EQ(awaited(service->refreshHomebrewItem(reviewOnly.id)), 0);
    EXPECT_EQ(awaited(service->refreshHomebrewItem(pinned.id)), 0);
    // Python came with pins of its own and keeps them, although the attach hook would have given
    // it the "fresh" one. Node had none before its refresh, so it took the hook's.
    EXPECT_EQ(service->installedItems().at(2).brewProjectPins, pinned.brewProjectPins); // kept
    EXPECT_EQ(awaited(service->refreshHomebrewItem("/no/such/item")), 0);
    settle();
    // Five refresh calls give four counts. The call for an unknown item returns 0 and fits the one
    // that is not counted.
    EXPECT_EQ(ranking.count(), 4);
}

TEST_F(InstalledUpkeepTest, RemovingItemsEntriesAndRuntimes)
{
    const InstalledItem a = item("/Applications/A.app", 1, {});
    const InstalledItem b = item("/Applications/B.app", 2, {});
    // The first item is listed twice, because removal must take every copy and not stop at the
    // first match.
    service->setInstalledItems({a, b, a});
    service->removeInstalledItem(a.id);
    EXPECT_EQ(service->installedItems(), QList<InstalledItem>{b});

    const QString home = env.home();
    ToolInventoryEntry nvm;
    nvm.id = "nvm";
    nvm.manager = ToolManager::nvm;
    nvm.isInstalled = true;
    // The runtimes together claim 7000 bytes, more than these 5000, so the data size is a figure
    // of its own and not their sum.
    nvm.dataSize = 5000;
    nvm.pins = {pin(ToolManager::nvm, "web")};
    nvm.runtimes = {InstalledRuntime{"18", ToolManager::nvm, "node", "18", home + "/.nvm/versions/node/v18", 3000},
                    InstalledRuntime{"20", ToolManager::nvm, "node", "20", home + "/.nvm/versions/node/v20", 4000}};
    ToolInventoryEntry pyenv;
    pyenv.id = "pyenv";
    pyenv.manager = ToolManager::pyenv;
    pyenv.runtimes
        = {InstalledRuntime{"3.12", ToolManager::pyenv, "python", "3.12", home + "/.pyenv/versions/3.12", 10}};
    // The report's pin list is separate from the pins inside an entry. It holds two nvm pins
    // around one of pyenv, so removing by manager has to pick out both and leave the middle one.
    const ToolInventoryReport report{
        {nvm, pyenv}, {pin(ToolManager::nvm, "web"), pin(ToolManager::pyenv, "ml"), pin(ToolManager::nvm, "api")}};
    service->setToolInventory(report);

    // Unknown entry, unknown paths: nothing changes.
    service->removeToolRuntimes("rbenv", {home + "/.nvm/versions/node/v18"});
    service->removeToolRuntimes("nvm", {home + "/.nvm/versions/node/v16"});
    EXPECT_EQ(service->toolInventory(), report);

    // One of two, written with a tilde: kept with the other, smaller (never below 0).
    service->removeToolRuntimes("nvm", {"~/.nvm/versions/node/v20/"});
    ToolInventoryEntry trimmed = service->toolInventory().entries.at(0);
    EXPECT_EQ(trimmed.runtimes, QList<InstalledRuntime>{nvm.runtimes.at(0)});
    // 5000 less the 4000 of the removed runtime. Node 18 keeps its own 3000, although that is more
    // than what is left.
    EXPECT_EQ(trimmed.dataSize, 1000);
    EXPECT_EQ(trimmed.pins, nvm.pins);
    // While a runtime of the manager remains, its pins stay both in the entry and in the report.
    EXPECT_EQ(service->toolInventory().pins, report.pins);

    // The last one: the entry and its manager's report pins go.
    service->removeToolRuntimes("nvm", {home + "/.nvm/versions/node/v18"});
    // Both nvm pins of the report go with the entry, "web" and "api", although the entry itself
    // listed only "web".
    EXPECT_EQ(service->toolInventory(), (ToolInventoryReport{{pyenv}, {pin(ToolManager::pyenv, "ml")}}));

    service->removeToolEntry("pyenv");
    // Removing an entry directly clears its manager's pins as well, so the report ends up equal to
    // an empty one.
    EXPECT_EQ(service->toolInventory(), ToolInventoryReport{});
    settle();
    EXPECT_EQ(ranking.count(), 1); // only the installed item's removal ranks
}

TEST_F(InstalledUpkeepTest, ARuntimeBiggerThanItsManagersDataLeavesZero)
{
    ToolInventoryEntry entry;
    entry.id = "rustup";
    entry.manager = ToolManager::rustup;
    entry.dataSize = 100;
    // Taking away 500 from 100 would give -400, so the result is held at 0. The second runtime is
    // needed to see this: without it the whole entry would be removed and there would be no data
    // size to read.
    entry.runtimes = {InstalledRuntime{"a", ToolManager::rustup, "rust", "1", "/r/a", 500},
                      InstalledRuntime{"b", ToolManager::rustup, "rust", "2", "/r/b", 5}};
    service->setToolInventory({{entry}, {}});
    service->removeToolRuntimes("rustup", {"/r/a"});
    EXPECT_EQ(service->toolInventory().entries.at(0).dataSize, 0);
}

} // namespace
