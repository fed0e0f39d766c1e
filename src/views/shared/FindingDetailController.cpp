/*
 * Holds the detail pane's state and runs the slow device work on workers. A change of finding goes
 * through the pure function next(), while listings and removals start a future whose result thenOn
 * brings back to be written into m_state and announced with changed(). loadingDevices and
 * removingItemId mark work in flight and keep a second run from starting. A removal takes two
 * steps: requestItemRemoval records it, and confirmRemoval starts it.
 */
#include "views/shared/FindingDetailController.h"

#include "inventories/EmulatorContentInventory.h"
#include "platform/FutureThen.h"
#include "reclaim/EmulatorAppUninstaller.h"
#include "reclaim/ReclaimError.h"
#include "reclaim/Reclaimer.h"

#include <QtConcurrent>

namespace {

// Keeps the order of the children, because next() compares two of these lists. A mere reordering,
// [a, b] to [b, a], therefore counts as a change, but the pruning it triggers then removes
// nothing.
QStringList childPaths(const Finding &finding)
{
    QStringList paths;
    for (const FindingChild &child : finding.children)
        paths.append(child.path);
    return paths;
}

QSet<QString> purgeSelection(const Finding &finding)
{
    return QSet<QString>(finding.purgeCandidates.cbegin(), finding.purgeCandidates.cend());
}

} // namespace

FindingDetailController::FindingDetailController(QObject *parent) : QObject(parent) {}

// Clears what belongs to the view of one finding. The fields for loading, the pending or running
// removal and its error are deliberately left alone, so a listing that ends later still finds its
// mark and clears it.
void FindingDetailController::resetForFinding(PaneState &state, const Finding &finding)
{
    // Work under way (listings, a confirmed removal) finishes on its own.
    state.selectedChildren = purgeSelection(finding);
    state.contentsByDevice.clear();
    state.expandedDevices.clear();
    state.showSystemItems.clear();
    state.showEmptySimulatorShells = false;
    state.showSimulatorLeftovers = false;
}

// Only ever takes paths away: with {a, b} selected and b gone, {a} stays. A child that newly
// appeared is not selected, even if it is a purge candidate.
void FindingDetailController::pruneSelection(PaneState &state, const Finding &finding)
{
    const QStringList paths = childPaths(finding);
    const QSet<QString> children(paths.cbegin(), paths.cend());
    state.selectedChildren.intersect(children);
}

FindingDetailController::PaneState FindingDetailController::next(const PaneState &state,
                                                                 const std::optional<Finding> &before,
                                                                 const std::optional<Finding> &now)
{
    if (!now || !before) {
        // The placeholder drops the pane and a new one starts empty, but work
        // under way (listings, a removal and its outcome) carries on.
        PaneState fresh;
        // Without these marks a device still being listed could be listed a second time, and a
        // second removal could start beside the first.
        fresh.loadingDevices = state.loadingDevices;
        fresh.pendingRemoval = state.pendingRemoval;
        fresh.confirmRemoval = state.confirmRemoval;
        fresh.removingItemId = state.removingItemId;
        fresh.removalError = state.removalError;
        if (now)
            fresh.selectedChildren = purgeSelection(*now);
        return fresh;
    }
    PaneState result = state;
    // The id is compared first. Another id starts over from the new purge candidates; the same id
    // with other child paths only prunes the selection; the same id with the same paths keeps the
    // state as it is.
    if (before->id != now->id)
        resetForFinding(result, *now);
    else if (childPaths(*before) != childPaths(*now))
        pruneSelection(result, *now);
    return result;
}

void FindingDetailController::show(const std::optional<Finding> &finding)
{
    if (finding == m_finding)
        return;
    // Needs the finding shown so far, so it must run before m_finding is replaced.
    m_state = next(m_state, m_finding, finding);
    m_finding = finding;
    emit changed();
}

void FindingDetailController::setSelectedChildren(const QSet<QString> &paths)
{
    if (paths == m_state.selectedChildren)
        return;
    m_state.selectedChildren = paths;
    emit changed();
}

// Both workers capture copies of their arguments, because the code in QtConcurrent::run executes
// on a pool thread when the caller's references may no longer exist.
FindingDetailController::Workers FindingDetailController::defaultWorkers()
{
    Workers workers;
    workers.listContents = [](const QString &devicePath, const QString &ruleId) {
        return QtConcurrent::run([devicePath, ruleId] { return EmulatorContentInventory::contents(devicePath, ruleId); });
    };
    workers.removeItem = [](const QString &devicePath, const EmulatorReclaimItem &item, const QString &ruleId) {
        return QtConcurrent::run([devicePath, item, ruleId] {
            RemovalOutcome outcome;
            // What is left on disk of the item goes to the Trash: the space
            // map follows those moves.
            Reclaimer::MoveRecorder recorder;
            // Errors are caught on the worker and returned as an ordinary outcome with contents
            // left unset, which is how confirmRemoval recognises a failed removal.
            try {
                EmulatorAppUninstaller::uninstall(item);
                outcome.trashed = recorder.moved();
            } catch (const ReclaimError &error) {
                outcome.error = error.description();
                return outcome;
            } catch (const std::exception &error) {
                outcome.error = QString::fromUtf8(error.what());
                return outcome;
            }
            // Listed after the uninstall, so the pane gets the device as it is now. Setting
            // contents is also what marks the removal as a success.
            outcome.contents = EmulatorContentInventory::contents(devicePath, ruleId);
            return outcome;
        });
    };
    return workers;
}

