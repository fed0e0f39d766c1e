/*
 * Checks how simulator runtimes on disk are turned into rows, using a temporary home folder and a
 * shell script that plays xcrun. Each listing test first lays out files and canned answers, then
 * calls entries() on the volumes folder and compares names, sizes, device counts, detail texts and
 * reclaim tokens. The script logs its runs, so tests can also assert which commands were issued
 * and in what order. The last tests call the text and JSON helpers directly, without a tool or
 * files.
 */
#include "inventories/SimulatorRuntimeInventory.h"
#include "platform/SystemPaths.h"
#include "rules/FileSizer.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace SimulatorRuntimeInventory;

namespace {
// Ends the detail of rows known only from the volumes folder. A row that the image listing reports
// goes without it, even when its path is a mounted volume.
const QString kMountNote = QStringLiteral(" · remove via Xcode → Settings → Platforms");

// A simulator tool that answers each command line from a file of its own
// and logs every run: "<args>.out" holds the output, "<args>.status" the
// exit status, "<args>.sleep" seconds to wait first. After
// "scan-and-mount", the image listing answers from "mounted-<args>.out"
// when there is one.
class FakeXcrun {
public:
    // Writes the script and registers it as the xcrun tool, so an instance has to exist before
    // entries() runs. A later instance or setTool() call takes its place.
    explicit FakeXcrun(const QString &folder) : m_folder(folder)
    {
        QDir().mkpath(folder);
        QFile script(folder + "/xcrun");
        script.open(QIODevice::WriteOnly);
        // The run is logged before any sleep, so a run that gets cut off still shows up in
        // calls(). The mount marker is a file because every run is a new process. A command line
        // without an answer file prints nothing and exits with 0.
        script.write("#!/bin/bash\n"
                     "dir=\"$(dirname \"$0\")\"\n"
                     "key=\"$*\"; key=\"${key// /_}\"\n"
                     "echo \"$*\" >> \"$dir/calls.log\"\n"
                     "[ -f \"$dir/$key.sleep\" ] && sleep \"$(cat \"$dir/$key.sleep\")\"\n"
                     "[ \"$key\" = simctl_runtime_scan-and-mount ] && touch \"$dir/mounted\"\n"
                     "if [ -f \"$dir/mounted\" ] && [ -f \"$dir/mounted-$key.out\" ]; then cat \"$dir/mounted-$key.out\";\n"
                     "elif [ -f \"$dir/$key.out\" ]; then cat \"$dir/$key.out\"; fi\n"
                     "[ -f \"$dir/$key.status\" ] && exit \"$(cat \"$dir/$key.status\")\"\n"
                     "exit 0\n");
        // Closing writes out the buffered text, and Linux refuses to execute a file that is still
        // open for writing.
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        SystemPaths::setTool(SystemPaths::Xcrun, folder + "/xcrun");
    }
    // The prefix goes in front of the key: "mounted-" with "simctl runtime list -j" gives
    // "mounted-simctl_runtime_list_-j.out", the name the script looks for after a mount.
    void answer(const QString &arguments, const QByteArray &output, const QString &prefix = QString())
    {
        write(prefix + key(arguments) + ".out", output);
    }
    void status(const QString &arguments, int code) { write(key(arguments) + ".status", QByteArray::number(code)); }
    void sleep(const QString &arguments, int seconds) { write(key(arguments) + ".sleep", QByteArray::number(seconds)); }
    // One entry per run, oldest first. No log file means the tool was not run, which gives an
    // empty list.
    QStringList calls() const
    {
        QFile log(m_folder + "/calls.log");
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private:
    // Has to produce the same name as the key substitution in the script: "simctl list devices -j"
    // becomes "simctl_list_devices_-j". The argument is taken by value because replace() changes
    // it in place.
    static QString key(QString arguments) { return arguments.replace(' ', '_'); }
    // Opening with WriteOnly truncates, so a second answer for the same arguments replaces the
    // first.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_folder + "/" + name);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    QString m_folder;
};

// Pins the default locale to US English, because detail texts spell dates such as "Mar 5, 2024" in
// it, and puts the earlier locale back afterwards.
class SimulatorRuntimeTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_locale); }

    QString volumes() const { return env.home() + "/Library/Developer/CoreSimulator/Volumes"; }
    // Same folder as volumes(), but relative to the root of the test environment, which is what
    // makeFile() and makeFolder() take.
    QString volumesRel(const QString &relative) const { return "home/Library/Developer/CoreSimulator/Volumes/" + relative; }
    // Expected sizes are measured rather than written as numbers, since the space a file takes
    // depends on the file system.
    static qint64 measured(const QString &path) { return FileSizer::directorySize(path).bytes; }

    QLocale m_locale;
};

