/*
 * Carries a removal or command from request to execution. A request raises its alert by changing
 * the window state, the alert's buttons lead back here, and a confirmed request goes to the
 * executors. What is pending lives in the window state and not in this class, so each step reads
 * it again from the controller. Trash checks finish later, and compare the serial and paths before
 * they use their answer. Without executors, a confirmed command is cancelled and a confirmed trash
 * does nothing.
 */
#include "views/window/ConfirmationActions.h"

#include "platform/FutureThen.h"
#include "rules/FileSizer.h"
#include "scan/ScanService.h"
#include "reclaim/HomebrewUninstall.h"
#include "views/dialogs/ConfirmationAlert.h"
#include "views/window/Confirmations.h"
#include "views/window/HomebrewKegSnapshot.h"
#include "views/window/ReclaimExecutors.h"
#include "views/window/WindowController.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

using Kind = ConfirmationPresenter::Kind;

ConfirmationActions::ConfirmationActions(WindowController *controller, QObject *parent)
    : QObject(parent), m_controller(controller)
{
}

void ConfirmationActions::setExecutors(ReclaimExecutors *executors) { m_executors = executors; }

void ConfirmationActions::requestUninstaller(const Uninstaller &uninstaller, const InstalledItem &item)
{
    Confirmations::UninstallerRequest outcome = Confirmations::UninstallerRequest::nothing;
    // The request is tried on a copy, which becomes the window's state only when an alert was
    // raised. The three trash requests below work the same way, so a refused request leaves the
    // state as it was.
    WindowState next = m_controller->state();
    outcome = Confirmations::requestUninstaller(next, uninstaller, item);
    if (outcome == Confirmations::UninstallerRequest::alertRaised) {
        m_controller->update([&next](WindowState &state) { state = next; });
        return;
    }
    if (outcome != Confirmations::UninstallerRequest::openAtOnce)
        return;
    // An uninstaller that needs no question runs here at once, even when no executors are set.
    const UninstallerActionResult result = m_executors ? m_executors->openUninstaller(uninstaller)
                                                       : UninstallerActions::run(uninstaller);
    m_controller->showStatus(result.message(), result.kind == UninstallerActionResult::Kind::failed
                                                   ? StatusTimes::failure
                                                   : StatusTimes::note);
}

void ConfirmationActions::requestTrashInstall(const InstalledItem &item)
{
    WindowState next = m_controller->state();
    if (Confirmations::requestTrashInstall(next, item))
        m_controller->update([&next](WindowState &state) { state = next; });
}

void ConfirmationActions::requestTrashLeftovers(const InstalledItem &item)
{
    WindowState next = m_controller->state();
    if (Confirmations::requestTrashLeftovers(next, item))
        m_controller->update([&next](WindowState &state) { state = next; });
}

void ConfirmationActions::requestTrashCleanup(const InstalledItem &item)
{
    WindowState next = m_controller->state();
    if (Confirmations::requestTrashCleanup(next, item))
        m_controller->update([&next](WindowState &state) { state = next; });
}

// Splits by what is pending: similar photos go straight to the executors, other paths first
// through the busy check, and an empty list ends here.
void ConfirmationActions::startConfirmedTrash()
{
    const WindowState &state = m_controller->state();
    if (state.pendingTrashRemovesSimilar) {
        // A photo removal has no busy check.
        if (m_executors)
            m_executors->performTrash();
        return;
    }
    if (state.pendingTrash.isEmpty())
        return;
    checkTrashOccupancy(state.pendingTrash);
}

