/*
 * Carries out a window's confirmed removals, and hands brew, tool and shell runs to the overloads
 * that take their unpacked values. performTrash reads the pending request from the window state
 * and does the disk work on a small thread pool; the outcome comes back to applyTrash or
 * finishSimilarRemoval, which correct the scan's lists first and the window's selections second.
 * The pending fields choose the route before a plain move and tell applyTrash afterwards what to
 * correct, so they have to stay as they are while it runs. Errors that mean an item is in use go
 * to presentTrashInUse instead of the status line.
 */
#include "views/window/ReclaimController.h"

#include "platform/FutureThen.h"
#include "platform/PathUtils.h"
#include "reclaim/PhotoReclaimer.h"
#include "reclaim/ReclaimError.h"
#include "reclaim/Reclaimer.h"
#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/shared/SimilarPhotoActions.h"
#include "views/shared/SpaceBucketTrash.h"
#include "views/shared/TrashPinGuard.h"
#include "views/window/ReclaimStatusTexts.h"
#include "views/window/Confirmations.h"
#include "views/window/WindowController.h"

#include <QThreadPool>
#include <numeric>
#include <variant>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// True for a moved path itself and for what lies below it. The added slash keeps siblings apart:
// with "/a/b" moved, "/a/b" and "/a/b/c" match, but "/a/bc" does not. The comparison is plain text
// and case-sensitive, so both sides must be spelled the same way.
bool atOrUnder(const QString &path, const QStringList &moved)
{
    for (const QString &m : moved)
        if (path == m || path.startsWith(m + QLatin1Char('/')))
            return true;
    return false;
}

// Shared by the moves, the similar-photo removals and the in-use reports. Two jobs run at once and
// a third waits its turn. The pool is created on first use and never deleted, so no destructor
// waits for running jobs when the program exits.
QThreadPool &reclaimPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

// Ends one Trash attempt: nothing pending, no confirmation or in-use sheet up.
void clearPendingTrash(WindowController &window) { window.update(&Confirmations::resetPendingTrash); }

} // namespace

// What the worker of one Trash learned.
struct ReclaimController::TrashOutcome {
    QStringList pending;
    QList<TrashedItem> moved;
    qint64 reclaimedBytes = 0;
    // When set, `moved` is empty and `reclaimedBytes` is zero, because the worker returns from its
    // catch block before either is filled.
    std::optional<ReclaimError> error;
};

// The record hook starts as a function that does nothing, so the code that finishes a removal can
// call it without testing it. `window` must not be null and must outlive this object, as nearly
// every method reaches through it.
ReclaimController::ReclaimController(WindowController *window, QObject *parent)
    : QObject(parent), m_window(window), m_recordReclaim([](qint64, const QString &) {})
{
    Q_ASSERT(window);
}

void ReclaimController::setRecordReclaim(RecordReclaim hook)
{
    // An empty hook is replaced by one that does nothing; stored as it is, it would throw when the
    // next removal is recorded.
    m_recordReclaim = hook ? std::move(hook) : RecordReclaim([](qint64, const QString &) {});
}

void ReclaimController::resetPendingTrash() { clearPendingTrash(*m_window); }

QFuture<std::optional<TrashOccupancy::Report>> ReclaimController::busyReport(const QStringList &paths)
{
    return busyReportOnWorker(paths);
}

// Copies the run field by field for the overload that takes a BrewCommand. Some names change on
// the way: `primaryPath` becomes `itemPath`, `primarySize` becomes `size` and `isRefresh` becomes
// `maintenance`. A field added to the run has to be copied here too, or it is lost.
void ReclaimController::runBrewUninstaller(const BrewUninstallRun &run)
{
    BrewCommand command;
    command.uninstaller = run.uninstaller;
    command.label = run.label;
    command.itemId = run.itemId;
    command.itemPath = run.primaryPath;
    command.size = run.primarySize;
    command.kegSnapshot = run.kegSnapshot;
    command.cleanupPaths = run.cleanupPaths;
    command.maintenance = run.isRefresh;
    command.removedPaths = run.removedPaths;
    runBrewUninstaller(command);
}

void ReclaimController::runToolUninstall(const ToolUninstallRun &run)
{
    runToolUninstall(run.uninstall, run.entryId, run.paths, run.label, run.runtimePath, run.previousSize);
}

void ReclaimController::runReclaimShell(const ReclaimShellRun &run)
{
    runReclaimShell(run.action, run.path, run.findingId, run.previousSize);
}

