#include "reclaim/FreedesktopTrash.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/BoundedFile.h"
#include "platform/DirectoryReader.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "reclaim/TrashMounts.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FreedesktopTrash {
namespace {

QByteArray native(const QString &path) { return NativeName::bytes(path); }

QString userId() { return QString::number(::getuid()); }
QString perUserTrashName() { return QStringLiteral(".Trash-") + userId(); }
const QString kSharedTrashName = QStringLiteral(".Trash");

// The top folder of the disk whose Trash is `top`: "$topdir/.Trash-$uid" or
// "$topdir/.Trash/$uid"; none for any other folder (the home Trash).
std::optional<QString> diskTopdir(const QString &top)
{
    const QString name = lastPathComponent(top);
    const QString parent = deletingLastPathComponent(top);
    if (name == perUserTrashName())
        return parent;
    if (name == userId() && lastPathComponent(parent) == kSharedTrashName)
        return deletingLastPathComponent(parent);
    return std::nullopt;
}

ReclaimError noTrash(const QString &path)
{
    return ReclaimError::app(ReclaimError::NoTrashOnDevice,
                             QStringLiteral("Sweepstead cannot move “%1” to the Trash: its disk has no Trash that "
                                            "Sweepstead can use safely. Nothing was moved.")
                                 .arg(lastPathComponent(path)));
}

// A folder of ours: a real folder (no link), owned by us, and, when
// `privateMode`, readable by nobody else.
bool isOwnFolder(const QString &path, bool privateMode)
{
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    return !privateMode || (st.st_mode & 0077) == 0;
}

// Makes the folder with mode 0700 where it is missing; true when it is then
// a folder of ours (`isOwnFolder`).
bool makeOwnFolder(const QString &path, bool privateMode = true)
{
    if (::mkdir(native(path).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return isOwnFolder(path, privateMode);
}

// The administrator's "$topdir/.Trash" that every user's Trash folder may go
// into: a real folder (not a link) with the sticky bit, so that nobody can
// remove or rename another user's folder in it.
bool isSharedTrash(const QString &path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
}

// `location`'s folders made where missing and checked to be ours and on the
// item's device. "files" and "info" must be private; the top folder may be
// readable by others when another client made it so (trash-cli makes it
// 0755), as it shows only those two names.
bool prepare(const Location &location, quint64 device)
{
    return makeOwnFolder(location.top, false) && TrashMounts::shared().deviceOf(location.top) == device
        && makeOwnFolder(location.files()) && makeOwnFolder(location.info());
}

// The Trash of the disk mounted at `topdir` as the other Trash clients pick
// it: a folder of ours in the shared "$topdir/.Trash" when there is one that
// passes the checks, else "$topdir/.Trash-$uid"; none when neither can be
// made safely.
std::optional<Location> diskTrash(const QString &topdir, quint64 device)
{
    const QString base = topdir == QLatin1String("/") ? QString() : topdir;
    if (isSharedTrash(base + QLatin1Char('/') + kSharedTrashName)) {
        const Location shared{base + QLatin1Char('/') + kSharedTrashName + QLatin1Char('/') + userId(), topdir};
        if (prepare(shared, device))
            return shared;
    }
    const Location own{base + QLatin1Char('/') + perUserTrashName(), topdir};
    if (prepare(own, device))
        return own;
    return std::nullopt;
}

QString realParentJoined(const QString &path)
{
    char buffer[PATH_MAX];
    const QString parent = deletingLastPathComponent(path);
    const QString real = ::realpath(native(parent).constData(), buffer) ? NativeName::text(buffer) : parent;
    return (real == QLatin1String("/") ? QString() : real) + QLatin1Char('/') + lastPathComponent(path);
}

// The name for the given attempt: the name itself, then "stem.N.ext", then a
// random tag; shortened so that "<name>.trashinfo" fits a file name.
QString candidateName(const QString &name, int attempt)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    QString tag;
    if (attempt > 0 && attempt < 100)
        tag = QLatin1Char('.') + QString::number(attempt + 1);
    else if (attempt >= 100)
        tag = QLatin1Char('.') + QString::number(QRandomGenerator::global()->generate(), 16);
    auto fits = [&] { return native(stem + tag + extension).size() + 10 <= NAME_MAX; };
    // A character beyond the first plane is two code units: never split one,
    // or the name would not turn into bytes at all.
    while (!fits() && stem.size() > 1)
        stem.chop(stem.size() > 2 && stem.back().isLowSurrogate() && stem.at(stem.size() - 2).isHighSurrogate() ? 2 : 1);
    return stem + tag + extension;
}

// The raw value of `key` in the "[Trash Info]" group of a ".trashinfo".
std::optional<QByteArray> infoValue(const QByteArray &text, const QByteArray &key)
{
    bool inGroup = false;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inGroup = line == "[Trash Info]";
            continue;
        }
        if (inGroup && line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return std::nullopt;
}

std::optional<QByteArray> readInfo(const QString &trashPath)
{
    const auto infoPath = infoPathFor(trashPath);
    if (!infoPath)
        return std::nullopt;
    const BoundedFile::Result info = BoundedFile::read(*infoPath, BoundedFile::Limit{64 * 1024, true});
    if (!info.ok())
        return std::nullopt;
    return info.bytes;
}

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~' || c == '/';
}

} // namespace

