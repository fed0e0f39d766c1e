#include "platform/AtomicFile.h"

#include "support/HostileFiles.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
} // namespace

using AtomicFile = IsolatedTest;

TEST_F(AtomicFile, CreatesParentsAndReplacesContent)
{
    const QString path = env.path("data/Sweepstead/nested/ReclaimJournal.json");
    QString error;
    ASSERT_TRUE(writeFileAtomically(path, "[1]", &error)) << error.toStdString();
    EXPECT_EQ(contents(path), "[1]");

    ASSERT_TRUE(writeFileAtomically(path, "[]"));
    EXPECT_EQ(contents(path), "[]");
    ASSERT_TRUE(writeFileAtomically(path, QByteArray()));
    EXPECT_EQ(contents(path), "");
    // Nothing but the file itself is left behind.
    EXPECT_EQ(QDir(env.path("data/Sweepstead/nested")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"ReclaimJournal.json"}));
}

TEST_F(AtomicFile, FailureLeavesTheOldFileAlone)
{
    // A name one character short of the limit: the file itself fits, a
    // sibling temporary name does not, so the write fails part-way.
    const QString longName = env.path(QString(254, 'n'));
    ASSERT_TRUE(writeFileAtomically(longName, "old"));
    QString error;
    EXPECT_FALSE(writeFileAtomically(longName, "new", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(longName), "old");

    // The target is a folder.
    const QString folder = env.makeFolder("folder");
    env.writeText("folder/inside", "kept");
    error.clear();
    EXPECT_FALSE(writeFileAtomically(folder, "new", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(folder + "/inside"), "kept");

    // A parent that is a file cannot become a folder.
    const QString blocker = env.writeText("blocker", "file");
    error.clear();
    EXPECT_FALSE(writeFileAtomically(blocker + "/child.json", "{}", &error));
    EXPECT_TRUE(error.contains(blocker)) << error.toStdString();
    EXPECT_EQ(contents(blocker), "file");
}

TEST_F(AtomicFile, ReplacesAReadOnlyFileByRename)
{
    // A cache file left read-only (by a copy, a backup tool, an older
    // version) is still ours to replace: the rename needs only the folder.
    // (Run as root every file is writable; the replacement is checked all the same.)
    const QString path = env.writeText("data/Sweepstead/last-scan-cache.json", "old");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QString error;
    ASSERT_TRUE(writeFileAtomically(path, "new", &error)) << error.toStdString();
    EXPECT_EQ(contents(path), "new");
    // The new file keeps the old permissions, writable by its owner, and the
    // next write goes the ordinary way.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    ASSERT_TRUE(writeFileAtomically(path, "newer"));
    EXPECT_EQ(contents(path), "newer");
    EXPECT_EQ(QDir(env.path("data/Sweepstead")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"last-scan-cache.json"}));
}

TEST_F(AtomicFile, AFailureIsLoggedOnceAndReported)
{
    const QString folder = env.makeFolder("folder");
    WarningLog log;
    QString error;
    EXPECT_FALSE(writeFileAtomically(folder, "new", &error));
    EXPECT_FALSE(error.isEmpty());
    const QStringList lines = log.linesMentioning(folder);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(error)) << lines.first().toStdString();
}