// Finds a row by path where its position would depend on measured sizes. The pointer goes into the
// given list and holds only while that list lives unchanged; nullptr means there is no such row.
const RuntimeEntry *rowAt(const QList<RuntimeEntry> &rows, const QString &path)
{
    for (const RuntimeEntry &row : rows)
        if (row.path == path)
            return &row;
    return nullptr;
}
} // namespace

TEST_F(SimulatorRuntimeTest, WithoutTheToolEveryFolderEntryIsARow)
{
    SystemPaths::setTool(SystemPaths::Xcrun, env.path("nowhere/xcrun"));
    // The bundle deep inside the volume supplies the row's name, "iOS 17.0.simruntime". The
    // watchOS volume has no such bundle and keeps its folder name.
    env.makeFile(volumesRel("iOS_21A328/Library/Developer/CoreSimulator/Profiles/Runtimes/iOS 17.0.simruntime/x"), 8192);
    env.makeFile(volumesRel("watchOS_21R355/payload"), 16384);
    env.makeFile(volumesRel("notes.txt"), 4096);
    env.makeFolder(volumesRel("empty"));

    bool failed = false;
    const QList<RuntimeEntry> rows = entries(volumes(), &failed);
    EXPECT_TRUE(failed);
    // Four entries exist but only three rows come back: the empty folder is left out.
    ASSERT_EQ(rows.size(), 3);
    // Rows come largest first: 16384, 8192, then 4096 bytes.
    EXPECT_EQ(rows[0].name, "watchOS_21R355");
    EXPECT_EQ(rows[1].name, "iOS 17.0.simruntime");
    EXPECT_EQ(rows[2].name, "notes.txt");
    for (const RuntimeEntry &row : rows) {
        EXPECT_EQ(row.detail, "0 devices · no simulators use this runtime" + kMountNote);
        EXPECT_EQ(row.deviceCount, 0);
        EXPECT_FALSE(row.reclaimToken);
    }
    EXPECT_EQ(rows[0].size, measured(volumes() + "/watchOS_21R355"));
}

