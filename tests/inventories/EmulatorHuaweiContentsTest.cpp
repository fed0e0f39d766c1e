/*
 * Checks how reclaimable items are gathered for one Huawei emulator folder, both from files on
 * disk and from apps reported by hdc. Each test lays out instance folders under the fixture's
 * home, usually installs a scripted hdc there that answers fixed command lines, then calls
 * huaweiContents and compares items and status note. The script has to be in place before that
 * call, because the inventory finds the tool by searching the SDK version folders. The calls the
 * fake tool recorded show which commands were really sent.
 */
#include "ScriptedTool.h"
#include "inventories/EmulatorContentInventory.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"

#include <gtest/gtest.h>

using namespace EmulatorContentInventory;
using Kind = EmulatorReclaimItem::Kind;

namespace {
constexpr qint64 KiB = 1024;
const QString kStartNote
    = "Start the Huawei/HarmonyOS emulator to list apps (via hdc). Wipe user data reclaims the userdata image on disk.";
const QString kNoTargetNote = "hdc found, but no emulator is connected. Boot the emulator to list apps.";
const QString kLiveNote = "Live apps from hdc. Removing an app may not shrink userdata.img.qcow2 until you wipe user data.";
const QString kLocal = "127.0.0.1:5555";

// Builds the size query exactly as the inventory must send it, since the scripted tool looks its
// answer up by the command line. One du covers the bundle's code and its data folder, so a single
// reply holds both sizes.
QString duKey(const QString &target, const QString &bundle)
{
    return "-t " + target + " shell du -sk /data/app/" + bundle + " /data/storage/el2/base/" + bundle + " 2>/dev/null";
}

class HuaweiContentsTest : public IsolatedTest {
protected:
    HuaweiContentsTest() { SystemPaths::setRoot(env.path("system")); } // no hdc of this machine
    QString instance(const QString &name) { return env.makeFolder("home/.Huawei/Emulator/deployed/" + name); }
    QString file(const QString &relative, qint64 bytes)
    {
        return env.makeFile("home/.Huawei/Emulator/deployed/" + relative, bytes);
    }
    // Remembers the path of the tool created last, and hdcCommands reads the calls of that one. A
    // test that installs two versions therefore sees the second one's calls.
    QString hdc(const ScriptedTool &tool, const QString &version = "23")
    {
        return m_hdc = tool.create(env.home() + "/Library/OpenHarmony/Sdk/" + version + "/toolchains", "hdc");
    }
    QStringList hdcCommands() const
    {
        QStringList commands;
        for (const QStringList &call : FakeTool::calls(m_hdc))
            commands.append(call.join(' '));
        return commands;
    }

    QString m_hdc;
};
} // namespace

TEST_F(HuaweiContentsTest, HostItemsAndTheStartNoteWithoutHdc)
{
    const QString folder = instance("P40");
    const QString image = file("P40/userdata.img.qcow2", 600 * KiB);
    const QString temporary = file("P40/userdata.tmp.img", 700 * KiB);
    // The log folder and the loose .LOG files become separate items, while notes.txt is not
    // counted among the loose logs despite its 600 KiB.
    file("P40/log/kernel.txt", 520 * KiB);
    file("P40/crash_report/a", 100 * KiB);
    QStringList loose;
    // Forty files of 20 KiB make 800 KiB together. The number is padded to two digits, so creation
    // order is also text order and the list can be compared with a sorted one.
    for (int i = 0; i < 40; ++i)
        loose.append(file(QString("P40/shot%1.LOG").arg(i, 2, 10, QChar('0')), 20 * KiB));
    file("P40/notes.txt", 600 * KiB);

    const EmulatorContents contents = huaweiContents(folder);
    QStringList ids;
    for (const EmulatorReclaimItem &item : contents.items)
        ids.append(item.id.section(':', 0, 0) + " " + item.detail);
    // The wipe item comes first although its 600 KiB is less than the 800 KiB of loose logs and
    // the 700 KiB temporary image that follow it.
    EXPECT_EQ(ids, (QStringList{
                       "huawei-wipe Deletes 1 userdata image. Stop the emulator first. Apps and settings inside are lost.",
                       "huawei-root-logs 40 log/snapshot files in emulator folder",
                       "huawei-tmp userdata.tmp image (safe to remove when emulator is stopped)",
                       "huawei-logs Emulator / kernel logs",
                   }));
    EXPECT_EQ(contents.items[0].trashPaths, QStringList{image});
    EXPECT_EQ(contents.items[0].kind, Kind::wipeUserData);
    QStringList listedLoose = contents.items[1].trashPaths;
    listedLoose.sort();
    EXPECT_EQ(listedLoose, loose);
    EXPECT_EQ(contents.items[2].trashPaths, QStringList{temporary});
    EXPECT_EQ(contents.statusNote, kStartNote);

    EXPECT_TRUE(huaweiHostArtifacts(instance("Empty")).isEmpty());
}

TEST_F(HuaweiContentsTest, VersionFoldersAreTriedGreatestNumberFirst)
{
    const QString old = hdc({}, "9");
    const QString current = hdc({}, "23");
    EXPECT_EQ(hdcPath(), current);
    QFile::remove(current);
    EXPECT_EQ(hdcPath(), old);
    // Compared as text, "9" would come before "23"; the versions have to be compared as numbers.
    EXPECT_TRUE(stringsDescending("23", "9"));
    EXPECT_FALSE(stringsDescending("9", "23"));
}

