/*
 * Turns a photo request that may report several results into one call of a continuation. Each
 * result passes stepFor(): a degraded image is put aside, anything else ends the wait. The result
 * callback and the time-out share one ThumbnailResumeState, whose lock and m_resumed flag let the
 * first to finish answer and silence the other.
 */
#include "views/shared/PhotosImageRequest.h"

#include "platform/DelayedCalls.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <cmath>

// The outer optional tells whether this caller may answer; the inner one is the image, which can
// be none. An empty final image falls back to the last degraded one offered.
std::optional<ThumbnailResumeState::Answer> ThumbnailResumeState::finish(const Answer &image)
{
    QMutexLocker locker(&m_lock);
    if (m_resumed)
        return std::nullopt;
    m_resumed = true;
    return image ? image : m_bestDegraded;
}

std::optional<ThumbnailResumeState::Answer> ThumbnailResumeState::timeOut()
{
    QMutexLocker locker(&m_lock);
    if (m_resumed)
        return std::nullopt;
    m_resumed = true;
    return m_bestDegraded;
}

void ThumbnailResumeState::offerDegraded(const Answer &image)
{
    QMutexLocker locker(&m_lock);
    // An empty result doesn't wipe out an image offered earlier.
    if (image)
        m_bestDegraded = image;
}

bool ThumbnailResumeState::resumed() const
{
    QMutexLocker locker(&m_lock);
    return m_resumed;
}

namespace PhotosImageRequest {
namespace {

bool isTrue(const std::optional<QVariant> &value)
{
    // An int 1 or the string "true" doesn't count, as just a real bool passes.
    return value && value->typeId() == QMetaType::Bool && value->toBool();
}

} // namespace

Step stepFor(const std::optional<PhotosImageResultInfo> &info)
{
    if (!info || isTrue(info->cancelled) || info->error)
        return Step::finish;
    return isTrue(info->degraded) ? Step::keepDegraded : Step::finish;
}

void requestPhotosImage(std::function<void(const std::optional<QImage> &)> continuation, PhotosImageManager &manager,
                        const QString &assetLocalIdentifier, double maxPixelSize)
{
    auto state = std::make_shared<ThumbnailResumeState>();
    auto answer = std::make_shared<std::function<void(const std::optional<QImage> &)>>(std::move(continuation));
    // 0.4 and NaN both give 1, 300.7 gives 300.
    const int side = int(std::max(1.0, std::min(std::floor(maxPixelSize), 1e6)));
    manager.requestImage(assetLocalIdentifier, QSize(side, side),
                         [state, answer](const std::optional<QImage> &image, const std::optional<PhotosImageResultInfo> &info) {
                             if (stepFor(info) == Step::keepDegraded) {
                                 state->offerDegraded(image);
                                 return;
                             }
                             // The continuation runs after finish() has released the lock.
                             if (const auto decided = state->finish(image))
                                 (*answer)(*decided);
                         });
    // The request is not cancelled at the time-out: later results find the
    // state answered and are dropped.
    DelayedCalls::shared().schedule(timeOutSeconds, QCoreApplication::instance(), [state, answer] {
        if (const auto decided = state->timeOut())
            (*answer)(*decided);
    });
}

} // namespace PhotosImageRequest
