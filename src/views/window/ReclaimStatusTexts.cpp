/*
 * Builds the sentences shown around removals, most of them paired with the seconds they stay up.
 * Moves to the Trash promise the space only once it is emptied, while finished permanent removals
 * end in the journal's note. Nothing is measured or stored here: the caller passes sizes and
 * outcomes and must pick the function that matches what happened.
 */
#include "views/window/ReclaimStatusTexts.h"

#include "platform/Format.h"
#include "platform/PathUtils.h"
#include "reclaim/ReclaimJournal.h"
#include "reclaim/TerminalLauncher.h"

namespace ReclaimStatusTexts {

namespace {
// Read through a function at call time, so no constant here copies the note before its own file
// has initialised it.
const QString &permanent() { return ReclaimJournalStore::permanentNote; }
// A Trash move frees nothing yet: its words say moved, and when the space
// comes back.
const QString kSpaceBackWhenEmptied = QStringLiteral("The space comes back when the Trash is emptied");
} // namespace

QString trashMoved(qint64 count, qint64 bytes, bool oneClickSafe)
{
    const QString size = formatByteCount(bytes);
    if (oneClickSafe)
        return "Moved " + countedWord(count, QStringLiteral("safe System Junk / browser item")) + " to Trash (" + size
               + "). " + kSpaceBackWhenEmptied + "; apps recreate caches as needed.";
    return "Moved " + countedWord(count, QStringLiteral("item")) + " to Trash (" + size + "). " + kSpaceBackWhenEmptied
           + "; until then, Put Back from Recently Reclaimed.";
}

QString willOpenTerminalAndRun() { return "Sweepstead will open " + TerminalLauncher::nameInSentence() + " and run"; }

QString willRun(const QString &command) { return willOpenTerminalAndRun() + ":\n\n" + command; }

QString opening(const QString &label) { return "Opening " + TerminalLauncher::nameInSentence() + " for " + label + "…"; }

QString waiting(const QString &label) { return "Waiting for " + label + " to finish…"; }

// markerJudged changes only the hint, which then points to the terminal window; the outcome is
// still unknown in both cases.
Timed timedOut(const QString &label, bool markerJudged)
{
    return {"Timed out waiting for " + label
                + (markerJudged ? QStringLiteral(". Re-scan if it already finished in its terminal window.")
                                : QStringLiteral(". Re-scan if it already finished.")),
            kFailureSeconds};
}

Timed exitedWithStatus(const QString &label, qint64 status)
{
    return {label + " exited with status " + QString::number(status) + ".", kFailureSeconds};
}

Timed stillThere(const QString &path)
{
    return {"Finished, but " + tildePath(path) + " is still there.", kFailureSeconds};
}

Timed stoppedWaiting(const QString &label)
{
    return {"Stopped waiting for " + label + ". Its terminal window stays open; re-scan once it has finished.",
            kSuccessSeconds};
}

Timed reclaimed(const QString &label, qint64 bytes)
{
    return {"Finished " + label + " — reclaimed " + formatByteCount(bytes) + ". " + permanent(), kSuccessSeconds};
}

Timed nothingFreed(const QString &label)
{
    // Matching ignores case, so a label such as "Conda Clean" takes this branch. A package
    // hardlinked into an env keeps its blocks on disk until the last link goes, so a clean can
    // succeed and free nothing.
    const QString lower = label.toLower();
    if (lower.contains(QStringLiteral("conda clean")) || lower.contains(QStringLiteral("mamba clean")))
        return {"Finished " + label + " — nothing unused to remove (pkgs/ is mostly hardlinked into envs)",
                kFailureSeconds};
    return {"Finished " + label + " — list refreshed", kFailureSeconds};
}

// A dash and the size follow message directly, so it should come without a closing full stop.
Timed inProcessReclaimed(const QString &message, qint64 bytes)
{
    return {message + " — " + formatByteCount(bytes)
                + " comes back when the Trash is emptied; until then, Put Back from Recently Reclaimed.",
            kSuccessSeconds};
}

Timed runtimeRemoved(const QString &label) { return {"Finished " + label + " — env removed. " + permanent(), kSuccessSeconds}; }

Timed managerRemoved(const QString &label) { return {"Finished " + label + " — removed. " + permanent(), kSuccessSeconds}; }

Timed brewRemoved(const QString &label) { return managerRemoved(label); }

// Any kind but brewUpgrade is treated as a cleanup. Its cases are tried in order: freed bytes, a
// changed or vanished install, a known latest version, then nothing removed. With freed 0,
// unchanged true, allGone false, shortName "foo" and latestVersion "3.2", the text says that no
// kegs were removed and Homebrew may be waiting for foo 3.2.
Timed brewMaintenance(UninstallerKind kind, const QString &label, qint64 freed, bool unchanged, bool allGone,
                      const QString &shortName, const std::optional<QString> &latestVersion)
{
    const QString finished = "Finished " + label + " — ";
    if (kind == UninstallerKind::brewUpgrade) {
        // An upgrade can leave the install larger, so a zero or negative difference is reported
        // without a size.
        if (freed <= 0)
            return {finished + (unchanged ? QStringLiteral("list refreshed") : QStringLiteral("install refreshed")),
                    kSuccessSeconds};
        return {finished + "install refreshed; " + formatByteCount(freed) + " cleared", kSuccessSeconds};
    }
    if (freed > 0)
        return {finished + "reclaimed " + formatByteCount(freed), kSuccessSeconds};
    if (allGone || !unchanged)
        return {finished + "list updated", kSuccessSeconds};
    if (latestVersion)
        return {"No kegs removed. Homebrew may be waiting for " + shortName + " " + *latestVersion
                    + " — use brew upgrade.",
                kHintSeconds};
    return {finished + "nothing removed on disk.", kFailureSeconds};
}

QString similarRemoved(qint64 count, qint64 bytes, bool anyFile, bool anyLibrary)
{
    const QString photos = countedWord(count, QStringLiteral("similar photo"));
    const QString size = " (" + formatByteCount(bytes) + ").";
    // One library item in the batch switches the whole sentence to "Removed", since not everything
    // went to the Trash; file copies then get their own clause. The count and size stand for the
    // whole batch.
    if (!anyLibrary)
        return "Moved " + photos + " to Trash" + size + " " + kSpaceBackWhenEmptied + ". See Recently Reclaimed.";
    QString text = "Removed " + photos + size;
    if (anyFile)
        text += " File copies went to Trash: their space comes back when the Trash is emptied.";
    return text + QStringLiteral(" Photos library: Recently Deleted (~30 days). See Recently Reclaimed.");
}

Timed journalNotSaved(const QString &reason)
{
    return {"Sweepstead could not save the Recently Reclaimed list: " + reason
                + ". Until a save succeeds, new entries last only while Sweepstead runs.",
            kHintSeconds};
}

} // namespace ReclaimStatusTexts
