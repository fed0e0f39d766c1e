#include "views/shared/MediaThumbnails.h"

#include "platform/BoundedFile.h"
#include "views/shared/MediaPlayerFactory.h"

#include <QFile>
#include <QImageReader>
#include <cmath>

namespace MediaThumbnails {

namespace {

int pixelBound(double maxPixelSize)
{
    if (!(maxPixelSize >= 1)) // also NaN
        return 0;
    return int(std::min(std::floor(maxPixelSize), 1e6));
}

} // namespace

std::optional<QImage> imageThumbnail(const QString &path, double maxPixelSize)
{
    return urlImageThumbnail(QUrl::fromLocalFile(path), maxPixelSize);
}

std::optional<QImage> urlImageThumbnail(const QUrl &url, double maxPixelSize)
{
    const int bound = pixelBound(maxPixelSize);
    if (!url.isLocalFile() || bound < 1)
        return std::nullopt;
    // A regular file only, never through a link or into a pipe, its access
    // date left alone.
    QFile file;
    if (!BoundedFile::open(file, url.toLocalFile(), BoundedFile::kUserFile))
        return std::nullopt;
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid()) {
        const int longer = std::max(stored.width(), stored.height());
        if (longer > bound) {
            // Scaling keeps the proportions, so the bound holds whichever
            // way the orientation turns the image afterwards.
            const double factor = double(bound) / longer;
            reader.setScaledSize(QSize(std::max(1, int(std::lround(stored.width() * factor))),
                                       std::max(1, int(std::lround(stored.height() * factor)))));
        }
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (std::max(image.width(), image.height()) > bound) // a format without a scaled decode
        image = image.scaled(bound, bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<QImage> videoFirstFrame(const QUrl &url, double maxPixelSize)
{
    const int bound = pixelBound(maxPixelSize);
    if (!url.isLocalFile() || bound < 1)
        return std::nullopt;
    // The player opens the file itself: hand it regular files only, so a
    // pipe or a device in a video's place never holds a worker.
    QFile probe;
    if (!BoundedFile::open(probe, url.toLocalFile(), BoundedFile::kUserFile))
        return std::nullopt;
    probe.close();
    std::optional<QImage> frame = MediaPlayerFactory::shared().firstFrame(url.toLocalFile(), bound);
    if (!frame || frame->isNull())
        return std::nullopt;
    if (std::max(frame->width(), frame->height()) > bound)
        return frame->scaled(bound, bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return frame;
}

std::optional<QImage> fileThumbnail(const QString &path, UnusedFileKind kind, double maxPixelSize)
{
    const QUrl url = QUrl::fromLocalFile(path);
    if (kind == UnusedFileKind::video)
        if (std::optional<QImage> frame = videoFirstFrame(url, maxPixelSize))
            return frame;
    return urlImageThumbnail(url, maxPixelSize);
}

} // namespace MediaThumbnails
