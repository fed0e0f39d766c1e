#pragma once
#include <QImage>
#include <QString>
#include <optional>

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

    // True when this build can decode videos at all.
    static bool available();

    static MediaPlayerFactory &shared();
    // Null restores the application's player.
    static void setSharedForTesting(MediaPlayerFactory *factory);
};
