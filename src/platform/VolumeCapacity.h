#pragma once
#include <QString>
#include <optional>

struct statvfs;

// The capacities of the volume that holds a path, as the system reports them.
struct VolumeCapacityReading {
    std::optional<QString> name;
    std::optional<qint64> totalCapacity;
    std::optional<qint64> availableCapacity;
    // Space the system would free for important work (purgeable files); Linux
    // reports no such value.
    std::optional<qint64> availableImportant;
    // Free space kept for the system (root's reserved blocks): free, but not
    // available to the user.
    std::optional<qint64> reservedCapacity;

    // The capacities of a statvfs reading as `df` counts them: total
    // f_blocks, available f_bavail, reserved f_bfree − f_bavail, each in
    // units of f_frsize (f_bsize where that is 0).
    static VolumeCapacityReading fromStatvfs(const struct statvfs &values);
};

class VolumeCapacityReader {
public:
    virtual ~VolumeCapacityReader() = default;
    // None when the volume cannot be read at all.
    virtual std::optional<VolumeCapacityReading> read(const QString &path) = 0;

    // The reader in force for the process; tests may replace it.
    static VolumeCapacityReader &shared();
    static void setSharedForTesting(VolumeCapacityReader *reader); // nullptr restores the real one
};
