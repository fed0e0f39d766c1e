#include "ReclaimFixture.h"

#include "platform/DirectoryReader.h"
#include "platform/PathUtils.h"
#include "reclaim/DeferredPurge.h"
#include "reclaim/ReclaimError.h"
#include "reclaim/Reclaimer.h"

#include <QDir>

namespace {

class DeferredPurgeTest : public ReclaimTest {
protected:
    QString staging() const { return env.dataHome() + "/Sweepstead/DeferredPurge"; }
};

TEST_F(DeferredPurgeTest, StagesAnEntryOfAnOpenFolderOrSaysThereIsNothing)
{
    env.makeFile("home/docs/a.txt", 4096);
    const DirectoryReader home = DirectoryReader::open(env.home());
    const QString staged = DeferredPurge::stage(home.fd(), "docs", env.home() + "/docs");
    EXPECT_TRUE(staged.startsWith(staging() + "/CoreSimulator-MobileDocuments-"));
    EXPECT_EQ(staged.size(), (staging() + "/CoreSimulator-MobileDocuments-").size() + 36);
    EXPECT_TRUE(exists(staged + "/a.txt"));
    EXPECT_FALSE(exists(env.home() + "/docs"));
    try {
        DeferredPurge::stage(home.fd(), "docs", env.home() + "/docs");
        ADD_FAILURE();
    } catch (const ReclaimError &e) {
        EXPECT_EQ(e.code(), 71);
        EXPECT_EQ(e.description(), "Nothing to stage at " + env.home() + "/docs");
    }
    DeferredPurge::purgeAll();
    EXPECT_TRUE(QDir(staging()).isEmpty());
    DeferredPurge::purgeAll(); // an empty folder is fine
}

TEST_F(DeferredPurgeTest, PurgeNeverFollowsALink)
{
    const QString precious = env.makeFile("home/precious/keep.txt", 4096);
    env.makeFile("home/.local/share/Sweepstead/DeferredPurge/staged/inner/x.bin", 4096);
    QFile::link(env.home() + "/precious", staging() + "/staged/inner/link-to-precious");
    QFile::link(env.home() + "/precious", staging() + "/top-link");

    DeferredPurge::purgeAll();
    EXPECT_TRUE(QDir(staging()).isEmpty());
    EXPECT_TRUE(exists(precious));

    // A staging folder that is itself a link is not ours to empty.
    QDir(staging()).removeRecursively();
    QFile::link(env.home() + "/precious", staging());
    DeferredPurge::purgeAll();
    EXPECT_TRUE(exists(precious));
}

TEST_F(DeferredPurgeTest, TheLaunchSweepAdoptsOnlyTreesItStagedItselfFromTheTrash)
{
    // A tree we staged that later reached the Trash (here by a rename, as a
    // Trash client moves within a file system), under another name.
    env.makeFile("home/docs/doc", 4096);
    QDir().mkpath(trashFiles());
    {
        const DirectoryReader home = DirectoryReader::open(env.home());
        const QString staged = DeferredPurge::stage(home.fd(), "docs", env.home() + "/docs");
        ASSERT_TRUE(QFile::rename(staged, trashFiles() + "/docs"));
    }
    env.writeText("home/.local/share/Trash/info/docs.trashinfo", "[Trash Info]\nPath=/x\n");
    // A staged entry is still waiting: both go.
    env.makeFile("home/.local/share/Sweepstead/DeferredPurge/CoreSimulator-MobileDocuments-A/other", 4096);

    // Trash items that only carry a staged tree's name are the user's.
    const QString usersItem = env.makeFile("home/.local/share/Trash/files/CoreSimulator-MobileDocuments-B/doc", 4096);
    env.writeText("home/.local/share/Trash/info/CoreSimulator-MobileDocuments-B.trashinfo", "[Trash Info]\nPath=/y\n");
    const QString precious = env.makeFile("home/precious/keep.txt", 4096);
    QFile::link(env.home() + "/precious", trashFiles() + "/CoreSimulator-MobileDocuments-L");

    DeferredPurge::adoptTrashLeftovers();
    EXPECT_FALSE(exists(trashFiles() + "/docs"));
    EXPECT_FALSE(exists(trashInfo() + "/docs.trashinfo"));
    EXPECT_TRUE(QDir(staging()).isEmpty());
    EXPECT_TRUE(exists(usersItem));
    EXPECT_TRUE(exists(trashInfo() + "/CoreSimulator-MobileDocuments-B.trashinfo"));
    EXPECT_TRUE(exists(trashFiles() + "/CoreSimulator-MobileDocuments-L"));
    EXPECT_TRUE(exists(precious));
}

TEST_F(DeferredPurgeTest, AnItemTheUserMovedToTheTrashSurvivesTheLaunchSweepWhateverItsName)
{
    // What another Trash client or the application itself put there a
    // moment ago, under the name a staged tree would have.
    const QString item = env.makeFile("home/CoreSimulator-MobileDocuments-notes/page.txt", 4096);
    const QList<TrashedItem> moved = Reclaimer::moveToTrash({deletingLastPathComponent(item)});
    ASSERT_EQ(moved.size(), 1);
    QCoreApplication::processEvents();

    DeferredPurge::adoptTrashLeftovers();
    ASSERT_TRUE(moved.first().trashPath);
    EXPECT_TRUE(exists(*moved.first().trashPath + "/page.txt"));
    ASSERT_EQ(journal->entries().size(), 1);
    journal->restore(journal->entries().first());
    EXPECT_TRUE(exists(item));
}

} // namespace
