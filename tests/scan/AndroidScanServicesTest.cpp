// The Android inventories as the full scan calls them by default: virtual
// device children named from a fixture home and a fake avdmanager, and SDK
// listings measured as the disk is.
#include "PipelineTestSupport.h"
#include "scan/AndroidScanServices.h"

#include <gtest/gtest.h>

namespace {

class AndroidScanServicesTest : public PipelineTest {
protected:
    AndroidScanServicesTest()
    {
        // Without these two variables the SDK is looked for under the fixture home, at
        // Android/Sdk. A value inherited from the machine running the tests could lead to a real
        // SDK instead.
        qunsetenv("ANDROID_HOME");
        qunsetenv("ANDROID_SDK_ROOT");
    }
    void device(const QString &name, const QByteArray &image)
    {
        // The image is written as a path relative to the SDK with a slash at its end, as in
        // system-images/android-34/default/x86_64/.
        env.writeText("home/.android/avd/" + name + ".avd/config.ini", "image.sysdir.1=" + image + "\n");
        homeFile(".android/avd/" + name + ".avd/userdata-qemu.img", 8192);
    }
};

TEST_F(AndroidScanServicesTest, VirtualDevicesAreNamedWithOneAvdmanagerListingPerScan)
{
    writePack("a", "  - id: android.avd\n    category: other\n    safety: review\n    reason: \"Because.\"\n"
                   "    match:\n      pathPrefix: \"~/.android/avd\"\n      listChildren: true\n");
    // Only the android-34 image exists on disk. Pixel and Tab name it, while Old names android-21,
    // so Old is the one device whose image is missing from the SDK.
    homeFile("Android/Sdk/system-images/android-34/default/x86_64/system.img", 4096);
    // The listing is split over two texts and the tool ends with status 1, yet both the loaded and
    // the failed device must be taken from it.
    const QString avdmanager = FakeTool::create(
        home("Android/Sdk/cmdline-tools/latest/bin"), "avdmanager",
        {"Available Android Virtual Devices:\n    Name: Pixel\n---------\n",
         "The following Android Virtual Devices could not be loaded:\n    Name: Tab\n   Error: Missing system image\n", 1,
         0});
    device("Pixel", "system-images/android-34/default/x86_64/");
    device("Tab", "system-images/android-34/default/x86_64/");
    device("Old", "system-images/android-21/default/x86/");
    ASSERT_TRUE(scanToEnd());

    const Finding *avd = findingAt(home(".android/avd"));
    ASSERT_NE(avd, nullptr);
    QHash<QString, FindingChild> byName;
    // Keyed by name, so the checks below don't depend on the order of the children.
    for (const FindingChild &child : avd->children)
        byName.insert(child.name, child);
    ASSERT_EQ(byName.size(), 3);
    EXPECT_EQ(byName["Pixel"].reclaimToken, "avdmanager:Pixel");
    EXPECT_EQ(byName["Pixel"].detail, "Delete with avdmanager (same as Android Studio Device Manager)");
    EXPECT_EQ(byName["Tab"].reclaimToken, "avdmanager:Tab");
    // Tab's image is on disk, so this detail can come only from the error avdmanager printed for
    // it.
    EXPECT_EQ(byName["Tab"].detail, "Missing system image (avdmanager could not load this AVD) — safe to delete");
    EXPECT_EQ(byName["Old"].reclaimToken, "avdmanager:Old");
    // avdmanager doesn't mention Old at all. The text follows from its config.ini, where
    // system-images/android-21/default/x86/ turns into android-21 · default · x86.
    EXPECT_TRUE(byName["Old"].detail->startsWith("Missing system image: android-21 · default · x86 — not installed under SDK"));
    // Three devices but one run, so the scan shares a single listing between them.
    EXPECT_EQ(FakeTool::calls(avdmanager), (QList<QStringList>{{"list", "avd"}}));

    // Outside a scan each call reads the listing afresh.
    const std::optional<AndroidVirtualDeviceInfo> tab = AndroidScanServices::virtualDevice(home(".android/avd/Tab.avd"));
    ASSERT_TRUE(tab.has_value());
    EXPECT_EQ(tab->name, "Tab");
    EXPECT_EQ(FakeTool::calls(avdmanager).size(), 2);
}

TEST_F(AndroidScanServicesTest, SdkListingsAreMeasuredEachTimeAndStopWhenCancelled)
{
    homeFile("sdk/platforms/android-34/a", 8192);
    homeFile("sdk/system-images/android-34/default/x86_64/system.img", 96 * 1024);
    CancelToken cancel;
    // Cancelled before the call, so the listing has to throw instead of returning a list.
    cancel.cancel();
    EXPECT_THROW(AndroidScanServices::sdkComponents(home("sdk/platforms"), AndroidSdkComponent::Kind::platform,
                                                    "Platform", 1, cancel),
                 CancelledError);

    const auto platforms = [this] {
        return AndroidScanServices::sdkComponents(home("sdk/platforms"), AndroidSdkComponent::Kind::platform,
                                                  "Platform", 1, CancelToken::never());
    };
    ASSERT_EQ(platforms().size(), 1);
    // Compared with the space the file takes on this disk, which may differ from the 8192 bytes
    // written.
    EXPECT_EQ(platforms()[0].size, allocatedBytesOf(home("sdk/platforms/android-34/a")));
    // A file grown deep inside changes no folder's time; the next listing sees it.
    homeFile("sdk/platforms/android-34/a", 4 * 8192);
    EXPECT_EQ(platforms()[0].size, allocatedBytesOf(home("sdk/platforms/android-34/a")));
    const QList<AndroidSdkComponent> images
        = AndroidScanServices::systemImages(home("sdk/system-images"), true, CancelToken::never());
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].title, "android-34 · default");
}

} // namespace
