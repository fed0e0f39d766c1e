#include "inventories/VolumeStatsReader.h"


#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/PathUtils.h"
#include "platform/VolumeCapacity.h"
#include "rules/FileSizer.h"

#include <QFileInfo>

namespace VolumeStatsReader {

VolumeStats current(bool includeTrash)
{
    const QString home = homeFolderPath();
    VolumeStats stats;
    stats.volumeName = QStringLiteral("Macintosh HD");
    if (const std::optional<VolumeCapacityReading> reading = VolumeCapacityReader::shared().read(home)) {
        stats.volumeName = reading->name.value_or(stats.volumeName);
        stats.totalCapacity = reading->totalCapacity.value_or(0);
        stats.availableCapacity = reading->availableCapacity.value_or(0);
        stats.availableImportant = reading->availableImportant.value_or(stats.availableCapacity);
        stats.reservedCapacity = reading->reservedCapacity.value_or(0);
    }
    stats.trashBytes = includeTrash ? trashSize() : 0;
    stats.volumePath = home;
    stats.refreshedAt = Clock::current().now();
    return stats;
}

qint64 trashSize()
{
    const QString files = AppPaths::trashFilesFolder();
    if (!QFileInfo::exists(files))
        return 0;
    try {
        return FileSizer::directorySize(files).bytes;
    } catch (const CancelledError &) {
        return 0;
    }
}

} // namespace VolumeStatsReader