// Returns early when nothing changes, so the signal marks real transitions only. The member and
// the window state are both set before the signal, so a listener reads the new value from either.
void ReclaimController::setTrashRunning(bool running)
{
    if (m_trashRunning == running)
        return;
    m_trashRunning = running;
    m_window->update([running](WindowState &state) { state.trashRunning = running; });
    emit trashRunningChanged(running);
}

void ReclaimController::showTimed(const QString &text, double seconds) { m_window->showStatus(text, seconds); }

void ReclaimController::clearStatus() { m_window->clearStatus(); }

// Builds a report from the error's words alone, for when no look at the paths is possible or it
// gave nothing. "iCloud" in any letter case sets the iCloud flag, and the hold is marked opaque
// either way.
TrashOccupancy::Report ReclaimController::opaqueHoldReport(const QString &errorText)
{
    TrashOccupancy::Report report;
    report.involvesICloud = errorText.contains(QStringLiteral("icloud"), Qt::CaseInsensitive);
    report.hasOpaqueSystemHold = true;
    return report;
}

namespace {
void raiseInUse(WindowController *window, const TrashOccupancy::Report &report)
{
    // The report and the flag change in one update, so the flag is not raised without a report to
    // go with it. Copies of the window state share the one constant report.
    window->update([&](WindowState &state) {
        state.trashInUseReport = std::make_shared<const TrashOccupancy::Report>(report);
        state.confirmTrashInUse = true;
    });
}
} // namespace

// Raises the in-use question with the best report available. With paths pending, a worker examines
// them and the error text serves only if that yields no report. Without any, as after a
// similar-photo removal, whose `pendingTrash` performTrash has already emptied, the report comes
// straight from the text.
void ReclaimController::presentTrashInUse(const QString &errorText)
{
    const QStringList pending = m_window->state().pendingTrash;
    if (pending.isEmpty()) {
        raiseInUse(m_window, opaqueHoldReport(errorText));
        return;
    }
    thenOn(QtConcurrent::run(&reclaimPool(), [pending] { return TrashOccupancy::report(pending); }), this,
           [this, errorText](const std::optional<TrashOccupancy::Report> &report) {
               raiseInUse(m_window, report ? *report : opaqueHoldReport(errorText));
           });
}

// Starts the confirmed request by one of two routes: similar photos go to runSimilarRemoval, other
// paths to a Trash move on the pool. Without pending paths the second route does nothing.
void ReclaimController::performTrash()
{
    const WindowState &state = m_window->state();
    if (state.pendingTrashRemovesSimilar) {
        // A copy, because `state` refers to the window's own state and the update below empties
        // that list.
        const QList<SimilarPhoto> photos = state.pendingSimilarPhotos;
        // Looked up while the group still stands in the results; after the removal it may be gone,
        // and finishSimilarRemoval needs the kept photo to repoint the selection.
        std::optional<QString> keepId;
        if (state.similarGroupSelection)
            for (const SimilarPhotoGroup &group : ResultQueries::visibleSimilarPhotoGroups(m_window->scan().results()))
                if (group.id == *state.similarGroupSelection) {
                    keepId = group.keepId;
                    break;
                }
        qint64 total = 0;
        for (const SimilarPhoto &photo : photos)
            total += photo.size;
        // Cleared before the work starts, so confirming twice does not start it twice: a second
        // call finds neither the similar flag nor a pending path and returns.
        m_window->update([](WindowState &s) {
            s.pendingSimilarPhotos.clear();
            s.pendingTrashRemovesSimilar = false;
            s.pendingTrash.clear();
        });
        runSimilarRemoval(photos, keepId, total);
        return;
    }
    const QStringList pending = state.pendingTrash;
    if (m_trashRunning || pending.isEmpty())
        return;
    // A pin added since the request was confirmed still refuses it.
    if (TrashPinGuard::blockTrashIfPinned(*m_window, pending)) {
        clearPendingTrash(*m_window);
        return;
    }
    // An install with the desktop entries or shims that go with it, a
    // manager with its folders: one item, put back as one.
    const bool asOne = state.pendingTrashRemovesInstall || state.pendingTrashRemovesTool;
    // Set before the job is queued, so another call is turned away even while this one still waits
    // for a thread.
    setTrashRunning(true);
    thenOn(QtConcurrent::run(&reclaimPool(),
                             [pending, asOne] {
                                 TrashOutcome outcome;
                                 outcome.pending = pending;
                                 try {
                                     outcome.moved = Reclaimer::moveToTrash(pending, std::nullopt, asOne);
                                 } catch (const ReclaimError &error) {
                                     // The error goes back as a value inside the outcome, and
                                     // applyTrash decides what the user sees.
                                     outcome.error = error;
                                     return outcome;
                                 }
                                 // What the move measured of what actually went, the
                                 // batch's files counted once: a refused big folder
                                 // must not count beside a small one that went.
                                 for (const TrashedItem &item : outcome.moved)
                                     outcome.reclaimedBytes += item.bytes;
                                 return outcome;
                             }),
           this, [this](const TrashOutcome &outcome) {
               // Listeners connected directly to trashRunningChanged run before applyTrash reads
               // the pending fields, so they must leave those fields alone.
               setTrashRunning(false);
               applyTrash(outcome);
           });
}

