#include "design/QBElidingButton.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// Letters kept before the ellipsis at the least width.
constexpr int kLeastLetters = 8;

} // namespace

QBElidingButton::QBElidingButton(const QString &title, QWidget *parent) : QBElidingButton(QIcon(), title, parent) {}

QBElidingButton::QBElidingButton(const QIcon &icon, const QString &title, QWidget *parent)
    : QPushButton(icon, title, parent)
{
    // Its full width where there is room, less where there is not.
    setSizePolicy(QSizePolicy::Maximum, sizePolicy().verticalPolicy());
}

QSize QBElidingButton::minimumSizeHint() const
{
    const QSize full = QPushButton::minimumSizeHint();
    const QFontMetrics metrics(font());
    const int whole = metrics.horizontalAdvance(text());
    const int least = metrics.horizontalAdvance(text().left(kLeastLetters) + QChar(0x2026));
    if (whole <= least)
        return full;
    return QSize(full.width() - whole + least, full.height());
}

QString QBElidingButton::shownText() const
{
    // What the title needs beyond the width the button has.
    const int missing = sizeHint().width() - width();
    if (missing <= 0)
        return text();
    const QFontMetrics metrics(font());
    return metrics.elidedText(text(), Qt::ElideRight, std::max(0, metrics.horizontalAdvance(text()) - missing));
}

void QBElidingButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = shownText();
    // The whole title as a tooltip only while it is shortened, and never over
    // a tooltip of the caller's own.
    const bool shortened = option.text != text();
    if (shortened && (toolTip().isEmpty() || m_ownToolTip)) {
        setToolTip(text());
        m_ownToolTip = true;
    } else if (!shortened && m_ownToolTip) {
        setToolTip(QString());
        m_ownToolTip = false;
    }
    painter.drawControl(QStyle::CE_PushButton, option);
}
