#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <fcntl.h>
#include <unistd.h>

// Map fixtures need folders of hundreds of mebibytes: their files get their
// disk blocks reserved without being written, so they cost no time.
inline constexpr qint64 kMiB = 1'048'576;

inline QString allocateFile(const QString &path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return path;
    if (bytes > 0 && ::posix_fallocate(fd, 0, bytes) != 0) {
        const QByteArray chunk(1 << 20, 'x');
        for (qint64 written = 0; written < bytes;) {
            const qint64 n = std::min<qint64>(chunk.size(), bytes - written);
            if (::write(fd, chunk.constData(), size_t(n)) != n)
                break;
            written += n;
        }
    }
    ::close(fd);
    return path;
}
