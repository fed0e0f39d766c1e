/*
 * Checks how the children of developer caches are filtered, named, dated, given icons and given
 * the tokens of the tools that remove them. The tests build simulator device folders and Xcode
 * archives on disk, replace xcrun with a fake, and call the listing functions directly, on a
 * worker thread where a tool is run or a tree is measured. Simulator availability is cached across
 * calls, and the tool path, the timeout and the inventories are shared settings too, so the
 * fixture resets them around each test. Other checks cover the small filters and conversions for
 * runtimes, findings and photos.
 */
#include "UpkeepTestSupport.h"
#include "scan/DeveloperCacheListings.h"
#include "platform/Json.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"
#include "scan/InventoryServices.h"
#include "scan/ScanService.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

namespace {

using ChildRecord = FileSizer::ChildRecord;

// These have the shape of real UUIDs because a device folder gets its removal token only under
// such a name.
const QString kUdidA = QStringLiteral("0A1B2C3D-1111-2222-3333-444455556666");
const QString kUdidB = QStringLiteral("0A1B2C3D-1111-2222-3333-777788889999");
const QString kUdidC = QStringLiteral("0A1B2C3D-1111-2222-3333-AAAABBBBCCCC");

QByteArray plist(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>"
        + body + "</dict></plist>\n";
}

// The text goes in unescaped, so it must not contain characters that are special in XML.
QByteArray entry(const QByteArray &key, const QByteArray &text)
{
    return "<key>" + key + "</key><string>" + text + "</string>";
}

// The name is what follows the last slash, so the path must not end in one. Size and date are
// fixed, which lets a record built twice from the same path compare equal.
ChildRecord record(const QString &path)
{
    return ChildRecord{path.mid(path.lastIndexOf('/') + 1), path, 4096, Json::distantPast()};
}

class DeveloperCacheListingsTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        // Points at a tool that doesn't exist, so a test that sets up no fake can't run the
        // machine's own xcrun.
        SystemPaths::setTool(SystemPaths::Xcrun, env.path("tools/missing-xcrun"));
        // The answer outlives a test, so one left by an earlier test in the same process would
        // hide this test's listing.
        DeveloperCacheListings::clearSimulatorAvailability();
    }
    void TearDown() override
    {
        DeveloperCacheListings::clearSimulatorAvailability();
        // Static, and one test lowers it to 300 ms. Without this the tests after it would keep the
        // short limit.
        DeveloperCacheListings::simulatorListingTimeoutMs = 30'000;
        InventoryServices::setShared(InventoryServices::unavailable());
        SystemPaths::reset();
    }

    QString fakeXcrun(const QByteArray &output, int status = 0, double sleep = 0)
    {
        const QString tool = FakeTool::create(env.path("tools"), "xcrun", {output, "", status, sleep});
        SystemPaths::setTool(SystemPaths::Xcrun, tool);
        return tool;
    }

    // A simulator device folder with its metadata.
    QString device(const QString &udid, const QByteArray &plistBody)
    {
        const QString folder = env.makeFolder("home/Library/Developer/CoreSimulator/Devices/" + udid);
        // Null and empty differ here: a default QByteArray writes no device.plist, while an empty
        // text would write one with an empty dictionary.
        if (!plistBody.isNull())
            env.writeText("home/Library/Developer/CoreSimulator/Devices/" + udid + "/device.plist", plist(plistBody));
        return folder;
    }

    // An archive in a date folder of the Archives folder, with an archived
    // iOS application ("Products/Applications/<app>").
    QString archive(const QString &name, const QByteArray &infoBody, const QByteArray &appInfoBody = QByteArray(),
                    const QString &app = "Runner.app")
    {
        // The date folder is part of the path because archives are listed from the folders one
        // level below Archives.
        const QString relative = "home/Library/Developer/Xcode/Archives/2024-01-05/" + name;
        const QString folder = env.makeFolder(relative);
        // As with devices, a null body means the file isn't written at all.
        if (!infoBody.isNull())
            env.writeText(relative + "/Info.plist", plist(infoBody));
        if (!appInfoBody.isNull())
            env.writeText(relative + "/Products/Applications/" + app + "/Info.plist", plist(appInfoBody));
        return folder;
    }
};

// The path is relative to the archive's Products folder, so it stands for
// Products/Applications/Runner.app.
const QByteArray kRunnerApp = entry("ApplicationPath", "Applications/Runner.app");

