#pragma once
#include <QString>
#include <optional>

// The capacities of the volume that holds a path, as the system reports them.
struct VolumeCapacityReading {
    std::optional<QString> name;
    std::optional<qint64> totalCapacity;
    std::optional<qint64> availableCapacity;
    // Space the system would free for important work (purgeable files); Linux
    // reports no such value.
    std::optional<qint64> availableImportant;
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
