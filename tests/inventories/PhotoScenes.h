#pragma once
// Generated photographs for the similarity tests and the photo benchmark:
// scenes painted from a seed, and the edits that near-duplicates get.
#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QString>
#include <cmath>

namespace PhotoScenes {

inline QColor randomColour(QRandomGenerator &random, int alpha = 255)
{
    return QColor::fromHsv(random.bounded(360), 40 + random.bounded(215), 40 + random.bounded(215), alpha);
}

// A scene: a sky-and-ground gradient at some angle, a dozen shapes of
// every sort and size, and fine speckle, all decided by the seed.
inline QImage scene(quint32 seed, QSize size = {640, 480})
{
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();

    const double angle = random.bounded(360.0) * M_PI / 180.0;
    const QPointF centre(w / 2, h / 2);
    const QPointF reach(std::cos(angle) * w / 2, std::sin(angle) * h / 2);
    QLinearGradient gradient(centre - reach, centre + reach);
    gradient.setColorAt(0, randomColour(random));
    gradient.setColorAt(0.4 + random.bounded(0.2), randomColour(random));
    gradient.setColorAt(1, randomColour(random));
    painter.fillRect(image.rect(), gradient);

    const int shapes = 8 + random.bounded(8);
    for (int i = 0; i < shapes; ++i) {
        const double sw = w * (0.05 + random.bounded(0.35));
        const double sh = h * (0.05 + random.bounded(0.35));
        const QRectF box(random.bounded(w) - sw / 2, random.bounded(h) - sh / 2, sw, sh);
        painter.setPen(random.bounded(2) ? QPen(randomColour(random), 1 + random.bounded(6)) : QPen(Qt::NoPen));
        painter.setBrush(randomColour(random, 180 + random.bounded(76)));
        switch (random.bounded(4)) {
        case 0:
            painter.drawEllipse(box);
            break;
        case 1:
            painter.drawRect(box);
            break;
        case 2:
            painter.drawRoundedRect(box, sw / 5, sh / 5);
            break;
        default: {
            QPainterPath path;
            path.moveTo(box.topLeft() + QPointF(random.bounded(sw), 0));
            const int corners = 3 + random.bounded(4);
            for (int c = 1; c < corners; ++c)
                path.lineTo(box.left() + random.bounded(sw), box.top() + random.bounded(sh));
            path.closeSubpath();
            painter.drawPath(path);
        }
        }
    }
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(randomColour(random, 160));
        const double r = 1 + random.bounded(3.0);
        painter.drawEllipse(QPointF(random.bounded(w), random.bounded(h)), r, r);
    }
    painter.end();
    return image;
}

inline QByteArray jpegBytes(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

inline QImage reencoded(const QImage &image, int quality)
{
    return QImage::fromData(jpegBytes(image, quality), "jpeg");
}

inline QImage halved(const QImage &image)
{
    return image.scaled(image.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

inline QImage brightened(const QImage &image, double factor)
{
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const auto up = [factor](int v) { return std::min(255, int(std::lround(v * factor))); };
            line[x] = qRgb(up(qRed(line[x])), up(qGreen(line[x])), up(qBlue(line[x])));
        }
    }
    return out;
}

// `share` of the width and of the height cut away, split between the sides
// as `leftShare` says (0.5 = centred).
inline QImage cropped(const QImage &image, double share, double leftShare = 0.5)
{
    const int cutX = int(image.width() * share);
    const int cutY = int(image.height() * share);
    return image.copy(int(cutX * leftShare), int(cutY * leftShare), image.width() - cutX, image.height() - cutY);
}

// A camera date stamp in the lower right corner, `share` of the height tall.
inline QImage dateStamped(const QImage &image, double share)
{
    QImage out = image.copy();
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(std::max(6, int(out.height() * share)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(255, 140, 0));
    const QRect box(0, 0, out.width() * 97 / 100, out.height() * 97 / 100);
    painter.drawText(box, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("'26 06 15  12:00"));
    return out;
}

// A JPEG whose pixels are stored turned a quarter to the left, with an EXIF
// orientation (6) telling readers to turn them back.
inline QByteArray rotatedJpegWithOrientation(const QImage &image, int quality)
{
    const QImage stored = image.transformed(QTransform().rotate(-90));
    QByteArray jpeg = jpegBytes(stored, quality);
    // APP1 "Exif": a little-endian TIFF header and one IFD holding the
    // orientation tag (0x0112, SHORT, 1 value, 6).
    const char exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                         0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
    QByteArray segment("\xFF\xE1", 2);
    const int length = int(sizeof exif) + 2;
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(exif, sizeof exif);
    jpeg.insert(2, segment); // after the start-of-image marker
    return jpeg;
}

} // namespace PhotoScenes