TEST_F(DeveloperCacheListingsTest, ListsOnlyFoldersTheRuleMayList)
{
    const QString avd = env.makeFolder("avd/Pixel_7_API_34.avd");
    const QString ini = env.makeFile("avd/Pixel_7_API_34.ini", 10);
    const QString cache = env.makeFolder("avd/cache");
    // The last record names a folder that was never created, so it must be dropped although its
    // name fits the rule.
    const QList<ChildRecord> records{record(avd), record(ini), record(cache), record(env.path("avd/gone.avd"))};

    // The android.avd rule wants a folder ending in .avd, which excludes both the .ini file and
    // the cache folder. The derived data rule below takes either folder.
    EXPECT_EQ(DeveloperCacheListings::listableChildren(records, {}, "android.avd"), QList<ChildRecord>{record(avd)});
    EXPECT_EQ(DeveloperCacheListings::listableChildren(records, {}, "xcode.derived_data"),
              (QList<ChildRecord>{record(avd), record(cache)}));
    // The second argument lists names to leave out.
    EXPECT_EQ(DeveloperCacheListings::listableChildren(records, {"cache"}, "xcode.derived_data"), QList<ChildRecord>{record(avd)});
    EXPECT_EQ(DeveloperCacheListings::childDisplayName("Pixel_7_API_34.avd", avd, "android.avd"), "Pixel 7 API 34");
}

TEST_F(DeveloperCacheListingsTest, DisplayNamesFollowTheRule)
{
    struct Case {
        const char *rule;
        const char *name;
        const char *expected;
    };
    // Derived data drops the part after the last hyphen if it is at least 20 lowercase letters or
    // digits and something stands before the hyphen. abcdefghij0123456789 has 20 characters and
    // goes, abcdefghij012345678 has 19 and stays. A dot in the ending also keeps the whole name,
    // and My-App keeps its own hyphen.
    const QList<Case> cases = {
        {"ruby.gem_home", "3.2.0", "Ruby 3.2.0 gems"},
        {"java.jdks_library", "temurin-21.jdk", "temurin-21"},
        {"android.avd", "cache", "cache"},
        {"xcode.simulator_runtimes_user", "iOS 17.2.simruntime", "iOS 17.2.simruntime"},
        {"xcode.derived_data", "ModuleCache.noindex", "ModuleCache.noindex"},
        {"xcode.derived_data", "SDKExplicitPrecompiledModules", "SDKExplicitPrecompiledModules"},
        {"xcode.derived_data", "Index.noindex", "Index.noindex"},
        {"xcode.derived_data", "MyApp-abcdefghijklmnopqrstuvwxyz12", "MyApp"},
        {"xcode.derived_data", "My-App-abcdefghij0123456789", "My-App"},
        {"xcode.derived_data", "MyApp-abcdefghij012345678", "MyApp-abcdefghij012345678"},
        {"xcode.derived_data", "-abcdefghijklmnopqrstuvwxyz12", "-abcdefghijklmnopqrstuvwxyz12"},
        {"xcode.derived_data", "MyApp-abcdefghij0123456789.tmp", "MyApp-abcdefghij0123456789.tmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeveloperCacheListings::childDisplayName(c.name, env.path(QString("x/") + c.name), c.rule), c.expected);
    }
}

TEST_F(DeveloperCacheListingsTest, SimulatorDevicesShowTheirNameRuntimeAndAvailability)
{
    // The first device is unavailable and the second available. The other two folders made below
    // don't appear in the listing.
    fakeXcrun(R"({"devices":{"com.apple.CoreSimulator.SimRuntime.iOS-17-2":[
        {"udid":"0A1B2C3D-1111-2222-3333-444455556666","isAvailable":false,"name":"iPhone 15"},
        {"udid":"0A1B2C3D-1111-2222-3333-777788889999","isAvailable":true}]}})");
    const QString a
        = device(kUdidA, entry("name", "iPhone 15") + entry("runtime", "com.apple.CoreSimulator.SimRuntime.iOS-17-2"));
    // This runtime is the bare prefix with nothing after it, so no runtime is shown in brackets.
    const QString b
        = device(kUdidB, entry("name", "iPad Air") + entry("runtime", "com.apple.CoreSimulator.SimRuntime."));
    const QString c = device(kUdidC, entry("runtime", "com.apple.CoreSimulator.SimRuntime.iOS-17-2"));
    const QString d = device("0A1B2C3D-1111-2222-3333-DDDDEEEEFFFF", QByteArray());

    const auto name = [](const QString &path, const QString &rule) {
        return onWorkerThread([&] { return DeveloperCacheListings::childDisplayName(lastPathComponent(path), path, rule); });
    };
    // The runtime loses its prefix and its hyphens become blanks: iOS-17-2 is shown as iOS 17 2.
    EXPECT_EQ(name(a, "xcode.core_simulator"), "iPhone 15 (iOS 17 2) — unavailable");
    EXPECT_EQ(name(b, "xcode.core_simulator"), "iPad Air");
    // A device without a usable name keeps its folder name.
    EXPECT_EQ(name(c, "xcode.core_simulator"), kUdidC);
    EXPECT_EQ(name(d, "xcode.core_simulator"), lastPathComponent(d));
    // The path alone makes a device folder, whatever rule listed it.
    EXPECT_EQ(name(a, "other.rule"), "iPhone 15 (iOS 17 2) — unavailable");
}

