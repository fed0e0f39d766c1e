/*
 * Tests the lookup of command-line tools and the reading of conda's dry-run figure, with small
 * fake executables in a fixture tree standing in for real installs. A lookup test plants a file,
 * calls find() with a starting path and a list of untrusted folders, and expects either the
 * planted path or no answer. The conda tests go one step further: cleanableBytes() locates the
 * tool, runs it and adds up the totals in its JSON, while the fake's call log shows what was run.
 * The path table is shared static state, so it must point into the fixture before a lookup and be
 * reset afterwards.
 */
#include "reclaim/ExecutableLocator.h"
#include "platform/SystemPaths.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ExecutableLocatorTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        // Fixed install folders under /opt and /usr/local point into the
        // fixture, and "env which" is a fake that finds nothing unless a test
        // says otherwise.
        SystemPaths::setRoot(env.path("sys"));
        // The braces hold the fake's standard output, its error output and its exit status; a
        // fourth value, used further down, delays the answer by that many seconds.
        fakeEnv = FakeTool::create(env.path("tools"), "env", {"", "", 1});
        SystemPaths::setTool(SystemPaths::Env, fakeEnv);
        // No test creates this file, so the xcrun entry leads nowhere until a test sets its own.
        SystemPaths::setTool(SystemPaths::Xcrun, env.path("tools/no-xcrun"));
    }
    void TearDown() override { SystemPaths::reset(); }

    // Splits at the last slash: "a/bin/conda" becomes the folder a/bin and the program name conda.
    // The relative path therefore needs at least one slash. The output is what the fake prints
    // when run, which matters only to tests that run it.
    QString tool(const QString &relative, const QByteArray &output = "{}")
    {
        const int slash = relative.lastIndexOf('/');
        return FakeTool::create(env.path(relative.left(slash)), relative.mid(slash + 1), {output});
    }

    // A folder six levels below the fixture root, so the search near it
    // never leaves the fixture.
    QString farAway() const { return env.path("far/1/2/3/4/5"); }

    QString fakeEnv;
};

// Two tools of the same name sit at different depths, so the answer shows which folder was reached
// first. In each folder visited, the tool is looked for in its bin subfolder.
TEST_F(ExecutableLocatorTest, SearchesTheNearFolderAndFiveParentsNearestFirst)
{
    const QString outer = tool("a/bin/conda");
    const QString inner = tool("a/b/bin/conda");
    env.makeFolder("a/b/c/d/e/f/g");

    // The pkgs folder is never created here: the search works from the path's text upwards and
    // does not need the starting folder to exist.
    EXPECT_EQ(ExecutableLocator::find("conda", env.path("a/b/pkgs"), {}), inner);
    EXPECT_EQ(ExecutableLocator::find("conda", env.path("a/b"), {}), inner);
    // a/b/c/d/e/f plus five parents ends at a/b.
    EXPECT_EQ(ExecutableLocator::find("conda", env.path("a/b/c/d/e/f"), {}), inner);
    QFile::remove(inner);
    // Six folders from a/b/c/d/e/f/g stop at a/b: a/bin is out of reach.
    EXPECT_EQ(ExecutableLocator::find("conda", env.path("a/b/c/d/e/f/g"), {}), std::nullopt);
    // Counting f itself, the folders searched are f, e, d, c, b and a, so a/bin is just within
    // reach now that the inner tool is gone.
    EXPECT_EQ(ExecutableLocator::find("conda", env.path("a/b/c/d/e/f"), {}), outer);
    // A file that cannot be executed is no candidate.
    ::chmod(QFile::encodeName(outer).constData(), 0644);
    EXPECT_EQ(ExecutableLocator::find("conda", env.path("a/b"), {}), std::nullopt);
}