void ConfirmationActions::checkTrashOccupancy(const QStringList &paths)
{
    if (!m_executors)
        return;
    // Taken before the wait, because the state may describe another request by the time the report
    // comes.
    const quint64 serial = m_controller->state().pendingTrashSerial;
    thenOn(m_executors->busyReport(paths), this, [this, serial, paths](std::optional<TrashOccupancy::Report> report) {
        // The user may have cancelled, or started another request, while
        // the check ran: its answer then belongs to nothing.
        const WindowState &state = m_controller->state();
        if (state.pendingTrashSerial != serial || state.pendingTrash != paths)
            return;
        if (report) {
            // Window states are copied as a whole in this class, so the report sits behind a
            // shared pointer and the copies share one const object.
            auto held = std::make_shared<const TrashOccupancy::Report>(*report);
            m_controller->update([&held](WindowState &s) {
                s.trashInUseReport = held;
                s.confirmTrashInUse = true;
            });
            return;
        }
        // No report means that nothing stands in the way: the in-use question is withdrawn and the
        // trash goes ahead.
        m_controller->update([](WindowState &s) { s.confirmTrashInUse = false; });
        // Checked a second time, as the executors may have been changed during the wait.
        if (m_executors)
            m_executors->performTrash();
    });
}

void ConfirmationActions::runConfirmedBrewCommand()
{
    if (!m_executors) {
        m_controller->update(&Confirmations::cancelBrewCommand);
        return;
    }
    std::optional<BrewUninstallRun> run;
    const QList<InstalledItem> &items = m_controller->scan().installedItems();
    // Taking the command happens inside the update, so the run and the state change that goes with
    // it are one step. If no run comes back, nothing is started.
    m_controller->update([&run, &items](WindowState &state) { run = Confirmations::takeBrewCommand(state, items); });
    if (!run)
        return;
    // With no primary path there is no folder to list, so the command starts at once and carries
    // no snapshot.
    if (!run->primaryPath) {
        m_executors->runBrewUninstaller(*run);
        return;
    }
    // The keg snapshot lists a folder: off the GUI thread, before the command runs.
    const QString folder = *run->primaryPath;
    thenOn(QtConcurrent::run(QThreadPool::globalInstance(),
                             [folder] { return HomebrewKegSnapshot::visibleChildNames(folder); }),
           this, [this, run = *run](QSet<QString> snapshot) mutable {
               // The run waits in this lambda until its snapshot is in. If the executors are gone
               // by then, the command never starts and nothing else would lower brewRunning, so it
               // is lowered here.
               run.kegSnapshot = std::move(snapshot);
               if (m_executors)
                   m_executors->runBrewUninstaller(run);
               else
                   m_controller->update([](WindowState &state) { state.brewRunning = false; });
           });
}

void ConfirmationActions::runConfirmedToolUninstall()
{
    if (!m_executors) {
        m_controller->update(&Confirmations::cancelToolUninstall);
        return;
    }
    std::optional<ToolUninstallRun> run;
    const QList<ToolInventoryEntry> &entries = m_controller->scan().toolInventory().entries;
    ReclaimExecutors *executors = m_executors;
    // The path lookup is handed over as a function, so Confirmations can ask for the paths of the
    // entry it picks without knowing the executors.
    m_controller->update([&](WindowState &state) {
        run = Confirmations::takeToolUninstall(
            state, entries, [executors](const std::optional<ToolInventoryEntry> &entry) {
                return executors->toolUninstallPaths(entry);
            });
    });
    if (run)
        m_executors->runToolUninstall(*run);
}

void ConfirmationActions::runConfirmedReclaimShell()
{
    if (!m_executors) {
        m_controller->update(&Confirmations::cancelReclaimShell);
        return;
    }
    std::optional<ReclaimShellRun> run;
    // As with the brew command, the run is taken within the update, and an empty one ends the
    // matter.
    m_controller->update([&run](WindowState &state) { run = Confirmations::takeReclaimShell(state); });
    if (run)
        m_executors->runReclaimShell(*run);
}

void ConfirmationActions::cancelled() { m_controller->showStatus(Confirmations::kCancelledStatus, StatusTimes::note); }

void ConfirmationActions::cancelTrashAlert() { cancelled(); }

// Unlike cancelTrashAlert(), this also resets the pending trash before the status is shown.
void ConfirmationActions::cancelTrash()
{
    resetPendingTrash();
    cancelled();
}

void ConfirmationActions::cancelBrewCommand()
{
    m_controller->update(&Confirmations::cancelBrewCommand);
    cancelled();
}

void ConfirmationActions::cancelToolUninstall()
{
    m_controller->update(&Confirmations::cancelToolUninstall);
    cancelled();
}

