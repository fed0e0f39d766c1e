#include "reclaim/TrashMounts.h"

#include "inventories/MountPolicy.h"
#include "platform/BoundedFile.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"

#include <QFile>
#include <atomic>
#include <sys/stat.h>

std::optional<quint64> TrashMounts::deviceOf(const QString &path) const
{
    struct stat st {};
    if (::lstat(NativeName::bytes(path).constData(), &st) != 0)
        return std::nullopt;
    return quint64(st.st_dev);
}

QStringList TrashMounts::mountPoints() const
{
    // A kernel table: no regular file, so it is read as a link would be.
    const BoundedFile::Result table = BoundedFile::read(SystemPaths::location(SystemPaths::MountInfoFile),
                                                        BoundedFile::kSystemTable, BoundedFile::Links::follow);
    if (!table.ok())
        return {};
    QStringList points;
    for (const MountPolicy::Mount &mount : MountPolicy::parseMountInfo(table.bytes))
        points.append(mount.mountPoint);
    return points;
}

QString TrashMounts::mountPointOf(const QString &path) const
{
    QString best = QStringLiteral("/");
    for (const QString &point : mountPoints()) {
        if (PathMatch::isSameOrInside(path, point) && point.size() > best.size())
            best = point;
    }
    return best;
}

bool TrashMounts::isMountPoint(const QString &path) const
{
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

void TrashMounts::setSharedForTesting(const TrashMounts *mounts) { override.store(mounts); }
