/*
 * Fills a statistics record for the home folder's volume and, on request, adds the allocated size
 * of the user's Trash folders. The capacities come from the shared capacity reader; the Trash
 * total joins the home Trash with the folders found at the top of other mounts. A failed reading
 * or a cancelled measurement leaves fallback values in the record instead of reaching the caller
 * as an error.
 */
#include "inventories/VolumeStatsReader.h"

#include "inventories/MountPolicy.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/VolumeCapacity.h"
#include "rules/FileSizer.h"

#include <QFileInfo>
#include <QPair>
#include <QSet>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace VolumeStatsReader {
namespace {

// The "files" folders of the Trash folders at the top of every mounted local
// disk: real folders of ours on that disk, each once.
QStringList diskTrashFiles()
{
    const QString uid = QString::number(::getuid());
    // Device and inode identify a folder whatever path leads to it, so a disk mounted in two
    // places counts once. The home Trash goes in first because trashSize() adds it on its own.
    QSet<QPair<quint64, quint64>> seen;
    struct stat homeTrash {};
    if (::stat(NativeName::bytes(AppPaths::trashFilesFolder()).constData(), &homeTrash) == 0)
        seen.insert({quint64(homeTrash.st_dev), quint64(homeTrash.st_ino)});
    QStringList found;
    for (const MountPolicy::Mount &mount : MountPolicy::readMounts()) {
        // A share on the network may not answer: its Trash is not looked for.
        if (!MountPolicy::isLocalDiskFileSystem(mount.fileSystemType) && mount.fileSystemType != QLatin1String("tmpfs"))
            continue;
        struct stat topValues {};
        if (::stat(NativeName::bytes(mount.mountPoint).constData(), &topValues) != 0)
            continue;
        // For user 1000 the root mount gives "/.Trash-1000" and "/mnt/usb" gives
        // "/mnt/usb/.Trash-1000"; without the empty base the first would start with two slashes.
        const QString base = mount.mountPoint == QLatin1String("/") ? QString() : mount.mountPoint;
        for (const QString &top : {base + QStringLiteral("/.Trash/") + uid, base + QStringLiteral("/.Trash-") + uid}) {
            const QString files = top + QStringLiteral("/files");
            bool ours = true;
            struct stat st {};
            // lstat looks at the entry itself, so a symbolic link fails the directory test, and
            // the device comparison rejects a folder that lies on another file system than the
            // mount point. When both folders pass, st holds the values of the second one, "files",
            // which form the key below.
            for (const QString &folder : {top, files}) {
                ours = ours && ::lstat(NativeName::bytes(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
                    && st.st_uid == ::getuid() && st.st_dev == topValues.st_dev;
            }
            if (ours && !seen.contains({quint64(st.st_dev), quint64(st.st_ino)})) {
                seen.insert({quint64(st.st_dev), quint64(st.st_ino)});
                found.append(files);
            }
        }
    }
    return found;
}

} // namespace

VolumeStats current(bool includeTrash)
{
    const QString home = homeFolderPath();
    VolumeStats stats;
    // The desktop's name for a Linux disk without a label, should the
    // reading fail.
    stats.volumeName = QStringLiteral("File System");
    if (const std::optional<VolumeCapacityReading> reading = VolumeCapacityReader::shared().read(home)) {
        stats.volumeName = reading->name.value_or(stats.volumeName);
        stats.totalCapacity = reading->totalCapacity.value_or(0);
        stats.availableCapacity = reading->availableCapacity.value_or(0);
        // Falls back to the plain available capacity, so that field has to be set first.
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
    QStringList folders = diskTrashFiles();
    if (QFileInfo::exists(AppPaths::trashFilesFolder()))
        folders.prepend(AppPaths::trashFilesFolder());
    qint64 bytes = 0;
    try {
        for (const QString &files : std::as_const(folders))
            bytes += FileSizer::directorySize(files).bytes;
    } catch (const CancelledError &) {
        // The sum reached so far is dropped, so a partial total is not shown as the whole.
        return 0;
    }
    return bytes;
}

} // namespace VolumeStatsReader
