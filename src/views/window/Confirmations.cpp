/*
 * Turns a destructive request into pending fields and a note in WindowState, words the alert from
 * them, and hands them over as a run once the user confirms. The request functions fill the fields
 * and then raise the confirm flag. The message and label functions only read the state. The take
 * functions copy the fields into a run struct, clear them, and set a running flag and the status
 * line. Nothing here moves a file or starts a command: the caller acts on the returned value. The
 * presenter's titles use the same Trash test as the button labels.
 */
#include "views/window/Confirmations.h"

#include "platform/Format.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "reclaim/NativeReclaim.h"
#include "reclaim/NpmOpenClawRemovers.h"
#include "views/window/ReclaimStatusTexts.h"

#include <QLocale>

namespace Confirmations {

namespace {

// A Trash request writes every field of its group: the reset clears them,
// the request sets what applies.
void writeTrashRequest(WindowState &state, const QStringList &paths, const QString &itemId, bool removesInstall)
{
    // The reset has to come first, as it would wipe anything written before it. It also lowers
    // confirmTrash and drops the byte figures, so callers set those after this function returns.
    // The paths must not be a reference to state.pendingTrash itself, which the reset empties.
    resetPendingTrash(state);
    state.pendingTrash = paths;
    state.pendingInstalledItemId = itemId;
    state.pendingTrashRemovesInstall = removesInstall;
}

QString withPermanentLine(const QString &note) { return note + QStringLiteral("\n\n") + kPermanentLine; }

// What a remover's confirmation ends with. The in-process removers move
// files to the Trash, each with its own journal entry, but some of their
// steps are commands the Trash cannot undo: those are named as permanent.
QString reclaimShellClosingLines(const std::optional<ReclaimShellAction> &action)
{
    // With no pending action the text falls back to the permanent warning, the stricter of the
    // closing lines.
    if (!action)
        return kPermanentLine;
    if (action->executable == OpenClawRemover::kExecutableName)
        return kTrashedStepsLine + QLatin1Char('\n') + kOpenClawPermanentLine;
    // Only a native action made up entirely of background items gets past this test. Any other
    // executable, or a native action with other work in it, is announced as permanent.
    if (action->executable != NativeReclaim::kExecutableName || !NativeReclaim::isBackgroundOnly(action->arguments))
        return kPermanentLine;
    // One launchAgent token is enough to add the permanent line about user units, whatever the
    // other tokens are. Only a list without one gets the plain restore line.
    for (const NativeReclaim::Token &token : NativeReclaim::parseTokens(action->arguments))
        if (token.kind == NativeReclaim::Kind::launchAgent)
            return kTrashedStepsLine + QLatin1Char('\n') + kUserUnitsPermanentLine;
    return kTrashRestoreLine;
}

} // namespace

QString hardLinkSharedLine(qint64 bytes)
{
    // The headline counts only what the move frees: what is shared is
    // beside it, not part of it.
    return QStringLiteral("Not counted: about ") + formatByteCount(bytes) +
           QStringLiteral(" shared through hard links with files outside it, which stays on disk.");
}

// Clears what belongs to a Trash request, including both of its dialog flags and the in-use
// report. The trashNote stays, because the requests below write it anew before they raise
// confirmTrash.
void resetPendingTrash(WindowState &state)
{
    state.pendingTrash.clear();
    state.pendingSimilarPhotos.clear();
    state.pendingFindingId.reset();
    state.pendingInstalledItemId.reset();
    state.pendingTrashRemovesInstall = false;
    state.pendingTrashRemovesUnused = false;
    state.pendingTrashRemovesSimilar = false;
    state.pendingTrashSharedBytes.reset();
    state.pendingTrashHeadlineBytes.reset();
    state.pendingTrashFreedBytes.reset();
    state.pendingTrashRemovesTool = false;
    state.pendingToolEntryId.reset();
    state.pendingOneClickSafe = false;
    state.confirmTrash = false;
    state.confirmTrashInUse = false;
    state.trashInUseReport.reset();
    // The count goes up on a cancel as well as on a new request. Work started for an earlier
    // request can compare the serial it noted with this one and drop its late answer.
    ++state.pendingTrashSerial;
}

std::optional<QString> brewConfirmNote(const Uninstaller &uninstaller, const InstalledItem &item)
{
    // A remover that has no command text has nothing to show the user, so there is no note and the
    // request ends without an alert.
    const std::optional<QString> command = uninstaller.commandText();
    if (!command)
        return std::nullopt;
    QString note = ReclaimStatusTexts::willRun(*command);
    // The switch has no default, so a compiler can warn when a new kind is added. Without its own
    // case, such a kind would show only the command line from willRun.
    switch (uninstaller.kind) {
    case UninstallerKind::brewFormula:
        note += QStringLiteral(
            "\n\nHomebrew may also autoremove unused dependencies. Config files under Homebrew\u2019s etc folder "
            "that brew would leave behind are removed automatically. Associated Library leftovers are not "
            "included. The list updates when the install is gone.");
        break;
    case UninstallerKind::brewCask:
        note += QStringLiteral("\n\nEnter your password if prompted (some casks like MacTeX need sudo). Associated "
                               "Library leftovers are not included. The list updates when the install is gone.");
        break;
    case UninstallerKind::brewCleanup:
        note += QStringLiteral("\n\nThis removes old kegs for this formula; the active install stays. Sweepstead "
                               "verifies the kegs are gone and updates Safe reclaim.");
        break;
    case UninstallerKind::brewUpgrade:
        // The version line appears only when the latest version is known; the advice about old
        // kegs follows in both cases.
        if (item.brewLatestVersion)
            note += QStringLiteral("\n\nHomebrew\u2019s current version") + QStringLiteral(" \u2192 ")
                + *item.brewLatestVersion + QStringLiteral(" is not installed yet.");
        note += QStringLiteral("\n\nAfter upgrade, old kegs may remain \u2014 use brew cleanup (or Trash selected old "
                               "versions) to reclaim. Sweepstead refreshes when Cellar changes.");
        break;
    case UninstallerKind::flatpakUser:
    case UninstallerKind::flatpakSystem:
        // The token is the application's folder name under .var/app: org.example.App gives
        // /.var/app/org.example.App below the home folder.
        note += QStringLiteral("\n\nflatpak asks before it removes anything. The application\u2019s data in ")
            + tildePath(homeFolderPath() + QStringLiteral("/.var/app/") + uninstaller.pathOrToken)
            + QStringLiteral(" is not included. The list updates when the install is gone.");
        break;
    case UninstallerKind::flatpakUnused:
        note += QStringLiteral("\n\nflatpak lists the runtimes no installed application needs and asks before it "
                               "removes them; pinned runtimes stay. The list updates when they are gone.");
        break;
    case UninstallerKind::bundle:
    case UninstallerKind::script:
        return std::nullopt;
    }
    return note;
}

UninstallerRequest requestUninstaller(WindowState &state, const Uninstaller &uninstaller, const InstalledItem &item)
{
    // This test must come before the note is asked for. brewConfirmNote returns nothing for these
    // two kinds, so they would otherwise end as `nothing` and never be opened.
    if (uninstaller.kind == UninstallerKind::bundle || uninstaller.kind == UninstallerKind::script)
        return UninstallerRequest::openAtOnce;
    const std::optional<QString> note = brewConfirmNote(uninstaller, item);
    if (!note)
        return UninstallerRequest::nothing;
    // The alert's flag is raised last, after the fields its title, message and button are read
    // from.
    state.pendingBrewUninstaller = uninstaller;
    state.pendingBrewItemId = item.id;
    state.brewConfirmNote = *note;
    state.confirmBrew = true;
    return UninstallerRequest::alertRaised;
}

bool requestTrashInstall(WindowState &state, const InstalledItem &item)
{
    // An install without paths to move returns false before the state is touched, so no alert
    // opens and the pending group is left as it was.
    const QStringList paths = item.installTrashPaths();
    if (paths.isEmpty())
        return false;
    writeTrashRequest(state, paths, item.id, true);
    // The figure is stored as well as printed. trashHeadline later searches the note for this same
    // amount in round brackets on the first line, so that part of the wording and the formatting
    // must not drift apart.
    state.pendingTrashHeadlineBytes = item.primarySize + item.reclaimableBytes();
    QString note = QStringLiteral("Move ") + item.displayName + QStringLiteral(" to Trash (")
        + formatByteCount(*state.pendingTrashHeadlineBytes) + QStringLiteral(").\n\n") + item.primaryPath;
    if (item.isAppImage()) {
        // The first path is counted as the AppImage and the rest as desktop entries. Two paths
        // give a count of 1 and "that starts it"; four paths give 3 and "that start it". The
        // entries are then listed one to a line.
        if (paths.size() > 1)
            note += QStringLiteral("\n\nAlso moving ") + countedWord(paths.size() - 1, QStringLiteral("desktop entry"),
                                                                     QStringLiteral("desktop entries"))
                + (paths.size() == 2 ? QStringLiteral(" that starts it:\n") : QStringLiteral(" that start it:\n"))
                + paths.mid(1).join(QLatin1Char('\n'));
        // AppImages return here, so their note has neither the shim line nor the one about Library
        // leftovers.
        state.trashNote = note;
        state.confirmTrash = true;
        return true;
    }
    if (!item.relatedPaths.isEmpty())
        note += QStringLiteral("\n\nAlso removing ")
            + countedWord(item.relatedPaths.size(), QStringLiteral("related shim"))
            + QStringLiteral(" under ~/.local/bin.");
    note += QStringLiteral("\n\nAssociated Library leftovers are not included \u2014 trash those separately if needed.");
    state.trashNote = note;
    state.confirmTrash = true;
    return true;
}

bool requestTrashLeftovers(WindowState &state, const InstalledItem &item)
{
    // The walk goes over the item's own files and not over the selection, so an id selected for
    // some other item adds no path.
    QStringList paths;
    for (const AssociatedPath &file : item.associatedFiles)
        if (state.leftoverSelection.contains(file.id))
            paths.append(file.path);
    if (paths.isEmpty())
        return false;
    const qint64 count = paths.size();
    writeTrashRequest(state, paths, item.id, false);
    // No headline figure is stored for leftovers, and the note names none, so trashHeadline
    // returns this text without replacing an amount.
    state.trashNote = QStringLiteral("Move ") + countedWord(count, QStringLiteral("associated leftover"))
        + QStringLiteral(" to Trash.\n\nThese paths are attributed heuristically \u2014 confirm "
                         "they belong to ")
        + item.displayName + QStringLiteral(" and are not unique data.\n\nThe main install at ") + item.primaryPath
        + QStringLiteral(" will not be deleted.");
    state.confirmTrash = true;
    return true;
}

bool requestTrashCleanup(WindowState &state, const InstalledItem &item)
{
    QList<CleanupSuggestion> selected;
    QStringList paths;
    for (const CleanupSuggestion &suggestion : item.cleanupSuggestions) {
        // A doNotTouch suggestion is left out even when its id is in the selection. This is what
        // keeps its paths out of the pending move.
        if (!state.cleanupSelection.contains(suggestion.id) || suggestion.safety == Safety::doNotTouch)
            continue;
        selected.append(suggestion);
        paths += suggestion.paths;
    }
    if (paths.isEmpty())
        return false;
    qint64 bytes = 0;
    bool includesReview = false;
    QStringList lines;
    for (const CleanupSuggestion &suggestion : selected) {
        // The headline is the sum of the listed buckets: two of 400 and 100 bytes give 500, while
        // their own lines still show 400 and 100.
        bytes += suggestion.size;
        includesReview = includesReview || suggestion.safety == Safety::review;
        lines.append(QStringLiteral("\u2022 ") + suggestion.title + QStringLiteral(" (")
                     + formatByteCount(suggestion.size) + QStringLiteral(")"));
    }
    writeTrashRequest(state, paths, item.id, false);
    state.pendingTrashHeadlineBytes = bytes;
    QString note = QStringLiteral("Move ") + countedWord(selected.size(), item.displayName + QStringLiteral(" data bucket"))
        + QStringLiteral(" to Trash (") + formatByteCount(bytes) + QStringLiteral(").\n\nQuit ")
        + item.displayName + QStringLiteral(" first if it is running.\n\n") + lines.join(QLatin1Char('\n'));
    // A single review item among the selected ones is enough to add this warning for the whole
    // move.
    if (includesReview)
        note += QStringLiteral("\n\nIncludes Review items \u2014 confirm you are OK losing that data.");
    note += QStringLiteral("\n\nThe app at ") + item.primaryPath + QStringLiteral(" will not be deleted.");
    state.trashNote = note;
    state.confirmTrash = true;
    return true;
}

QString trashHeadline(const WindowState &state)
{
    // The note is made readable first, and the search and the replacement both work on that
    // result. The stored trashNote is not changed.
    const QString note = NativeName::readable(state.trashNote);
    if (!state.pendingTrashHeadlineBytes || !state.pendingTrashFreedBytes
        || *state.pendingTrashHeadlineBytes == *state.pendingTrashFreedBytes)
        return note;
    // The added-up figure in the first line gives way to what the move frees.
    const QString added = QLatin1Char('(') + formatByteCount(*state.pendingTrashHeadlineBytes) + QLatin1Char(')');
    const qsizetype lineEnd = note.indexOf(QLatin1Char('\n'));
    const qsizetype at = note.indexOf(added);
    // Only a match on the first line is replaced, and only the first one. If the amounts read 5 GB
    // and 3 GB, "to Trash (5 GB)." becomes "to Trash (3 GB).", while a bucket line further down
    // that also says (5 GB) keeps its own size. A note of a single line has no line end to
    // respect.
    if (at < 0 || (lineEnd >= 0 && at > lineEnd))
        return note;
    return QString(note).replace(at, added.size(),
                                 QLatin1Char('(') + formatByteCount(*state.pendingTrashFreedBytes) + QLatin1Char(')'));
}

QString trashConfirmationText(const WindowState &state)
{
    // The empty second entry becomes a blank line between the headline and what follows when the
    // list is joined.
    QStringList lines{trashHeadline(state), QString()};
    // An unmeasured amount counts as 0 and adds no line. A removal of similar photos leaves the
    // line out whatever was measured.
    if (state.pendingTrashSharedBytes.value_or(0) >= 1 && !state.pendingTrashRemovesSimilar)
        lines.append(hardLinkSharedLine(*state.pendingTrashSharedBytes));
    bool libraryItems = false;
    bool fileCopies = false;
    if (state.pendingTrashRemovesSimilar) {
        for (const SimilarPhoto &photo : state.pendingSimilarPhotos) {
            if (photo.source == SimilarPhotoSource::photosLibrary)
                libraryItems = true;
            else
                fileCopies = true;
        }
    }
    // The Trash line is dropped only when the move consists of library photos alone. Ordinary
    // paths get just this line, a mix of library photos and file copies gets both lines, and
    // library photos alone get just the Photos line.
    if (!libraryItems || fileCopies)
        lines.append(kTrashRestoreLine);
    if (libraryItems)
        lines.append(kPhotosLine);
    return lines.join(QLatin1Char('\n'));
}

QString trashAlertMessage(const WindowState &state) { return trashConfirmationText(state); }
QString brewAlertMessage(const WindowState &state) { return withPermanentLine(state.brewConfirmNote); }
QString toolUninstallAlertMessage(const WindowState &state) { return withPermanentLine(state.toolUninstallNote); }
QString reclaimShellAlertMessage(const WindowState &state)
{
    // The closing lines depend on the pending action, so this text has to be built before the
    // action is cancelled or taken.
    return state.reclaimShellNote + QStringLiteral("\n\n") + reclaimShellClosingLines(state.pendingReclaimShell);
}

QString alertMessage(ConfirmationPresenter::Kind kind, const WindowState &state)
{
    using Kind = ConfirmationPresenter::Kind;
    switch (kind) {
    case Kind::trash:
        return trashAlertMessage(state);
    case Kind::brew:
        return brewAlertMessage(state);
    case Kind::toolUninstall:
        return toolUninstallAlertMessage(state);
    case Kind::reclaimShell:
        return reclaimShellAlertMessage(state);
    case Kind::trashInUse:
    case Kind::fullDiskAccessHelp:
    case Kind::emulatorRemoval:
    case Kind::emulatorRemovalError:
        break;
    }
    // An empty string means that the kind's dialog does not get its text from here.
    return QString();
}

bool reclaimShellMovesToTrash(const WindowState &state)
{
    // Both the alert's title and its button ask this one test, so that they agree on whether the
    // items go to the Trash or are removed by a command. It is false when nothing is pending.
    return state.pendingReclaimShell && state.pendingReclaimShell->executable == NativeReclaim::kExecutableName
        && NativeReclaim::isBackgroundOnly(state.pendingReclaimShell->arguments);
}

QString destructiveLabel(ConfirmationPresenter::Kind kind, const WindowState &state)
{
    using Kind = ConfirmationPresenter::Kind;
    switch (kind) {
    case Kind::trash:
        return QStringLiteral("Move to Trash");
    case Kind::brew:
        if (state.pendingBrewUninstaller
            && (state.pendingBrewUninstaller->kind == UninstallerKind::brewCleanup
                || state.pendingBrewUninstaller->kind == UninstallerKind::brewUpgrade))
            return QStringLiteral("Upgrade");
        return QStringLiteral("Remove");
    case Kind::reclaimShell:
        if (reclaimShellMovesToTrash(state))
            return QStringLiteral("Move to Trash");
        return QStringLiteral("Remove");
    case Kind::toolUninstall:
        return QStringLiteral("Remove");
    case Kind::trashInUse:
    case Kind::fullDiskAccessHelp:
    case Kind::emulatorRemoval:
    case Kind::emulatorRemovalError:
        break;
    }
    return QString();
}

// Drops the pending command but leaves confirmBrew alone: the presenter lowers that flag when the
// dialog finishes. takeBrewCommand calls this too, after copying the fields.
void cancelBrewCommand(WindowState &state)
{
    state.pendingBrewUninstaller.reset();
    state.pendingBrewItemId.reset();
}

void cancelToolUninstall(WindowState &state)
{
    state.pendingToolUninstall.reset();
    state.pendingToolUninstallEntryId.reset();
    state.pendingToolUninstallRuntimePath.reset();
    state.pendingToolUninstallRuntimeSize = 0;
}

void cancelReclaimShell(WindowState &state)
{
    state.pendingReclaimShell.reset();
    state.pendingReclaimShellPath.reset();
    state.pendingReclaimShellFindingId.reset();
}

std::optional<BrewUninstallRun> takeBrewCommand(WindowState &state, const QList<InstalledItem> &installedItems)
{
    // Taking the command clears it, so a second confirmation of the same alert finds nothing
    // pending and starts no second run.
    if (!state.pendingBrewUninstaller)
        return std::nullopt;
    BrewUninstallRun run;
    run.uninstaller = *state.pendingBrewUninstaller;
    run.isRefresh = run.uninstaller.kind == UninstallerKind::brewCleanup
        || run.uninstaller.kind == UninstallerKind::brewUpgrade;
    // The id is copied even if no installed item matches it any more. The run is then still
    // returned, with its path, size and cleanup fields left as they were constructed.
    run.itemId = state.pendingBrewItemId;
    for (const InstalledItem &item : installedItems) {
        if (!state.pendingBrewItemId || item.id != *state.pendingBrewItemId)
            continue;
        run.primaryPath = item.primaryPath;
        run.primarySize = item.primarySize;
        // What the unused-runtimes remover takes away; the other removers
        // take the install itself.
        if (run.uninstaller.kind == UninstallerKind::flatpakUnused)
            run.removedPaths = item.relatedPaths;
        // The paths of all the item's suggestions are gathered here, without looking at the user's
        // cleanup selection.
        for (const CleanupSuggestion &suggestion : item.cleanupSuggestions)
            run.cleanupPaths += suggestion.paths;
        break;
    }
    run.label = run.uninstaller.commandText().value_or(run.uninstaller.label);
    // Clearing comes after the loop, which still reads pendingBrewItemId. The run holds its own
    // copies and is not affected.
    cancelBrewCommand(state);
    state.brewRunning = true;
    state.statusMessage = ReclaimStatusTexts::opening(run.label);
    return run;
}

QString toolUninstallLabel(const ToolPreferredUninstall &uninstall) { return uninstall.commandText(); }

std::optional<ToolUninstallRun> takeToolUninstall(
    WindowState &state, const QList<ToolInventoryEntry> &entries,
    const std::function<QStringList(const std::optional<ToolInventoryEntry> &)> &toolUninstallPaths)
{
    if (!state.pendingToolUninstall)
        return std::nullopt;
    // The entry stays empty when no id is pending or the inventory no longer has it. The uninstall
    // still goes ahead, with a previous size of 0 unless a runtime is being removed.
    std::optional<ToolInventoryEntry> entry;
    if (state.pendingToolUninstallEntryId)
        for (const ToolInventoryEntry &candidate : entries)
            if (candidate.id == *state.pendingToolUninstallEntryId) {
                entry = candidate;
                break;
            }
    ToolUninstallRun run;
    run.uninstall = *state.pendingToolUninstall;
    run.entryId = state.pendingToolUninstallEntryId;
    run.runtimePath = state.pendingToolUninstallRuntimePath;
    // A runtime path narrows the run to that one folder and its recorded size. Without it the run
    // covers the whole tool: the callback names the paths, and an empty callback gives an empty
    // list.
    if (run.runtimePath) {
        run.paths = QStringList{*run.runtimePath};
        run.previousSize = state.pendingToolUninstallRuntimeSize;
    } else {
        run.paths = toolUninstallPaths ? toolUninstallPaths(entry) : QStringList();
        run.previousSize = entry ? entry->dataSize : 0;
    }
    run.label = toolUninstallLabel(run.uninstall);
    // The runtime size must be read before this call, which sets it back to 0.
    cancelToolUninstall(state);
    // Tool uninstalls share the running flag with the brew commands, so whoever reads it cannot
    // tell the two apart.
    state.brewRunning = true;
    state.statusMessage = ReclaimStatusTexts::opening(run.label);
    return run;
}

std::optional<ReclaimShellRun> takeReclaimShell(WindowState &state)
{
    // Both the action and its path are required. With either one missing, nothing is cleared and
    // no running flag is set.
    if (!state.pendingReclaimShell || !state.pendingReclaimShellPath)
        return std::nullopt;
    // The fields are filled by position, so their order has to follow the declaration of
    // ReclaimShellRun. They are copied out before the cancel below resets the action, the path and
    // the finding id.
    ReclaimShellRun run{*state.pendingReclaimShell, *state.pendingReclaimShellPath,
                        state.pendingReclaimShellFindingId, state.pendingReclaimShellPreviousSize};
    cancelReclaimShell(state);
    state.reclaimShellRunning = true;
    state.statusMessage = ReclaimStatusTexts::opening(run.action.label);
    return run;
}

TrashOccupancy::Report trashInUseReport(const WindowState &state)
{
    // A stored report is returned as it is. Without one, the caller gets a report marked as an
    // opaque system hold, so it still has a reason to show and no optional to check.
    if (state.trashInUseReport)
        return *state.trashInUseReport;
    TrashOccupancy::Report report;
    report.hasOpaqueSystemHold = true;
    return report;
}

} // namespace Confirmations
