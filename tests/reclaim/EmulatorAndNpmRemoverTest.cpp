/*
 * Runs the emulator app uninstaller and the OpenClaw and npm removers against small shell scripts
 * that take the place of xcrun, adb, hdc, systemctl and npm. The fixtures point environment
 * variables, tool paths and install folders at the test's own folder, so lookups find these
 * scripts or nothing. Each script decides its exit status, and the arguments it received are read
 * back afterwards. The tests compare those arguments with the files left on disk, the journal's
 * permanent entries and the error or summary text.
 */
#include "RemoverFixture.h"
#include "reclaim/EmulatorAppUninstaller.h"
#include "reclaim/NpmOpenClawRemovers.h"
#include "reclaim/ReclaimError.h"

#include <functional>

#include <QCoreApplication>

namespace {
// Has the form of a UUID, which the simctl path demands before it starts the tool.
const QString kUdid = QStringLiteral("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9");

// Runs the work and returns the ReclaimError it throws. If nothing is thrown the result has code
// 0, so a later check for one of the codes 1 to 5 fails instead of passing by accident. Exceptions
// of other types are not caught.
ReclaimError errorOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const ReclaimError &error) {
        return error;
    }
    return ReclaimError::app(0, "no error");
}

// Fills in the identifiers for all kinds at once: the udid for simctl, the emulator serial for adb
// and the app's id. The kind decides which of them reach the command line.
EmulatorReclaimItem appItem(EmulatorReclaimItem::Uninstall::Kind kind, const QStringList &trashPaths = {})
{
    EmulatorReclaimItem item;
    item.title = "Demo";
    item.size = 4096;
    item.trashPaths = trashPaths;
    item.uninstall = EmulatorReclaimItem::Uninstall{kind, kUdid, "com.example.demo", "emulator-5554", "com.example.demo"};
    return item;
}
} // namespace

class EmulatorAppUninstallerTest : public RemoverTest {
protected:
    void SetUp() override
    {
        RemoverTest::SetUp();
        rerootInstallFolders();
        // PATH is reduced to the test's bin folder and the SDK variables are cleared, so an adb
        // installed on the machine cannot be found.
        qputenv("PATH", QFile::encodeName(env.binFolder()));
        qunsetenv("ANDROID_HOME");
        qunsetenv("ANDROID_SDK_ROOT");
    }
    void TearDown() override
    {
        // Environment variables belong to the whole process, so a value set by one test would
        // reach the next.
        qunsetenv("ANDROID_HOME");
        RemoverTest::TearDown();
    }
    // Delivers queued events first, so that entries which reach the journal through the event loop
    // are counted. Filtering by kind leaves out what was moved to the Trash, which has entries of
    // its own.
    QList<ReclaimJournalEntry> permanentEntries()
    {
        QCoreApplication::processEvents();
        QList<ReclaimJournalEntry> found;
        for (const ReclaimJournalEntry &e : journal->entries())
            if (e.kind == ReclaimJournalEntry::Kind::Permanent)
                found.append(e);
        return found;
    }
};

TEST_F(EmulatorAppUninstallerTest, SimctlUninstallRecordsAPermanentEntryAndTrashesLeftovers)
{
    const QString xcrun = writeTool("sys/xcrun", "exit 0");
    SystemPaths::setTool(SystemPaths::Xcrun, xcrun);
    const QString container = env.makeFile("sim/data/Containers/demo/file", 10);

    // The second path does not exist; it is passed over without an error.
    EmulatorAppUninstaller::uninstall(appItem(EmulatorReclaimItem::Uninstall::Kind::simctl,
                                              {env.path("sim/data/Containers/demo"), env.path("sim/gone")}));
    EXPECT_EQ(runsOf(xcrun), (QList<QStringList>{{"simctl", "uninstall", kUdid, "com.example.demo"}}));
    EXPECT_FALSE(exists(container));
    const auto entries = permanentEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].note, "simctl uninstall com.example.demo — Permanent — cannot be restored by Sweepstead.");
    // The entry takes its path from the first of the item's trash paths and its size from the
    // item's own size field, not from the file on disk.
    EXPECT_EQ(entries[0].originalPath, env.path("sim/data/Containers/demo"));
    EXPECT_EQ(entries[0].bytes, 4096);
}

