#include "inventories/VolumeStatsReader.h"

#include "inventories/MountPolicy.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/VolumeCapacity.h"
#include "rules/FileSizer.h"

#include <QFileInfo>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace VolumeStatsReader {
namespace {

// The "files" folders of the Trash folders at the top of the home folder's
// disk: real folders of ours on the home folder's device.
QStringList homeDiskTrashFiles()
{
    char buffer[PATH_MAX];
    const QString home = homeFolderPath();
    struct stat homeValues {};
    if (!::realpath(NativeName::bytes(home).constData(), buffer) || ::stat(buffer, &homeValues) != 0)
        return {};
    QStringList mountPoints;
    for (const MountPolicy::Mount &mount : MountPolicy::readMounts())
        mountPoints.append(mount.mountPoint);
    const QString topdir = MountPolicy::innermostMountPoint(mountPoints, standardizePath(NativeName::text(buffer)));
    const QString base = topdir == QLatin1String("/") ? QString() : topdir;
    const QString uid = QString::number(::getuid());
    QStringList found;
    for (const QString &top : {base + QStringLiteral("/.Trash/") + uid, base + QStringLiteral("/.Trash-") + uid}) {
        const QString files = top + QStringLiteral("/files");
        bool ours = true;
        for (const QString &folder : {top, files}) {
            struct stat st {};
            ours = ours && ::lstat(NativeName::bytes(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
                && st.st_uid == ::getuid() && st.st_dev == homeValues.st_dev;
        }
        if (ours && files != AppPaths::trashFilesFolder())
            found.append(files);
    }
    return found;
}

} // namespace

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
    QStringList folders = homeDiskTrashFiles();
    if (QFileInfo::exists(AppPaths::trashFilesFolder()))
        folders.prepend(AppPaths::trashFilesFolder());
    qint64 bytes = 0;
    try {
        for (const QString &files : std::as_const(folders))
            bytes += FileSizer::directorySize(files).bytes;
    } catch (const CancelledError &) {
        return 0;
    }
    return bytes;
}

} // namespace VolumeStatsReader
