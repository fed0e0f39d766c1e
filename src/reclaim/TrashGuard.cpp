#include "reclaim/TrashGuard.h"

#include "platform/Accounts.h"
#include "platform/AppPaths.h"
#include "platform/NativeName.h"
#include "platform/PackageOwnership.h"
#include "platform/PathUtils.h"
#include "platform/SystemFolders.h"
#include "reclaim/TrashMounts.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The real path of an existing folder, else the path as given.
QString realFolder(const QString &path)
{
    char buffer[PATH_MAX];
    if (::realpath(NativeName::bytes(path).constData(), buffer))
        return NativeName::text(buffer);
    return path;
}

// What the guard compares against, worked out once per batch: the
// protected folders as given and resolved, the mount table, and the real
// parents seen so far.
struct Protected {
    QStringList homes;
    QStringList trashes;
    QStringList dataFolders;
    QStringList mountPoints;
    QHash<QString, QString> realParents;
    QHash<QString, std::optional<quint64>> folderDevices;

    std::optional<quint64> deviceOfFolder(const QString &folder)
    {
        auto it = folderDevices.constFind(folder);
        if (it == folderDevices.constEnd())
            it = folderDevices.insert(folder, TrashMounts::shared().deviceOf(folder));
        return *it;
    }

    Protected()
    {
        const QString home = homeFolderPath();
        homes = {home, realFolder(home)};
        trashes = {AppPaths::trashFolder(), realFolder(AppPaths::trashFolder())};
        const QString data = AppPaths::applicationDataFolder();
        dataFolders = {data, realFolder(data)};
        mountPoints = TrashMounts::shared().mountPoints();
    }

    // The path with its parent folder resolved.
    QString withResolvedParent(const QString &path)
    {
        const QString parent = deletingLastPathComponent(path);
        auto it = realParents.constFind(parent);
        if (it == realParents.constEnd())
            it = realParents.insert(parent, realFolder(parent));
        const QString name = lastPathComponent(path);
        return *it == QLatin1String("/") ? QLatin1Char('/') + name : *it + QLatin1Char('/') + name;
    }
};

bool isTrashFolderName(const QString &name)
{
    static const QRegularExpression perUser(QStringLiteral("^\\.Trash-\\d+$"));
    return name == QLatin1String(".Trash") || perUser.match(name).hasMatch();
}

// The account that owns the item at `path` itself (a link as the link)
// when it is not the user this process runs as; none for the user's own
// and for what cannot be read.
std::optional<uid_t> otherOwner(const QString &path)
{
    struct stat st {};
    if (::lstat(NativeName::bytes(path).constData(), &st) != 0 || st.st_uid == ::geteuid())
        return std::nullopt;
    return st.st_uid;
}

// The system's own places and what is not the user's: its top-level
// folders, what its package manager installed, whatever another account
// owns wherever it lies (a move would take it out of a shared folder into
// this user's private Trash), and, as root, whatever lies in a system folder.
// No package manager installs inside the home folder, so those paths never
// wait for the package database.
std::optional<QString> systemReason(const QString &path)
{
    if (SystemFolders::isSystemFolder(path))
        return QStringLiteral("a system folder");
    const bool inHome = PathMatch::isSameOrInside(path, homeFolderPath());
    if (!inHome) {
        if (const std::optional<PackageOwners> owners = PackageOwnership::owners(path)) {
            if (owners->packages.isEmpty())
                return QStringLiteral("installed by the system's package manager");
            return QStringLiteral("installed by the system's package manager (")
                 + owners->packages.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
    }
    if (const std::optional<uid_t> owner = otherOwner(path))
        return TrashGuard::notYoursReason(Accounts::name(*owner));
    // As root the application owns every system file, so owning one says
    // nothing: only root's home holds root's own things.
    if (!inHome && SystemFolders::enclosingFolder(path) && SystemFolders::runsAsRoot())
        return QStringLiteral("inside a system folder and not yours");
    return std::nullopt;
}

std::optional<QString> reasonFor(const QString &path, Protected &guarded)
{
    if (path == QLatin1String("/"))
        return QStringLiteral("the root folder");

    for (const QString &h : guarded.homes) {
        if (PathMatch::isSameOrInside(h, path))
            return QStringLiteral("your home folder or a folder that holds it");
    }
    for (const QString &trash : guarded.trashes) {
        if (PathMatch::overlaps(path, trash))
            return QStringLiteral("the Trash, inside it or a folder that holds it");
    }
    for (const QString &d : guarded.dataFolders) {
        if (PathMatch::overlaps(path, d))
            return QStringLiteral("Sweepstead's own data folder, inside it or a folder that holds it");
    }
    for (const QString &component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (isTrashFolderName(component))
            return QStringLiteral("a Trash folder or inside one");
    }
    if (guarded.mountPoints.contains(path))
        return QStringLiteral("a mount point");
    const auto device = TrashMounts::shared().deviceOf(path);
    const auto parentDevice = device ? guarded.deviceOfFolder(deletingLastPathComponent(path)) : std::nullopt;
    if (device && parentDevice && *device != *parentDevice)
        return QStringLiteral("a mount point");
    return systemReason(path);
}

std::optional<ReclaimError> refusalWith(const QString &path, Protected &guarded)
{
    const QString standardized = standardizePath(path);
    if (!standardized.startsWith(QLatin1Char('/')))
        return ReclaimError::app(ReclaimError::Protected,
                                 QStringLiteral("Sweepstead will not move “%1” to the Trash: it is not an absolute path.")
                                     .arg(path));
    // Only a text that turns back into the bytes of a name on disk is sure to
    // reach the item that was listed, never one spelt alike.
    if (!NativeName::encodes(standardized))
        return ReclaimError::app(ReclaimError::Protected,
                                 QStringLiteral("Sweepstead will not move “%1” to the Trash: its name cannot be "
                                                "turned back into the name on disk.")
                                     .arg(lastPathComponent(standardized)));
    QStringList candidates{standardized};
    if (const QString resolved = guarded.withResolvedParent(standardized); resolved != standardized)
        candidates << resolved;
    for (const QString &candidate : std::as_const(candidates)) {
        if (const auto reason = reasonFor(candidate, guarded))
            return ReclaimError::app(ReclaimError::Protected,
                                     QStringLiteral("Sweepstead will not move “%1” to the Trash: it is %2.")
                                         .arg(standardized, *reason));
    }
    return std::nullopt;
}

} // namespace

namespace TrashGuard {

QString notYoursReason(const QString &owner) { return QStringLiteral("owned by %1, not by you").arg(owner); }

std::optional<ReclaimError> refusal(const QString &path)
{
    Protected guarded;
    return refusalWith(path, guarded);
}

bool isProtected(const QString &path) { return refusal(path).has_value(); }

std::optional<ReclaimError> firstRefusal(const QStringList &paths)
{
    Protected guarded;
    for (const QString &path : paths) {
        if (auto error = refusalWith(path, guarded))
            return error;
    }
    return std::nullopt;
}

} // namespace TrashGuard
