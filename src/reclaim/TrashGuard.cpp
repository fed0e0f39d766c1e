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
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

} // namespace

// What the guard compares against, worked out once per batch: the
// protected folders as given and resolved, the mount table, and the folders
// that hold the items seen so far (their real paths, devices and values),
// so that a batch of many items in few folders looks at each folder once.
struct TrashGuard::Batch::Known {
    // A folder that holds judged items, as a move out of it would meet it.
    struct Folder {
        bool read = false;      // its values could be read (links followed)
        struct stat values {};
        std::optional<bool> readOnlyDisk;  // once asked
        std::optional<bool> userMayChange; // write and search permission, once asked
    };

    QStringList homes;
    QStringList trashes;
    QStringList dataFolders;
    QStringList mountPoints;
    QHash<QString, QString> realParents;
    QHash<QString, std::optional<quint64>> folderDevices;
    QHash<QString, Folder> folders;

    std::optional<quint64> deviceOfFolder(const QString &folder)
    {
        auto it = folderDevices.constFind(folder);
        if (it == folderDevices.constEnd())
            it = folderDevices.insert(folder, TrashMounts::shared().deviceOf(folder));
        return *it;
    }

    // Valid until the next folder is added.
    Folder &folderAt(const QString &path)
    {
        auto it = folders.find(path);
        if (it == folders.end()) {
            Folder folder;
            folder.read = ::stat(NativeName::bytes(path).constData(), &folder.values) == 0;
            it = folders.insert(path, folder);
        }
        return *it;
    }

