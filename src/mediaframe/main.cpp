// sweepstead-media-frame: the first frame of a video as PNG, taken in a
// process of its own. A media backend that lacks its plugins ends the process
// that makes a player; here that ends only this helper, never the window.
//
//   sweepstead-media-frame --probe
//       exits 0 when this machine's media backend can make a player
//   sweepstead-media-frame --frame PATH MAX_PIXELS
//       writes the frame at time zero of the regular file PATH, its longer
//       side at most MAX_PIXELS, as PNG on standard output and exits 0;
//       exits 1 with nothing on standard output when there is no frame
#include "platform/AtomicFile.h"
#include "platform/BoundedFile.h"
#include "platform/MediaBackend.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

constexpr int kFrameTimeoutMs = 5000;
constexpr int kLargestPixels = 4096;

std::optional<QImage> firstFrame(QFile &video, const QString &path)
{
    QMediaPlayer player;
    QVideoSink sink;
    std::optional<QImage> frame;
    player.setVideoSink(&sink);
    player.setAudioOutput(nullptr);
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &player, [&](const QVideoFrame &video) {
        if (frame || !video.isValid())
            return;
        QImage image = video.toImage();
        if (image.isNull())
            return;
        frame = std::move(image);
        QCoreApplication::quit();
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &player, [] { QCoreApplication::quit(); });
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &player, [](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::EndOfMedia)
            QCoreApplication::quit();
    });
    QTimer::singleShot(kFrameTimeoutMs, &player, [] { QCoreApplication::quit(); });
    // The player reads through our descriptor; the path only names the kind.
    player.setSourceDevice(&video, QUrl::fromLocalFile(path));
    player.play();
    QCoreApplication::exec();
    player.stop();
    return frame;
}

} // namespace

int main(int argc, char **argv)
{
    // Only the PNG goes to standard output: whatever the media libraries
    // print goes to standard error.
    const int out = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Whoever started it: the backend's registry in our cache folder.
    MediaBackend::keepFilesInOurCache();
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();

    if (arguments.size() == 2 && arguments[1] == QLatin1String("--probe")) {
        QMediaPlayer player;
        QVideoSink sink;
        QAudioOutput audio;
        player.setVideoSink(&sink);
        player.setAudioOutput(&audio);
        return 0;
    }
    if (out < 0 || arguments.size() != 4 || arguments[1] != QLatin1String("--frame"))
        return 2;
    bool sized = false;
    const int maxPixels = arguments[3].toInt(&sized);
    if (!sized || maxPixels < 1 || maxPixels > kLargestPixels)
        return 2;
    const QString path = arguments[2];
    // Opened as the thumbnails open a user's file: a regular file only, never
    // through a link, never waiting on a pipe, and without changing its
    // access date where the system allows it (the Unused files list depends
    // on that date).
    QFile video;
    if (!BoundedFile::open(video, path, BoundedFile::kUserFile))
        return 1;
    std::optional<QImage> frame = firstFrame(video, path);
    if (!frame)
        return 1;
    if (std::max(frame->width(), frame->height()) > maxPixels)
        frame = frame->scaled(maxPixels, maxPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    if (!QImageWriter(&png, "png").write(*frame))
        return 1;
    return writeAllToDescriptor(out, png.data()) ? 0 : 1;
}
