#include "views/window/EmulatorRemovalAlerts.h"

#include "views/dialogs/ConfirmationAlert.h"
#include "views/shared/FindingChildrenPresenter.h"
#include "views/shared/FindingDetailController.h"
#include "views/window/Confirmations.h"
#include "views/window/WindowController.h"

#include <QMessageBox>

using namespace FindingChildrenPresenter;
using Kind = ConfirmationPresenter::Kind;

EmulatorRemovalAlerts::EmulatorRemovalAlerts(WindowController *window, ConfirmationPresenter &presenter,
                                             QObject *parent)
    : QObject(parent), m_window(window)
{
    presenter.setBuilder(Kind::emulatorRemoval,
                         [this](Kind, const WindowState &, QWidget *p) { return buildConfirmation(p); });
    presenter.setBuilder(Kind::emulatorRemovalError,
                         [this](Kind, const WindowState &, QWidget *p) { return buildError(p); });
    connect(window, &WindowController::stateChanged, this, &EmulatorRemovalAlerts::settle);
}

void EmulatorRemovalAlerts::watch(FindingDetailController *detail)
{
    connect(detail, &FindingDetailController::changed, this, [this, detail] { raise(detail); });
    raise(detail);
}

void EmulatorRemovalAlerts::raise(FindingDetailController *detail)
{
    const auto &state = detail->state();
    const WindowState &window = m_window->state();
    const bool confirm = state.confirmRemoval && !window.confirmEmulatorRemoval;
    const bool fail = state.removalError.has_value() && !window.showEmulatorRemovalError;
    if (!confirm && !fail)
        return;
    if (confirm)
        m_confirming = detail;
    if (fail)
        m_failed = detail;
    m_window->update([confirm, fail](WindowState &s) {
        if (confirm)
            s.confirmEmulatorRemoval = true;
        if (fail)
            s.showEmulatorRemovalError = true;
    });
}

void EmulatorRemovalAlerts::settle()
{
    // A dialog closed by Escape or by the window: its controller is told as
    // its Cancel or OK would have told it.
    const WindowState &window = m_window->state();
    if (!window.confirmEmulatorRemoval && m_confirming) {
        FindingDetailController *detail = m_confirming;
        m_confirming.clear();
        if (detail->state().confirmRemoval)
            detail->cancelRemoval();
    }
    if (!window.showEmulatorRemovalError && m_failed) {
        FindingDetailController *detail = m_failed;
        m_failed.clear();
        detail->dismissRemovalError();
    }
}

QDialog *EmulatorRemovalAlerts::buildConfirmation(QWidget *parent)
{
    std::optional<EmulatorReclaimItem> item;
    if (m_confirming && m_confirming->state().pendingRemoval)
        item = m_confirming->state().pendingRemoval->item;
    auto *alert = new ConfirmationAlert(QStringLiteral("trash"), confirmationTitle(item),
                                        item ? removalConfirmationText(*item) : QString(), confirmationButton(item),
                                        parent);
    const QPointer<FindingDetailController> detail = m_confirming;
    connect(alert, &ConfirmationAlert::confirmed, this, [detail] {
        if (detail)
            detail->confirmRemoval();
    });
    connect(alert, &ConfirmationAlert::cancelled, this, [this, detail] {
        if (detail)
            detail->cancelRemoval();
        m_window->showStatus(Confirmations::kCancelledStatus, StatusTimes::note);
    });
    return alert;
}

QDialog *EmulatorRemovalAlerts::buildError(QWidget *parent)
{
    const QString message =
        m_failed && m_failed->state().removalError ? *m_failed->state().removalError : QString();
    auto *alert = new QMessageBox(QMessageBox::Warning, removalErrorTitle(), message, QMessageBox::Ok, parent);
    alert->setWindowTitle(removalErrorTitle());
    alert->setTextFormat(Qt::PlainText);
    return alert;
}
