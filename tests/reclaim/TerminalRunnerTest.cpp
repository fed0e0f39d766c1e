/*
 * Checks how a command line becomes a bash script that a terminal runs, and how its exit status
 * comes back through a marker file. The text tests call the builders directly. The others go
 * through runInTerminal and the fixture's launcher, which keeps the scripts handed to it and their
 * output, so each test can read the marker, the tool's logged arguments and the disk once the call
 * returns. BrewScriptTest adds a fake brew and a prefix with real files and links, so the clean-up
 * after an uninstall works on a real tree.
 */
#include "RemoverFixture.h"
#include "platform/AppPaths.h"
#include "reclaim/TerminalRunner.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

using namespace TerminalRunner;

namespace {
QString markerText(const UninstallerActionResult &result)
{
    QFile f(result.completionMarker);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<none>");
}
} // namespace

TEST(TerminalRunnerTexts, QuotingSafeTokensAndStatusMessages)
{
    // An empty argument must still give a pair of quotes, or the word would vanish from the
    // command and the later ones would move up.
    EXPECT_EQ(shellQuote(""), "''");
    EXPECT_EQ(shellQuote("plain"), "'plain'");
    // A shell has no escape inside single quotes, so the quoted part is closed, an escaped quote
    // is added and a new part opened: 'it' then \' then 's'.
    EXPECT_EQ(shellQuote("it's"), "'it'\\''s'");

    // A dash may stand inside or at the end but not first, where it reads as an option. Single
    // dots between other characters pass, as in 3.12, while ".", ".." and a double dot inside
    // fail, because the token is used as the name of a folder below etc. The é shows that letters
    // outside ASCII do not count.
    const struct {
        const char *token;
        bool safe;
    } tokens[] = {
        {"python@3.12", true}, {"gcc+plus_1-x", true}, {"", false},          {"homebrew/core/wget", false},
        {"two words", false},  {"é", false},           {".", false},         {"..", false},
        {"a..b", false},       {"-rf", false},         {"ok-", true},        {"a;b", false},
    };
    for (const auto &c : tokens)
        EXPECT_EQ(isSafeToken(QString::fromUtf8(c.token)), c.safe) << c.token;

    EXPECT_EQ(UninstallerActionResult::opened("/x/Tool Uninstaller.app").message(), "Opened Tool Uninstaller.app");
    EXPECT_EQ(UninstallerActionResult::openedBrewInTerminal("brew uninstall wget", "/m").message(),
              "Opened a terminal for brew uninstall wget — enter your password if prompted; Sweepstead updates when it "
              "finishes");
    EXPECT_EQ(UninstallerActionResult::failed("nope").message(), "nope");
    EXPECT_EQ(UninstallerActionResult::completedInProcess("done").message(), "done");
    // The marker is part of equality: two runs of the same command are different results, each
    // with its own file to wait for.
    EXPECT_NE(UninstallerActionResult::openedBrewInTerminal("a", "/m1"),
              UninstallerActionResult::openedBrewInTerminal("a", "/m2"));
}

// The order of the script's lines matters. "set +e" lets it go on after a failing tool, the status
// is saved at once because the next command overwrites $?, and the marker is written before the
// wait for a key, so the result is known while the window is still open. The last line hands on
// the tool's status rather than that of read.
TEST(TerminalRunnerTexts, PlainScriptIsWrittenWordForWord)
{
    EXPECT_EQ(scriptText("'/bin/tool' 'a'", "/bin/tool", std::nullopt, "/run/x-done-1.status", DoneNote::installGone),
              "#!/bin/bash\n"
              "set +e\n"
              "'/bin/tool' 'a'\n"
              "status=$?\n"
              "printf '%s\\n' \"$status\" > '/run/x-done-1.status'\n"
              "echo\n"
              "if [ \"$status\" -eq 0 ]; then\n"
              "  echo \"Done. You can close this window — Sweepstead will update when the install is gone.\"\n"
              "else\n"
              "  echo \"Failed (exit $status). You can close this window.\"\n"
              "fi\n"
              "echo\n"
              "read -n 1 -s -r -p \"Press any key to close…\"\n"
              "exit \"$status\"");
    // A token that is not safe gives the plain body: no etc clean-up.
    EXPECT_EQ(scriptBody("'b'", "/b", QString("homebrew/core/x")), "'b'\nstatus=$?\n");
    // With a safe token the output goes through a pipe, where $? would be the status of the last
    // command in it; PIPESTATUS[0] is that of the first, the tool.
    EXPECT_TRUE(scriptBody("'b'", "/b", QString("x@2")).contains("PIPESTATUS[0]"));
}

