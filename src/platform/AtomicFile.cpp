#include "platform/AtomicFile.h"

#include "platform/DirectoryReader.h"
#include "platform/NativeName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <optional>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kSiblingLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kSiblingTagLength = 6;

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A new sibling of `path` made for writing: ".<name>.<6 random letters>",
// the name shortened when it would not fit the file system's limit.
int createSibling(const QFileInfo &target, QByteArray *siblingPath)
{
    QString name = target.fileName();
    while (NativeName::bytes(name).size() > NAME_MAX - 8 && name.size() > 1)
        name.chop(1);
    const QByteArray prefix = NativeName::bytes(target.absolutePath() + QStringLiteral("/.") + name) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = prefix;
        for (int i = 0; i < kSiblingTagLength; ++i)
            candidate += kSiblingLetters[QRandomGenerator::global()->bounded(int(sizeof kSiblingLetters) - 1)];
        const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            *siblingPath = candidate;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// The data goes to a sibling through a descriptor of our own; every write,
// the fsync and the close are checked, and only then does the rename put
// the sibling in the target's place. (QSaveFile was not enough: its commit
// renamed an empty sibling over the target after a write had failed on a
// full disk, and reported success.) The rename needs only the folder to be
// writable and replaces the entry itself, so a read-only file is replaced
// too and a link at the path is never written through.
bool replace(const QString &path, const QByteArray &data, QString *error, WriteDurability durability)
{
    const bool durable = durability == WriteDurability::durable;
    const QFileInfo target(path);
    QByteArray sibling;
    const int fd = createSibling(target, &sibling);
    if (fd < 0) {
        *error = systemError(errno);
        return false;
    }
    const auto fail = [&](int code) {
        *error = systemError(code);
        ::unlink(sibling.constData());
        return false;
    };
    // A replaced regular file keeps its permissions, made writable by its owner.
    struct stat st { };
    if (::lstat(NativeName::bytes(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd, (st.st_mode & 0777) | S_IRUSR | S_IWUSR);
    if (!writeAllToDescriptor(fd, data) || (durable && ::fsync(fd) != 0)) {
        const int code = errno;
        ::close(fd);
        return fail(code);
    }
    if (::close(fd) != 0)
        return fail(errno);
    if (::rename(sibling.constData(), NativeName::bytes(path).constData()) != 0)
        return fail(errno);
    if (!durable)
        return true;
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(NativeName::bytes(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        const bool synced = ::fsync(folder) == 0 || errno == EINVAL;
        const int code = errno;
        ::close(folder);
        if (!synced) {
            *error = systemError(code);
            return false;
        }
    }
    return true;
}

bool write(const QString &path, const QByteArray &data, QString *error, WriteDurability durability)
{
    const QString parent = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(parent)) {
        *error = QStringLiteral("Could not create the folder “%1”.").arg(parent);
        return false;
    }
    return replace(path, data, error, durability);
}

// The name of the file a sibling named `name` was made for; none when
// `name` is not ".<name>.XXXXXX".
std::optional<QByteArray> siblingTarget(const QByteArray &name)
{
    const qsizetype tagStart = name.size() - kSiblingTagLength;
    if (tagStart < 3 || !name.startsWith('.') || name.at(tagStart - 1) != '.')
        return std::nullopt;
    for (qsizetype i = tagStart; i < name.size(); ++i) {
        const char c = name.at(i);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return std::nullopt;
    }
    return name.mid(1, tagStart - 2);
}

} // namespace

int removeLeftoverSiblings(const QString &folder, const std::function<bool(const QString &name)> &isOwnFile)
{
    DirectoryReader reader = DirectoryReader::open(folder);
    if (!reader)
        return 0;
    int removed = 0;
    DirectoryReader::Entry entry;
    while (reader.next(entry)) {
        const std::optional<QByteArray> target = siblingTarget(QByteArray(entry.name));
        struct stat st { };
        if (!target || !isOwnFile(NativeName::text(*target)) || !reader.statEntry(entry.name, st)
            || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (::unlinkat(reader.fd(), entry.name, 0) == 0) {
            ++removed;
            qInfo("Removed %s/%s, left by a save that was cut short", qUtf8Printable(folder),
                  qUtf8Printable(NativeName::readable(NativeName::text(entry.name))));
        }
    }
    return removed;
}

bool writeAllToDescriptor(int fd, const QByteArray &data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        written += n;
    }
    return true;
}

bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error, WriteDurability durability)
{
    QString why;
    if (write(path, data, &why, durability))
        return true;
    qWarning("Could not write %s: %s", qUtf8Printable(path), qUtf8Printable(why));
    if (error)
        *error = why;
    return false;
}
