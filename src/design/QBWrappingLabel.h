#pragma once
// A plain-text label that takes its one-line width when there is room and
// wraps onto more lines, rather than truncating, when there is not.
#include <QLabel>

class QBWrappingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit QBWrappingLabel(const QString &text = QString(), QWidget *parent = nullptr);
    // One named `name`; `selectable` lets the mouse select its text.
    static QBWrappingLabel *named(const QString &text, const QString &name, QWidget *parent, bool selectable = false);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
