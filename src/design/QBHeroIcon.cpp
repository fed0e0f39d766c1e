/*
 * Paints a fixed 56 by 56 icon block in one of three states: brand mark, image or symbol. The
 * constructor asks the icon cache for the image and keeps the symbol state until one arrives, at
 * once or through a callback that also repaints; paintEvent draws the state last recorded.
 */
#include "design/QBHeroIcon.h"

#include "design/QBBrandMark.h"
#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBIconCache.h"
#include "design/QBPaint.h"
#include "design/QBSymbols.h"

#include <QPainter>

QBHeroIcon::QBHeroIcon(const std::optional<QString> &iconPath, const QString &systemImage, const QColor &color,
                       QWidget *parent, QBIconCache *cache)
    : QWidget(parent), m_systemImage(systemImage), m_color(color)
{
    setFixedSize(sizeHint());
    QBIconCache &source = cache ? *cache : QBIconCache::shared();
    if (iconPath) {
        // A file's image is decoded on a worker: the symbol shows meanwhile.
        const QString path = *iconPath;
        const auto show = [this, path](const QImage &image) {
            m_image = image;
            m_shown = QBIconCache::isBrandMarkReference(path) ? Shown::brandMark : Shown::image;
        };
        // The callback carries no image: it reads the one the worker has just stored, under the
        // same path and size. It holds the cache by reference, so a cache passed in has to outlive
        // the pending answer.
        const auto image = source.imageWithoutWaiting(path, 40, this, [this, show, path, &source] {
            if (const auto made = source.image(path, 40)) {
                show(*made);
                update();
            }
        });
        if (image)
            show(*image);
    }
    QBPaint::followAppearance(this);
}

void QBHeroIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF tile(0, 0, 56, 56);
    if (m_shown == Shown::brandMark) {
        QBBrandMark::paintMark(&painter, tile, m_image);
        return;
    }
    QLinearGradient gradient(tile.topLeft(), tile.bottomRight());
    gradient.setColorAt(0, QBColor::withOpacity(m_color, 0.20));
    gradient.setColorAt(1, QBColor::withOpacity(m_color, 0.06));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawPath(QBPaint::roundedRect(tile, 16));
    if (m_shown == Shown::image) {
        QBPaint::imageWithShadow(&painter, QBPaint::fittedRect(m_image, QRectF(8, 8, 40, 40)), m_image, 0.14, 1);
        return;
    }
    // The symbol's size follows the application font through title2, while the tile around it
    // stays fixed.
    const qreal side = QBPaint::symbolSide(QBFont::style(QBTextStyle::title2).pointSizeF()) * 1.15;
    QBSymbols::paint(&painter, QBPaint::centredSquare(tile, side), m_systemImage, m_color);
}
