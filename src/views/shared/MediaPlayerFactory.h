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

// Decodes the first frame of a video and makes the preview's players. A media
// backend that lacks its plugins ends the process that makes a player (Qt's
// GStreamer backend does, on any thread), so the application's factory takes
// frames in a helper process (`SystemPaths::MediaFrame`, built with Qt
// Multimedia) and makes preview players only after that helper showed that
// players can be made. Tests put a fake in its place.
class MediaPlayerFactory {
public:
    virtual ~MediaPlayerFactory() = default;

    // The frame at time zero, its longer side at most `maxPixelSize`; none
    // when there is no helper, no backend or decoder, or the helper fails.
    // Blocks until then (bounded by a time-out): call it on a worker thread.
    virtual std::optional<QImage> firstFrame(const QString &path, int maxPixelSize) = 0;

    // Whether players can be made in this process: asked of the helper once
    // (per helper). Blocks for that run: call it on a worker thread.
    virtual bool canMakePlayers();
    // The answer already known, none before the first ask; never blocks.
    virtual std::optional<bool> knownCanMakePlayers() const;

    // A player for the preview of the personal files' detail, its view a
    // child of `parent`; none when this build cannot play media. Only after
    // players are known to be possible (`knownCanMakePlayers`).
    virtual std::unique_ptr<PreviewPlayer> makePreviewPlayer(QWidget *parent);

    // True when this build can decode videos at all.
    static bool available();

    static MediaPlayerFactory &shared();
    // Null restores the application's player.
    static void setSharedForTesting(MediaPlayerFactory *factory);
};
