/*
 * Tests how uninstall requests turn into commands for Homebrew, flatpak or another tool, or into
 * opening or revealing a file on the desktop. Fake programs log their arguments, the launcher
 * keeps the scripts handed to it, and a recording shell notes the desktop calls, so a test can
 * compare the returned result with what was really run. Refused requests are checked from the
 * other side: no script and no logged run. Tests that loop over cases must clear the script list
 * and the program's log first, because both gather entries from one run to the next.
 */
#include "RemoverFixture.h"
#include "reclaim/DesktopShell.h"
#include "reclaim/HomebrewUninstall.h"
#include "reclaim/TerminalRunner.h"

#include <QDir>

namespace {
// Stands in for the desktop and keeps its calls in order, so that opening and revealing can be
// told apart. Setting opens to false makes open() report failure.
class RecordingShell : public DesktopShell {
public:
    QStringList calls;
    bool opens = true;
    void reveal(const QString &path) override { calls << "reveal " + path; }
    // The comma operator records the call first and then returns opens, so a failed attempt is
    // logged too.
    bool open(const QString &path) override { return calls << "open " + path, opens; }
};
} // namespace

class HomebrewUninstallTest : public RemoverTest {
protected:
    // The base fixture is set up first, and the program lookup is then pointed at a fake that
    // exits with 1. A test therefore finds no tool it did not plant.
    void SetUp() override
    {
        RemoverTest::SetUp();
        DesktopShell::setSharedForTesting(&shell);
        rerootInstallFolders();
        whichTool = writeTool("sys/env", "exit 1");
        SystemPaths::setTool(SystemPaths::Env, whichTool);
    }
    void TearDown() override
    {
        // The shared pointer refers to a member of this fixture, so it must be cleared before the
        // fixture is destroyed or it would dangle.
        DesktopShell::setSharedForTesting(nullptr);
        RemoverTest::TearDown();
    }
    // A folder that does not exist gives an empty list as well, so this can be called when no
    // script was ever written.
    QStringList scriptsWritten() const { return QDir(env.path("run/sweepstead")).entryList({"*.command"}); }

    RecordingShell shell;
    // Tests that rewrite sys/env replace the script at this same path, so the stored path stays
    // valid for reading its runs.
    QString whichTool;
};

TEST_F(HomebrewUninstallTest, BrewIsFoundInTheLinuxPrefixesFirstThenOnTheSearchPath)
{
    const QString linuxbrew = writeTool("linuxbrew/bin/brew", "");
    const QString userBrew = writeTool("home/.linuxbrew/bin/brew", "");
    const QString arm = writeTool("opt-homebrew/bin/brew", "");
    const QString usrLocal = writeTool("usr-local/bin/brew", "");
    const QString onPath = writeTool("elsewhere/brew", "");
    writeTool("sys/env", "echo '" + onPath.toUtf8() + "'");

    // Each pass deletes the brew just found, which uncovers the next one in the order of
    // preference. After the last pass the fake still prints the path of the deleted file, so the
    // final search also shows that a printed path must exist to count.
    for (const QString &expected : {linuxbrew, userBrew, arm, usrLocal, onPath}) {
        EXPECT_EQ(BrewLocator::find(), expected);
        QFile::remove(expected);
    }
    EXPECT_EQ(BrewLocator::find(), std::nullopt);
    // The search asked "which brew" with the relative PATH entries dropped.
    ASSERT_FALSE(runsOf(whichTool).isEmpty());
    EXPECT_EQ(runsOf(whichTool).last(), (QStringList{"which", "brew"}));
}

// The three entry points must report the same missing-brew result, whichever one the request comes
// through.
TEST_F(HomebrewUninstallTest, WithoutBrewEveryHomebrewActionFailsAndWritesNoScript)
{
    const UninstallerActionResult expected = UninstallerActionResult::failed(UninstallerActions::kBrewNotFound);
    EXPECT_EQ(UninstallerActions::run(Uninstaller::make(UninstallerKind::brewFormula, "wget", "wget")), expected);
    EXPECT_EQ(UninstallerActions::runBrewCommand(Uninstaller::make(UninstallerKind::brewCask, "app", "app")), expected);
    EXPECT_EQ(UninstallerActions::runToolBrewUninstallInTerminal("pyenv"), expected);
    // A bundle gets its own message although brew is missing too, so the kind is checked before
    // brew is looked for.
    EXPECT_EQ(UninstallerActions::runBrewCommand(Uninstaller::make(UninstallerKind::bundle, "/A.app", "A")),
              UninstallerActionResult::failed("Not a Homebrew uninstaller"));
    EXPECT_EQ(UninstallerActions::runBrewCommand(Uninstaller::make(UninstallerKind::brewFormula, "--force", "x"))
                  .kind,
              UninstallerActionResult::Kind::failed);
    EXPECT_TRUE(scriptsWritten().isEmpty());
}

