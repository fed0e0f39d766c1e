#pragma once
#include "model/EnumText.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// What the user should do with a folder of the space map.
enum class SpaceGuidance { lookIntoRemove, lookIntoMove, leaveAlone };
template <>
struct EnumText<SpaceGuidance> {
    static constexpr std::array<std::u16string_view, 3> names{u"lookIntoRemove", u"lookIntoMove", u"leaveAlone"};
};

// A system volume that the map lists but never offers for removal.
struct ProtectedSystemVolume {
    QString title;
    QString path; // identity
    std::optional<qint64> measuredBytes;
    QString summary;
    QString detail;
    QString systemImage;

    bool operator==(const ProtectedSystemVolume &) const = default;
    QJsonObject toJson() const;
    static ProtectedSystemVolume fromJson(const QJsonObject &object); // throws JsonDecodeError
};

// One sized folder (or file) of the map, with its measured children. Its
// size is its share of the disk (a file with n hard links counts 1/n per
// link), so folders add up; what removing it frees can be less (a file with
// a link outside it stays) and is kept beside it when it differs.
struct SpaceBucket {
    QString id;
    QString title;
    QString path;
    qint64 size = 0;
    std::optional<qint64> reclaimableBytes; // what removing it frees, when not `size`
    SpaceGuidance guidance = SpaceGuidance::leaveAlone;
    QString reason;
    std::optional<QString> actionHint;
    QString systemImage;
    std::optional<QDateTime> lastModified;
    QList<SpaceBucket> children;
    // A disk of its own mounted in the home folder: the bytes used on that
    // disk, which its folders are a share of (the map's other folders are a
    // share of the home folder's disk). None elsewhere.
    std::optional<qint64> diskUsedBytes;

    bool operator==(const SpaceBucket &other) const;

    // What removing the bucket frees: `reclaimableBytes`, else its size.
    qint64 reclaimable() const { return reclaimableBytes.value_or(size); }
    // Sets both figures; `reclaimableBytes` is kept only when it differs.
    void setSizes(qint64 share, qint64 freed);
    // Files of it that keep a hard link outside it: its share exceeds what
    // removing it frees.
    bool holdsSharedFiles() const { return reclaimable() < size; }

    // "14 days idle", "1 month idle", "7 months idle", "1 year idle", …; none
    // below 14 days or without a date.
    std::optional<QString> idleLabel() const;
    // Whether the map treats the bucket as a folder of developer projects.
    // Reads the effective project search roots afresh; the overload takes
    // roots the caller already has.
    bool isProjectsFolder() const;
    bool isProjectsFolder(const QStringList &searchRoots) const;

    // The first bucket with `id` anywhere in the trees, parents before children.
    static std::optional<SpaceBucket> find(const QList<SpaceBucket> &buckets, const QString &id);
    // Depth first, parents first: appends each bucket whose path is not yet in
    // `seen` (and records it); a bucket already seen is skipped with its subtree.
    static void flattenUnique(const QList<SpaceBucket> &buckets, QSet<QString> &seen, QList<SpaceBucket> &out);
    static QList<SpaceBucket> flattenUnique(const QList<SpaceBucket> &buckets);
    // The trees with every folder at least as large as the children that lie
    // inside it: a folder is never shown smaller than what it holds.
    static QList<SpaceBucket> coveringChildren(QList<SpaceBucket> buckets);

    QJsonObject toJson() const;
    static SpaceBucket fromJson(const QJsonObject &object); // throws JsonDecodeError
};

// The sized folder tree of the start-up volume.
struct SpaceMapReport {
    QList<SpaceBucket> roots;
    QList<ProtectedSystemVolume> protectedVolumes;
    qint64 volumeUsedBytes = 0;
    qint64 measuredBytes = 0;
    qint64 unaccountedBytes = 0; // never below 0

    bool operator==(const SpaceMapReport &) const = default;

    // No roots, no protected volumes, all counts 0.
    static const SpaceMapReport &empty();

    QJsonObject toJson() const;
    static SpaceMapReport fromJson(const QJsonObject &object); // throws JsonDecodeError
};

size_t qHash(const ProtectedSystemVolume &volume, size_t seed = 0);
size_t qHash(const SpaceBucket &bucket, size_t seed = 0);
size_t qHash(const SpaceMapReport &report, size_t seed = 0);
