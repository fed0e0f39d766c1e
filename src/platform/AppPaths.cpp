/*
 * Works out where the application keeps its data, cache, private files and resources, and where
 * the home Trash lies. Most functions only compose a path. The private folders are also created
 * and checked before use, with an empty string meaning refusal, and the runtime folder falls back
 * to the temporary one.
 */
#include "platform/AppPaths.h"

#include "platform/NativeName.h"
#include "platform/PathUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString dataHome() { return dataHomePath(); }

QMutex resourceMutex;
QString resourceOverride;
} // namespace

namespace AppPaths {

QString applicationDataFolder() { return dataHome() + QStringLiteral("/Sweepstead"); }

QString ensureApplicationDataFolder()
{
    const QString folder = applicationDataFolder();
    if (!QDir().mkpath(folder))
        return QString();
    return folder;
}

QString applicationCacheFolder() { return cacheHomePath() + QStringLiteral("/Sweepstead"); }

QString trashFolder() { return dataHome() + QStringLiteral("/Trash"); }
QString trashFilesFolder() { return trashFolder() + QStringLiteral("/files"); }
QString trashInfoFolder() { return trashFolder() + QStringLiteral("/info"); }

namespace {
// Creates `folder` with mode 0700 when missing and answers it only when it is
// a real folder of ours (not a link) that nobody else can enter.
QString ownPrivateFolder(const QString &folder)
{
    const QByteArray native = NativeName::bytes(folder);
    // An existing entry is no failure yet; the checks below decide whether it can be used. Only
    // the last path component is created, so the parent must exist.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat st {};
    // lstat does not follow a link, so a link to a folder fails the folder test. The owner is
    // checked before the mode is changed.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return QString();
    // Any permission for group or others is taken away: 0755 & 0077 leaves 0055, so the mode
    // becomes 0700, while 0700 leaves 0 and is kept.
    if ((st.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return QString();
    return folder;
}
} // namespace

QString privateTempFolder()
{
    // The user id in the name keeps accounts that share one temporary folder apart.
    return ownPrivateFolder(standardizePath(QDir::tempPath()) + QStringLiteral("/sweepstead-")
                            + QString::number(::getuid()));
}

QString privateRuntimeFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // An unset or relative value is ignored, and a folder that fails the checks leads to the same
    // fallback.
    if (runtime.startsWith('/')) {
        const QString folder = ownPrivateFolder(standardizePath(QString::fromLocal8Bit(runtime))
                                                + QStringLiteral("/sweepstead"));
        if (!folder.isEmpty())
            return folder;
    }
    return privateTempFolder();
}

QString resourceFolder()
{
    {
        QMutexLocker locker(&resourceMutex);
        // An empty override counts as none, so setting an empty path brings back the location
        // beside the executable.
        if (!resourceOverride.isEmpty())
            return resourceOverride;
    }
    const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return standardizePath(appDir + QStringLiteral("/../share/sweepstead"));
}

void setResourceFolderForTesting(const QString &path)
{
    QMutexLocker locker(&resourceMutex);
    resourceOverride = path;
}

} // namespace AppPaths
