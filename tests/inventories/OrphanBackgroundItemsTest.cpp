/*
 * Creates autostart entries, user units, login items and launch property lists in a fixture, then
 * checks which of them are reported because their program is gone. finding gathers the leftovers
 * into one Finding whose children carry a path, a size, a text and, where removal is possible, a
 * reclaim token. Which programs exist depends on PATH and the re-rooted system folders, so SetUp
 * fixes both before any test body runs. Most tests go through finding; one calls the command-line
 * parsers directly.
 */
#include "inventories/OrphanBackgroundItemsInventory.h"

#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"
#include "support/TestEnvironment.h"

#include <QFile>

using namespace OrphanBackgroundItemsInventory;

namespace {

class OrphanBackgroundItemsTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        // Programs are looked for in the fixture (the test's bin folder and
        // the re-rooted system folders) and the basic system tools the fakes use.
        qputenv("PATH", QFile::encodeName(env.binFolder()) + ":/usr/bin:/bin");
        SystemPaths::setRoot(env.path("sys"));
        // This path names no tool, so there are no login items to read unless a test installs a
        // fake osascript.
        SystemPaths::setTool(SystemPaths::Osascript, env.path("no-osascript"));
        // Gives the tests one program name that is found on PATH.
        FakeTool::create(env.binFolder(), "present", {});
    }
    // The body follows the [Desktop Entry] header directly, so its keys belong to that group. The
    // returned path is what a child's path is compared with.
    QString autostart(const QString &name, const QByteArray &body)
    {
        return env.writeText("home/.config/autostart/" + name, "[Desktop Entry]\nType=Application\n" + body);
    }
    QString systemAutostart(const QString &name, const QByteArray &body)
    {
        return env.writeText("sys/etc/xdg/autostart/" + name, "[Desktop Entry]\nType=Application\n" + body);
    }
    // execStart is written as it stands, so a test can include systemd's prefixes and %
    // specifiers.
    QString unit(const QString &name, const QByteArray &execStart)
    {
        return env.writeText("home/.config/systemd/user/" + name,
                             "[Unit]\nDescription=x\n\n[Service]\nExecStart=" + execStart + "\n");
    }
    static QStringList names(const Finding &finding)
    {
        QStringList list;
        for (const FindingChild &child : finding.children)
            list.append(child.name);
        return list;
    }
    static const FindingChild *childNamed(const Finding &finding, const QString &name)
    {
        // The match is case-sensitive, which the test for names differing just in case relies on.
        // The pointer is into the finding's children and is valid as long as they are.
        for (const FindingChild &child : finding.children)
            if (child.name == name)
                return &child;
        return nullptr;
    }
};

} // namespace