TEST_F(DeveloperCacheListingsTest, AvailabilityMapReadsBooleansAndTextsAndIsCachedUntilCleared)
{
    const QString xcrun = fakeXcrun(R"json({"devices":{
        "runtime-a":[{"udid":"A","isAvailable":true},{"udid":"B","isAvailable":false},
                     {"udid":"C","isAvailable":"YES"},{"udid":"D","isAvailable":"NO"},
                     {"udid":"E","isAvailable":" +007"},{"udid":"F","isAvailable":"(null)"},
                     {"udid":"G","isAvailable":1},{"udid":"","isAvailable":false},{"isAvailable":false},
                     "not a device"],
        "runtime-b":{"udid":"H","isAvailable":false},
        "runtime-c":[{"udid":"A","isAvailable":false}]}})json");
    // Texts count as true for YES, and for " +007", where a nonzero digit follows the blank, sign
    // and zeros; NO and (null) are false. The number 1 for G, an empty or missing udid, an entry
    // that is no object and a runtime that holds no list are skipped. A is true under runtime-a
    // and false under runtime-c, and ends up false.
    const QHash<QString, bool> expected{{"A", false}, {"B", false}, {"C", true},
                                        {"D", false}, {"E", true},  {"F", false}};
    EXPECT_EQ(onWorkerThread([] { return DeveloperCacheListings::simulatorAvailability(); }), expected);
    EXPECT_EQ(onWorkerThread([] { return DeveloperCacheListings::simulatorAvailability(); }), expected);
    // The second call was answered from the cache, so the tool ran once.
    ASSERT_EQ(FakeTool::calls(xcrun).size(), 1);
    EXPECT_EQ(FakeTool::calls(xcrun).first(), (QStringList{"simctl", "list", "devices", "-j"}));

    DeveloperCacheListings::clearSimulatorAvailability();
    onWorkerThread([] { return DeveloperCacheListings::simulatorAvailability(); });
    EXPECT_EQ(FakeTool::calls(xcrun).size(), 2);
}

