/*
 * Runs the removal of orphaned background items against real files in a temporary home and
 * compares both the returned result and what is left on disk. The general call takes selections of
 * the form kind:target, while the login-item call takes bare file names. The fixture replaces
 * systemctl with a script that fails, so trashing a unit cannot depend on stopping it. The last
 * test needs no fixture: it covers the launchd side's script and label strings in an environment
 * of its own.
 */
#include "RemoverFixture.h"
#include "reclaim/BackgroundItems.h"
#include "reclaim/OrphanBackgroundRemoval.h"

#include <QCoreApplication>

using Kind = UninstallerActionResult::Kind;

class OrphanBackgroundRemovalTest : public RemoverTest {
protected:
    void SetUp() override
    {
        RemoverTest::SetUp();
        // Exit status 1 makes every disable fail. The path is kept in a member because runsOf()
        // looks up the recorded calls by it.
        systemctl = writeTool("sys/systemctl", "exit 1");
        SystemPaths::setTool(SystemPaths::Systemctl, systemctl);
    }
    // The text in exec lands on the Exec line unchanged, so a caller that wants a quoted program
    // path brings its own quotes.
    QString autostart(const QString &name, const QByteArray &exec)
    {
        return env.writeText("home/.config/autostart/" + name, "[Desktop Entry]\nType=Application\nExec=" + exec + "\n");
    }
    // Writes into the user's own unit folder, whose units may be trashed, unlike those under
    // etc/systemd/user.
    QString unit(const QString &name)
    {
        return env.writeText("home/.config/systemd/user/" + name, "[Service]\nExecStart=/gone/agent\n");
    }
    QString systemctl;
};

TEST_F(OrphanBackgroundRemovalTest, UnusableSelectionsAreRefused)
{
    // Four kinds of unusable selection: no colon, an unknown kind, a target of spaces alone, and a
    // known kind in the wrong case, since kinds are case-sensitive.
    EXPECT_EQ(OrphanBackgroundRemoval::removeOrphanBackgroundItems({"no colon", "bogus:x", "login-item:  ", "Login-Item:a"}),
              UninstallerActionResult::failed("No orphan background items selected."));
    // Both selections parse, or the message would be the one above; they fail later, because
    // nothing comes of them.
    EXPECT_EQ(OrphanBackgroundRemoval::removeOrphanBackgroundItems({"simctl-device:ABC", "avdmanager:Pixel"}),
              UninstallerActionResult::failed("Nothing was removed."));
    EXPECT_EQ(OrphanBackgroundRemoval::removeLoginItems({" ", ""}),
              UninstallerActionResult::failed("No autostart entries selected."));
}

TEST_F(OrphanBackgroundRemovalTest, LoginItemsAreAutostartEntriesMovedToTheTrash)
{
    const QString one = autostart("one.desktop", "/gone/one");
    autostart("two.desktop", "/gone/two");
    autostart("three.desktop", "/gone/three");

    // The spaces around the name are trimmed before the file is looked up.
    EXPECT_EQ(OrphanBackgroundRemoval::removeLoginItems({" one.desktop "}),
              UninstallerActionResult::completedInProcess("Moved one.desktop to Trash"));
    EXPECT_FALSE(exists(one));
    EXPECT_TRUE(exists(trashFiles() + "/one.desktop"));

    // The repeated name counts once: three selections, two files, and no failure for a two.desktop
    // that has already gone.
    EXPECT_EQ(OrphanBackgroundRemoval::removeLoginItems({"two.desktop", "three.desktop", "two.desktop"}),
              UninstallerActionResult::completedInProcess("Moved 2 autostart entries to Trash"));

    autostart("four.desktop", "/gone/four");
    // Only plain .desktop names in the user's autostart folder count.
    EXPECT_EQ(OrphanBackgroundRemoval::removeLoginItems({"four.desktop", "../autostart/four.desktop", "missing.desktop"}),
              UninstallerActionResult::completedInProcess(
                  "Moved some autostart entries to Trash; failed: ../autostart/four.desktop, missing.desktop"));
    // With not one entry moved the result is a failure, where the mixed batch above still counts
    // as completed.
    EXPECT_EQ(OrphanBackgroundRemoval::removeLoginItems({"-x.desktop", "passwd"}),
              UninstallerActionResult::failed("Could not trash autostart entries: -x.desktop, passwd"));
    // Journal records arrive by queued calls, so the event loop must run before counting. The four
    // are one, two, three and four.desktop; refused names leave no record.
    QCoreApplication::processEvents();
    EXPECT_EQ(journal->entries().size(), 4);
}

