/*
 * Runs one complete scan over a fixture home holding a leftover tool folder and an autostart entry
 * whose program does not exist, then looks up the finding for each. System paths, tools and PATH
 * are redirected before the shared inventories are set and the scan starts, so results do not
 * depend on the host.
 */
#include "PipelineTestSupport.h"

#include "platform/SystemPaths.h"
#include "scan/DeveloperRuleIds.h"

#include <QFile>

namespace {
class ToolHomeScanTest : public PipelineTest {};
} // namespace

TEST_F(ToolHomeScanTest, AScanMergesToolHomesAndOrphanLoginItems)
{
    // Everything the two inventories look at is in the fixture.
    SystemPaths::setRoot(env.path("sys"));
    SystemPaths::setTool(SystemPaths::Which, FakeTool::create(env.path("fakes"), "which", {"", "", 1}));
    SystemPaths::setTool(SystemPaths::Env, FakeTool::create(env.path("fakes"), "env", {"", "", 1}));
    // Nothing here creates this file, so the tool counts as absent.
    SystemPaths::setTool(SystemPaths::Osascript, env.path("fakes/no-osascript"));
    qputenv("PATH", QFile::encodeName(env.binFolder()) + ":/usr/bin:/bin");
    InventoryServices::setShared(InventoryServices::platform());

    const qint64 leftover = homeFile(".leftover-tool/state.db", 64 * 4096);
    env.writeText("home/.config/autostart/gone.desktop", "[Desktop Entry]\nName=Gone\nExec=/nowhere/gone\n");

    ASSERT_TRUE(scanToEnd());
    ASSERT_EQ(service->progress().phase, "Done") << service->errorMessage().value_or("").toStdString();

    // Looked up by path, since the scan may publish other findings too.
    const Finding *toolHome = findingAt(home(".leftover-tool"));
    ASSERT_TRUE(toolHome) << findingPaths().join(", ").toStdString();
    EXPECT_EQ(toolHome->ruleId, "tool.orphan_home.leftover-tool");
    EXPECT_GE(toolHome->size, leftover);

    const Finding *background = findingAt(env.configHome() + "/autostart");
    ASSERT_TRUE(background) << findingPaths().join(", ").toStdString();
    EXPECT_EQ(background->ruleId, DeveloperRuleIds::orphanBackgroundItems);
    // The finding stands for the whole autostart folder; each orphan entry is a child.
    ASSERT_EQ(background->children.size(), 1);
    EXPECT_EQ(background->children.first().reclaimToken, QString("login-item:gone.desktop"));
}
