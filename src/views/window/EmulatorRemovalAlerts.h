#pragma once
#include "views/window/ConfirmationPresenter.h"

#include <QObject>
#include <QPointer>

class FindingDetailController;
class QDialog;
class WindowController;

// Carries the emulator-item removal of a finding detail to the window's
// alerts: a controller asking for confirmation, or holding an error, raises
// its flag in the window state; the dialogs answer the controller that
// raised it. Closing a dialog by any means lowers the flag, and a closed
// confirmation leaves nothing pending.
class EmulatorRemovalAlerts : public QObject {
    Q_OBJECT
public:
    EmulatorRemovalAlerts(WindowController *window, ConfirmationPresenter &presenter, QObject *parent = nullptr);

    void watch(FindingDetailController *detail);

private:
    void raise(FindingDetailController *detail);
    void settle();
    QDialog *buildConfirmation(QWidget *parent);
    QDialog *buildError(QWidget *parent);

    WindowController *m_window;
    QPointer<FindingDetailController> m_confirming;
    QPointer<FindingDetailController> m_failed;
};
