#pragma once
#include "model/PersonalFiles.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class QThreadPool;

// Thumbnails of personal files and similar photos, made at the pixel size
// they are drawn (points × screen scale) on a low-priority pool.
namespace ThumbnailLoader {

// The pool thumbnails are made on: few threads, low priority.
QThreadPool &pool();

// A file thumbnail (`MediaThumbnails::fileThumbnail`) of `points` drawn.
QFuture<std::optional<QImage>> fileThumbnail(const QString &path, UnusedFileKind kind, double points);
// A similar photo's thumbnail: the image file's, or the library asset's;
// a library photo without an identifier has none.
QFuture<std::optional<QImage>> photoThumbnail(const SimilarPhoto &photo, double points);

// Replaces what the file and photo loaders ask for (the pixel size they
// received); an empty function restores the real loaders.
void setFileLoaderForTesting(std::function<std::optional<QImage>(const QString &, UnusedFileKind, double)> loader);

} // namespace ThumbnailLoader

// Thumbnails of a list's rows, by key: asked once, kept while the list lives;
// a reload keeps the old picture until the new one is ready.
class ThumbnailCache : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailCache(QObject *parent = nullptr) : QObject(parent) {}

    // The loaded image, none before (or without) one.
    std::optional<QImage> image(const QString &key) const;
    // Starts `load` unless the key was asked already.
    void request(const QString &key, const std::function<QFuture<std::optional<QImage>>()> &load);

signals:
    void loaded(const QString &key);

private:
    QHash<QString, QImage> m_images;
    QSet<QString> m_asked;
};
