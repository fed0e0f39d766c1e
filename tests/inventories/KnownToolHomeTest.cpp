/*
 * Checks how a tool's hidden folder in the home is explained to the user and when it becomes a
 * finding. A fixture puts fake `which` and `env` programs and a private system root in place;
 * spaceGuidance() and findings() then look for the tool's programs, apps, services and npm
 * packages there. Answers are kept in a ToolProbes object, so a test that installs something
 * halfway takes a fresh one before asking again. Within a ScanScope one such object is shared by
 * whoever asks, and its end also ends a command still running.
 */
#include "inventories/KnownToolHomeInventory.h"

#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <functional>

using namespace KnownToolHomeInventory;

namespace {

// Set up so that a tool counts as installed only where a test puts it. By default `which` finds
// nothing and the global npm folder does not exist.
class ToolHomeGuidance : public IsolatedTest {
protected:
    void SetUp() override
    {
        // Only fixture folders and the basic system tools are searched.
        qputenv("PATH", QFile::encodeName(env.binFolder()) + ":/usr/bin:/bin");
        // Locations such as /Applications or /usr/local/bin are looked up below this folder, so
        // tests create "sys/Applications/…" to install an application.
        SystemPaths::setRoot(env.path("sys"));
        // Prints nothing and exits with 1, as `which` does for an unknown program. The fake also
        // records its arguments, which lets tests count the questions.
        which = FakeTool::create(env.path("fakes"), "which", {"", "", 1});
        // Answers with the npm-root folder whatever it is asked. Tests put global packages there
        // by creating folders below it.
        npm = FakeTool::create(env.path("fakes"), "env", {QFile::encodeName(env.path("npm-root")) + "\n", "", 0});
        SystemPaths::setTool(SystemPaths::Which, which);
        SystemPaths::setTool(SystemPaths::Env, npm);
    }
    QString homeEntry(const QString &name) { return env.makeFolder("home/" + name); }
    // The arguments `env` is given to ask `npm root -g`.
    QStringList npmRootCall() const
    {
        // `env` takes the leading NAME=value words as variables for the command that follows, so
        // npm gets these settings without the environment of the caller being changed. The calls
        // are compared word for word, order included.
        return {"npm_config_logs_max=0", "npm_config_update_notifier=false",
                "npm_config_cache=" + env.path("run/sweepstead/npm-cache"), "npm", "root", "-g"};
    }

    QString which;
    // The path of the fake `env`, not of an npm program, because npm is only ever started through
    // `env` here.
    QString npm;
};

// Tests the condition before the clock, so one that already holds returns at once. Otherwise it
// looks again every 5 ms and gives up with false after kHangGuardMs, which turns a hang into a
// failed check.
bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kHangGuardMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}

// Gives 0 for a file that is missing, empty or not a number. Waiting for a value above 0 therefore
// also covers the moment when the shell has created the file but not yet written to it.
qint64 readPid(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

} // namespace

// Asked once with the leading dot and once without it, as the name may come either way. No
// question to `which` means that the name is turned down before any probing.
TEST_F(ToolHomeGuidance, ProtectedNamesAreNeverExplained)
{
    ToolProbes probes;
    EXPECT_FALSE(spaceGuidance(".ssh", homeEntry(".ssh"), probes));
    EXPECT_FALSE(spaceGuidance("cache", homeEntry(".cache"), probes));
    EXPECT_TRUE(FakeTool::calls(which).isEmpty());
}