// The four kinds share one token, so the differences lie in the arguments, the closing note and
// the extra step. The text PIPESTATUS marks that step and may appear only in the formula's script.
TEST_F(HomebrewUninstallTest, EachKindRunsItsCommandWithItsNoteAndOnlyFormulasCleanEtc)
{
    const QString brew = writeTool("opt-homebrew/bin/brew", "exit 0");
    const struct {
        UninstallerKind kind;
        QStringList arguments;
        const char *label;
        const char *note;
        bool cleansEtc;
    } cases[] = {
        {UninstallerKind::brewFormula, {"uninstall", "wget"}, "brew uninstall wget", "will update when the install is gone", true},
        {UninstallerKind::brewCask, {"uninstall", "--cask", "wget"}, "brew uninstall --cask wget", "will update when the install is gone", false},
        {UninstallerKind::brewCleanup, {"cleanup", "wget"}, "brew cleanup wget", "will refresh this formula", false},
        {UninstallerKind::brewUpgrade, {"upgrade", "wget"}, "brew upgrade wget", "will refresh this formula", false},
    };
    for (const auto &c : cases) {
        // Without clearing both, first() below would return the script and the run of the previous
        // case.
        launcher.scripts.clear();
        QFile::remove(brew + ".log");
        const UninstallerActionResult result = UninstallerActions::run(Uninstaller::make(c.kind, "wget", "wget"));
        ASSERT_EQ(result.kind, UninstallerActionResult::Kind::openedBrewInTerminal) << c.label;
        EXPECT_EQ(result.command, c.label);
        // Only the first run is compared, so further brew calls made by the script would not fail
        // the case.
        EXPECT_EQ(runsOf(brew).first(), c.arguments) << c.label;
        ASSERT_EQ(launcher.scripts.size(), 1);
        const QByteArray script = read(launcher.scripts.first());
        EXPECT_TRUE(script.contains(c.note)) << c.label;
        EXPECT_EQ(script.contains("PIPESTATUS"), c.cleansEtc) << c.label;
        EXPECT_TRUE(QFileInfo(launcher.scripts.first()).fileName().startsWith("sweepstead-brew-"));
    }
}

// The shell form carries a label for display apart from the program and arguments it runs: the
// label reads "pyenv uninstall 3.9" while the tool receives an extra -f. The brew form names only
// the package, and brew has to be located for it.
TEST_F(HomebrewUninstallTest, ToolUninstallsRunInTheTerminalAndTheShellFormNeverLooksForBrew)
{
    const QString tool = writeTool("tools/pyenv", "exit 0");
    const UninstallerActionResult shellForm = UninstallerActions::runInTerminal(
        ToolPreferredUninstall::shell("pyenv uninstall 3.9", tool, {"uninstall", "-f", "3.9"}));
    EXPECT_EQ(shellForm.command, "pyenv uninstall 3.9");
    EXPECT_EQ(runsOf(tool), (QList<QStringList>{{"uninstall", "-f", "3.9"}}));
    EXPECT_TRUE(QFileInfo(launcher.scripts.first()).fileName().startsWith("sweepstead-tool-"));
    // The tool's full path comes with the request, so nothing had to be searched for.
    EXPECT_TRUE(runsOf(whichTool).isEmpty());

    const QString brew = writeTool("usr-local/bin/brew", "exit 0");
    const UninstallerActionResult brewForm = UninstallerActions::runInTerminal(ToolPreferredUninstall::brew("pyenv"));
    EXPECT_EQ(brewForm.command, "brew uninstall pyenv");
    EXPECT_EQ(runsOf(brew).first(), (QStringList{"uninstall", "pyenv"}));
    // The second script is the last in the list, since the shell form's script is still there. The
    // token must appear in it inside single quotes, which keep the shell from interpreting it.
    EXPECT_TRUE(read(launcher.scripts.last()).contains("token='pyenv'"));
}

