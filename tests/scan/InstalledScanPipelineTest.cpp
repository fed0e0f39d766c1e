// The pipeline's installed-software phase with the real inventory on a
// fixture machine.
#include "PipelineTestSupport.h"

#include "platform/SystemPaths.h"

#include <gtest/gtest.h>

namespace {

// Redirects the system root into the fixture folder, so the machine-wide Applications folder these
// tests fill is root/Applications, while the user's own one lies under home.
class InstalledScanPipelineTest : public PipelineTest {
protected:
    void SetUp() override
    {
        PipelineTest::SetUp();
        SystemPaths::setRoot(env.path("root"));
    }
};

TEST_F(InstalledScanPipelineTest, PublishesTheApplicationsOfAFixtureMachine)
{
    env.makeFile("root/Applications/Editor.app/Contents/MacOS/editor", 8192);
    env.writeText("root/Applications/Editor.app/Contents/Info.plist",
                  "<plist><dict><key>CFBundleName</key><string>Fancy Editor</string></dict></plist>");
    env.makeFile("home/Applications/Viewer.app/Contents/MacOS/viewer", 4096);
    // This cache folder shares only its name with Viewer.app, and the test expects exactly one
    // associated file for Viewer from it.
    env.makeFile("home/Library/Caches/Viewer/blob", 40960);

    ASSERT_TRUE(scanToEnd());
    EXPECT_EQ(service->progress().phase, "Done");
    const QList<InstalledItem> items = service->installedItems();
    ASSERT_EQ(items.size(), 2);
    // Viewer has no Info.plist, so its name comes from the bundle folder. With its cache it holds
    // 4096 + 40960 = 45056 bytes against the editor's 8192 plus a short plist, which fits its
    // place in front.
    EXPECT_EQ(items.at(0).displayName, "Viewer");
    EXPECT_EQ(items.at(0).associatedFiles.size(), 1);
    EXPECT_EQ(items.at(1).displayName, "Fancy Editor");
    EXPECT_TRUE(recorder->phases.contains("Scanning Applications"));
}

TEST_F(InstalledScanPipelineTest, NoApplicationFoldersPublishNothingAndNoError)
{
    ASSERT_TRUE(scanToEnd());
    EXPECT_EQ(service->progress().phase, "Done");
    EXPECT_TRUE(service->installedItems().isEmpty());
}

} // namespace