TEST_F(ToolHomeGuidance, AnUnknownLeftoverIsExplainedGenericallyAndEachQuestionIsAskedOnce)
{
    // One object for the whole test, since the answers are remembered in it. A new one for each
    // call would ask again.
    ToolProbes probes;
    const QString foo = homeEntry(".foo");
    const auto texts = spaceGuidance(".foo", foo, probes);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->reason, "Foo data under .foo.\n"
                             "Tool status: Foo does not appear installed (no CLI, app, autostart entry, user service, "
                             "or global npm package found) — this folder looks like leftover state/cache.\n"
                             "Dependencies: none detected.");
    EXPECT_EQ(texts->hint, "No matching Foo CLI found. Review contents, then Trash .foo. Also remove any autostart entries, user services / "
                           "apps listed above if you no longer use Foo.");
    EXPECT_EQ(texts->icon, "chevron.left.forwardslash.chevron.right");

    // Many folders in one map: every command answer is read once.
    spaceGuidance(".bar", homeEntry(".bar"), probes);
    spaceGuidance(".foo", foo, probes);
    spaceGuidance(".bar", homeEntry(".bar"), probes);
    // Four explanations lead to two questions, one for each name. The npm root is the same for
    // every tool, so it is asked for once in all.
    EXPECT_EQ(FakeTool::calls(which), QList<QStringList>({{"foo"}, {"bar"}}));
    EXPECT_EQ(FakeTool::calls(npm), QList<QStringList>({npmRootCall()}));
}

// A scan asks `npm root -g` as it starts, before any folder needs the
// answer, and its map and its tool homes share every answer.
TEST_F(ToolHomeGuidance, AScanAsksEachQuestionOnceFromItsStart)
{
    const QString foo = homeEntry(".foo");
    {
        // From here to the closing brace ToolProbes::current() is the object of this scan.
        // Creating the scope is what starts the npm question.
        const ToolProbes::ScanScope scan;
        // Waits before anything asks for guidance. Further down, the call could no longer be told
        // from one made on demand.
        EXPECT_TRUE(waitFor([&] { return FakeTool::calls(npm).size() == 1; })) << "started before anyone asked";
        spaceGuidance(".foo", foo, *ToolProbes::current()); // as the map's guidance asks
        findings(IgnoreStore());                            // the tool homes
        // Neither the guidance nor the findings start a second npm, although findings() is not
        // handed any probes: it finds the shared ones by itself.
        EXPECT_EQ(FakeTool::calls(npm).size(), 1);
        EXPECT_EQ(FakeTool::calls(which), QList<QStringList>({{"foo"}}));
    }
    // Outside a scan every user has answers of its own again.
    ToolProbes::current()->npmGlobalRoot();
    // One call from the scan and one from the line above, which can no longer use the answer of
    // the finished scan.
    EXPECT_EQ(FakeTool::calls(npm).size(), 2);
}

// A command that hangs runs beside the scan and ends with it. The npm here
// waits for the test (a scan that waited for it would never start), and its
// own time-out lies far beyond the test's: only the end of the scan can have
// stopped it, which the test shows by the process being gone at once.
TEST_F(ToolHomeGuidance, AHangingNpmNeverHoldsTheScan)
{
    const QString pidFile = env.path("npm.pid");
    const QString release = env.path("release");
    // Writes its own process id, then sleeps in steps until the release file appears. The test
    // never creates that file, so the script cannot end by itself.
    const QString slow = env.writeScript("slow/env", "echo $$ > '" + pidFile.toUtf8() + "'\nwhile [ ! -e '"
                                                         + release.toUtf8() + "' ]; do sleep 0.05; done\n");
    // Has to precede the scope below, which starts the command as soon as it is created.
    SystemPaths::setTool(SystemPaths::Env, slow);
    // A full day, 86,400,000 ms.
    ToolProbes::setNpmTimeoutForTesting(24 * 3600 * 1000);
    qint64 pid = 0;
    {
        const ToolProbes::ScanScope scan;
        // Without this wait the scope could end before the script has started, and there would be
        // no process id to check.
        ASSERT_TRUE(waitFor([&] { return readPid(pidFile) > 0; }));
        pid = readPid(pidFile);
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) << "running beside the scan";
    }
    // A child that was killed but not yet waited for still has its entry in /proc. The entry being
    // gone shows that the end of the scope both stops the process and collects it.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) << "the end of the scan stops it";
    // The time-out is static and would otherwise carry over to later tests.
    ToolProbes::setNpmTimeoutForTesting(std::nullopt);
}