// Brings the scan and the window in line with a finished move. The order matters: the scan's lists
// are corrected first, because the selections are then checked against what is still listed. The
// reclaimed bytes are recorded after that, and the pending request is cleared last.
void ReclaimController::applyTrash(const TrashOutcome &outcome)
{
    if (outcome.error) {
        if (Reclaimer::isInUseError(*outcome.error)) {
            // The pending request is left standing on this path, since presentTrashInUse takes the
            // paths to examine from it.
            presentTrashInUse(outcome.error->description());
            return;
        }
        m_window->showStatus(outcome.error->description(), StatusTimes::failure);
        clearPendingTrash(*m_window);
        return;
    }
    ScanService &scan = m_window->scan();
    // A copy, so the request can still be read as it was confirmed while the updates below change
    // the live state.
    const WindowState before = m_window->state();
    QStringList moved;
    for (const TrashedItem &item : outcome.moved)
        moved.append(item.originalPath);
    // Both spellings are needed: the scan's result lists are matched against the paths as they
    // were moved, installed items and several selections against the standardized form.
    QStringList standardMoved;
    for (const QString &path : moved)
        standardMoved.append(standardizePath(path));

    // A move can end without an error and without a moved item. The lists then stay untouched and
    // nothing is recorded, but the status text below is still set, with a count of zero.
    if (!moved.isEmpty()) {
        // Kept for Put Back, before the lists below drop them.
        QList<ResultUpkeep::ReclaimedPath> reclaimed;
        for (const TrashedItem &item : outcome.moved)
            reclaimed.append({item.originalPath, item.bytes, item.share});
        scan.rememberReclaimed(reclaimed);
        // Replaces a result list with what lies outside the moved paths, when that changes it.
        const auto dropMoved = [&moved](const auto &list, auto pathOf, auto set) {
            std::remove_cvref_t<decltype(list)> kept;
            for (const auto &item : list)
                if (!atOrUnder(pathOf(item), moved))
                    kept.append(item);
            // Items are only ever left out, so an equal size means an equal list and the setter is
            // spared.
            if (kept.size() != list.size())
                set(kept);
        };
        if (before.pendingFindingId)
            scan.dropReclaimedChildren(*before.pendingFindingId, moved);
        else
            dropMoved(scan.findings(), [](const Finding &f) { return f.path; },
                      [&scan](const QList<Finding> &kept) { scan.setFindings(kept); });
        dropMoved(scan.largeUnknown(), [](const PathSize &item) { return item.path; },
                  [&scan](const QList<PathSize> &kept) { scan.setLargeUnknown(kept); });
        // A project moved to the Trash (or inside a folder that was) is gone
        // until a scan finds it again; listed on, its pane would offer a
        // project that is no longer there.
        dropMoved(scan.projects(), [](const Project &p) { return p.rootPath; },
                  [&scan](const QList<Project> &kept) { scan.setProjects(kept); });
        // The map loses what the move measured, once; Put Back adds it back.
        if (before.pendingFindingId) {
            scan.removeFromSpaceMap(reclaimed);
        } else {
            scan.removeReclaimedPaths(reclaimed);
        }
        // The items now lie in a Trash folder, perhaps inside a folder the map shows.
        QList<ResultUpkeep::ReclaimedPath> arrived;
        // An item without a known place in the Trash is not added back to the map; its bytes only
        // leave it.
        for (const TrashedItem &item : outcome.moved)
            if (item.trashPath)
                arrived.append({*item.trashPath, item.bytes, item.share});
        scan.addToSpaceMap(arrived);
        // Whatever pane asked, what lay in the moved paths leaves every list
        // that showed it: unused files there, installed apps there, and
        // the leftovers and data of an app that stays.
        if (before.pendingTrashRemovesUnused
            || std::any_of(scan.unusedFiles().cbegin(), scan.unusedFiles().cend(),
                           [&](const UnusedFile &file) { return atOrUnder(file.path, moved); }))
            scan.removeUnusedFiles(moved);
        if (before.pendingInstalledItemId) {
            if (before.pendingTrashRemovesInstall)
                scan.removeInstalledItem(*before.pendingInstalledItemId);
            else
                scan.applyInstalledTrash(*before.pendingInstalledItemId, moved);
        }
        // A copy, because the calls inside the loop can change the scan's own list while it is
        // being walked.
        const QList<InstalledItem> installed = scan.installedItems();
        for (const InstalledItem &item : installed) {
            // The requested item was dealt with just above. Without a requested item the empty
            // optional equals no id, so none is skipped.
            if (item.id == before.pendingInstalledItemId)
                continue;
            // An item whose main path went is removed whole, also when a folder above it was
            // moved: "/Apps/Suite" takes the item at "/Apps/Suite/One.app" with it. An item that
            // stays loses only the moved paths that belong to it.
            if (atOrUnder(standardizePath(item.primaryPath), standardMoved))
                scan.removeInstalledItem(item.id);
            else if (std::any_of(standardMoved.cbegin(), standardMoved.cend(), [&](const QString &path) {
                         return ResultUpkeep::belongsToInstalledItem(path, item);
                     }))
                scan.applyInstalledTrash(item.id, moved);
        }
        if (before.pendingToolEntryId) {
            if (before.pendingTrashRemovesTool)
                scan.removeToolEntry(*before.pendingToolEntryId);
            else
                scan.removeToolRuntimes(*before.pendingToolEntryId, moved);
        }
    }

    const qint64 bytes = outcome.reclaimedBytes;
    const QString text = ReclaimStatusTexts::trashMoved(moved.size(), bytes, before.pendingOneClickSafe);
    std::optional<QString> listAgain;
    // The lambda fills `listAgain` and captures locals by reference, so it has to run before
    // update returns.
    m_window->update([&](WindowState &state) {
        // A space-map folder that went is no longer shown: its detail moves on
        // to the folder that held it.
        listAgain = SpaceBucketTrash::followMovedAway(state, standardMoved, scan.spaceMap().roots, scan.browsePath());
        // A selected insight that is no longer listed gives way to the first one left, or to no
        // selection when the list is empty. A request made inside a finding skips this step.
        if (!before.pendingFindingId && state.insightSelection) {
            bool listed = false;
            for (const ReclaimInsight &insight : scan.insights())
                listed = listed || insight.id == *state.insightSelection;
            if (!listed)
                state.insightSelection = scan.insights().isEmpty() ? std::nullopt
                                                                   : std::optional<QString>(scan.insights().first().id);
        }
        if (before.pendingTrashRemovesUnused) {
            for (const QString &path : standardMoved)
                state.unusedSelection.remove(path);
            if (state.unusedFocus && atOrUnder(*state.unusedFocus, moved))
                state.unusedFocus.reset();
        }
        if (before.pendingInstalledItemId) {
            if (before.pendingTrashRemovesInstall) {
                state.leftoverSelection.clear();
                state.cleanupSelection.clear();
                state.installedSelection.reset();
            } else {
                for (const QString &path : standardMoved)
                    state.leftoverSelection.remove(path);
                // Keeps the ticked suggestions the item still offers after the move: with a and b
                // ticked and b and c offered, only b stays ticked. If the item is no longer
                // visible, nothing stays ticked.
                QSet<QString> keep;
                for (const InstalledItem &item : ResultQueries::visibleInstalledItems(scan.results()))
                    if (item.id == *before.pendingInstalledItemId)
                        for (const CleanupSuggestion &suggestion : item.cleanupSuggestions)
                            if (state.cleanupSelection.contains(suggestion.id))
                                keep.insert(suggestion.id);
                state.cleanupSelection = keep;
            }
        }
        if (before.pendingToolEntryId) {
            const QString id = *before.pendingToolEntryId;
            // Removing runtimes can also take the entry off the list, so it is looked up again.
            // Once it is gone, a sidebar filter on that one tool falls back to the list of tools.
            if (before.pendingTrashRemovesTool || !ResultQueries::toolEntry(scan.results(), id)) {
                if (state.toolSelection == id)
                    state.toolSelection.reset();
                if (state.filter == SidebarFilter::tool(id))
                    state.filter = SidebarFilter::tools();
            }
        }
        if (before.pendingOneClickSafe)
            state.showScanCompleteCard = false;
        // Requests from installed items, tools and unused files have their own selections, handled
        // above, so they leave the general one alone. Other requests clear it, except that one
        // made inside a finding keeps it while that finding is still listed.
        if (!before.pendingFindingId) {
            if (!before.pendingInstalledItemId && !before.pendingToolEntryId && !before.pendingTrashRemovesUnused
                && !before.pendingTrashRemovesTool)
                state.selection.reset();
        } else {
            bool listed = false;
            for (const Finding &finding : scan.findings())
                listed = listed || finding.id == *before.pendingFindingId;
            if (!listed)
                state.selection.reset();
        }
        state.statusMessage = text;
    });
    // Done after the update, so the moved selection is in place before its folder is listed.
    if (listAgain)
        scan.browse(*listAgain);
    // Something must have left the disk before it counts as reclaimed.
    if (!moved.isEmpty()) {
        scan.recordReclaimed(bytes, ScanService::ReclaimedTo::trash, outcome.moved);
        m_recordReclaim(bytes, QStringLiteral("trash"));
    }
    clearPendingTrash(*m_window);
}

