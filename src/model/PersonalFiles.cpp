/*
 * Holds the stored thresholds for unused files and the grouping of similar photos. Preferences
 * travel from stored bytes through JSON decoding and clamping to the byte limits a scan takes; the
 * JSON keys and the per-kind fields are both chosen by file kind, so one loop over the kinds
 * serves reading, writing and clamping. Photo groups are sorted best first when built, and their
 * id and suggested photo follow from that order. Taking photos out of a group therefore builds a
 * new one instead of editing the old.
 */
#include "model/PersonalFiles.h"

#include "model/AgeLabel.h"
#include "model/Hashing.h"
#include "platform/Json.h"
#include "platform/PathUtils.h"
#include "platform/Preferences.h"

#include <QSet>
#include <algorithm>
#include <limits>

namespace {
// Changing this key leaves thresholds saved under the old one unread, and load() then returns the
// defaults.
const QString kPreferencesKey = QStringLiteral("sweepstead.unusedFilePreferences");

const QString kShowAllFiles = QStringLiteral("showAllFiles");

// The JSON keys of the per-kind thresholds, in kind order.
QString afterDaysKey(UnusedFileKind kind)
{
    // Indexed by the enum's numeric value, so the order must match UnusedFileKind exactly; a kind
    // added there needs an entry here, or at() is asked for an index past the end.
    static const QStringList keys = {QStringLiteral("afterDaysDocument"), QStringLiteral("afterDaysPhoto"),
                                     QStringLiteral("afterDaysVideo"),    QStringLiteral("afterDaysAudio"),
                                     QStringLiteral("afterDaysArchive"),  QStringLiteral("afterDaysOther")};
    return keys.at(int(kind));
}

// The same indexing rule as in afterDaysKey: one entry per kind, in enum order.
QString minSizeMBKey(UnusedFileKind kind)
{
    static const QStringList keys = {QStringLiteral("minSizeMBDocument"), QStringLiteral("minSizeMBPhoto"),
                                     QStringLiteral("minSizeMBVideo"),    QStringLiteral("minSizeMBAudio"),
                                     QStringLiteral("minSizeMBArchive"),  QStringLiteral("minSizeMBOther")};
    return keys.at(int(kind));
}

// A stored count far outside int is held at the nearest int; clamping then
// brings it into range.
int requireIntField(const QJsonObject &o, const QString &key)
{
    const qint64 value = Json::requireInt(o, key);
    // Narrowing 4294967297 straight to int would give 1, a believable threshold. Held first, it
    // becomes 2147483647, which clamped() then lowers to 3650 days or 10000 MiB.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

// MARK: UnusedFile

QString UnusedFile::lastUsedLabel() const
{
    const int n = ageDays;
    // Day 0 and anything below it read as today.
    if (n < 1)
        return QStringLiteral("Used today");
    if (n == 1)
        return QStringLiteral("Used yesterday");
    if (n < LongAgeTexts::kFirstMonthDay)
        return QStringLiteral("Used %1 days ago").arg(n);
    static const LongAgeTexts texts{QStringLiteral("Used 1 month ago"), QStringLiteral("Used %1 months ago"),
                                    QStringLiteral("Used 1 year ago"), QStringLiteral("Used %1 years ago")};
    return texts.forDays(n);
}

size_t qHash(const UnusedFile &v, size_t seed)
{
    // Covers every field the defaulted equality compares; a field added to the struct belongs here
    // too.
    return hashFields(seed, v.id, v.path, v.size, v.kind, v.lastUsed, v.ageDays);
}

// MARK: UnusedFilePreferences

namespace {
// The fields of one kind, writable or not as `prefs` is.
template <typename Prefs>
auto &afterDaysField(Prefs &prefs, UnusedFileKind kind)
{
    // Returns a reference, so clamped() and fromJson() can assign through it, while a const
    // `prefs` yields a read-only one. The kind `other` leaves the switch and shares the final
    // return.
    switch (kind) {
    case UnusedFileKind::document: return prefs.afterDaysDocument;
    case UnusedFileKind::photo: return prefs.afterDaysPhoto;
    case UnusedFileKind::video: return prefs.afterDaysVideo;
    case UnusedFileKind::audio: return prefs.afterDaysAudio;
    case UnusedFileKind::archive: return prefs.afterDaysArchive;
    case UnusedFileKind::other: break;
    }
    return prefs.afterDaysOther;
}

// Works as afterDaysField does, for the size thresholds.
template <typename Prefs>
auto &minSizeMBField(Prefs &prefs, UnusedFileKind kind)
{
    switch (kind) {
    case UnusedFileKind::document: return prefs.minSizeMBDocument;
    case UnusedFileKind::photo: return prefs.minSizeMBPhoto;
    case UnusedFileKind::video: return prefs.minSizeMBVideo;
    case UnusedFileKind::audio: return prefs.minSizeMBAudio;
    case UnusedFileKind::archive: return prefs.minSizeMBArchive;
    case UnusedFileKind::other: break;
    }
    return prefs.minSizeMBOther;
}
} // namespace

int UnusedFilePreferences::afterDays(UnusedFileKind kind) const { return afterDaysField(*this, kind); }

int UnusedFilePreferences::minSizeMB(UnusedFileKind kind) const { return minSizeMBField(*this, kind); }

UnusedFileScanOptions UnusedFilePreferences::scanOptions() const
{
    // The 64-bit type makes each product below 64-bit: the highest setting, 10000 MiB, is
    // 10,485,760,000 bytes, which does not fit in an int.
    constexpr qint64 kMebibyte = 1'048'576;
    // maxAgeDays stays unset, so the afterDays thresholds play no part in these options.
    UnusedFileScanOptions options;
    options.maxResults = 800;
    options.minBytesDocument = minSizeMBDocument * kMebibyte;
    options.minBytesPhoto = minSizeMBPhoto * kMebibyte;
    options.minBytesVideo = minSizeMBVideo * kMebibyte;
    options.minBytesAudio = minSizeMBAudio * kMebibyte;
    options.minBytesArchive = minSizeMBArchive * kMebibyte;
    options.minBytesOther = minSizeMBOther * kMebibyte;
    return options;
}

// There is no default case, which lets a compiler warn when a new kind is not handled; the last
// return serves values outside the enum.
qint64 UnusedFileScanOptions::minBytes(UnusedFileKind kind) const
{
    switch (kind) {
    case UnusedFileKind::document: return minBytesDocument;
    case UnusedFileKind::photo: return minBytesPhoto;
    case UnusedFileKind::video: return minBytesVideo;
    case UnusedFileKind::audio: return minBytesAudio;
    case UnusedFileKind::archive: return minBytesArchive;
    case UnusedFileKind::other: return minBytesOther;
    }
    return minBytesOther;
}

UnusedFilePreferences UnusedFilePreferences::clamped() const
{
    UnusedFilePreferences out = *this;
    // Reads from this object and writes to the copy. An age of -5 becomes 0, a size of 0 becomes 1
    // and a size of 20000 becomes 10000; showAllFiles is carried over by the copy.
    for (UnusedFileKind kind : allCases<UnusedFileKind>()) {
        afterDaysField(out, kind) = std::clamp(afterDays(kind), 0, kMaxAfterDays);
        minSizeMBField(out, kind) = std::clamp(minSizeMB(kind), kMinSizeMBLowest, kMinSizeMBHighest);
    }
    return out;
}

QJsonObject UnusedFilePreferences::toJson() const
{
    // Writes the values as they are, without clamping; load() brings them into range when they are
    // read back.
    QJsonObject o{{kShowAllFiles, showAllFiles}};
    for (UnusedFileKind kind : allCases<UnusedFileKind>()) {
        o.insert(afterDaysKey(kind), afterDays(kind));
        o.insert(minSizeMBKey(kind), minSizeMB(kind));
    }
    return o;
}

UnusedFilePreferences UnusedFilePreferences::fromJson(const QJsonObject &o)
{
    // A field that cannot be read throws out of the function, so a half-filled value is never
    // returned. The numbers are not yet clamped here.
    UnusedFilePreferences p;
    p.showAllFiles = Json::requireBool(o, kShowAllFiles);
    for (UnusedFileKind kind : allCases<UnusedFileKind>()) {
        afterDaysField(p, kind) = requireIntField(o, afterDaysKey(kind));
        minSizeMBField(p, kind) = requireIntField(o, minSizeMBKey(kind));
    }
    return p;
}

UnusedFilePreferences UnusedFilePreferences::load()
{
    const std::optional<QByteArray> stored = Preferences::data(kPreferencesKey);
    if (!stored)
        return UnusedFilePreferences();
    // One bad field discards the whole stored value, not just that threshold. Clamping comes after
    // decoding, so numbers that are readable but out of range are corrected rather than dropped.
    try {
        return fromJson(Json::parseObject(*stored)).clamped();
    } catch (const JsonDecodeError &) {
        return UnusedFilePreferences();
    }
}

void UnusedFilePreferences::save(const UnusedFilePreferences &preferences)
{
    Preferences::setData(kPreferencesKey, Json::compact(preferences.toJson()));
}

// MARK: SimilarPhoto

QString SimilarPhoto::resolutionLabel() const
{
    // Both sides must be known: 4000 by 0 gives the unknown text.
    if (pixelWidth > 0 && pixelHeight > 0)
        return QString::number(pixelWidth) + QChar(0x00D7) + QString::number(pixelHeight);
    return QStringLiteral("Unknown resolution");
}

// Drops every photo with this id, and returns the full list when none has it.
QList<SimilarPhoto> SimilarPhoto::excluding(const QList<SimilarPhoto> &photos, const QString &id)
{
    QList<SimilarPhoto> out;
    for (const SimilarPhoto &photo : photos)
        if (photo.id != id)
            out.append(photo);
    return out;
}

// Must filter exactly as excluding() does, or a group's reclaimable bytes would not match its
// removable photos.
qint64 SimilarPhoto::totalSizeExcluding(const QList<SimilarPhoto> &photos, const QString &id)
{
    qint64 total = 0;
    for (const SimilarPhoto &photo : photos)
        if (photo.id != id)
            total += photo.size;
    return total;
}

bool SimilarPhoto::containsLibraryPhoto(const QList<SimilarPhoto> &photos)
{
    return std::any_of(photos.begin(), photos.end(),
                       [](const SimilarPhoto &photo) { return photo.source == SimilarPhotoSource::photosLibrary; });
}

size_t qHash(const SimilarPhoto &v, size_t seed)
{
    // Every field that equality compares takes part.
    return hashFields(seed, v.id, v.path, v.assetLocalIdentifier, v.source, v.displayName, v.size, v.lastUsed,
                      v.pixelWidth, v.pixelHeight);
}

// MARK: SimilarPhotoGroup

namespace {
// Negative sides count as 0 before multiplying; otherwise -1 by -1 would score as one pixel. The
// factors are widened first because 50000 by 50000 exceeds an int.
qint64 pixelCount(const SimilarPhoto &photo)
{
    return qint64(std::max(photo.pixelWidth, 0)) * qint64(std::max(photo.pixelHeight, 0));
}

// Answers false for two photos equal in all three respects, as the sort requires of its ordering;
// such ties keep their given order.
bool betterPhoto(const SimilarPhoto &a, const SimilarPhoto &b)
{
    if (a.size != b.size)
        return a.size > b.size;
    const qint64 pixelsA = pixelCount(a), pixelsB = pixelCount(b);
    if (pixelsA != pixelsB)
        return pixelsA > pixelsB;
    return a.lastUsed > b.lastUsed;
}
} // namespace

SimilarPhotoGroup SimilarPhotoGroup::make(const QList<SimilarPhoto> &photos)
{
    SimilarPhotoGroup group;
    group.photos = photos;
    // Sorting must come before the id and keepId are taken, since both depend on the order. Photos
    // b (3 MB) and a (5 MB) give the id "a|b" and keepId "a".
    std::stable_sort(group.photos.begin(), group.photos.end(), betterPhoto);
    QStringList ids;
    for (const SimilarPhoto &photo : group.photos)
        ids.append(photo.id);
    group.id = ids.join(QLatin1Char('|'));
    // first() may not be called on an empty list.
    group.keepId = group.photos.isEmpty() ? QString() : group.photos.first().id;
    return group;
}

std::optional<SimilarPhoto> SimilarPhotoGroup::keptPhoto() const
{
    // The fallback to the first photo below covers a keepId that names no photo in the list.
    for (const SimilarPhoto &photo : photos)
        if (photo.id == keepId)
            return photo;
    if (photos.isEmpty())
        return std::nullopt;
    return photos.first();
}

// Rebuilding through make() picks keepId afresh, so the suggestion moves to the best remaining
// photo when the kept one goes. With files /p/a.jpg, /p/c.jpg and /p/trip/b.jpg, removing
// "/p/trip" leaves a group of two; removing /p/c.jpg as well leaves one photo, hence no group.
std::optional<SimilarPhotoGroup> SimilarPhotoGroup::removing(const QStringList &removedIds) const
{
    const QSet<QString> removed(removedIds.begin(), removedIds.end());
    auto isRemoved = [&](const SimilarPhoto &photo) {
        if (removed.contains(photo.id))
            return true;
        // A library photo's path is only for display, so it is matched by id alone and never
        // compared with removed folders.
        if (photo.source != SimilarPhotoSource::file)
            return false;
        return std::any_of(removed.begin(), removed.end(),
                           [&](const QString &id) { return PathMatch::isSameOrInside(photo.path, id); });
    };
    QList<SimilarPhoto> remaining;
    for (const SimilarPhoto &photo : photos)
        if (!isRemoved(photo))
            remaining.append(photo);
    if (remaining.size() < 2)
        return std::nullopt;
    return make(remaining);
}

size_t qHash(const SimilarPhotoGroup &v, size_t seed) { return hashFields(seed, v.id, v.photos, v.keepId); }
