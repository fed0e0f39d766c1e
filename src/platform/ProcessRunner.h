#pragma once
#include "platform/Cancel.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Child processes: an argument list (never a shell string), both output
// channels drained, a time-out on every run. Runs synchronously on the calling
// worker thread; never call it on the GUI thread. A run that times out or is
// cancelled kills the child's whole process group (the child and what it
// started); a child that ends by itself may leave helpers it started running.
struct ProcessRequest {
    QString program;
    QStringList arguments;
    QHash<QString, QString> setEnvironment; // added or replaced
    QStringList unsetEnvironment;           // removed
    QString workingDirectory;
    QByteArray standardInput;
    int timeoutMs = 60'000;
    CancelToken cancel = CancelToken::never();
    // Above zero: a child that writes more than this to either channel is
    // killed, and the run fails (output that would fill memory is no answer).
    qint64 outputLimit = 0;
};

struct ProcessResult {
    bool started = false;    // false: the program could not be started at all
    bool timedOut = false;   // killed after the time-out
    bool cancelled = false;  // killed because the cancel token was raised
    bool crashed = false;    // ended by a signal
    bool outputTooLarge = false; // killed for writing more than the request's outputLimit
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    QString errorText;       // why it could not start, when it could not

    // Started, ran to its end on its own and exited with status 0.
    bool succeeded() const { return finished() && exitCode == 0; }
    bool finished() const { return started && !timedOut && !cancelled && !crashed && !outputTooLarge; }
};

class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual ProcessResult run(const ProcessRequest &request) = 0;

    // The runner in force for the process; tests may replace it.
    static ProcessRunner &shared();
    static void setSharedForTesting(ProcessRunner *runner); // nullptr restores the real one
};

// The real runner (QProcess).
class QProcessRunner : public ProcessRunner {
public:
    ProcessResult run(const ProcessRequest &request) override;
};

// Convenience for the common case.
ProcessResult runProcess(const QString &program, const QStringList &arguments, int timeoutMs = 60'000,
                         const CancelToken &cancel = CancelToken::never());
