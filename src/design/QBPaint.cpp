/*
 * Builds rounded paths, paints strokes and shadows, computes centred rectangles and ties widgets
 * to appearance changes. The painting helpers save and restore the caller's painter, so pen, brush
 * and hints come back as they were. The shapes go through roundedRect, which keeps oversized radii
 * valid. The two follow functions subscribe a widget to QBAppearance::changed.
 */
#include "design/QBPaint.h"

#include "design/QBAppearance.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace QBPaint {
QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    // A 10 by 4 rectangle asked for radius 12 gets 2, so opposite corners never overlap.
    const qreal r = qMin(radius, qMin(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, r, r);
    return path;
}

QPainterPath capsule(const QRectF &rect) { return roundedRect(rect, qMin(rect.width(), rect.height()) / 2); }

void strokeInside(QPainter *painter, const QRectF &rect, qreal radius, const QColor &color, qreal width)
{
    // A pen is centred on its path, so the path moves in by half the width: for width 1 and radius
    // 12 it is inset 0.5 with radius 11.5, and the line's outer edge lands on `rect`.
    const QRectF inner = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(color, width));
    painter->drawPath(roundedRect(inner, qMax<qreal>(0, radius - width / 2)));
    painter->restore();
}

void dropShadow(QPainter *painter, const QRectF &rect, qreal cornerRadius, double opacity, qreal radius, qreal dy)
{
    if (opacity <= 0)
        return;
    painter->save();
    painter->setPen(Qt::NoPen);
    const int steps = qMax(2, int(radius));
    // Layers growing outwards, each faint, add up to a blur.
    for (int i = steps; i >= 1; --i) {
        // With radius 8 there are 8 layers, growing from 0.6 to 4.8 points beyond the rectangle.
        // The outermost is drawn first and is the faintest; the alpha rises towards the innermost.
        const qreal grow = radius * i / steps * 0.6;
        QColor c(0, 0, 0);
        c.setAlphaF(float(opacity * 1.6 / steps * (1.0 - qreal(i - 1) / steps)));
        painter->setBrush(c);
        painter->drawPath(roundedRect(rect.translated(0, dy).adjusted(-grow, -grow, grow, grow), cornerRadius + grow));
    }
    painter->restore();
}

void imageWithShadow(QPainter *painter, const QRectF &target, const QImage &image, double opacity, qreal dy)
{
    QImage shadow = image;
    {
        QPainter tint(&shadow);
        // SourceIn keeps the image's own coverage and replaces its colours, which turns the copy
        // into a silhouette. The inner block ends this painter before the copy is drawn.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(shadow.rect(), QColor(0, 0, 0, int(255 * opacity)));
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target.translated(0, dy), shadow);
    painter->drawImage(target, image);
    painter->restore();
}

QRectF centredSquare(const QRectF &rect, qreal side)
{
    return QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
}

QRectF fittedRect(const QImage &image, const QRectF &box)
{
    QSizeF fitted = QSizeF(image.size()) / image.devicePixelRatio();
    // Scaling keeps only the proportions, so small images are enlarged too: 64 by 32 in a 20 by 20
    // box becomes 20 by 10.
    fitted.scale(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2, fitted.width(),
                  fitted.height());
}

qreal symbolSide(qreal pointSize) { return pointSize * 1.3; }

void followAppearance(QWidget *widget)
{
    // `widget` is the connection's context, so the connection ends with it and the captured
    // pointer is not used afterwards.
    QObject::connect(&QBAppearance::instance(), &QBAppearance::changed, widget, [widget] {
        widget->updateGeometry();
        widget->update();
    });
}

void followTextColor(QWidget *widget, QColor (*color)())
{
    const auto apply = [widget, color] {
        QPalette palette = widget->palette();
        // `color` is called anew on each change, since a stored QColor would keep the old
        // appearance.
        palette.setColor(QPalette::WindowText, color());
        widget->setPalette(palette);
    };
    apply();
    QObject::connect(&QBAppearance::instance(), &QBAppearance::changed, widget, apply);
}
} // namespace QBPaint
