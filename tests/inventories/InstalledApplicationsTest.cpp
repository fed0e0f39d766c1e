// Application bundles of "/Applications" and ~/Applications as installed items.
#include "InstalledFixture.h"

#include "inventories/InstalledInventory.h"

#include <gtest/gtest.h>

namespace {

using namespace InstalledInventory;

class ApplicationsTest : public InstalledTest {
protected:
    // Cuts the test directory and the slash after it (the + 1) from the ids, so results read
    // "root/..." for the system folder and "home/..." for the user's. The ids must lie below that
    // directory, or the cut lands in the wrong place.
    QStringList ids(const QList<InstalledItem> &items)
    {
        QStringList out;
        for (const InstalledItem &item : items)
            out.append(item.id.mid(env.root().size() + 1));
        return out;
    }
};

TEST_F(ApplicationsTest, ListsDirectBundlesOfBothFoldersUnlessIgnored)
{
    makeBundle(systemApps(), "Alpha.app", {{"CFBundleIdentifier", "com.a"}});
    // Besides the plain file, four bundles must stay out: this one a folder further down, one
    // whose suffix is not lower case, a hidden one and an ignored one.
    makeBundle(systemApps() + "/Utilities", "Nested.app");
    makeBundle(systemApps(), "Tool.APP");
    makeBundle(systemApps(), ".Hidden.app");
    makeBundle(systemApps(), "Skipped.app");
    writeAt(systemApps() + "/notes.txt", "x");
    makeBundle(homeApps(), "Beta.app", {{"CFBundleIdentifier", "com.b"}}, true);

    IgnoreStore ignore;
    ignore.add(systemApps() + "/Skipped.app");
    EXPECT_EQ(ids(scanApplications(ignore)), (QStringList{"root/Applications/Alpha.app", "home/Applications/Beta.app"}));

    // Ignoring the folder itself drops the bundles in it; ~/Applications is judged separately.
    ignore.add(systemApps());
    EXPECT_EQ(ids(scanApplications(ignore)), QStringList{"home/Applications/Beta.app"});
}

TEST_F(ApplicationsTest, NamesAndIdentifiersFromInfoPlists)
{
    // The display name comes first and the bundle name second, after trimming; a blank one counts
    // as absent, so three spaces fall through to Named. A display name that repeats the file name
    // apart from case gives way to a bundle name that says more: chat and Chat Pro yield Chat Pro.
    // For ECHO and Echo neither adds anything, and the display name stays.
    const struct {
        QString file;
        Keys keys;
        bool binary;
        std::optional<QString> name;
        std::optional<QString> id;
    } cases[] = {
        {"MyTool.app", {{"CFBundleName", "Real Tool"}}, false, "Real Tool", std::nullopt},
        {"sample.app", {{"CFBundleDisplayName", "Sample"}, {"CFBundleIdentifier", "com.s"}}, true, "Sample", "com.s"},
        {"Spaces.app", {{"CFBundleDisplayName", "   "}, {"CFBundleName", "Named"}}, false, "Named", std::nullopt},
        {"Padded.app", {{"CFBundleDisplayName", " Shown\n"}}, true, "Shown", std::nullopt},
        {"echo.app", {{"CFBundleDisplayName", "ECHO"}, {"CFBundleName", "Echo"}}, false, "ECHO", std::nullopt},
        {"Chat.app", {{"CFBundleDisplayName", "chat"}, {"CFBundleName", "Chat Pro"}}, true, "Chat Pro", std::nullopt},
        {"Bare.app", {{"CFBundleIdentifier", "com.bare"}}, true, std::nullopt, "com.bare"},
        {"NoPlist.app", {}, false, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        const QString bundle = makeBundle(homeApps(), c.file, c.keys, c.binary);
        EXPECT_EQ(readBundleInfo(bundle), (BundleInfo{c.name, c.id})) << c.file.toStdString();
        EXPECT_EQ(readInfoPlist(bundle), c.id) << c.file.toStdString();
    }

    // Without keys makeBundle writes no Info.plist, so the text written next is the one being
    // read. It breaks off after a key, and the result is empty rather than partial.
    const QString broken = makeBundle(homeApps(), "Broken.app");
    writeAt(broken + "/Contents/Info.plist", "<plist><dict><key>CFBundleName</key>");
    EXPECT_EQ(readBundleInfo(broken), BundleInfo{});
    // The XML is well formed, but its root is an array and not a dictionary, so no identifier is
    // taken from the string in it.
    const QString array = makeBundle(homeApps(), "Array.app");
    writeAt(array + "/Contents/Info.plist", "<plist><array><string>com.x</string></array></plist>");
    EXPECT_EQ(readInfoPlist(array), std::nullopt);
}

TEST_F(ApplicationsTest, AnItemCarriesSizeLeftoversUninstallersAndHint)
{
    const QString foo = makeBundle(systemApps(), "Foo.app", {{"CFBundleName", "Foo Pro"}, {"CFBundleIdentifier", "com.foo"}},
                                   false, 40960);
    // A bundle inside the bundle counts towards its size: no folder is
    // skipped when sizing.
    const QString helper = makeBundle(foo + "/Contents/Helpers", "Helper.app", {}, false, 409600);
    // Matches by the file name Foo, as the bundle's own name is Foo Pro. It is also an application
    // in its own right and gets an item.
    makeBundle(systemApps(), "Foo Uninstaller.app");
    const qint64 prefs = leftover("Preferences/com.foo.plist", 8192);
    const qint64 caches = leftover("Caches/Foo/", 4096); // by the file name
    const QString bar = makeBundle(homeApps(), "Bar.app");

    const QList<InstalledItem> items = scanApplications(IgnoreStore());
    ASSERT_EQ(items.size(), 3); // Foo, its uninstaller, Bar
    // Foo comes first by size: its own 40960 bytes and the helper's 409600 far exceed the 4096 of
    // each of the other two.
    const InstalledItem &item = items.first();
    EXPECT_EQ(item.id, foo);
    EXPECT_EQ(item.primaryPath, foo);
    EXPECT_EQ(item.displayName, "Foo Pro");
    EXPECT_EQ(item.source, InstalledSource::application);
    EXPECT_EQ(item.bundleId, "com.foo");
    // Adds allocated sizes file by file, since the disk space a file takes can differ from its
    // length in bytes.
    EXPECT_EQ(item.primarySize, allocatedBytesOf(foo + "/Contents/MacOS/main") +
                                    allocatedBytesOf(foo + "/Contents/Info.plist") +
                                    allocatedBytesOf(helper + "/Contents/MacOS/main"));
    ASSERT_EQ(item.associatedFiles.size(), 2);
    EXPECT_EQ(item.associatedFiles.at(0).size, prefs);
    EXPECT_EQ(item.associatedFiles.at(1).size, caches);
    ASSERT_EQ(item.uninstallers.size(), 1);
    EXPECT_EQ(item.uninstallers.first().label, "Open Foo Uninstaller");
    EXPECT_TRUE(item.lastUsed.has_value());
    EXPECT_EQ(item.manualRemovalHint, manualRemovalHint("Foo Pro", foo, true));

    // Bar and the uninstaller tie in size; the tie keeps the system folder first, which puts Bar
    // last.
    const InstalledItem &plain = items.last();
    EXPECT_EQ(plain.displayName, "Bar");
    EXPECT_EQ(plain.bundleId, std::nullopt);
    EXPECT_TRUE(plain.uninstallers.isEmpty());
    EXPECT_EQ(plain.manualRemovalHint, manualRemovalHint("Bar", bar, false));
}

// The path goes into the text as given, so no bundle has to exist and no fixture is needed.
TEST(ManualRemovalHint, ThreeLinesOrFourWithAnUninstaller)
{
    const QString manual = "Manual: quit Foo, then drag /Applications/Foo.app to Trash in Files "
                           "(or right-click \u2192 Move to Trash).";
    const QString review =
        "After uninstalling, review associated Library files below and Trash leftovers you no longer need.";
    const QString heuristic = "Attribution of Library folders is heuristic \u2014 confirm paths before deleting.";
    EXPECT_EQ(manualRemovalHint("Foo", "/Applications/Foo.app", false),
              QStringList({manual, review, heuristic}).join('\n'));
    EXPECT_EQ(manualRemovalHint("Foo", "/Applications/Foo.app", true),
              QStringList({"Prefer the listed uninstaller when available.", manual, review, heuristic}).join('\n'));
}

TEST_F(ApplicationsTest, SortedByFootprintAcrossBothFolders)
{
    makeBundle(systemApps(), "Small.app", {}, false, 4096);
    makeBundle(systemApps(), "Large.app", {}, false, 40960);
    makeBundle(homeApps(), "Tiny.app", {}, false, 4096);
    leftover("Caches/Tiny/", 81920); // its leftovers make it the largest
    makeBundle(homeApps(), "Same.app", {}, false, 4096);

    // Tiny counts 4096 + 81920 = 86016 bytes and passes Large with 40960. Small and Same tie at
    // 4096, and the system folder's item goes first; sorting ties by name would swap them.
    EXPECT_EQ(ids(scanApplications(IgnoreStore())),
              (QStringList{"home/Applications/Tiny.app", "root/Applications/Large.app", "root/Applications/Small.app",
                           "home/Applications/Same.app"}));
}

} // namespace