TEST_F(SimulatorRuntimeTest, DiskImagesAndVolumesCombineWithTheListings)
{
    FakeXcrun xcrun(env.path("tools"));
    const QString iosVolume = env.makeFolder(volumesRel("iOS_21A328"));
    env.makeFile(volumesRel("iOS_21A328/content"), 4096);
    env.makeFile(volumesRel("watchOS_21R355/content"), 8192);
    const QString image = env.makeFile("images/tvOS.dmg", 12288);
    const QString asset = env.makeFile("assets/visionOS.asset/AssetData/blob", 20480);

    // Only objects in a device array count, so iOS has 2, watchOS 1 and tvOS 0.
    xcrun.answer("simctl list devices -j", R"({"devices": {
        "com.apple.CoreSimulator.SimRuntime.iOS-17-0": [{"name": "a"}, {"name": "b"}],
        "com.apple.CoreSimulator.SimRuntime.watchOS-10-0": [{"name": "w"}],
        "com.apple.CoreSimulator.SimRuntime.tvOS-17-0": ["not an object"]}})");
    xcrun.answer("simctl list runtimes -j", R"({"runtimes": [
        {"name": "watchOS 10.0", "identifier": "com.apple.CoreSimulator.SimRuntime.watchOS-10-0", "buildversion": "21R355"},
        {"name": "iOS 17.0", "identifier": "com.apple.CoreSimulator.SimRuntime.iOS-17-0", "buildversion": "21A328"}]})");
    xcrun.status("simctl list runtimes -j", 1); // output counts whatever the status
    // Covers the ways an image finds its row. The iOS image points at its mounted volume, the tvOS
    // one at a plain file and the visionOS one at an AssetData folder, whose row is the enclosing
    // .asset. A missing path or a value that is not an object gives no row. The fractional size is
    // cut to 5000000000, while 1e30 does not fit 64 bits and the measured size is used.
    xcrun.answer("simctl runtime list -j", QStringLiteral(R"({
        "ZZ-IOS": {"identifier": "11111111-2222-3333-4444-555555555555", "mountPath": "%1",
                   "runtimeIdentifier": "com.apple.CoreSimulator.SimRuntime.iOS-17-0", "sizeBytes": 5000000000.7,
                   "lastUsedAt": "2024-03-05T12:00:00.123Z", "runtimeBundlePath": "/x/iOS 17.0.simruntime"},
        "AA-TV": {"path": "%2", "deletable": false, "version": "17.2",
                  "platformIdentifier": "com.apple.platform.appletvsimulator",
                  "runtimeIdentifier": "com.apple.CoreSimulator.SimRuntime.tvOS-17-0",
                  "lastUsedAt": "2024-01-02 12:04:05 +0200"},
        "MM-XR": {"identifier": "", "path": "%3", "sizeBytes": 1e30, "lastUsedAt": "yesterday",
                  "runtimeIdentifier": "com.apple.CoreSimulator.SimRuntime.watchOS-10-0"},
        "GONE": {"path": "/nowhere/at/all.dmg", "sizeBytes": 5},
        "NOT-AN-OBJECT": 3})")
                                                      .arg(iosVolume, image, env.path("assets/visionOS.asset/AssetData"))
                                                      .toUtf8());

    // Starts as true so that the false below proves entries() wrote it.
    bool failed = true;
    const QList<RuntimeEntry> rows = entries(volumes(), &failed);
    EXPECT_FALSE(failed);
    // The iOS volume and the image mounted there share one row; the tvOS file, the visionOS asset
    // and the unreported watchOS folder make up the rest.
    ASSERT_EQ(rows.size(), 4);

    const RuntimeEntry &ios = rows[0];
    EXPECT_EQ(ios.path, iosVolume);
    EXPECT_EQ(ios.name, "iOS 17.0.simruntime");
    EXPECT_EQ(ios.size, 5'000'000'000);
    // The token carries the identifier field, not the JSON key "ZZ-IOS".
    EXPECT_EQ(ios.reclaimToken, "simctl-runtime:11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(ios.deviceCount, 2);
    // A known last use takes the place of the sentence about simulators using the runtime.
    EXPECT_EQ(ios.detail, "2 devices · last used Mar 5, 2024");
    EXPECT_EQ(ios.mtime, QDateTime(QDate(2024, 3, 5), QTime(12, 0, 0, 123), Qt::UTC));

    const RuntimeEntry *visionRow = rowAt(rows, env.path("assets/visionOS.asset"));
    ASSERT_TRUE(visionRow);
    // The image gives no bundle path, platform or version, so it gets the general name, although
    // its runtime identifier appears in the runtimes listing.
    EXPECT_EQ(visionRow->name, "Simulator runtime");
    EXPECT_EQ(visionRow->size, allocatedBytesOf(asset));
    EXPECT_FALSE(visionRow->reclaimToken); // empty identifier
    EXPECT_EQ(visionRow->detail, "1 device · a simulator still targets this runtime");

    const RuntimeEntry *tv = rowAt(rows, image);
    ASSERT_TRUE(tv);
    // Put together from the platform identifier and the version field.
    EXPECT_EQ(tv->name, "tvOS 17.2.simruntime");
    EXPECT_EQ(tv->size, allocatedBytesOf(image)); // a file without a reported size counts as itself
    EXPECT_FALSE(tv->reclaimToken);
    EXPECT_EQ(tv->deviceCount, 0);
    EXPECT_EQ(tv->detail, "0 devices · last used Jan 2, 2024");
    // 12:04:05 at +0200 is 10:04:05 UTC.
    EXPECT_EQ(tv->mtime, QDateTime(QDate(2024, 1, 2), QTime(10, 4, 5), Qt::UTC));

    const RuntimeEntry *watch = rowAt(rows, volumes() + "/watchOS_21R355");
    ASSERT_TRUE(watch);
    // The folder's suffix 21R355 matches a buildversion in the runtimes listing, which supplies
    // the name and the identifier that devices are counted by.
    EXPECT_EQ(watch->name, "watchOS 10.0.simruntime");
    EXPECT_EQ(watch->deviceCount, 1);
    EXPECT_EQ(watch->detail, "1 device · a simulator still targets this runtime" + kMountNote);

    // The unreported watchOS volume asked for one mount and one more listing.
    EXPECT_EQ(xcrun.calls(), QStringList({"simctl list devices -j", "simctl list runtimes -j", "simctl runtime list -j",
                                          "simctl runtime scan-and-mount", "simctl runtime list -j"}));
}

TEST_F(SimulatorRuntimeTest, OnlyAnUnreportedFolderAsksForAMount)
{
    struct Case {
        const char *name;
        QStringList files;   // relative to the volumes folder
        bool reportVolume;   // the image listing names "iOS_1" as a mount
        bool expectMount;
    };
    const QList<Case> cases{
        {"empty folder", {}, false, false},
        {"a stray file", {"notes.txt"}, false, false},
        {"an unreported folder", {"iOS_1/content", "notes.txt"}, false, true},
        {"every folder reported", {"iOS_1/content"}, true, false},
    };
    for (const Case &c : cases) {
        // A new environment for each case keeps the log and the mount marker of the previous one
        // out of the count.
        TestEnvironment local;
        FakeXcrun xcrun(local.path("tools"));
        const QString folder = local.makeFolder("Library/Developer/CoreSimulator/Volumes");
        for (const QString &file : c.files)
            local.makeFile("Library/Developer/CoreSimulator/Volumes/" + file, 4096);
        if (c.reportVolume)
            xcrun.answer("simctl runtime list -j",
                         QStringLiteral(R"({"A": {"mountPath": "%1/iOS_1", "sizeBytes": 4096}})").arg(folder).toUtf8());
        entries(folder);
        EXPECT_EQ(xcrun.calls().count("simctl runtime scan-and-mount"), c.expectMount ? 1 : 0) << c.name;
    }
}

// Unusable answers are not a failure as long as the tool runs to its end. The device listing is
// broken JSON and the image listing an array instead of an object, yet the runtimes listing still
// names the folder through its build suffix.
TEST_F(SimulatorRuntimeTest, BadOrHangingToolLeavesTheFolderRows)
{
    FakeXcrun xcrun(env.path("tools"));
    env.makeFile(volumesRel("iOS_21A328/content"), 4096);
    xcrun.answer("simctl list devices -j", "{not json");
    xcrun.answer("simctl list runtimes -j", R"({"runtimes": [{"name": "iOS 17.0", "identifier": "i", "buildversion": "21A328"}]})");
    xcrun.answer("simctl runtime list -j", "[1, 2]");
    bool failed = true;
    QList<RuntimeEntry> rows = entries(volumes(), &failed);
    EXPECT_FALSE(failed);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, "iOS 17.0.simruntime");
    EXPECT_EQ(rows[0].detail, "0 devices · no simulators use this runtime" + kMountNote);

    xcrun.sleep("simctl list devices -j", 20);
    // The limit passed here is far shorter than the 20 second sleep, so the run is given up. That
    // sets the failure flag, but the folder row stays.
    rows = entries(volumes(), &failed, 500);
    EXPECT_TRUE(failed);
    EXPECT_EQ(rows.size(), 1);
}