TEST_F(DeveloperCacheListingsTest, AFailedDeviceListingMeansEveryDeviceIsAvailableUntilTheNextScan)
{
    struct Case {
        const char *name;
        FakeToolScript script;
        bool present;
    };
    // Says that the device is unavailable. The hanging tool would print this, so a wait that
    // ignored the timeout would be noticed by the checks below.
    const QByteArray listing
        = R"({"devices":{"r":[{"udid":"0A1B2C3D-1111-2222-3333-444455556666","isAvailable":false}]}})";
    const QList<Case> cases = {
        {"not installed", {}, false},
        {"fails", {"", "xcrun: error: unable to find utility \"simctl\"", 72}, true},
        {"prints garbage", {"Devices:\n-- iOS 17.2 --\n", "", 0}, true},
        {"prints JSON of another shape", {R"({"devices":[]})", "", 0}, true},
        {"hangs", {listing, "", 0, 30}, true},
    };
    // Short enough that the hanging case doesn't hold up the test run; TearDown restores the usual
    // limit.
    DeveloperCacheListings::simulatorListingTimeoutMs = 300;
    const QString a = device(kUdidA, entry("name", "iPhone 15"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty answer is cached as well. Without clearing it, the cases after the first would
        // pass without running their tool.
        DeveloperCacheListings::clearSimulatorAvailability();
        if (c.present)
            SystemPaths::setTool(SystemPaths::Xcrun, FakeTool::create(env.path("tools"), "xcrun", c.script));
        else
            SystemPaths::setTool(SystemPaths::Xcrun, env.path("tools/none"));
        EXPECT_TRUE(onWorkerThread([] { return DeveloperCacheListings::simulatorAvailability(); }).isEmpty());
        // No answer must never mark a device as unavailable, because that would offer devices
        // still in use for removal.
        EXPECT_FALSE(onWorkerThread([&] { return DeveloperCacheListings::isUnavailableSimulatorDevice(a); }));
        EXPECT_TRUE(onWorkerThread([&] { return DeveloperCacheListings::unavailableDevicePaths({a}); }).isEmpty());
        EXPECT_EQ(onWorkerThread([&] { return DeveloperCacheListings::childDisplayName(kUdidA, a, "xcode.core_simulator"); }),
                  "iPhone 15");
    }
    // The empty answer is kept: a tool that works now is not asked again
    // before the next scan starts.
    const QString working = FakeTool::create(env.path("other-tools"), "xcrun", {listing});
    SystemPaths::setTool(SystemPaths::Xcrun, working);
    EXPECT_TRUE(onWorkerThread([] { return DeveloperCacheListings::simulatorAvailability(); }).isEmpty());
    EXPECT_TRUE(FakeTool::calls(working).isEmpty());
}

TEST_F(DeveloperCacheListingsTest, UnavailableDevicesKeepTheirOrderAndUnknownOnesCountAsAvailable)
{
    fakeXcrun(R"({"devices":{"r":[{"udid":"0A1B2C3D-1111-2222-3333-444455556666","isAvailable":false},
        {"udid":"0A1B2C3D-1111-2222-3333-777788889999","isAvailable":true},
        {"udid":"0A1B2C3D-1111-2222-3333-AAAABBBBCCCC","isAvailable":"NO"}]}})");
    const QString base = env.path("home/Library/Developer/CoreSimulator/Devices/");
    // The order differs from the tool's listing, one device is unknown to the tool and one path
    // ends in a slash. The result follows the order given here and returns the paths as they were
    // written, slash included.
    const QStringList paths{base + kUdidC, base + kUdidB, base + "0A1B2C3D-0000-0000-0000-000000000000",
                            base + kUdidA + "/"};
    EXPECT_EQ(onWorkerThread([&] { return DeveloperCacheListings::unavailableDevicePaths(paths); }),
              (QStringList{base + kUdidC, base + kUdidA + "/"}));
}

