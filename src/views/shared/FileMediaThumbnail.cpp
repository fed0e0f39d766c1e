/*
 * Paints a thumbnail in layers inside a rounded clip: a faint ground, then the picture or the
 * kind's symbol, then the play badge of a video, with a border on top at the end.
 */
#include "views/shared/FileMediaThumbnail.h"

#include "design/QBColor.h"
#include "design/QBPaint.h"
#include "design/QBSymbols.h"
#include "views/shared/UnusedKinds.h"

#include <QPainter>
#include <QPainterPath>

namespace FileMediaThumbnail {

void paintFilled(QPainter *painter, const QRectF &target, const QImage &image)
{
    if (image.isNull() || target.isEmpty())
        return;
    // The larger ratio makes the picture cover the target on both axes; the rest is cropped
    // evenly. A 400x200 image in a 100x100 target gives max(0.25, 0.5) = 0.5, so a 200x200 source
    // starting at x = 100, y = 0.
    const double scale = std::max(target.width() / image.width(), target.height() / image.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    const QRectF source((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2, shown.width(),
                        shown.height());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image, source);
    painter->restore();
}

void paint(QPainter *painter, const QRectF &square, UnusedFileKind kind, const std::optional<QImage> &image)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = QBPaint::roundedRect(square, 8);
    painter->setClipPath(shape);
    painter->fillPath(shape, QBColor::withOpacity(QBColor::secondaryText(), 0.12));
    if (image && !image->isNull()) {
        paintFilled(painter, square, *image);
    } else {
        const qreal side = square.width() * 0.45;
        QBSymbols::paint(painter, QBPaint::centredSquare(square, side), UnusedKinds::symbol(kind), QBColor::secondaryText());
    }
    if (kind == UnusedFileKind::video) {
        const qreal side = square.width() * 0.36;
        const QRectF badge = QBPaint::centredSquare(square, side);
        // A dark copy half a point lower sets the white badge off from a bright picture.
        QBSymbols::paint(painter, badge.translated(0, 0.5), QStringLiteral("play.circle.fill"),
                         QColor(0, 0, 0, int(255 * 0.33)));
        QBSymbols::paint(painter, badge, QStringLiteral("play.circle.fill"), QColor(255, 255, 255, int(255 * 0.92)));
    }
    // The border is drawn without the clip, over the picture's edge.
    painter->setClipping(false);
    QBPaint::strokeInside(painter, square, 8, QBColor::withOpacity(QBColor::primaryText(), 0.08));
    painter->restore();
}

} // namespace FileMediaThumbnail
