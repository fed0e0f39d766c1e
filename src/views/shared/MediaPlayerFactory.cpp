#include "views/shared/MediaPlayerFactory.h"

#include "platform/MediaBackend.h"
#include "platform/ProcessRunner.h"
#include "platform/SystemPaths.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <atomic>

namespace {

// Media objects are never made in this process for a thumbnail: a backend
// without its plugins ends the process that makes a player (Qt's GStreamer
// backend does, on any thread). The frame helper takes that risk instead.
constexpr int kFrameTimeoutMs = 10'000;
constexpr int kProbeTimeoutMs = 5'000;
constexpr int kLargestFrame = 4096; // the helper's own bound

QString frameHelper()
{
    const QString helper = SystemPaths::tool(SystemPaths::MediaFrame);
    const QFileInfo info(helper);
    return info.isFile() && info.isExecutable() ? helper : QString();
}

ProcessRequest helperRequest(const QString &helper, const QStringList &arguments, int timeoutMs)
{
    ProcessRequest request;
    request.program = helper;
    request.arguments = arguments;
    request.timeoutMs = timeoutMs;
    request.setEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The backend's plugin registry goes to our cache folder, not the home's.
    for (const auto &[name, value] : MediaBackend::environment())
        request.setEnvironment.insert(name, value);
    return request;
}

#ifdef SWEEPSTEAD_HAVE_MULTIMEDIA
class HelperFramePlayer : public MediaPlayerFactory {
public:
    std::optional<QImage> firstFrame(const QString &path, int maxPixelSize) override
    {
        const QString helper = frameHelper();
        if (helper.isEmpty() || maxPixelSize < 1)
            return std::nullopt;
        const int bound = std::min(maxPixelSize, kLargestFrame);
        ProcessRequest request = helperRequest(
            helper, {QStringLiteral("--frame"), path, QString::number(bound)}, kFrameTimeoutMs);
        // A PNG of the bounded frame stays below its raw size plus headers.
        request.outputLimit = qint64(bound) * bound * 4 + 64 * 1024;
        const ProcessResult result = ProcessRunner::shared().run(request);
        if (!result.succeeded())
            return std::nullopt;
        QBuffer png;
        png.setData(result.standardOutput);
        png.open(QBuffer::ReadOnly); // the helper's output, in memory
        QImageReader reader(&png, "png");
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > bound || size.height() > bound)
            return std::nullopt;
        QImage frame = reader.read();
        if (frame.isNull())
            return std::nullopt;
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

// The helper's answer whether players can be made, per helper (tests point
// at fakes one after another).
struct PlayerProbe {
    QMutex lock;
    QString tool;
    std::optional<bool> canMake;
};

PlayerProbe &playerProbe()
{
    static PlayerProbe probe;
    return probe;
}

MediaPlayerFactory &applicationPlayer()
{
#ifdef SWEEPSTEAD_HAVE_MULTIMEDIA
    static HelperFramePlayer player;
#else
    static NoPlayer player;
#endif
    return player;
}

} // namespace

bool MediaPlayerFactory::canMakePlayers()
{
    if (!available())
        return false;
    const QString tool = SystemPaths::tool(SystemPaths::MediaFrame);
    PlayerProbe &probe = playerProbe();
    {
        QMutexLocker locker(&probe.lock);
        if (probe.canMake && probe.tool == tool)
            return *probe.canMake;
    }
    // Asked without the lock held, so the GUI thread's look at the answer
    // never waits for a probe.
    const QString helper = frameHelper();
    const bool canMake = !helper.isEmpty()
                         && ProcessRunner::shared()
                                .run(helperRequest(helper, {QStringLiteral("--probe")}, kProbeTimeoutMs))
                                .succeeded();
    QMutexLocker locker(&probe.lock);
    probe.tool = tool;
    probe.canMake = canMake;
    return canMake;
}

std::optional<bool> MediaPlayerFactory::knownCanMakePlayers() const
{
    if (!available())
        return false;
    PlayerProbe &probe = playerProbe();
    QMutexLocker locker(&probe.lock);
    if (probe.tool != SystemPaths::tool(SystemPaths::MediaFrame))
        return std::nullopt;
    return probe.canMake;
}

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