void ConfirmationActions::cancelReclaimShell()
{
    m_controller->update(&Confirmations::cancelReclaimShell);
    cancelled();
}

void ConfirmationActions::resetPendingTrash() { m_controller->update(&Confirmations::resetPendingTrash); }

// Builds the alert from the state at this moment and ties its two answers to this object. The
// alert does not act by itself: confirming or cancelling only emits a signal.
QDialog *ConfirmationActions::buildAlert(Kind kind, QWidget *parent)
{
    auto *alert = ConfirmationAlert::forState(kind, m_controller->state(), parent);
    switch (kind) {
    case Kind::trash:
        // Cancel only closes: the pending paths stay until the next request.
        connect(alert, &ConfirmationAlert::cancelled, this, &ConfirmationActions::cancelTrashAlert);
        connect(alert, &ConfirmationAlert::confirmed, this, &ConfirmationActions::startConfirmedTrash);
        // The alert can be shown without waiting for this; its message is replaced when the
        // measurement is in.
        measureSharedLinks(alert);
        break;
    case Kind::brew:
        connect(alert, &ConfirmationAlert::cancelled, this, &ConfirmationActions::cancelBrewCommand);
        connect(alert, &ConfirmationAlert::confirmed, this, &ConfirmationActions::runConfirmedBrewCommand);
        break;
    case Kind::toolUninstall:
        connect(alert, &ConfirmationAlert::cancelled, this, &ConfirmationActions::cancelToolUninstall);
        connect(alert, &ConfirmationAlert::confirmed, this, &ConfirmationActions::runConfirmedToolUninstall);
        break;
    case Kind::reclaimShell:
        connect(alert, &ConfirmationAlert::cancelled, this, &ConfirmationActions::cancelReclaimShell);
        connect(alert, &ConfirmationAlert::confirmed, this, &ConfirmationActions::runConfirmedReclaimShell);
        break;
    // installDialogs() registers no builder for these kinds. They are listed instead of left to a
    // default, so a compiler can warn when a new kind is missing here.
    case Kind::trashInUse:
    case Kind::fullDiskAccessHelp:
    case Kind::emulatorRemoval:
    case Kind::emulatorRemovalError:
        break;
    }
    return alert;
}

// Removing one name of a hard-linked file frees no space while another name remains. The split
// into staying and freed bytes reads the disk, so it runs on a worker and updates the message
// afterwards.
void ConfirmationActions::measureSharedLinks(ConfirmationAlert *alert)
{
    const WindowState &state = m_controller->state();
    if (state.pendingTrashRemovesSimilar || state.pendingTrash.isEmpty())
        return;
    const quint64 serial = state.pendingTrashSerial;
    const QStringList paths = state.pendingTrash;
    // The alert may be closed and deleted before the answer comes. The byte counts are still
    // stored then, and only the new message is skipped.
    QPointer<ConfirmationAlert> shown(alert);
    thenOn(QtConcurrent::run([paths] { return FileSizer::hardLinkSplit(paths); }), this,
           [this, serial, paths, shown](const FileSizer::HardLinkSplit &split) {
               const WindowState &now = m_controller->state();
               // The same test as in checkTrashOccupancy(): figures for an earlier request must
               // not appear under a newer one.
               if (now.pendingTrashSerial != serial || now.pendingTrash != paths)
                   return;
               m_controller->update([&split](WindowState &s) {
                   s.pendingTrashSharedBytes = split.stays;
                   s.pendingTrashFreedBytes = split.freed;
               });
               if (shown)
                   shown->setMessage(Confirmations::trashAlertMessage(m_controller->state()));
           });
}

void ConfirmationActions::installDialogs(ConfirmationPresenter &presenter)
{
    // The state passed to the builder is ignored, because buildAlert() reads the controller's. The
    // lambda holds `this`, so the presenter must not call it once this object is gone.
    for (Kind kind : {Kind::trash, Kind::brew, Kind::toolUninstall, Kind::reclaimShell})
        presenter.setBuilder(kind, [this](Kind k, const WindowState &, QWidget *parent) { return buildAlert(k, parent); });
}
