#pragma once
#include <QLabel>

// The transient status message, at the bottom centre over all three columns.
// It has no timer: whoever writes the message clears it.
class StatusOverlay : public QLabel {
    Q_OBJECT
public:
    explicit StatusOverlay(QWidget *parent);
    void setMessage(const std::optional<QString> &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
};
