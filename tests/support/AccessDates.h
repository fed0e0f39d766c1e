#pragma once
// Access dates of fixture files: set into the past, then read back, to show
// that looking at a file left its access date alone. The modification date
// is set older still, so that even a "relatime" mount records a plain read
// (it skips a read only while the access date is newer than both the
// modification date and a day ago).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace AccessDates {

inline constexpr time_t kAccessed = 1'600'000'000; // 2020-09-13
inline constexpr time_t kModified = 1'500'000'000; // 2017-07-14

inline void age(const QString &path)
{
    const timespec times[2] = {{kAccessed, 0}, {kModified, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0)
        << path.toStdString();
}

inline time_t accessed(const QString &path)
{
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return st.st_atim.tv_sec;
}

// The files whose access date moved since `age`.
inline QStringList touched(const QStringList &paths)
{
    QStringList moved;
    for (const QString &path : paths)
        if (accessed(path) != kAccessed)
            moved.append(path);
    return moved;
}

// Whether a plain read of `probe` (an aged file of its own) moves its access
// date here; where it does not (noatime mounts), a test has nothing to show.
inline bool readsAreRecorded(const QString &probe)
{
    age(probe);
    QFile file(probe);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.read(1);
    file.close();
    return accessed(probe) != kAccessed;
}

} // namespace AccessDates
