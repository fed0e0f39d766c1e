/*
 * Provides scheme-dependent control colours, a contrast measure, and a style that lets its base
 * style draw first and then adds an outline to check boxes that are not checked.
 */
#include "design/QBControlStyle.h"

#include "design/QBAppearance.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <cmath>

namespace QBControlColor {

QColor outline() { return QBAppearance::instance().isDark() ? QColor(0x8E, 0x8E, 0x93) : QColor(0x7A, 0x7A, 0x7E); }

// The light value reaches about 6.5:1 on white.
QColor dangerText() { return QBAppearance::instance().isDark() ? QColor(0xFF, 0x6B, 0x63) : QColor(0xB3, 0x26, 0x1E); }

double contrast(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace QBControlColor

QBControlStyle::QBControlStyle(const QString &baseStyle)
    : QProxyStyle(baseStyle.isEmpty() ? nullptr : QStyleFactory::create(baseStyle))
{
}

void QBControlStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorItemViewItemCheck)
        return;
    // The box's own outline, drawn again where it can be seen; a checked box
    // shows its mark on the accent already.
    if (option->state & State_On)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor pen = QBControlColor::outline();
    if (!(option->state & State_Enabled))
        pen.setAlphaF(0.5f);
    painter->setPen(QPen(pen, 1));
    painter->setBrush(Qt::NoBrush);
    // Half-pixel edges let the 1 pixel pen fill whole pixels: in a box 16 wide the lines run at
    // 1.5 and 14.5, covering pixels 1 and 14.
    const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    painter->drawRoundedRect(box, 2, 2);
    painter->restore();
}