Location Batch::locationFor(const QString &path, quint64 deviceNumber)
{
    const TrashMounts &mounts = TrashMounts::shared();
    const std::optional<quint64> device = deviceNumber;
    if (const auto it = m_byDevice.constFind(*device); it != m_byDevice.constEnd())
        return *it;

    if (!m_homeDevice) {
        const QString top = AppPaths::trashFolder();
        QDir().mkpath(deletingLastPathComponent(top));
        makeOwnFolder(top);
        makeOwnFolder(AppPaths::trashFilesFolder());
        makeOwnFolder(AppPaths::trashInfoFolder());
        m_homeDevice = mounts.deviceOf(AppPaths::trashFilesFolder());
    }
    Location location;
    if (m_homeDevice && *m_homeDevice == *device) {
        location.top = AppPaths::trashFolder();
        if (!isOwnFolder(location.files(), false) || !isOwnFolder(location.info(), false))
            throw noTrash(path);
    } else {
        const std::optional<Location> disk = diskTrash(mounts.mountPointOf(realParentJoined(path)), *device);
        if (!disk)
            throw noTrash(path);
        location = *disk;
    }
    m_byDevice.insert(*device, location);
    return location;
}

int Batch::folderFd(const QString &folder)
{
    auto it = m_folders.find(folder);
    if (it == m_folders.end())
        it = m_folders.emplace(folder, DirectoryReader::open(folder)).first; // checked ours, never a link
    return it->second ? it->second.fd() : -1;
}

namespace {

QByteArray infoTextDated(const QString &originalPath, const QString &deletionDate)
{
    QByteArray encoded;
    for (const char c : native(originalPath)) {
        if (isUnreserved(c))
            encoded.append(c);
        else
            encoded.append('%').append(QByteArray::number(uchar(c), 16).toUpper().rightJustified(2, '0'));
    }
    return QByteArrayLiteral("[Trash Info]\nPath=") + encoded + QByteArrayLiteral("\nDeletionDate=")
        + deletionDate.toLatin1() + '\n';
}

} // namespace

QByteArray infoText(const QString &originalPath, const QDateTime &when)
{
    return infoTextDated(originalPath, deletionDateText(when));
}

QString deletionDateText(const QDateTime &when)
{
    // Every item of a batch shares one moment: the local time (which reads
    // the zone files each time) is worked out once for it.
    thread_local QDateTime lastWhen;
    thread_local QString lastText;
    if (!lastWhen.isValid() || when != lastWhen || when.timeSpec() != lastWhen.timeSpec()) {
        lastText = when.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        lastWhen = when;
    }
    return lastText;
}

QString infoPathText(const Location &location, const QString &originalPath)
{
    if (location.topdir.isEmpty() || originalPath == location.topdir
        || !PathMatch::isSameOrInside(originalPath, location.topdir))
        return originalPath;
    return originalPath.mid(location.topdir == QLatin1String("/") ? 1 : location.topdir.size() + 1);
}

std::optional<QString> originalPathFromInfo(const QByteArray &text, const QString &top)
{
    const auto value = infoValue(text, "Path");
    if (!value)
        return std::nullopt;
    const QString decoded = NativeName::text(QByteArray::fromPercentEncoding(*value));
    if (decoded.startsWith(QLatin1Char('/')))
        return decoded;
    // Relative paths are relative to the top folder of the disk whose Trash
    // holds them, and never lead out of it.
    const std::optional<QString> topdir = diskTopdir(top);
    if (decoded.isEmpty() || !topdir)
        return std::nullopt;
    const QString path = appendingPath(*topdir, decoded);
    if (path == *topdir || !PathMatch::isSameOrInside(path, *topdir))
        return std::nullopt;
    return path;
}

