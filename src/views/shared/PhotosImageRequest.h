#pragma once
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

// What a photo-library image manager reports with each result. A key that is
// absent is none; `cancelled` and `degraded` count only when they hold the
// Boolean true, `error` whatever it holds.
struct PhotosImageResultInfo {
    std::optional<QVariant> cancelled;
    std::optional<QVariant> error;
    std::optional<QVariant> degraded;
};

// A photo library's image manager: answers an image request by calling the
// handler, possibly several times (low-quality images first), on any thread.
class PhotosImageManager {
public:
    using Handler = std::function<void(const std::optional<QImage> &, const std::optional<PhotosImageResultInfo> &)>;
    virtual ~PhotosImageManager() = default;
    // Aspect-fill, exact resize, high quality, never over the network.
    virtual void requestImage(const QString &assetLocalIdentifier, QSize target, Handler handler) = 0;
};

// Makes an image request answer exactly once: the first final, cancelled or
// failed result, or the time-out with the best low-quality image so far.
// The answer is decided under the lock and delivered after unlocking, so a
// continuation that comes back here cannot deadlock.
class ThumbnailResumeState {
public:
    using Answer = std::optional<QImage>;

    // The answer to deliver when this result is the one that resumes.
    std::optional<Answer> finish(const Answer &image);
    std::optional<Answer> timeOut();
    void offerDegraded(const Answer &image);
    bool resumed() const;

private:
    mutable QMutex m_lock;
    bool m_resumed = false;
    Answer m_bestDegraded;
};

namespace PhotosImageRequest {

inline constexpr double timeOutSeconds = 1.5;

// Asks `manager` for the asset at `maxPixelSize` in both directions and
// answers `continuation` exactly once, on the thread that decides it (the
// manager's for a result, the GUI thread for the time-out, which runs on the
// shared DelayedCalls).
void requestPhotosImage(std::function<void(const std::optional<QImage> &)> continuation, PhotosImageManager &manager,
                        const QString &assetLocalIdentifier, double maxPixelSize);

// How the handler reads one result: finish, or keep a degraded image.
enum class Step { finish, keepDegraded };
Step stepFor(const std::optional<PhotosImageResultInfo> &info);

} // namespace PhotosImageRequest
