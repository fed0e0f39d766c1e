#pragma once
#include <QFrame>
#include <optional>

class QLabel;
class QPushButton;

// The transient status message, at the bottom centre over all three columns.
// It has no timer: whoever writes the message clears it. A message that
// stands for a wait offers "Cancel"; only then does the panel take clicks,
// otherwise they reach the views below it.
class StatusOverlay : public QFrame {
    Q_OBJECT
public:
    explicit StatusOverlay(QWidget *parent);
    void setMessage(const std::optional<QString> &message, bool cancellable = false);
    QString text() const;

signals:
    void cancelRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QLabel *m_label;
    QPushButton *m_cancel;
};
