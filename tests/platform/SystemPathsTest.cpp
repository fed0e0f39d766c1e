/*
 * Checks how SystemPaths resolves locations and tools while settings are layered on its defaults:
 * the built-in paths, then another root, then overrides of single entries, and last a reset. The
 * settings are static state, so each step of the test builds on the ones before it and their order
 * matters.
 */
#include "platform/SystemPaths.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using SystemPathsTest = IsolatedTest;

TEST_F(SystemPathsTest, DefaultsRootAndOverrides)
{
    EXPECT_EQ(SystemPaths::location(SystemPaths::VolumeRoot), "/");
    EXPECT_EQ(SystemPaths::location(SystemPaths::Applications), "/Applications");
    EXPECT_EQ(SystemPaths::location(SystemPaths::HomebrewArm), "/opt/homebrew");
    EXPECT_EQ(SystemPaths::location(SystemPaths::MachineIdFile), "/etc/machine-id");
    EXPECT_EQ(SystemPaths::location(SystemPaths::MountInfoFile), "/proc/self/mountinfo");
    EXPECT_EQ(SystemPaths::tool(SystemPaths::Xcrun), "/usr/bin/xcrun");
    EXPECT_EQ(SystemPaths::tool(SystemPaths::Env), "/usr/bin/env");
    // Either folder is accepted, as systems differ in where they install lsof.
    EXPECT_TRUE(SystemPaths::tool(SystemPaths::Lsof) == "/usr/bin/lsof"
                || SystemPaths::tool(SystemPaths::Lsof) == "/usr/sbin/lsof");
    // Every entry has an absolute default.
    for (int i = 0; i < SystemPaths::LocationCount; ++i)
        EXPECT_TRUE(SystemPaths::location(SystemPaths::Location(i)).startsWith('/')) << i;
    for (int i = 0; i < SystemPaths::ToolCount; ++i)
        EXPECT_TRUE(SystemPaths::tool(SystemPaths::Tool(i)).startsWith('/')) << i;

    const QString root = env.makeFolder("fixture");
    // Trailing slashes are dropped from the root; otherwise the location checks below would see
    // doubled slashes before "Library" and "etc".
    SystemPaths::setRoot(root + "//");
    EXPECT_EQ(SystemPaths::location(SystemPaths::VolumeRoot), root);
    EXPECT_EQ(SystemPaths::location(SystemPaths::Library), root + "/Library");
    EXPECT_EQ(SystemPaths::location(SystemPaths::MachineIdFile), root + "/etc/machine-id");
    EXPECT_EQ(SystemPaths::tool(SystemPaths::Xcrun), "/usr/bin/xcrun"); // tools are not re-rooted

    SystemPaths::setLocation(SystemPaths::Applications, env.path("apps"));
    SystemPaths::setTool(SystemPaths::Xcrun, env.binFolder() + "/xcrun");
    // An override of one entry wins over the root, while Opt, which has none, still follows it.
    EXPECT_EQ(SystemPaths::location(SystemPaths::Applications), env.path("apps"));
    EXPECT_EQ(SystemPaths::location(SystemPaths::Opt), root + "/opt");
    EXPECT_EQ(SystemPaths::tool(SystemPaths::Xcrun), env.binFolder() + "/xcrun");

    // A root of "/" must join to "/Library", not "//Library".
    SystemPaths::setRoot("/");
    EXPECT_EQ(SystemPaths::location(SystemPaths::Library), "/Library");

    SystemPaths::reset();
    // Applications and Xcrun had overrides of their own, so these two show that a reset drops
    // those too.
    EXPECT_EQ(SystemPaths::location(SystemPaths::Applications), "/Applications");
    EXPECT_EQ(SystemPaths::tool(SystemPaths::Xcrun), "/usr/bin/xcrun");
}
