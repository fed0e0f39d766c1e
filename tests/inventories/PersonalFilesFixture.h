#pragma once
#include "model/PersonalFiles.h"
#include "platform/Clock.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <fcntl.h>
#include <sys/stat.h>

// A fixture home for the personal-file scans: a fake clock at a fixed noon
// and helpers that set a file's dates.
class PersonalFilesTest : public IsolatedTest {
protected:
    void SetUp() override { Clock::setCurrentForTesting(&clock); }
    void TearDown() override { Clock::setCurrentForTesting(nullptr); }

    static QDateTime noon() { return QDateTime(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC); }

    // Sets access and modification dates (seconds since 1970).
    static void setDates(const QString &path, const QDateTime &accessed, const QDateTime &modified)
    {
        const struct timespec times[2] = {{time_t(accessed.toSecsSinceEpoch()), 0},
                                          {time_t(modified.toSecsSinceEpoch()), 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
    }
    static QDateTime accessDate(const QString &path)
    {
        struct stat st;
        ::lstat(QFile::encodeName(path).constData(), &st);
        return QDateTime::fromSecsSinceEpoch(st.st_atim.tv_sec, Qt::UTC);
    }

    FakeClock clock{noon()};
};

// One text of every photo (its id, its name …), group by group.
inline QList<QStringList> photoTexts(const QList<SimilarPhotoGroup> &groups, QString SimilarPhoto::*member)
{
    QList<QStringList> out;
    for (const SimilarPhotoGroup &group : groups) {
        QStringList texts;
        for (const SimilarPhoto &photo : group.photos)
            texts.append(photo.*member);
        out.append(texts);
    }
    return out;
}