TEST_F(OrphanBackgroundItemsTest, AutostartEntriesAndUserUnitsWhoseProgramIsGone)
{
    // The file holds two backslashes before the space. Reading the value turns them into one and
    // unquoting the command removes that one, which leaves /opt/Gone App/gone.
    const QString gone = autostart("gone.desktop", "Name=Gone Helper\nExec=\"/opt/Gone\\\\ App/gone\" --start %U\n");
    autostart("works.desktop", "Name=Works\nExec=present --tray\n");
    autostart("absolute.desktop", "Name=Absolute\nExec=" + QFile::encodeName(env.binFolder()) + "/present\n");
    // Hidden=true marks an entry as deleted, so its missing program is not reported.
    autostart("deleted.desktop", "Name=Deleted\nHidden=true\nExec=/nowhere/deleted\n");
    // One of the two programs exists, and that is enough to keep the entry out.
    autostart("tryexec.desktop", "Name=Try\nTryExec=/nowhere/try\nExec=present\n");
    // Without a Name key the child is called after the file, without its ending.
    const QString bare = autostart("bare.desktop", "Exec=missingtool --flag\n");
    // A relative path with a slash has no known base folder, so the entry is not judged.
    autostart("relative.desktop", "Name=Relative\nExec=bin/thing\n");
    // System entries: one shadowed by a user entry, one deleted by a user
    // entry, one left behind (listed, never removable).
    systemAutostart("gone.desktop", "Name=System Gone\nExec=/nowhere/a\n");
    systemAutostart("deleted.desktop", "Name=System Deleted\nExec=/nowhere/b\n");
    const QString systemLeftover = systemAutostart("leftover.desktop", "Name=System Leftover\nExec=/nowhere/c\n");

    // The leading "-" tells systemd to ignore failure and is no part of the path; %h stands for
    // the home folder.
    const QString agent = unit("agent.service", "-%h/.local/bin/agent --serve");
    // With "@" the second word is the name passed to the program, so only the first one is looked
    // up.
    const QString prefixed = unit("prefixed.service", "@/nowhere/daemon daemon-name");
    env.makeFile("home/bin/here", 10);
    QFile::setPermissions(env.path("home/bin/here"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    unit("home.service", "%h/bin/here");
    // %i has no value in a template unit, so no path can be checked and the unit is passed over.
    unit("instance@.service", "/nowhere/%i");
    unit("path.service", "present");
    env.makeFolder("home/.config/systemd/user/default.target.wants");
    // A link to /dev/null is how systemd masks a unit. It has no command and must not be reported.
    ASSERT_TRUE(QFile::link("/dev/null", env.path("home/.config/systemd/user/masked.service")));

    const std::optional<Finding> found = finding({});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->ruleId, "system.orphan_background_items");
    EXPECT_EQ(found->category, "system");
    EXPECT_EQ(found->safety, Safety::review);
    EXPECT_EQ(found->path, env.configHome() + "/autostart"); // no ~/Library/LaunchAgents here

    // The five are Gone Helper, bare, agent, prefixed and System Leftover; on failure the message
    // lists the names found.
    EXPECT_EQ(names(*found).size(), 5) << names(*found).join(", ").toStdString();
    const FindingChild *helper = childNamed(*found, "Gone Helper");
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->path, gone);
    // The size is that of the entry file, as the program it names no longer exists.
    EXPECT_EQ(helper->size, allocatedBytesOf(gone));
    // An autostart token holds the file name, while the unit's token further down holds the full
    // path.
    EXPECT_EQ(helper->reclaimToken, QString("login-item:gone.desktop"));
    EXPECT_EQ(helper->detail, QString("Autostart entry — target missing (/opt/Gone App/gone)"));

    const FindingChild *bareChild = childNamed(*found, "bare");
    ASSERT_TRUE(bareChild);
    EXPECT_EQ(bareChild->path, bare);
    EXPECT_EQ(bareChild->detail, QString("Autostart entry — target missing (missingtool)"));

    const FindingChild *agentChild = childNamed(*found, "agent");
    ASSERT_TRUE(agentChild);
    EXPECT_EQ(agentChild->reclaimToken, "launch-agent:" + agent);
    EXPECT_EQ(agentChild->detail, "User service — program missing (" + env.home() + "/.local/bin/agent)");
    const FindingChild *prefixedChild = childNamed(*found, "prefixed");
    ASSERT_TRUE(prefixedChild);
    EXPECT_EQ(prefixedChild->detail, QString("User service — program missing (/nowhere/daemon)"));

    const FindingChild *system = childNamed(*found, "System Leftover");
    ASSERT_TRUE(system);
    EXPECT_EQ(system->path, systemLeftover);
    // Without a token the entry is shown but cannot be removed from here.
    EXPECT_FALSE(system->reclaimToken);
    EXPECT_EQ(system->detail, QString("System LaunchDaemon — program missing; remove with sudo in Terminal"));

    // Every child but the system entry can be removed; in the children's order.
    QStringList purge;
    qint64 total = 0;
    for (const FindingChild &child : found->children) {
        // The total includes the system entry, although that one is not among the purge
        // candidates.
        total += child.size;
        if (child.reclaimToken)
            purge.append(child.path);
    }
    EXPECT_EQ(found->purgeCandidates, purge);
    EXPECT_EQ(purge.size(), 4);
    EXPECT_EQ(found->size, total);

    // Ignoring the finding's folder drops it.
    EXPECT_FALSE(finding({env.configHome() + "/autostart"}));
}

