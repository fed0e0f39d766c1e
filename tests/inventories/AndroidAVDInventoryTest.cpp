/*
 * Checks how an Android virtual device is judged broken. The first tests read the system image
 * reference from config.ini and look for that image under the SDK folders; the next ones collect
 * the names that avdmanager reports as not loadable. StatusTexts joins the two, with the image
 * check going first. The fixture writes devices into an isolated home, clears the SDK variables
 * and replaces the avdmanager lookup, so an SDK installed on the machine has no effect.
 */
#include "inventories/AndroidAVDInventory.h"
#include "platform/PathUtils.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace AndroidAVDInventory;

namespace {
// brokenStatus() gives this detail when the image is there but avdmanager lists the device as not
// loadable. The hint below goes with devices that are not broken.
const QString kLoadFailure = "Missing system image (avdmanager could not load this AVD) — safe to delete";
const QString kDeleteHint = "Delete with avdmanager (same as Android Studio Device Manager)";

// A fixture home without SDK variables, with avdmanager looked up where
// each test says.
class AndroidAvdTest : public IsolatedTest {
protected:
    AndroidAvdTest()
    {
        qunsetenv("ANDROID_HOME");
        qunsetenv("ANDROID_SDK_ROOT");
        // The lambda reads the member at each lookup, so a test can begin without the tool and
        // have it appear later through fakeAvdmanager().
        setAvdmanagerLookup([this] { return m_avdmanager; });
    }
    ~AndroidAvdTest() override
    {
        // The lookup outlives the fixture and holds its address, so it has to be taken out before
        // the object is gone.
        setAvdmanagerLookup({});
        qunsetenv("ANDROID_HOME");
        qunsetenv("ANDROID_SDK_ROOT");
    }

    QString home(const QString &relative) const { return env.home() + "/" + relative; }
    // Writes config.ini and returns the device folder around it. The caller spells out the ".avd"
    // ending, which lets a test leave it off.
    QString device(const QString &name, const QByteArray &config)
    {
        return deletingLastPathComponent(env.writeText("home/.android/avd/" + name + "/config.ini", config));
    }
    // Creates a tool that prints the given output and error text and ends with the given status.
    // Storing its path makes it visible to the lookup from then on.
    QString fakeAvdmanager(const QByteArray &out, const QByteArray &err = {}, int status = 0)
    {
        m_avdmanager = FakeTool::create(env.path("tools"), "avdmanager", {out, err, status, 0});
        return *m_avdmanager;
    }

    // Empty means that no avdmanager is found, which is the state at the start of each test.
    std::optional<QString> m_avdmanager;
};

// Tab comes before the marker line and loads; Broken_API_30 comes after it and does not. One test
// cuts the text at "The following" to spread it over both output channels.
const QByteArray kListing = "Available Android Virtual Devices:\n"
                            "    Name: Tab\n"
                            "    Path: /x/Tab.avd\n"
                            "---------\n"
                            "The following Android Virtual Devices could not be loaded:\n"
                            "    Name: Broken_API_30\n"
                            "    Path: /x/Broken_API_30.avd\n"
                            "   Error: Missing system image for Google APIs x86 Broken_API_30.\n";
} // namespace