// The starting path has no tool near it and the fake "which" fails, so an answer can only come
// from the fixed folders, one under the home folder and one under the rerooted /opt. The python3
// planted beside mamba stays unfound because those folders are not consulted for that name.
TEST_F(ExecutableLocatorTest, FixedInstallFoldersServeTheCondaFamilyOnly)
{
    const QString mamba = tool("home/miniforge3/bin/mamba");
    const QString brewConda = tool("sys/opt/homebrew/bin/conda");
    tool("home/miniforge3/bin/python3");

    EXPECT_EQ(ExecutableLocator::find("mamba", farAway(), {}), mamba);
    EXPECT_EQ(ExecutableLocator::find("conda", farAway(), {}), brewConda);
    EXPECT_EQ(ExecutableLocator::find("python3", farAway(), {}), std::nullopt);
    // Pins the length of the list, so adding or dropping an install folder must be matched here.
    EXPECT_EQ(ExecutableLocator::condaInstallFolders().size(), 17);
}

// The substitution goes one way: a lone micromamba answers a request for conda, but a request for
// mamba still gets nothing.
TEST_F(ExecutableLocatorTest, MicromambaStandsInForConda)
{
    const QString micromamba = tool("home/.local/bin/micromamba");
    EXPECT_EQ(ExecutableLocator::find("conda", farAway(), {}), micromamba);
    EXPECT_EQ(ExecutableLocator::find("mamba", farAway(), {}), std::nullopt);
    EXPECT_EQ(ExecutableLocator::micromambaPaths().size(), 5);
}

// The table entry wins even over an xcrun next to the starting path. Once the entry names a
// missing file, the search near the path takes over.
TEST_F(ExecutableLocatorTest, XcrunComesFromTheToolTableFirst)
{
    const QString xcrun = tool("tools/xcrun");
    const QString near = tool("proj/bin/xcrun");
    SystemPaths::setTool(SystemPaths::Xcrun, xcrun);
    EXPECT_EQ(ExecutableLocator::find("xcrun", env.path("proj"), {}), xcrun);
    SystemPaths::setTool(SystemPaths::Xcrun, env.path("tools/missing"));
    EXPECT_EQ(ExecutableLocator::find("xcrun", env.path("proj"), {}), near);
}

// The tool lies in a folder the other searches do not reach, so only the printed path can lead to
// it. Blanks around the path are trimmed, but a failing status discards even a correct path, and
// two lines are refused rather than cut down to the first.
TEST_F(ExecutableLocatorTest, FallsBackToWhichAndAcceptsOnlyASafeExecutable)
{
    const QString onPath = tool("usr-bin/conda");
    struct Case {
        QByteArray printed;
        int status;
        std::optional<QString> expected;
    };
    const QList<Case> cases = {
        {onPath.toUtf8() + "\n", 0, onPath},
        {"  " + onPath.toUtf8() + "  \n", 0, onPath},
        {onPath.toUtf8() + "\n", 1, std::nullopt}, // which failed
        {"", 0, std::nullopt}, // nothing printed
        {"conda not found\n", 0, std::nullopt}, // garbage
        {env.path("usr-bin/missing").toUtf8(), 0, std::nullopt}, // no such file
        {onPath.toUtf8() + "\n" + onPath.toUtf8() + "\n", 0, std::nullopt}, // two answers
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.printed.toStdString());
        SystemPaths::setTool(SystemPaths::Env, FakeTool::create(env.path("tools"), "env", {c.printed, "", c.status}));
        EXPECT_EQ(ExecutableLocator::find("conda", farAway(), {}), c.expected);
    }
    const QList<QStringList> calls = FakeTool::calls(env.path("tools/env"));
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.first(), (QStringList{"which", "conda"}));
}