TEST_F(ToolHomeGuidance, AnInstalledToolIsNamedWithItsExecutables)
{
    // Installed twice, once on PATH and once in a system location. The status must list both, with
    // the one on PATH first.
    FakeTool::create(env.binFolder(), "foo", {});
    FakeTool::create(env.path("sys/usr/local/bin"), "foo", {});
    ToolProbes probes;
    const QString foo = homeEntry(".foo");
    // The name comes without its dot here, and the text still says "Foo" and ".foo". The folder
    // shown is taken from the path.
    const auto texts = spaceGuidance("foo", foo, probes);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->reason, "Foo data under .foo.\nTool status: Foo CLI still installed (" + env.binFolder() +
                                 "/foo, " + env.path("sys/usr/local/bin/foo") + ").");
    EXPECT_EQ(texts->hint, "Uninstall Foo the way you installed it, then Trash " + foo +
                               " if it remains.\nAlso remove any autostart entries, user services / apps listed above.");
    EXPECT_TRUE(FakeTool::calls(which).isEmpty()); // found on the search path: no need to ask
}

// The tool has no CLI, but an application, a launch job and an npm package remain. That is a third
// state between installed and gone: the text names each piece and advises removing them before the
// folder.
TEST_F(ToolHomeGuidance, LeftoverPiecesMakeAToolPartial)
{
    // Counts for Codex although its name does not contain the word, so this tool's application
    // names are not derived from the folder name.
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
              "Autostart entry or service: com.openai.codex.helper.plist\n"
              "npm global package: " + env.path("npm-root/@openai/codex"));
    // Only the start is compared, up to where the general advice for this folder begins.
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
        "remove its user services, Trash state/profile dirs & app, npm rm -g if needed).\nManual steps if you prefer "
        "a terminal:\nCLI not found — remove leftovers manually:\n1. Stop any leftover gateway:"));

    // The rule id decides whether there is an action at all, and the given path is used as the
    // executable unchanged. Another tool's rule gets none, even with a CLI at hand.
    const auto action = openClawShellAction(QString("tool.openclaw"), QString("/opt/x/bin/openclaw"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->executable, "/opt/x/bin/openclaw");
    EXPECT_EQ(action->arguments, QStringList({"uninstall", "--all", "--yes", "--non-interactive"}));
    EXPECT_FALSE(openClawShellAction(QString("tool.codex"), QString("/opt/x/bin/codex")));
}

TEST_F(ToolHomeGuidance, AToolchainHomeIsInUseWhenItHoldsItsProgramWhateverThePath)
{
    // The session's PATH holds neither ~/.pyenv/bin nor ~/.cargo/bin: the
    // homes themselves hold the programs and loaders the managers are used by.
    qputenv("PATH", QFile::encodeName(env.binFolder()));
    struct Case {
        const char *home;
        const char *program;
        const char *owner;
    };
    // Each row gives the home folder, the file that proves the manager works and the name used in
    // the text. For .rustup that file lies in another home, .cargo/bin, so looking inside the
    // folder alone would not be enough.
    for (const Case &c : {Case{".nvm", ".nvm/nvm.sh", "nvm"}, Case{".pyenv", ".pyenv/bin/pyenv", "pyenv"},
                          Case{".rustup", ".cargo/bin/rustup", "rustup"},
                          Case{".sdkman", ".sdkman/bin/sdkman-init.sh", "SDKMAN"},
                          Case{".asdf", ".asdf/asdf.sh", "asdf"}}) {
        SCOPED_TRACE(c.home);
        const QString folder = homeEntry(c.home);
        // Asked before the program exists, so the same folder is seen as a leftover first. The
        // second look below needs a new object, or it could be given what this one remembered.
        ToolProbes before;
        const auto leftover = spaceGuidance(c.home, folder, before);
        ASSERT_TRUE(leftover);
        EXPECT_FALSE(leftover->inUse);
        EXPECT_TRUE(leftover->reason.contains(QString(c.owner) + " does not appear installed"));

        const QString program = env.writeText(QString("home/") + c.program, "#!/bin/sh\n");
        ToolProbes after;
        const auto working = spaceGuidance(c.home, folder, after);
        ASSERT_TRUE(working);
        // Being in use changes the advice too: the hint sends the user to the manager to remove
        // versions, and the word "leftover" must be gone from the reason.
        EXPECT_TRUE(working->inUse);
        EXPECT_TRUE(working->reason.contains("Tool status: " + QString(c.owner) + " CLI still installed (" + program
                                             + ")."))
            << working->reason.toStdString();
        EXPECT_FALSE(working->reason.contains("leftover"));
        EXPECT_TRUE(working->hint.startsWith("Remove the versions you no longer need with " + QString(c.owner)));
    }
}

