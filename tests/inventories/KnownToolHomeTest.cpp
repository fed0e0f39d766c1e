#include "inventories/KnownToolHomeInventory.h"

#include "platform/SystemPaths.h"
#include "support/TestEnvironment.h"

using namespace KnownToolHomeInventory;

namespace {

class ToolHomeGuidance : public IsolatedTest {
protected:
    void SetUp() override
    {
        // Only fixture folders and the basic system tools are searched.
        qputenv("PATH", QFile::encodeName(env.binFolder()) + ":/usr/bin:/bin");
        SystemPaths::setRoot(env.path("sys"));
        which = FakeTool::create(env.path("fakes"), "which", {"", "", 1});
        npm = FakeTool::create(env.path("fakes"), "env", {QFile::encodeName(env.path("npm-root")) + "\n", "", 0});
        SystemPaths::setTool(SystemPaths::Which, which);
        SystemPaths::setTool(SystemPaths::Env, npm);
    }
    QString homeEntry(const QString &name) { return env.makeFolder("home/" + name); }

    QString which;
    QString npm;
};

} // namespace

TEST_F(ToolHomeGuidance, ProtectedNamesAreNeverExplained)
{
    ToolProbes probes;
    EXPECT_FALSE(spaceGuidance(".ssh", homeEntry(".ssh"), probes));
    EXPECT_FALSE(spaceGuidance("cache", homeEntry(".cache"), probes));
    EXPECT_TRUE(FakeTool::calls(which).isEmpty());
}

TEST_F(ToolHomeGuidance, AnUnknownLeftoverIsExplainedGenericallyAndEachQuestionIsAskedOnce)
{
    ToolProbes probes;
    const QString foo = homeEntry(".foo");
    const auto texts = spaceGuidance(".foo", foo, probes);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->reason, "Foo data under .foo.\n"
                             "Tool status: Foo does not appear installed (no CLI, app, LaunchAgent, or global npm "
                             "package found) — this folder looks like leftover state/cache.\n"
                             "Dependencies: none detected.");
    EXPECT_EQ(texts->hint, "No matching Foo CLI found. Review contents, then Trash .foo. Also remove any LaunchAgents / "
                           "apps listed above if you no longer use Foo.");
    EXPECT_EQ(texts->icon, "chevron.left.forwardslash.chevron.right");

    // Many folders in one map: every command answer is read once.
    spaceGuidance(".bar", homeEntry(".bar"), probes);
    spaceGuidance(".foo", foo, probes);
    spaceGuidance(".bar", homeEntry(".bar"), probes);
    EXPECT_EQ(FakeTool::calls(which), QList<QStringList>({{"foo"}, {"bar"}}));
    EXPECT_EQ(FakeTool::calls(npm), QList<QStringList>({{"npm", "root", "-g"}}));
}

TEST_F(ToolHomeGuidance, AnInstalledToolIsNamedWithItsExecutables)
{
    FakeTool::create(env.binFolder(), "foo", {});
    FakeTool::create(env.path("sys/usr/local/bin"), "foo", {});
    ToolProbes probes;
    const QString foo = homeEntry(".foo");
    const auto texts = spaceGuidance("foo", foo, probes);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->reason, "Foo data under .foo.\nTool status: Foo CLI still installed (" + env.binFolder() +
                                 "/foo, " + env.path("sys/usr/local/bin/foo") + ").");
    EXPECT_EQ(texts->hint, "Uninstall Foo the way you installed it, then Trash " + foo +
                               " if it remains.\nAlso remove any LaunchAgents / apps listed above.");
    EXPECT_TRUE(FakeTool::calls(which).isEmpty()); // found on the search path: no need to ask
}

TEST_F(ToolHomeGuidance, LeftoverPiecesMakeAToolPartial)
{
    env.makeFolder("sys/Applications/ChatGPT.app");
    env.makeFolder("npm-root/@openai/codex");
    env.writeText("home/Library/LaunchAgents/com.openai.codex.helper.plist", "<plist/>");
    ToolProbes probes;
    const QString codex = homeEntry(".codex");
    const auto texts = spaceGuidance(".codex", codex, probes);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->reason,
              "Created by OpenAI Codex (CLI or ChatGPT/Codex app) — agent logs, memories, skills, auth, and temp state "
              "under ~/.codex.\n"
              "Tool status: OpenAI Codex CLI not found, but related install pieces remain (see below).\n"
              "App: " + env.path("sys/Applications/ChatGPT.app") + "\n"
              "LaunchAgent: com.openai.codex.helper.plist\n"
              "npm global package: " + env.path("npm-root/@openai/codex"));
    EXPECT_TRUE(texts->hint.startsWith("OpenAI Codex CLI is gone, but related install pieces remain (listed above). "
                                       "Remove or Trash those first if you are done with OpenAI Codex, then Trash " +
                                       codex + ".\nThis folder was probably created by Codex"));
}

TEST_F(ToolHomeGuidance, OpenClawLeftoversOfferTheInProcessCleanup)
{
    ToolProbes probes;
    const auto texts = spaceGuidance(".openclaw", homeEntry(".openclaw"), probes);
    ASSERT_TRUE(texts);
    EXPECT_TRUE(texts->reason.endsWith("\nDependencies: none detected."));
    EXPECT_TRUE(texts->hint.startsWith(
        "Preferred: use Remove… (OpenClaw leftovers) — Sweepstead runs the leftover cleanup for you (stop gateway, "
        "remove LaunchAgents, Trash state/profile dirs & app, npm rm -g if needed).\nManual steps if you prefer "
        "Terminal:\nCLI not found — remove leftovers manually:\n1. Stop any leftover gateway:"));

    const auto action = openClawShellAction(QString("tool.openclaw"), true);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->arguments, QStringList({"uninstall", "--all", "--yes", "--non-interactive"}));
    EXPECT_FALSE(openClawShellAction(QString("tool.codex"), true));
}
