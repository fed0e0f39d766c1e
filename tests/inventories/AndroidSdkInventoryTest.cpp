/*
 * Checks how the parts of an Android SDK are found, measured and listed. Folder trees are built in
 * an isolated home and the resulting titles, paths and sizes compared. allComponents() gives the
 * filtered and ordered list for a whole SDK, while systemImages() and components() read a single
 * folder and let the caller keep stubs or small entries. The last tests put links inside the SDK
 * to make sure that nothing outside it is read or offered.
 */
#include "inventories/AndroidSdkInventory.h"
#include "platform/PathUtils.h"
#include "support/HostileFiles.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace AndroidSdkInventory;
using Kind = AndroidSdkComponent::Kind;

namespace {
// 96 KiB is enough for an entry to appear in allComponents() and the 16 KiB below is not, so the
// minimum size lies between the two.
constexpr qint64 kBig = 96 * 1024;
constexpr qint64 kSmall = 16 * 1024;

class AndroidSdkTest : public IsolatedTest {
protected:
    QString home(const QString &relative) const { return env.home() + "/" + relative; }
    // Paths are given relative to the fixture's home. The default size is large enough that a test
    // about something else does not lose its entry to the minimum size.
    QString file(const QString &homeRelative, qint64 bytes = kBig) { return env.makeFile("home/" + homeRelative, bytes); }

    // Joins title and detail as "title | detail", or gives the title alone when there is no
    // detail. The order is kept, so comparing the lists also checks the sorting.
    static QStringList titles(const QList<AndroidSdkComponent> &list)
    {
        QStringList out;
        for (const AndroidSdkComponent &c : list)
            out.append(c.title + (c.detail ? " | " + *c.detail : QString()));
        return out;
    }
};
} // namespace

TEST(AndroidSdkKinds, RawValuesOrderKeysAndParsing)
{
    // Each row holds the kind, its text and its place in the listing. System images have key 0 and
    // so come first, then platforms and the emulator.
    const QList<std::tuple<Kind, QString, int>> table{
        {Kind::platform, "Platforms", 1},        {Kind::systemImage, "System images", 0},
        {Kind::buildTools, "Build-tools", 3},    {Kind::ndk, "NDK", 4},
        {Kind::cmake, "CMake", 5},               {Kind::emulator, "Emulator", 2},
        {Kind::platformTools, "Platform-tools", 6}, {Kind::cmdlineTools, "Command-line tools", 7},
        {Kind::sources, "Sources", 8},           {Kind::other, "Other", 9},
    };
    for (const auto &[kind, raw, key] : table) {
        EXPECT_EQ(rawValue(kind), raw);
        EXPECT_EQ(orderKey(kind), key) << raw.toStdString();
        // The text must lead back to the same kind, so that a stored value can be read again.
        EXPECT_EQ(kindFromRawValue(raw), kind);
    }
    // Parsing takes the exact text only: neither lower case nor the singular is accepted.
    EXPECT_FALSE(kindFromRawValue("platforms").has_value());
    EXPECT_FALSE(kindFromRawValue("Platform").has_value());
}

TEST_F(AndroidSdkTest, ResolvesTheSdkRootOfAPath)
{
    // Paths in the standard folders resolve by position alone. "Library/Android/other/place" and
    // "Android/emulator-stuff" are never created and still give a root.
    env.makeFolder("home/Library/Android/sdk");
    file("Android/Sdk/platform-tools/adb");
    file("work/Sdk/platform-tools/adb");
    // Same contents as "work/Sdk", but the folder name in capitals is not accepted, so the
    // contents alone are not enough.
    file("work/SDK/platform-tools/adb");
    file("tools/Android/sdk/system-images/x");
    file("linux/Android/Sdk/platforms/x");
    file("plain/here/x");

    const QList<std::pair<QString, std::optional<QString>>> cases{
        // Anywhere in the standard folders, without looking further.
        {"Library/Android/other/place", home("Library/Android/sdk")},
        {"Library/Android", home("Library/Android/sdk")},
        {"Android/Sdk/platform-tools", home("Android/Sdk")},
        {"Android/emulator-stuff", home("Android/Sdk")},
        // Elsewhere by name and contents.
        {"work/Sdk/platform-tools/adb", home("work/Sdk")},
        {"work/SDK/platform-tools", std::nullopt},
        {"tools/Android", home("tools/Android/sdk")},
        {"linux/Android", home("linux/Android/Sdk")},
        {"plain/here", std::nullopt},
    };
    // The added "/./" checks that a path is cleaned before it is compared.
    for (const auto &[relative, expected] : cases)
        EXPECT_EQ(resolveSdkRoot(home(relative) + "/./"), expected) << relative.toStdString();
}