// Looks at the same folder without and then with the owning program. In both cases the owner's
// name has to appear, and the name made from the folder must not.
TEST_F(ToolHomeGuidance, AFolderIsExplainedUnderTheNameOfTheProgramThatOwnsIt)
{
    // ~/.debug is perf's build-id cache, not a tool called "Debug". Only
    // the fixture's programs count, whatever this machine has installed.
    // A second folder on PATH that is the first one (as /bin is /usr/bin on
    // a merged system) names the program once.
    const QString sameBin = env.path("same-bin");
    ASSERT_TRUE(QFile::link(env.binFolder(), sameBin));
    qputenv("PATH", QFile::encodeName(env.binFolder() + ":" + sameBin));
    const QString debug = homeEntry(".debug");
    ToolProbes without;
    const auto orphaned = spaceGuidance(".debug", debug, without);
    ASSERT_TRUE(orphaned);
    // The reason has a typographic apostrophe, hence the conversion from UTF-8 in place of a plain
    // literal.
    EXPECT_TRUE(orphaned->reason.startsWith(QString::fromUtf8("perf\u2019s build-id cache under .debug")));
    EXPECT_TRUE(orphaned->reason.contains("perf does not appear installed"));
    // The comparison heeds case, so the ".debug" of the path does not trip it. Only a title made
    // from the folder name would.
    EXPECT_FALSE(orphaned->reason.contains("Debug"));
    // The probe asks for the owner's program and never for one called "debug".
    EXPECT_EQ(FakeTool::calls(which), QList<QStringList>({{"perf"}}));

    const QString perf = FakeTool::create(env.binFolder(), "perf", {});
    ToolProbes with;
    const auto installed = spaceGuidance(".debug", debug, with);
    ASSERT_TRUE(installed);
    // The closing bracket follows the first path directly. Had the linked folder added a second
    // path, this text would not be found.
    EXPECT_TRUE(installed->reason.contains("Tool status: perf CLI still installed (" + perf + ")."));
    EXPECT_TRUE(installed->hint.startsWith("Let perf prune it (perf buildid-cache --purge-all"));
    // A cache: still worth a look while perf works.
    EXPECT_FALSE(installed->inUse);
}

// ---- findings ----

namespace {
class ToolHomeFindings : public ToolHomeGuidance {
protected:
    // A hidden home folder holding one file of `bytes`; the file's allocated size.
    qint64 home(const QString &name, qint64 bytes)
    {
        // Allocated space can be more than the length of the file, so tests compare with what the
        // file system reports and not with the number they asked for.
        return allocatedBytesOf(env.makeFile("home/" + name + "/data", bytes));
    }
    // The pointer leads into the list that was passed in, so the list has to outlive it. The tests
    // keep the findings in a variable for that reason. The result is null when no finding has the
    // rule.
    static const Finding *withRule(const QList<Finding> &findings, const QString &ruleId)
    {
        for (const Finding &finding : findings)
            if (finding.ruleId == ruleId)
                return &finding;
        return nullptr;
    }
    static QStringList rules(const QList<Finding> &findings)
    {
        QStringList list;
        for (const Finding &finding : findings)
            list.append(finding.ruleId);
        return list;
    }
};
} // namespace

