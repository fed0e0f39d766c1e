/*
 * Supplies the tone colours and draws the small dot that carries them.
 */
#include "views/shared/ViewStyle.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QStyle>

namespace ViewStyle {

QColor color(Tone tone)
{
    switch (tone) {
    case Tone::accent:
        return QColor::fromRgbF(0.10f, 0.56f, 0.52f);
    case Tone::safe:
        return QColor::fromRgbF(0.16f, 0.64f, 0.42f);
    case Tone::review:
        return QColor::fromRgbF(0.90f, 0.52f, 0.14f);
    case Tone::danger:
        return QColor::fromRgbF(0.86f, 0.20f, 0.18f);
    case Tone::info:
        return QColor::fromRgbF(0.24f, 0.46f, 0.82f);
    // These two follow the application's palette at the time of the call, unlike the fixed tones
    // above.
    case Tone::neutral:
    case Tone::secondary:
        return QApplication::palette().color(QPalette::PlaceholderText);
    }
    return QColor();
}

QPixmap symbolPixmap(const QString &, Tone tone, int size)
{
    // A filled dot in the tone's colour.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Allocated in device pixels but painted in logical ones: size 16 at ratio 2 gives 32 x 32
    // pixels, with a dot 11.2 units wide starting at 2.4.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color(tone));
    painter.drawEllipse(QRectF(size * 0.15, size * 0.15, size * 0.7, size * 0.7));
    return pixmap;
}

} // namespace ViewStyle
