/*
 * Starts real scripts and fake tools through QProcessRunner and checks that ProcessResult keeps
 * the possible endings apart: not started, exited, crashed, timed out, cancelled or stopped for
 * too much output. Scripts that must be killed first write their process ids to files, and the
 * helpers then watch /proc until those processes are gone. Most limits are set far from the tool's
 * own running time, so the flag in the result shows what ended the run. The last test swaps in a
 * recording runner and starts no process.
 */
#include "platform/ProcessRunner.h"

#include "platform/NativeName.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {
class ProcessRunnerTest : public IsolatedTest {
protected:
    QString script(const QString &name, const QByteArray &body)
    {
        return env.writeScript("bin/" + name, body);
    }

    static ProcessResult run(const QString &program, const QStringList &arguments = {}, int timeoutMs = 30'000)
    {
        // The braces fill ProcessRequest by position, so a field added ahead of the time-out needs
        // another pair here. Fields after the time-out keep their defaults.
        return QProcessRunner().run(ProcessRequest{program, arguments, {}, {}, {}, {}, timeoutMs});
    }
};

// Alive and not a zombie waiting to be reaped.
bool processAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // A stat line reads like "42 (sleep) Z 1". The name may itself hold spaces and parentheses, so
    // the last ")" is the one that ends it; here it is at index 9 and the state letter two further
    // on, at 11.
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && close + 2 < text.size() && text.at(close + 2) != 'Z';
}

// Polls, because a killed process may take a moment to vanish, and one whose parent died is reaped
// by another process. The closing check decides, so a process that goes just as the time runs out
// still counts as gone.
bool gone(qint64 pid)
{
    QElapsedTimer timer;
    timer.start();
    while (processAlive(pid) && timer.elapsed() < kHangGuardMs)
        QThread::msleep(20);
    return !processAlive(pid);
}

// The descriptors this process holds open.
int openDescriptorCount() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size()); }

// Answers 0 when the file is missing or holds no number; trimming drops the line end that echo
// adds.
qint64 readPid(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
}
} // namespace

TEST_F(ProcessRunnerTest, ExitStatusAndBothChannels)
{
    struct Case {
        const char *name;
        FakeToolScript script;
        bool succeeded;
    };
    const QList<Case> cases = {
        {"ok", {"out\n", "err\n", 0}, true},
        {"fails", {"partial", "Error: nope\n", 3}, false},
        {"quiet", {"", "", 0}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString tool = FakeTool::create(env.binFolder(), c.name, c.script);
        const ProcessResult r = run(tool);
        EXPECT_TRUE(r.started);
        EXPECT_TRUE(r.finished());
        EXPECT_EQ(r.succeeded(), c.succeeded);
        EXPECT_EQ(r.exitCode, c.script.exitCode);
        EXPECT_EQ(r.standardOutput, c.script.standardOutput);
        EXPECT_EQ(r.standardError, c.script.standardError);
        EXPECT_FALSE(r.timedOut || r.cancelled || r.crashed);
    }

    // $$ is the shell that the runner started. Were a child of the shell to die instead, the shell
    // would report an ordinary exit status and nothing would count as a crash.
    const ProcessResult crashed = run(script("crash", "kill -SEGV $$\n"));
    EXPECT_TRUE(crashed.started);
    EXPECT_TRUE(crashed.crashed);
    EXPECT_FALSE(crashed.finished());
    EXPECT_FALSE(crashed.succeeded());
}

TEST_F(ProcessRunnerTest, CouldNotStartIsKeptApartFromAnExitStatus)
{
    const QString notExecutable = env.writeText("bin/plain-file", "#!/bin/bash\nexit 0\n");
    // A missing file, a file without the execute bit and a folder fail to start for different
    // reasons but have to give the same kind of result.
    for (const QString &program : {env.path("no/such/tool"), notExecutable, env.binFolder()}) {
        SCOPED_TRACE(program.toStdString());
        const ProcessResult r = run(program);
        EXPECT_FALSE(r.started);
        EXPECT_FALSE(r.finished());
        EXPECT_FALSE(r.succeeded());
        EXPECT_EQ(r.exitCode, -1);
        EXPECT_FALSE(r.errorText.isEmpty());
    }
    // Bare names are looked up on the PATH, as the start would.
    const ProcessResult onPath = run(QStringLiteral("no-such-tool-anywhere"));
    EXPECT_FALSE(onPath.started);
    EXPECT_FALSE(onPath.errorText.isEmpty());
    FakeTool::create(env.binFolder(), "on-path", {"here\n", "", 0});
    EXPECT_EQ(run(QStringLiteral("on-path")).standardOutput, "here\n");
    // A program that starts and then reports "command not found" itself did start.
    const ProcessResult r = run(script("missing-inside", "exec /no/such/thing\n"));
    EXPECT_TRUE(r.started);
    // 127 is the shell's own status for a command it cannot find, so it belongs with the exit
    // codes and not with the start failures.
    EXPECT_EQ(r.exitCode, 127);
}

TEST_F(ProcessRunnerTest, ProgramsThatCannotStartLeaveNoDescriptorBehind)
{
    const QString notExecutable = env.writeText("bin/plain-file", "#!/bin/bash\nexit 0\n");
    const QStringList programs = {env.path("no/such/tool"), notExecutable, env.binFolder(), "no-such-tool-anywhere"};
    for (const QString &program : programs) // the first failure of each kind may set up what stays
        run(program);
    const int before = openDescriptorCount();
    // 50 rounds of 4 programs make 200 failed starts, so a single descriptor lost per failure
    // would raise the count by 200. Listing the folder takes a descriptor too, but in both counts
    // alike.
    for (int round = 0; round < 50; ++round)
        for (const QString &program : programs)
            ASSERT_FALSE(run(program).started);
    EXPECT_EQ(openDescriptorCount(), before);
}

TEST_F(ProcessRunnerTest, ArgumentsArriveVerbatimWithoutAShell)
{
    const QString tool = FakeTool::create(env.binFolder(), "tool", {});
    // A shell would split, expand, run or drop these; even the empty argument has to arrive as an
    // argument.
    const QStringList arguments = {"two words", "; rm -rf ~", "$HOME", "", "`id`", "--flag=\"q\"", "*"};
    EXPECT_TRUE(runProcess(tool, arguments).succeeded());
    ASSERT_EQ(FakeTool::calls(tool).size(), 1);
    EXPECT_EQ(FakeTool::calls(tool).first(), arguments);
}

// Arguments go over as UTF-8, which would spell a name that is not UTF-8
// as its U+FFFD twin: such a run is refused and the program never starts.
TEST_F(ProcessRunnerTest, ANameThatIsNotUtf8IsNeverHandedToAProgram)
{
    const QString tool = FakeTool::create(env.binFolder(), "tool", {});
    // \xE9 is not valid UTF-8 on its own, so the QString made here stands for bytes that cannot be
    // sent as they are.
    const QString odd = env.home() + "/" + NativeName::text("r\xE9sum\xE9.pdf");
    const ProcessResult r = runProcess(tool, {"--", odd});
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.errorText, "“" + env.home() + "/r\\xE9sum\\xE9.pdf” cannot be handed to a program: its name is not "
                                                 "valid UTF-8.");
    EXPECT_TRUE(FakeTool::calls(tool).isEmpty());
    // A name that really contains U+FFFD is valid UTF-8, so the refusal must not go by that
    // character alone.
    EXPECT_TRUE(runProcess(tool, {"--", env.home() + "/r\uFFFDsum\uFFFD.pdf"}).succeeded()) << "its twin is a name";
}

