#include "ReclaimFixture.h"

#include "platform/DirectoryReader.h"
#include "reclaim/DeferredPurge.h"
#include "reclaim/ReclaimError.h"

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

TEST_F(DeferredPurgeTest, TheLaunchSweepAdoptsOnlyStagedTreesFromTheTrash)
{
    env.makeFile("home/.local/share/Trash/files/CoreSimulator-MobileDocuments-A/doc", 4096);
    env.writeText("home/.local/share/Trash/info/CoreSimulator-MobileDocuments-A.trashinfo", "[Trash Info]\nPath=/x\n");
    env.makeFile("home/.local/share/Trash/files/old CoreSimulator-MobileDocuments-B", 4096);
    // A staged entry of the same name is still waiting: both go.
    env.makeFile("home/.local/share/Sweepstead/DeferredPurge/CoreSimulator-MobileDocuments-A/other", 4096);
    // A link named like a staged tree goes as the link; what it names stays.
    const QString precious = env.makeFile("home/precious/keep.txt", 4096);
    QFile::link(env.home() + "/precious", trashFiles() + "/CoreSimulator-MobileDocuments-L");

    DeferredPurge::adoptTrashLeftovers();
    EXPECT_TRUE(exists(precious));
    EXPECT_FALSE(exists(trashFiles() + "/CoreSimulator-MobileDocuments-L"));
    EXPECT_FALSE(exists(trashFiles() + "/CoreSimulator-MobileDocuments-A"));
    EXPECT_FALSE(exists(trashInfo() + "/CoreSimulator-MobileDocuments-A.trashinfo"));
    EXPECT_TRUE(exists(trashFiles() + "/old CoreSimulator-MobileDocuments-B"));
    EXPECT_TRUE(QDir(staging()).isEmpty());
}

} // namespace
