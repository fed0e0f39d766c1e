/*
 * Wraps one command in a bash script, starts that script in a terminal window and lets callers
 * find out later how it ended. runInTerminal checks and quotes its input, has scriptText compose
 * the script, saves it and passes its path to the shared launcher; its result carries the marker
 * path. The running script writes its exit status to that marker, which waitForCompletionMarker
 * polls for and deletes. waitForPathToDisappear watches the removed item instead. Both waits run
 * on a Poller, which its own pending callbacks keep alive until its future finishes.
 */
#include "reclaim/TerminalRunner.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/BoundedFile.h"
#include "platform/Clock.h"
#include "platform/DelayedCalls.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "reclaim/TerminalLauncher.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUuid>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace TerminalRunner {

namespace {
const QString kSafeTokenCharacters
    = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789@._+-");

// A marker holds a number and a line break; anything larger is not ours.
constexpr BoundedFile::Limit kMarkerLimit{4096};

QString failedToPrepare(const QString &reason)
{
    return QStringLiteral("Could not prepare uninstall script: ") + reason;
}

// The etc clean-up after a successful Homebrew command. A listed path is
// removed only when what it really names lies strictly below the real etc
// folder and every folder between etc and it is a real folder (a trailing
// "/" dropped first), so neither "..", nor etc itself, nor anything reached
// through a link can be removed; a listed link goes as the link itself.
QString brewVariant(const QString &commandLine, const QString &executable, const QString &token)
{
    // Only the command line, the program and the token are spliced in. The command line arrives
    // quoted, the other two are quoted here, and the rest is fixed text. The script must leave
    // `status` set, because scriptText reads it afterwards.
    QString s;
    s += QStringLiteral("log=\"$(mktemp -t sweepstead-brew-etc.XXXXXX)\"\n");
    // The log has to outlive the awk pass below, so it is deleted when the script exits rather
    // than after the command.
    s += QStringLiteral("trap 'rm -f \"$log\"' EXIT\n");
    s += commandLine + QStringLiteral(" 2>&1 | tee \"$log\"\n");
    // After a pipeline "$?" is the status of tee. PIPESTATUS[0] is that of the command, and it
    // must be read at once because the next command overwrites it.
    s += QStringLiteral("status=${PIPESTATUS[0]}\n");
    s += QStringLiteral("if [ \"$status\" -eq 0 ]; then\n");
    s += QStringLiteral("  prefix=\"$(") + shellQuote(executable) + QStringLiteral(" --prefix 2>/dev/null || true)\"\n");
    s += QStringLiteral("  etc=\"${prefix}/etc\"\n");
    s += QStringLiteral("  token=") + shellQuote(token) + QLatin1Char('\n');
    // With an empty prefix, etc would be "/etc", the system's own folder. The -n test stops the
    // clean-up when Homebrew reports no prefix.
    s += QStringLiteral("  if [ -n \"$prefix\" ] && [ -d \"$etc\" ]; then\n");
    s += QStringLiteral("    etc_real=\"$(realpath -- \"$etc\")\"\n");
    s += QStringLiteral("    paths=\"$(\n");
    s += QStringLiteral("      awk -v etc=\"$etc\" '\n");
    // Collecting starts after the line that names "rm -rf" and ends at the first line that is
    // neither blank nor an absolute path. The comparison with etc is literal and includes the "/":
    // for /p/etc, "/p/etc/foo" is printed and "/p/etcetera/foo" is passed over.
    s += QStringLiteral("        index($0, \"remove them manually with\") && index($0, \"rm -rf\") { grab=1; next }\n");
    s += QStringLiteral("        grab {\n");
    s += QStringLiteral("          line=$0\n");
    s += QStringLiteral("          sub(/^[[:space:]]+/, \"\", line)\n");
    s += QStringLiteral("          if (line ~ /^\\//) {\n");
    s += QStringLiteral("            if (index(line, etc \"/\") == 1 || line == etc) print line\n");
    s += QStringLiteral("            next\n");
    s += QStringLiteral("          }\n");
    s += QStringLiteral("          if (line == \"\") next\n");
    s += QStringLiteral("          grab=0\n");
    s += QStringLiteral("        }\n");
    s += QStringLiteral("      ' \"$log\"\n");
    // The token's own folder is a candidate even when the log lists nothing.
    s += QStringLiteral("      printf '%s\\n' \"$etc/$token\"\n");
    s += QStringLiteral("    )\"\n");
    // Drops duplicates and puts shorter paths first, so a folder comes before what it holds. The
    // length is padded because sort compares text: 00000009 comes before 00000010. Once a folder
    // is removed, a path inside it fails the "realpath -e" of its parent and is skipped.
    s += QStringLiteral("    paths=\"$(printf '%s\\n' \"$paths\" | awk 'NF && !seen[$0]++ { printf \"%08d\\t%s\\n\", "
                        "length($0), $0 }' | sort | cut -f2-)\"\n");
    s += QStringLiteral("    removed=0\n");
    s += QStringLiteral("    while IFS= read -r path; do\n");
    // With a trailing slash a link would be followed to its target. A path made only of slashes
    // becomes empty here and is skipped by the next line.
    s += QStringLiteral("      while [ \"${path%/}\" != \"$path\" ]; do path=\"${path%/}\"; done\n");
    s += QStringLiteral("      [ -z \"$path\" ] && continue\n");
    s += QStringLiteral("      real=\"$(realpath -m -- \"$path\" 2>/dev/null)\" || continue\n");
    s += QStringLiteral("      case \"$real\" in\n");
    // "/?*" asks for at least one character after the slash, so etc itself does not match. A
    // listed link is judged by its target here, which must also lie inside etc.
    s += QStringLiteral("        \"$etc_real\"/?*) ;;\n");
    s += QStringLiteral("        *) continue ;;\n");
    s += QStringLiteral("      esac\n");
    s += QStringLiteral("      parent_real=\"$(realpath -e -- \"$(dirname -- \"$path\")\" 2>/dev/null)\" || continue\n");
    // "-s" tidies the name without following links, while parent_real has them followed; the two
    // agree only when no folder on the way is a link. If /p/etc/a links to /p/etc/c, then
    // /p/etc/a/b gives /p/etc/c against /p/etc/a and is skipped.
    s += QStringLiteral("      named=\"$(realpath -m -s -- \"$etc_real/${path#\"$etc\"/}\" 2>/dev/null)\" || continue\n");
    s += QStringLiteral("      [ \"$parent_real\" = \"$(dirname -- \"$named\")\" ] || continue\n");
    // "-e" follows links and would miss a dangling one, hence the "-L".
    s += QStringLiteral("      if [ -e \"$path\" ] || [ -L \"$path\" ]; then\n");
    s += QStringLiteral("        if rm -rf \"$path\"; then\n");
    s += QStringLiteral("          echo \"Removed leftover Homebrew config: $path\"\n");
    s += QStringLiteral("          removed=1\n");
    s += QStringLiteral("        fi\n");
    s += QStringLiteral("      fi\n");
    // A here-string keeps the loop in this shell. Fed through a pipe it would run in a subshell
    // and `removed` would still be 0 afterwards.
    s += QStringLiteral("    done <<< \"$paths\"\n");
    s += QStringLiteral("    if [ \"$removed\" -eq 1 ]; then\n");
    s += QStringLiteral("      echo\n");
    s += QStringLiteral("    fi\n");
    s += QStringLiteral("  fi\n");
    s += QStringLiteral("fi\n");
    return s;
}

// Polls `pass` on `context`'s thread until it yields a value, the deadline
// passes (then `atDeadline`) or the future is cancelled.
template <typename T>
class Poller : public std::enable_shared_from_this<Poller<T>> {
public:
    using Pass = std::function<std::optional<T>()>;
    Poller(QObject *context, double timeoutSeconds, double pollSeconds, Pass pass, std::function<T()> atDeadline)
        : m_context(context)
        , m_pollSeconds(std::isfinite(pollSeconds) && pollSeconds > 0 ? pollSeconds : 1.0)
        , m_pass(std::move(pass))
        , m_atDeadline(std::move(atDeadline))
    {
        // A negative or non-finite time-out becomes 0, which makes the first pass answer with
        // atDeadline. The cap at 1e15 ms keeps the conversion to qint64 and the addition within
        // range.
        const double timeoutMs = std::isfinite(timeoutSeconds) ? std::max(0.0, timeoutSeconds) * 1000.0 : 0.0;
        m_deadlineMs = Clock::current().monotonicMs() + qint64(std::min(timeoutMs, 1e15));
    }

