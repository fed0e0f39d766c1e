/*
 * Draws a link as caption text with a symbol after it, and turns the button's click into a signal
 * that carries the URL; acting on it is left to the receiver. The size hint and the painting
 * measure with the same font, gap and symbol side, so they have to change together.
 */
#include "design/QBLinkButton.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "design/QBSymbols.h"
#include "design/QBText.h"

#include <QPainter>

namespace {
constexpr int spacing = 3;
qreal linkSymbolSide() { return QBPaint::symbolSide(QBFont::caption2().pointSizeF()); }
} // namespace

QBLinkButton::QBLinkButton(const QString &label, const QUrl &url, QWidget *parent) : QAbstractButton(parent), m_url(url)
{
    setText(label);
    setToolTip(QBText::plainToolTip(url.toString()));
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the link but a click does not focus it, so the focus underline does not linger
    // after the mouse has left.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { emit linkActivated(m_url); });
    QBPaint::followAppearance(this);
}

QSize QBLinkButton::sizeHint() const
{
    const QFontMetrics fm(QBFont::caption());
    return QSize(fm.horizontalAdvance(text()) + spacing + qCeil(linkSymbolSide()) + 2,
                 qMax(fm.height(), qCeil(linkSymbolSide())));
}

void QBLinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = QBColor::accent();
    if (isDown())
        color = color.darker(130);
    const QFontMetrics fm(QBFont::caption());
    const int textWidth = fm.horizontalAdvance(text());
    painter.setFont(QBFont::caption());
    painter.setPen(color);
    painter.drawText(QRect(0, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (underMouse() || hasFocus()) {
        // Just under the baseline: height 16, ascent 12 and descent 4 give 14 - 2 + 1 = 13, with
        // the baseline at 12.
        const int y = (height() + fm.ascent()) / 2 - fm.descent() / 2 + 1;
        painter.drawLine(0, y, textWidth, y);
    }
    const qreal side = linkSymbolSide();
    QBSymbols::paint(&painter, QRectF(textWidth + spacing, (height() - side) / 2.0, side, side), symbolName(), color);
}
