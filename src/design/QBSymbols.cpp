/*
 * Renders SVG resources into tinted pixmaps and caches them. A name goes through resourcePath,
 * which falls back to the generic drawing, then tinted rasterises and recolours it, and pixmap
 * stores the result. Both paint and icon draw on pixmap, so they share its cache.
 */
#include "design/QBSymbols.h"

#include "design/QBPaint.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QtMath>

namespace QBSymbols {
namespace {
const QString prefix = QStringLiteral(":/symbols/");

QMutex &warnedMutex()
{
    static QMutex mutex;
    return mutex;
}

// Drawings use black ink with white knock-outs: ink keeps its coverage,
// light pixels become transparent, so filled symbols keep their inner marks
// see-through after tinting.
QImage tinted(const QString &file, const QColor &color, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QSvgRenderer renderer(file);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    }
    const QRgb tint = color.rgb();
    // Kept apart because QColor::rgb() drops the alpha.
    const double tintAlpha = color.alphaF();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            const int alpha = qAlpha(px);
            if (alpha == 0)
                continue;
            // Un-premultiplied lightness of the drawn pixel.
            const double lightness = (qRed(px) * 0.299 + qGreen(px) * 0.587 + qBlue(px) * 0.114) / alpha;
            const double ink = std::clamp((0.85 - lightness) / 0.6, 0.0, 1.0);
            const double a = alpha / 255.0 * ink * tintAlpha;
            line[x] = qRgba(int(qRed(tint) * a + 0.5), int(qGreen(tint) * a + 0.5), int(qBlue(tint) * a + 0.5),
                            int(a * 255 + 0.5));
        }
    }
    return image;
}
} // namespace

QStringList names()
{
    static const QStringList all = [] {
        QStringList found;
        for (const QString &file : QDir(prefix).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name)) {
            const QString name = file.chopped(4);
            if (name != QLatin1String(genericName))
                found << name;
        }
        std::sort(found.begin(), found.end());
        return found;
    }();
    return all;
}

bool contains(const QString &name) { return QFile::exists(prefix + name + QStringLiteral(".svg")); }

QString resourcePath(const QString &name)
{
    if (!name.isEmpty() && contains(name))
        return prefix + name + QStringLiteral(".svg");
    {
        QMutexLocker lock(&warnedMutex());
        static QSet<QString> warned;
        if (!warned.contains(name)) {
            warned.insert(name);
            qWarning("Unknown symbol \"%s\": drawing the generic symbol", qPrintable(name));
        }
    }
    return prefix + QLatin1String(genericName) + QStringLiteral(".svg");
}

QPixmap pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    const int pixels = qMax(1, qCeil(size * devicePixelRatio));
    const QString key = name + QLatin1Char('|') + QString::number(color.rgba(), 16) + QLatin1Char('|')
                        + QString::number(pixels);
    static QHash<QString, QPixmap> cache;
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QPixmap result = QPixmap::fromImage(tinted(resourcePath(name), color, pixels));
    result.setDevicePixelRatio(devicePixelRatio);
    cache.insert(key, result);
    return result;
}

void paint(QPainter *painter, const QRectF &rect, const QString &name, const QColor &color)
{
    const qreal side = qMin(rect.width(), rect.height());
    if (side <= 0)
        return;
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap pm = pixmap(name, color, qCeil(side), dpr);
    const QRectF target = QBPaint::centredSquare(rect, side);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(target, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
    painter->restore();
}

QIcon icon(const QString &name, const QColor &color)
{
    QIcon result;
    QColor disabled = color;
    disabled.setAlphaF(color.alphaF() * 0.4f);
    for (int size : {16, 20, 24, 32}) {
        result.addPixmap(pixmap(name, color, size), QIcon::Normal);
        result.addPixmap(pixmap(name, disabled, size), QIcon::Disabled);
    }
    return result;
}
} // namespace QBSymbols