    // Needs a Poller owned by a shared_ptr, since the callbacks take shared_from_this. The first
    // pass runs before this returns, so the future may already be finished when the caller gets
    // it.
    QFuture<T> start()
    {
        m_promise.start();
        QFuture<T> future = m_promise.future();
        m_watcher = new QFutureWatcher<T>(m_context);
        auto self = this->shared_from_this();
        // Connected before setFuture so that no cancellation is missed. It lets a cancelled wait
        // end without waiting for the next poll.
        QObject::connect(m_watcher, &QFutureWatcherBase::canceled, m_watcher, [self] { self->finish(std::nullopt); });
        m_watcher->setFuture(future);
        runPass();
        return future;
    }

private:
    void runPass()
    {
        if (m_done)
            return;
        // The handle belonged to the call that is running now; once dropped, finish does not try
        // to cancel it.
        m_handle.reset();
        if (m_promise.isCanceled() || !m_context)
            return finish(std::nullopt);
        // Cancellation is tested before the deadline, and the deadline before the pass. At the
        // deadline atDeadline alone gives the answer.
        if (Clock::current().monotonicMs() >= m_deadlineMs)
            return finish(m_atDeadline());
        if (std::optional<T> value = m_pass())
            return finish(std::move(value));
        auto self = this->shared_from_this();
        // The next call is scheduled only after this pass has ended, so passes do not overlap, and
        // its captured `self` keeps the poller alive in between.
        m_handle = DelayedCalls::shared().schedule(m_pollSeconds, m_context, [self] { self->runPass(); });
    }

