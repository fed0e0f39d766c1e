/*
 * Makes thumbnails on a small shared pool and hands them out as futures; `ThumbnailCache` turns
 * these into images by key. Screen scale and test loader are read on the calling thread and copied
 * into the job. Image files run directly on the pool, while library assets go through an image
 * manager whose callback completes a promise. A list calls `request` for a row, then reads `image`
 * once `loaded` names its key.
 */
#include "views/shared/ThumbnailLoader.h"

#include "platform/FutureThen.h"
#include "platform/PhotoLibrary.h"
#include "views/shared/MediaThumbnails.h"
#include "views/shared/PhotosImageRequest.h"
#include "views/shared/ScreenScale.h"

#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace ThumbnailLoader {
namespace {

std::function<std::optional<QImage>(const QString &, UnusedFileKind, double)> &fileLoader()
{
    static std::function<std::optional<QImage>(const QString &, UnusedFileKind, double)> loader;
    return loader;
}

// The photo library as an image manager: one final answer, made on the pool.
class LibraryImageManager : public PhotosImageManager {
public:
    void requestImage(const QString &assetLocalIdentifier, QSize target, Handler handler) override
    {
        // Looked up before the job is queued, so the job asks the library that was current at the
        // time of the request. It holds a plain pointer, so that library must outlive the job.
        PhotoLibrary *library = &PhotoLibrary::current();
        QThreadPool *threads = &pool();
        threads->start([library, assetLocalIdentifier, target, handler] {
            // The handler runs on a pool thread, not on the one that asked.
            handler(library->requestImage(assetLocalIdentifier, true, target), PhotosImageResultInfo{});
        });
    }
};

} // namespace

QThreadPool &pool()
{
    // Created on first use and not deleted: a `QThreadPool` destructor waits for its running jobs,
    // which would hold up the exit of the program.
    static QThreadPool *instance = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(2);
        p->setThreadPriority(QThread::LowPriority);
        return p;
    }();
    return *instance;
}

QFuture<std::optional<QImage>> fileThumbnail(const QString &path, UnusedFileKind kind, double points)
{
    const double px = ScreenScale::pixels(points);
    // A copy, so that replacing the loader later neither affects a queued job nor races with it.
    auto loader = fileLoader();
    return QtConcurrent::run(&pool(), [path, kind, px, loader] {
        return loader ? loader(path, kind, px) : MediaThumbnails::fileThumbnail(path, kind, px);
    });
}

QFuture<std::optional<QImage>> photoThumbnail(const SimilarPhoto &photo, double points)
{
    const double px = ScreenScale::pixels(points);
    if (photo.source == SimilarPhotoSource::photosLibrary) {
        // Answered with a ready future holding no image, so callers handle this like a failed load
        // and no pool thread is used.
        if (!photo.assetLocalIdentifier)
            return QtFuture::makeReadyFuture(std::optional<QImage>());
        // An identifier the library does not know (every one while it is not
        // available) answers none at once.
        if (!(px >= 1) || !PhotoLibrary::current().asset(*photo.assetLocalIdentifier))
            return QtFuture::makeReadyFuture(std::optional<QImage>());
        // Static so that it is still there when this function has returned and the request is
        // under way; it has no state for requests to share.
        static LibraryImageManager manager;
        // `QPromise` can only be moved, while a `std::function` callback must be copyable, hence
        // the shared pointer; it also keeps the promise alive until the callback has run.
        auto promise = std::make_shared<QPromise<std::optional<QImage>>>();
        QFuture<std::optional<QImage>> future = promise->future();
        promise->start();
        PhotosImageRequest::requestPhotosImage(
            [promise](const std::optional<QImage> &image) {
                // Relies on the single final answer the manager gives: the promise takes one
                // result and is then finished, even when there is no image.
                promise->addResult(image);
                promise->finish();
            },
            manager, *photo.assetLocalIdentifier, px);
        return future;
    }
    auto loader = fileLoader();
    const QString path = photo.path;
    return QtConcurrent::run(&pool(), [path, px, loader] {
        return loader ? loader(path, UnusedFileKind::photo, px) : MediaThumbnails::imageThumbnail(path, px);
    });
}

void setFileLoaderForTesting(std::function<std::optional<QImage>(const QString &, UnusedFileKind, double)> loader)
{
    fileLoader() = std::move(loader);
}

} // namespace ThumbnailLoader

std::optional<QImage> ThumbnailCache::image(const QString &key) const
{
    const auto it = m_images.constFind(key);
    if (it == m_images.constEnd())
        return std::nullopt;
    return *it;
}

void ThumbnailCache::request(const QString &key, const std::function<QFuture<std::optional<QImage>>()> &load)
{
    if (m_asked.contains(key))
        return;
    // Marked before loading, so a second request meanwhile starts nothing. The key stays marked
    // after a failure too, so a picture that could not be made is not tried again on each repaint.
    m_asked.insert(key);
    thenOn(load(), this, [this, key](const std::optional<QImage> &image) {
        // A null image counts as none: nothing is stored and no signal is sent, so the row keeps
        // what it shows.
        if (!image || image->isNull())
            return;
        m_images.insert(key, *image);
        emit loaded(key);
    });
}