TEST(SimulatorRuntimeTexts, DatesInTheThreeAcceptedForms)
{
    const QDateTime utc(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC);
    // All of these are 10:00 UTC, the second with 250 ms added: 12:00 at +02:00 and 05:00 at -0500
    // are the same moment.
    EXPECT_EQ(parseDate("2024-03-05T10:00:00Z"), utc);
    EXPECT_EQ(parseDate("2024-03-05T10:00:00.250Z"), utc.addMSecs(250));
    EXPECT_EQ(parseDate("2024-03-05T12:00:00+02:00"), utc);
    EXPECT_EQ(parseDate("2024-03-05 05:00:00 -0500"), utc);
    // A date without a time, or a time without a zone, is rejected rather than read as local time.
    for (const char *bad : {"2024-03-05", "2024-03-05T10:00:00", "2024-03-05 10:00:00", "yesterday", ""})
        EXPECT_EQ(parseDate(bad), std::nullopt) << bad;
}

TEST(SimulatorRuntimeTexts, DetailsCountDevices)
{
    // Copies the current default locale; this test has no fixture to restore it.
    QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(detailText(0, std::nullopt), "0 devices · no simulators use this runtime");
    EXPECT_EQ(detailText(1, std::nullopt), "1 device · a simulator still targets this runtime");
    EXPECT_EQ(detailText(2, std::nullopt), "2 devices · simulators still target this runtime");
    // Noon UTC falls on the same calendar day in nearly all time zones, so the expected text holds
    // wherever the test runs.
    EXPECT_EQ(detailText(12, QDateTime(QDate(2023, 11, 20), QTime(12, 0), Qt::UTC)),
              "12 devices · last used Nov 20, 2023");
    QLocale::setDefault(previous);

    EXPECT_EQ(buildSuffix("iOS_21A328"), "21A328");
    // An underscore with nothing after it counts as no suffix, the same as no underscore.
    EXPECT_EQ(buildSuffix("iOS_"), std::nullopt);
    EXPECT_EQ(buildSuffix("iOS"), std::nullopt);
    EXPECT_EQ(platformName("com.apple.platform.watchsimulator"), "watchOS");
    EXPECT_EQ(platformName("com.apple.platform.xrsimulator"), "xrOS");
    EXPECT_EQ(platformName("com.apple.platform.iPhonesimulator"), "Simulator");
}

