/*
 * Answers device and mount lookups from lstat and a fresh read of the mount table, routed through
 * two virtual methods so that a replacement changes the derived lookups too.
 */
#include "reclaim/TrashMounts.h"

#include "inventories/MountPolicy.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"

#include <QFile>
#include <atomic>
#include <sys/stat.h>

std::optional<quint64> TrashMounts::deviceOf(const QString &path) const
{
    struct stat st {};
    if (::lstat(NativeName::bytes(path).constData(), &st) != 0)
        return std::nullopt;
    // Goes through the virtual call so this agrees with TrashGuard, which passes deviceFrom a
    // device it has already read.
    return deviceFrom(path, quint64(st.st_dev));
}

quint64 TrashMounts::deviceFrom(const QString &, quint64 device) const { return device; }

QStringList TrashMounts::mountPoints() const
{
    QStringList points;
    for (const MountPolicy::Mount &mount : MountPolicy::readMounts())
        points.append(mount.mountPoint);
    return points;
}

QString TrashMounts::mountPointOf(const QString &path) const
{
    return MountPolicy::innermostMountPoint(mountPoints(), path);
}

bool TrashMounts::isMountPoint(const QString &path) const
{
    // Compares exact text, so "/mnt/a/" does not match a listed "/mnt/a".
    return mountPoints().contains(path);
}

namespace {
const TrashMounts realMounts;
std::atomic<const TrashMounts *> override{nullptr};
} // namespace

const TrashMounts &TrashMounts::shared()
{
    const TrashMounts *m = override.load();
    return m ? *m : realMounts;
}

// Ownership stays with the caller: the object must outlive every reference shared() hands out.
void TrashMounts::setSharedForTesting(const TrashMounts *mounts) { override.store(mounts); }
