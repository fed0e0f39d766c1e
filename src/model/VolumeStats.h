#pragma once
#include <QDateTime>
#include <QString>

// The volume that holds the home folder, read at one moment (read by
// VolumeStatsReader).
struct VolumeStats {
    QString volumeName;
    QString volumePath;
    qint64 totalCapacity = 0;
    qint64 availableCapacity = 0;
    qint64 availableImportant = 0;
    qint64 trashBytes = 0;
    QDateTime refreshedAt;

    bool operator==(const VolumeStats &) const = default;

    // The placeholder before the first reading: "—", "/", all sizes 0, the
    // distant past.
    static const VolumeStats &empty();
};

size_t qHash(const VolumeStats &stats, size_t seed = 0);