class TerminalRunnerTest : public RemoverTest {};

// Each argument here would be changed, split or lost by a shell if it were not quoted, and the
// tool's own path holds a space and a quote as well.
TEST_F(TerminalRunnerTest, PlainRunPassesAwkwardArgumentsUnchangedAndRecordsTheStatus)
{
    const QString tool = writeTool("tools/fake tool's", "exit 3");
    const QStringList arguments{"it's", "", "$HOME", "a b", "\"q\"", "`id`", "back\\slash", "*"};

    const UninstallerActionResult result
        = runInTerminal("fake remove", tool, arguments, kToolTag, DoneNote::installGone);

    // This kind is the result for any command opened in a terminal, not just for brew.
    ASSERT_EQ(result.kind, UninstallerActionResult::Kind::openedBrewInTerminal) << result.message().toStdString();
    EXPECT_EQ(result.command, "fake remove");
    EXPECT_EQ(runsOf(tool), QList<QStringList>{arguments});
    EXPECT_EQ(markerText(result), "3\n");
    EXPECT_TRUE(launcher.output.contains("Failed (exit 3). You can close this window."));

    // Script and marker live in the private runtime folder, named by one UUID.
    const QString folder = env.path("run/sweepstead");
    EXPECT_EQ(AppPaths::privateRuntimeFolder(), folder);
    ASSERT_EQ(launcher.scripts.size(), 1);
    const QString script = launcher.scripts.first();
    EXPECT_EQ(QFileInfo(script).absolutePath(), folder);
    EXPECT_EQ(QFileInfo(result.completionMarker).absolutePath(), folder);
    // The suffix is dropped, then the tag and the one separator after it are skipped, which leaves
    // the UUID that the marker's name must repeat.
    const QString uuid = QFileInfo(script).completeBaseName().mid(kToolTag.size() + 1);
    EXPECT_EQ(QFileInfo(result.completionMarker).fileName(), kToolTag + "-done-" + uuid + ".status");
    EXPECT_EQ(uuid, uuid.toUpper());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(script).constData(), &st), 0);
    // The mask drops the file type bits. Only the owner may read, change or run the script, and
    // the same holds for its folder below.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Two ways to fail: the launcher refuses a finished script, or the script cannot be prepared and
// the launcher is never asked.
TEST_F(TerminalRunnerTest, FailuresOpenNothingOrReportTheLabel)
{
    const QString tool = writeTool("tools/t", "exit 0");
    launcher.accept = false;
    const UninstallerActionResult refused
        = runInTerminal("my label", tool, {"it's", "-x"}, kReclaimTag, DoneNote::refreshFinding);
    EXPECT_EQ(refused.kind, UninstallerActionResult::Kind::failed);
    EXPECT_EQ(refused.message(), "Could not open a terminal for my label");
    // The command for the user to run by hand, exactly as the script has it.
    EXPECT_EQ(refused.manualCommand, "'" + tool + "' 'it'\\''s' '-x'");

    // The launcher accepts again, so the relative tool path is the only cause of the next failure.
    launcher.accept = true;
    const UninstallerActionResult relative = runInTerminal("rel", "tool", {}, kReclaimTag, DoneNote::refreshFinding);
    EXPECT_EQ(relative.kind, UninstallerActionResult::Kind::failed);
    EXPECT_TRUE(relative.message().startsWith("Could not prepare uninstall script: "));
    EXPECT_EQ(launcher.scripts.size(), 1); // only the refused one was handed over
}

