/*
 * Checks what can be reclaimed from an Android virtual device, both from its files on this
 * computer and from apps inside a running emulator. Each test lays out an AVD folder, and where
 * adb is needed it installs a scripted adb that answers chosen command lines. It then compares the
 * items and the status note, and in places the recorded adb calls. The answers are keyed by the
 * whole command, so the command text built by the inventory is part of what is checked. Host items
 * need no emulator, while app items need a running one that matches the folder.
 */
#include "ScriptedTool.h"
#include "inventories/AndroidAVDInventory.h"
#include "inventories/EmulatorContentInventory.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"

#include <gtest/gtest.h>

using namespace EmulatorContentInventory;
using Kind = EmulatorReclaimItem::Kind;

namespace {
constexpr qint64 KiB = 1024;
// Expected whenever no running emulator could be matched to the device, which includes the case of
// no adb at all.
const QString kBootNote
    = "Boot this AVD to list installed apps (via adb). Uninstall frees space inside the image; Wipe user data reclaims disk space on this computer.";

// Rebuilds the size command for one package exactly, because a differing space or path would leave
// the scripted adb without an answer. The first du covers the data folders and the second the
// installed code, whose folder names carry extra parts around the package name and so need
// wildcards.
QString duKey(const QString &serial, const QString &package)
{
    return "-s " + serial + " shell du -sk /data/data/" + package + " /data/user/0/" + package + " /data/user_de/0/"
         + package + " /data/media/0/Android/data/" + package + " /sdcard/Android/data/" + package
         + " 2>/dev/null; du -sk /data/app/*" + package + "* 2>/dev/null";
}

// Asked separately from the size, so a test can tell from the recorded calls whether a label was
// requested.
QString labelKey(const QString &serial, const QString &package)
{
    return "-s " + serial + " shell dumpsys package " + package + " | grep -m1 applicationLabel=";
}

// A fixture home with an SDK folder whose platform-tools hold a scripted adb
// (when a test makes one) and no avdmanager.
class AvdContentsTest : public IsolatedTest {
protected:
    AvdContentsTest()
    {
        // Variables inherited from the developer's shell could lead the lookup to a real SDK, so
        // they are removed before any test body runs.
        qunsetenv("ANDROID_HOME");
        qunsetenv("ANDROID_SDK_ROOT");
        AndroidAVDInventory::setAvdmanagerLookup({});
        env.makeFolder("home/Android/Sdk/platform-tools");
        SystemPaths::setRoot(env.path("system")); // no adb of this machine
    }
    // Remembers the path of the tool for adbCalls(), so a test has to install adb before it asks
    // for the calls.
    QString adb(const ScriptedTool &tool) { return m_adb = tool.create(env.home() + "/Android/Sdk/platform-tools", "adb"); }
    QString avd(const QString &name) { return env.makeFolder("home/.android/avd/" + name); }
    QString file(const QString &avdName, const QString &relative, qint64 bytes)
    {
        return env.makeFile("home/.android/avd/" + avdName + "/" + relative, bytes);
    }
    QList<QStringList> adbCalls() const { return FakeTool::calls(m_adb); }

    QString m_adb;
};
} // namespace

// Host items are listed from 512 KiB upward. The user data has exactly that size and stays, while
// the 300 KiB of snapshots are left out.
TEST_F(AvdContentsTest, HostItemsAtTheirThresholdAndTheBootNote)
{
    const QString folder = avd("Pixel.avd");
    const QString qcow = file("Pixel.avd", "userdata-qemu.img.qcow2", 512 * KiB);
    // An empty image adds nothing to the size but still belongs to the wipe, so it must appear
    // among the paths to trash.
    const QString raw = file("Pixel.avd", "userdata.img", 0);
    file("Pixel.avd", "snapshots/default_boot/ram.bin", 300 * KiB);
    const QString cache = file("Pixel.avd", "cache.img", 600 * KiB);

    const EmulatorContents contents = avdContents(folder);
    ASSERT_EQ(contents.items.size(), 2);
    // The wipe comes first although the cache image is larger, so the kind of item ranks before
    // its size.
    const EmulatorReclaimItem &wipe = contents.items[0];
    EXPECT_EQ(wipe.id, "android-wipe:" + folder);
    EXPECT_EQ(wipe.kind, Kind::wipeUserData);
    EXPECT_EQ(wipe.title, "Wipe user data");
    EXPECT_EQ(wipe.trashPaths, (QStringList{qcow, raw}));
    EXPECT_EQ(wipe.size, 512 * KiB);
    EXPECT_FALSE(wipe.uninstall.has_value());
    EXPECT_EQ(contents.items[1].id, "android-cache:" + folder);
    EXPECT_EQ(contents.items[1].title, "Cache image");
    EXPECT_EQ(contents.items[1].trashPaths, QStringList{cache});
    EXPECT_EQ(contents.statusNote, kBootNote); // no adb installed: nothing run

    const QString small = avd("Small.avd");
    // 508 KiB is one 4 KiB step under the limit, so the wipe item disappears and the snapshots,
    // now 600 KiB, are listed alone.
    file("Small.avd", "userdata-qemu.img.qcow2", 508 * KiB);
    file("Small.avd", "snapshots/a", 600 * KiB);
    const EmulatorContents smallContents = avdContents(small);
    ASSERT_EQ(smallContents.items.size(), 1);
    EXPECT_EQ(smallContents.items[0].title, "Snapshots");

    // Neither ".avd" nor config.ini: not a virtual device.
    EXPECT_EQ(EmulatorContentInventory::contents(avd("Notes"), "android.avd"), EmulatorContents());
    // A config.ini makes a folder without the ".avd" suffix count as a device. The "./" in the
    // path below checks that the path is normalized before it is judged.
    env.writeText("home/.android/avd/Named/config.ini", "hw.cpu=x86\n");
    EXPECT_EQ(EmulatorContentInventory::contents(env.home() + "/.android/avd/./Named", "android.avd").statusNote, kBootNote);
}

