#pragma once
#include "model/PersonalFiles.h"

#include <QImage>
#include <QString>
#include <QUrl>
#include <optional>

// Thumbnails of personal files and photo files. Each loader decodes at most
// `maxPixelSize` pixels on the longer side (never enlarging), always from the
// full image with its orientation applied, and answers none instead of
// failing. Synchronous and without shared state: callers run them on a
// worker and make pixmaps on the GUI thread. Files are opened without
// changing their access dates where the system allows it.
namespace MediaThumbnails {

std::optional<QImage> imageThumbnail(const QString &path, double maxPixelSize);
std::optional<QImage> urlImageThumbnail(const QUrl &url, double maxPixelSize);
// The frame at time zero through the shared MediaPlayerFactory.
std::optional<QImage> videoFirstFrame(const QUrl &url, double maxPixelSize);
// Videos try their first frame, then the image decoder; every other kind
// (audio included) only the image decoder.
std::optional<QImage> fileThumbnail(const QString &path, UnusedFileKind kind, double maxPixelSize);

} // namespace MediaThumbnails