TEST_F(ProcessRunnerTest, EnvironmentWorkingFolderAndInput)
{
    qputenv("SWEEP_UNSET", "present");
    qputenv("SWEEP_KEEP", "kept");
    ProcessRequest request;
    // ${NAME-unset} prints "unset" only for a variable that does not exist, not for an empty one.
    // cat then copies the input and ends once its standard input is closed.
    request.program = script("env-probe", "printf '%s|%s|%s|%s|' \"${SWEEP_SET-unset}\" \"${SWEEP_UNSET-unset}\" "
                                          "\"${SWEEP_KEEP-unset}\" \"$PWD\"\ncat\n");
    request.setEnvironment = {{"SWEEP_SET", "new value"}, {"SWEEP_KEEP", "replaced"}};
    request.unsetEnvironment = {"SWEEP_UNSET"};
    request.workingDirectory = env.makeFolder("work");
    request.standardInput = "from stdin";
    const ProcessResult r = QProcessRunner().run(request);
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(QString::fromUtf8(r.standardOutput), "new value|unset|replaced|" + env.path("work") + "|from stdin");

    // Without edits the child inherits our environment as it is.
    request.setEnvironment.clear();
    request.unsetEnvironment.clear();
    request.standardInput.clear();
    // The edits of the first run reached the child alone, so SWEEP_UNSET is "present" again and
    // SWEEP_KEEP "kept". The run also has to close the empty input, or cat would wait for more.
    EXPECT_TRUE(QProcessRunner().run(request).standardOutput.startsWith("unset|present|kept|"));
    qunsetenv("SWEEP_UNSET");
    qunsetenv("SWEEP_KEEP");
}

TEST_F(ProcessRunnerTest, TimeOutKillsTheChildAndWhatItStarted)
{
    const QString pidFile = env.path("child.pid");
    const QString grandchildFile = env.path("grandchild.pid");
    // "started" is printed after both process ids are written, so seeing it in the output means
    // that both files are complete. wait keeps the shell alive beside its background sleep.
    const QString program = script("hangs", QStringLiteral("echo $$ > '%1'\nsleep 30 &\necho $! > '%2'\n"
                                                           "echo started\nwait\n")
                                                .arg(pidFile, grandchildFile)
                                                .toUtf8());
    // The child would run 30 s: a run that ended timed out was ended by its time-out.
    const ProcessResult r = run(program, {}, 500);
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.finished());
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_EQ(r.standardOutput, "started\n");
    const qint64 child = readPid(pidFile), grandchild = readPid(grandchildFile);
    // These have to stop the test: readPid() answers 0 for a missing file, and gone(0) would be
    // true at once.
    ASSERT_GT(child, 0);
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(gone(child));
    // Killing just the direct child would leave the sleep running, so the runner has to reach the
    // descendants as well.
    EXPECT_TRUE(gone(grandchild));
}