TEST_F(OrphanBackgroundItemsTest, NothingLeftBehindGivesNoFinding)
{
    autostart("works.desktop", "Exec=present\n");
    unit("fine.service", "present");
    // With no leftovers there is no Finding at all, rather than one without children.
    EXPECT_FALSE(finding({}));
}

TEST_F(OrphanBackgroundItemsTest, DesktopAndUnitCommandLinesGiveTheirProgram)
{
    EXPECT_EQ(autostartProgramPaths("[Desktop Entry]\nExec=\"/a b/c\" x\n"), QStringList({"/a b/c"}));
    // The same program in both keys is returned once; when they differ, TryExec comes first.
    EXPECT_EQ(autostartProgramPaths("[Desktop Entry]\nTryExec=/t\nExec=/t --x\n"), QStringList({"/t"}));
    EXPECT_EQ(autostartProgramPaths("[Desktop Entry]\nTryExec=/t\nExec=/e\n"), QStringList({"/t", "/e"}));
    // No value means the entry is deleted. An empty list, as in the next two checks, means it
    // names no program that can be judged.
    EXPECT_EQ(autostartProgramPaths("[Desktop Entry]\nHidden=true\nExec=/e\n"), std::nullopt);
    EXPECT_EQ(autostartProgramPaths("[Other]\nExec=/e\n[Desktop Entry]\nName=x\n"), QStringList());
    EXPECT_EQ(autostartProgramPaths("[Desktop Entry]\nExec=\"/open quote\n"), QStringList());

    // The empty ExecStart adds no program, and the "!!" prefix is removed from the second.
    EXPECT_EQ(unitProgramPaths("[Service]\nExecStart=\nExecStart=!!/usr/bin/x y\n"), QStringList({"/usr/bin/x"}));
    EXPECT_EQ(unitProgramPaths("[Service]\nExecStart=+'/q d/x' y\n"), QStringList({"/q d/x"}));
    EXPECT_EQ(unitProgramPaths("[Service]\nExecStart=%h/x\n"), QStringList({homeFolderPath() + "/x"}));
    // %u is not expanded, so the command gives no path instead of a wrong one.
    EXPECT_EQ(unitProgramPaths("[Service]\nExecStart=/x/%u/y\n"), QStringList());
    EXPECT_EQ(unitProgramPaths("[Unit]\nExecStart=/x\n"), QStringList());
}