TEST_F(DeveloperCacheListingsTest, ArchiveDescriptions)
{
    struct Case {
        const char *name;
        QByteArray info;
        QByteArray appInfo;
        QString expected;
    };
    // The application's name leads and the archive's name follows in brackets, as in Demo (Demo
    // Release). The brackets are left out when both names agree apart from case and outer blanks,
    // or when the archive is called Runner. A blank display name gives way to CFBundleName. A
    // build number shows only beside a short version: 1.2 and 34 give 1.2 (34), while 34 alone
    // adds nothing.
    const QList<Case> cases = {
        {"no Info.plist", QByteArray(), QByteArray(), "NoInfo"},
        {"Runner twice", entry("Name", "Runner") + kRunnerApp, entry("CFBundleDisplayName", "Runner"), "Runner"},
        {"same name other case", entry("Name", "my app") + kRunnerApp, entry("CFBundleName", " My App "), "My App"},
        {"Runner archive name", entry("Name", "Runner") + kRunnerApp, entry("CFBundleDisplayName", "Flutter Demo"),
         "Flutter Demo"},
        {"differing name", entry("Name", " Demo Release \n") + kRunnerApp, entry("CFBundleDisplayName", "Demo"),
         "Demo (Demo Release)"},
        {"display name empty", entry("Name", "Arch") + kRunnerApp,
         entry("CFBundleDisplayName", "  ") + entry("CFBundleName", "Named"), "Named (Arch)"},
        {"no application", entry("Name", "Arch"), QByteArray(), "Arch"},
        {"no name at all", entry("Other", "x"), QByteArray(), "Fallback"},
        {"short version only",
         entry("Name", "Arch") + "<key>ApplicationProperties</key><dict>" + entry("CFBundleShortVersionString", "1.2")
             + "</dict>",
         QByteArray(), "Arch 1.2"},
        {"version and build",
         entry("Name", "Arch") + "<key>ApplicationProperties</key><dict>" + entry("CFBundleShortVersionString", "1.2")
             + entry("CFBundleVersion", "34") + "</dict>",
         QByteArray(), "Arch 1.2 (34)"},
        {"build only",
         entry("Name", "Arch") + "<key>ApplicationProperties</key><dict>" + entry("CFBundleVersion", "34") + "</dict>",
         QByteArray(), "Arch"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the cases are constant and the application path still has to be moved
        // into its dictionary.
        QByteArray info = c.info;
        // The application path sits inside the application properties.
        if (info.contains("ApplicationPath"))
            info = info.replace(kRunnerApp, "<key>ApplicationProperties</key><dict>" + kRunnerApp + "</dict>");
        const QString folder = QString(c.name).replace(' ', '_');
        const QString path = archive(folder + ".xcarchive", info, c.appInfo);
        // The fallback is passed separately from the path. Two cases use a distinct one, which
        // shows that the title comes from this argument with .xcarchive removed and not from the
        // folder on disk.
        const QString fallback = QString(c.name) == "no Info.plist" ? "NoInfo.xcarchive"
            : QString(c.name) == "no name at all"                   ? "Fallback.xcarchive"
                                                                    : folder + ".xcarchive";
        EXPECT_EQ(DeveloperCacheListings::archiveDisplayName(path, fallback), c.expected);
    }
}

TEST_F(DeveloperCacheListingsTest, ArchiveCreationDateFollowsTheTitle)
{
    const QString path = archive("Dated.xcarchive",
                                 entry("Name", "Arch") + "<key>CreationDate</key><date>2024-01-05T10:30:00Z</date>");
    const QString text = DeveloperCacheListings::archiveDisplayName(path, "Dated.xcarchive");
    ASSERT_TRUE(text.startsWith("Arch — ")) << text.toStdString();
    // Only the year is checked, since the rest of the text depends on how the date is formatted.
    // The chosen moment falls in 2024 in any time zone.
    EXPECT_TRUE(text.contains("2024")) << text.toStdString();
    // An undated value under the key adds nothing.
    const QString undated = archive("Undated.xcarchive", entry("Name", "Arch") + entry("CreationDate", "yesterday"));
    EXPECT_EQ(DeveloperCacheListings::archiveDisplayName(undated, "Undated.xcarchive"), "Arch");
}

TEST_F(DeveloperCacheListingsTest, ArchivedApplicationsAndTheirIcons)
{
    const QByteArray props = "<key>ApplicationProperties</key><dict>" + kRunnerApp + "</dict>";
    const QString ios = archive("Ios.xcarchive", props, entry("CFBundleName", "Ios"));
    const QString app = ios + "/Products/Applications/Runner.app";
    // makeFile takes paths below the environment's root, so the root and its slash are cut from
    // the absolute path.
    env.makeFile(app.mid(env.root().size() + 1) + "/AppIcon60x60@2x.png", 100);
    env.makeFile(app.mid(env.root().size() + 1) + "/AppIcon76x76@2x~ipad.png", 5000);
    env.makeFile(app.mid(env.root().size() + 1) + "/AppIcon40x40@2x.png", 200);
    env.makeFile(app.mid(env.root().size() + 1) + "/LaunchImage.png", 9000);
    env.makeFile(app.mid(env.root().size() + 1) + "/AppIcon-empty60x60.png", 0);
    EXPECT_EQ(DeveloperCacheListings::archivedAppPath(ios), app);
    // Size alone doesn't decide: the 60x60 icon has 100 bytes and wins over the 40x40 one with 200
    // and the iPad one with 5000. The larger launch image is no application icon, and the empty
    // file is skipped.
    EXPECT_EQ(DeveloperCacheListings::archiveAppIcon(ios), app + "/AppIcon60x60@2x.png");
    env.makeFile(app.mid(env.root().size() + 1) + "/AppIcon60x60@3x.png", 300);
    // Of the two 60x60 icons, the @3x one with 300 bytes replaces the @2x one with 100.
    EXPECT_EQ(DeveloperCacheListings::archiveAppIcon(ios), app + "/AppIcon60x60@3x.png");

    const auto candidate = DeveloperCacheListings::appIconCandidate("AppIcon76x76@2x~ipad.png", app);
    ASSERT_TRUE(candidate);
    EXPECT_EQ(candidate->priority, 1);
    EXPECT_EQ(candidate->size, 5000);
    // An empty file is no candidate, just like a missing one.
    EXPECT_EQ(DeveloperCacheListings::appIconCandidate("AppIcon-empty60x60.png", app), std::nullopt);
    EXPECT_EQ(DeveloperCacheListings::appIconCandidate("missing.png", app), std::nullopt);

    // A macOS application is its own icon.
    const QString mac = archive("Mac.xcarchive", props);
    // The Contents folder is what marks the bundle as a macOS application; there is no Info.plist
    // yet when the icon is asked for.
    env.makeFolder(mac.mid(env.root().size() + 1) + "/Products/Applications/Runner.app/Contents");
    EXPECT_EQ(DeveloperCacheListings::archiveAppIcon(mac), mac + "/Products/Applications/Runner.app");
    // For such a bundle the properties are read from Contents/Info.plist and not from the top
    // folder.
    env.writeText(mac.mid(env.root().size() + 1) + "/Products/Applications/Runner.app/Contents/Info.plist",
                  plist(entry("CFBundleDisplayName", "Mac Tool")));
    EXPECT_EQ(DeveloperCacheListings::bundleInfo(mac + "/Products/Applications/Runner.app")->value("CFBundleDisplayName"),
              "Mac Tool");

    // The archive's metadata cannot lead the search out of its products.
    env.makeFolder("home/Library/Developer/Xcode/Archives/2024-01-05/Escape.xcarchive/Products");
    const QString escape
        = archive("Escape.xcarchive",
                  "<key>ApplicationProperties</key><dict>"
                      + entry("ApplicationPath", "../../Ios.xcarchive/Products/Applications/Runner.app") + "</dict>");
    EXPECT_EQ(DeveloperCacheListings::archivedAppPath(escape), std::nullopt);
    EXPECT_EQ(DeveloperCacheListings::archiveAppIcon(escape), std::nullopt);
    // No application folder at the named place.
    const QString gone = archive("Gone.xcarchive", props);
    EXPECT_EQ(DeveloperCacheListings::archivedAppPath(gone), std::nullopt);
}

TEST_F(DeveloperCacheListingsTest, ArchivesAreListedFromTheDateFoldersLargestFirst)
{
    const QString archives = env.makeFolder("home/Library/Developer/Xcode/Archives");
    env.makeFile("home/Library/Developer/Xcode/Archives/2024-01-05/Small.xcarchive/Info.plist", 4096);
    // Packages inside an archive are measured too.
    env.makeFile("home/Library/Developer/Xcode/Archives/2024-01-05/Big.xcarchive/Products/Applications/B.app/bin",
                 3 * 4096);
    // Holds no bytes, so it isn't listed.
    env.makeFolder("home/Library/Developer/Xcode/Archives/2024-01-05/Empty.xcarchive");
    // The name fits but this is a plain file, so it is left out. The next two folders are dropped
    // for an uppercase suffix and for lying directly in Archives, outside a date folder.
    env.makeFile("home/Library/Developer/Xcode/Archives/2024-01-05/File.xcarchive", 4096);
    env.makeFile("home/Library/Developer/Xcode/Archives/2024-01-05/Other.XCARCHIVE/x", 4096);
    env.makeFile("home/Library/Developer/Xcode/Archives/2024-02-01/Mid.xcarchive/x", 2 * 4096);
    env.makeFile("home/Library/Developer/Xcode/Archives/Loose.xcarchive/x", 4096);
    env.makeFile("home/Library/Developer/Xcode/Archives/notes.txt", 10);

    const QList<ChildRecord> records = onWorkerThread([&] { return DeveloperCacheListings::listXcodeArchives(archives); });
    QStringList names;
    for (const ChildRecord &r : records)
        names.append(r.name);
    // Ordered by size across the date folders: three, two and one times 4096 bytes, so Mid from
    // February stands between the two January archives.
    EXPECT_EQ(names, (QStringList{"Big.xcarchive", "Mid.xcarchive", "Small.xcarchive"}));
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].path, archives + "/2024-01-05/Big.xcarchive");
    // The binary is the only file in the archive, so the archive's size must equal the space that
    // one file takes.
    EXPECT_EQ(records[0].size,
              allocatedBytesOf(archives + "/2024-01-05/Big.xcarchive/Products/Applications/B.app/bin"));
    EXPECT_GT(records[0].modified, Json::distantPast());

    // A missing Archives folder gives an empty list, not an error.
    EXPECT_TRUE(onWorkerThread([&] { return DeveloperCacheListings::listXcodeArchives(env.path("nowhere")); }).isEmpty());
}

