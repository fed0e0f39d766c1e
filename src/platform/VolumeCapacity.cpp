#include "platform/VolumeCapacity.h"

#include <QStorageInfo>
#include <atomic>

namespace {

// The statfs of the path's mount, through Qt.
class StorageInfoReader : public VolumeCapacityReader {
public:
    std::optional<VolumeCapacityReading> read(const QString &path) override
    {
        const QStorageInfo info(path);
        if (!info.isValid() || !info.isReady())
            return std::nullopt;
        VolumeCapacityReading reading;
        if (const QString name = info.name(); !name.isEmpty())
            reading.name = name;
        if (info.bytesTotal() >= 0)
            reading.totalCapacity = info.bytesTotal();
        if (info.bytesAvailable() >= 0)
            reading.availableCapacity = info.bytesAvailable();
        return reading;
    }
};

std::atomic<VolumeCapacityReader *> g_override{nullptr};

} // namespace

VolumeCapacityReader &VolumeCapacityReader::shared()
{
    if (VolumeCapacityReader *reader = g_override.load())
        return *reader;
    static StorageInfoReader real;
    return real;
}

void VolumeCapacityReader::setSharedForTesting(VolumeCapacityReader *reader) { g_override.store(reader); }