TEST_F(HuaweiContentsTest, LiveAppsOfTheOneLocalEmulator)
{
    // The dump mixes the accepted notations with names to reject. The notes bundle appears twice
    // but gives one item, "nodot" lacks a dot, and the name with a semicolon must never reach a
    // shell command.
    hdc({{
        {"list targets", kLocal.toUtf8() + "\n"},
        {"-t " + kLocal + " shell bm dump -a",
         "ID: 100:\n"
         "  \"name\": \"com.example.notes\",\n"
         "  name='ohos.samples.clock'\n"
         "package:com.example.notes\n"
         "com.plain.listed\n"
         "\"name\": \"nodot\"\n"
         "\"name\": \"com.evil;reboot.x\"\n"
         "package: com.example.small \n"},
        {duKey(kLocal, "com.example.notes"), "600\t/data/app/com.example.notes\n212 /data/storage/el2/base/x\n"},
        {duKey(kLocal, "ohos.samples.clock"), "900 /data/app/ohos.samples.clock\n"},
        {duKey(kLocal, "com.example.small"), "511 /data/app/com.example.small\n"},
    }});
    const QString folder = instance("P40");

    const EmulatorContents contents = huaweiContents(folder);
    ASSERT_EQ(contents.items.size(), 2);
    // The two du lines are added up, 600 + 212 = 812 KiB, whether a tab or a space follows the
    // number. The bundle of 511 KiB is too small to be listed.
    EXPECT_EQ(contents.items[0], (EmulatorReclaimItem{"hdc:" + kLocal + ":com.example.notes", "notes", "com.example.notes",
                                                      812 * KiB, Kind::app, false, {},
                                                      EmulatorReclaimItem::Uninstall::hdc("com.example.notes")}));
    EXPECT_EQ(contents.items[1].title, "clock");
    EXPECT_TRUE(contents.items[1].isSystem); // after the other apps, though larger
    EXPECT_EQ(contents.statusNote, kLiveNote);
    for (const QString &command : hdcCommands())
        EXPECT_FALSE(command.contains("evil")) << command.toStdString();

    // A repeated name is kept once, an empty or unclosed quoted name is dropped, and blanks around
    // a package line are trimmed.
    EXPECT_EQ(parseBundleNames("\"name\": \"a.b\"\npackage:a.b\nname=\"\"\nname: 'c.d\n  package:e.f  \n"),
              (QStringList{"a.b", "e.f"}));
}

TEST_F(HuaweiContentsTest, AppsAreListedOnlyWhenTheyCanBelongToThisFolder)
{
    const QByteArray bundles = "package:com.example.notes\n";
    const QByteArray size = "900 /data/app/com.example.notes\n";
    struct Case {
        const char *what;
        QByteArray targets;
        QStringList instances;
        QString note;
    };
    // Apps are tied to a folder only when exactly one local emulator is connected and the folder
    // has no sibling instance; otherwise they could belong to another emulator.
    const QList<Case> cases{
        {"nothing connected", "[Empty]\n", {"P40"}, kNoTargetNote},
        {"nothing connected, lower case", "  [empty]  \n", {"P40"}, kNoTargetNote},
        {"a phone", "FMR0223B12000123\n", {"P40"}, kStartNote},
        {"two targets", kLocal.toUtf8() + "\n127.0.0.1:5557\n", {"P40"}, kStartNote},
        {"two instances beside each other", kLocal.toUtf8() + "\n", {"P40", "Mate"}, kStartNote},
        {"one local emulator", kLocal.toUtf8() + "\n", {"P40"}, kLiveNote},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case in a parent folder of its own.
        const QString parent = "case" + QString::number(n++) + "/";
        for (const QString &name : c.instances)
            instance(parent + name);
        // The first reported line serves as the target even when it is "[Empty]" or a phone, so
        // the script would answer a dump there too. Its absence is then the inventory's own
        // decision.
        const QString target = QString::fromUtf8(c.targets).trimmed().section('\n', 0, 0);
        hdc({{{"list targets", c.targets},
              {"-t " + target + " shell bm dump -a", bundles},
              {duKey(target, "com.example.notes"), size}}});
        // Counting the calls beforehand keeps a dump recorded in an earlier case from being taken
        // for one of this case.
        const qsizetype before = hdcCommands().size();
        const EmulatorContents contents = huaweiContents(env.home() + "/.Huawei/Emulator/deployed/" + parent + "P40");
        EXPECT_EQ(contents.statusNote, c.note) << c.what;
        const bool listed = hdcCommands().mid(before).contains("-t " + target + " shell bm dump -a");
        EXPECT_EQ(listed, c.note == kLiveNote) << c.what;
    }
}

TEST_F(HuaweiContentsTest, SmallBundlesGiveTheStartNote)
{
    hdc({{{"list targets", kLocal.toUtf8() + "\n"},
          {"-t " + kLocal + " shell bm dump -a", "package:com.example.small\n"},
          {duKey(kLocal, "com.example.small"), "100 /data/app/com.example.small\n"}}});
    // The emulator answers, but its one bundle of 100 KiB is below the listing size. With no app
    // to show, the note is the same as without a connection.
    EXPECT_EQ(huaweiContents(instance("P40")).statusNote, kStartNote);
}
