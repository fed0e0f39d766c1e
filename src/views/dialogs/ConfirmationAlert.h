#pragma once
#include "views/window/ConfirmationPresenter.h"

#include <QDialog>

class QBWrappingLabel;
class QPushButton;

// An alert with a symbol, a title, a plain-text message, a Cancel button
// ("confirmCancel") and one destructive button ("confirmDestructive"). It
// only renders: the caller connects `cancelled` and `confirmed`; either
// button then closes the alert. Cancel is the default button; Enter on a
// focused button presses that button. Closing the alert without its
// destructive button (Cancel, Escape, the window's close button) is
// `cancelled`; a close the caller asks for with `done` is not.
class ConfirmationAlert : public QDialog {
    Q_OBJECT
public:
    ConfirmationAlert(const QString &symbolName, const QString &title, const QString &message,
                      const QString &destructiveLabel, QWidget *parent = nullptr);

    // The alert of one kind for the window state: its symbol, title,
    // message and destructive label (the in-use sheet's is "Check again").
    static ConfirmationAlert *forState(ConfirmationPresenter::Kind kind, const WindowState &state,
                                       QWidget *parent = nullptr);

    QString message() const;
    void setMessage(const QString &message);
    // Off: the destructive button leaves the alert up (a sheet that checks
    // again and is closed by the window state).
    void setClosesOnConfirm(bool closes) { m_closesOnConfirm = closes; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *destructiveButton() const { return m_destructive; }

    void reject() override;

signals:
    void cancelled();
    void confirmed();

private:
    QBWrappingLabel *m_message;
    QPushButton *m_cancel;
    QPushButton *m_destructive;
    bool m_closesOnConfirm = true;
};