TEST_F(OrphanBackgroundItemsTest, MacLoginItemsAndPropertyListsAreJudgedAndDeduplicated)
{
    // A helper app that still exists, but lies in Application Support with no Foo app installed in
    // the fixture.
    const QString helper = env.makeFolder("home/Library/Application Support/Foo/Foo Helper.app");
    const QString document = env.writeText("home/Documents/notes.txt", "x");
    const QString inApplications = env.makeFolder("sys/Applications/Bar.app/Contents/Helper.app");
    const QString systemApp = env.makeFolder("sys/System/Library/CoreServices/Thing.app");
    // A login item is a name, a tab and a path. "gone app" repeats an earlier name in other case,
    // "missing value" is AppleScript's text for an absent path, and the last line has no name;
    // that line and the repeat give no child.
    const QByteArray lines = "Foo Helper\t" + helper.toUtf8() + "\n"
                             "Notes\t" + document.toUtf8() + "\n"
                             "Bar Helper\t" + inApplications.toUtf8() + "\n"
                             "Thing\t" + systemApp.toUtf8() + "\n"
                             "Gone App\t/nowhere/Gone.app\n"
                             "gone app\t/nowhere/Other.app\n"
                             "Ghost/1:x\tmissing value\n"
                             "\t/nowhere/unnamed\n";
    const QString osascript = FakeTool::create(env.path("fakes"), "osascript", {lines, "", 0});
    // Replaces the path from SetUp and has to come before finding is called.
    SystemPaths::setTool(SystemPaths::Osascript, osascript);

    const auto plist = [this](const QString &relative, const QByteArray &body) {
        return env.writeText(relative, "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>" + body +
                                           "</dict></plist>\n");
    };
    plist("home/Library/LaunchAgents/com.node.plist", "<key>Label</key><string>com.node</string>"
                                                      "<key>ProgramArguments</key><array><string>present</string></array>");
    // The blank label makes the name fall back to the file name, com.gone. Program and
    // ProgramArguments disagree on purpose, to show which one is reported.
    const QString orphan = plist("home/Library/LaunchAgents/com.gone.plist",
                                 "<key>Label</key><string> </string><key>Program</key><string>/nowhere/p</string>"
                                 "<key>ProgramArguments</key><array><string>/nowhere/q</string></array>");
    // Has the same label and program as the user's agent above, so it must not appear as a second
    // child.
    plist("sys/Library/LaunchDaemons/com.same.plist",
          "<key>Label</key><string>com.gone</string><key>Program</key><string>/nowhere/p</string>");
    const QString daemon = plist("sys/Library/LaunchDaemons/com.daemon.plist",
                                 "<key>Label</key><string>com.daemon</string><key>Program</key><string>/nowhere/d</string>");

    const std::optional<Finding> found = finding({});
    ASSERT_TRUE(found);
    // The LaunchAgents folder exists in this fixture and is preferred to the autostart folder.
    EXPECT_EQ(found->path, env.home() + "/Library/LaunchAgents");

    const FindingChild *leftover = childNamed(*found, "Foo Helper");
    ASSERT_TRUE(leftover);
    EXPECT_EQ(leftover->path, helper);
    // The helper app itself is what would go to the trash, so the token carries its path and not
    // the login item's name.
    EXPECT_EQ(leftover->reclaimToken, "trash-helper:" + helper);
    EXPECT_FALSE(childNamed(*found, "Notes")); // a document is no helper app
    EXPECT_FALSE(childNamed(*found, "Bar Helper"));
    EXPECT_FALSE(childNamed(*found, "Thing"));

    const FindingChild *gone = childNamed(*found, "Gone App");
    ASSERT_TRUE(gone);
    EXPECT_FALSE(childNamed(*found, "gone app"));
    EXPECT_EQ(gone->detail, QString("Autostart entry — target missing (/nowhere/Gone.app)"));
    EXPECT_EQ(gone->reclaimToken, QString("login-item:Gone App"));

    const FindingChild *ghost = childNamed(*found, "Ghost/1:x");
    ASSERT_TRUE(ghost);
    // There is no path to show, so one is made up from the name, with "/" and ":" turned into "-"
    // to keep it a single file name. The token below keeps the name unchanged.
    EXPECT_EQ(ghost->path, env.home() + "/Library/LaunchAgents/.sweepstead-login-item-Ghost-1-x");
    EXPECT_EQ(ghost->size, 0);
    EXPECT_EQ(ghost->reclaimToken, QString("login-item:Ghost/1:x"));

    const FindingChild *agent = childNamed(*found, "com.gone");
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent->path, orphan);
    // Program takes precedence over the first of ProgramArguments, which is /nowhere/q.
    EXPECT_EQ(agent->detail, QString("LaunchAgent — program missing (/nowhere/p)"));
    EXPECT_FALSE(childNamed(*found, "com.node")); // a bare name found on PATH is no orphan

    const FindingChild *system = childNamed(*found, "com.daemon");
    ASSERT_TRUE(system);
    EXPECT_EQ(system->path, daemon);
    EXPECT_FALSE(system->reclaimToken);

    EXPECT_EQ(found->children.size(), 5) << names(*found).join(", ").toStdString();
    EXPECT_FALSE(found->purgeCandidates.contains(daemon));
    // All children but the system daemon: the helper app, Gone App, the ghost item and com.gone.
    EXPECT_EQ(found->purgeCandidates.size(), 4);
    // Larger first, then by name ignoring case.
    for (qsizetype i = 1; i < found->children.size(); ++i) {
        const FindingChild &a = found->children.at(i - 1);
        const FindingChild &b = found->children.at(i);
        // Comparing neighbours is enough to prove the whole order. Equal names pass, since their
        // order is not fixed here.
        EXPECT_TRUE(a.size > b.size || (a.size == b.size && a.name.toLower() <= b.name.toLower()));
    }
}