void ReclaimController::runSimilarRemoval(const QList<SimilarPhoto> &photos, const std::optional<QString> &keepId,
                                          qint64 total)
{
    // A removal can fail after some copies have already moved, so the moves travel beside the
    // result and are filled in on success and on failure alike.
    struct Removed {
        std::variant<QStringList, ReclaimError> result;
        QList<TrashedItem> trashed; // the copies moved to the Trash
    };
    thenOn(QtConcurrent::run(&reclaimPool(),
                             [photos]() -> Removed {
                                 // Created outside the try block so that the catch block can still
                                 // read the moves made before the error.
                                 Reclaimer::MoveRecorder recorder;
                                 try {
                                     QStringList ids = PhotoReclaimer::removeSimilarPhotos(photos);
                                     return {std::move(ids), recorder.moved()};
                                 } catch (const ReclaimError &error) {
                                     return {error, recorder.moved()};
                                 }
                             }),
           this, [this, photos, keepId, total](const Removed &removed) {
               const std::variant<QStringList, ReclaimError> &result = removed.result;
               if (const auto *ids = std::get_if<QStringList>(&result)) {
                   finishSimilarRemoval(*ids, keepId, photos, total, removed.trashed);
                   return;
               }
               // Copies that moved before the error are in the Trash all the same, so the scan is
               // told about them before the failure is shown.
               m_window->scan().followTrashMoves(removed.trashed);
               const ReclaimError &error = std::get<ReclaimError>(result);
               if (Reclaimer::isInUseError(error))
                   presentTrashInUse(error.description());
               else
                   m_window->showStatus(error.description(), StatusTimes::failure);
           });
}