TEST_F(ProcessRunnerTest, MuchOutputOnBothChannelsDoesNotHang)
{
    FakeToolScript script;
    // A program blocks once a pipe it writes to is full, and these sizes are far beyond what a
    // pipe holds. The odd 17 bytes make a lost last piece show in the size.
    script.standardError = QByteArray(5 * 1024 * 1024 + 17, 'e');
    script.standardOutput = QByteArray(1024 * 1024, 'o');
    script.exitCode = 1;
    const QString tool = FakeTool::create(env.binFolder(), "noisy", script);
    // A run that stopped draining a channel would wait until its time-out.
    const ProcessResult r = run(tool, {}, kHangGuardMs);
    EXPECT_TRUE(r.finished());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.standardError.size(), script.standardError.size());
    EXPECT_EQ(r.standardOutput.size(), script.standardOutput.size());
}

TEST_F(ProcessRunnerTest, OutputBeyondTheLimitEndsTheRunAsAFailure)
{
    const QString pidFile = env.path("child.pid");
    // exec replaces the shell, so the recorded id is that of cat itself. The third program ends by
    // itself with status 0, yet its 300000 bytes exceed the limit of 65536 and the run still has
    // to fail.
    struct Case {
        const char *what, *body;
    } cases[] = {
        {"endless output", "echo $$ > '%1'\nexec cat /dev/zero\n"},
        {"endless errors", "echo $$ > '%1'\nexec cat /dev/zero >&2\n"},
        {"a burst, then exit 0", "echo $$ > '%1'\nhead -c 300000 /dev/zero\n"},
    };
    for (const Case &c : cases) {
        ProcessRequest request;
        request.program = script("noisy", QString::fromLatin1(c.body).arg(pidFile).toUtf8());
        request.timeoutMs = 20'000;
        request.outputLimit = 64 * 1024;
        const ProcessResult r = QProcessRunner().run(request);
        EXPECT_TRUE(r.outputTooLarge) << c.what; // not its time-out
        EXPECT_FALSE(r.finished() || r.succeeded()) << c.what;
        EXPECT_LE(std::max(r.standardOutput.size(), r.standardError.size()), request.outputLimit) << c.what;
        EXPECT_TRUE(gone(readPid(pidFile))) << c.what;
    }
    // Within the limit nothing changes.
    ProcessRequest request;
    request.program = script("quiet", "printf 1234\n");
    // Four bytes against a limit of 4: output that exactly reaches the limit is allowed.
    request.outputLimit = 4;
    const ProcessResult r = QProcessRunner().run(request);
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.standardOutput, "1234");
}

TEST_F(ProcessRunnerTest, CancelTokenEndsARun)
{
    const QString tool = FakeTool::create(env.binFolder(), "slow", {"", "", 0, 30});
    ProcessRequest request;
    request.program = tool;
    request.timeoutMs = 60'000;
    // The thread below cancels a copy of this token, so copies have to share one state. The run
    // blocks this thread, which is why the cancel comes from another.
    request.cancel = CancelToken();

    // The tool would run 30 s and the time-out is a minute: a run that ended
    // cancelled was ended by the token.
    std::thread canceller([token = request.cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        token.cancel();
    });
    const ProcessResult r = QProcessRunner().run(request);
    // A std::thread that is destroyed while still joinable ends the whole process, so the join
    // comes before the checks.
    canceller.join();
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.timedOut);
    EXPECT_FALSE(r.finished());

    // A token raised before the run starts ends it at once.
    EXPECT_TRUE(QProcessRunner().run(request).cancelled);
}

TEST_F(ProcessRunnerTest, TheSharedRunnerIsReplaceable)
{
    struct Recorder : ProcessRunner {
        QList<ProcessRequest> requests;
        ProcessResult run(const ProcessRequest &request) override
        {
            requests.append(request);
            ProcessResult r;
            r.started = true;
            r.exitCode = 0;
            r.standardOutput = "recorded";
            return r;
        }
    } recorder;
    ProcessRunner::setSharedForTesting(&recorder);
    const ProcessResult r = runProcess("/usr/bin/xcrun", {"simctl", "list"}, 1234);
    // The recorder lives on this test's stack, so the shared runner has to let go of it before the
    // function ends. Doing it ahead of the ASSERT keeps an early return from leaving a dangling
    // pointer for later tests.
    ProcessRunner::setSharedForTesting(nullptr);
    EXPECT_EQ(r.standardOutput, "recorded");
    ASSERT_EQ(recorder.requests.size(), 1);
    EXPECT_EQ(recorder.requests[0].program, "/usr/bin/xcrun");
    EXPECT_EQ(recorder.requests[0].arguments, QStringList({"simctl", "list"}));
    EXPECT_EQ(recorder.requests[0].timeoutMs, 1234);
    EXPECT_NE(&ProcessRunner::shared(), &recorder);
}
