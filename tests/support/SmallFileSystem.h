#pragma once
// A file system of a few pages of its own (a tmpfs) at a folder, for writes
// that must meet a full disk. Mounting needs root: `whyNot()` says why there
// is none otherwise, for the test's skip reason.
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class SmallFileSystem {
public:
    SmallFileSystem(const QString &folder, qint64 bytes) : m_folder(folder)
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (::geteuid() != 0)
            m_whyNot = QStringLiteral("mounting a small file system needs root");
        else if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                         options.constData())
                 != 0)
            m_whyNot = QStringLiteral("could not mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
        else
            m_mounted = true;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool mounted() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }
    QString path(const QString &name) const { return m_folder + QLatin1Char('/') + name; }

    // Takes every page left with one file; `freeRoom` gives them back.
    void fill()
    {
        const int fd = ::open(QFile::encodeName(path(fillerName)).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                              0600);
        if (fd < 0)
            return;
        const QByteArray chunk(4096, 'f');
        while (::write(fd, chunk.constData(), size_t(chunk.size())) > 0) {
        }
        while (::write(fd, "f", 1) > 0) {
        }
        ::close(fd);
    }
    void freeRoom() { QFile::remove(path(fillerName)); }

    static inline const QString fillerName = QStringLiteral("filler");

private:
    QString m_folder;
    QString m_whyNot;
    bool m_mounted = false;
};
