/*
 * Tests the shared emulator rules, the command runner and the app listing for iOS simulator
 * devices. The rule tests call plain functions with values at and beside their limits, and one
 * compares size totals with exact 128-bit arithmetic. The runner tests use scripted tools and
 * small folders. The simulator tests build a device folder with data and bundle containers, whose
 * metadata ties them to an app identifier, and check how containers are joined, measured, filtered
 * and sorted. A folder counts as a device only with a device.plist and in the expected location,
 * so those tests create that file before they expect items.
 */
#include "support/TestData.h"
#include "inventories/EmulatorContentInventory.h"
#include "platform/PathUtils.h"
#include "rules/FileSizer.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <limits>
#include <random>
#include <gtest/gtest.h>

using namespace EmulatorContentInventory;
using Kind = EmulatorReclaimItem::Kind;

namespace {
// Holds property lists in binary form, which the tests copy into place because xmlPlist() can
// write only the XML form.
const QString kData = testDataFolder() + QStringLiteral("/simulators/");
const QString kUdid = QStringLiteral("6A1F0C3E-9B7D-4E2A-8C11-0F5D2B7A9E44");

// The body goes in unescaped, so callers must pass well-formed key and value elements.
QByteArray xmlPlist(const QString &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body.toUtf8()
         + "</dict></plist>\n";
}

// Writes the one key that links a container folder to its app. The folder's own name says nothing
// about the owner.
QByteArray metadata(const QString &bundleId)
{
    return xmlPlist("<key>MCMMetadataIdentifier</key><string>" + bundleId + "</string>");
}

class SimulatorDeviceTest : public IsolatedTest {
protected:
    // devicePath() is absolute and serves for calls and expectations, while rel() names the same
    // folder relative to the root of `env`, for the calls that create files. The two must stay in
    // step.
    QString devicePath() const { return env.home() + "/Library/Developer/CoreSimulator/Devices/" + kUdid; }
    QString rel(const QString &relative) const { return "home/Library/Developer/CoreSimulator/Devices/" + kUdid + "/" + relative; }

    void makeDevice() { env.writeText(rel("device.plist"), xmlPlist("<key>UDID</key><string>" + kUdid + "</string>")); }

    // A data container owned by `bundleId` holding `bytes` of data.
    QString dataContainer(const QString &name, const QString &bundleId, qint64 bytes)
    {
        const QString folder = "data/Containers/Data/Application/" + name;
        // The metadata file takes up space too, so the measured size of a container exceeds
        // `bytes`.
        env.writeText(rel(folder + "/.com.apple.mobile_container_manager.metadata.plist"), metadata(bundleId));
        env.makeFile(rel(folder + "/Documents/store.db"), bytes);
        return env.path(rel(folder));
    }

    QString bundleFolder(const QString &name) { return env.makeFolder(rel("data/Containers/Bundle/Application/" + name)); }

    // Expected sizes come from the same FileSizer that rules elsewhere use, so metadata and folder
    // overhead need not be worked out by hand.
    static qint64 measured(const QString &folder) { return FileSizer::directorySize(folder).bytes; }
};
} // namespace