TEST_F(DeveloperCacheListingsTest, ArchiveChildrenCarryDescriptionAndIcon)
{
    const QByteArray props = "<key>ApplicationProperties</key><dict>" + kRunnerApp + "</dict>";
    const QString ios = archive("Ios.xcarchive", entry("Name", "Release") + props, entry("CFBundleName", "Ios"));
    env.makeFile(ios.mid(env.root().size() + 1) + "/Products/Applications/Runner.app/AppIcon60x60@2x.png", 100);
    // The path ends in a slash, and the child expected below has none, so building children also
    // normalises the path.
    const ChildRecord r{"Ios.xcarchive", ios + "/", 8192, Json::fromReferenceSeconds(1000)};
    const QList<FindingChild> children = DeveloperCacheListings::makeFindingChildren({r}, "xcode.archives");
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children[0],
              FindingChild::make(ios, 8192, "Ios (Release)", Json::fromReferenceSeconds(1000), std::nullopt,
                                 std::nullopt, ios + "/Products/Applications/Runner.app/AppIcon60x60@2x.png"));
    // Other rules get no icon.
    const QList<FindingChild> plain = DeveloperCacheListings::makeFindingChildren({r}, "xcode.derived_data");
    EXPECT_EQ(plain[0].iconPath, std::nullopt);
    // Without the archives rule the child also keeps its plain folder name, although the path is
    // the same archive.
    EXPECT_EQ(plain[0].name, "Ios.xcarchive");
}

