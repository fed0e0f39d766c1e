// The known-cache phase on fixture packs: measuring, listing, expanding,
// purge candidates and the emulator rules with their fake inventories.
#include "PipelineTestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/time.h>

namespace {

// Builds one rule as text for a pack file. The match argument is appended as it stands below
// "match:", so callers must bring six spaces of indentation and a final line break for each extra
// line. Wrong indentation would put the option at another level of the YAML.
QByteArray rule(const QByteArray &id, const QByteArray &prefix, const QByteArray &match = {},
                const QByteArray &safety = "review")
{
    return "  - id: " + id + "\n    category: other\n    safety: " + safety + "\n    reason: \"Because.\"\n"
        + "    match:\n      pathPrefix: \"" + prefix + "\"\n" + match;
}

// Sets a folder's modification date, seconds since 1970.
void setModified(const QString &path, qint64 seconds)
{
    // utimes() takes the access time first and the modification time second. Both get the same
    // value, with no microseconds.
    const struct timeval times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

class KnownCacheTargetsTest : public PipelineTest {
protected:
    // Keeps the order of the children, so the tests can check their sorting too.
    QStringList childNames(const Finding &finding)
    {
        QStringList names;
        for (const FindingChild &child : finding.children)
            names.append(child.name);
        return names;
    }
};

TEST_F(KnownCacheTargetsTest, PlainTargetsAreMeasuredOnceEachAndInPackOrder)
{
    // One rule for each case: an empty folder, two rules on one path, a folder that does not
    // exist, an ignored folder, and a rule pointing inside the ignored one. Only the first three
    // rules lead to findings, and the two on one path share theirs.
    writePack("a", rule("a.empty", "~/empty", "      listChildren: true\n")
                       + rule("a.first", "~/same") + rule("a.second", "~/same") + rule("a.missing", "~/missing")
                       + rule("a.ignored", "~/ignored") + rule("a.nested", "~/ignored/inner"));
    env.makeFolder("home/empty");
    const qint64 same = homeFile("same/data", 8192);
    homeFile("ignored/inner/x", 4096);
    makeService();
    IgnoreStore ignore;
    ignore.paths = {home("ignored")};
    service->setIgnoreStore(ignore);
    ASSERT_TRUE(scanToEnd());

    // The empty folder has the first rule of the pack but comes second, behind the 8192 bytes of
    // "same". The pack's order decides which rule a shared path is reported under, here a.first.
    ASSERT_EQ(findingPaths(), (QStringList{home("same"), home("empty")}));
    const Finding *sameFinding = findingAt(home("same"));
    EXPECT_EQ(sameFinding->ruleId, "a.first");
    EXPECT_EQ(sameFinding->size, same);
    EXPECT_TRUE(sameFinding->children.isEmpty());
    EXPECT_TRUE(sameFinding->purgeCandidates.isEmpty());
    EXPECT_FALSE(sameFinding->keepNewest.has_value());
    const Finding *empty = findingAt(home("empty"));
    // A size of 0 does not hide an existing folder, whereas the missing one has no finding at all.
    EXPECT_EQ(empty->size, 0);
    EXPECT_TRUE(empty->children.isEmpty());
    // Both rules on one path measure it; only the first reports it.
    EXPECT_EQ(sized.count(home("same")), 2);
    // The ignore list is applied before measuring, so no time is spent on a folder whose result
    // would be thrown away.
    EXPECT_FALSE(sized.contains(home("ignored")));
    // The progress names the folders, never a rule's id.
    EXPECT_TRUE(recorder->phases.contains("Measuring same"));
    EXPECT_TRUE(recorder->phases.contains("Listing empty"));
    // Matches a word that starts with "a." and a letter, such as "a.first", which covers every
    // rule id of this pack.
    static const QRegularExpression ruleId(QStringLiteral("\\ba\\.[a-z]"));
    for (const QString &phase : recorder->phases)
        EXPECT_FALSE(phase.contains(ruleId)) << phase.toStdString();
}

TEST_F(KnownCacheTargetsTest, KeepNewestPurgesAllButTheNewestAndChildrenGoBySize)
{
    struct Case {
        QByteArray keepNewest;
        int purged;
    };
    // With five folders, keeping 2 leaves 3 to purge and keeping 9 leaves none. Keeping 0 also
    // purges nothing: it does not mean that all of them may go.
    const QList<Case> cases = {{"2", 3}, {"0", 0}, {"9", 0}};
    QByteArray rules;
    for (const Case &c : cases) {
        const QString folder = "keep" + QString(c.keepNewest);
        rules += rule("k.keep" + c.keepNewest, "~/" + folder.toUtf8(), "      keepNewest: " + c.keepNewest + "\n");
        // Five folders, "v1" oldest; sizes unrelated to age.
        const QList<int> kib = {8, 24, 4, 16, 12};
        for (int i = 0; i < 5; ++i) {
            const QString name = folder + QStringLiteral("/v%1").arg(i + 1);
            homeFile(name + "/blob", kib[i] * 1024);
            // Must come after the blob is written, because creating a file in a folder updates
            // that folder's modification date. The dates lie 1000 seconds apart, with v5 the
            // newest.
            setModified(home(name), 1'600'000'000 + i * 1000);
        }
        homeFile(folder + "/file.txt", 4096); // files are no children of a plain listing
    }
    writePack("k", rules);
    ASSERT_TRUE(scanToEnd());

    for (const Case &c : cases) {
        const QString folder = "keep" + QString(c.keepNewest);
        SCOPED_TRACE(folder.toStdString());
        const Finding *finding = findingAt(home(folder));
        ASSERT_NE(finding, nullptr);
        // The finding carries the rule's number even when it leads to no purge candidates, as with
        // 0 and 9.
        EXPECT_EQ(finding->keepNewest, c.keepNewest.toLongLong());
        // Sorted by size and not by age: 24, 16, 12, 8 and 4 KiB belong to v2, v4, v5, v1 and v3.
        EXPECT_EQ(childNames(*finding), (QStringList{"v2", "v4", "v5", "v1", "v3"}));
        QStringList expectedPurge;
        // Keeping the two newest, v5 and v4, leaves v3, v2 and v1, listed from newer to older. The
        // size order of the children plays no part in this choice.
        if (c.purged == 3)
            expectedPurge = {home(folder + "/v3"), home(folder + "/v2"), home(folder + "/v1")};
        EXPECT_EQ(finding->purgeCandidates, expectedPurge);
    }
}

TEST_F(KnownCacheTargetsTest, ExpandedTargetsReportTheirLargeChildrenOnly)
{
    // The pack has a rule of its own for one child of the expanded folder. That child must appear
    // once, under e.claimed, and not a second time through e.expand.
    writePack("e", rule("e.claimed", "~/exp/claimed")
                       + rule("e.expand", "~/exp",
                              "      expandChildren: true\n      listChildren: true\n      excludeNames: [skipme]\n",
                              "safeRegenerable"));
    homeFile("exp/claimed/x", 1'048'576);
    // The sizes sit on both sides of the limit for reported children: 524,288 bytes (512 KiB) is
    // enough, while 520,192 bytes (508 KiB) in "small" is not. The other folders are well above
    // it, so when they are missing from the result, the size is not the reason.
    homeFile("exp/big/x", 524'288);
    homeFile("exp/small/x", 520'192);
    homeFile("exp/skipme/x", 1'048'576);
    homeFile("exp/ignored/x", 1'048'576);
    // A single file directly in the expanded folder can become a finding too, unlike in a plain
    // listing, where only folders are children.
    homeFile("exp/bigfile", 614'400);
    makeService();
    IgnoreStore ignore;
    ignore.paths = {home("exp/ignored")};
    service->setIgnoreStore(ignore);
    ASSERT_TRUE(scanToEnd());

    QStringList paths = findingPaths();
    // Largest first: 1,048,576, then 614,400, then 524,288 bytes.
    EXPECT_EQ(paths, (QStringList{home("exp/claimed"), home("exp/bigfile"), home("exp/big")}));
    const Finding *big = findingAt(home("exp/big"));
    EXPECT_EQ(big->ruleId, "e.expand");
    EXPECT_EQ(big->size, 524'288);
    // A child's finding takes the rule id and the safety from the rule that was expanded.
    EXPECT_EQ(big->safety, Safety::safeRegenerable);
    EXPECT_FALSE(big->keepNewest.has_value());
    // Although the rule asks for a listing, the expansion has already used it up, so the child's
    // finding carries no children of its own.
    EXPECT_TRUE(big->children.isEmpty());
    EXPECT_EQ(findingAt(home("exp/claimed"))->ruleId, "e.claimed");
    // The expanded target itself is never measured as a whole.
    EXPECT_FALSE(sized.contains(home("exp")));
    EXPECT_TRUE(recorder->phases.contains("Listing exp"));
}

TEST_F(KnownCacheTargetsTest, PlainListingsFollowTheRelativePathAndTheVirtualDeviceRule)
{
    // Two rules share the id android.avd but point at different folders. The id selects the
    // handling of virtual devices, so both folders must get it, whatever they are called.
    writePack("p", rule("p.rel", "~/rel", "      listChildren: true\n      childrenRelativePath: \"inner\"\n"
                                          "      excludeNames: [skip]\n")
                       + rule("android.avd", "~/.android/avd", "      listChildren: true\n")
                       + rule("android.avd", "~/avd2", "      listChildren: true\n")
                       + rule("other.huawei_emulator", "~/huawei", "      listChildren: true\n"));
    homeFile("rel/inner/one/x", 8192);
    homeFile("rel/inner/skip/x", 8192);
    // Lies next to "inner" and not in it, so it must not become a child when the listing starts
    // from the relative path.
    homeFile("rel/outside", 4096);
    homeFile(".android/avd/Pixel.avd/disk", 8192);
    homeFile(".android/avd/Tab.avd/disk", 4096);
    // The settings file and the "notes" folder have no .avd ending and must stay out of the list
    // of devices.
    homeFile(".android/avd/Pixel.ini", 4096);
    homeFile(".android/avd/notes/x", 4096);
    homeFile("avd2/Old.avd/disk", 4096);
    homeFile("avd2/Odd.avd/disk", 4096);
    homeFile("huawei/P40/disk", 4096);

    // Counts how often a status reader is requested. It is shared and atomic so that the hook may
    // run on another thread than the test.
    auto readers = std::make_shared<std::atomic<int>>(0);
    services.beginAvdStatus = [readers](const CancelToken &) -> AvdStatusReader {
        ++*readers;
        return [](const QString &path) -> std::optional<AndroidVirtualDeviceInfo> {
            // Drops the four characters of ".avd", so "Pixel.avd" becomes "Pixel".
            const QString name = lastPathComponent(path).chopped(4);
            // A missing system image makes a device a purge candidate. Tab gets a plain hint
            // instead and is only listed, with a token but without being proposed for purging.
            if (name == "Pixel" || name == "Old")
                return AndroidVirtualDeviceInfo{name, "Missing system image (avdmanager could not load this AVD) — safe to delete"};
            if (name == "Tab")
                return AndroidVirtualDeviceInfo{name, "Delete with avdmanager"};
            // Applies to Odd.avd. A name that begins with a dash could be read as an option by a
            // command line tool, so no reclaim token may be built from it.
            return AndroidVirtualDeviceInfo{"-rf", "x"}; // never a token
        };
    };
    InventoryServices inventories = InventoryServices::unavailable();
    inventories.huaweiEmulatorToolFound = [] { return true; };
    // The check for the Huawei tool is looked up in the shared services and not in the pipeline's
    // own set, so it has to be installed there before the scan.
    InventoryServices::setShared(inventories);
    ASSERT_TRUE(scanToEnd());

    const Finding *rel = findingAt(home("rel"));
    ASSERT_NE(rel, nullptr);
    EXPECT_EQ(childNames(*rel), QStringList{"one"});

    const Finding *avd = findingAt(home(".android/avd"));
    ASSERT_NE(avd, nullptr);
    EXPECT_EQ(childNames(*avd), (QStringList{"Pixel", "Tab"})); // display names of the virtual devices
    EXPECT_EQ(avd->children[0].reclaimToken, "avdmanager:Pixel");
    EXPECT_EQ(avd->children[1].reclaimToken, "avdmanager:Tab");
    EXPECT_EQ(avd->children[1].detail, "Delete with avdmanager");
    // Only Pixel is proposed, because its status says that the image is missing. The candidate is
    // the full path of the folder, while the child shows the shortened name.
    EXPECT_EQ(avd->purgeCandidates, QStringList{home(".android/avd/Pixel.avd")});
    const Finding *avd2 = findingAt(home("avd2"));
    EXPECT_EQ(avd2->purgeCandidates, QStringList{home("avd2/Old.avd")});
    // Both devices have the same size, so the test searches by path instead of relying on their
    // order.
    for (const FindingChild &child : avd2->children) {
        if (child.path.endsWith("Odd.avd")) {
            EXPECT_FALSE(child.reclaimToken.has_value());
        }
    }
    // The Android tool's listing serves every virtual device of the scan.
    EXPECT_EQ(readers->load(), 1);

    const Finding *huawei = findingAt(home("huawei"));
    ASSERT_EQ(huawei->children.size(), 1);
    EXPECT_EQ(huawei->children[0].reclaimToken, "huawei-emu:P40");
    EXPECT_EQ(huawei->children[0].detail, "Delete with DevEco Emulator -delete");
}

TEST_F(KnownCacheTargetsTest, AndroidSdkRulesTakeTheirComponentsFromTheInventory)
{
    writePack("s", rule("android.sdk_system_images", "~/sdk/system-images", "      listChildren: true\n")
                       + rule("android.sdk_platforms", "~/sdk/platforms", "      listChildren: true\n")
                       + rule("android.sdk_emulator", "~/sdk/emulator", "      listChildren: true\n"));
    homeFile("sdk/system-images/android-34/x", 8192);
    env.makeFolder("home/sdk/system-images/android-21");
    // The component returned by the hook has no date, so the date checked below can only have been
    // read from this folder.
    setModified(home("sdk/system-images/android-34"), 1'700'000'000);
    homeFile("sdk/platforms/android-34/x", 4096);
    env.makeFolder("home/sdk/emulator");
    services.androidSystemImages = [this](const QString &folder, bool includeStubs, const CancelToken &,
                                          const MeasuredFolders &) {
        EXPECT_TRUE(includeStubs);
        EXPECT_EQ(folder, home("sdk/system-images"));
        // The stub is returned first on purpose: the finding must sort by size and not keep the
        // inventory's order.
        AndroidSdkComponent stub{AndroidSdkComponent::Kind::systemImage, "Android 21 (empty)", std::nullopt,
                                 home("sdk/system-images/android-21"), 0, true};
        AndroidSdkComponent image{AndroidSdkComponent::Kind::systemImage, "Android 34", QString("Google APIs"),
                                  home("sdk/system-images/android-34"), 8192, false};
        return QList<AndroidSdkComponent>{stub, image};
    };
    services.androidSdkComponents = [](const QString &, AndroidSdkComponent::Kind kind, const QString &prefix,
                                       qint64 minimumSize, const CancelToken &, const MeasuredFolders &) {
        // These checks fit the platforms rule only. They would fail if the emulator rule were sent
        // through the same hook.
        EXPECT_EQ(kind, AndroidSdkComponent::Kind::platform);
        EXPECT_EQ(prefix, "Platform");
        EXPECT_EQ(minimumSize, 1);
        return QList<AndroidSdkComponent>();
    };
    ASSERT_TRUE(scanToEnd());

    // The platforms folder holds 4096 bytes but has no finding, because its inventory returned no
    // components. The empty emulator folder does not go through that inventory and is reported
    // with size 0.
    EXPECT_EQ(findingPaths(), (QStringList{home("sdk/system-images"), home("sdk/emulator")}));
    const Finding *images = findingAt(home("sdk/system-images"));
    ASSERT_EQ(images->children.size(), 2);
    EXPECT_EQ(images->children[0].name, "Android 34"); // largest first
    EXPECT_EQ(images->children[0].detail, "Google APIs");
    EXPECT_EQ(images->children[0].mtime.toSecsSinceEpoch(), 1'700'000'000);
    // The empty stub is proposed for purging, and the real image of 8192 bytes is only listed.
    EXPECT_EQ(images->purgeCandidates, QStringList{home("sdk/system-images/android-21")});
    EXPECT_EQ(findingAt(home("sdk/emulator"))->size, 0);
}

TEST_F(KnownCacheTargetsTest, SimulatorRulesMarkWhatNothingUses)
{
    // The runtime folders do not exist on the test machine, so whatever is reported for them must
    // come from the inventory hook. Both have the same rule id, but only one of them gets rows.
    writePack("x", rule("xcode.simulator_runtimes_system", "/nowhere/Volumes", "      listChildren: true\n")
                       + rule("xcode.simulator_runtimes_system", "/nowhere/Other", "      listChildren: true\n")
                       + rule("xcode.core_simulator", "~/CoreSimulator",
                              "      listChildren: true\n      childrenRelativePath: \"Devices\"\n")
                       + rule("xcode.derived_data", "~/DerivedData", "      listChildren: true\n"));
    const QString used = "/nowhere/Volumes/iOS_17";
    const QString unused = "/nowhere/Volumes/iOS_16";
    services.simulatorRuntimes = [=](const QString &folder, const CancelToken &) {
        QList<SimulatorRuntimeInventory::RuntimeEntry> rows;
        if (folder == "/nowhere/Volumes") {
            // The two runtimes differ in what counts here: one is used by 2 devices, the other by
            // none.
            rows.append({used, "iOS 17.2", "2 devices", 8192, QDateTime::fromSecsSinceEpoch(1), "simctl-runtime:A", 2});
            rows.append({unused, "iOS 16.4", "No devices", 4096, QDateTime::fromSecsSinceEpoch(2), "simctl-runtime:B", 0});
        }
        return rows;
    };
    // "fresh" has only a small device.plist, "busy" has 307,200 bytes of data as well, and "gone"
    // has just as much data but is reported as unavailable. Size alone would therefore not single
    // out "gone".
    const QString fresh = "11111111-2222-3333-4444-555555555555";
    const QString busy = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE";
    const QString gone = "99999999-8888-7777-6666-555555555555";
    homeFile("CoreSimulator/Devices/" + fresh + "/device.plist", 512);
    homeFile("CoreSimulator/Devices/" + busy + "/device.plist", 512);
    homeFile("CoreSimulator/Devices/" + busy + "/data/blob", 307'200);
    homeFile("CoreSimulator/Devices/" + gone + "/device.plist", 512);
    homeFile("CoreSimulator/Devices/" + gone + "/data/blob", 307'200);
    // Answers only for paths it was given, so the pipeline must hand over the device folders it
    // found.
    services.unavailableDevicePaths = [=](const QStringList &paths, const CancelToken &) {
        QStringList out;
        for (const QString &path : paths) {
            if (path.endsWith(gone))
                out.append(path);
        }
        return out;
    };
    homeFile("DerivedData/App-abc/x", 4096);
    homeFile("DerivedData/Lib-def/x", 8192);
    ASSERT_TRUE(scanToEnd());

    const Finding *runtimes = findingAt("/nowhere/Volumes");
    ASSERT_NE(runtimes, nullptr);
    // The sum of the two rows, 12,288 bytes, as there is no folder to measure.
    EXPECT_EQ(runtimes->size, 8192 + 4096);
    ASSERT_EQ(runtimes->children.size(), 2);
    EXPECT_EQ(runtimes->children[0].reclaimToken, "simctl-runtime:A");
    EXPECT_EQ(runtimes->children[1].detail, "No devices");
    EXPECT_EQ(runtimes->purgeCandidates, QStringList{unused});
    // Without rows there is no finding, not even an empty one.
    EXPECT_EQ(findingAt("/nowhere/Other"), nullptr);

    const Finding *devices = findingAt(home("CoreSimulator"));
    ASSERT_NE(devices, nullptr);
    ASSERT_EQ(devices->children.size(), 3);
    for (const FindingChild &child : devices->children)
        EXPECT_EQ(child.reclaimToken, "simctl-device:" + lastPathComponent(child.path));
    // Unavailable first (from the tool), then the hardly used one.
    EXPECT_EQ(devices->purgeCandidates,
              (QStringList{home("CoreSimulator/Devices/" + gone), home("CoreSimulator/Devices/" + fresh)}));

    // Every project folder in the derived data is a candidate, whatever its size. The list is
    // sorted first because the test makes no demand on its order.
    QStringList derived = findingAt(home("DerivedData"))->purgeCandidates;
    derived.sort();
    EXPECT_EQ(derived, (QStringList{home("DerivedData/App-abc"), home("DerivedData/Lib-def")}));
}

TEST_F(KnownCacheTargetsTest, ArchivesCountTheLargerOfMeasurementAndListing)
{
    writePack("x", rule("xcode.archives", "~/Archives", "      listChildren: true\n"));
    // The archive lies one level down, in a folder named after a date, so a plain listing of
    // ~/Archives would show the date folder instead of the archive.
    homeFile("Archives/2024-01-01/App.xcarchive/Products/app", 16384);
    services.listXcodeArchives = [this](const QString &folder, const CancelToken &) {
        EXPECT_EQ(folder, home("Archives"));
        return QList<ListingEntry>{{"App.xcarchive", home("Archives/2024-01-01/App.xcarchive"), 16384,
                                    QDateTime::fromSecsSinceEpoch(5)}};
    };
    ASSERT_TRUE(scanToEnd());
    const Finding *archives = findingAt(home("Archives"));
    ASSERT_NE(archives, nullptr);
    // The measurement does not enter the archive package; the listing does.
    EXPECT_EQ(archives->size, 16384);
    ASSERT_EQ(archives->children.size(), 1);
    // The child is the archive from the listing and not the date folder that contains it.
    EXPECT_EQ(archives->children[0].path, home("Archives/2024-01-01/App.xcarchive"));
}

} // namespace

// Linux has no packages: a cache or a project holding folders named like
// macOS bundles is measured whole, whatever their names.
TEST_F(KnownCacheTargetsTest, FoldersNamedLikePackagesCountInFindingsAndProjects)
{
    writePack("p", rule("p.docs", "~/.cache/docs"));
    // Besides common bundle endings the list has ".bundle", a hidden name that consists of nothing
    // but the ending.
    const QStringList names{"Python.docset", "Tool.app", ".bundle", "Disk.sparsebundle", "Kit.framework",
                            "x.plugin",      "a.pkg",    "b.rtfd",  "Thing.xcodeproj"};
    // Both sums start with one loose file and add what homeFile() returns for each further one.
    // With nine names the nominal total is 4096 + 9 × 8192 = 77,824 bytes on either side, so a
    // single skipped folder would make the comparison fail.
    qint64 cache = homeFile(".cache/docs/loose", 4096);
    qint64 project = homeFile("Projects/shop/package.json", 4096);
    for (const QString &name : names) {
        cache += homeFile(".cache/docs/" + name + "/content", 8192);
        project += homeFile("Projects/shop/vendor/" + name + "/content", 8192);
    }
    Project shop;
    shop.id = shop.rootPath = home("Projects/shop");
    shop.name = QStringLiteral("shop");
    // The project is handed over without a size, so the size compared at the end must come from
    // the scan's own measurement.
    services.discoverProjects = [shop](const QStringList &, int, const CancelToken &) { return QList<Project>{shop}; };
    ASSERT_TRUE(scanToEnd());

    const Finding *docs = findingAt(home(".cache/docs"));
    ASSERT_NE(docs, nullptr);
    EXPECT_EQ(docs->size, cache);
    ASSERT_EQ(service->projects().size(), 1);
    // A project that was never measured yields -1 here, which no sum can equal, so the check fails
    // cleanly instead of reading an empty optional.
    EXPECT_EQ(service->projects().first().size.value_or(-1), project);
}
