#include "reclaim/DeferredPurge.h"

#include "platform/AppPaths.h"
#include "platform/PathUtils.h"
#include "reclaim/ReclaimError.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DeferredPurge {
namespace {

const QString kPrefix = QStringLiteral("CoreSimulator-MobileDocuments-");

bool existsNoFollow(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isOwnRealFolder(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// Removes the entry `name` of the folder open at `dirfd`, depth first, by
// descriptor: a folder is opened with O_NOFOLLOW, so a link swapped in for
// it is unlinked, never entered.
bool removeAt(int dirfd, const char *name)
{
    if (::unlinkat(dirfd, name, 0) == 0 || errno == ENOENT)
        return true;
    if (errno != EISDIR && errno != EPERM)
        return false;
    const int fd = ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    while (dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        ok = removeAt(::dirfd(dir), entry->d_name) && ok;
    }
    ::closedir(dir);
    return ::unlinkat(dirfd, name, AT_REMOVEDIR) == 0 && ok;
}

} // namespace

QString stagingDirectory()
{
    QString base = AppPaths::ensureApplicationDataFolder();
    if (base.isEmpty())
        base = AppPaths::privateTempFolder();
    const QString folder = base + QStringLiteral("/DeferredPurge");
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

QString stage(const QString &path)
{
    const QString standardized = standardizePath(path);
    if (!existsNoFollow(standardized))
        throw ReclaimError::app(ReclaimError::NothingToStage, QStringLiteral("Nothing to stage at ") + standardized);
    const QString target = stagingDirectory() + QLatin1Char('/') + kPrefix
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (::rename(QFile::encodeName(standardized).constData(), QFile::encodeName(target).constData()) != 0)
        throw ReclaimError::posix(errno, QStringLiteral("Could not stage “%1”").arg(lastPathComponent(standardized)));
    return target;
}

bool removeTreeNoFollow(const QString &path)
{
    const QString parent = deletingLastPathComponent(path);
    const int dirfd = ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0)
        return false;
    const bool ok = removeAt(dirfd, QFile::encodeName(lastPathComponent(path)).constData());
    ::close(dirfd);
    return ok;
}

void purgeAll()
{
    const QString folder = stagingDirectory();
    if (!isOwnRealFolder(folder))
        return;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    QList<QByteArray> names;
    while (dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << QByteArray(entry->d_name);
    }
    for (const QByteArray &name : names)
        removeAt(::dirfd(dir), name.constData()); // what stays is tried again next time
    ::closedir(dir);
}

void adoptTrashLeftovers()
{
    const QString files = AppPaths::trashFilesFolder();
    const QString info = AppPaths::trashInfoFolder();
    const QString staging = stagingDirectory();
    const QStringList names = QDir(files).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                    QDir::Unsorted);
    for (const QString &name : names) {
        if (!name.startsWith(kPrefix))
            continue;
        QString target = staging + QLatin1Char('/') + name;
        if (existsNoFollow(target))
            target = staging + QLatin1Char('/') + kPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        if (::rename(QFile::encodeName(files + QLatin1Char('/') + name).constData(), QFile::encodeName(target).constData())
            == 0)
            QFile::remove(info + QLatin1Char('/') + name + QStringLiteral(".trashinfo"));
    }
    purgeAll();
}

void scheduleLaunchPurge()
{
    (void)QtConcurrent::run([] { adoptTrashLeftovers(); });
}

} // namespace DeferredPurge
