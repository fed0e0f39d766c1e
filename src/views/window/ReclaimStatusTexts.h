#pragma once
#include "model/InstalledItem.h"
#include "views/window/StatusTimes.h"

#include <QString>
#include <optional>

// The status-line texts of the reclaim executors and how long each shows.
// Pure functions of their values.
namespace ReclaimStatusTexts {

inline constexpr double kSuccessSeconds = StatusTimes::note;
inline constexpr double kFailureSeconds = StatusTimes::failure;
inline constexpr double kHintSeconds = StatusTimes::note;

struct Timed {
    QString text;
    double seconds = kSuccessSeconds;
    bool operator==(const Timed &) const = default;
};

// A Trash move says "Moved", never removed or reclaimed: its space comes
// back only when the Trash is emptied.
QString trashMoved(qint64 count, qint64 bytes, bool oneClickSafe);
// A remover's confirmation begins "Sweepstead will open <terminal> and run",
// the terminal it will open named (TerminalLauncher::nameInSentence).
QString willOpenTerminalAndRun();
// That beginning, ":", a blank line and `command`.
QString willRun(const QString &command);
// "Opening <terminal> for <label>…" while a remover starts.
QString opening(const QString &label);
QString waiting(const QString &label);
// Marker-judged removals ask to re-scan "if Terminal already finished",
// path-judged ones "if it already finished".
Timed timedOut(const QString &label, bool markerJudged);
Timed exitedWithStatus(const QString &label, qint64 status);
// A remover that exited with status 0 and left its item in place; the path
// is shown against the home folder ("~/…").
Timed stillThere(const QString &path);
// The user stopped waiting; the command goes on in its terminal window.
Timed stoppedWaiting(const QString &label);
// "Finished <label> — reclaimed <size>. Permanent — …"
Timed reclaimed(const QString &label, qint64 bytes);
// A finding command that freed nothing measurable.
Timed nothingFreed(const QString &label);
// An in-process remover that freed bytes: here it moves what it removes to
// the Trash, each item with its own journal entry ("Moved … to Trash").
Timed inProcessReclaimed(const QString &message, qint64 bytes);
Timed runtimeRemoved(const QString &label);
Timed managerRemoved(const QString &label);
Timed brewRemoved(const QString &label);
// After a Homebrew cleanup or upgrade. `latestVersion` and `shortName` are
// the item's as listed again after the refresh.
Timed brewMaintenance(UninstallerKind kind, const QString &label, qint64 freed, bool unchanged, bool allGone,
                      const QString &shortName, const std::optional<QString> &latestVersion);
// Photo files go to the Trash ("Moved"); photo library items are removed.
QString similarRemoved(qint64 count, qint64 bytes, bool anyFile, bool anyLibrary);
// The journal could not be saved (`reason` without a closing full stop).
Timed journalNotSaved(const QString &reason);

} // namespace ReclaimStatusTexts