namespace {

Reservation reservationNamed(const Location &location, const QString &candidate)
{
    return {location.files() + QLatin1Char('/') + candidate,
            location.info() + QLatin1Char('/') + candidate + QStringLiteral(".trashinfo")};
}

bool existsWithoutFollowing(const QString &path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0;
}

enum class Taken { yes, no };

// Takes `reservation` by creating its ".trashinfo" exclusively and writing
// `text` into it; `Taken::no` when the name is in use (by a ".trashinfo" or
// by an item without one). Throws what else went wrong.
Taken take(const Reservation &reservation, const QByteArray &text, const QString &name, Batch *batch = nullptr)
{
    const QByteArray infoNative = native(reservation.infoPath);
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    const int infoFolder = batch ? batch->folderFd(deletingLastPathComponent(reservation.infoPath)) : -1;
    const int fd = infoFolder >= 0 ? ::openat(infoFolder, native(lastPathComponent(reservation.infoPath)).constData(),
                                              flags, 0600)
                                   : ::open(infoNative.constData(), flags, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return Taken::no;
        throw ReclaimError::posix(errno, QStringLiteral("Could not move “%1” to the Trash").arg(name));
    }
    const int filesFolder = batch ? batch->folderFd(deletingLastPathComponent(reservation.trashPath)) : -1;
    struct stat st {};
    if (filesFolder >= 0 ? ::fstatat(filesFolder, native(lastPathComponent(reservation.trashPath)).constData(), &st,
                                     AT_SYMLINK_NOFOLLOW)
                               == 0
                         : existsWithoutFollowing(reservation.trashPath)) {
        // An item without its info: leave the name to it.
        ::close(fd);
        ::unlink(infoNative.constData());
        return Taken::no;
    }
    if (!writeAllToDescriptor(fd, text)) {
        const int err = errno;
        ::close(fd);
        ::unlink(infoNative.constData());
        throw ReclaimError::posix(err, QStringLiteral("Could not move “%1” to the Trash").arg(name));
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(infoNative.constData());
        throw ReclaimError::posix(err, QStringLiteral("Could not move “%1” to the Trash").arg(name));
    }
    return Taken::yes;
}

} // namespace

Reservation freeName(const Location &location, const QString &name, const QSet<QString> &planned,
                     const QSet<QString> *taken)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString candidateText = candidateName(name, attempt);
        const Reservation candidate = reservationNamed(location, candidateText);
        if (planned.contains(candidate.trashPath))
            continue;
        if (taken ? !taken->contains(candidateText)
                  : !existsWithoutFollowing(candidate.infoPath) && !existsWithoutFollowing(candidate.trashPath))
            return candidate;
    }
    return reservationNamed(location, candidateName(name, 1000));
}

QSet<QString> takenNames(const Location &location)
{
    QSet<QString> names;
    for (const QString &item : DirectoryReader::entryNames(location.files(), false).value_or(QStringList()))
        names.insert(item);
    static const QString suffix = QStringLiteral(".trashinfo");
    for (const QString &record : DirectoryReader::entryNames(location.info(), false).value_or(QStringList()))
        if (record.endsWith(suffix))
            names.insert(record.chopped(suffix.size()));
    return names;
}

bool tryReserve(const Location &location, const Reservation &reservation, const QString &originalPath,
                const QDateTime &when, Batch *batch)
{
    return take(reservation, infoText(infoPathText(location, originalPath), when), lastPathComponent(originalPath),
                batch)
        == Taken::yes;
}