TEST_F(EmulatorAppUninstallerTest, FailedSimctlFallsBackToLeftoversElseCodeOne)
{
    const QString xcrun = writeTool("sys/xcrun", "exit 164");
    SystemPaths::setTool(SystemPaths::Xcrun, xcrun);
    const QString container = env.makeFile("sim/c/file", 10);
    // A failed tool is no error as long as leftovers can be moved to the Trash. No permanent entry
    // is written then, because the tool removed nothing.
    EmulatorAppUninstaller::uninstall(appItem(EmulatorReclaimItem::Uninstall::Kind::simctl, {env.path("sim/c")}));
    EXPECT_FALSE(exists(container));
    EXPECT_TRUE(permanentEntries().isEmpty());

    // The same item again: its folder went to the Trash above, so now both the tool and the
    // fallback come up empty and code 1 is thrown.
    const ReclaimError none = errorOf(
        [&] { EmulatorAppUninstaller::uninstall(appItem(EmulatorReclaimItem::Uninstall::Kind::simctl, {env.path("sim/c")})); });
    EXPECT_TRUE(none.isApp(1));
    EXPECT_EQ(none.description(),
              "Could not uninstall com.example.demo (simulator may be shut down) and no containers were found on disk.");

    // A udid that is no UUID never reaches the tool.
    QFile::remove(xcrun + ".log");
    // The log was deleted just before, so an empty list of runs means that this call did not start
    // the tool. The item has no trash paths either, which leaves code 1.
    EmulatorReclaimItem bad = appItem(EmulatorReclaimItem::Uninstall::Kind::simctl);
    bad.uninstall->udid = "--all";
    EXPECT_TRUE(errorOf([&] { EmulatorAppUninstaller::uninstall(bad); }).isApp(1));
    EXPECT_TRUE(runsOf(xcrun).isEmpty());
}

TEST_F(EmulatorAppUninstallerTest, AdbTriesThePackageManagerForUserZeroAndNeverRunsABareName)
{
    // The script looks at its third argument. For "-s emulator-5554 uninstall ..." that is
    // "uninstall" and it exits with 1; for "-s emulator-5554 shell pm ..." it is "shell" and it
    // exits with 0. So the first attempt fails and the second succeeds.
    const QString adb = writeTool("sdk/platform-tools/adb", "[ \"$3\" = shell ] && exit 0; exit 1");
    qputenv("ANDROID_HOME", QFile::encodeName(env.path("sdk")));
    const QString left = env.makeFile("avd/app", 10);

    EmulatorAppUninstaller::uninstall(appItem(EmulatorReclaimItem::Uninstall::Kind::adb, {left}));
    EXPECT_EQ(runsOf(adb),
              (QList<QStringList>{{"-s", "emulator-5554", "uninstall", "com.example.demo"},
                                  {"-s", "emulator-5554", "shell", "pm", "uninstall", "--user", "0", "com.example.demo"}}));
    EXPECT_TRUE(exists(left)); // a tool uninstall leaves the item's files alone
    ASSERT_EQ(permanentEntries().size(), 1);
    EXPECT_EQ(permanentEntries()[0].note, "adb uninstall com.example.demo — Permanent — cannot be restored by Sweepstead.");

    // Without the variable only PATH is left, and its one folder holds no adb yet.
    qunsetenv("ANDROID_HOME");
    EXPECT_EQ(EmulatorAppUninstaller::adbPath(), std::nullopt);
    const ReclaimError error = errorOf([&] { EmulatorAppUninstaller::uninstall(appItem(EmulatorReclaimItem::Uninstall::Kind::adb)); });
    EXPECT_TRUE(error.isApp(2));
    EXPECT_EQ(error.description(), "adb uninstall failed for com.example.demo. Is the emulator still running?");
    // A bare name gives -1, the sign that no process was run; callers pass the full path they
    // looked up.
    EXPECT_EQ(EmulatorAppUninstaller::runTool("adb", {"devices"}), -1);

    // The same lookup now succeeds through PATH.
    const QString onPath = writeTool("bin/adb", "exit 0");
    EXPECT_EQ(EmulatorAppUninstaller::adbPath(), onPath);
}