TEST_F(AvdContentsTest, ABrokenDeviceKeepsItsHostItemsAndAsksNoDevice)
{
    // The scripted adb reports one running emulator, which could otherwise be taken for this
    // device. That makes the empty call list at the end meaningful.
    adb({{{"devices", "emulator-5554\tdevice\n"}}});
    const QString folder = avd("Old.avd");
    // The path names a system image that the fixture's SDK folder does not hold. Its parts
    // android-21, default and x86 return in the note, joined by middle dots.
    env.writeText("home/.android/avd/Old.avd/config.ini", "image.sysdir.1=system-images/android-21/default/x86/\n");
    file("Old.avd", "userdata-qemu.img", 600 * KiB);
    const EmulatorContents contents = avdContents(folder);
    ASSERT_EQ(contents.items.size(), 1);
    ASSERT_TRUE(contents.statusNote.has_value());
    EXPECT_TRUE(contents.statusNote->startsWith("Missing system image: android-21 · default · x86 — not installed under SDK ("));
    EXPECT_TRUE(adbCalls().isEmpty());
}

// Follows one successful listing from device choice to finished items. Of the three attached
// devices only emulator-5554 can be used: one is offline and one is not an emulator.
TEST_F(AvdContentsTest, LiveAppsWithLabelsSizesAndRejectedNames)
{
    const QString s = "emulator-5554";
    adb({{
        {"devices", "List of devices attached\nemulator-5554\tdevice\nemulator-5556\toffline\nR58M12\tdevice\n"},
        {"-s emulator-5554 emu avd name", "Pixel_7\r\nOK\r\n"},
        {"-s emulator-5554 shell pm list packages -3",
         "package:com.example.maps\npackage:com.small.app\npackage:com.evil;reboot\n  package:com.nolabel.tool  \n"},
        {duKey(s, "com.example.maps"), "600\t/data/data/com.example.maps\ndu: /data/user_de/0/x: Permission denied\n"
                                        "100 /data/app/~~x/com.example.maps-1\n"},
        {duKey(s, "com.small.app"), "511 /data/data/com.small.app\n"},
        {duKey(s, "com.nolabel.tool"), "512 /data/data/com.nolabel.tool\n"},
        {labelKey(s, "com.example.maps"), "    applicationLabel=Maps & More\n"},
        {labelKey(s, "com.nolabel.tool"), "applicationLabel=\n"},
    }});
    const QString folder = avd("Pixel_7.avd");

    const EmulatorContents contents = avdContents(folder);
    ASSERT_EQ(contents.items.size(), 2);
    // The list of trash paths is empty because the app lives inside the disk image. It can be
    // removed only by the adb uninstall, which carries the serial and the package.
    EXPECT_EQ(contents.items[0], (EmulatorReclaimItem{"adb:emulator-5554:com.example.maps", "Maps & More",
                                                      "com.example.maps", 700 * KiB, Kind::app, false, {},
                                                      EmulatorReclaimItem::Uninstall::adb(s, "com.example.maps")}));
    // The label is present but empty, so the title falls back to the last part of
    // com.nolabel.tool.
    EXPECT_EQ(contents.items[1].title, "tool");
    // 512 KiB is listed while the 511 KiB of com.small.app is not, so the limit itself is
    // included.
    EXPECT_EQ(contents.items[1].size, 512 * KiB);
    EXPECT_EQ(contents.statusNote,
              "Live apps from adb (emulator-5554). Removing an app may not shrink the .qcow2 on disk until you wipe user data.");

    QStringList commands;
    for (const QStringList &call : adbCalls())
        commands.append(call.join(' '));
    EXPECT_FALSE(commands.contains(labelKey(s, "com.small.app"))); // too small: no label asked
    // Checking the recorded commands and not just the items shows that the rejected name never
    // reached a device shell, not even for a size query.
    for (const QString &command : commands)
        EXPECT_FALSE(command.contains("evil")) << command.toStdString();
}

