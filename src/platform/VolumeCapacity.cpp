/*
 * Reads a volume's size and free space through statvfs and its name through QStorageInfo, then
 * turns block counts into bytes. Both must succeed, or there is no reading. Callers go through
 * `shared()`, which prefers a reader set by tests.
 */
#include "platform/VolumeCapacity.h"

#include "platform/NativeName.h"

#include <QFile>
#include <QStorageInfo>
#include <algorithm>
#include <atomic>
#include <limits>
#include <sys/statvfs.h>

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
    // Skipping empty sections, "/media/ann/USB" gives "USB".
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
        struct statvfs values {};
        if (::statvfs(NativeName::bytes(path).constData(), &values) != 0)
            return std::nullopt;
        VolumeCapacityReading reading = VolumeCapacityReading::fromStatvfs(values);
        // An empty name leaves the reading's own default in place.
        if (const QString name = volumeName(info); !name.isEmpty())
            reading.name = name;
        return reading;
    }
};

std::atomic<VolumeCapacityReader *> g_override{nullptr};

} // namespace

VolumeCapacityReading VolumeCapacityReading::fromStatvfs(const struct statvfs &values)
{
    // Counts are in fragments, or in f_bsize units when f_frsize is 0. Blocks are capped before
    // multiplying, so the product fits qint64: with a unit of 4096 the cap is 2^51 - 1 blocks. The
    // 1 prevents a division by zero.
    const auto bytes = [unit = values.f_frsize ? values.f_frsize : values.f_bsize](fsblkcnt_t blocks) {
        return qint64(std::min<unsigned long long>(blocks, std::numeric_limits<qint64>::max() / std::max(1ul, unit))
                      * unit);
    };
    VolumeCapacityReading reading;
    reading.totalCapacity = bytes(values.f_blocks);
    reading.availableCapacity = bytes(values.f_bavail);
    // The counts are unsigned, so the comparison prevents a wrap to a huge value. With 100 free,
    // 95 available and a unit of 4096, 5 * 4096 = 20480 bytes are reserved.
    reading.reservedCapacity = values.f_bfree > values.f_bavail ? bytes(values.f_bfree - values.f_bavail) : 0;
    return reading;
}

VolumeCapacityReader &VolumeCapacityReader::shared()
{
    if (VolumeCapacityReader *reader = g_override.load())
        return *reader;
    static StorageInfoReader real;
    return real;
}

void VolumeCapacityReader::setSharedForTesting(VolumeCapacityReader *reader) { g_override.store(reader); }
