#include "views/shared/MediaPlayerFactory.h"

#include <atomic>

#ifdef SWEEPSTEAD_HAVE_MULTIMEDIA
#include <QEventLoop>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#endif

namespace {

#ifdef SWEEPSTEAD_HAVE_MULTIMEDIA
constexpr int kFrameTimeoutMs = 5000;

// A player of its own per call, living on the calling worker for the length
// of a local event loop: nothing is shared between threads.
class MultimediaPlayer : public MediaPlayerFactory {
public:
    std::optional<QImage> firstFrame(const QString &path, int maxPixelSize) override
    {
        QMediaPlayer player;
        QVideoSink sink;
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        std::optional<QImage> frame;
        player.setVideoSink(&sink);
        QObject::connect(&sink, &QVideoSink::videoFrameChanged, &loop, [&](const QVideoFrame &video) {
            if (frame || !video.isValid())
                return;
            QImage image = video.toImage();
            if (image.isNull())
                return;
            frame = std::move(image);
            loop.quit();
        });
        QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
        QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::EndOfMedia)
                loop.quit();
        });
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        player.setAudioOutput(nullptr);
        player.setSource(QUrl::fromLocalFile(path));
        player.play();
        timeout.start(kFrameTimeoutMs);
        if (!frame)
            loop.exec();
        player.stop();
        if (!frame)
            return std::nullopt;
        const int longer = std::max(frame->width(), frame->height());
        if (maxPixelSize > 0 && longer > maxPixelSize)
            return frame->scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return frame;
    }
};
#else
// A build without Qt Multimedia decodes no video.
class NoPlayer : public MediaPlayerFactory {
public:
    std::optional<QImage> firstFrame(const QString &, int) override { return std::nullopt; }
};
#endif

std::atomic<MediaPlayerFactory *> g_testing{nullptr};

MediaPlayerFactory &applicationPlayer()
{
#ifdef SWEEPSTEAD_HAVE_MULTIMEDIA
    static MultimediaPlayer player;
#else
    static NoPlayer player;
#endif
    return player;
}

} // namespace

bool MediaPlayerFactory::available()
{
#ifdef SWEEPSTEAD_HAVE_MULTIMEDIA
    return true;
#else
    return false;
#endif
}

MediaPlayerFactory &MediaPlayerFactory::shared()
{
    if (MediaPlayerFactory *testing = g_testing.load())
        return *testing;
    return applicationPlayer();
}

void MediaPlayerFactory::setSharedForTesting(MediaPlayerFactory *factory) { g_testing.store(factory); }