TEST_F(AndroidSdkTest, SevenLevelsBelowAnSdkFolderStillResolve)
{
    file("deep/sdk/platforms/x");
    env.makeFolder("home/deep/sdk/1/2/3/4/5/6/7/8");
    // The search climbs from the path towards the root. From ".../7" the SDK folder is seven steps
    // up and still found; from ".../8" it would take an eighth step and the search gives up.
    EXPECT_EQ(resolveSdkRoot(home("deep/sdk/1/2/3/4/5/6/7")), home("deep/sdk"));
    EXPECT_EQ(resolveSdkRoot(home("deep/sdk/1/2/3/4/5/6/7/8")), std::nullopt);
}

TEST_F(AndroidSdkTest, AllComponentsOrderedByKindThenSizeWithoutStubsOrSmallOrHidden)
{
    const QString root = "Android/Sdk/";
    // android-34 is twice as large as android-33, so sorting by size puts it first where sorting
    // by name would not.
    file(root + "platforms/android-33/a", kBig);
    file(root + "platforms/android-34/a", 2 * kBig);
    file(root + "platforms/android-tiny/a", kSmall);
    file(root + "platforms/.hidden/a", kBig);
    file(root + "system-images/android-34/google_apis/x86_64/system.img", 3 * kBig);
    env.makeFolder("home/" + root + "system-images/android-30/default/arm64-v8a"); // stub
    file(root + "system-images/android-35/wear/build.prop", kBig);                 // tag-level image
    file(root + "build-tools/34.0.0/aapt", kBig);
    file(root + "ndk/26.1/source.properties", kBig);
    file(root + "cmake/3.22/bin", kBig);
    file(root + "emulator/emulator", kBig);
    file(root + "platform-tools/adb", kBig);
    file(root + "cmdline-tools/latest/bin", kBig);
    file(root + "sources/android-34/x", kBig);

    const QList<AndroidSdkComponent> all = allComponents(home("Android/Sdk"));
    // Kinds follow their order keys, and sizes count only within a kind: the image with three
    // times kBig comes before the one with kBig. Missing from the list are the stub, the small
    // platform and the hidden folder.
    EXPECT_EQ(titles(all), (QStringList{
                               "android-34 · google_apis | x86_64",
                               "android-35 · wear | Emulator system image",
                               "Platform android-34",
                               "Platform android-33",
                               "Android Emulator",
                               "Build-tools 34.0.0",
                               "NDK 26.1",
                               "CMake 3.22",
                               "Platform-tools (adb)",
                               "Command-line tools latest",
                               "Sources android-34",
                           }));
    EXPECT_EQ(all[0].kind, Kind::systemImage);
    EXPECT_EQ(all[0].path, home(root + "system-images/android-34/google_apis/x86_64"));
    // Index 4 follows two system images and two platforms.
    EXPECT_EQ(all[4].kind, Kind::emulator);
    EXPECT_FALSE(all[4].detail.has_value());
    for (const AndroidSdkComponent &c : all)
        EXPECT_FALSE(c.isStub);

    // A root that does not exist gives an empty list, not an error.
    EXPECT_TRUE(allComponents(home("missing/Sdk")).isEmpty());
}

TEST_F(AndroidSdkTest, EveryListingMeasuresTheDiskAsItIs)
{
    // The expected size is what the file takes up on disk, which can differ from the number of
    // bytes written.
    const qint64 first = allocatedBytesOf(file("Android/Sdk/platforms/android-34/a", kBig));
    ASSERT_EQ(allComponents(home("Android/Sdk")).size(), 1);
    EXPECT_EQ(allComponents(home("Android/Sdk"))[0].size, first);
    // Grown in place, deep down: no folder's time changes.
    const qint64 grown = allocatedBytesOf(file("Android/Sdk/platforms/android-34/a", 3 * kBig));
    // A size remembered under the folder's modification time would still look current here, so the
    // listing has to measure again.
    EXPECT_EQ(allComponents(home("Android/Sdk"))[0].size, grown);
}

TEST_F(AndroidSdkTest, ScanListingsKeepStubsAndSmallFolders)
{
    const QString images = "sdk/system-images/";
    env.makeFolder("home/" + images + "android-30/default/arm64-v8a");
    // A hidden file does not count as an ABI folder or an image, so the tag folder itself is
    // reported as the stub.
    file(images + "android-29/default/.hidden-only", kSmall);
    file(images + "android-34/google_apis/x86_64/system.img", kBig);
    file(images + "android-34/google_apis/armeabi/README", kBig); // no marker: a stub

    QStringList listed = titles(systemImages(home("sdk/system-images"), true));
    // The order is not part of this check, so the titles are sorted to make the comparison steady.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{
                          "android-29 · default | Empty stub — image uninstalled",
                          "android-30 · default | arm64-v8a — empty stub",
                          "android-34 · google_apis | armeabi — empty stub",
                          "android-34 · google_apis | x86_64",
                      }));
    // Without stubs, one of the four remains: the folder that holds system.img. The README folder
    // is left out despite its 96 KiB, because size does not make an image.
    EXPECT_EQ(titles(systemImages(home("sdk/system-images"), false)),
              QStringList{"android-34 · google_apis | x86_64"});

    file("sdk/platforms/android-tiny/a", kSmall);
    // With a minimum of 1 byte, the 16 KiB platform is listed that allComponents() leaves out.
    const QList<AndroidSdkComponent> platforms
        = components(home("sdk/platforms"), Kind::platform, "Platform", 1);
    ASSERT_EQ(platforms.size(), 1);
    EXPECT_EQ(platforms[0].title, "Platform android-tiny");
    EXPECT_TRUE(components(home("sdk/missing"), Kind::ndk, "NDK", 1).isEmpty());
}

