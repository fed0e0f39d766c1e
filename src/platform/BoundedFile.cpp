/*
 * Opens files that may turn out to be pipes, devices, links or huge, and reads them within a byte
 * limit the caller gives. read, check and openDescriptor go through openChecked, which looks at
 * the path, opens it and then judges the descriptor itself. read pulls in the bytes, check keeps
 * only the verdict, and openDescriptor hands on a descriptor that open wraps in a QFile, as
 * mimeType uses it. readStored and storedFileSafeToOpen build on read and check, follow links and
 * log unusable paths through logOnce.
 */
#include "platform/BoundedFile.h"

#include "platform/NativeName.h"

#include <QFile>
#include <QMimeDatabase>
#include <QMutex>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedFile {
namespace {

Result failure(Result::Status status, const QString &error)
{
    Result result;
    result.status = status;
    result.error = error;
    return result;
}

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Opens without blocking (a pipe with no writer, a device) and without
// changing the access date where the system lets us.
int openForReading(const QByteArray &native, Links links)
{
    // O_CLOEXEC keeps the descriptor out of programs started from here, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (links == Links::refuse)
        flags |= O_NOFOLLOW;
    int fd = ::open(native.constData(), flags | O_NOATIME);
    if (fd < 0 && errno == EPERM) // O_NOATIME needs ownership
        fd = ::open(native.constData(), flags);
    return fd;
}

// Opens and checks the file; on success `fd` is open and `size` is fstat's.
Result openChecked(const QString &path, Limit limit, Links links, int &fd, qint64 &size)
{
    // On every failing return fd is -1, which is how check knows whether there is something to
    // close.
    fd = -1;
    const QByteArray native = NativeName::bytes(path);
    if (native.isEmpty())
        return failure(Result::Status::absent, QStringLiteral("No file was named."));
    // Looked at before it is opened, so no device is ever opened (opening
    // some has effects of its own); fstat below settles what was opened.
    struct stat before { };
    // A failed look decides nothing here: the open below meets the path again and its errno picks
    // the status.
    const int looked
        = links == Links::refuse ? ::lstat(native.constData(), &before) : ::stat(native.constData(), &before);
    // Reached only with Links::refuse, since stat reports the target of a link and never the link.
    if (looked == 0 && S_ISLNK(before.st_mode))
        return failure(Result::Status::notRegularFile, QStringLiteral("It is a symbolic link."));
    if (looked == 0 && !S_ISREG(before.st_mode))
        return failure(Result::Status::notRegularFile, QStringLiteral("It is not a regular file."));
    fd = openForReading(native, links);
    if (fd < 0) {
        const int code = errno;
        // ENOTDIR means a name in the middle of the path is not a folder, so nothing can exist at
        // the path.
        if (code == ENOENT || code == ENOTDIR)
            return failure(Result::Status::absent, QStringLiteral("There is no such file."));
        // O_NOFOLLOW answers ELOOP for a link that appeared after the lstat above. With
        // Links::follow, ELOOP means a circle of links and counts as unreadable.
        if (code == ELOOP && links == Links::refuse)
            return failure(Result::Status::notRegularFile, QStringLiteral("It is a symbolic link."));
        return failure(Result::Status::unreadable, systemError(code));
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0) {
        // Saved first because close may overwrite errno.
        const int code = errno;
        ::close(fd);
        fd = -1;
        return failure(Result::Status::unreadable, systemError(code));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        fd = -1;
        return failure(Result::Status::notRegularFile, QStringLiteral("It is not a regular file."));
    }
    // A file of exactly the limit passes: with 4 MiB, 4194304 bytes are accepted and 4194305
    // refused.
    if (!limit.prefixOnly && st.st_size > limit.bytes) {
        ::close(fd);
        fd = -1;
        return failure(Result::Status::tooLarge,
                       QStringLiteral("It is larger than %1 bytes, more than a file of its kind holds.")
                           .arg(limit.bytes));
    }
    size = st.st_size;
    Result result;
    result.status = Result::Status::ok;
    return result;
}

void logOnce(const QString &path, const Result &result)
{
    static QMutex lock;
    static QSet<QString> logged;
    {
        // The lock covers only the set and is released before the warning is written. A path stays
        // in the set until the process ends, so a later, different error for it is not logged.
        QMutexLocker locker(&lock);
        if (logged.contains(path))
            return;
        logged.insert(path);
    }
    qWarning("Ignoring the stored file %s (left in place): %s", qUtf8Printable(path), qUtf8Printable(result.error));
}

} // namespace