TEST_F(EmulatorAppUninstallerTest, HdcComesFromTheSdkFoldersInDescendingNameOrder)
{
    // No hdc anywhere gives code 3, which keeps it apart from code 4 below, where the tool ran and
    // failed.
    EXPECT_TRUE(errorOf([&] { EmulatorAppUninstaller::uninstall(appItem(EmulatorReclaimItem::Uninstall::Kind::hdc)); })
                    .isApp(3));
    // Folder names are compared as text, not as numbers: '9' is above '1', so "9" comes before
    // "10" in descending order.
    const QString nine = writeTool("home/Library/OpenHarmony/Sdk/9/toolchains/hdc", "exit 1");
    writeTool("home/Library/OpenHarmony/Sdk/10/toolchains/hdc", "exit 0");
    EXPECT_EQ(EmulatorAppUninstaller::hdcPath(), nine);

    // The hdc under "10" would exit with 0, so this failure also shows that no second hdc is tried
    // after the first one fails.
    const ReclaimError failed
        = errorOf([&] { EmulatorAppUninstaller::uninstall(appItem(EmulatorReclaimItem::Uninstall::Kind::hdc)); });
    EXPECT_TRUE(failed.isApp(4));
    EXPECT_EQ(failed.description(), "hdc uninstall failed for com.example.demo. Is the emulator connected?");
    EXPECT_EQ(runsOf(nine), (QList<QStringList>{{"uninstall", "com.example.demo"}}));
}

TEST_F(EmulatorAppUninstallerTest, ItemsWithoutACommandGoToTheTrashThroughTheGuard)
{
    // The item has no uninstall command, so its trash paths are all there is to act on. A list
    // with nothing left on disk is an error, not a silent success.
    EmulatorReclaimItem item;
    item.title = "Old cache";
    item.trashPaths = {env.path("gone")};
    const ReclaimError nothing = errorOf([&] { EmulatorAppUninstaller::uninstall(item); });
    EXPECT_TRUE(nothing.isApp(5));
    EXPECT_EQ(nothing.description(), "Nothing left on disk to remove for Old cache.");

    // The home folder is refused by the guard with its own code, and nothing is moved.
    item.trashPaths = {env.home()};
    EXPECT_TRUE(errorOf([&] { EmulatorAppUninstaller::uninstall(item); }).isApp(ReclaimError::Protected));
    EXPECT_TRUE(exists(env.home()));

    const QString file = env.makeFile("cache/blob", 10);
    item.trashPaths = {file};
    EmulatorAppUninstaller::uninstall(item);
    EXPECT_FALSE(exists(file));
}

class OpenClawRemoverTest : public RemoverTest {
protected:
    void SetUp() override
    {
        RemoverTest::SetUp();
        rerootInstallFolders();
        // With env and which pointing at missing files, npm can be found only by the search around
        // the home folder.
        SystemPaths::setTool(SystemPaths::Env, env.path("missing/env"));
        SystemPaths::setTool(SystemPaths::Which, env.path("missing/which"));
        systemctl = writeTool("sys/systemctl", "exit 0");
        SystemPaths::setTool(SystemPaths::Systemctl, systemctl);
    }
    // npm in ~/bin, found beside the home folder; "root -g" prints the
    // global folder, "rm" exits with `rmStatus` and prints `rmError`.
    QString fakeNpm(int rmStatus, const QByteArray &rmError = {})
    {
        env.makeFolder("npm-global");
        // The script answers "root" with the global folder and exit status 0, whatever rmStatus
        // is. Any other command prints rmError to standard error, which is a blank line when it is
        // empty, and exits with rmStatus.
        return writeTool("home/bin/npm", "if [ \"$1\" = root ]; then echo '" + env.path("npm-global").toUtf8()
                                             + "'; exit 0; fi\necho '" + rmError + "' >&2\nexit "
                                             + QByteArray::number(rmStatus));
    }
    QString systemctl;
};

TEST_F(OpenClawRemoverTest, NoTracesGiveTheTwoNothingLines)
{
    // npm is looked for beside the home folder and up to five folders
    // above it: a deep home keeps the machine's own npm out of reach.
    const QByteArray realHome = qgetenv("HOME");
    // Six folders, a to f, lie between this home and the test's root, so a climb of five stays
    // inside.
    qputenv("HOME", QFile::encodeName(env.makeFolder("a/b/c/d/e/f/home")));
    // A missing npm adds no line to the OpenClaw summary, while asking for the npm removal
    // directly reports it as a failure.
    EXPECT_EQ(OpenClawRemover::removeLeftovers(),
              UninstallerActionResult::completedInProcess("No OpenClaw user service found"));
    EXPECT_EQ(NpmGlobalRemover::uninstall("openclaw"), UninstallerActionResult::failed("Could not find npm"));
    // Must come before fakeNpm, whose script goes into the test's usual home folder.
    qputenv("HOME", realHome);

    fakeNpm(0);
    EXPECT_EQ(OpenClawRemover::removeLeftovers(),
              UninstallerActionResult::completedInProcess(
                  "No OpenClaw user service found · No global npm openclaw package"));
}

