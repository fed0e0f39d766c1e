#pragma once
#include <QFrame>
#include <optional>

class QLabel;
class QPushButton;
class QShortcut;
class QToolButton;

// The status message, in a line of its own along the window's bottom edge:
// it takes room of its own rather than lying over the views, so it never
// hides a control or takes its clicks. Whoever writes the message times it;
// the user may dismiss it sooner with its close button or Esc. A message
// that stands for a wait offers "Cancel" instead of the close button.
class StatusMessageBar : public QFrame {
    Q_OBJECT
public:
    explicit StatusMessageBar(QWidget *parent);
    void setMessage(const std::optional<QString> &message, bool cancellable = false);
    QString text() const;

signals:
    void cancelRequested();
    void dismissRequested();

protected:
    // The window's colours with a line along the top, drawn from the palette
    // as it is now: a scheme changed later is followed.
    void paintEvent(QPaintEvent *event) override;

private:
    void styleCloseButton();
    QLabel *m_label;
    QPushButton *m_cancel;
    QToolButton *m_close;
    QShortcut *m_escape;
};
