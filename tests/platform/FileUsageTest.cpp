/*
 * Checks how the last use of an item is derived: the later of its access and modification dates,
 * or the caller's fallback when the item cannot be read. Each case sets both dates explicitly, so
 * nothing depends on when the files were made.
 */
#include "platform/FileUsage.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
const qint64 kBase = 1'700'000'000;

// Sets whole seconds on the item itself, not on a link's target. A failed ASSERT here leaves this
// helper but not the test that called it.
void setTimes(const QString &path, qint64 accessed, qint64 modified)
{
    const timespec times[2] = {{accessed, 0}, {modified, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

QDateTime at(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); }
} // namespace

using FileUsageTest = IsolatedTest;

TEST_F(FileUsageTest, TheLaterOfAccessAndModificationWins)
{
    const QString file = env.makeFile("home/doc.pdf", 4096);
    // Each date wins once: access by 500 seconds here, modification by 900 below.
    setTimes(file, kBase + 500, kBase);
    EXPECT_EQ(FileUsage::lastUsedDate(file, std::nullopt), at(kBase + 500));
    setTimes(file, kBase, kBase + 900);
    EXPECT_EQ(FileUsage::lastUsedDate(file, std::nullopt), at(kBase + 900));
    // A readable modification date makes the fallback irrelevant.
    EXPECT_EQ(FileUsage::lastUsedDate(file, at(kBase + 5000)), at(kBase + 900));

    // Bundles have no search-index date here: their file dates decide.
    const QString app = env.makeFolder("home/Applications/Tool.app");
    // Set once the folder is complete, as adding an entry would change its modification date.
    setTimes(app, kBase + 70, kBase + 10);
    EXPECT_EQ(FileUsage::lastUsedDate(app + "/", std::nullopt), at(kBase + 70));
    EXPECT_EQ(FileUsage::spotlightLastUsedDate(app), std::nullopt);
}

TEST_F(FileUsageTest, UnreadableItemsFallBack)
{
    const QString missing = env.path("home/gone.txt");
    EXPECT_EQ(FileUsage::lastUsedDate(missing, std::nullopt), std::nullopt);
    EXPECT_EQ(FileUsage::lastUsedDate(missing, at(kBase)), at(kBase));
    EXPECT_EQ(FileUsage::lastUsedDate("~/gone.txt", at(kBase)), at(kBase));
}
