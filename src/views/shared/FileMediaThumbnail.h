#pragma once
#include "model/PersonalFiles.h"

#include <QImage>
#include <QRectF>
#include <optional>

class QPainter;

// The square thumbnail of a photo or video file: a faint rounded square with
// the loaded picture (filling it), else the kind's symbol; videos always
// carry a play badge.
namespace FileMediaThumbnail {

void paint(QPainter *painter, const QRectF &square, UnusedFileKind kind, const std::optional<QImage> &image);

// The picture scaled to fill `target` (cropped, centred).
void paintFilled(QPainter *painter, const QRectF &target, const QImage &image);

} // namespace FileMediaThumbnail
