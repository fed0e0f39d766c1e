// The whole Installed list: its sources joined, cask uninstallers attached,
// items merged by id, the Cursor editor's buckets, progress and stopping.
#include "InstalledFixture.h"

#include "inventories/InstalledInventory.h"

#include <gtest/gtest.h>

namespace {

using namespace InstalledInventory;

// The one path becomes both the id and the primary path, so two items built from the same path are
// the same item to anything that joins by id.
InstalledItem item(const QString &path, InstalledSource source, qint64 size, const QString &name = "Item")
{
    InstalledItem made;
    made.id = made.primaryPath = path;
    made.displayName = name;
    made.source = source;
    made.primarySize = size;
    return made;
}

// The path fills both of the first two fields, so entries for one path share an id even when their
// sizes differ, as "/l/b" does below with 30 and 99.
AssociatedPath file(const QString &path, qint64 size, AssociatedKind kind = AssociatedKind::caches)
{
    return AssociatedPath{path, path, size, kind};
}

Uninstaller script(const QString &path)
{
    return Uninstaller::make(UninstallerKind::script, path, "Open " + path);
}

// Keeps the order of the list, so a comparison with its result checks the order of the
// uninstallers as well as which ones are there.
QStringList uninstallerIds(const InstalledItem &made)
{
    QStringList out;
    for (const Uninstaller &u : made.uninstallers)
        out.append(u.id);
    return out;
}

// The three items share the path "/x/tool" and overlap in "script:/u2" and "/l/b", so each rule of
// joining shows in one result. The sizes 100, 999 and 5 tell which item supplied the plain fields.
TEST(InstalledMerge, TheApplicationWinsElseTheEarlierAndBothListsAreJoined)
{
    InstalledItem formula = item("/x/tool", InstalledSource::homebrewFormula, 100, "Formula");
    formula.uninstallers = {script("/u1"), script("/u2")};
    formula.associatedFiles = {file("/l/a", 10), file("/l/b", 30)};
    InstalledItem local = item("/x/tool", InstalledSource::localTool, 999, "Local");
    local.uninstallers = {script("/u2"), script("/u3")};
    local.associatedFiles = {file("/l/b", 99), file("/l/c", 20)};
    InstalledItem app = item("/x/tool", InstalledSource::application, 5, "App");

    // Neither is an application, so the first argument supplies name and size: 100, although 999
    // is larger. Its uninstallers come first, and only "script:/u3" is added from the second
    // because "/u2" is already there.
    const InstalledItem merged = merge(formula, local);
    EXPECT_EQ(merged.displayName, "Formula");
    EXPECT_EQ(merged.primarySize, 100);
    EXPECT_EQ(uninstallerIds(merged), (QStringList{"script:/u1", "script:/u2", "script:/u3"}));
    // The first occurrence of an id wins, then largest first.
    EXPECT_EQ(merged.associatedFiles, (QList<AssociatedPath>{file("/l/b", 30), file("/l/c", 20), file("/l/a", 10)}));

    // Tried in both orders, since the application has to win by its source and not by its
    // position.
    EXPECT_EQ(merge(formula, app).displayName, "App");
    EXPECT_EQ(merge(app, formula).displayName, "App");
    // The application brings no uninstallers of its own. Winning the plain fields must not lose
    // those of the other item.
    EXPECT_EQ(uninstallerIds(merge(formula, app)), (QStringList{"script:/u1", "script:/u2"}));
}

// The footprint is the primary size plus the associated files: a is 10, b is 5 + 10 = 15, c is 15
// and d is 1. b and c tie, so they keep the order they came in, and b is listed before c although
// its primary size is smaller.
TEST(InstalledSort, FootprintLargestFirstAndStable)
{
    InstalledItem a = item("/a", InstalledSource::localTool, 10);
    InstalledItem b = item("/b", InstalledSource::localTool, 5);
    b.associatedFiles = {file("/l/b", 10)};
    InstalledItem c = item("/c", InstalledSource::localTool, 15);
    InstalledItem d = item("/d", InstalledSource::localTool, 1);
    QList<InstalledItem> items{a, b, c, d};
    sortItems(items);
    EXPECT_EQ(items, (QList<InstalledItem>{b, c, a, d}));
}

class InstalledScanTest : public InstalledTest {
protected:
    using Message = QPair<QString, QString>;
    // The callback holds a pointer to the fixture and appends to one list. A second scan with a
    // recorder in the same test therefore adds to the messages of the first.
    Progress recorder()
    {
        return [this](const QString &title, const QString &detail) { messages.append({title, detail}); };
    }
    QList<Message> messages;
};

// Each phase is announced before its result is known, so all three messages arrive even though
// nothing is found.
TEST_F(InstalledScanTest, NoFoldersAndNoSourcesGiveNothing)
{
    EXPECT_TRUE(scan(IgnoreStore(), recorder()).isEmpty());
    EXPECT_EQ(messages, (QList<Message>{{"Scanning Applications", "/Applications"},
                                        {"Scanning Homebrew", "brew"},
                                        {"Scanning ~/.local tools", "~/.local"}}));
    EXPECT_TRUE(scan(IgnoreStore()).isEmpty()); // without a callback
}

TEST_F(InstalledScanTest, JoinsSourcesAttachesCaskUninstallersAndMergesById)
{
    // Foo gets 8192 bytes of content and Bar none, which places both below the 40960 and 20480 of
    // the other sources and Foo above Bar. The positions checked at the end depend on these sizes.
    const QString foo = makeBundle(systemApps(), "Foo.app", {}, false, 8192);
    const QString bar = makeBundle(systemApps(), "Bar.app");
    const Uninstaller cask = Uninstaller::make(UninstallerKind::brewCask, "foo", "Uninstall with Homebrew");
    // Shares its id with the scanned bundle, so the two must become one item. Its size of 1 and
    // its name "foo (cask)" are what the application has to override.
    InstalledItem caskItem = item(foo, InstalledSource::homebrewCask, 1, "foo (cask)");
    caskItem.uninstallers = {cask};
    const InstalledItem formula = item("/brew/Cellar/wget", InstalledSource::homebrewFormula, 40960, "wget");
    const InstalledItem tool = item(env.home() + "/.local/bin/x", InstalledSource::localTool, 20480, "x");

    // The sources capture these locals by reference and run inside scan(), so the order in which
    // they are called can be read afterwards.
    QStringList order;
    InstalledSources sources;
    sources.homebrewInstalled = [&](const IgnoreStore &) {
        order.append("homebrew");
        HomebrewInstalledScan found;
        found.items = {formula, caskItem};
        found.caskUninstallersByAppPath.insert(foo, cask);
        // No scanned application has this path, so its uninstaller must not appear on any item.
        found.caskUninstallersByAppPath.insert("/elsewhere/Other.app", script("/never"));
        return found;
    };
    sources.localTools = [&](const IgnoreStore &) {
        order.append("tools");
        return QList<InstalledItem>{tool};
    };

    const QList<InstalledItem> items = scan(IgnoreStore(), {}, CancelToken::never(), sources);
    EXPECT_EQ(order, (QStringList{"homebrew", "tools"}));
    // Five items go in, counting the two bundles, and four come out, because the cask item and
    // Foo.app are one.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.at(0), formula);
    EXPECT_EQ(items.at(1), tool);
    const InstalledItem &merged = items.at(2);
    EXPECT_EQ(merged.id, foo);
    EXPECT_EQ(merged.source, InstalledSource::application);
    EXPECT_EQ(merged.displayName, "Foo");
    EXPECT_EQ(merged.uninstallers, QList<Uninstaller>{cask}); // once, though both sources carry it
    EXPECT_EQ(items.at(3).id, bar);
    EXPECT_TRUE(items.at(3).uninstallers.isEmpty());
}

// Cancels at three moments: before the scan, during Homebrew and during the local tools. The first
// two end in CancelledError, the last in a normal result.
TEST_F(InstalledScanTest, StopsAtItsChecksAndOnlyThere)
{
    bool homebrewCalled = false;
    bool toolsCalled = false;
    InstalledSources sources;
    sources.homebrewInstalled = [&](const IgnoreStore &) {
        homebrewCalled = true;
        return HomebrewInstalledScan{};
    };
    sources.localTools = [&](const IgnoreStore &) {
        toolsCalled = true;
        return QList<InstalledItem>{};
    };

    // The first phase is still announced before the token is looked at, hence exactly one message.
    // Homebrew is never reached.
    CancelToken early;
    early.cancel();
    EXPECT_THROW(scan(IgnoreStore(), recorder(), early, sources), CancelledError);
    EXPECT_EQ(messages, (QList<Message>{{"Scanning Applications", "/Applications"}}));
    EXPECT_FALSE(homebrewCalled);

    // Raised while Homebrew runs: the scan stops before the local tools.
    CancelToken during;
    // Only this source is replaced. The local tools source is still the one that sets toolsCalled,
    // so the check below covers this scan and the one before it.
    sources.homebrewInstalled = [&](const IgnoreStore &) {
        during.cancel();
        return HomebrewInstalledScan{};
    };
    EXPECT_THROW(scan(IgnoreStore(), {}, during, sources), CancelledError);
    EXPECT_FALSE(toolsCalled);

    // Raised during the last source: the scan runs to its end.
    CancelToken late;
    // An empty function stands for a source that is not there, and the scan passes over it.
    sources.homebrewInstalled = {};
    sources.localTools = [&](const IgnoreStore &) {
        late.cancel();
        return QList<InstalledItem>{item("/t", InstalledSource::localTool, 1)};
    };
    EXPECT_EQ(scan(IgnoreStore(), {}, late, sources).size(), 1);
}

// Three items count as Cursor's, each for a different reason: the application, a cask whose name
// differs only in case, and a tool with a leftover folder of that name. A fourth matches nothing
// and must come through untouched.
TEST_F(InstalledScanTest, CursorItemsGetTheirBucketsInPlaceOfTheLeftoverThatHoldsThem)
{
    const QString cursor =
        makeBundle(systemApps(), "Cursor.app", {{"CFBundleIdentifier", "com.todesktop.230313mzl4w4u92"}});
    // This lies inside Application Support/Cursor, which the scan would list as one leftover. The
    // bucket below covers a folder within it, so listing both would count the 40960 bytes twice.
    leftover("Application Support/Cursor/User/workspaceStorage/blob", 40960);
    const qint64 logs = leftover("Logs/Cursor", 4096);
    const QString support = standardizePath(library("Application Support/Cursor"));
    const CleanupSuggestion bucket =
        CleanupSuggestion::make("cursor.workspaceStorage", "Workspace storage", "d", Safety::review, 40960,
                                {support + "/User/workspaceStorage"});
    // Stands for a suggestion an item already has. Buckets that are found replace it, and an item
    // without buckets keeps it.
    const CleanupSuggestion old = CleanupSuggestion::make("brew.cask.keg.old", "Old", "d", Safety::safeRegenerable, 5, {"/o"});

    InstalledItem caskItem = item("/brew/Caskroom/cursor", InstalledSource::homebrewCask, 1, "CURSOR");
    caskItem.cleanupSuggestions = {old};
    InstalledItem byLeftover = item("/opt/editor", InstalledSource::localTool, 1, "editor");
    // Neither the name nor the path of this item mentions Cursor. The last part of this leftover's
    // path does, in mixed case.
    byLeftover.associatedFiles = {file("/x/Library/Caches/cUrSoR", 4096)};
    InstalledItem unrelated = item("/opt/other", InstalledSource::localTool, 1, "other");
    unrelated.cleanupSuggestions = {old};

    InstalledSources sources;
    sources.homebrewInstalled = [&](const IgnoreStore &) { return HomebrewInstalledScan{{caskItem}, {}}; };
    sources.localTools = [&](const IgnoreStore &) { return QList<InstalledItem>{byLeftover, unrelated}; };
    QStringList asked;
    // Answers nothing for local tools, which gives "editor" the case of an item that is asked
    // about but has no buckets.
    sources.cursorSuggestions = [&](const InstalledItem &of) {
        asked.append(of.displayName);
        return of.source == InstalledSource::localTool ? QList<CleanupSuggestion>() : QList<CleanupSuggestion>{bucket};
    };

    const QList<InstalledItem> items = scan(IgnoreStore(), recorder(), CancelToken::never(), sources);
    // Items are asked about in the order of their sources, not of the final list: "editor" has a
    // footprint of 4097 against 1 for "CURSOR" and still comes after it. "other" is never asked
    // about.
    EXPECT_EQ(asked, (QStringList{"Cursor", "CURSOR", "editor"}));
    // The first three messages are the phases. The detail is the item's Cursor leftover where it
    // has one, else its primary path, as for the cask.
    EXPECT_EQ(messages.mid(3), (QList<Message>{{"Analyzing Cursor data", support},
                                               {"Analyzing CURSOR data", "/brew/Caskroom/cursor"},
                                               {"Analyzing editor data", "/x/Library/Caches/cUrSoR"}}));
    ASSERT_EQ(items.size(), 4);
    const InstalledItem &app = items.first();
    EXPECT_EQ(app.id, cursor);
    ASSERT_EQ(app.associatedFiles.size(), 1);
    EXPECT_EQ(app.associatedFiles.first().size, logs);
    EXPECT_EQ(app.cleanupSuggestions, QList<CleanupSuggestion>{bucket});
    // The logs plus the bucket. The Application Support folder no longer adds to the sum, nor does
    // the bundle itself.
    EXPECT_EQ(app.reclaimableBytes(), logs + 40960);
    // Returns a copy. The id has to be in the list, because the iterator is dereferenced without a
    // check for the end.
    const auto byId = [&](const QString &id) {
        return *std::find_if(items.cbegin(), items.cend(), [&](const InstalledItem &i) { return i.id == id; });
    };
    EXPECT_EQ(byId("/brew/Caskroom/cursor").cleanupSuggestions, QList<CleanupSuggestion>{bucket});
    EXPECT_EQ(byId("/opt/editor"), byLeftover); // no bucket found: unchanged
    EXPECT_EQ(byId("/opt/other"), unrelated);
}

} // namespace
