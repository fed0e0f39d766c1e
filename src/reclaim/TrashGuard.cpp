#include "reclaim/TrashGuard.h"

#include "platform/AppPaths.h"
#include "platform/PathUtils.h"
#include "reclaim/TrashMounts.h"

#include <QFile>
#include <QRegularExpression>
#include <climits>
#include <cstdlib>

namespace {

// The real path of an existing folder, else the path as given.
QString realFolder(const QString &path)
{
    char buffer[PATH_MAX];
    if (::realpath(QFile::encodeName(path).constData(), buffer))
        return QFile::decodeName(buffer);
    return path;
}

// The path with its parent folder resolved.
QString withResolvedParent(const QString &path)
{
    const QString parent = realFolder(deletingLastPathComponent(path));
    const QString name = lastPathComponent(path);
    return parent == QLatin1String("/") ? QLatin1Char('/') + name : parent + QLatin1Char('/') + name;
}

bool isTrashFolderName(const QString &name)
{
    static const QRegularExpression perUser(QStringLiteral("^\\.Trash-\\d+$"));
    return name == QLatin1String(".Trash") || perUser.match(name).hasMatch();
}

std::optional<QString> reasonFor(const QString &path, const QStringList &mountPoints)
{
    if (path == QLatin1String("/"))
        return QStringLiteral("the root folder");

    const QString home = homeFolderPath();
    for (const QString &h : {home, realFolder(home)}) {
        if (PathMatch::isSameOrInside(h, path))
            return QStringLiteral("your home folder or a folder that holds it");
    }
    for (const QString &trash : {AppPaths::trashFolder(), realFolder(AppPaths::trashFolder())}) {
        if (PathMatch::overlaps(path, trash))
            return QStringLiteral("the Trash, inside it or a folder that holds it");
    }
    const QString data = AppPaths::applicationDataFolder();
    for (const QString &d : {data, realFolder(data)}) {
        if (PathMatch::overlaps(path, d))
            return QStringLiteral("Sweepstead's own data folder, inside it or a folder that holds it");
    }
    for (const QString &component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (isTrashFolderName(component))
            return QStringLiteral("a Trash folder or inside one");
    }
    const TrashMounts &mounts = TrashMounts::shared();
    if (mountPoints.contains(path))
        return QStringLiteral("a mount point");
    const auto device = mounts.deviceOf(path);
    const auto parentDevice = mounts.deviceOf(deletingLastPathComponent(path));
    if (device && parentDevice && *device != *parentDevice)
        return QStringLiteral("a mount point");
    return std::nullopt;
}

std::optional<ReclaimError> refusalWith(const QString &path, const QStringList &mountPoints)
{
    const QString standardized = standardizePath(path);
    if (!standardized.startsWith(QLatin1Char('/')))
        return ReclaimError::app(ReclaimError::Protected,
                                 QStringLiteral("Sweepstead will not move “%1” to the Trash: it is not an absolute path.")
                                     .arg(path));
    for (const QString &candidate : {standardized, withResolvedParent(standardized)}) {
        if (const auto reason = reasonFor(candidate, mountPoints))
            return ReclaimError::app(ReclaimError::Protected,
                                     QStringLiteral("Sweepstead will not move “%1” to the Trash: it is %2.")
                                         .arg(standardized, *reason));
    }
    return std::nullopt;
}

} // namespace

namespace TrashGuard {

std::optional<ReclaimError> refusal(const QString &path)
{
    return refusalWith(path, TrashMounts::shared().mountPoints());
}

bool isProtected(const QString &path) { return refusal(path).has_value(); }

std::optional<ReclaimError> firstRefusal(const QStringList &paths)
{
    const QStringList mountPoints = TrashMounts::shared().mountPoints();
    for (const QString &path : paths) {
        if (auto error = refusalWith(path, mountPoints))
            return error;
    }
    return std::nullopt;
}

} // namespace TrashGuard