TEST_F(OrphanBackgroundRemovalTest, AgentsAreStoppedThenTrashedOnceAndSystemUnitsAreNeverTouched)
{
    const QString agent = unit("gone-agent.service");
    const QString systemUnit = env.writeText("etc/systemd/user/other.service", "[Service]\n");
    // The second selection spells the first one's path with ~. Both must resolve to one unit,
    // which gives a single systemctl run and no complaint about a missing file.
    const UninstallerActionResult result = OrphanBackgroundRemoval::removeOrphanBackgroundItems(
        {"launch-agent:" + agent, "launch-agent:~/.config/systemd/user/gone-agent.service",
         "launch-agent:" + systemUnit});

    EXPECT_EQ(result, UninstallerActionResult::completedInProcess(
                          "Moved gone-agent.service to Trash — Could not trash other.service: it is not one of your own "
                          "background items."));
    // A failed disable does not keep the unit file.
    EXPECT_EQ(runsOf(systemctl), (QList<QStringList>{{"--user", "disable", "--now", "gone-agent.service"}}));
    EXPECT_FALSE(exists(agent));
    EXPECT_TRUE(exists(systemUnit));
}

TEST_F(OrphanBackgroundRemovalTest, HelpersTakeTheirOwnLoginItemsAlongAndTheGuardStillHolds)
{
    const QString helper = env.makeFile("opt/Helper/bin/helperd", 10);
    // What ties this entry to the helper is its program, which lies inside opt/Helper; the quotes
    // and the --daemon argument must not hide that.
    const QString itsEntry = autostart("helper.desktop", "\"" + env.path("opt/Helper/bin/helperd").toUtf8() + "\" --daemon");
    const QString otherEntry = autostart("helperd.desktop", "/usr/bin/something-else");

    const UninstallerActionResult result = OrphanBackgroundRemoval::removeOrphanBackgroundItems(
        {"trash-helper:" + env.path("opt/Helper"), "trash-helper:" + env.home()});

    ASSERT_EQ(result.kind, Kind::completedInProcess) << result.message().toStdString();
    // Only the start is compared, as the reason for refusing the home folder follows the colon.
    EXPECT_TRUE(result.message().startsWith("Moved Helper to Trash — Could not trash home: ")) << result.message().toStdString();
    EXPECT_FALSE(exists(helper));
    EXPECT_FALSE(exists(itsEntry));
    EXPECT_TRUE(exists(otherEntry)); // same name, another program
    EXPECT_TRUE(exists(env.home()));

    // Refused on its own, the home folder makes the whole call fail; above, the trashed helper
    // kept the result completed.
    EXPECT_EQ(OrphanBackgroundRemoval::removeOrphanBackgroundItems({"trash-helper:" + env.home()}).kind, Kind::failed);
}

TEST(LaunchdBackgroundItems, LoginItemNamesAreEscapedAndLabelsFallBackToTheFileName)
{
    TestEnvironment env;
    // Quotes and backslashes each gain a backslash, or a quote in the name would end the
    // AppleScript string early. Backslashes have to be doubled first: done second, that step would
    // also double the ones just put before the quotes.
    EXPECT_EQ(LaunchdBackgroundItems::deleteLoginItemScript("My \"Quoted\" \\ App"),
              "tell application \"System Events\" to delete login item \"My \\\"Quoted\\\" \\\\ App\"");
    const QString noLabel = env.writeText("agents/com.example.agent.plist",
                                          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Program</key>"
                                          "<string>/x</string></dict></plist>");
    // Without a Label key, the file name less .plist serves as the label.
    EXPECT_EQ(LaunchdBackgroundItems::launchAgentLabel(noLabel), "com.example.agent");
    const QString labelled = env.writeText("agents/a.plist",
                                           "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Label</key>"
                                           "<string>ai.example.gateway</string></dict></plist>");
    // A Label key wins over the file name, which would have given "a".
    EXPECT_EQ(LaunchdBackgroundItems::launchAgentLabel(labelled), "ai.example.gateway");

    // Where osascript is missing nothing is removed, and nothing breaks.
    SystemPaths::setTool(SystemPaths::Osascript, env.path("missing/osascript"));
    LaunchdBackgroundItems items;
    EXPECT_FALSE(items.removeLoginItem("Anything"));
    EXPECT_FALSE(XdgBackgroundItems().openLoginItemsSettings());
}
