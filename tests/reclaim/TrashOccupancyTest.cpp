/*
 * Checks who is reported as keeping an item open, and how running applications are read and
 * signalled. In the first group a fake application list and fake lsof and ps tools stand in for
 * the system: lsof supplies process ids, the list turns some into applications to quit, ps names
 * the others, and the report's message is built from the result. Some paths also give a report
 * with no holder, when a related application is running. The second group drops the fakes and uses
 * ProcRunningApps, first on a made-up proc tree, then on a real child process.
 */
#include "ReclaimFixture.h"

#include "platform/RunningApps.h"
#include "reclaim/TrashOccupancy.h"

#include <QDir>
#include <QProcess>
#include <csignal>
#include <unistd.h>

namespace {

using Policy = RunningApplication::ActivationPolicy;

// The list is handed out afresh on each call, so a test can change `apps` between two reports.
// Both terminate calls answer false and signal nothing, which lets the tests use invented process
// ids.
class FakeRunningApps : public RunningApps {
public:
    QList<RunningApplication> apps;
    QList<RunningApplication> applications() const override { return apps; }
    bool terminate(const RunningApplication &) override { return false; }
    bool forceTerminate(const RunningApplication &) override { return false; }
};

RunningApplication app(qint32 pid, const QString &name, const QString &bundle, Policy policy = Policy::Regular)
{
    RunningApplication a;
    a.pid = pid;
    a.localizedName = name;
    a.bundleIdentifier = bundle;
    a.activationPolicy = policy;
    return a;
}

class TrashOccupancyTest : public ReclaimTest {
protected:
    void SetUp() override
    {
        ReclaimTest::SetUp();
        RunningApps::setSharedForTesting(&running);
        // No process table to look at: every question goes to the fake lsof.
        SystemPaths::setLocation(SystemPaths::ProcFolder, env.path("no-proc"));
    }
    // The shared pointer refers to `running`, a member of this fixture, so it must be cleared
    // before the fixture is destroyed; a later test would otherwise reach a dead object.
    void TearDown() override
    {
        RunningApps::setSharedForTesting(nullptr);
        ReclaimTest::TearDown();
    }
    // Each call replaces both tools, so no answer carries over from an earlier case. Leaving out
    // `psOutput` gives a holder whose command name cannot be found.
    void holders(const QByteArray &lsofOutput, const QByteArray &psOutput = "")
    {
        SystemPaths::setTool(SystemPaths::Lsof, FakeTool::create(env.path("tools"), "lsof", {lsofOutput}));
        SystemPaths::setTool(SystemPaths::Ps, FakeTool::create(env.path("tools"), "ps", {psOutput}));
    }
    FakeRunningApps running;
};

TEST_F(TrashOccupancyTest, ProcessIdsAreWholeSigned32BitLines)
{
    // A sign is accepted, but trailing letters ("12a"), a leading space (" 5") and an empty line
    // are dropped. 99999999999 is above the qint32 maximum of 2147483647 and is dropped too, not
    // wrapped. The order of the lines is kept.
    EXPECT_EQ(TrashOccupancy::parsePids("12\n-3\n+4\n12a\n 5\n\n99999999999\n7"), (QList<qint32>{12, -3, 4, 7}));
    // The literal is split because a hex escape takes in every hex digit after it: "\xfe12" would
    // be read as one oversized character. The bytes FF FE are not UTF-8 and sit on the same line
    // as 12, so no id comes out.
    EXPECT_TRUE(TrashOccupancy::parsePids("\xff\xfe" "12\n").isEmpty());
}

TEST_F(TrashOccupancyTest, NothingToExamineGivesNoReport)
{
    // The fake lsof has a holder to offer, so a missing report comes from the input itself: an
    // empty list, a path that does not exist and an empty path.
    holders("4242\n", "bash\n");
    EXPECT_FALSE(TrashOccupancy::report({}));
    EXPECT_FALSE(TrashOccupancy::report({env.home() + "/missing", ""}));
    // Without lsof nobody holds anything.
    const QString file = env.makeFile("home/f.txt", 4096);
    SystemPaths::setTool(SystemPaths::Lsof, env.path("no-such/lsof"));
    EXPECT_FALSE(TrashOccupancy::report({file}));
}

TEST_F(TrashOccupancyTest, HoldersBecomeTargetsOrHoldsAndTheMessageSaysSo)
{
    const QString file = env.makeFile("home/Mobile Documents/notes.txt", 4096);
    const QString plain = env.makeFile("home/plain.txt", 4096);
    const qint32 own = qint32(::getpid());
    // Ids 10 and 11 share one bundle identifier apart from case and must merge into a single
    // target, whose name is trimmed to "Editor". Id 12 has only a blank name and 13 is Prohibited,
    // so neither can be offered as something to quit.
    running.apps = {app(10, "  Editor \n", "org.example.Editor"), app(11, "Editor Helper", "ORG.EXAMPLE.EDITOR"),
                    app(12, " ", "org.example.Blank"), app(13, "Tray", "org.example.Tray", Policy::Prohibited)};

    struct Case {
        const char *label;
        QString path;
        QByteArray lsof;
        QByteArray ps;
        QStringList targets;
        bool opaque;
        bool icloud;
        QString message;
    };
    const QString head = "This is safe to reclaim, but the system still has it open.\n\nQuit (or Force Quit) the apps below, "
                         "then Check again. Sweepstead will not move items while they are in use.\n\n";
    const QString background = "A system background service still has it open — wait a few seconds, then Check again.\n\n";
    const QString icloud = "iCloud may still be syncing — after quitting, wait a few seconds, then try again.\n\n";
    // The message is put together in a fixed order: the head, the applications to quit, the
    // background notice, the iCloud notice, the busy item. With holders 10 and 11 only "Quit:
    // Editor." follows the head; with 4242 both notices do.
    const Case cases[] = {
        {"one application under two ids that differ in case", plain, "10\n11\n", "", {"Editor"}, false, false,
         head + "Quit: Editor.\n\nBusy item: plain.txt"},
        {"an iCloud daemon", file, "4242\n", "/System/Library/fileproviderd\n", {}, true, true,
         head + background + icloud + "Busy item: notes.txt"},
        {"only ourselves", plain, QByteArray::number(own) + "\n", "", {}, false, false, head + "Busy item: plain.txt"},
        {"a blank-named or hidden application is looked up by command", plain, "12\n13\n", "helper\n", {}, true, false,
         head + background + "Busy item: plain.txt"},
        {"a holder without a name is another hold", plain, "77\n", "", {}, true, false,
         head + background + "Busy item: plain.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        holders(c.lsof, c.ps);
        const auto report = TrashOccupancy::report({c.path});
        // A report is expected even when our own process is the only holder; it then has no target
        // and no opaque hold.
        ASSERT_TRUE(report);
        QStringList names;
        for (const auto &t : report->appsToQuit)
            names << t.displayName;
        EXPECT_EQ(names, c.targets);
        EXPECT_EQ(report->hasOpaqueSystemHold, c.opaque);
        EXPECT_EQ(report->involvesICloud, c.icloud);
        EXPECT_EQ(report->userMessage(), c.message);
    }
}

TEST_F(TrashOccupancyTest, HintsNameRunningApplicationsThatHoldNothing)
{
    const QString derived = env.makeFolder("home/Library/Developer/Xcode/DerivedData");
    const QString container = env.makeFolder("home/Library/Containers/org.example.Notes/Data");
    SystemPaths::setTool(SystemPaths::Lsof, env.path("no-such/lsof"));
    // With lsof absent, these reports come from the path alone. DerivedData points to the
    // application named Xcode although its identifier is "org.other", and the Prohibited "XCODE"
    // adds no second target.
    running.apps = {app(20, "Xcode", "org.other"), app(21, "Notes", "org.example.Notes", Policy::Accessory),
                    app(22, "XCODE", "", Policy::Prohibited)};

    const auto report = TrashOccupancy::report({derived});
    ASSERT_TRUE(report);
    ASSERT_EQ(report->appsToQuit.size(), 1);
    EXPECT_EQ(report->appsToQuit[0], TrashOccupancy::QuitTarget::make("Xcode", 20, QString("org.other")));
    EXPECT_TRUE(report->samplePaths.isEmpty());

    // Here the container's folder name is matched with the bundle identifier, and an Accessory
    // application counts.
    const auto byContainer = TrashOccupancy::report({container});
    ASSERT_TRUE(byContainer);
    EXPECT_EQ(byContainer->appsToQuit[0].id, "org.example.Notes");
    running.apps.removeAt(1);
    EXPECT_FALSE(TrashOccupancy::report({container})) << "the container's application is not running";
    EXPECT_EQ(TrashOccupancy::QuitTarget::make("x", 9, std::nullopt).id, "pid:9");
}

TEST_F(TrashOccupancyTest, SimulatorProbesKeepAtMostFourSamples)
{
    const QString devices = env.home() + "/Library/Developer/CoreSimulator/Devices";
    for (int i = 1; i <= 5; ++i)
        env.makeFile(QString("home/Library/Developer/CoreSimulator/Devices/D1/data/Library/Mobile Documents/e%1").arg(i), 4096);
    const QStringList probes = TrashOccupancy::probePaths(devices + "/D1/data");
    // The data folder comes first and its Mobile Documents folder second, which leaves five more
    // probes.
    ASSERT_EQ(probes.size(), 7);
    EXPECT_EQ(probes[0], devices + "/D1/data");
    EXPECT_EQ(probes[1], devices + "/D1/data/Library/Mobile Documents");
    EXPECT_EQ(TrashOccupancy::probePaths(env.home() + "/elsewhere"), QStringList{env.home() + "/elsewhere"});

    // Our own process is the only holder, so the iCloud flag comes from the probed paths and not
    // from a daemon's name. Seven probes are cut to four samples, and the message still names the
    // folder asked about.
    holders(QByteArray::number(::getpid()) + "\n");
    const auto report = TrashOccupancy::report({devices + "/D1/data"});
    ASSERT_TRUE(report);
    EXPECT_EQ(report->samplePaths.size(), 4);
    EXPECT_TRUE(report->involvesICloud);
    EXPECT_TRUE(report->userMessage().endsWith("Busy item (example): data"));
}

class RunningAppsTest : public ReclaimTest {};

TEST_F(RunningAppsTest, ReadsOurProcessesAndMatchesDesktopFiles)
{
    SystemPaths::setRoot(env.path("sys"));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(env.path("share")));
    // The start time is field 22 of a stat line: id, name and state, then eighteen fillers, then
    // pid * 100. The name "editor) x" contains a closing parenthesis, so a reader that stops at
    // the first one would miscount the fields.
    const auto process = [&](int pid, const QString &comm, const QString &exe) {
        env.writeText(QString("sys/proc/%1/stat").arg(pid),
                      QString("%1 (%2) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 %3 19 20\n")
                          .arg(pid)
                          .arg(comm)
                          .arg(pid * 100)
                          .toUtf8());
        QFile::link(exe, env.path(QString("sys/proc/%1/exe").arg(pid)));
    };
    process(100, "editor) x", "/opt/editor/bin/editor");
    // The kernel adds " (deleted)" to the link of a program whose file was removed; the suffix
    // must go before the path is matched or shown.
    process(200, "helperd", "/usr/libexec/helperd (deleted)");
    process(300, "sleep", "/usr/bin/sleep");
    // Matching has to look past `env` and the FOO=1 assignment to find the program.
    env.writeText("home/.local/share/applications/org.example.Editor.desktop",
                  "[Desktop Entry]\nType=Application\nName=Editor\nExec=env FOO=1 /opt/editor/bin/editor %F\n");
    env.writeText("share/applications/vendor/helper.desktop",
                  "[Desktop Entry]\nName=Helper\nExec=helperd --daemon\nNoDisplay=true\n");
    // The same desktop id exists in the home folder, which wins. If this copy counted, process 300
    // would be called "Shadowed" instead of staying a plain "sleep" without an identifier.
    env.writeText("share/applications/org.example.Editor.desktop", "[Desktop Entry]\nName=Shadowed\nExec=sleep\n");

    const QList<RunningApplication> apps = ProcRunningApps().applications();
    // Unset before the first assertion, because a failing ASSERT leaves the test at once and the
    // variable would stay set for later tests.
    qunsetenv("XDG_DATA_DIRS");
    ASSERT_EQ(apps.size(), 3);
    EXPECT_EQ(apps[0].localizedName, "Editor");
    EXPECT_EQ(apps[0].bundleIdentifier, "org.example.Editor");
    EXPECT_EQ(apps[0].activationPolicy, Policy::Regular);
    EXPECT_EQ(apps[0].startTime, 10000u);
    // A desktop file in a subfolder has its id joined with a dash: vendor/helper.desktop becomes
    // "vendor-helper". NoDisplay=true makes the application an Accessory.
    EXPECT_EQ(apps[1].bundleIdentifier, "vendor-helper");
    EXPECT_EQ(apps[1].activationPolicy, Policy::Accessory);
    EXPECT_EQ(apps[1].executablePath, "/usr/libexec/helperd");
    EXPECT_EQ(apps[2].localizedName, "sleep");
    EXPECT_EQ(apps[2].bundleIdentifier, "");
    EXPECT_EQ(apps[2].activationPolicy, Policy::Prohibited);
}

TEST_F(RunningAppsTest, SignalsOnlyTheSameProcess)
{
    QProcess child;
    child.start("sleep", {"30"});
    ASSERT_TRUE(child.waitForStarted());
    ProcRunningApps apps;
    RunningApplication target;
    for (const RunningApplication &a : apps.applications()) {
        if (a.pid == child.processId())
            target = a;
    }
    ASSERT_EQ(target.pid, child.processId());
    // The start time is what tells the child from a later process with the same id, so the checks
    // below need a real one.
    ASSERT_NE(target.startTime, 0u);

    RunningApplication reused = target;
    // The same id with another start time stands for an id the system has handed to a new process.
    // It must be refused, and the short wait shows that the child lives on.
    reused.startTime += 1;
    EXPECT_FALSE(apps.terminate(reused));
    EXPECT_FALSE(child.waitForFinished(200));
    EXPECT_TRUE(apps.terminate(target));
    EXPECT_TRUE(child.waitForFinished(5000));
    // QProcess reports a child ended by a signal as CrashExit, so this was not sleep finishing by
    // itself.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
}

} // namespace