// The sizes lie around the limit for unknown folders: 262,144 bytes are reported and 253,952 are
// not. The limit does not hold for a known tool, as .openclaw is reported with 4096.
TEST_F(ToolHomeFindings, RecipesAndLeftoverHomesBecomeFindingsLargestFirst)
{
    home(".openclaw", 4096);
    const qint64 foo = home(".foo", 262'144);
    home(".small", 253'952);
    home(".x", 300 * 4096);
    // Protected, handled elsewhere or a recipe's: never a generic finding.
    for (const char *name : {".ssh", ".mozilla", ".password-store", ".wine", ".npm", ".cursor"})
        home(name, 300 * 4096);

    const QList<Finding> found = findings(IgnoreStore());
    // Ordered by size: .x with 300 * 4096 = 1,228,800, then .foo with 262,144, then .openclaw with
    // 4096. The six names of the loop are missing although each is as large as .x.
    EXPECT_EQ(rules(found), QStringList({"tool.orphan_home.x", "tool.orphan_home.foo", "tool.openclaw"}));

    const Finding *openclaw = withRule(found, "tool.openclaw");
    ASSERT_TRUE(openclaw);
    EXPECT_EQ(openclaw->safety, Safety::safeRegenerable); // a known tool's own leftovers
    ASSERT_TRUE(openclaw->reclaimShell);
    // With no CLI found the action carries this name in place of a path. The next test has a CLI,
    // and there the action holds its path.
    EXPECT_EQ(openclaw->reclaimShell->executable, "sweepstead-openclaw-leftovers");

    const Finding *generic = withRule(found, "tool.orphan_home.foo");
    ASSERT_TRUE(generic);
    EXPECT_EQ(generic->path, env.home() + "/.foo");
    // At least the size of the file, since the folder itself may take up space as well.
    EXPECT_GE(generic->size, foo);
    EXPECT_EQ(generic->category, "other");
    EXPECT_EQ(generic->safety, Safety::review); // an unknown folder is never called safe
    EXPECT_EQ(generic->reclaimHint, QString("No matching Foo CLI found. Review contents, then Trash .foo. Also remove "
                                            "any autostart entries, user services / apps listed above if you no longer use Foo."));
    // An unknown tool gets advice in words only, with no command to run.
    EXPECT_FALSE(generic->reclaimShell);
}

// Four homes, two findings. .foo drops out because its CLI is there and .opencode because it is
// ignored. .bar has only an application, which is not enough to drop it, and .openclaw is reported
// even while it is installed.
TEST_F(ToolHomeFindings, InstalledToolsIgnoredHomesAndFoundClisShapeTheFindings)
{
    home(".foo", 300 * 4096);
    home(".bar", 300 * 4096);
    home(".opencode", 4096);
    home(".openclaw", 4096);
    const QString foo = FakeTool::create(env.binFolder(), "foo", {});
    const QString openclaw = FakeTool::create(env.path("sys/home/linuxbrew/.linuxbrew/bin"), "openclaw", {});
    env.makeFolder("sys/Applications/Bar.app");
    IgnoreStore ignore;
    ignore.paths = {env.home() + "/.opencode"};

    const QList<Finding> found = findings(ignore);
    EXPECT_EQ(rules(found), QStringList({"tool.orphan_home.bar", "tool.openclaw"}));
    const Finding *bar = withRule(found, "tool.orphan_home.bar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->safety, Safety::review);
    EXPECT_TRUE(bar->reason.contains("App: " + env.path("sys/Applications/Bar.app")));

    // The uninstall runs the very executable the probe found.
    const Finding *claw = withRule(found, "tool.openclaw");
    ASSERT_TRUE(claw);
    // Review here, but safeRegenerable in the test before: the difference is the CLI, which means
    // that the tool may still be in use.
    EXPECT_EQ(claw->safety, Safety::review);
    ASSERT_TRUE(claw->reclaimShell);
    EXPECT_EQ(claw->reclaimShell->executable, openclaw);
    EXPECT_TRUE(claw->reclaimHint->startsWith("Preferred: use Remove… (openclaw uninstall --all) — runs openclaw "
                                              "uninstall --all  (preview first with:"));
}

TEST_F(ToolHomeFindings, AnOwnersHomeIsJudgedByItsOwnersProgram)
{
    // Leaves only the fixture's folder on PATH, so a perf installed on the machine running the
    // test cannot change the first result.
    qputenv("PATH", QFile::encodeName(env.binFolder()));
    home(".debug", 300 * 4096);
    const QList<Finding> withoutPerf = findings(IgnoreStore());
    const Finding *leftover = withRule(withoutPerf, "tool.orphan_home.debug");
    ASSERT_TRUE(leftover);
    EXPECT_TRUE(leftover->reason.contains("perf does not appear installed"));
    EXPECT_TRUE(leftover->reclaimHint->contains("No matching perf CLI found"));

    FakeTool::create(env.binFolder(), "perf", {});
    // The folder is as large as before, yet the finding is gone once its owner works. No scan
    // scope is open, so this call looks again and does not reuse the earlier answer.
    EXPECT_FALSE(withRule(findings(IgnoreStore()), "tool.orphan_home.debug"));
}

TEST_F(ToolHomeFindings, ProbesCoverLinuxLocationsAndNeverAskAboutOptionNames)
{
    // Linux Homebrew comes before the macOS prefix.
    const QString linuxbrew = FakeTool::create(env.path("sys/home/linuxbrew/.linuxbrew/bin"), "tool", {});
    const QString arm = FakeTool::create(env.path("sys/opt/homebrew/bin"), "tool", {});
    ToolProbes probes;
    EXPECT_EQ(findCLIs({"tool"}, probes), QStringList({linuxbrew, arm}));

    // A relative PATH piece is never searched; an option-like name never reaches `which`.
    FakeTool::create(env.path("rel"), "reltool", {});
    const QString previous = QDir::currentPath();
    // Makes "rel" a folder that really exists from where the process stands and really holds
    // reltool. Without this step the search would find nothing for the wrong reason.
    QDir::setCurrent(env.root());
    qputenv("PATH", "rel:" + QFile::encodeName(env.binFolder()));
    EXPECT_TRUE(findCLIs({"reltool", "-rf"}, probes).isEmpty());
    // The current folder belongs to the whole process, so it is put back before the test goes on.
    QDir::setCurrent(previous);
    // Also shows that "tool" was not asked about, having been found in the folders searched first.
    EXPECT_EQ(FakeTool::calls(which), QList<QStringList>({{"reltool"}}));

    // npm packages of the distribution's node; agents as systemd units and autostart entries.
    const QString distro = env.makeFolder("sys/usr/lib/node_modules/foo");
    // Found although the npm root named by the fake `env` holds no such package, so this folder is
    // searched in addition to that root.
    EXPECT_EQ(findNpmPackages({"foo"}, probes), QStringList({distro}));
    const QString unit = env.writeText("home/.config/systemd/user/foo-sync.service", "[Service]\n");
    const QString entry = env.writeText("home/.config/autostart/Foo.desktop", "[Desktop Entry]\n");
    env.writeText("home/.config/autostart/other.desktop", "[Desktop Entry]\n");
    // Autostart entries come before systemd units. The name matches regardless of case and as a
    // part of the file name, as "Foo.desktop" and "foo-sync.service" show, while other.desktop
    // stays out.
    EXPECT_EQ(findLaunchAgents({"foo"}), QStringList({entry, unit}));
}