// brew logs its arguments; "--prefix" prints the prefix; any other command
// prints Homebrew's hint listing leftover paths and exits with BREW_STATUS.
class BrewScriptTest : public TerminalRunnerTest {
protected:
    void SetUp() override
    {
        TerminalRunnerTest::SetUp();
        prefix = env.makeFolder("brew");
        etc = env.makeFolder("brew/etc");
        env.makeFile("brew/etc/wget@1.2/wgetrc", 10);
        env.makeFile("brew/etc/wgetrc", 10);
        env.makeFile("brew/etc/keep.conf", 10);
        env.makeFile("outside/secret", 10);
        env.makeFile("home/dotfile", 10);
        QFile::link(env.path("outside"), etc + "/link-out");
        // A link inside etc to a folder of etc that no listed path names.
        env.makeFile("brew/etc/keepdir/app.conf", 10);
        // This link resolves to a place inside etc, so checking only where a path ends up would
        // let it through.
        QFile::link(etc + "/keepdir", etc + "/shared");
    }
    // The --prefix branch leaves before the hint and always succeeds, whatever status is asked
    // for. The unindented "done" ends the list, so keep.conf, indented like the entries before it,
    // comes too late to count.
    QString brewTool(int status)
    {
        return writeTool("brew/bin/brew",
                         "if [ \"$1\" = --prefix ]; then echo '" + prefix.toUtf8() + "'; exit 0; fi\n"
                         "echo 'Warning: The following wget configuration files have not been removed!'\n"
                         "echo 'If desired, remove them manually with `rm -rf`:'\n"
                         "echo '  " + etc.toUtf8() + "/wgetrc'\n"
                         "echo ''\n"
                         "echo '  " + etc.toUtf8() + "/../outside'\n"
                         "echo '  " + etc.toUtf8() + "/link-out/secret'\n"
                         "echo '  " + etc.toUtf8() + "/link-out'\n"
                         "echo '  " + etc.toUtf8() + "/shared/app.conf'\n"
                         "echo '  " + etc.toUtf8() + "/shared/'\n"
                         "echo '  " + etc.toUtf8() + "'\n"
                         "echo '  " + env.home().toUtf8() + "/dotfile'\n"
                         "echo 'done'\n"
                         "echo '  " + etc.toUtf8() + "/keep.conf'\n"
                         "exit " + QByteArray::number(status));
    }
    QString prefix;
    QString etc;
};

TEST_F(BrewScriptTest, SuccessfulUninstallRemovesOnlyListedLeftoversInsideEtc)
{
    const QString brew = brewTool(0);
    const UninstallerActionResult result = runInTerminal("brew uninstall wget@1.2", brew, {"uninstall", "wget@1.2"},
                                                         kBrewTag, DoneNote::installGone, QString("wget@1.2"));
    ASSERT_EQ(result.kind, UninstallerActionResult::Kind::openedBrewInTerminal) << result.message().toStdString();
    EXPECT_EQ(markerText(result), "0\n");
    // The prefix is asked for only after the uninstall has run.
    EXPECT_EQ(runsOf(brew), (QList<QStringList>{{"uninstall", "wget@1.2"}, {"--prefix"}}));

    EXPECT_FALSE(exists(etc + "/wgetrc"));
    EXPECT_FALSE(exists(etc + "/wget@1.2"));
    EXPECT_TRUE(launcher.output.contains("Removed leftover Homebrew config: " + etc.toUtf8() + "/wgetrc"));
    // Neither "..", nor a link, nor etc itself, nor a path outside, nor a
    // path after the list ended is removed.
    EXPECT_TRUE(exists(env.path("outside/secret")));
    EXPECT_TRUE(exists(etc + "/link-out"));
    EXPECT_TRUE(exists(etc + "/keep.conf"));
    EXPECT_TRUE(exists(env.path("home/dotfile")));
    // Nothing is removed through a link, even one that stays inside etc.
    EXPECT_TRUE(exists(etc + "/keepdir/app.conf"));
    // The temporary log is gone with the script.
    EXPECT_TRUE(QDir(env.tempFolder()).entryList({"sweepstead-brew-etc.*"}, QDir::Files).isEmpty());
}

TEST_F(BrewScriptTest, FailedUninstallRemovesNothingAndRecordsBrewsStatusThroughTee)
{
    const QString brew = brewTool(5);
    const UninstallerActionResult result = runInTerminal("brew uninstall wget@1.2", brew, {"uninstall", "wget@1.2"},
                                                         kBrewTag, DoneNote::installGone, QString("wget@1.2"));
    // The tee at the end of the pipe would report its own success; a 5 here shows that brew's
    // status was taken.
    EXPECT_EQ(markerText(result), "5\n");
    EXPECT_EQ(runsOf(brew).size(), 1); // no prefix asked
    EXPECT_TRUE(exists(etc + "/wgetrc"));
    EXPECT_TRUE(exists(etc + "/wget@1.2"));
}