TEST_F(AndroidSdkTest, EmptyImageStubs)
{
    file("img/hidden/.system.img", kSmall);
    file("img/nested/data/system.img", kSmall);
    file("img/caseDiffers/System.img", kSmall);
    file("img/direct/kernel-ranchu", kSmall);
    file("img/named/system.img/inner", kSmall); // a folder is never matched by its own name
    env.makeFolder("home/img/empty");
    // A folder is no stub once a marker file such as system.img or kernel-ranchu lies in it,
    // directly or deeper down. A hidden file, a name in other case and a folder called system.img
    // do not count. A missing folder is not a stub either, so it cannot be offered as one.
    const QList<std::pair<QString, bool>> cases{
        {"hidden", true}, {"nested", false}, {"caseDiffers", true}, {"direct", false},
        {"named", true},  {"empty", true},   {"missing", false},
    };
    for (const auto &[name, stub] : cases)
        EXPECT_EQ(isEmptyImageStub(home("img/" + name)), stub) << name.toStdString();
}

TEST_F(AndroidSdkTest, ACancelledMeasurementCountsZero)
{
    file("sdk/ndk/26.1/a", kBig);
    // Cancelled before the call, so the measurement stops at the start and the folder's real size
    // is never reached.
    CancelToken cancel;
    cancel.cancel();
    const QList<AndroidSdkComponent> cut = components(home("sdk/ndk"), Kind::ndk, "NDK", 1, cancel);
    EXPECT_TRUE(cut.isEmpty()); // counted 0, below the minimum
    // The same folder without the token is listed, which shows that cancelling alone emptied the
    // first result.
    const QList<AndroidSdkComponent> done = components(home("sdk/ndk"), Kind::ndk, "NDK", 1);
    ASSERT_EQ(done.size(), 1);
}

TEST_F(AndroidSdkTest, ALinkInsideTheSdkIsNeitherEnteredNorOffered)
{
    // Outside the SDK: subfolders that would pass for API levels, tags,
    // ABIs, stubs and images.
    file("Documents/Projects/x86_64/system.img", kBig);
    file("Documents/Taxes/2023/return.pdf", kBig);
    env.makeFolder("home/Documents/Empty/inside");
    file("sdk/system-images/android-34/google_apis/x86_64/system.img", kBig);
    file("sdk/platforms/android-34/android.jar", kBig);
    const QString outside = home("Documents");
    // One outside folder is linked in at five levels of the SDK. Its subfolders would suit each
    // level, so a link followed at any of them would add entries.
    const struct {
        const char *label;
        QString link;
    } links[] = {
        {"an API level", "sdk/system-images/android-99"},
        {"a tag", "sdk/system-images/android-34/linked"},
        {"an ABI", "sdk/system-images/android-34/google_apis/arm64-v8a"},
        {"a platform", "sdk/platforms/android-99"},
        {"a whole kind of components", "sdk/ndk"},
    };
    for (const auto &l : links)
        ASSERT_TRUE(QFile::link(outside, home(l.link))) << l.label;

    // Starts after the files and links are made, so that the setup itself is not counted.
    OpenWatch watch(outside);
    // Stubs are asked for as well, since a link mistaken for an empty image would show only in
    // this form.
    QList<AndroidSdkComponent> listed = systemImages(home("sdk/system-images"), true);
    listed += components(home("sdk/platforms"), Kind::platform, "Platform", 1);
    listed += allComponents(home("sdk"));
    QStringList paths;
    for (const AndroidSdkComponent &c : listed)
        paths.append(c.path);
    // allComponents() returns folders that the two calls before it have already listed, so repeats
    // are removed before comparing.
    paths.removeDuplicates();
    paths.sort();
    EXPECT_EQ(paths, QStringList({home("sdk/platforms/android-34"),
                                  home("sdk/system-images/android-34/google_apis/x86_64")}));
    EXPECT_EQ(watch.openings(), 0) << "a folder outside the SDK was read";
}

TEST_F(AndroidSdkTest, ALinkToTheRootWalksNothing)
{
    file("sdk/system-images/android-34/google_apis/x86_64/system.img", kBig);
    // Links to the root as an API level and as a tag. Following either one would walk the whole
    // file system, so the test would run very long besides listing wrong entries.
    ASSERT_TRUE(QFile::link("/", home("sdk/system-images/android-root")));
    ASSERT_TRUE(QFile::link("/", home("sdk/system-images/android-34/root")));
    const QList<AndroidSdkComponent> listed = systemImages(home("sdk/system-images"), true);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].path, home("sdk/system-images/android-34/google_apis/x86_64"));
}