    Known()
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

namespace {

using Known = TrashGuard::Batch::Known;

bool isTrashFolderName(const QString &name)
{
    static const QRegularExpression perUser(QStringLiteral("^\\.Trash-\\d+$"));
    return name == QLatin1String(".Trash") || perUser.match(name).hasMatch();
}

// The item's own values (a final link not followed); none when it cannot
// be read. Both paths a verdict judges, as given and with its parent
// resolved, name the same entry, so it reads them once.
using ItemValues = std::optional<struct stat>;

ItemValues itemValuesAt(const QString &path)
{
    struct stat st {};
    if (::lstat(NativeName::bytes(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

// The account that owns the item itself (a link as the link) when it is not
// the user this process runs as; none for the user's own and for what
// cannot be read.
std::optional<uid_t> otherOwner(const ItemValues &item)
{
    if (!item || item->st_uid == ::geteuid())
        return std::nullopt;
    return item->st_uid;
}

using TrashGuard::Kind;

// Why a path is refused: what it is ("a mount point"), with what the advice
// needs to know.
struct Reason {
    Kind kind = Kind::place;
    QString text;
    QString folder;
    std::optional<uint> owner;
};

Reason place(const QString &text) { return Reason{Kind::place, text, {}, {}}; }

// The system's own places and what is not the user's: its top-level
// folders, what its package manager installed, whatever another account
// owns wherever it lies (a move would take it out of a shared folder into
// this user's private Trash), and, as root, whatever lies in a system folder.
// No package manager installs inside the home folder, so those paths never
// wait for the package database.
std::optional<Reason> systemReason(const QString &path, const ItemValues &item)
{
    if (SystemFolders::isSystemFolder(path))
        return place(QStringLiteral("a system folder"));
    const bool inHome = PathMatch::isSameOrInside(path, homeFolderPath());
    if (!inHome) {
        if (const std::optional<PackageOwners> owners = PackageOwnership::owners(path)) {
            if (owners->packages.isEmpty())
                return Reason{Kind::packaged, QStringLiteral("installed by the system's package manager"), {}, {}};
            return Reason{Kind::packaged,
                          QStringLiteral("installed by the system's package manager (")
                              + owners->packages.join(QStringLiteral(", ")) + QLatin1Char(')'),
                          {}, {}};
        }
    }
    if (const std::optional<uid_t> owner = otherOwner(item))
        return Reason{Kind::notYours, TrashGuard::notYoursReason(Accounts::name(*owner)), {}, uint(*owner)};
    // As root the application owns every system file, so owning one says
    // nothing: only root's home holds root's own things.
    if (!inHome && SystemFolders::enclosingFolder(path) && SystemFolders::runsAsRoot())
        return place(QStringLiteral("inside a system folder and not yours"));
    return std::nullopt;
}

// Whether the user may do `wanted` (W_OK, X_OK) to the folder at `path`
// (already read into `st`): the system's own answer, ACLs included. A root
// process that judges as a desktop user (SystemFolders::runsAsRoot() false,
// as the tests make it) reads the mode bits as they apply to its ids.
bool userMay(const QByteArray &path, const struct stat &st, int wanted)
{
    if (::geteuid() != 0)
        return ::faccessat(AT_FDCWD, path.constData(), wanted, AT_EACCESS) == 0;
    int bits = st.st_mode & 07;
    if (st.st_uid == ::geteuid()) {
        bits = (st.st_mode >> 6) & 07;
    } else {
        bool inGroup = st.st_gid == ::getegid();
        gid_t groups[256];
        const int count = ::getgroups(256, groups);
        for (int i = 0; i < count && !inGroup; ++i)
            inGroup = groups[i] == st.st_gid;
        if (inGroup)
            bits = (st.st_mode >> 3) & 07;
    }
    return (bits & wanted) == wanted;
}

// What the system itself would refuse: a move renames the item out of its
// folder, which takes write and search permission on that folder (and, in a
// folder with the sticky bit, owning the item or the folder), write
// permission on the item when it is a folder, and a disk mounted for
// writing. Root is refused only the read-only disk.
std::optional<Reason> permissionReason(const QString &path, const ItemValues &item, Known &known)
{
    const QString parent = deletingLastPathComponent(path);
    if (!item)
        return std::nullopt; // nothing there: the move reports it
    Known::Folder &folder = known.folderAt(parent);
    if (!folder.read)
        return std::nullopt;
    if (!folder.readOnlyDisk) {
        struct statvfs disk {};
        folder.readOnlyDisk = ::statvfs(NativeName::bytes(parent).constData(), &disk) == 0 && (disk.f_flag & ST_RDONLY);
    }
    if (*folder.readOnlyDisk)
        return Reason{Kind::readOnlyDisk, QStringLiteral("on a disk mounted read-only"), {}, {}};
    if (SystemFolders::runsAsRoot())
        return std::nullopt;
    const struct stat &folderValues = folder.values;
    const uid_t user = ::geteuid();
    const bool stickyOfAnother = (folderValues.st_mode & S_ISVTX) && folderValues.st_uid != user && item->st_uid != user;
    if (!folder.userMayChange)
        folder.userMayChange = userMay(NativeName::bytes(parent), folderValues, W_OK | X_OK);
    if (!*folder.userMayChange || stickyOfAnother) {
        const QString owner = Accounts::name(folderValues.st_uid);
        return Reason{Kind::lockedFolder,
                      QStringLiteral("in a folder you may not change (\u201c%1\u201d, owned by %2)")
                          .arg(tildePath(parent), owner),
                      parent, uint(folderValues.st_uid)};
    }
    if (S_ISDIR(item->st_mode) && !userMay(NativeName::bytes(path), *item, W_OK))
        return Reason{Kind::lockedItem, QStringLiteral("a folder without write permission for you"), {}, {}};
    return std::nullopt;
}

std::optional<Reason> reasonFor(const QString &path, const ItemValues &item, Known &guarded)
{
    if (path == QLatin1String("/"))
        return place(QStringLiteral("the root folder"));

    for (const QString &h : guarded.homes) {
        if (PathMatch::isSameOrInside(h, path))
            return place(QStringLiteral("your home folder or a folder that holds it"));
    }
    for (const QString &trash : guarded.trashes) {
        if (PathMatch::overlaps(path, trash))
            return place(QStringLiteral("the Trash, inside it or a folder that holds it"));
    }
    for (const QString &d : guarded.dataFolders) {
        if (PathMatch::overlaps(path, d))
            return place(QStringLiteral("Sweepstead's own data folder, inside it or a folder that holds it"));
    }
    if (path.contains(QLatin1String("/.Trash"))) // most paths hold none: no need to take them apart
        for (const QString &component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            if (isTrashFolderName(component))
                return place(QStringLiteral("a Trash folder or inside one"));
        }
    const Reason mountPoint{Kind::mountPoint, QStringLiteral("a mount point"), {}, {}};
    if (guarded.mountPoints.contains(path))
        return mountPoint;
    const std::optional<quint64> device =
        item ? std::optional<quint64>(TrashMounts::shared().deviceFrom(path, quint64(item->st_dev))) : std::nullopt;
    const auto parentDevice = device ? guarded.deviceOfFolder(deletingLastPathComponent(path)) : std::nullopt;
    if (device && parentDevice && *device != *parentDevice)
        return mountPoint;
    // Moving a folder would take the disks mounted inside it along.
    for (const QString &point : std::as_const(guarded.mountPoints))
        if (point != path && PathMatch::isSameOrInside(point, path))
            return Reason{Kind::holdsMountPoint,
                          QStringLiteral("a folder another disk is mounted inside (\u201c%1\u201d)").arg(tildePath(point)),
                          point, {}};
    if (std::optional<Reason> system = systemReason(path, item))
        return system;
    return permissionReason(path, item, guarded);
}

std::optional<TrashGuard::Verdict> verdictWith(const QString &path, Known &guarded)
{
    const QString standardized = standardizePath(path);
    TrashGuard::Verdict verdict;
    if (!standardized.startsWith(QLatin1Char('/'))) {
        verdict.description = QStringLiteral("Sweepstead will not move “%1” to the Trash: it is not an absolute path.").arg(path);
        return verdict;
    }
    // Only a text that turns back into the bytes of a name on disk is sure to
    // reach the item that was listed, never one spelt alike.
    if (!NativeName::encodes(standardized)) {
        verdict.description = QStringLiteral("Sweepstead will not move “%1” to the Trash: its name cannot be "
                                             "turned back into the name on disk.")
                                  .arg(lastPathComponent(standardized));
        return verdict;
    }
    QStringList candidates{standardized};
    if (const QString resolved = guarded.withResolvedParent(standardized); resolved != standardized)
        candidates << resolved;
    const ItemValues item = itemValuesAt(standardized);
    for (const QString &candidate : std::as_const(candidates)) {
        if (const std::optional<Reason> reason = reasonFor(candidate, item, guarded)) {
            verdict.kind = reason->kind;
            verdict.description =
                QStringLiteral("Sweepstead will not move “%1” to the Trash: it is %2.").arg(standardized, reason->text);
            verdict.folder = reason->folder;
            verdict.owner = reason->owner;
            return verdict;
        }
    }
    return std::nullopt;
}

} // namespace

namespace TrashGuard {

QString notYoursReason(const QString &owner) { return QStringLiteral("owned by %1, not by you").arg(owner); }

ReclaimError Verdict::error() const { return ReclaimError::app(ReclaimError::Protected, description); }

Batch::Batch() : m_known(std::make_unique<Known>()) {}

Batch::~Batch() = default;

std::optional<Verdict> Batch::verdict(const QString &path) { return verdictWith(path, *m_known); }

std::optional<Verdict> verdict(const QString &path) { return Batch().verdict(path); }

std::optional<ReclaimError> refusal(const QString &path)
{
    if (const std::optional<Verdict> refused = verdict(path))
        return refused->error();
    return std::nullopt;
}

bool isProtected(const QString &path) { return refusal(path).has_value(); }

std::optional<ReclaimError> firstRefusal(const QStringList &paths)
{
    Batch batch;
    for (const QString &path : paths) {
        if (const std::optional<Verdict> refused = batch.verdict(path))
            return refused->error();
    }
    return std::nullopt;
}

} // namespace TrashGuard