    // Ends the wait once; later calls do nothing. Without a value, or after cancellation, the
    // future finishes holding no result.
    void finish(std::optional<T> value)
    {
        if (m_done)
            return;
        m_done = true;
        if (m_handle)
            DelayedCalls::shared().cancel(*m_handle);
        m_handle.reset();
        if (value && !m_promise.isCanceled())
            m_promise.addResult(std::move(*value));
        m_promise.finish();
        // This may be running inside the watcher's own canceled signal, where deleting the watcher
        // directly would destroy the sender and the running callback.
        if (m_watcher)
            m_watcher->deleteLater();
    }

    QPromise<T> m_promise;
    QPointer<QObject> m_context;
    // The watcher is a child of the context and may be destroyed with it, so the pointer has to
    // turn null by itself.
    QPointer<QFutureWatcher<T>> m_watcher;
    double m_pollSeconds;
    qint64 m_deadlineMs = 0;
    Pass m_pass;
    std::function<T()> m_atDeadline;
    // Set only while a call is pending.
    std::optional<DelayedCalls::Handle> m_handle;
    bool m_done = false;
};

bool somethingExists(const QString &path)
{
    // stat follows links, which is why a dangling link counts as nothing.
    struct stat st {};
    return ::stat(NativeName::bytes(path).constData(), &st) == 0;
}

std::optional<qint64> parseStatus(const QString &text)
{
    // toLongLong alone would accept surrounding spaces. "127" gives 127; "", "12a" and a number
    // too large for qint64 give nothing.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}
} // namespace

// These texts end up between double quotes in the script's echo, so they must not contain a double
// quote, "$", a backquote or a backslash.
QString doneNoteText(DoneNote note)
{
    switch (note) {
    case DoneNote::installGone:
        return QStringLiteral("Sweepstead will update when the install is gone.");
    case DoneNote::refreshFormula:
        return QStringLiteral("Sweepstead will refresh this formula when the command finishes.");
    case DoneNote::refreshFinding:
        return QStringLiteral("Sweepstead will refresh this finding when the command finishes.");
    }
    return QString();
}

QString shellQuote(const QString &value)
{
    // Bash expands nothing inside single quotes, so only the quote itself needs care: it's becomes
    // 'it'\''s', and an empty value becomes '' and remains an argument.
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

bool isSafeToken(const QString &token)
{
    if (token.isEmpty() || token == QLatin1String(".") || token.contains(QLatin1String(".."))
        || token.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : token)
        if (!kSafeTokenCharacters.contains(c))
            return false;
    return true;
}

// An unsafe token is not an error: the command still runs, only without the etc clean-up. Both
// forms leave its exit status in `status`.
QString scriptBody(const QString &commandLine, const QString &executable, const std::optional<QString> &brewToken)
{
    if (brewToken && isSafeToken(*brewToken))
        return brewVariant(commandLine, executable, *brewToken);
    return commandLine + QStringLiteral("\nstatus=$?\n");
}

QString scriptText(const QString &commandLine, const QString &executable, const std::optional<QString> &brewToken,
                   const QString &markerPath, DoneNote note)
{
    QString s = QStringLiteral("#!/bin/bash\nset +e\n");
    s += scriptBody(commandLine, executable, brewToken);
    // Written before the key prompt, so a waiting caller learns the result while the window is
    // still open. "set +e" above makes sure a failing command does not end the script before this
    // line.
    s += QStringLiteral("printf '%s\\n' \"$status\" > ") + shellQuote(markerPath) + QLatin1Char('\n');
    s += QStringLiteral("echo\n");
    s += QStringLiteral("if [ \"$status\" -eq 0 ]; then\n");
    s += QStringLiteral("  echo \"Done. You can close this window — ") + doneNoteText(note) + QStringLiteral("\"\n");
    s += QStringLiteral("else\n");
    s += QStringLiteral("  echo \"Failed (exit $status). You can close this window.\"\n");
    s += QStringLiteral("fi\n");
    s += QStringLiteral("echo\n");
    s += QStringLiteral("read -n 1 -s -r -p \"Press any key to close…\"\n");
    s += QStringLiteral("exit \"$status\"");
    return s;
}

UninstallerActionResult runInTerminal(const QString &label, const QString &executable, const QStringList &arguments,
                                      const QString &tag, DoneNote note, const std::optional<QString> &brewToken)
{
    // The program is written into the script as it is: a relative name would
    // run whatever the terminal's current folder holds.
    if (!executable.startsWith(QLatin1Char('/')))
        return UninstallerActionResult::failed(
            failedToPrepare(QStringLiteral("The command's program is not an absolute path.")));
    // The tag begins two file names; a "/" would lead out of the private folder.
    if (tag.isEmpty() || tag.contains(QLatin1Char('/')) || tag.startsWith(QLatin1Char('.')))
        return UninstallerActionResult::failed(failedToPrepare(QStringLiteral("Invalid script name.")));
    const QString folder = AppPaths::privateRuntimeFolder();
    if (folder.isEmpty())
        return UninstallerActionResult::failed(
            failedToPrepare(QStringLiteral("No private folder for the script could be made.")));

    // One fresh UUID ties the script to its marker, so a marker left by an earlier run is not
    // taken for this one. With the tag "sweepstead-brew" the names are
    // sweepstead-brew-<UUID>.command and sweepstead-brew-done-<UUID>.status.
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString marker = folder + QLatin1Char('/') + tag + QStringLiteral("-done-") + uuid + QStringLiteral(".status");
    // Each part is quoted on its own before joining, so "a b" stays one argument.
    QStringList quoted{shellQuote(executable)};
    for (const QString &argument : arguments)
        quoted.append(shellQuote(argument));
    const QString commandLine = quoted.join(QLatin1Char(' '));
    const QString text = scriptText(commandLine, executable, brewToken, marker, note);
    const QString script = folder + QLatin1Char('/') + tag + QLatin1Char('-') + uuid + QStringLiteral(".command");

    // The script is bytes: names in it keep the bytes they have on disk.
    const QByteArray bytes = NativeName::bytes(text);
    // The script text is never empty, so empty bytes can only mean that the conversion failed.
    if (bytes.isEmpty())
        return UninstallerActionResult::failed(
            failedToPrepare(QStringLiteral("A name in the command cannot be written as it is on disk.")));
    QString error;
    if (!writeFileAtomically(script, bytes, &error))
        return UninstallerActionResult::failed(failedToPrepare(error));
    // The launcher gets the script's path, so the file has to be executable before open is called.
    if (::chmod(NativeName::bytes(script).constData(), 0700) != 0)
        return UninstallerActionResult::failed(failedToPrepare(QString::fromLocal8Bit(std::strerror(errno))));
    // No script has run and no marker will appear, so the result carries the command line instead
    // of a marker path.
    if (!TerminalLauncher::shared().open(script))
        return UninstallerActionResult::noTerminal(label, commandLine);
    return UninstallerActionResult::openedBrewInTerminal(label, marker);
}

QFuture<std::optional<qint64>> waitForCompletionMarker(const QString &path, double timeoutSeconds,
                                                       double pollSeconds, QObject *context)
{
    using Status = std::optional<qint64>;
    const QString marker = standardizePath(path);
    // Has to last from one poll to the next, and the lambda cannot change a value it captured by
    // copy.
    auto sawEmptyFile = std::make_shared<bool>(false);
    auto pass = [marker, sawEmptyFile]() -> std::optional<Status> {
        const BoundedFile::Result read = BoundedFile::read(marker, kMarkerLimit);
        if (!read.ok())
            return std::nullopt; // absent, or unusable: it stays and is looked at again
        // The script's redirection creates the file before printf writes:
        // an empty file may be a marker being written.
        if (read.bytes.isEmpty() && !*sawEmptyFile) {
            *sawEmptyFile = true;
            // An empty file found again at the next poll is accepted as empty: it is removed and
            // the wait ends without a status.
            return std::nullopt;
        }
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(read.bytes);
        // The bytes are decoded when the result becomes a QString, so the error check has to come
        // after that line.
        if (decoder.hasError())
            return std::nullopt;
        QFile::remove(marker);
        // The outer optional says the wait is over, the inner one whether a status was found. A
        // marker holding "abc" therefore ends the wait with none instead of being polled again.
        return Status(parseStatus(text.trimmed()));
    };
    auto poller = std::make_shared<Poller<Status>>(context, timeoutSeconds, pollSeconds, pass,
                                                   [] { return Status(); });
    return poller->start();
}

QFuture<bool> waitForPathToDisappear(const QString &path, double timeoutSeconds, double pollSeconds, QObject *context)
{
    const QString target = standardizePath(path);
    // The pass yields true or nothing; false comes only from the last look at the deadline.
    auto pass = [target]() -> std::optional<bool> {
        if (!somethingExists(target))
            return true;
        return std::nullopt;
    };
    auto poller = std::make_shared<Poller<bool>>(context, timeoutSeconds, pollSeconds, pass,
                                                 [target] { return !somethingExists(target); });
    return poller->start();
}

} // namespace TerminalRunner
