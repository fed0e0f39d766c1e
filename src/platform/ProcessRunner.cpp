#include "platform/ProcessRunner.h"

#include "platform/NativeName.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::atomic<ProcessRunner *> g_shared{nullptr};

// How often a waiting run wakes up to look at its cancel token.
constexpr int kPollMs = 50;

// Why `program` cannot be started, or nothing when it is an executable
// regular file (a link to one included). Asked before QProcess starts it:
// each start that fails leaves a descriptor open in this Qt, and a tool that
// is not installed is asked for in every scan.
std::optional<QString> whyNotStartable(const QString &program, const QString &workingDirectory)
{
    QString path = program;
    if (program.isEmpty())
        return QStringLiteral("No program was named.");
    if (!program.contains(QLatin1Char('/'))) {
        // Looked up as QProcess looks it up: on this process's PATH.
        path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            return QStringLiteral("%1: No such file or directory").arg(program);
    } else if (!program.startsWith(QLatin1Char('/')) && !workingDirectory.isEmpty()) {
        path = QDir(workingDirectory).filePath(program);
    }
    const QByteArray native = NativeName::bytes(path);
    struct stat st { };
    if (::stat(native.constData(), &st) != 0) {
        const int code = errno;
        return QStringLiteral("%1: %2").arg(program, QString::fromLocal8Bit(std::strerror(code)));
    }
    if (!S_ISREG(st.st_mode) || ::access(native.constData(), X_OK) != 0)
        return QStringLiteral("%1: Permission denied").arg(program);
    return std::nullopt;
}

// The larger of what QProcess holds of the two output channels.
qint64 buffered(QProcess &process)
{
    process.setReadChannel(QProcess::StandardError);
    const qint64 errors = process.bytesAvailable();
    process.setReadChannel(QProcess::StandardOutput);
    return std::max(errors, process.bytesAvailable());
}
} // namespace

ProcessRunner &ProcessRunner::shared()
{
    static QProcessRunner real;
    ProcessRunner *r = g_shared.load();
    return r ? *r : real;
}

void ProcessRunner::setSharedForTesting(ProcessRunner *runner) { g_shared.store(runner); }

ProcessResult QProcessRunner::run(const ProcessRequest &request)
{
    ProcessResult result;
    // QProcess hands texts over as UTF-8: a name that is not UTF-8 would
    // reach the program spelt with U+FFFD, which names another file.
    const QStringList texts = QStringList(request.arguments) << request.program << request.workingDirectory;
    for (const QString &text : texts) {
        if (NativeName::hasUndecodedBytes(text) || !NativeName::encodes(text)) {
            result.errorText = QStringLiteral("“%1” cannot be handed to a program: its name is not valid UTF-8.")
                                   .arg(NativeName::readable(text));
            return result;
        }
    }
    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    if (!request.workingDirectory.isEmpty())
        process.setWorkingDirectory(request.workingDirectory);
    if (!request.setEnvironment.isEmpty() || !request.unsetEnvironment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &name : request.unsetEnvironment)
            env.remove(name);
        for (auto it = request.setEnvironment.constBegin(); it != request.setEnvironment.constEnd(); ++it)
            env.insert(it.key(), it.value());
        process.setProcessEnvironment(env);
    }
    if (const std::optional<QString> why = whyNotStartable(request.program, request.workingDirectory)) {
        result.started = false;
        result.errorText = *why;
        return result;
    }
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // The child leads a process group of its own, so that a time-out or a
    // cancel can end whatever it started too (a script's own children would
    // otherwise run on, holding its pipes).
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(10'000)) {
        result.started = false;
        result.errorText = process.errorString();
        process.kill();
        process.waitForFinished(1000);
        return result;
    }
    result.started = true;
    if (!request.standardInput.isEmpty())
        process.write(request.standardInput);
    process.closeWriteChannel();

    QElapsedTimer timer;
    timer.start();
    // QProcess reads both pipes into its own buffers while we wait, so a
    // child that writes a lot to either channel never blocks on a full pipe.
    while (process.state() != QProcess::NotRunning) {
        if (request.cancel.isCancelled()) {
            result.cancelled = true;
            break;
        }
        if (timer.elapsed() >= request.timeoutMs) {
            result.timedOut = true;
            break;
        }
        if (request.outputLimit > 0 && buffered(process) > request.outputLimit) {
            result.outputTooLarge = true;
            break;
        }
        const int remaining = int(std::max<qint64>(1, request.timeoutMs - timer.elapsed()));
        process.waitForFinished(std::min(kPollMs, remaining));
    }
    if (result.cancelled || result.timedOut || result.outputTooLarge) {
        if (const qint64 pid = process.processId(); pid > 0)
            ::kill(-pid_t(pid), SIGKILL);
        process.kill();
        process.waitForFinished(5000);
    }
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    if (!result.cancelled && !result.timedOut && !result.outputTooLarge) {
        result.crashed = process.exitStatus() == QProcess::CrashExit;
        result.exitCode = process.exitCode();
    }
    if (request.outputLimit > 0
        && std::max(result.standardOutput.size(), result.standardError.size()) > request.outputLimit) {
        result.outputTooLarge = true;
        result.standardOutput.truncate(request.outputLimit);
        result.standardError.truncate(request.outputLimit);
    }
    return result;
}

ProcessResult runProcess(const QString &program, const QStringList &arguments, int timeoutMs, const CancelToken &cancel)
{
    ProcessRequest request;
    request.program = program;
    request.arguments = arguments;
    request.timeoutMs = timeoutMs;
    request.cancel = cancel;
    return ProcessRunner::shared().run(request);
}
