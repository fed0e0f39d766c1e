#include "platform/AtomicFile.h"

#include "support/HostileFiles.h"
#include "support/SmallFileSystem.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// No file of this process may grow beyond `bytes` while it lives: a write
// past the limit fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_previous.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};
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
    // A name one character short of the limit (a report may be saved under
    // any name): the sibling's name is shortened to fit, so it is written
    // and replaced like any other.
    const QString longName = env.path(QString(254, 'n'));
    ASSERT_TRUE(writeFileAtomically(longName, "old"));
    ASSERT_TRUE(writeFileAtomically(longName, "new"));
    EXPECT_EQ(contents(longName), "new");

    // The target is a folder.
    const QString folder = env.makeFolder("folder");
    env.writeText("folder/inside", "kept");
    QString error;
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

// A disk-space tool meets full disks: a write that does not fit must leave
// the old file whole and say so, and the next write once there is room
// goes through.
TEST_F(AtomicFile, AFullDiskKeepsTheOldFileAndReportsTheFailure)
{
    SmallFileSystem disk(env.path("disk"), 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString path = disk.path("ReclaimJournal.json");
    const QByteArray old(5000, 'o');
    ASSERT_TRUE(writeFileAtomically(path, old));
    disk.fill();

    for (const QByteArray &data : {QByteArray("[]"), QByteArray(20000, 'n')}) {
        SCOPED_TRACE(data.size());
        QString error;
        EXPECT_FALSE(writeFileAtomically(path, data, &error));
        EXPECT_TRUE(error.contains("No space left on device")) << error.toStdString();
        EXPECT_EQ(contents(path), old);
        EXPECT_EQ(entriesOf(env.path("disk")), QStringList({"ReclaimJournal.json", SmallFileSystem::fillerName}));
    }

    disk.freeRoom();
    ASSERT_TRUE(writeFileAtomically(path, "[1]"));
    EXPECT_EQ(contents(path), "[1]");
}

TEST_F(AtomicFile, AWriteCutShortKeepsTheOldFile)
{
    const QString path = env.writeText("data/Sweepstead/stats.json", "old");
    QString error;
    {
        FileSizeLimit limit(1024);
        EXPECT_FALSE(writeFileAtomically(path, QByteArray(4096, 'n'), &error));
    }
    EXPECT_TRUE(error.contains("too large")) << error.toStdString();
    EXPECT_EQ(contents(path), "old");
    EXPECT_EQ(entriesOf(env.path("data/Sweepstead")), QStringList({"stats.json"}));
}

// A save cut short (the process ended between making the sibling and the
// rename) leaves ".<name>.XXXXXX" behind. Only such siblings of the files
// the caller names as its own go, and only plain files in the folder itself.
TEST_F(AtomicFile, LeftoverSiblingsOfOwnFilesAreRemoved)
{
    const QString folder = env.makeFolder("data/Sweepstead");
    const QStringList leftovers = {".last-scan-cache.json.Ab12Cd", ".ReclaimJournal.json.zzzzz9",
                                   ".ReclaimJournal.intent-5F0C.json.QwErTy"};
    const QStringList kept = {
        "last-scan-cache.json",     // the file itself
        ".notes.txt.abcdef",        // the sibling of a file that is not ours
        ".ReclaimJournal.json.abc", // not the writer's six letters
        ".ReclaimJournal.json.abc-ef",
        ".json.abcdef", // no name before ".json"
        ".linked.json.abcdef", ".folder.json.abcdef",
    };
    for (const QString &name : leftovers + kept)
        env.writeText("data/Sweepstead/" + name, "x");
    QFile::remove(folder + "/.linked.json.abcdef");
    QFile::link(env.writeText("outside.json", "keep"), folder + "/.linked.json.abcdef");
    QFile::remove(folder + "/.folder.json.abcdef");
    env.makeFolder("data/Sweepstead/.folder.json.abcdef");
    env.writeText("data/Sweepstead/DeferredPurge/.staged.json.abcdef", "x");

    const auto isOwnFile = [](const QString &name) { return name.endsWith(".json") && name != ".json"; };
    EXPECT_EQ(removeLeftoverSiblings(folder, isOwnFile), 3);
    QStringList expected = kept + QStringList{"DeferredPurge"};
    expected.sort();
    EXPECT_EQ(entriesOf(folder), expected);
    EXPECT_TRUE(QFile::exists(folder + "/DeferredPurge/.staged.json.abcdef"));
    EXPECT_EQ(contents(env.path("outside.json")), "keep");
    // A folder that is not there is nothing to tidy.
    EXPECT_EQ(removeLeftoverSiblings(env.path("missing"), isOwnFile), 0);
}
