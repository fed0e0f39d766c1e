#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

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
    // Free space only the system may use (ext4's blocks reserved for root):
    // neither used nor available.
    qint64 reservedCapacity = 0;

    bool operator==(const VolumeStats &) const = default;

    // The figures `df` shows. Used: the capacity less the available and the
    // reserved space (f_blocks − f_bfree), never below 0.
    qint64 usedBytes() const;
    // Used ÷ (used + available) in whole percent, rounded up as `df` rounds;
    // none when both are 0.
    std::optional<int> usedPercent() const;

    // The placeholder before the first reading: "—", "/", all sizes 0, the
    // distant past.
    static const VolumeStats &empty();
};

size_t qHash(const VolumeStats &stats, size_t seed = 0);