TEST_F(ExecutableLocatorTest, NeverAnswersAnExecutableOthersCouldHavePlanted)
{
    // Each candidate would be found near the path if it were safe; the
    // fallback through "which" answers the same file, so it must be refused
    // there as well.
    const QString projectRoot = env.path("home/Developer/app");
    struct Case {
        const char *name;
        // Planting is deferred to the loop, so each candidate is created only when its own case
        // runs.
        std::function<QString()> plant;
        QStringList untrusted;
    };
    const QList<Case> cases = {
        {"group-writable",
         [&] {
             // Mode 0775 adds write permission for the group alone; the next case uses 0757, which
             // adds it for others but not the group, so each bit is tested by itself.
             const QString p = tool("gw/bin/conda");
             ::chmod(QFile::encodeName(p).constData(), 0775);
             return p;
         },
         {}},
        {"world-writable",
         [&] {
             const QString p = tool("ww/bin/conda");
             ::chmod(QFile::encodeName(p).constData(), 0757);
             return p;
         },
         {}},
        {"inside a discovered project", [&] { return tool("home/Developer/app/env/bin/conda"); }, {projectRoot}},
        {"inside Downloads", [&] { return tool("home/Downloads/miniconda3/bin/conda"); }, {}},
        {"a link into Downloads",
         [&] {
             // The link's own path lies outside Downloads and only its target is inside, so the
             // check has to follow the link to refuse it.
             const QString target = tool("home/Downloads/evil/conda");
             env.makeFolder("linked/bin");
             QFile::link(target, env.path("linked/bin/conda"));
             return env.path("linked/bin/conda");
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString planted = c.plant();
        // Cuts the path before its last "/bin/", so ".../gw/bin/conda" gives ".../gw", a starting
        // folder from which the near search would meet the planted file at once.
        const QString near = planted.left(planted.lastIndexOf("/bin/"));
        SystemPaths::setTool(SystemPaths::Env, FakeTool::create(env.path("tools"), "env", {planted.toUtf8()}));
        EXPECT_FALSE(ExecutableLocator::isSafeToRun(planted, c.untrusted));
        EXPECT_EQ(ExecutableLocator::find("conda", near, c.untrusted), std::nullopt);
    }
    // A sibling whose name merely starts like the project is not inside it.
    const QString sibling = tool("home/Developer/app2/bin/conda");
    // "home/Developer/app" is a plain text prefix of "home/Developer/app2", so containment must be
    // compared at a folder boundary.
    EXPECT_EQ(ExecutableLocator::find("conda", env.path("home/Developer/app2"), {projectRoot}), sibling);
}

TEST_F(ExecutableLocatorTest, RefusesAnExecutableOwnedBySomeoneElse)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "changing a file's owner needs root";
    const QString p = tool("other/bin/conda");
    // The test runs as user 0 here, so owner 4321 is neither root nor the current user.
    ASSERT_EQ(::chown(QFile::encodeName(p).constData(), 4321, 4321), 0);
    EXPECT_FALSE(ExecutableLocator::isSafeToRun(p, {}));
    EXPECT_EQ(ExecutableLocator::find("conda", env.path("other"), {}), std::nullopt);
}

// Adds nothing to the fixture; it gives the conda tests a suite name of their own.
class CondaLocatorTest : public ExecutableLocatorTest { };

// Separates a figure of zero from no figure. A JSON object always yields a number here: 4096 +
// 8192 gives 12288, 4096.9 is cut to 4096, and missing, negative or wrongly typed totals count as
// 0. Empty text, an array, plain words or truncated JSON yield none.
TEST_F(CondaLocatorTest, ReadsTheTwoTotalsOfTheDryRun)
{
    struct Case {
        QByteArray output;
        std::optional<qint64> expected;
    };
    const QList<Case> cases = {
        {R"({"packages":{"total_size":4096},"tarballs":{"total_size":8192}})", 12288},
        {R"({"packages":{"total_size":4096.9}})", 4096},
        {R"({"packages":{"total_size":0.5},"tarballs":{"total_size":-20}})", 0},
        {R"({"packages":{"total_size":"4096"},"tarballs":[]})", 0},
        {R"({"success":true})", 0},
        {R"({"error":"CondaError"})", 0},
        {"", std::nullopt},
        {"  \n", std::nullopt},
        {"[1,2]", std::nullopt},
        {"Collecting package metadata... done", std::nullopt},
        {R"({"packages":{"total_size":4096})", std::nullopt}, // cut short
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.output.toStdString());
        EXPECT_EQ(CondaLocator::parseDryRun(c.output), c.expected);
    }
}