TEST_F(OpenClawRemoverTest, EverythingItLeftIsRemovedInOrder)
{
    // The two unit names differ in case and in form, and both must be recognised.
    const QString unit = env.writeText("home/.config/systemd/user/OpenClaw-Gateway.service", "[Service]\n");
    env.writeText("home/.config/systemd/user/ai.openclaw.gateway.service", "[Service]\n");
    env.makeFile("home/.openclaw/config", 10);
    env.makeFile("home/.openclaw-cache/blob", 10);
    env.makeFile("home/.openclaw-notes", 10); // a file, not a folder
    env.makeFile("Applications/OpenClaw.app/Contents/x", 10);
    env.makeFile("home/Applications/OpenClaw.app/Contents/x", 10);
    env.makeFile("npm-global/openclaw/package.json", 10);
    const QString npm = fakeNpm(0);

    const UninstallerActionResult result = OpenClawRemover::removeLeftovers();
    // The order is units, dot folders, app bundles and npm last. OpenClaw.app appears twice
    // because both Applications folders hold one.
    EXPECT_EQ(result, UninstallerActionResult::completedInProcess(
                          "Moved OpenClaw-Gateway.service to Trash · Moved ai.openclaw.gateway.service to Trash · Moved "
                          ".openclaw to Trash · Moved .openclaw-cache to Trash · Moved OpenClaw.app to Trash · Moved "
                          "OpenClaw.app to Trash · npm rm -g openclaw"));
    EXPECT_FALSE(exists(unit));
    EXPECT_TRUE(exists(env.path("home/.openclaw-notes")));
    // This call comes first although OpenClaw-Gateway.service leads the summary, so the systemctl
    // calls do not follow the order of the summary lines.
    EXPECT_EQ(runsOf(systemctl).first(), (QStringList{"--user", "disable", "--now", "ai.openclaw.gateway.service"}));
    // The removal is the last run because npm is first asked for its global folder.
    EXPECT_EQ(runsOf(npm).last(), (QStringList{"rm", "-g", "openclaw"}));
}

TEST_F(OpenClawRemoverTest, NpmFailuresAndTheGuardBecomeSummaryLines)
{
    env.makeFile("npm-global/openclaw/package.json", 10);
    // ENOENT in npm's error text is reported as a package that is not installed, in place of the
    // raw message.
    fakeNpm(1, "npm ERR! code ENOENT");
    EXPECT_EQ(NpmGlobalRemover::uninstall("openclaw"), UninstallerActionResult::failed("npm package openclaw not installed"));
    EXPECT_EQ(NpmGlobalRemover::uninstall("-g"), UninstallerActionResult::failed("npm package -g not installed"));

    // With only a blank line on standard error there is no text to pass on, so the summary falls
    // back to the exit status.
    fakeNpm(1);
    EXPECT_EQ(NpmGlobalRemover::uninstall("openclaw"), UninstallerActionResult::failed("npm rm -g openclaw failed (exit 1)"));

    // Here npm has something to say, so "boom" becomes the line and the status 7 is not mentioned.
    fakeNpm(7, "boom");
    env.makeFile("home/.openclaw/config", 10);
    // With these mounts in place the move of .openclaw to the Trash is refused, and the refusal
    // must become a summary line instead of an exception.
    FakeMounts mounts(env.path("home/.openclaw"));
    TrashMounts::setSharedForTesting(&mounts);
    const UninstallerActionResult result = OpenClawRemover::removeLeftovers();
    // The kind stays completedInProcess although both steps failed. Failures follow the other
    // lines after a dash and are joined by "; ", and the npm step still runs after the failed
    // move.
    EXPECT_EQ(result.kind, UninstallerActionResult::Kind::completedInProcess);
    EXPECT_TRUE(result.message().startsWith("No OpenClaw user service found — Could not trash .openclaw: "))
        << result.message().toStdString();
    EXPECT_TRUE(result.message().endsWith("; boom")) << result.message().toStdString();
    EXPECT_TRUE(exists(env.path("home/.openclaw/config")));
}
