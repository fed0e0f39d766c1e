#pragma once
// What can stand where a program expects a plain file: a named pipe nobody
// writes to, a link to an endless device, a huge (sparse) file. And a record
// of the warnings logged meanwhile, to check each problem is logged once.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

enum class HostileFile { pipe, linkToEndlessDevice, oversized };

inline const char *hostileFileName(HostileFile kind)
{
    switch (kind) {
    case HostileFile::pipe: return "named pipe";
    case HostileFile::linkToEndlessDevice: return "link to /dev/zero";
    case HostileFile::oversized: return "oversized file";
    }
    return "?";
}

inline const QList<HostileFile> &allHostileFiles()
{
    static const QList<HostileFile> all{HostileFile::pipe, HostileFile::linkToEndlessDevice, HostileFile::oversized};
    return all;
}

// Puts `kind` at `path`, parents created; an oversized file is sparse, so it
// takes no room however large.
inline void placeHostileFile(HostileFile kind, const QString &path, qint64 oversizedBytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
    case HostileFile::pipe: ASSERT_EQ(::mkfifo(native.constData(), 0600), 0) << path.toStdString(); break;
    case HostileFile::linkToEndlessDevice: ASSERT_EQ(::symlink("/dev/zero", native.constData()), 0); break;
    case HostileFile::oversized: {
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, off_t(oversizedBytes)), 0);
        ::close(fd);
        break;
    }
    }
}

// The type and size lstat reports: equal before and after shows the entry
// was left alone.
struct Footprint {
    mode_t type = 0;
    off_t size = -1;
    bool operator==(const Footprint &) const = default;
};
inline Footprint footprintOf(const QString &path)
{
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {mode_t(st.st_mode & S_IFMT), st.st_size};
}

// Notes every opening of a folder (or a file) of the tree at `root` while
// it lives, so a test can show that a walk never entered the tree. The
// tree's folders are watched as they are when the watch starts.
class OpenWatch {
public:
    explicit OpenWatch(const QString &root) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0) << "inotify is not available";
        QStringList folders{root};
        QDirIterator it(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            folders.append(it.next());
        for (const QString &folder : folders)
            EXPECT_GE(::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_ONLYDIR), 0);
    }
    ~OpenWatch() { ::close(m_fd); }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    // How many openings were noted since the watch started or since the
    // last call.
    int openings()
    {
        alignas(inotify_event) char buffer[8192];
        int count = 0;
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return count;
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->mask & IN_OPEN)
                    ++count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd = -1;
};

// Someone stuck reading a pipe gets its end: opening the write side without
// blocking succeeds only while a reader waits. For tear-downs after a failure.
inline void releasePipeReaders(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
}

// The warnings logged while it lives, from any thread.
class WarningLog {
public:
    WarningLog()
    {
        active() = this;
        previous() = qInstallMessageHandler(&WarningLog::handle);
    }
    ~WarningLog()
    {
        active() = nullptr;
        qInstallMessageHandler(previous());
    }
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;

    // The lines that mention `text`.
    QStringList linesMentioning(const QString &text) const
    {
        QMutexLocker locker(&m_lock);
        QStringList found;
        for (const QString &line : m_lines) {
            if (line.contains(text))
                found.append(line);
        }
        return found;
    }

private:
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static std::atomic<WarningLog *> &active()
    {
        static std::atomic<WarningLog *> log = nullptr;
        return log;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (WarningLog *log = active(); log && type == QtWarningMsg) {
            QMutexLocker locker(&log->m_lock);
            log->m_lines.append(message);
        }
        if (previous())
            previous()(type, context, message);
    }

    mutable QMutex m_lock;
    QStringList m_lines;
};