Result read(const QString &path, Limit limit, Links links)
{
    int fd = -1;
    qint64 size = 0;
    Result result = openChecked(path, limit, links, fd, size);
    if (!result.ok())
        return result;
    // Files of the kernel's own (/proc) claim a size of zero: read until the
    // end whatever fstat says, one byte beyond the limit to see a file grow
    // past it.
    const qint64 wanted = limit.prefixOnly ? limit.bytes : limit.bytes + 1;
    QByteArray bytes;
    // Starts at the size fstat gave, but with at least 4096 bytes and never more than wanted. A
    // /proc file of claimed size 0 starts at 4096 and grows to 8192, 16384 and so on.
    bytes.resize(qMin(qMax(size, qint64(4096)), wanted));
    qint64 filled = 0;
    while (filled < wanted) {
        // A full buffer does not prove the end of the file, only a read of 0 bytes does. A
        // 5000-byte file under a large limit fills its buffer, which grows to 10000 for that last
        // read.
        if (filled == bytes.size())
            bytes.resize(qMin(bytes.size() * 2, wanted));
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            ::close(fd);
            return failure(Result::Status::unreadable, systemError(code));
        }
        if (got == 0)
            break;
        filled += got;
    }
    ::close(fd);
    // The extra byte arrived, so the file outgrew the limit after fstat or never stated its real
    // size.
    if (!limit.prefixOnly && filled > limit.bytes)
        return failure(Result::Status::tooLarge,
                       QStringLiteral("It is larger than %1 bytes, more than a file of its kind holds.")
                           .arg(limit.bytes));
    bytes.truncate(filled);
    result.bytes = std::move(bytes);
    return result;
}

Result check(const QString &path, Limit limit, Links links)
{
    int fd = -1;
    qint64 size = 0;
    Result result = openChecked(path, limit, links, fd, size);
    if (fd >= 0)
        ::close(fd);
    return result;
}

int openDescriptor(const QString &path, Limit limit, Links links)
{
    int fd = -1;
    qint64 size = 0;
    // On success the descriptor belongs to the caller, who must close it.
    if (!openChecked(path, limit, links, fd, size).ok())
        return -1;
    // Opened without blocking only so a pipe could not hold the open: a
    // decoder reading a regular file expects plain blocking reads.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool open(QFile &file, const QString &path, Limit limit, Links links)
{
    // Closed before anything can fail, so each false return leaves the QFile closed.
    file.close();
    const int fd = openDescriptor(path, limit, links);
    if (fd < 0)
        return false;
    // Once this succeeds, the QFile closes the descriptor; when it fails, that is done here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

QMimeType mimeType(const QString &path)
{
    static const QMimeDatabase database;
    QFile file;
    // Links are refused by default here, so a link gets its type from its name alone, as does a
    // pipe or a missing file.
    if (!open(file, path, kUserFile))
        return database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return database.mimeTypeForFileNameAndData(path, &file);
}

std::optional<QByteArray> readStored(const QString &path, Limit limit)
{
    Result result = read(path, limit, Links::follow);
    if (result.ok())
        return std::move(result.bytes);
    // An absent file is the ordinary first-run case and is not logged.
    if (result.unusable())
        logOnce(path, result);
    return std::nullopt;
}

bool storedFileSafeToOpen(const QString &path, Limit limit)
{
    const Result result = check(path, limit, Links::follow);
    if (result.unusable())
        logOnce(path, result);
    return result.ok() || result.status == Result::Status::absent;
}

} // namespace BoundedFile
