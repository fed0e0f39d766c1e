#include "platform/VolumeCapacity.h"

#include <QStorageInfo>
#include <atomic>

namespace {

// Most Linux volumes carry no label: the root file system then goes by the
// name the desktop's file managers give it, any other mount by its folder.
QString volumeName(const QStorageInfo &info)
{
    if (const QString label = info.name(); !label.isEmpty())
        return label;
    const QString root = info.rootPath();
    if (root == QLatin1String("/"))
        return QStringLiteral("File System");
    return root.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
}

// The statfs of the path's mount, through Qt.
class StorageInfoReader : public VolumeCapacityReader {
public:
    std::optional<VolumeCapacityReading> read(const QString &path) override
    {
        const QStorageInfo info(path);
        if (!info.isValid() || !info.isReady())
            return std::nullopt;
        VolumeCapacityReading reading;
        if (const QString name = volumeName(info); !name.isEmpty())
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
