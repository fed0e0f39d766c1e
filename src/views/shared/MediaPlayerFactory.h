#pragma once
#include <QImage>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

// A player of one media file inside a preview: its view, and play/stop.
class PreviewPlayer {
public:
    virtual ~PreviewPlayer() = default;
    // The widget that shows the video (an empty surface for audio).
    virtual QWidget *view() = 0;
    // Starts playing `path` from its beginning, replacing what played before.
    virtual void play(const QString &path) = 0;
    // Pauses and lets the file go.
    virtual void stop() = 0;
};

// Decodes the first frame of a video. The application's player uses Qt
// Multimedia where the build has it and gives nothing otherwise; tests put a
// fake in its place.
class MediaPlayerFactory {
public:
    virtual ~MediaPlayerFactory() = default;

    // The frame at time zero, its orientation applied, its longer side at
    // most `maxPixelSize`; none when it cannot be decoded. Blocks until then
    // (bounded by a time-out): call it on a worker thread.
    virtual std::optional<QImage> firstFrame(const QString &path, int maxPixelSize) = 0;

    // A player for the preview of the personal files' detail, its view a
    // child of `parent`; none when this build cannot play media.
    virtual std::unique_ptr<PreviewPlayer> makePreviewPlayer(QWidget *parent);

    // True when this build can decode videos at all.
    static bool available();

    static MediaPlayerFactory &shared();
    // Null restores the application's player.
    static void setSharedForTesting(MediaPlayerFactory *factory);
};
