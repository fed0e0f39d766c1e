/*
 * Shows one photo's thumbnail, loaded asynchronously, with a placeholder while there is no
 * picture. The constructor and setPhoto() both end in load(), which looks in a process-wide cache
 * of recent pictures before asking the loader; m_key names the picture wanted now and decides
 * whether a late answer still counts.
 */
#include "views/shared/PhotoThumbnailView.h"

#include "design/QBColor.h"
#include "design/QBPaint.h"
#include "design/QBSymbols.h"
#include "platform/FutureThen.h"
#include "views/shared/FileMediaThumbnail.h"
#include "views/shared/ThumbnailLoader.h"

#include <QCache>
#include <QPainter>

namespace {

// Recent thumbnails by load key, so a rebuilt card shows its picture at once.
QCache<QString, QImage> &recentThumbnails()
{
    // Entries go in at the default cost of 1, so the limit is 64 images whatever their size.
    static QCache<QString, QImage> cache(64);
    return cache;
}

} // namespace

PhotoThumbnailView::PhotoThumbnailView(const SimilarPhoto &photo, double maxPixelSize, QWidget *parent)
    : QWidget(parent), m_photo(photo), m_maxPixelSize(maxPixelSize)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    load();
}

void PhotoThumbnailView::setPhoto(const SimilarPhoto &photo, double maxPixelSize)
{
    m_photo = photo;
    m_maxPixelSize = maxPixelSize;
    load();
}

void PhotoThumbnailView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void PhotoThumbnailView::load()
{
    // Fractions are cut: id "a" at 160.7 and at 160.2 both give "a-160" and share one picture.
    const QString key = m_photo.id + QLatin1Char('-') + QString::number(qint64(m_maxPixelSize));
    if (key == m_key)
        return;
    m_key = key;
    if (const QImage *recent = recentThumbnails().object(key)) {
        m_image = *recent;
        update();
        return;
    }
    thenOn(ThumbnailLoader::photoThumbnail(m_photo, m_maxPixelSize), this,
           [this, key](const std::optional<QImage> &image) {
               // The view moved on to another photo or size during the load.
               if (key != m_key)
                   return;
               m_image = image && !image->isNull() ? image : std::nullopt;
               // The cache takes ownership of the copy; a failed load isn't cached, so a later
               // view asks again.
               if (m_image)
                   recentThumbnails().insert(key, new QImage(*m_image));
               update();
           });
}

void PhotoThumbnailView::paintThumbnail(QPainter *painter, const QRectF &rect, const std::optional<QImage> &image)
{
    if (image && !image->isNull()) {
        FileMediaThumbnail::paintFilled(painter, rect, *image);
        return;
    }
    painter->fillRect(rect, QBColor::withOpacity(QBColor::secondaryText(), 0.12));
    // A 60 by 80 rect gives 24; from a shorter side of 100 on it stays at 40.
    const qreal side = std::min<qreal>(std::min(rect.width(), rect.height()) * 0.4, 40);
    QBSymbols::paint(painter, QBPaint::centredSquare(rect, side), QStringLiteral("photo"), QBColor::secondaryText());
}

void PhotoThumbnailView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_cornerRadius > 0)
        painter.setClipPath(QBPaint::roundedRect(rect(), m_cornerRadius));
    paintThumbnail(&painter, rect(), m_image);
}
