#include "inventories/MountPolicy.h"

#include "platform/BoundedFile.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"

#include <algorithm>
#include <optional>

namespace {
// mountinfo escapes blanks, tabs, newlines and backslashes as three octal digits.
QString decodeMountField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (char d : digits)
                ok = ok && d >= '0' && d <= '7';
            if (ok) {
                out.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return NativeName::text(out);
}
} // namespace

QList<MountPolicy::Mount> MountPolicy::parseMountInfo(const QByteArray &mountInfo)
{
    QList<Mount> mounts;
    for (const QByteArray &line : mountInfo.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // id parent major:minor root mount-point options [optional…] - type source super-options
        const qsizetype separator = fields.indexOf(QByteArray("-"), 6);
        if (fields.size() < 7 || separator < 0 || separator + 1 >= fields.size())
            continue;
        Mount mount;
        mount.mountPoint = standardizePath(decodeMountField(fields.at(4)));
        mount.fileSystemType = QString::fromUtf8(fields.at(separator + 1));
        if (separator + 2 < fields.size())
            mount.source = decodeMountField(fields.at(separator + 2));
        if (!mount.mountPoint.startsWith(QLatin1Char('/')))
            continue;
        mounts.append(mount);
    }
    return mounts;
}

bool MountPolicy::isLocalDiskFileSystem(const QString &type)
{
    // A list of what is entered rather than of what is not: an unknown kind of
    // mount (a new virtual file system, a FUSE service) stays out.
    static const QSet<QString> local{
        QStringLiteral("ext2"),  QStringLiteral("ext3"),     QStringLiteral("ext4"),  QStringLiteral("xfs"),
        QStringLiteral("btrfs"), QStringLiteral("zfs"),      QStringLiteral("f2fs"),  QStringLiteral("jfs"),
        QStringLiteral("reiserfs"), QStringLiteral("bcachefs"), QStringLiteral("nilfs2"), QStringLiteral("vfat"),
        QStringLiteral("exfat"), QStringLiteral("ntfs"),     QStringLiteral("ntfs3"), QStringLiteral("fuseblk"),
    };
    return local.contains(type);
}

bool MountPolicy::isExcludedMount(const Mount &mount)
{
    if (!isLocalDiskFileSystem(mount.fileSystemType))
        return true;
    for (const SystemPaths::Location removable : {SystemPaths::Media, SystemPaths::Mnt, SystemPaths::RunMedia}) {
        if (PathMatch::isSameOrInside(mount.mountPoint, standardizePath(SystemPaths::location(removable))))
            return true;
    }
    return false;
}

MountPolicy MountPolicy::fromMountInfo(const QByteArray &mountInfo, const QString &root, const QString &home)
{
    const QString rootStd = standardizePath(root);
    const QString homeStd = home.isEmpty() ? QString() : standardizePath(home);
    // A later mount on the same point hides the earlier one.
    QHash<QString, Mount> byPoint;
    for (const Mount &mount : parseMountInfo(mountInfo))
        byPoint.insert(mount.mountPoint, mount);

    MountPolicy policy;
    for (const Mount &mount : std::as_const(byPoint)) {
        // The root's own file system is where the map starts, whatever it is.
        if (mount.mountPoint == rootStd || !PathMatch::isSameOrInside(mount.mountPoint, rootStd))
            continue;
        if (isExcludedMount(mount))
            policy.m_excluded.insert(mount.mountPoint);
        else if (!homeStd.isEmpty() && mount.mountPoint != homeStd && PathMatch::isSameOrInside(mount.mountPoint, homeStd))
            policy.m_separate.insert(mount.mountPoint);
    }
    // A disk mounted inside an excluded mount is never reached.
    policy.m_separate.removeIf([&](const QString &point) { return policy.excludes(point); });
    return policy;
}

namespace {
// A kernel table: no regular file, so it is read as a link would be.
std::optional<QByteArray> mountTable()
{
    const BoundedFile::Result table = BoundedFile::read(SystemPaths::location(SystemPaths::MountInfoFile),
                                                        BoundedFile::kSystemTable, BoundedFile::Links::follow);
    if (!table.ok())
        return std::nullopt;
    return table.bytes;
}
} // namespace

MountPolicy MountPolicy::load(const QString &root)
{
    const std::optional<QByteArray> table = mountTable();
    return table ? fromMountInfo(*table, root, homeFolderPath()) : MountPolicy();
}

QList<MountPolicy::Mount> MountPolicy::readMounts()
{
    const std::optional<QByteArray> table = mountTable();
    return table ? parseMountInfo(*table) : QList<Mount>();
}

QString MountPolicy::innermostMountPoint(const QStringList &mountPoints, const QString &path)
{
    QString best = QStringLiteral("/");
    for (const QString &point : mountPoints) {
        if (PathMatch::isSameOrInside(path, point) && point.size() > best.size())
            best = point;
    }
    return best;
}

bool MountPolicy::excludes(const QString &path) const
{
    if (m_excluded.isEmpty())
        return false;
    // Walk up the path: a handful of hash look-ups instead of a scan of the table.
    QString current = path;
    while (!current.isEmpty()) {
        if (m_excluded.contains(current))
            return true;
        if (current == QLatin1String("/"))
            break;
        current = deletingLastPathComponent(current);
    }
    return false;
}

QStringList MountPolicy::excludedMountPoints() const
{
    QStringList points(m_excluded.begin(), m_excluded.end());
    std::sort(points.begin(), points.end());
    return points;
}

QStringList MountPolicy::separatePlaces() const
{
    QStringList points(m_separate.begin(), m_separate.end());
    std::sort(points.begin(), points.end());
    return points;
}
