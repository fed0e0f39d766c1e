/*
 * Draws an image on a rounded light tile, either as a fixed-size widget or through the static
 * paintMark() on a painter the caller owns. paintEvent() hands its whole rectangle to paintMark(),
 * so both routes share one geometry, and the tile colour is read from the current scheme at each
 * paint.
 */
#include "design/QBBrandMark.h"

#include "design/QBAppearance.h"
#include "design/QBColor.h"
#include "design/QBPaint.h"

#include <QPainter>

QBBrandMark::QBBrandMark(const QImage &image, qreal size, QWidget *parent) : QWidget(parent), m_image(image), m_size(size)
{
    // sizeHint() reads m_size, which the initialiser list has already set.
    setFixedSize(sizeHint());
    QBPaint::followAppearance(this);
}

QColor QBBrandMark::tileColor()
{
    return QBAppearance::instance().isDark() ? QColor::fromRgbF(0.90f, 0.93f, 0.92f) : QColor::fromRgbF(0.96f, 0.97f, 0.96f);
}

void QBBrandMark::paintMark(QPainter *painter, const QRectF &rect, const QImage &image)
{
    const qreal size = qMin(rect.width(), rect.height());
    // The shadow needs room below the tile; it is drawn inside the frame.
    const QRectF tile(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size - 1);
    const qreal radius = 0.28 * size;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QBPaint::dropShadow(painter, tile, radius, QBColor::byScheme(0.10, 0.28), 1.5, 0.5);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tileColor());
    painter->drawPath(QBPaint::roundedRect(tile, radius));
    QBPaint::strokeInside(painter, tile, radius, QBColor::withOpacity(QBColor::primaryText(), QBColor::byScheme(0.06, 0.10)));
    // The margin is 14% of the size but at least 3: a mark of 40 gets 5.6, one of 20 gets 3
    // instead of 2.8.
    const qreal inset = qMax(0.14 * size, 3.0);
    const QRectF inner = tile.adjusted(inset, inset, -inset, -inset);
    if (!image.isNull())
        painter->drawImage(QBPaint::fittedRect(image, inner), image);
    painter->restore();
}

void QBBrandMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintMark(&painter, QRectF(rect()), m_image);
}
