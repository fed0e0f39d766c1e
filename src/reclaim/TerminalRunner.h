#pragma once
#include "reclaim/UninstallerActionResult.h"

#include <QFuture>
#include <QString>
#include <QStringList>
#include <optional>

class QObject;

// Official removers that may ask for a password or print long output run in
// a visible terminal, never as hidden children. The runner writes a bash
// script into the private runtime folder, opens it in the terminal and
// returns at once; the script runs the command, writes its exit status to a
// completion marker and waits for a key. The waits below learn from the
// marker that the command has ended.
namespace TerminalRunner {

// The line a finished script shows; callers choose one, never free text, so
// nothing they pass can reach the shell.
enum class DoneNote { installGone, refreshFormula, refreshFinding };
QString doneNoteText(DoneNote note);

// Callers' tags, the prefix of the script's and the marker's names.
inline const QString kBrewTag = QStringLiteral("sweepstead-brew");
inline const QString kToolTag = QStringLiteral("sweepstead-tool");
inline const QString kReclaimTag = QStringLiteral("sweepstead-reclaim");
inline const QString kNativeReclaimTag = QStringLiteral("sweepstead-native-reclaim");
inline const QString kFlatpakTag = QStringLiteral("sweepstead-flatpak");

// The value in single quotes, each "'" written as "'\''".
QString shellQuote(const QString &value);

// A Homebrew formula token that may appear in the etc clean-up: letters,
// digits and "@._+-" only, not ".", without "..", not starting with "-".
bool isSafeToken(const QString &token);

// The command part of the script: the command line and its status, or with
// a safe Homebrew token the variant that also removes the formula's leftover
// configuration inside Homebrew's etc folder after a successful command.
QString scriptBody(const QString &commandLine, const QString &executable, const std::optional<QString> &brewToken);

// The whole script.
QString scriptText(const QString &commandLine, const QString &executable, const std::optional<QString> &brewToken,
                   const QString &markerPath, DoneNote note);

// Writes the script (mode 0700) and opens it with the terminal launcher.
// Always `openedBrewInTerminal` or `failed`; never waits for the command.
// Any thread.
UninstallerActionResult runInTerminal(const QString &label, const QString &executable, const QStringList &arguments,
                                      const QString &tag, DoneNote note,
                                      const std::optional<QString> &brewToken = std::nullopt);

// Completion waits. They poll through the delayed-call seam on `context`'s
// thread (no thread sleeps) and measure time on the clock seam. Cancelling
// the returned future ends the wait at once.
//
// The exit status in the marker, read and then removed; none when the
// marker holds no whole number, at the time-out and when cancelled. A marker
// of zero bytes may still be being written: it is read again at the next
// poll before it counts as empty. An unreadable marker stays and is read
// again until the time-out.
QFuture<std::optional<qint64>> waitForCompletionMarker(const QString &path, double timeoutSeconds,
                                                       double pollSeconds, QObject *context);
// True once nothing exists at `path` (a dangling link counts as gone); false
// when cancelled or when it still exists at the deadline.
QFuture<bool> waitForPathToDisappear(const QString &path, double timeoutSeconds, double pollSeconds,
                                     QObject *context);

inline constexpr double kMarkerTimeoutSeconds = 1800;
inline constexpr double kMarkerPollSeconds = 0.75;
inline constexpr double kPathTimeoutSeconds = 90;
inline constexpr double kPathPollSeconds = 1;

} // namespace TerminalRunner