// Matching is strict when an emulator gives a name and lenient only when it is the sole one and
// gives none. With two nameless emulators the choice would be a guess, so there is no serial.
TEST_F(AvdContentsTest, TheRunningEmulatorOfTheDevice)
{
    struct Case {
        const char *what;
        QString folderName;
        QList<QPair<QString, QByteArray>> answers;
        std::optional<QString> serial;
    };
    const QByteArray one = "emulator-5554\tdevice\n";
    const QByteArray two = "emulator-5554\tdevice\nemulator-5556\tdevice\n";
    // Names come from the emulator console or from a system property, and blanks around them are
    // trimmed. For "My.avd.tool.avd" each ".avd" is removed, which leaves "My.tool" to compare
    // with the reported name.
    const QList<Case> cases{
        {"the only emulator, nameless", "Pixel.avd", {{"devices", one}}, "emulator-5554"},
        {"the only emulator runs another device", "Pixel.avd",
         {{"devices", one}, {"-s emulator-5554 emu avd name", "Tablet\nOK\n"}}, std::nullopt},
        {"the only emulator's property names another device", "Pixel.avd",
         {{"devices", one}, {"-s emulator-5554 shell getprop ro.kernel.qemu.avd_name", "Tablet\n"}}, std::nullopt},
        {"two nameless emulators", "Pixel.avd", {{"devices", two}}, std::nullopt},
        {"the second reports the name by property", "Pixel.avd",
         {{"devices", two}, {"-s emulator-5556 shell getprop ro.kernel.qemu.avd_name", "  Pixel \n"}}, "emulator-5556"},
        {"\".avd\" inside the name too", "My.avd.tool.avd",
         {{"devices", two}, {"-s emulator-5556 emu avd name", "My.tool\nOK\n"}}, "emulator-5556"},
        {"offline and physical devices", "Pixel.avd", {{"devices", "emulator-5554 offline\nR58M device\n"}}, std::nullopt},
    };
    for (const Case &c : cases) {
        // Writes the scripted adb again at the same path for each case, so that no answers carry
        // over from the previous one.
        adb({c.answers});
        EXPECT_EQ(runningEmulatorSerial(env.home() + "/.android/avd/" + c.folderName), c.serial) << c.what;
    }
}

TEST_F(AvdContentsTest, AReachableEmulatorWithoutLargeApps)
{
    // There is no answer for the size query of com.tiny.app, so no size is known for it and the
    // app is not listed.
    adb({{{"devices", "emulator-5554\tdevice\n"},
          {"-s emulator-5554 emu avd name", "Pixel\n"},
          {"-s emulator-5554 shell pm list packages -3", "package:com.tiny.app\n"}}});
    const EmulatorContents contents = avdContents(avd("Pixel.avd"));
    EXPECT_TRUE(contents.items.isEmpty());
    // A reachable emulator gets its own note, so that the user is not told to boot a device that
    // is already running.
    EXPECT_EQ(contents.statusNote,
              "AVD is reachable via adb (emulator-5554), but no third-party apps above 512 KB were found.");
}

TEST_F(AvdContentsTest, HostileSizeLinesNeitherShrinkNorWrapAnApp)
{
    const QString s = "emulator-5554";
    // For com.signed.app the figures with a sign are skipped and 600 counts. For com.huge.app,
    // 9007199254740993 times 1024 exceeds the signed 64-bit range, so the whole total becomes 0
    // and the app drops out despite its valid second line.
    adb({{
        {"devices", "emulator-5554\tdevice\n"},
        {"-s emulator-5554 emu avd name", "Pixel\n"},
        {"-s emulator-5554 shell pm list packages -3", "package:com.signed.app\npackage:com.huge.app\n"},
        {duKey(s, "com.signed.app"), "-4000000 /data/data/com.signed.app\n+9 /x\n600 /data/app/com.signed.app-1\n"},
        {duKey(s, "com.huge.app"), "9007199254740993 /data/data/com.huge.app\n600 /data/app/com.huge.app-1\n"},
    }});
    const EmulatorContents contents = avdContents(avd("Pixel.avd"));
    ASSERT_EQ(contents.items.size(), 1);
    EXPECT_EQ(contents.items[0].detail, "com.signed.app");
    EXPECT_EQ(contents.items[0].size, 600 * KiB);
}

// Package names are placed in a command line that a shell on the device interprets, so the check
// has to run before any command is built.
TEST(DevicePackageNames, OnlyPlainNamesReachADeviceShell)
{
    for (const QString good : {"com.example.maps", "a", "_x.y-z", "9app"})
        EXPECT_TRUE(isDevicePackageName(good)) << good.toStdString();
    // A leading hyphen could be read as an option, and a separator, blank, substitution or line
    // break could change the command. The final newline also catches a pattern whose end anchor
    // accepts a trailing line break.
    for (const QString bad : {"", "-rf", ".hidden", "com.x;reboot", "com.x y", "com.x$(id)", "a/b", "com.x\n"})
        EXPECT_FALSE(isDevicePackageName(bad)) << bad.toStdString();
}
