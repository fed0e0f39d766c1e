#pragma once
#include "model/EnumText.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The kind of a personal file.
enum class UnusedFileKind { document, photo, video, audio, archive, other };
template <>
struct EnumText<UnusedFileKind> {
    static constexpr std::array<std::u16string_view, 6> names{u"document", u"photo",   u"video",
                                                              u"audio",    u"archive", u"other"};
};

// A large personal file not used for a long time.
struct UnusedFile {
    QString id;   // = path
    QString path; // standardised
    qint64 size = 0;
    UnusedFileKind kind = UnusedFileKind::other;
    QDateTime lastUsed;
    int ageDays = 0; // whole days from lastUsed to the scan, never negative

    bool operator==(const UnusedFile &) const = default;

    // "Used today", "Used yesterday", "Used 12 days ago", "Used 1 month ago", …
    QString lastUsedLabel() const;
};

// What the personal-files scan collects: one minimum allocated size per kind
// (an at-least test), at most `maxResults` files, and, when set, only files
// last used before now minus `maxAgeDays` days.
struct UnusedFileScanOptions {
    std::optional<int> maxAgeDays;
    int maxResults = 800;
    qint64 minBytesDocument = 0;
    qint64 minBytesPhoto = 0;
    qint64 minBytesVideo = 0;
    qint64 minBytesAudio = 0;
    qint64 minBytesArchive = 0;
    qint64 minBytesOther = 0;

    bool operator==(const UnusedFileScanOptions &) const = default;
    qint64 minBytes(UnusedFileKind kind) const;
};

// The user's thresholds for unused files, stored as JSON under
// "sweepstead.unusedFilePreferences".
struct UnusedFilePreferences {
    bool showAllFiles = false;
    int afterDaysDocument = 180;
    int afterDaysPhoto = 180;
    int afterDaysVideo = 180;
    int afterDaysAudio = 180;
    int afterDaysArchive = 90;
    int afterDaysOther = 90;
    int minSizeMBDocument = 2;
    int minSizeMBPhoto = 5;
    int minSizeMBVideo = 20;
    int minSizeMBAudio = 5;
    int minSizeMBArchive = 10;
    int minSizeMBOther = 25;

    static constexpr int kMaxAfterDays = 3650;
    static constexpr int kMinSizeMBLowest = 1;
    static constexpr int kMinSizeMBHighest = 10000;

    bool operator==(const UnusedFilePreferences &) const = default;

    // The age a file of `kind` must reach to be shown, and the size (MiB)
    // below which it is not collected.
    int afterDays(UnusedFileKind kind) const;
    int minSizeMB(UnusedFileKind kind) const;

    // No age limit, 800 results, each minimum = minSizeMB of its kind in MiB.
    UnusedFileScanOptions scanOptions() const;

    // Every age moved into 0…3650 and every size into 1…10000.
    UnusedFilePreferences clamped() const;

    // All thirteen keys, always written and all required when reading.
    QJsonObject toJson() const;
    static UnusedFilePreferences fromJson(const QJsonObject &object); // throws JsonDecodeError

    // The stored value, clamped; the defaults when nothing readable is stored.
    static UnusedFilePreferences load();
    static void save(const UnusedFilePreferences &preferences);
};

// Where a photo comes from: an image file or an asset of the photo library.
enum class SimilarPhotoSource { file, photosLibrary };
template <>
struct EnumText<SimilarPhotoSource> {
    static constexpr std::array<std::u16string_view, 2> names{u"file", u"photosLibrary"};
};

// One member of a group of similar photos.
struct SimilarPhoto {
    QString id;   // a file's standardised path, or "photos:" + the asset's identifier
    QString path; // a file's path, or a display path under "Photos Library/"
    std::optional<QString> assetLocalIdentifier;
    SimilarPhotoSource source = SimilarPhotoSource::file;
    QString displayName;
    qint64 size = 0;
    QDateTime lastUsed;
    int pixelWidth = 0; // 0 or less when unknown
    int pixelHeight = 0;

    bool operator==(const SimilarPhoto &) const = default;

    // "4000×3000", or "Unknown resolution".
    QString resolutionLabel() const;

    // The photos whose id differs from `id`, in order, and their total size.
    static QList<SimilarPhoto> excluding(const QList<SimilarPhoto> &photos, const QString &id);
    static qint64 totalSizeExcluding(const QList<SimilarPhoto> &photos, const QString &id);
    static bool containsLibraryPhoto(const QList<SimilarPhoto> &photos);
};

// Near-duplicate photos, best first, with the one suggested for keeping.
// Always built with `make`.
struct SimilarPhotoGroup {
    QString id; // the photos' ids joined with "|"
    QList<SimilarPhoto> photos;
    QString keepId; // the first photo's id; empty for an empty group

    bool operator==(const SimilarPhotoGroup &) const = default;

    // Sorts best first (larger, then more pixels, then used later; stable).
    static SimilarPhotoGroup make(const QList<SimilarPhoto> &photos);
    // The photo named by keepId, else the first; none for an empty group.
    std::optional<SimilarPhoto> keptPhoto() const;
    // The group without the removed photos (a removed file or folder path
    // also takes the file photos at or below it), rebuilt; none when fewer
    // than two photos remain.
    std::optional<SimilarPhotoGroup> removing(const QStringList &removedIds) const;
    // The photos other than the kept one, and their bytes.
    QList<SimilarPhoto> removablePhotos() const { return SimilarPhoto::excluding(photos, keepId); }
    qint64 reclaimableBytes() const { return SimilarPhoto::totalSizeExcluding(photos, keepId); }
    // `start` plus the reclaimable bytes of every group.
    static qint64 sumRemovableBytes(qint64 start, const QList<SimilarPhotoGroup> &groups);
};

size_t qHash(const UnusedFile &value, size_t seed = 0);
size_t qHash(const SimilarPhoto &value, size_t seed = 0);
size_t qHash(const SimilarPhotoGroup &value, size_t seed = 0);