// The starting folder is pkgs, and its parent miniconda3 holds bin/conda. The expected figure is
// 40960 + 4096 = 45056, and the log must hold exactly one run with these four arguments.
TEST_F(CondaLocatorTest, RunsTheDryRunOfTheCondaNearThePath)
{
    const QString conda
        = tool("miniconda3/bin/conda", R"({"packages":{"total_size":40960},"tarballs":{"total_size":4096}})");
    EXPECT_EQ(CondaLocator::cleanableBytes(env.path("miniconda3/pkgs"), {}), 45056);
    EXPECT_EQ(FakeTool::calls(conda), (QList<QStringList>{{"clean", "-a", "-d", "--json"}}));
}

TEST_F(CondaLocatorTest, FallsBackToMambaAndGivesNoneWithoutEither)
{
    const QString mamba = tool("forge/bin/mamba", R"({"tarballs":{"total_size":8192}})");
    EXPECT_EQ(CondaLocator::cleanableBytes(env.path("forge/pkgs"), {}), 8192);
    EXPECT_EQ(FakeTool::calls(mamba).size(), 1);
    EXPECT_EQ(CondaLocator::cleanableBytes(farAway(), {}), std::nullopt);
}

// The script adds the lengths of both variables to 4096. Had they reached it, the 15 and 9
// characters set below would make the figure 4120 instead of 4096.
TEST_F(CondaLocatorTest, RunsWithoutTheCondaFolderOverrides)
{
    env.makeFolder("miniconda3/bin");
    const QString script = env.writeText("miniconda3/bin/conda",
                                         "#!/bin/bash\n"
                                         "printf '{\"packages\":{\"total_size\":%s}}' "
                                         "\"$(( ${#CONDA_PKGS_DIRS} + ${#CONDA_ENVS_PATH} + 4096 ))\"\n");
    ::chmod(QFile::encodeName(script).constData(), 0755);
    qputenv("CONDA_PKGS_DIRS", "/somewhere/else");
    qputenv("CONDA_ENVS_PATH", "/and/more");
    const auto bytes = CondaLocator::cleanableBytes(env.path("miniconda3/pkgs"), {});
    // The variables belong to the whole test process, so they are removed before the result is
    // checked and cannot leak into later tests.
    qunsetenv("CONDA_PKGS_DIRS");
    qunsetenv("CONDA_ENVS_PATH");
    EXPECT_EQ(bytes, 4096);
}

TEST_F(CondaLocatorTest, AFailingOrHangingToolGivesNoFigure)
{
    // A failing status with a JSON answer still counts: conda reports its
    // own errors as JSON, and the figure is what matters.
    FakeTool::create(env.path("fails/bin"), "conda", {R"({"packages":{"total_size":4096}})", "boom", 2});
    EXPECT_EQ(CondaLocator::cleanableBytes(env.path("fails/pkgs"), {}), 4096);

    FakeTool::create(env.path("crashes/bin"), "conda", {"", "Traceback (most recent call last):", 1});
    EXPECT_EQ(CondaLocator::cleanableBytes(env.path("crashes/pkgs"), {}), std::nullopt);

    FakeTool::create(env.path("hangs/bin"), "conda", {R"({"packages":{"total_size":4096}})", "", 0, 30});
    // Its answer would come after 30 s: nothing means the time-out ended it.
    EXPECT_EQ(CondaLocator::cleanableBytes(env.path("hangs/pkgs"), {}, 300), std::nullopt);

    // The token is cancelled before the call. The limit of 60 s is longer than the tool's 30 s
    // delay, so the time-out cannot be what leaves the figure out.
    CancelToken stop;
    stop.cancel();
    EXPECT_EQ(CondaLocator::cleanableBytes(env.path("hangs/pkgs"), {}, 60'000, stop), std::nullopt);
}

// The starting path lies beside the planted tool, which the near search would otherwise pick. The
// empty call log shows that it was not even started, beyond its answer being ignored.
TEST_F(CondaLocatorTest, NeverRunsACondaInsideAProject)
{
    const QString planted = tool("home/Developer/app/.conda/bin/conda", R"({"packages":{"total_size":4096}})");
    EXPECT_EQ(
        CondaLocator::cleanableBytes(env.path("home/Developer/app/.conda/pkgs"), {env.path("home/Developer/app")}),
        std::nullopt);
    EXPECT_TRUE(FakeTool::calls(planted).isEmpty());
}

} // namespace
