#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Written to a sibling, flushed to disk, then renamed over the target: the
// rename needs only the folder to be writable, and it replaces the entry
// itself, where QSaveFile refuses a file it may not write (a read-only cache
// left by a copy, a backup tool or an older version would never be replaced
// again) and writes through a link to wherever it points.
bool replaceByRename(const QString &path, const QByteArray &data, QString *error)
{
    const QFileInfo target(path);
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                             + QStringLiteral(".XXXXXX"));
    if (!temporary.open()) {
        *error = temporary.errorString();
        return false;
    }
    if (temporary.write(data) != data.size() || !temporary.flush()) {
        *error = temporary.errorString();
        return false;
    }
    if (::fsync(temporary.handle()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // A replaced regular file keeps its permissions, made writable by its owner.
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(temporary.handle(), (st.st_mode & 0777) | S_IRUSR | S_IWUSR);
    if (::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    temporary.setAutoRemove(false);
    return true;
}

bool write(const QString &path, const QByteArray &data, QString *error)
{
    const QString parent = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(parent)) {
        *error = QStringLiteral("Could not create the folder “%1”.").arg(parent);
        return false;
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat st { };
    if (::lstat(native.constData(), &st) == 0 && (!S_ISREG(st.st_mode) || ::access(native.constData(), W_OK) != 0))
        return replaceByRename(path, data, error);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(data) != data.size()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error)
{
    QString why;
    if (write(path, data, &why))
        return true;
    qWarning("Could not write %s: %s", qUtf8Printable(path), qUtf8Printable(why));
    if (error)
        *error = why;
    return false;
}