TEST(EmulatorContentRules, DeviceClassesHoldAtTheirBoundaries)
{
    // The path ends in the UDID, so a name equal to it means that the device has no readable name
    // of its own.
    const QString path = "/x/CoreSimulator/Devices/" + kUdid;
    struct Case {
        qint64 size;
        QString name;
        std::optional<bool> expected;
    };
    // Up to 1,024 bytes there is no verdict. A named device is purgeable from 1,025 bytes, but one
    // known only by its UDID, in either letter case, needs 262,144. Both stop at 50,331,648 bytes,
    // and one byte more gives a definite false instead of no value.
    const QList<Case> cases{
        {1'024, "iPhone 15 (17.5)", std::nullopt},
        {1'025, kUdid, std::nullopt},
        {1'025, "iPhone 15 (17.5)", true},
        {262'143, kUdid.toLower(), std::nullopt},
        {262'143, kUdid, std::nullopt},
        {262'144, kUdid, true},
        {100'000, "iPhone 15 (17.5)", true},
        {50'331'648, "iPhone 15 (17.5)", true},
        {50'331'649, "iPhone 15 (17.5)", false},
        {50'331'649, kUdid, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(simulatorDevicePurgeFlag(c.size, c.name, path), c.expected) << c.size << " " << c.name.toStdString();
}

TEST(EmulatorContentRules, UuidPatternTakesWholeUuidsOnly)
{
    EXPECT_TRUE(isUuid(kUdid));
    EXPECT_TRUE(isUuid(kUdid.toLower()));
    // Braces, a prefix, a trailing newline and a missing group all fail, so the whole text has to
    // be the UUID. The words "all" and "booted" matter because simctl accepts them in place of a
    // device, and a command meant for one device could then reach others.
    for (const QString &text : {"{" + kUdid + "}", "x" + kUdid, kUdid + "\n", QString("6A1F0C3E-9B7D-4E2A-0F5D2B7A9E44"),
                                QString("all"), QString("booted"), QString()})
        EXPECT_FALSE(isUuid(text)) << text.toStdString();
}

TEST(EmulatorContentRules, ItemsSortByGroupThenLargestFirstKeepingTies)
{
    // Sets just the fields that the test varies and leaves the rest at their defaults, so no other
    // value can influence the sort.
    auto item = [](const QString &id, Kind kind, qint64 size, bool system = false) {
        EmulatorReclaimItem i;
        i.id = id;
        i.kind = kind;
        i.size = size;
        i.isSystem = system;
        return i;
    };
    // The sizes work against the groups on purpose: the host artifact is the largest yet must come
    // last, and the 5,000,000 byte system app must follow a user app of 1,000,000.
    QList<EmulatorReclaimItem> items{item("host", Kind::hostArtifact, 10'000'000), item("app1", Kind::app, 1'000'000),
                                     item("wipe", Kind::wipeUserData, 1'000'000),
                                     item("system", Kind::app, 5'000'000, true), item("app3", Kind::app, 3'000'000),
                                     item("twinA", Kind::app, 2'000'000), item("twinB", Kind::app, 2'000'000)};
    sortItems(items);
    QStringList ids;
    for (const auto &i : items)
        ids << i.id;
    // twinA and twinB have equal kind and size and keep their input order, which needs a stable
    // sort.
    EXPECT_EQ(ids, QStringList({"wipe", "app3", "twinA", "twinB", "app1", "system", "host"}));
}

TEST(EmulatorContentRules, LastDotComponent)
{
    // Empty parts are skipped, so "com.example." gives "example". Text made of dots alone has no
    // part to return and comes back unchanged.
    const QList<std::pair<QString, QString>> cases{
        {"com.example.maps", "maps"}, {"maps", "maps"}, {"com.example.", "example"}, {"", ""}, {"...", "..."}};
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(lastDotComponent(text), expected) << text.toStdString();
}

TEST(EmulatorContentRules, DeviceSizeLinesCountOnlyPlainFiguresThatFit)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    // A figure counts when the first word of a line is made of ASCII digits alone; signs,
    // suffixes, hexadecimal and exponents are skipped. Leading zeros do not make a figure too
    // long. With unit 1024, 9007199254740991 still fits in 64 bits, but twice that does not and
    // gives 0, not a capped or partial sum.
    const struct {
        QStringList lines;
        qint64 unit, bytes;
    } cases[] = {
        {{"600\t/data/data/a", "100 /data/app/a-1"}, 1'024, 700 * 1'024},
        {{"  600   /x", "", "   ", "du: /data/x: Permission denied"}, 1'024, 600 * 1'024},
        {{"-600 /x", "+600 /y", "600k /z", "0x10 /w", "6e2 /v", "١٢ /arabic-digits", "600 /ok"}, 1'024, 600 * 1'024},
        {{"-9223372036854775808 /x", "5 /y"}, 1, 5},
        {{"0 /x", "0000000000000000000000000000007 /y"}, 1'024, 7 * 1'024},
        // Beyond 64 bits once in bytes, as a figure, or as a sum: not a size.
        {{"9007199254740993 /x"}, 1'024, 0},
        {{"9223372036854775808 /x"}, 1, 0},
        {{"99999999999999999999999 /x", "600 /y"}, 1'024, 0},
        {{"9223372036854775807 /x", "1 /y"}, 1, 0},
        {{"9007199254740991 /x", "9007199254740991 /y"}, 1'024, 0},
        {{"9223372036854775807 /x"}, 1, max},
        {{"9007199254740991 /x"}, 1'024, 9007199254740991 * 1'024},
    };
    for (const auto &c : cases)
        EXPECT_EQ(leadingNumberTotal(c.lines, c.unit), c.bytes) << c.lines.join(" | ").toStdString();
}

TEST(EmulatorContentRules, RandomDeviceSizeLinesMatchExactArithmetic)
{
    // Lines of digits, signs and blanks in random lengths, checked against a
    // 128-bit sum: the total is never negative and never wraps.
    std::mt19937_64 random(52);
    // The digit 9 appears seven times, which makes long figures large and overflow frequent. The
    // other characters produce signs, split words and suffixes that have to be skipped.
    const QString alphabet = QStringLiteral("0123456789999999-+ \t/kx");
    for (int round = 0; round < 3'000; ++round) {
        QStringList lines;
        __int128 exact = 0;
        bool fits = true;
        // The loop runs down to and including 0, so a round has one to four lines.
        for (int n = int(random() % 4); n >= 0; --n) {
            QString line;
            for (int length = int(random() % 24); length > 0; --length)
                line += alphabet.at(int(random() % alphabet.size()));
            lines << line;
            // Takes the first word in the way the function is expected to: leading blanks are
            // ignored and a line of blanks gives an empty word.
            const QString first = line.section(QRegularExpression("\\s+"), 0, 0, QString::SectionSkipEmpty);
            // An empty word needs its own test because all_of is true for an empty range, and a
            // blank line would otherwise count as the figure 0.
            if (first.isEmpty() || !std::all_of(first.begin(), first.end(), [](QChar c) { return c.isDigit(); }))
                continue;
            __int128 figure = 0;
            // The cap of 2 to the power of 100 keeps the reference sum itself from overflowing:
            // four such figures times 1,024 still fit in 128 bits.
            for (QChar c : first)
                figure = std::min<__int128>(figure * 10 + (c.unicode() - '0'), __int128(1) << 100);
            exact += figure * 1'024;
            // Once false, this stays false. One line that does not fit voids the total of the
            // round, whatever follows it.
            fits = fits && figure <= std::numeric_limits<qint64>::max()
                && exact <= std::numeric_limits<qint64>::max();
        }
        const qint64 total = leadingNumberTotal(lines, 1'024);
        EXPECT_EQ(total, fits ? qint64(exact) : 0) << lines.join(" | ").toStdString();
    }
}

TEST(EmulatorContentRules, ItemsWithEqualFieldsHashEqual)
{
    EmulatorReclaimItem a;
    a.id = "ios:com.example.maps";
    a.uninstall = EmulatorReclaimItem::Uninstall::simctl(kUdid, "com.example.maps");
    // The copy has equal fields, and equal items must hash alike for hashed containers to find
    // them.
    EmulatorReclaimItem b = a;
    EXPECT_EQ(qHash(a), qHash(b));
    b.uninstall = EmulatorReclaimItem::Uninstall::adb(kUdid, "com.example.maps");
    // Both actions carry the same two strings and differ only in the tool, so equality has to look
    // at the kind of uninstall too. Nothing is claimed about the hashes here, since unequal items
    // may share one.
    EXPECT_NE(a, b);
    EXPECT_EQ(fromRaw<Kind>("hostArtifact"), Kind::hostArtifact);
    // Raw names are matched with their letter case, and an unknown one gives no value instead of a
    // default kind.
    EXPECT_EQ(fromRaw<Kind>("HostArtifact"), std::nullopt);
}

class EmulatorCommandRunner : public IsolatedTest {};

TEST_F(EmulatorCommandRunner, ReturnsStandardOutputWhateverTheStatus)
{
    // The output is larger than a usual pipe buffer, so a runner that waited for the tool to exit
    // before reading would block. The "end" line shows that nothing was cut off.
    const QByteArray big(200'000, 'x');
    const QString tool = FakeTool::create(env.binFolder(), "device-tool", {big + "\nend", "noise", 3, 0});
    // The tool also writes "noise" and ends with status 3. Neither changes the result, which holds
    // standard output alone.
    EXPECT_EQ(run(tool, {"devices"}), QString::fromLatin1(big + "\nend"));
    EXPECT_EQ(FakeTool::calls(tool), QList<QStringList>({{"devices"}}));
}

TEST_F(EmulatorCommandRunner, GivesNothingForMissingBareHangingOrGarbledTools)
{
    EXPECT_EQ(run(env.path("absent/adb"), {}), QString());

    // A bare or relative name is never run, even when such a file sits in the
    // current folder.
    const QString local = FakeTool::create(env.path("project"), "adb", {"listed", {}, 0, 0});
    // The current folder belongs to the whole process, so it is saved here and put back before the
    // next checks.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(env.path("project"));
    EXPECT_EQ(run("adb", {"devices"}), QString());
    EXPECT_EQ(run("./adb", {"devices"}), QString());
    QDir::setCurrent(previous);
    // An empty result alone could also come from a tool that ran and failed. The call record shows
    // that it was not started.
    EXPECT_TRUE(FakeTool::calls(local).isEmpty());

    const QString hanging = FakeTool::create(env.binFolder(), "hang", {"partial", {}, 0, 30});
    // The tool outlasts the limit of 300, and its "partial" output is dropped. A caller therefore
    // cannot mistake a cut-off list for a complete one.
    EXPECT_EQ(run(hanging, {}, 300), QString());

    // The explicit length passes the bytes ff and fe along after "ok". They are not valid UTF-8,
    // and the entire output is refused instead of being decoded with replacement characters.
    const QString garbled = FakeTool::create(env.binFolder(), "garbled", {QByteArray("ok\xff\xfe", 4), {}, 0, 0});
    EXPECT_EQ(run(garbled, {}), QString());
}

TEST_F(EmulatorCommandRunner, ListsVisibleEntriesOfTheAskedKind)
{
    env.makeFile("dev/b.img", 4096);
    env.makeFile("dev/.hidden.img", 4096);
    env.makeFolder("dev/snapshots");
    env.makeFolder("dev/.cache");
    // The link leads to a real folder but is expected in neither list, so entries are judged by
    // what they are and not by what they point to.
    QFile::link(env.path("dev/snapshots"), env.path("dev/link"));
    EXPECT_EQ(listEntries(env.path("dev"), EntryKind::directory), QStringList({env.path("dev/snapshots")}));
    EXPECT_EQ(listEntries(env.path("dev"), EntryKind::regularFile), QStringList({env.path("dev/b.img")}));
    EXPECT_TRUE(listEntries(env.path("missing"), EntryKind::directory).isEmpty());
}

TEST_F(EmulatorCommandRunner, HostSizesCountFoldersNamedLikePackages)
{
    env.makeFile("emu/cache.img", 8192);
    env.makeFile("emu/logs/a.log", 4096);
    // On macOS a folder ending in .app is a package that a sizer may treat as one unit. Its
    // megabyte must still be part of the total for logs.
    env.makeFile("emu/logs/Viewer.app/big", 1'048'576);
    EXPECT_EQ(hostPathSize(env.path("emu/cache.img")), allocatedBytesOf(env.path("emu/cache.img")));
    EXPECT_EQ(hostPathSize(env.path("emu/logs")),
              allocatedBytesOf(env.path("emu/logs/a.log")) + allocatedBytesOf(env.path("emu/logs/Viewer.app/big")));
    // A path that does not exist measures 0 and is not reported as an error.
    EXPECT_EQ(hostPathSize(env.path("emu/none")), 0);
}

TEST_F(SimulatorDeviceTest, AppsJoinTheirContainersFromXmlAndBinaryPropertyLists)
{
    makeDevice();
    // An app with only a data container.
    const QString safari = dataContainer("S1", "com.apple.mobilesafari", 700'000);
    // An app with two data containers and a bundle container found through
    // its binary Info.plist.
    const QString notesData1 = dataContainer("N1", "com.example.notes", 300'000);
    const QString notesData2 = dataContainer("N2", "com.example.notes", 300'000);
    const QString notesBundle = bundleFolder("NB");
    QDir().mkpath(notesBundle + "/Notes.app");
    // This container has no metadata file, so the identifier com.example.notes has to come from
    // the Info.plist of the app inside it.
    QFile::copy(kData + "notes-info.binary.plist", notesBundle + "/Notes.app/Info.plist");
    env.makeFile(rel("data/Containers/Bundle/Application/NB/iTunesMetadata.plist"), 4096);
    // A bundle container with binary metadata and an empty display name.
    const QString mapsBundle = bundleFolder("MB");
    // Here the identifier comes from the container's own metadata in binary form, and the app's
    // Info.plist supplies only names.
    QFile::copy(kData + "maps-metadata.binary.plist", mapsBundle + "/.com.apple.mobile_container_manager.metadata.plist");
    env.writeText(rel("data/Containers/Bundle/Application/MB/Maps.app/Info.plist"),
                  xmlPlist("<key>CFBundleDisplayName</key><string></string><key>CFBundleName</key><string>Maps</string>"));
    env.makeFile(rel("data/Containers/Bundle/Application/MB/Payload.bin"), 600'000);
    // Neither metadata nor a readable app: ignored. An identifier that could
    // pass as an option: never listed.
    env.makeFile(rel("data/Containers/Bundle/Application/XX/Other.app/binary"), 900'000);
    // The container is large enough to be listed, so its absence is due to the identifier alone.
    // "-rf" would be handed to simctl as an argument.
    dataContainer("BAD", "-rf", 900'000);

    const EmulatorContents listed = contents(devicePath(), "xcode.core_simulator");
    EXPECT_FALSE(listed.statusNote);
    // Three items come from five identifiable or unidentifiable apps: the one without metadata and
    // the one named "-rf" are gone, and the two data containers of notes share an item.
    ASSERT_EQ(listed.items.size(), 3);

    const EmulatorReclaimItem &notes = listed.items[0];
    EXPECT_EQ(notes.id, "ios:com.example.notes");
    EXPECT_EQ(notes.title, "Notes Pro");
    EXPECT_EQ(notes.detail, "com.example.notes");
    // The size is the sum over all joined containers, and the bundle's part includes the extra
    // iTunesMetadata.plist.
    EXPECT_EQ(notes.size, measured(notesData1) + measured(notesData2) + measured(notesBundle));
    EXPECT_EQ(notes.kind, Kind::app);
    EXPECT_FALSE(notes.isSystem);
    // Every data container (in listing order), then the bundle container.
    ASSERT_EQ(notes.trashPaths.size(), 3);
    // Folder listing order is not fixed, so the two data containers are compared as a set. The
    // bundle container is then checked by its position at the end.
    EXPECT_EQ(QSet<QString>(notes.trashPaths.begin(), notes.trashPaths.begin() + 2), QSet<QString>({notesData1, notesData2}));
    EXPECT_EQ(notes.trashPaths[2], notesBundle);
    EXPECT_EQ(notes.uninstall, EmulatorReclaimItem::Uninstall::simctl(kUdid, "com.example.notes"));

    const EmulatorReclaimItem &maps = listed.items[1];
    // An empty display name is not replaced by CFBundleName, which would give "Maps". The title
    // comes from the last part of the identifier instead.
    EXPECT_EQ(maps.title, "maps");
    EXPECT_EQ(maps.trashPaths, QStringList({mapsBundle}));
    EXPECT_EQ(maps.size, measured(mapsBundle));

    const EmulatorReclaimItem &safariItem = listed.items[2];
    EXPECT_EQ(safariItem.title, "mobilesafari");
    // Safari holds more data than either of the others but is last, because system apps sort after
    // the user's apps.
    EXPECT_TRUE(safariItem.isSystem);
    EXPECT_EQ(safariItem.trashPaths, QStringList({safari}));
}

TEST_F(SimulatorDeviceTest, AnAppIsListedFromHalfAMebibyte)
{
    makeDevice();
    const QString probe = dataContainer("P", "com.example.probe", 4096);
    // Measures what a container costs beyond its data file. Subtracting this lets the next
    // containers reach the limit exactly, whatever the file system adds for folders and metadata.
    const qint64 overhead = measured(probe) - allocatedBytesOf(probe + "/Documents/store.db");
    QDir(probe).removeRecursively();
    // Data plus overhead comes to 524,288 bytes, which is still listed. The second container is
    // one 4,096 byte step smaller and is not.
    dataContainer("AT", "com.example.at", 524'288 - overhead);
    dataContainer("BELOW", "com.example.below", 524'288 - overhead - 4096);

    const QList<EmulatorReclaimItem> items = simulatorApps(devicePath());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].id, "ios:com.example.at");
    EXPECT_EQ(items[0].size, 524'288);
}

TEST_F(SimulatorDeviceTest, OnlySimulatorDeviceFoldersAreListed)
{
    dataContainer("S1", "com.example.app", 700'000);
    // No device.plist yet.
    EXPECT_TRUE(contents(devicePath(), "xcode.core_simulator").items.isEmpty());
    makeDevice();
    EXPECT_EQ(contents(devicePath(), "xcode.core_simulator").items.size(), 1);
    // "~" and ".." are resolved before the path is judged.
    EXPECT_EQ(contents("~/Library/Developer/CoreSimulator/Devices/x/../" + kUdid, "xcode.core_simulator").items.size(), 1);
    // The rule id must match in full. A longer id with the same beginning, or the Android one,
    // gives empty contents for the same valid folder.
    EXPECT_EQ(contents(devicePath(), "xcode.core_simulator_other"), EmulatorContents());
    EXPECT_EQ(contents(devicePath(), "android.avd"), EmulatorContents());

    // Repeats the device layout with a valid UDID and a device.plist outside
    // CoreSimulator/Devices. Location is then the one thing that differs, and it is enough to
    // refuse the folder.
    env.writeText("elsewhere/" + kUdid + "/device.plist", xmlPlist(""));
    env.writeText("elsewhere/" + kUdid + "/data/Containers/Data/Application/A/.com.apple.mobile_container_manager.metadata.plist",
                  metadata("com.example.app"));
    env.makeFile("elsewhere/" + kUdid + "/data/Containers/Data/Application/A/big", 700'000);
    EXPECT_TRUE(contents(env.path("elsewhere/" + kUdid), "xcode.core_simulator").items.isEmpty());
    EXPECT_FALSE(isSimulatorDevice(env.path("elsewhere/" + kUdid)));
    EXPECT_TRUE(isSimulatorDevice(devicePath()));
}

TEST_F(SimulatorDeviceTest, AppsBehindALinkedFolderOfTheDeviceAreNeverListed)
{
    // Containers elsewhere in the home folder that a link inside the device reaches.
    env.writeText("home/elsewhere/Containers/Data/Application/A/.com.apple.mobile_container_manager.metadata.plist",
                  metadata("com.example.outside"));
    // At 700,000 bytes the app would pass the size limit, so an empty list below can be due only
    // to the link.
    env.makeFile("home/elsewhere/Containers/Data/Application/A/big", 700'000);
    const QString outside = env.home() + "/elsewhere";
    // Places the link at each level in turn, because checking just the last folder would miss a
    // link higher up in the path.
    for (const char *link : {"data", "data/Containers", "data/Containers/Data", "data/Containers/Data/Application"}) {
        SCOPED_TRACE(link);
        // Starts each round from an empty device folder. The removal deletes a link itself and
        // leaves its target, so the outside container is still there for the next round.
        QDir(devicePath()).removeRecursively();
        makeDevice();
        const QString linkPath = devicePath() + "/" + link;
        // Creates the real folders above the link, since a link cannot be made in a missing
        // parent. For "data" the parent is the device folder itself.
        QDir().mkpath(deletingLastPathComponent(linkPath));
        // Dropping the first four characters keeps the remaining depth: "data/Containers" points
        // to "elsewhere/Containers", so the full container path would resolve in every round if
        // links were followed.
        const QString target = outside + QString(link).mid(4); // "data" stands for "elsewhere"
        ASSERT_TRUE(QFile::link(target, linkPath));
        EXPECT_TRUE(simulatorApps(devicePath()).isEmpty());
    }
}