TEST_F(AndroidAvdTest, ReadsTheImageReferenceOfConfigIni)
{
    // Blanks around the key and the value and the closing slash are dropped. Two lines qualify,
    // and the first one is taken.
    const QString a = device("A.avd", "hw.cpu=x86\n  image.sysdir.1 = system-images/android-34/google_apis/x86_64/ \n"
                                      "image.sysdir.2=other/\n");
    const std::optional<SystemImageRef> ref = systemImageRef(a);
    ASSERT_TRUE(ref.has_value());
    EXPECT_EQ(*ref, (SystemImageRef{"system-images/android-34/google_apis/x86_64", "android-34", "google_apis", "x86_64"}));
    EXPECT_EQ(describe(*ref), "android-34 · google_apis · x86_64");

    // An empty value does not count; the next qualifying line wins.
    const std::optional<SystemImageRef> b = systemImageRef(device("B.avd", "image.sysdir.1= / \r\nimage.sysdirX=/images/custom/\n"));
    // The key only has to begin with "image.sysdir", and slashes go at both ends of the value. A
    // path outside system-images has no API level, tag or ABI, so the description is the path
    // itself.
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(*b, (SystemImageRef{"images/custom", std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(describe(*b), "images/custom");

    // Two parts after system-images fill the API level and the tag. The missing ABI is left out of
    // the description, with no dangling separator.
    const std::optional<SystemImageRef> c = systemImageRef(device("C.avd", "image.sysdir.1=system-images/android-30/default\n"));
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(describe(*c), "android-30 · default");
    EXPECT_FALSE(c->abi.has_value());

    // A key without an equals sign gives no reference, and neither does a device folder that does
    // not exist.
    EXPECT_FALSE(systemImageRef(device("D.avd", "hw.ramSize=2048\nimage.sysdir.1\n")).has_value());
    EXPECT_FALSE(systemImageRef(home("nowhere.avd")).has_value());
}

TEST_F(AndroidAvdTest, ProblemTextsFollowWhatTheSdkHolds)
{
    const QString sdk = home("Android/Sdk");
    // Three states of an image: complete for android-34, an empty ABI folder for android-33, and
    // an empty tag folder without the ABI for android-32.
    env.makeFile("home/Android/Sdk/system-images/android-34/google_apis/x86_64/system.img", 4096);
    env.makeFolder("home/Android/Sdk/system-images/android-33/google_apis/x86_64");
    env.makeFolder("home/Android/Sdk/system-images/android-32/default");
    const QString tail = ". Safe to delete with avdmanager";
    // The last existing folder decides the text. For android-32 the parent "default" exists and is
    // empty, so the ABI is named as missing. With "/x" added, the parent "arm64-v8a" does not
    // exist either and the text becomes "not installed under SDK", although the description still
    // shows just three parts.
    const QList<std::pair<QByteArray, std::optional<QString>>> cases{
        {"system-images/android-34/google_apis/x86_64/", std::nullopt},
        {"system-images/android-33/google_apis/x86_64",
         "Missing system image: android-33 · google_apis · x86_64 — folder exists but is empty (image uninstalled)" + tail},
        {"system-images/android-32/default/arm64-v8a",
         "Missing system image: android-32 · default · arm64-v8a — tag folder is empty — ABI arm64-v8a not installed" + tail},
        {"system-images/android-32/default/arm64-v8a/x",
         "Missing system image: android-32 · default · arm64-v8a — not installed under SDK (" + sdk + ")" + tail},
        {"system-images/android-29/default/x86",
         "Missing system image: android-29 · default · x86 — not installed under SDK (" + sdk + ")" + tail},
    };
    int n = 0;
    for (const auto &[value, expected] : cases) {
        // The counter gives each case a device of its own, D0.avd to D4.avd.
        const QString folder = device("D" + QString::number(n++) + ".avd", "image.sysdir.1=" + value + "\n");
        EXPECT_EQ(systemImageProblem(folder), expected) << value.toStdString();
    }
    // The parent is an empty stub and the reference names no ABI.
    env.makeFolder("home/Android/Sdk/images/custom");
    const QString noAbi = device("NoAbi.avd", "image.sysdir.1=images/custom/x\n");
    // With no ABI in the reference, the word "image" takes its place in the sentence.
    EXPECT_EQ(systemImageProblem(noAbi),
              "Missing system image: images/custom/x — tag folder is empty — ABI image not installed" + tail);
}

TEST_F(AndroidAvdTest, WithoutAnSdkARelativeImagePathIsNeverLookedUpHere)
{
    // This home has no SDK folder and no variable is set, so there is no root to name: the text
    // ends at "under SDK" without a folder in brackets.
    const QString folder = device("Pixel.avd", "image.sysdir.1=system-images/android-34/default/x86_64/\n");
    EXPECT_EQ(systemImageProblem(folder),
              "Missing system image: android-34 · default · x86_64 — not installed under SDK. Safe to delete with avdmanager");
}

TEST_F(AndroidAvdTest, SdkRootTakesOneVariableAndAbsoluteValuesOnly)
{
    env.makeFolder("home/Library/Android/sdk");
    env.makeFolder("home/Android/Sdk");
    env.makeFolder("env/sdk");
    EXPECT_EQ(sdkRoot(), home("Library/Android/sdk"));
    // Both standard folders are listed, and sdkRoot() takes the first in the same order.
    EXPECT_EQ(sdkFolders(), (QStringList{home("Library/Android/sdk"), home("Android/Sdk")}));

    // A variable that names an existing folder goes before the standard ones, and its ".." is
    // resolved in the result.
    qputenv("ANDROID_SDK_ROOT", QFile::encodeName(env.path("env/sdk/../sdk")));
    EXPECT_EQ(sdkRoot(), env.path("env/sdk"));
    // ANDROID_HOME is looked at alone once it is set, even when missing.
    qputenv("ANDROID_HOME", QFile::encodeName(env.path("missing")));
    // ANDROID_SDK_ROOT still names a good folder here, yet the answer comes from the home.
    EXPECT_EQ(sdkRoot(), home("Library/Android/sdk"));
    // A relative value is not used, whatever the working directory is, and the search goes on in
    // the home.
    qputenv("ANDROID_HOME", "env/sdk");
    EXPECT_EQ(sdkRoot(), home("Library/Android/sdk"));

    QDir(home("Library/Android/sdk")).removeRecursively();
    EXPECT_EQ(sdkRoot(), home("Android/Sdk"));
}

TEST_F(AndroidAvdTest, UnloadableNamesFromBothChannelsWhateverTheStatus)
{
    // The loadable part goes to standard output, the marker and what follows to standard error,
    // and the tool ends with status 1. The broken name must still be found.
    fakeAvdmanager(kListing.left(kListing.indexOf("The following")), kListing.mid(kListing.indexOf("The following")), 1);
    EXPECT_EQ(unloadableAVDs(), (QSet<QString>{"Broken_API_30"}));
    EXPECT_EQ(FakeTool::calls(*m_avdmanager), (QList<QStringList>{{"list", "avd"}}));

    // An error line before any name in the section names the device above the marker.
    EXPECT_EQ(parseUnloadable("Name: Above\nThe following Android Virtual Devices could not be loaded:\n"
                              "Error: Google pixel_5 no longer exists\n\tName:  Next \n"),
              (QSet<QString>{"Above", "Next"}));
    // Names count only once the marker line has been seen, so an error line without it reports
    // nothing.
    EXPECT_TRUE(parseUnloadable("Name: Only\nError: outside the section\n").isEmpty());
}

TEST_F(AndroidAvdTest, StatusTexts)
{
    env.makeFile("home/Android/Sdk/system-images/android-34/default/x86_64/system.img", 4096);
    // The image exists, so the devices that use this text pass the image check and their status
    // depends on avdmanager alone.
    const QByteArray present = "image.sysdir.1=system-images/android-34/default/x86_64/\n";
    const QString tab = device("Tab.avd", present);
    const QString broken = device("Broken_API_30.avd", present);
    const QString lower = device("broken_api_30.avd", present);
    const QString plain = device("Plain", present);
    const QString missing = device("Gone.avd", "image.sysdir.1=system-images/android-20/default/x86/\n");

    // Without avdmanager only the image check speaks.
    EXPECT_EQ(brokenStatus(tab), (DeviceStatus{"Tab", false, kDeleteHint}));
    // A warning on the error channel and status 3 must not hide the listing.
    fakeAvdmanager(kListing, "Warning: JAVA_HOME is not set\n", 3);
    EXPECT_EQ(brokenStatus(tab), (DeviceStatus{"Tab", false, kDeleteHint}));
    EXPECT_EQ(brokenStatus(broken), (DeviceStatus{"Broken_API_30", true, kLoadFailure}));
    // Names are compared with case, so the broken "Broken_API_30" says nothing about
    // "broken_api_30".
    EXPECT_EQ(brokenStatus(lower), (DeviceStatus{"broken_api_30", false, kDeleteHint}));
    EXPECT_EQ(brokenStatus(plain).name, "Plain");
    // Four calls for tab, broken, lower and plain. The very first status was asked before the tool
    // existed and left no call.
    EXPECT_EQ(FakeTool::calls(*m_avdmanager).size(), 4); // once per call

    const DeviceStatus gone = brokenStatus(missing);
    EXPECT_TRUE(gone.isBroken);
    EXPECT_TRUE(gone.detail.startsWith("Missing system image: android-20 · default · x86 — not installed under SDK"));
    EXPECT_EQ(FakeTool::calls(*m_avdmanager).size(), 4); // an image problem needs no avdmanager

    int asked = 0;
    // A caller can hand in its own source of names, which is then asked instead of avdmanager. It
    // is asked once, and a result without names leaves the device unbroken.
    const UnloadableSource never = [&asked] {
        ++asked;
        return UnloadableNames();
    };
    EXPECT_FALSE(brokenStatus(tab, never).isBroken);
    EXPECT_EQ(asked, 1);
}
