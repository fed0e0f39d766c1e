#include "design/QBWrappingLabel.h"

#include <QFontMetricsF>
#include <QtMath>

QBWrappingLabel::QBWrappingLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QBWrappingLabel *QBWrappingLabel::named(const QString &text, const QString &name, QWidget *parent, bool selectable)
{
    auto *label = new QBWrappingLabel(text, parent);
    label->setObjectName(name);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QSize QBWrappingLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    // Fractional advances (bold faces) round down here but not where the
    // label lays its line out: without the spare pixels a title that fits
    // would break before its last word.
    const int width = qCeil(QFontMetricsF(font()).horizontalAdvance(text())) + 2 * margin() + m.left() + m.right() + 4;
    return QSize(width, heightForWidth(width));
}

QSize QBWrappingLabel::minimumSizeHint() const
{
    const int width = qMin(sizeHint().width(), fontMetrics().averageCharWidth() * 8);
    return QSize(width, fontMetrics().lineSpacing());
}

void QBWrappingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // Layouts that size by hints alone still leave room for every line.
    const int needed = heightForWidth(width());
    if (needed > 0 && minimumHeight() != needed)
        setMinimumHeight(needed);
}