void FindingDetailController::setShowEmptySimulatorShells(bool shown)
{
    if (m_state.showEmptySimulatorShells == shown)
        return;
    m_state.showEmptySimulatorShells = shown;
    emit changed();
}

void FindingDetailController::setShowSimulatorLeftovers(bool shown)
{
    if (m_state.showSimulatorLeftovers == shown)
        return;
    m_state.showSimulatorLeftovers = shown;
    emit changed();
}

// Collapsing keeps the stored listing, so opening the device again shows it without another run of
// the worker.
void FindingDetailController::setDeviceExpanded(const QString &devicePath, bool expanded)
{
    if (expanded) {
        m_state.expandedDevices.insert(devicePath);
        loadDeviceContents(devicePath);
    } else {
        m_state.expandedDevices.remove(devicePath);
    }
    emit changed();
}

void FindingDetailController::loadDeviceContents(const QString &devicePath)
{
    // The finding is needed for its rule id. A device that is already listed, or is being listed,
    // is not asked for again.
    if (!m_finding || m_state.contentsByDevice.contains(devicePath) || m_state.loadingDevices.contains(devicePath))
        return;
    // Marked before the worker starts, so a second call made while it runs returns at the test
    // above.
    m_state.loadingDevices.insert(devicePath);
    emit changed();
    thenOn(m_workers.listContents(devicePath, m_finding->ruleId), this,
           [this, devicePath](const EmulatorContents &contents) {
               // Stored under its device whatever is shown now: rows look up only
               // their own paths, so another finding's result is never drawn.
               m_state.contentsByDevice.insert(devicePath, contents);
               m_state.loadingDevices.remove(devicePath);
               emit changed();
           })
        .onCanceled(this, [this, devicePath] {
            // A listing that never ran may be asked for again.
            m_state.loadingDevices.remove(devicePath);
            emit changed();
        });
}

void FindingDetailController::setShowsSystemItems(const QString &devicePath, bool shown)
{
    m_state.showSystemItems.insert(devicePath, shown);
    emit changed();
}

// Only records the question; nothing is removed yet. A second request made before the answer
// replaces the first one together with its callback.
void FindingDetailController::requestItemRemoval(const QString &devicePath, const EmulatorReclaimItem &item,
                                                 ItemRemovedFn onRemoved)
{
    if (m_state.removingItemId)
        return; // one removal at a time; the buttons are disabled meanwhile
    m_state.pendingRemoval = PendingEmulatorRemoval{devicePath, item};
    m_pendingOnRemoved = std::move(onRemoved);
    m_state.confirmRemoval = true;
    emit changed();
}

// Withdraws only the open question. A removal already running is tracked by removingItemId and
// carries on.
void FindingDetailController::cancelRemoval()
{
    m_state.pendingRemoval.reset();
    m_pendingOnRemoved = nullptr;
    m_state.confirmRemoval = false;
    emit changed();
}

// The callback is taken by value on purpose: the overload without arguments passes
// m_pendingOnRemoved, which is cleared below, and the copy has to last until the worker is done.
void FindingDetailController::confirmRemoval(ItemRemovedFn onRemoved)
{
    m_state.confirmRemoval = false;
    // With no request, no finding on screen or a removal already running, the confirmation is
    // dropped along with its callback, and no worker starts.
    if (!m_state.pendingRemoval || !m_finding || m_state.removingItemId) {
        m_state.pendingRemoval.reset();
        m_pendingOnRemoved = nullptr;
        emit changed();
        return;
    }
    // Copied out before the pending request is reset, since the completion handler still needs the
    // device path and the item.
    const PendingEmulatorRemoval removal = *m_state.pendingRemoval;
    m_pendingOnRemoved = nullptr;
    m_state.removingItemId = removal.item.id;
    m_state.pendingRemoval.reset();
    emit changed();
    thenOn(m_workers.removeItem(removal.devicePath, removal.item, m_finding->ruleId), this,
           [this, removal, onRemoved](const RemovalOutcome &outcome) {
               m_state.removingItemId.reset();
               // No fresh listing means failure: the error is stored for the pane, the old listing
               // stays and onRemoved is not called.
               if (!outcome.contents) {
                   m_state.removalError = outcome.error;
                   emit changed();
                   return;
               }
               m_state.contentsByDevice.insert(removal.devicePath, *outcome.contents);
               emit changed();
               // The size the listing showed, not what the disk gained.
               if (onRemoved)
                   onRemoved(removal.devicePath, removal.item.size, outcome.trashed, removal.item.uninstall.has_value());
           })
        .onCanceled(this, [this] {
            // A cancelled run frees the slot for the next removal without setting an error.
            m_state.removingItemId.reset();
            emit changed();
        });
}

void FindingDetailController::dismissRemovalError()
{
    if (!m_state.removalError)
        return;
    m_state.removalError.reset();
    emit changed();
}