bool releaseUnarrived(const QString &trashPath, const QString &originalPath, const QString &deletionDate)
{
    const std::optional<QString> infoPath = infoPathFor(trashPath);
    if (!infoPath)
        return false;
    // Only where nothing is: an item (a dangling link too) that arrived, or
    // one that cannot be looked at, keeps its record.
    const QByteArray item = native(trashPath);
    struct stat st {};
    if (::lstat(item.constData(), &st) == 0 || errno != ENOENT)
        return false;
    const std::optional<QByteArray> info = readInfo(trashPath);
    if (!info)
        return false;
    // A reservation is made by creating its file, then writing the text: a
    // batch killed in between leaves it empty or cut short. What it holds
    // is then the start of the very text the batch was writing, for this
    // item and this moment; that is ours to give back too.
    const QString top = deletingLastPathComponent(deletingLastPathComponent(trashPath));
    const Location location{top, diskTopdir(top).value_or(QString())};
    const QByteArray ours = infoTextDated(infoPathText(location, originalPath), deletionDate);
    if (info->size() < ours.size() && ours.startsWith(*info))
        return ::unlink(native(*infoPath).constData()) == 0;
    const std::optional<QByteArray> date = infoValue(*info, "DeletionDate");
    const std::optional<QString> original = originalPathFromInfo(*info, top);
    if (!date || QString::fromLatin1(*date) != deletionDate || original != originalPath)
        return false;
    return ::unlink(native(*infoPath).constData()) == 0;
}

void moveInto(const QString &path, const Reservation &reservation, Batch *batch)
{
    const QByteArray from = native(path);
    const int filesFolder = batch ? batch->folderFd(deletingLastPathComponent(reservation.trashPath)) : -1;
    const QByteArray to = native(filesFolder >= 0 ? lastPathComponent(reservation.trashPath) : reservation.trashPath);
    const int toFolder = filesFolder >= 0 ? filesFolder : AT_FDCWD;
    int result = ::renameat2(AT_FDCWD, from.constData(), toFolder, to.constData(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) // a file system without the flag
        result = ::renameat(AT_FDCWD, from.constData(), toFolder, to.constData());
    if (result != 0) {
        const int err = errno;
        release(reservation);
        throw ReclaimError::posix(err, QStringLiteral("Could not move “%1” to the Trash").arg(lastPathComponent(path)));
    }
}

void release(const Reservation &reservation) { ::unlink(native(reservation.infoPath).constData()); }

std::optional<QString> infoPathFor(const QString &trashPath)
{
    const QString name = lastPathComponent(trashPath);
    const QString files = deletingLastPathComponent(trashPath);
    if (name.isEmpty() || name == QLatin1String("/") || lastPathComponent(files) != QLatin1String("files"))
        return std::nullopt;
    const QString top = deletingLastPathComponent(files);
    if (top != AppPaths::trashFolder() && !diskTopdir(top))
        return std::nullopt;
    return top + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
}

std::optional<QString> recordedOriginalPath(const QString &trashPath)
{
    const auto info = readInfo(trashPath);
    if (!info)
        return std::nullopt;
    return originalPathFromInfo(*info, deletingLastPathComponent(deletingLastPathComponent(trashPath)));
}

bool isSameItem(const QString &trashPath, const ItemIdentity &identity)
{
    struct stat st {};
    if (::lstat(native(trashPath).constData(), &st) != 0 || quint64(st.st_dev) != identity.device
        || quint64(st.st_ino) != identity.inode)
        return false;
    const auto info = readInfo(trashPath);
    const auto date = info ? infoValue(*info, "DeletionDate") : std::nullopt;
    return date && QString::fromLatin1(*date) == identity.deletionDate;
}

bool isUnlistedItem(const QString &trashPath, const ItemIdentity &identity)
{
    const std::optional<QString> infoPath = infoPathFor(trashPath);
    struct stat st {};
    if (!infoPath || ::lstat(native(trashPath).constData(), &st) != 0 || quint64(st.st_dev) != identity.device
        || quint64(st.st_ino) != identity.inode)
        return false;
    return ::lstat(native(*infoPath).constData(), &st) != 0 && errno == ENOENT;
}

std::optional<ItemRecord> itemRecord(const QString &trashPath)
{
    struct stat st {};
    if (::lstat(native(trashPath).constData(), &st) != 0)
        return std::nullopt;
    const auto info = readInfo(trashPath);
    if (!info)
        return std::nullopt;
    const auto original =
        originalPathFromInfo(*info, deletingLastPathComponent(deletingLastPathComponent(trashPath)));
    if (!original)
        return std::nullopt;
    const auto date = infoValue(*info, "DeletionDate");
    return ItemRecord{*original, {date ? QString::fromLatin1(*date) : QString(), quint64(st.st_dev), quint64(st.st_ino)}};
}

} // namespace FreedesktopTrash
