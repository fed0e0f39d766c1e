/*
 * Changes a window state in place so that its selections, filter and messages agree with each
 * other. settle compares the state with its earlier copy and calls a handler for each watched
 * value that differs. The open functions are direct jumps: they set a filter and select the first
 * item given, and settle later reacts to what they changed. Data from the scan comes through the
 * functions in Sources, which may be unset.
 */
#include "views/window/WindowReactions.h"

#include "model/IgnoreStore.h"
#include "platform/PathUtils.h"
#include "views/window/Confirmations.h"
#include "views/window/ContentRouting.h"

namespace WindowReactions {

// Each test reads the state as the earlier handlers left it, so order counts. Leaving the similar
// photos filter resets the group selection, and the later group test then sees that as a change. A
// handler added here should come before the tests of the values it writes.
QList<Reaction> settle(const WindowState &before, WindowState &state, const Sources &sources,
                       std::optional<ScanningChange> scanning)
{
    QList<Reaction> ran;
    if (scanning && scanning->wasScanning != scanning->isScanning) {
        onScanningChanged(state, *scanning, sources);
        // Reported for a scan's start as well, although the handler acts only on its end.
        ran << Reaction::scanning;
    }
    if (state.globalSearch != before.globalSearch) {
        onFindTextChange(state, state.globalSearch);
        ran << Reaction::findText;
    }
    if (state.installedSelection != before.installedSelection) {
        onInstalledSelectionChanged(state, sources);
        ran << Reaction::installedSelection;
    }
    if (state.filter != before.filter) {
        onFilterChanged(state);
        ran << Reaction::filter;
    }
    if (state.similarGroupSelection != before.similarGroupSelection) {
        onSimilarGroupSelectionChanged(state, sources);
        ran << Reaction::similarGroupSelection;
    }
    // Every Trash request starts a new request (its serial) and raises the alert.
    const bool trashRequested
        = state.confirmTrash && (!before.confirmTrash || state.pendingTrashSerial != before.pendingTrashSerial);
    // Reported only when a path was really refused; WindowController picks the longer display time
    // from it.
    if (trashRequested && refuseGuardedTrash(state))
        ran << Reaction::trashRefused;
    return ran;
}

// One refused path drops the whole request, and the first one found supplies the message. Only
// refusals already in the table count, so a path not yet judged passes here.
bool refuseGuardedTrash(WindowState &state)
{
    for (const QString &path : std::as_const(state.pendingTrash)) {
        const auto refusal = state.trashRefusals.constFind(path);
        if (refusal == state.trashRefusals.cend())
            continue;
        // Copied before the reset, so neither the path nor the refusal is read after the state has
        // been altered. The message follows the reset, so the reset cannot affect it.
        const QString note = refusal->note();
        Confirmations::resetPendingTrash(state);
        state.statusMessage = note;
        return true;
    }
    return false;
}

void onFindTextChange(WindowState &state, const QString &newText)
{
    // Text that still counts as a search keeps the selected hit; only leaving Find drops it.
    if (!ContentRouting::isFindActive(newText))
        state.searchSelection.reset();
}

void onScanningChanged(WindowState &state, const ScanningChange &change, const Sources &sources)
{
    // Only the step from scanning to not scanning goes on.
    if (!change.wasScanning || change.isScanning)
        return;
    // The pane stays where the user was (a scan started from Version
    // managers ends there); Biggest wins has its largest win chosen for when
    // the user goes there, and shows the scan-complete card.
    const QList<ReclaimInsight> insights = sources.insights ? sources.insights() : QList<ReclaimInsight>();
    // With no insights the earlier selection stays. This applies to stopped and failed scans too,
    // as the test for completion comes later.
    if (!insights.isEmpty())
        state.insightSelection = insights.first().id;
    // "Scan complete" only for a scan that completed: a stopped or failed
    // scan found only part of what is there.
    if (!change.finished)
        return;
    // An unset source counts as 0. Either amount alone brings up the card, so 0 safe bytes and 5
    // insight bytes show it, while two zeros leave the card's fields untouched.
    const qint64 safe = sources.safeReclaimableBytes ? sources.safeReclaimableBytes() : 0;
    const qint64 insightBytes = sources.insightsTotalBytes ? sources.insightsTotalBytes() : 0;
    if (safe > 0 || insightBytes > 0) {
        state.scanCompleteSafeBytes = safe;
        state.scanCompleteInsightBytes = insightBytes;
        state.showScanCompleteCard = true;
    }
}

QSet<QString> defaultCleanupSelection(const InstalledItem &item)
{
    QSet<QString> ids;
    for (const CleanupSuggestion &suggestion : item.cleanupSuggestions)
        if (suggestion.defaultSelected)
            ids.insert(suggestion.id);
    return ids;
}

// For photos a, b and c with b as the one to keep, the result is {a, c}.
QSet<QString> photosOtherThanKeep(const SimilarPhotoGroup &group)
{
    QSet<QString> ids;
    for (const SimilarPhoto &photo : group.photos)
        if (photo.id != group.keepId)
            ids.insert(photo.id);
    return ids;
}

void onInstalledSelectionChanged(WindowState &state, const Sources &sources)
{
    // Cleared before the lookup, so ticks made for one item never carry over to the next. With no
    // selection, or an item not in the visible list, both sets stay empty.
    state.leftoverSelection.clear();
    state.cleanupSelection.clear();
    if (!state.installedSelection || !sources.visibleInstalledItems)
        return;
    for (const InstalledItem &item : sources.visibleInstalledItems()) {
        if (item.id == *state.installedSelection) {
            state.cleanupSelection = defaultCleanupSelection(item);
            return;
        }
    }
}

void onFilterChanged(WindowState &state)
{
    using C = SidebarFilter::Case;
    const C c = state.filter.filterCase();
    // These three filters share one selection, so moving between them keeps it; any other filter
    // clears it.
    const bool unused = c == C::unusedKind || c == C::unusedFiles || c == C::unusedDownloads;
    const bool similar = c == C::similarPhotos;
    if (!similar) {
        state.similarGroupSelection.reset();
        state.similarPhotoSelection.clear();
    }
    if (!unused) {
        state.unusedSelection.clear();
        state.unusedFocus.reset();
    }
}

void onSimilarGroupSelectionChanged(WindowState &state, const Sources &sources)
{
    // The old group's photos go first. A group that is not visible then leaves nothing selected.
    state.similarPhotoSelection.clear();
    if (!state.similarGroupSelection || !sources.visibleSimilarPhotoGroups)
        return;
    for (const SimilarPhotoGroup &group : sources.visibleSimilarPhotoGroups()) {
        if (group.id == *state.similarGroupSelection) {
            state.similarPhotoSelection = photosOtherThanKeep(group);
            return;
        }
    }
}

void openFindingsList(WindowState &state, const QList<Finding> &findings, const SidebarFilter &filter)
{
    // With nothing to open, the user stays where they are and keeps the current selections.
    if (findings.isEmpty())
        return;
    // The other panes' selections are reset along with the filter, so no item of another list
    // stays selected behind the findings.
    state.filter = filter;
    state.selection = findings.first().id;
    state.installedSelection.reset();
    state.unusedFocus.reset();
    state.unusedSelection.clear();
    state.similarGroupSelection.reset();
    state.toolSelection.reset();
}

void openInstalledItem(WindowState &state, const QList<InstalledItem> &items)
{
    if (items.isEmpty())
        return;
    state.filter = SidebarFilter::installedApps();
    state.installedSelection = items.first().id;
    state.selection.reset();
    state.unusedFocus.reset();
    state.similarGroupSelection.reset();
    state.leftoverSelection.clear();
    // Set here as well as in the selection handler, because settle sees no change when the same
    // item is opened again. Its ticks still return to the defaults this way.
    state.cleanupSelection = defaultCleanupSelection(items.first());
}

void openUnusedFiles(WindowState &state, const QList<UnusedFile> &files)
{
    if (files.isEmpty())
        return;
    // The same test the Downloads row lists by, so a localised download
    // folder opens that row too.
    const bool allInDownloads = std::all_of(files.begin(), files.end(),
                                            [](const UnusedFile &file) { return PathMatch::isInDownloads(file.path); });
    const UnusedFileKind firstKind = files.first().kind;
    const bool oneKind = std::all_of(files.begin(), files.end(),
                                     [&](const UnusedFile &file) { return file.kind == firstKind; });
    // The location is tested before the kind. Two files of one kind in Downloads open the
    // Downloads row; if one of them lies elsewhere, the row of that kind opens; files of different
    // kinds in different places open the general list.
    if (allInDownloads)
        state.filter = SidebarFilter::unusedDownloads();
    else if (oneKind)
        state.filter = SidebarFilter::unusedKind(rawValue(firstKind));
    else
        state.filter = SidebarFilter::unusedFiles();
    state.unusedFocus = files.first().id;
    // Only the first file is selected, even when several were passed; the rest are reached through
    // the list.
    state.unusedSelection = {files.first().id};
    state.selection.reset();
    state.installedSelection.reset();
    state.similarGroupSelection.reset();
}

void openSimilarGroups(WindowState &state, const QList<SimilarPhotoGroup> &groups)
{
    if (groups.isEmpty())
        return;
    state.filter = SidebarFilter::similarPhotos();
    state.similarGroupSelection = groups.first().id;
    // Filled in directly for the same reason as an installed item's ticks: reopening the selected
    // group is no change to settle, yet the default choice must be restored.
    state.similarPhotoSelection = photosOtherThanKeep(groups.first());
    state.selection.reset();
    state.installedSelection.reset();
    state.unusedFocus.reset();
}

} // namespace WindowReactions
