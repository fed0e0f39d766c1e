/*
 * Checks what ScanService does with a finding after an outside tool has deleted things behind it.
 * Each test sets findings that describe the disk before the deletion, arranges files and fake
 * inventory answers for the state after it, and refreshes the finding by id. The refresh picks its
 * source by rule: relisted device folders, a fresh inventory reading, or a new measurement of the
 * path. It returns the bytes freed, updates or drops the finding, and brings the space map in
 * line. Map checks come after settle(), since that part finishes later than the refresh itself.
 */
#include "UpkeepFixture.h"
#include "scan/ResultUpkeep.h"
#include "scan/DeveloperCacheListings.h"

#include "platform/SystemPaths.h"
#include "scan/InventoryServices.h"

namespace {

// The ids differ in their last group alone, so a comparison that stopped earlier would mix the
// devices up.
const QString kUdidA = QStringLiteral("0A1B2C3D-1111-2222-3333-444455556666");
const QString kUdidB = QStringLiteral("0A1B2C3D-1111-2222-3333-777788889999");
const QString kUdidC = QStringLiteral("0A1B2C3D-1111-2222-3333-AAAABBBBCCCC");
const QString kUdidD = QStringLiteral("0A1B2C3D-1111-2222-3333-DDDDEEEEFFFF");
const QString kUdidE = QStringLiteral("0A1B2C3D-1111-2222-3333-000011112222");
const QString kUdidF = QStringLiteral("0A1B2C3D-1111-2222-3333-333344445555");

// The runtime identifier ends in "iOS-17-2", which a relisted device shows after its name as "(iOS
// 17 2)".
QByteArray devicePlist(const QByteArray &name)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>name</key><string>" + name
        + "</string><key>runtime</key><string>com.apple.CoreSimulator.SimRuntime.iOS-17-2</string></dict></plist>\n";
}

class NativeRefreshTest : public UpkeepFixture {
protected:
    void SetUp() override
    {
        UpkeepFixture::SetUp();
        DeveloperCacheListings::clearSimulatorAvailability();
        // Points at a path where no tool has been created, so a test cannot reach an installed
        // xcrun unless it sets up a fake one.
        SystemPaths::setTool(SystemPaths::Xcrun, env.path("tools/none"));
        // Every inventory service starts out unavailable. A test fills in the members it needs and
        // then calls useServices().
        services = InventoryServices::unavailable();
    }
    void TearDown() override
    {
        UpkeepFixture::TearDown();
        DeveloperCacheListings::clearSimulatorAvailability();
        // The services, tool paths and simulator availability are shared by the whole process, so
        // they are put back for the next test.
        InventoryServices::setShared(InventoryServices::unavailable());
        SystemPaths::reset();
    }
    void useServices() { InventoryServices::setShared(services); }

    // Wraps the device array under a single runtime key, "r", in the shape of a simctl JSON
    // listing.
    void fakeDeviceListing(const QByteArray &devicesJson)
    {
        SystemPaths::setTool(
            SystemPaths::Xcrun,
            FakeTool::create(env.path("tools"), "xcrun", {"{\"devices\":{\"r\":" + devicesJson + "}}"}));
    }

    // Passes just the id: the service works from the finding it holds now, not from the copy given
    // here.
    qint64 refresh(const Finding &finding) { return awaited(service->refreshFindingAfterNativeReclaim(finding.id)); }

    InventoryServices services;
};

