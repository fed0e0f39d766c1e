/*
 * Draws the image the icon cache has for a path, or a fallback symbol while there is none. The
 * widget looks its image up in load() and keeps it for painting, whereas the static paintIcon()
 * keeps nothing and asks the cache at every call. Both choose the form with kindFor() and draw
 * with paintShown(), so a delegate's icon matches the widget's.
 */
#include "design/QBFileIcon.h"

#include "design/QBBrandMark.h"
#include "design/QBIconCache.h"
#include "design/QBIconWell.h"
#include "design/QBPaint.h"
#include "design/QBSymbols.h"

#include <QPainter>

namespace {
// An image may only come with a path, because the path is read unchecked once there is an image.
// Both callers keep to this by fetching only when a path is set.
QBFileIcon::Shown kindFor(const std::optional<QString> &path, const QImage &image, bool showWell)
{
    if (!image.isNull())
        return QBIconCache::isBrandMarkReference(*path) ? QBFileIcon::Shown::brandMark : QBFileIcon::Shown::image;
    return showWell ? QBFileIcon::Shown::well : QBFileIcon::Shown::bareSymbol;
}

void paintShown(QPainter *painter, const QRectF &rect, QBFileIcon::Shown shown, const QImage &image,
                const QString &fallbackSystemName, const QColor &fallbackColor)
{
    const qreal size = qMin(rect.width(), rect.height());
    // The shorter side decides: a rect of 40 by 24 gives a square of 24.
    const QRectF square = QBPaint::centredSquare(rect, size);
    switch (shown) {
    case QBFileIcon::Shown::brandMark:
        QBBrandMark::paintMark(painter, square, image);
        break;
    case QBFileIcon::Shown::image:
        // Room below for the shadow half a point down.
        QBPaint::imageWithShadow(painter, QBPaint::fittedRect(image, square.adjusted(0, 0, 0, -1)), image, 0.12, 0.5);
        break;
    case QBFileIcon::Shown::well:
        QBIconWell::paintWell(painter, square, fallbackSystemName, fallbackColor);
        break;
    case QBFileIcon::Shown::bareSymbol: {
        const qreal side = QBPaint::symbolSide(0.42 * size);
        QBSymbols::paint(painter, QBPaint::centredSquare(square, side),
                         fallbackSystemName, fallbackColor);
        break;
    }
    }
}
} // namespace

QBFileIcon::QBFileIcon(const std::optional<QString> &path, const QString &fallbackSystemName,
                       const QColor &fallbackColor, qreal size, bool showWell, QWidget *parent, QBIconCache *cache)
    : QWidget(parent), m_path(path), m_fallbackSystemName(fallbackSystemName), m_fallbackColor(fallbackColor),
      m_size(size), m_showWell(showWell), m_cache(cache ? cache : &QBIconCache::shared())
{
    // sizeHint() reads m_size, which the initialiser list has already set.
    setFixedSize(sizeHint());
    QBPaint::followAppearance(this);
    load();
}

void QBFileIcon::setPath(const std::optional<QString> &path)
{
    m_path = path;
    load();
    update();
}

void QBFileIcon::load()
{
    // Dropped first, so that the old path's image does not stay under a new path or under none.
    m_image = QImage();
    if (m_path) {
        // A file's image is decoded on a worker: the symbol shows meanwhile.
        const QString asked = *m_path;
        // The path may change while the worker decodes. If it went from A to B, the callback for A
        // finds B in m_path and does nothing; if it still matches, load() runs again to pick the
        // image up.
        const auto image = m_cache->imageWithoutWaiting(asked, m_size, this, [this, asked] {
            if (m_path == asked) {
                load();
                update();
            }
        });
        if (image)
            m_image = *image;
    }
    // Set together with m_image, since painting uses the two as a pair.
    m_shown = kindFor(m_path, m_image, m_showWell);
}

void QBFileIcon::paintIcon(QPainter *painter, const QRectF &rect, const std::optional<QString> &path,
                           const QString &fallbackSystemName, const QColor &fallbackColor, bool showWell,
                           QBIconCache *cache)
{
    QBIconCache &source = cache ? *cache : QBIconCache::shared();
    QImage image;
    if (path) {
        // Never decoded while painting: the symbol is drawn until a worker
        // has the image, then the widget painted on is painted again.
        QWidget *paintedOn = dynamic_cast<QWidget *>(painter->device());
        const auto found = source.imageWithoutWaiting(*path, qMin(rect.width(), rect.height()), paintedOn,
                                                      [paintedOn] { paintedOn->update(); });
        if (found)
            image = *found;
    }
    paintShown(painter, rect, kindFor(path, image, showWell), image, fallbackSystemName, fallbackColor);
}

void QBFileIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintShown(&painter, QRectF(rect()), m_shown, m_image, m_fallbackSystemName, m_fallbackColor);
}