void ReclaimController::finishSimilarRemoval(const QStringList &removedIds, const std::optional<QString> &keepId,
                                             const QList<SimilarPhoto> &pending, qint64 totalBytes,
                                             const QList<TrashedItem> &trashed)
{
    ScanService &scan = m_window->scan();
    // Goes before the selection is repointed below, which works on the groups that are left after
    // the removal.
    scan.removeSimilarPhotos(removedIds);
    scan.followTrashMoves(trashed);
    qint64 bytes = 0;
    // After a partial removal the bytes are an even share of the total, not the sum of the photos'
    // own sizes: 2 of 3 photos from 9,000 bytes count as 6,000. Multiplying before dividing keeps
    // the rounding loss under one byte, and the check on `pending` prevents a division by zero.
    if (!pending.isEmpty())
        bytes = removedIds.size() == pending.size() ? totalBytes : totalBytes * removedIds.size() / pending.size();
    // The words follow what was removed: a library photo left in place (no
    // library here) went nowhere, and the files only moved to the Trash.
    bool anyFile = false;
    bool anyLibrary = false;
    // The conditional picks which of the two flags to set. A photo that was requested but not
    // removed sets neither, and a mixed removal sets both.
    for (const SimilarPhoto &photo : pending)
        if (removedIds.contains(photo.id))
            (photo.source == SimilarPhotoSource::file ? anyFile : anyLibrary) = true;
    const QString text = ReclaimStatusTexts::similarRemoved(removedIds.size(), bytes, anyFile, anyLibrary);
    m_window->update([&](WindowState &state) {
        SimilarPhotoActions::repointSelection(state, ResultQueries::visibleSimilarPhotoGroups(scan.results()), keepId);
        state.statusMessage = text;
    });
    // With nothing removed the status text has still been set, but neither the scan nor the hook
    // records a reclaim.
    if (!removedIds.isEmpty()) {
        // Copies go to the Trash (library photos, where there is a library,
        // to its Recently Deleted album: neither frees space yet).
        scan.recordReclaimed(bytes, ScanService::ReclaimedTo::trash, trashed);
        m_recordReclaim(bytes, QStringLiteral("similar"));
    }
}