TEST_F(NativeRefreshTest, SimulatorDevicesAfterTheToolDeletedTwoOfThree)
{
    const QString core = env.path("home/Library/Developer/CoreSimulator");
    // Device A is the one still on disk. B and C exist only in the old finding, as they would
    // after the tool deleted them.
    env.writeText("home/Library/Developer/CoreSimulator/Devices/" + kUdidA + "/device.plist", devicePlist("iPhone 15"));
    env.makeFile("home/Library/Developer/CoreSimulator/Devices/" + kUdidA + "/data/disk", 6 * 4096);
    // This file and device_set.plist belong to the folder but to no device, so they count in its
    // size without becoming children.
    env.makeFile("home/Library/Developer/CoreSimulator/Caches/dyld", 4 * 4096);
    env.makeFile("home/Library/Developer/CoreSimulator/Devices/device_set.plist", 4096);
    fakeDeviceListing("[{\"udid\":\"" + kUdidA.toUtf8() + "\",\"isAvailable\":true}]");
    const qint64 tenGB = 10'000'000'000;
    const Finding old = makeFinding(core, tenGB, "xcode.core_simulator",
                                    {makeChild(core + "/Devices/" + kUdidA, 5'000'000'000),
                                     makeChild(core + "/Devices/" + kUdidB, 3'000'000'000),
                                     makeChild(core + "/Devices/" + kUdidC, 2'000'000'000)},
                                    {core + "/Devices/" + kUdidC});
    service->setFindings({old});

    // Summed from the space the files really occupy, because that can differ from the requested
    // sizes between file systems.
    const qint64 folderNow = allocatedBytesOf(core + "/Devices/" + kUdidA + "/device.plist")
        + allocatedBytesOf(core + "/Devices/" + kUdidA + "/data/disk") + allocatedBytesOf(core + "/Caches/dyld")
        + allocatedBytesOf(core + "/Devices/device_set.plist");
    // The freed amount is the finding's old size minus what the folder holds now, not a sum over
    // the deleted devices.
    EXPECT_EQ(refresh(old), tenGB - folderNow);
    ASSERT_EQ(service->findings().size(), 1);
    const Finding refreshed = service->findings().first();
    // The id has to survive the refresh, or a later refresh by the same id would not find the
    // entry.
    EXPECT_EQ(refreshed.id, old.id);
    EXPECT_EQ(refreshed.size, folderNow);
    ASSERT_EQ(refreshed.children.size(), 1);
    EXPECT_EQ(refreshed.children[0].path, core + "/Devices/" + kUdidA);
    EXPECT_EQ(refreshed.children[0].name, "iPhone 15 (iOS 17 2)");
    EXPECT_EQ(refreshed.children[0].reclaimToken, "simctl-device:" + kUdidA);
    // C was the old candidate and is gone. A does not take its place, being available and having a
    // name of its own.
    EXPECT_TRUE(refreshed.purgeCandidates.isEmpty());
    settle();
    EXPECT_EQ(ranking.count(), 1);
}

TEST_F(NativeRefreshTest, SimulatorDevicesWorthPurging)
{
    // D and F are reported unavailable and E available. The other devices are missing from the
    // listing, so they are judged by size and name.
    fakeDeviceListing("[{\"udid\":\"" + kUdidD.toUtf8() + "\",\"isAvailable\":false},{\"udid\":\"" + kUdidF.toUtf8()
                      + "\",\"isAvailable\":false},{\"udid\":\"" + kUdidE.toUtf8() + "\",\"isAvailable\":true}]");
    const QString d = "/sim/Devices/";
    const QList<FindingChild> children{
        makeChild(d + kUdidA, 900, "iPhone X"), // tiny: whatever its name
        makeChild(d + kUdidB, 200'000, kUdidB), // small and named only by its UUID
        makeChild(d + kUdidC, 200'000, "iPad Air"), // small but named
        makeChild(d + kUdidD, 300'000, "Old Phone"), // reported unavailable
        makeChild(d + kUdidE, 300'000, "New Phone"), // larger and available
        makeChild(d + kUdidF, 500, "Tiny Unavailable"), // unavailable and tiny: listed once
        makeChild(d + "ABC", 262'143, "Whatever-ABC"), // at the limit, named
        makeChild(d + "XYZ", 262'143, "XYZ"), // at the limit, named after its folder
        makeChild(d + "XYY", 262'144, "XYY"), // past the limit
    };
    const QStringList candidates
        = onWorkerThread([&] { return ResultUpkeep::simulatorDevicePurgeCandidates(children); });
    // Unavailable devices come first, then the ones picked by size, each group in the order of the
    // children. F fits both groups but appears once. A small device is picked if its name is just
    // its folder name and it is below 262,144 bytes: XYZ at 262,143 qualifies, XYY at 262,144 does
    // not, and ABC is spared by its name.
    EXPECT_EQ(candidates, (QStringList{d + kUdidD, d + kUdidF, d + kUdidA, d + kUdidB, d + "XYZ"}));
}

TEST_F(NativeRefreshTest, VirtualDevicesAreRelistedAndDroppedWithTheirFolder)
{
    const QString avd = env.path("home/.android/avd");
    env.makeFile("home/.android/avd/Pixel_7.avd/userdata.img", 8 * 4096);
    env.makeFile("home/.android/avd/Old_Phone.avd/config.ini", 4096);
    env.makeFile("home/.android/avd/Pixel_7.ini", 4096);
    env.makeFolder("home/.android/avd/cache");
    // The name is taken from the folder, so "Pixel_7.avd" loses its last four characters and gives
    // "Pixel_7". Old_Phone carries the missing image message that should make it a candidate.
    services.androidVirtualDevice = [](const QString &folder) -> std::optional<AndroidVirtualDeviceInfo> {
        if (folder.endsWith("/Old_Phone.avd"))
            return AndroidVirtualDeviceInfo{
                "Old_Phone", "MISSING SYSTEM IMAGE (avdmanager could not load this AVD) — safe to delete"};
        return AndroidVirtualDeviceInfo{lastPathComponent(folder).chopped(4), "Pixel 7 · Android 14"};
    };
    useServices();
    // The old finding knows just a device that is no longer there, so both expected children must
    // come from reading the folder.
    const Finding old = makeFinding(avd, 90 * 4096, "android.avd", {makeChild(avd + "/Gone.avd", 50 * 4096)});
    service->setFindings({old});
    // The home folder has 100 blocks, 90 of them in the avd folder, which leaves 10 that the
    // refresh must not touch.
    service->setSpaceMap({{makeBucket(env.home(), 100 * 4096, {makeBucket(avd, 90 * 4096)})}, {}, 0, 0, 0});

    const qint64 now = allocatedBytesOf(avd + "/Pixel_7.avd/userdata.img")
        + allocatedBytesOf(avd + "/Old_Phone.avd/config.ini") + allocatedBytesOf(avd + "/Pixel_7.ini");
    EXPECT_EQ(refresh(old), 90 * 4096 - now);
    Finding refreshed = service->findings().first();
    // The "cache" folder and the loose .ini file are not devices, though the .ini still counts in
    // the size.
    ASSERT_EQ(refreshed.children.size(), 2);
    EXPECT_EQ(refreshed.children[0].name, "Pixel 7");
    // The label turns the underscore into a space, while the token keeps the exact name that
    // avdmanager has to be given.
    EXPECT_EQ(refreshed.children[0].reclaimToken, "avdmanager:Pixel_7");
    EXPECT_EQ(refreshed.children[1].name, "Old Phone");
    EXPECT_EQ(refreshed.purgeCandidates, QStringList{avd + "/Old_Phone.avd"});
    EXPECT_EQ(refreshed.size, now);
    // The map's folder is what the disk holds now.
    settle();
    ASSERT_EQ(service->spaceMap().roots.size(), 1);
    ASSERT_EQ(service->spaceMap().roots[0].children.size(), 1);
    EXPECT_EQ(service->spaceMap().roots[0].children[0].size, now);
    // The parent changes by the same amount as the folder: 100 blocks minus the old 90 plus what
    // is there now.
    EXPECT_EQ(service->spaceMap().roots[0].size, 10 * 4096 + now);

    // The last device removed and the folder gone: all of it was freed.
    ASSERT_TRUE(QDir(avd).removeRecursively());
    // With the folder gone nothing is measured, so the whole refreshed size counts as freed and
    // both the finding and its bucket disappear.
    EXPECT_EQ(refresh(refreshed), now);
    EXPECT_TRUE(service->findings().isEmpty());
    settle();
    ASSERT_EQ(service->spaceMap().roots.size(), 1);
    EXPECT_TRUE(service->spaceMap().roots[0].children.isEmpty());
    EXPECT_EQ(service->spaceMap().roots[0].size, 10 * 4096);
}

TEST_F(NativeRefreshTest, HuaweiEmulatorsAreNeverPurgeCandidates)
{
    const QString root = env.path("home/.Huawei/Emulator/deployed");
    env.makeFile("home/.Huawei/Emulator/deployed/Mate60/disk", 4096);
    env.makeFile("home/.Huawei/Emulator/deployed/P60/disk", 4096);
    // With the emulator tool reported as found, the children get a token and a detail that names
    // the delete command.
    services.huaweiEmulatorToolFound = [] { return true; };
    useServices();
    const ResultUpkeep::DeviceChildren devices = onWorkerThread(
        [&] { return ResultUpkeep::relistDeviceChildren(makeFinding(root, 1, "other.huawei_emulator")); });
    ASSERT_EQ(devices.children.size(), 2);
    EXPECT_TRUE(devices.purgeCandidates.isEmpty());
    // Both devices are the same size, so the token is compared with the child's own name instead
    // of relying on an order.
    EXPECT_EQ(devices.children[0].reclaimToken, "huawei-emu:" + devices.children[0].name);
    EXPECT_EQ(devices.children[0].detail, "Delete with DevEco Emulator -delete");
    // Nothing listed for a folder that is not there.
    EXPECT_TRUE(onWorkerThread([&] {
                    return ResultUpkeep::relistDeviceChildren(makeFinding(root + "/none", 1, "android.avd"));
                }).children.isEmpty());
}

TEST_F(NativeRefreshTest, OrphanItemsComeFromAFreshInventoryReading)
{
    const QString agents = env.path("home/Library/LaunchAgents");
    env.makeFile("home/Library/LaunchAgents/com.a.plist", 4096);
    // The finding claims three blocks in two items, but com.b.plist was never created and stands
    // for the one that was removed.
    const Finding old
        = makeFinding(agents, 3 * 4096, "system.orphan_background_items",
                      {makeChild(agents + "/com.a.plist", 4096), makeChild(agents + "/com.b.plist", 8192)});
    service->setFindings({old});

    QStringList askedWith;
    InventoryReading<std::optional<Finding>> answer;
    // The trailing slash and the new id make this answer differ from the old finding in ways the
    // refresh must not take over.
    answer.value
        = makeFinding(agents + "/", 4096, "system.orphan_background_items", {makeChild(agents + "/com.a.plist", 4096)});
    // Captures answer by reference, so changing it later in the test changes what the next refresh
    // is told.
    services.orphanBackgroundItemsFinding = [&](const QStringList &ignored) {
        askedWith = ignored;
        return answer;
    };
    useServices();
    // Ignored before the refresh, because the inventory must be asked with the user's current
    // ignore list.
    service->ignore(env.path("home/Movies"));

    // Three blocks before and one in the new reading leave two freed. The size comes from the
    // reading, not from the disk.
    EXPECT_EQ(refresh(old), 2 * 4096);
    EXPECT_EQ(askedWith, QStringList{env.path("home/Movies")});
    Finding refreshed = service->findings().first();
    EXPECT_EQ(refreshed.id, old.id);
    EXPECT_NE(answer.value->id, old.id);
    // The finding keeps its own path and id and takes only the children and size from the reading.
    EXPECT_EQ(refreshed.path, agents);
    EXPECT_EQ(refreshed.children, answer.value->children);
    EXPECT_EQ(refreshed.size, 4096);

    // The login-items query failed: measured again, not taken as gone.
    answer = {std::nullopt, true};
    env.makeFile("home/Library/LaunchAgents/com.c.plist", 4096);
    const qint64 measured = allocatedBytesOf(agents + "/com.a.plist") + allocatedBytesOf(agents + "/com.c.plist");
    // The added com.c.plist makes the folder larger than the 4096 bytes recorded, and growth is
    // reported as zero freed.
    EXPECT_EQ(refresh(refreshed), 0);
    refreshed = service->findings().first();
    EXPECT_EQ(refreshed.size, measured);
    // Measuring keeps the known children that still exist and adds no new ones, so com.c.plist
    // counts in the size alone.
    EXPECT_EQ(refreshed.children, QList<FindingChild>{makeChild(agents + "/com.a.plist", 4096)});

    // Nothing left: dropped, and the whole size counts as freed.
    answer = {std::nullopt, false};
    EXPECT_EQ(refresh(refreshed), measured);
    EXPECT_TRUE(service->findings().isEmpty());
}

TEST_F(NativeRefreshTest, SystemRuntimesComeFromTheRuntimeInventory)
{
    using Entry = SimulatorRuntimeInventory::RuntimeEntry;
    const QString volumes = env.path("Library/Developer/CoreSimulator/Volumes");
    const QDateTime when = Json::fromReferenceSeconds(100);
    InventoryReading<QList<Entry>> answer;
    // None of these runtime folders exists yet, so the sizes of 6000 and 3000 can only come from
    // the inventory. The last number in each entry is its device count.
    answer.value = {Entry{volumes + "/iOS_21A", "iOS 17.0", "2 devices", 6000, when, "simctl-runtime:a", 2},
                    Entry{volumes + "/iOS_22A", "iOS 18.0", "1 device", 3000, when, "simctl-runtime:b", 1}};
    QString askedFor;
    services.simulatorRuntimeEntries = [&](const QString &folder) {
        askedFor = folder;
        return answer;
    };
    useServices();
    // The old candidate iOS_20A is not in the new listing and must go with the refresh.
    const Finding old = makeFinding(volumes, 20000, "xcode.simulator_runtimes_system", {}, {volumes + "/iOS_20A"});
    service->setFindings({old});

    // The entries add up to 9000, and 20000 minus 9000 leaves 11000 freed.
    EXPECT_EQ(refresh(old), 11000);
    EXPECT_EQ(askedFor, volumes);
    Finding refreshed = service->findings().first();
    EXPECT_EQ(refreshed.size, 9000);
    EXPECT_EQ(refreshed.children, FindingChild::makeFromRuntimeEntries(answer.value));
    EXPECT_TRUE(refreshed.purgeCandidates.isEmpty()); // every runtime is in use

    // The simulator tool failed: the folder is measured instead.
    answer = {{}, true};
    // Only iOS_21A gets a folder, which lets the fallback tell a runtime that is present from one
    // that is not.
    env.makeFile("Library/Developer/CoreSimulator/Volumes/iOS_21A/x", 4096);
    const qint64 measured = allocatedBytesOf(volumes + "/iOS_21A/x");
    // The comparison starts from the 9000 of the previous refresh, not from the original 20000.
    EXPECT_EQ(refresh(refreshed), 9000 - measured);
    ASSERT_EQ(service->findings().size(), 1);
    refreshed = service->findings().first();
    EXPECT_EQ(refreshed.size, measured);
    EXPECT_EQ(refreshed.children.size(), 1); // only the runtime whose folder exists

    // The tool ran and listed nothing: every runtime is gone.
    answer = {{}, false};
    EXPECT_EQ(refresh(refreshed), measured);
    EXPECT_TRUE(service->findings().isEmpty());
}

TEST_F(NativeRefreshTest, OtherRulesAreMeasuredAgain)
{
    const QString derived = env.path("DerivedData");
    env.makeFile("DerivedData/App-abcdefghijklmnopqrstu/Build/x", 3 * 4096);
    const QString kept = derived + "/App-abcdefghijklmnopqrstu";
    // One child and one candidate still exist and one of each does not, so both lists have to be
    // filtered.
    const Finding old
        = makeFinding(derived, 100 * 4096, "xcode.derived_data",
                      {makeChild(kept, 70 * 4096), makeChild(derived + "/Gone-abcdefghijklmnopqrstu", 30 * 4096)},
                      {kept, derived + "/Gone-abcdefghijklmnopqrstu"});
    const Finding unrelated = makeFinding(env.path("elsewhere"), 50 * 4096);
    service->setFindings({old, unrelated});
    const qint64 now = allocatedBytesOf(kept + "/Build/x");

    EXPECT_EQ(refresh(old), 100 * 4096 - now);
    // The finding was first with 100 blocks. After shrinking to about three it sorts behind the
    // unrelated one with 50, so it is now last.
    const Finding refreshed = service->findings().last();
    EXPECT_EQ(refreshed.id, old.id);
    EXPECT_EQ(refreshed.size, now);
    // The surviving child keeps its recorded 70 blocks: this path measures the finding as a whole
    // and not its children.
    EXPECT_EQ(refreshed.children, QList<FindingChild>{makeChild(kept, 70 * 4096)});
    EXPECT_EQ(refreshed.purgeCandidates, QStringList{kept});
    EXPECT_EQ(service->findings().first(), unrelated);

    // A path that grew during the remover frees nothing.
    const Finding plain = makeFinding(env.path("elsewhere2"), 1);
    env.makeFile("elsewhere2/big", 4096);
    service->setFindings({plain});
    // The recorded size of 1 is less than what is there now. The difference would be negative, so
    // zero is returned while the finding still takes the larger size.
    EXPECT_EQ(refresh(plain), 0);
    EXPECT_EQ(service->findings().first().size, allocatedBytesOf(env.path("elsewhere2/big")));

    // An id that matches no finding frees nothing and leaves the list as it was.
    EXPECT_EQ(awaited(service->refreshFindingAfterNativeReclaim(QUuid::createUuid())), 0);
    EXPECT_EQ(service->findings().size(), 1);
}

} // namespace

// A remover took the last virtual device and left the folder that held the
// devices: the finding goes (nothing is left to offer), while the folder
// stays in the map at what it holds now and the folders around it shrink by
// what went. So does the folder an in-process remover took the last entry
// of, with the Trash growing by it.
TEST_F(NativeRefreshTest, AFolderARemoverEmptiedStaysInTheMapAtItsNewSize)
{
    const QString home = env.home();
    const QString avd = home + "/.android/avd";
    const QString device = avd + "/Pixel_7.avd";
    env.makeFile("home/.android/avd/Pixel_7.avd/userdata.img", 8 * 4096);
    env.makeFile("home/.android/avd/Pixel_7.ini", 4096);
    // No details for any device. Both devices and their .ini file are deleted before the refresh,
    // so none is needed.
    services.androidVirtualDevice = [](const QString &) -> std::optional<AndroidVirtualDeviceInfo> { return std::nullopt; };
    const QString autostart = home + "/.config/autostart";
    const QString entry = autostart + "/ghost.desktop";
    env.makeFile("home/.config/autostart/ghost.desktop", 4096);
    const QString trash = env.makeFolder("home/.local/share/Trash/files");
    // A successful reading with no orphans, the answer that lets a finding be dropped.
    services.orphanBackgroundItemsFinding = [](const QStringList &) {
        return InventoryReading<std::optional<Finding>>{std::nullopt, false};
    };
    useServices();
    // Nine blocks: eight for the device image and one for the .ini file beside it.
    const Finding devices = makeFinding(avd, 9 * 4096, "android.avd", {makeChild(device, 8 * 4096)});
    const Finding orphans = makeFinding(autostart, 4096, "system.orphan_background_items", {makeChild(entry, 4096)});
    service->setFindings({devices, orphans});
    // Every level between the root and the device has its own bucket, so the checks can follow a
    // change upwards. The Trash is in the same tree and starts at zero.
    service->setSpaceMap({{makeBucket(home, 100 * 4096,
                                      {makeBucket(home + "/.android", 9 * 4096,
                                                  {makeBucket(avd, 9 * 4096, {makeBucket(device, 8 * 4096)})}),
                                       makeBucket(home + "/.config", 2 * 4096, {makeBucket(autostart, 4096)}),
                                       makeBucket(home + "/.local/share/Trash/files", 0)})},
                          {}, 0, 0, 0});

    // What `avdmanager delete avd Pixel_7` leaves: the folder, empty.
    ASSERT_TRUE(QDir(device).removeRecursively());
    ASSERT_TRUE(QFile::remove(avd + "/Pixel_7.ini"));
    EXPECT_EQ(refresh(devices), 9 * 4096);
    settle();
    ASSERT_EQ(service->findings().size(), 1);
    EXPECT_EQ(service->findings().first().path, autostart);
    const QList<SpaceBucket> &roots = service->spaceMap().roots;
    ASSERT_TRUE(SpaceBucket::find(roots, avd));
    // The folder still exists, so its bucket stays at zero, while the deleted device loses its
    // bucket altogether.
    EXPECT_EQ(SpaceBucket::find(roots, avd)->size, 0);
    EXPECT_FALSE(SpaceBucket::find(roots, device));
    EXPECT_EQ(SpaceBucket::find(roots, home + "/.android")->size, 0);
    // The nine freed blocks are taken from the root's 100.
    EXPECT_EQ(roots.first().size, 91 * 4096);

    // The orphan remover moved the last autostart entry to the Trash.
    const QString trashed = trash + "/ghost.desktop";
    ASSERT_TRUE(QFile::rename(entry, trashed));
    // The moved item is passed along with its old and new place and its size, which lets the map
    // add to the Trash what it takes from the autostart folder.
    EXPECT_EQ(awaited(service->refreshFindingAfterNativeReclaim(
                  orphans.id, QList<TrashedItem>{{entry, trashed, 4096, std::nullopt, std::nullopt}})),
              4096);
    settle();
    EXPECT_TRUE(service->findings().isEmpty());
    ASSERT_TRUE(SpaceBucket::find(service->spaceMap().roots, autostart));
    EXPECT_EQ(SpaceBucket::find(service->spaceMap().roots, autostart)->size, 0);
    // One of the two blocks in .config belonged to the entry, so one remains.
    EXPECT_EQ(SpaceBucket::find(service->spaceMap().roots, home + "/.config")->size, 4096);
    EXPECT_EQ(SpaceBucket::find(service->spaceMap().roots, trash)->size, 4096);
    // The root stays at 91 because the block only moved from one folder to another beneath it. The
    // refresh still reports it as reclaimed from the finding.
    EXPECT_EQ(service->spaceMap().roots.first().size, 91 * 4096);
}