TEST(SimulatorRuntimeTexts, DiskImagesKeepTheOrderTheToolWroteThem)
{
    // QJsonObject sorts its keys, so the raw bytes are passed along to recover the written order;
    // sorted, a"x would come before b. The escaped quote and the nested object test that only
    // whole top-level keys are picked up. The array under "c" is skipped, while the empty object
    // under "d" still counts.
    const QByteArray json = R"({"b": {"sizeBytes": -3}, "a\"x": {"nested": {"c": 1}, "sizeBytes": 2.9}, "c": [], "d": {}})";
    const QList<DiskImage> images = parseRuntimeImages(jsonDocument(json), json);
    ASSERT_EQ(images.size(), 3);
    EXPECT_EQ(images[0].uuid, "b");
    EXPECT_EQ(images[0].sizeBytes, -3);
    EXPECT_EQ(images[1].uuid, "a\"x");
    // Fractions are cut, not rounded: 2.9 gives 2.
    EXPECT_EQ(images[1].sizeBytes, 2);
    // An image that says nothing about being deletable counts as deletable.
    EXPECT_TRUE(images[1].deletable);
    EXPECT_EQ(images[2].uuid, "d");
    EXPECT_EQ(deviceCounts(jsonDocument("")), (QHash<QString, int>()));
}