TEST_F(HomebrewUninstallTest, ApplicationsOpenWhileScriptsAreOnlyRevealed)
{
    const QString app = env.makeFolder("apps/Tool Uninstaller.app");
    const UninstallerActionResult opened = UninstallerActions::run(Uninstaller::make(UninstallerKind::bundle, app, "x"));
    EXPECT_EQ(opened.message(), "Opened Tool Uninstaller.app");

    const QString script = env.writeText("apps/uninstall.sh", "#!/bin/sh\n");
    EXPECT_EQ(UninstallerActions::run(Uninstaller::make(UninstallerKind::script, script, "x")),
              UninstallerActionResult::opened(script));
    // Comparing the whole list also proves that the script was not opened in addition to being
    // revealed.
    EXPECT_EQ(shell.calls, (QStringList{"open " + app, "reveal " + script}));

    // When the desktop declines, the result turns into a failure naming the full path, whereas the
    // success message shows just the file name.
    shell.opens = false;
    EXPECT_EQ(UninstallerActions::run(Uninstaller::make(UninstallerKind::bundle, app, "x")),
              UninstallerActionResult::failed("Could not open " + app));
}

// flatpak's own uninstall: the fixed program, else the one on the search
// path; an id flatpak would not accept never reaches a command.
TEST_F(HomebrewUninstallTest, FlatpakRemoversRunTheirCommandOnlyForValidNames)
{
    // No flatpak has been planted yet and the fake search exits with 1, so even a valid id ends in
    // the not-found result.
    const UninstallerActionResult missing
        = UninstallerActions::run(Uninstaller::make(UninstallerKind::flatpakUser, "org.example.Writer", "x"));
    EXPECT_EQ(missing, UninstallerActionResult::failed(UninstallerActions::kFlatpakNotFound));

    const QString flatpak = writeTool("usr-bin/flatpak", "exit 0");
    writeTool("sys/env", "echo '" + flatpak.toUtf8() + "'");
    EXPECT_EQ(FlatpakLocator::find(), flatpak);
    EXPECT_EQ(runsOf(whichTool).last(), (QStringList{"which", "flatpak"}));
    // For the unused kind the token is a scope rather than an id: "user" becomes --user --unused,
    // "system" becomes --system --unused, and "all" is refused. The other refused tokens hold a
    // semicolon, a leading dash, a command substitution or a line break, which could act as shell
    // syntax or as an option.
    const struct {
        UninstallerKind kind;
        QString token;
        QStringList arguments; // empty: refused
    } cases[] = {
        {UninstallerKind::flatpakUser, "org.example.Writer", {"uninstall", "--user", "org.example.Writer"}},
        {UninstallerKind::flatpakSystem, "org.example.Viewer", {"uninstall", "--system", "org.example.Viewer"}},
        {UninstallerKind::flatpakUnused, "user", {"uninstall", "--user", "--unused"}},
        {UninstallerKind::flatpakUnused, "system", {"uninstall", "--system", "--unused"}},
        {UninstallerKind::flatpakUnused, "all", {}},
        {UninstallerKind::flatpakUser, "org.example.A;touch pwned", {}},
        {UninstallerKind::flatpakUser, "--all", {}},
        {UninstallerKind::flatpakSystem, "org.example.$(id)", {}},
        {UninstallerKind::flatpakSystem, "org.example.A\nB", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.token.toStdString());
        launcher.scripts.clear();
        // The log must be gone before each case, because a refused token is proved by the file not
        // existing afterwards.
        QFile::remove(flatpak + ".log");
        // This entry point serves the flatpak kinds as well, and success is reported with the same
        // result kind as for brew.
        const UninstallerActionResult result = UninstallerActions::runBrewCommand(Uninstaller::make(c.kind, c.token, "x"));
        if (c.arguments.isEmpty()) {
            EXPECT_EQ(result.kind, UninstallerActionResult::Kind::failed);
            EXPECT_TRUE(launcher.scripts.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(flatpak + ".log"));
            continue;
        }
        ASSERT_EQ(result.kind, UninstallerActionResult::Kind::openedBrewInTerminal);
        // The reported command is the program name followed by the very arguments the fake logs,
        // for example "flatpak uninstall --user --unused".
        EXPECT_EQ(result.command, "flatpak " + c.arguments.join(' '));
        EXPECT_EQ(runsOf(flatpak).first(), c.arguments);
        ASSERT_EQ(launcher.scripts.size(), 1);
        EXPECT_TRUE(QFileInfo(launcher.scripts.first()).fileName().startsWith("sweepstead-flatpak-"));
    }
}