TEST_F(DeveloperCacheListingsTest, PurgeFiltersAndConversions)
{
    using Entry = SimulatorRuntimeInventory::RuntimeEntry;
    const QDateTime when = Json::fromReferenceSeconds(5000);
    // The last value is the number of devices using the runtime: 2 here, and 0 for the entry after
    // it, which alone counts as unused.
    const Entry used{"/rt/iOS 17.simruntime/", "iOS 17.2", "2 devices", 4096, when, "simctl-runtime:ios-17", 2};
    const Entry unused{"/rt/iOS 16.simruntime", "iOS 16.4", "no devices", 8192, when, std::nullopt, 0};
    EXPECT_EQ(DeveloperCacheListings::unusedRuntimes({used, unused, used}), QList<Entry>{unused});
    EXPECT_EQ(
        FindingChild::makeFromRuntimeEntries({used, unused}),
        (QList<FindingChild>{FindingChild::make("/rt/iOS 17.simruntime", 4096, "iOS 17.2", when, QString("2 devices"),
                                                QString("simctl-runtime:ios-17"), std::nullopt),
                             FindingChild::make("/rt/iOS 16.simruntime", 8192, "iOS 16.4", when, QString("no devices"),
                                                std::nullopt, std::nullopt)}));

    const FindingChild plain = FindingChild::make("/avd/a.avd", 1, "a", when, std::nullopt, std::nullopt, std::nullopt);
    FindingChild shouting = plain;
    // The text is matched without regard to case. The child with another detail and the one with
    // no detail at all are both left out.
    shouting.detail = "MISSING SYSTEM IMAGE (avdmanager could not load this AVD)";
    FindingChild fine = plain;
    fine.detail = "Pixel 7 · Android 14";
    EXPECT_EQ(DeveloperCacheListings::missingImageChildren({plain, shouting, fine}), QList<FindingChild>{shouting});
}

TEST_F(DeveloperCacheListingsTest, SmallConversionsOfTheLastPhases)
{
    // Given with a slash at the end, yet findingPaths below expects /a, so the finding stores a
    // normalised path.
    Finding safe = Finding::make(QUuid::createUuid(), "/a/", 10, "r", "c", Safety::safeRegenerable, "", {}, {}, {}, {},
                                 {}, {}, {}, {});
    Finding review = safe;
    review.safety = Safety::review;
    review.path = "/b";
    EXPECT_EQ(DeveloperCacheListings::safeFindingsOnly({review, safe, review}), QList<Finding>{safe});
    EXPECT_EQ(DeveloperCacheListings::findingPaths({review, safe}), (QStringList{"/b", "/a"}));
    InstalledItem item;
    item.primaryPath = "/Applications/X.app";
    // The same item twice gives its path twice: duplicates are kept.
    EXPECT_EQ(DeveloperCacheListings::installedPrimaryPaths({item, item}), (QStringList{item.primaryPath, item.primaryPath}));

    const auto photo = [](const QString &id, qint64 size) {
        SimilarPhoto p;
        p.id = id;
        p.path = id;
        p.size = size;
        return p;
    };
    const SimilarPhotoGroup group
        = SimilarPhotoGroup::make({photo("/p/1.jpg", 300), photo("/p/2.jpg", 200), photo("/p/3.jpg", 100)});
    EXPECT_EQ(SimilarPhotoGroup::sumRemovableBytes(7, {}), 7);
    // The sum starts at the 7 given and each group adds 300 bytes, so two groups give 607. With no
    // groups the 7 comes back as it is.
    EXPECT_EQ(SimilarPhotoGroup::sumRemovableBytes(7, {group, group}), 7 + 2 * 300);
}

