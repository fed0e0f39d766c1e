#pragma once
#include "model/InstalledItem.h"
#include "views/window/ConfirmationPresenter.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class ConfirmationAlert;
class QDialog;
class QWidget;
class ReclaimExecutors;
class WindowController;

// The window's destructive actions with their side effects: requests that go
// through the controller, the confirmations that hand the pending fields to
// the executors, the busy check before a Trash move, and the dialogs of the
// confirmation presenter. Lives on the GUI thread beside the controller.
class ConfirmationActions : public QObject {
    Q_OBJECT
public:
    ConfirmationActions(WindowController *controller, QObject *parent = nullptr);

    // The executors must outlive this object (or be replaced first). Without
    // executors a confirmation clears its group and does nothing else.
    void setExecutors(ReclaimExecutors *executors);
    ReclaimExecutors *executors() const { return m_executors; }

    // The requests (Trash requests start by resetting the Trash group).
    void requestUninstaller(const Uninstaller &uninstaller, const InstalledItem &item);
    void requestTrashInstall(const InstalledItem &item);
    void requestTrashLeftovers(const InstalledItem &item);
    void requestTrashCleanup(const InstalledItem &item);

    // The destructive buttons, and the in-use sheet's "Check again".
    void startConfirmedTrash();
    void runConfirmedBrewCommand();
    void runConfirmedToolUninstall();
    void runConfirmedReclaimShell();

    // The Cancel buttons: each clears its group (the Trash alert's clears
    // nothing) and says "Cancelled" in the status line. `cancelTrash` is
    // the in-use sheet's: it resets the whole Trash group.
    void cancelTrashAlert();
    void cancelTrash();
    void cancelBrewCommand();
    void cancelToolUninstall();
    void cancelReclaimShell();
    // Empties the Trash group without a word (a move that ran, a new request).
    void resetPendingTrash();

    // The busy check of the paths: a report opens the in-use sheet, none
    // runs the move. The answer applies only while the same request is
    // still pending.
    void checkTrashOccupancy(const QStringList &paths);

    // Gives the presenter the dialogs of the four alerts (the in-use sheet's
    // comes with the reclaim wiring).
    void installDialogs(ConfirmationPresenter &presenter);
    QDialog *buildAlert(ConfirmationPresenter::Kind kind, QWidget *parent);

private:
    void cancelled();
    // Measures on a worker how much of the pending paths stays on disk
    // through hard links, and adds it to the open Trash alert.
    void measureSharedLinks(ConfirmationAlert *alert);

    WindowController *m_controller;
    ReclaimExecutors *m_executors = nullptr;
};
