#include "platform/AtomicFile.h"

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