TEST_F(DeveloperCacheListingsTest, DeviceChildrenGetTheTokensOfTheirOfficialRemovers)
{
    const QDateTime when = Json::fromReferenceSeconds(5000);
    const auto child = [&](const QString &path, const QString &name = "x") {
        return FindingChild::make(path, 4096, name, when, std::nullopt, std::nullopt, std::nullopt);
    };

    // Simulator devices: a real device folder with a UUID name.
    const QString a = device(kUdidA, entry("name", "iPhone"));
    // The name is a proper UUID but there is no device.plist; the next folder has the file but no
    // UUID. Either one is enough to return the child unchanged.
    const QString noPlist = device(kUdidB, QByteArray());
    const QString notUuid = device("not-a-uuid", entry("name", "x"));
    // The path is passed with a slash at its end, and the token must still hold the folder name
    // alone, without an empty part.
    EXPECT_EQ(DeveloperCacheListings::withNativeReclaimToken(child(a + "/"), "xcode.core_simulator").reclaimToken,
              "simctl-device:" + kUdidA);
    EXPECT_EQ(DeveloperCacheListings::withNativeReclaimToken(child(a + "/"), "xcode.core_simulator").path, a);
    EXPECT_EQ(DeveloperCacheListings::withNativeReclaimToken(child(noPlist), "xcode.core_simulator"), child(noPlist));
    EXPECT_EQ(DeveloperCacheListings::withNativeReclaimToken(child(notUuid), "xcode.core_simulator"), child(notUuid));
    // The folder is a valid device, but the token is given only under the simulator rule.
    EXPECT_EQ(DeveloperCacheListings::withNativeReclaimToken(child(a), "xcode.derived_data"), child(a));

    // Virtual devices: name and status from the Android inventory.
    InventoryServices services = InventoryServices::unavailable();
    services.androidVirtualDevice = [](const QString &folder) -> std::optional<AndroidVirtualDeviceInfo> {
        if (folder.endsWith("/Pixel_7.avd"))
            return AndroidVirtualDeviceInfo{
                "Pixel_7", "Missing system image (avdmanager could not load this AVD) — safe to delete"};
        // A name that starts with a hyphen would be read as an option by the command it is passed
        // to, so this device must get no token and its child stays unchanged.
        if (folder.endsWith("/evil.avd"))
            return AndroidVirtualDeviceInfo{"-rf", "x"};
        return std::nullopt;
    };
    services.huaweiEmulatorToolFound = [] { return true; };
    // The inventories are shared by the whole process; TearDown puts the unavailable ones back.
    InventoryServices::setShared(services);
    const FindingChild pixel = DeveloperCacheListings::withNativeReclaimToken(child("/avd/Pixel_7.avd"), "android.avd");
    EXPECT_EQ(pixel.reclaimToken, "avdmanager:Pixel_7");
    EXPECT_EQ(pixel.detail, "Missing system image (avdmanager could not load this AVD) — safe to delete");
    EXPECT_EQ(DeveloperCacheListings::withNativeReclaimToken(child("/avd/evil.avd"), "android.avd"), child("/avd/evil.avd"));
    EXPECT_EQ(DeveloperCacheListings::withNativeReclaimToken(child("/avd/unknown.avd"), "android.avd"), child("/avd/unknown.avd"));

    // Huawei emulators, only with the emulator's tool.
    const FindingChild mate = DeveloperCacheListings::withNativeReclaimToken(child("/hw/Mate", "Mate"), "other.huawei_emulator");
    // The token carries the child's display name and not its path.
    EXPECT_EQ(mate.reclaimToken, "huawei-emu:Mate");
    EXPECT_EQ(mate.detail, "Delete with DevEco Emulator -delete");
    FindingChild described = child("/hw/P60", "P60");
    described.detail = "HarmonyOS 4";
    // The removal hint fills in only where no detail exists, so a text from the inventory is kept.
    EXPECT_EQ(DeveloperCacheListings::withNativeReclaimToken(described, "other.huawei_emulator").detail, "HarmonyOS 4");
    services.huaweiEmulatorToolFound = [] { return false; };
    InventoryServices::setShared(services);
    // Without the tool a token could not be acted on, so the list comes back unchanged and in the
    // same order, with no hint in the details either.
    EXPECT_EQ(DeveloperCacheListings::mapChildrenWithReclaimTokens({child("/hw/Mate", "Mate"), child("/hw/P60", "P60")},
                                                        "other.huawei_emulator"),
              (QList<FindingChild>{child("/hw/Mate", "Mate"), child("/hw/P60", "P60")}));
}

} // namespace
