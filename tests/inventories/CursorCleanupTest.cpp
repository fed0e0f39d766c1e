/*
 * Builds a Cursor data folder in the fixture's home and checks which clean-up buckets are
 * suggested for it, with their order, paths, sizes and preselection. The helpers create files by
 * relative path and return allocated sizes, which the tests add up to get the expected bucket
 * sizes. The suggestions come from what lies on disk, while the item passed in matters through the
 * total its leftover entry claims. That total decides whether unclaimed data is looked for.
 */
#include "inventories/CursorCleanup.h"

#include "platform/PathUtils.h"
#include "support/TestEnvironment.h"

namespace {

// The helpers name the same data folder in two ways: root() and global() give absolute paths for
// expectations, while file() takes paths relative to that folder and creates them through `env`.
class CursorCleanupTest : public IsolatedTest {
protected:
    QString root() const { return env.home() + "/Library/Application Support/Cursor"; }
    QString global(const QString &relative) const { return root() + "/User/globalStorage/" + relative; }
    // A file of `bytes` below the data folder; its allocated size.
    qint64 file(const QString &relative, qint64 bytes)
    {
        return allocatedBytesOf(env.makeFile("home/Library/Application Support/Cursor/" + relative, bytes));
    }
    QString versions() const
    {
        return global("anysphere.cursor-agent-worker/agent-cli/.local/share/cursor-agent/versions");
    }
    // Keeps the order of the buckets, so comparing the result also checks how they were sorted.
    static QStringList ids(const QList<CleanupSuggestion> &buckets)
    {
        QStringList list;
        for (const CleanupSuggestion &bucket : buckets)
            list.append(bucket.id);
        return list;
    }
    // Returns a pointer into the caller's list, or null when the id is absent. The list must
    // outlive the pointer, so tests hold the suggestions in a local variable.
    static const CleanupSuggestion *bucket(const QList<CleanupSuggestion> &buckets, const QString &id)
    {
        for (const CleanupSuggestion &b : buckets)
            if (b.id == id)
                return &b;
        return nullptr;
    }
    // An item whose leftover entry for the data folder claims `rootTotal`.
    InstalledItem itemWithRootTotal(qint64 rootTotal) const
    {
        InstalledItem item;
        item.displayName = "Cursor";
        // The total is a claim and need not match the files on disk, which lets a test reach a
        // size limit without writing megabytes.
        item.associatedFiles = {AssociatedPath{root(), root() + "/", rootTotal, AssociatedKind::appSupport}};
        return item;
    }
};

} // namespace

TEST_F(CursorCleanupTest, NoDataFolderGivesNothing)
{
    EXPECT_TRUE(CursorCleanup::suggestions(InstalledItem()).isEmpty());
}

TEST_F(CursorCleanupTest, BucketsAreMadeFromWhatExistsAndSortedBySize)
{
    // The sizes are chosen to settle the order: logs ask for 5 blocks of 4096 bytes, the database
    // with its shm file for 4, the two caches for 2, and the backup and the old agent build for 1
    // each.
    const qint64 database = file("User/globalStorage/state.vscdb", 3 * 4096);
    const qint64 shm = file("User/globalStorage/state.vscdb-shm", 4096);
    const qint64 backup = file("User/globalStorage/state.vscdb.backup", 4096);
    const qint64 logs = file("logs/session/main.log", 5 * 4096);
    file("logs/empty-is-fine", 0);
    env.makeFolder("home/Library/Application Support/Cursor/snapshots"); // empty: no bucket
    const qint64 code = file("Code Cache/js/a", 4096);
    const qint64 gpu = file("GPUCache/b", 4096);
    // Version folders: the newest by version order stays, hidden entries and
    // plain files are no versions.
    file("User/globalStorage/anysphere.cursor-agent-worker/agent-cli/.local/share/cursor-agent/versions/10.0/bin", 4096);
    // As text "9.0" sorts after "10.0", so a plain string comparison would keep the wrong folder
    // and offer the newest build for removal.
    const qint64 old = file(
        "User/globalStorage/anysphere.cursor-agent-worker/agent-cli/.local/share/cursor-agent/versions/9.0/bin", 4096);
    file("User/globalStorage/anysphere.cursor-agent-worker/agent-cli/.local/share/cursor-agent/versions/.tmp/x", 4096);
    file("User/globalStorage/anysphere.cursor-agent-worker/agent-cli/.local/share/cursor-agent/versions/notes", 4096);

    const QList<CleanupSuggestion> buckets = CursorCleanup::suggestions(InstalledItem());
    // The last two buckets ask for equal sizes, and the backup is expected ahead of the old agent
    // build.
    EXPECT_EQ(ids(buckets), QStringList({"cursor.logs", "cursor.state-vscdb", "cursor.runtime-caches",
                                         "cursor.state-vscdb-backup", "cursor.old-agent-cli"}));

    const CleanupSuggestion *db = bucket(buckets, "cursor.state-vscdb");
    ASSERT_TRUE(db);
    // The live database is reported for its size but is marked doNotTouch and is not preselected,
    // unlike the runtime caches below.
    EXPECT_EQ(db->safety, Safety::doNotTouch);
    EXPECT_FALSE(db->defaultSelected);
    // The shm file is counted with the database it belongs to, while state.vscdb.backup forms a
    // bucket of its own.
    EXPECT_EQ(db->size, database + shm);
    EXPECT_EQ(db->paths, QStringList({global("state.vscdb"), global("state.vscdb-shm")}));

    const CleanupSuggestion *caches = bucket(buckets, "cursor.runtime-caches");
    ASSERT_TRUE(caches);
    // GPUCache comes before Code Cache although it was created later, so the order of paths does
    // not follow creation.
    EXPECT_EQ(caches->paths, QStringList({root() + "/GPUCache", root() + "/Code Cache"}));
    EXPECT_EQ(caches->size, code + gpu);
    EXPECT_TRUE(caches->defaultSelected);

    const CleanupSuggestion *agents = bucket(buckets, "cursor.old-agent-cli");
    ASSERT_TRUE(agents);
    EXPECT_EQ(agents->paths, QStringList({versions() + "/9.0"}));
    EXPECT_EQ(agents->size, old);
    EXPECT_EQ(bucket(buckets, "cursor.state-vscdb-backup")->size, backup);
    EXPECT_EQ(bucket(buckets, "cursor.logs")->size, logs);
}

TEST_F(CursorCleanupTest, OneVersionFolderOffersNoOldBuild)
{
    file("User/globalStorage/anysphere.cursor-agent-worker/agent-cli/.local/share/cursor-agent/versions/2025.10.02/a",
         4096);
    // With one version present and one to keep nothing is left over, and the result is an absent
    // value. A missing folder gives the same answer below.
    EXPECT_FALSE(CursorCleanup::foldersBeyondNewest(versions(), 1));
    file("User/globalStorage/anysphere.cursor-agent-worker/agent-cli/.local/share/cursor-agent/versions/2025.09.01/a",
         4096);
    // Once a second version exists, the older date-like name is returned as a full path and
    // 2025.10.02 stays.
    EXPECT_EQ(CursorCleanup::foldersBeyondNewest(versions(), 1), QStringList({versions() + "/2025.09.01"}));
    EXPECT_FALSE(CursorCleanup::foldersBeyondNewest(root() + "/missing", 1));
}

TEST_F(CursorCleanupTest, OtherDataIsLookedForOnlyAboveTwoMebibytesAndNeverHoldsAClaimedFolder)
{
    // Local history is a bucket of its own, so its bytes are subtracted from the claimed total
    // before the rest is compared with the limit.
    const qint64 history = file("User/History/h1", 4096);
    file("User/settings.json", 4096); // inside "User", which holds a claimed bucket
    const qint64 extra = file("Extensions/e1", 3 * 4096);
    file(".hidden/x", 4096);

    // The leftover entry's total decides whether to look; exactly 2 MiB left is not enough.
    const QList<CleanupSuggestion> at = CursorCleanup::suggestions(itemWithRootTotal(history + 2'097'152));
    EXPECT_EQ(ids(at), QStringList({"cursor.local-history"}));

    // One byte more tips the comparison: history + 2,097,153 less history leaves 2,097,153, which
    // is above 2,097,152.
    const QList<CleanupSuggestion> above = CursorCleanup::suggestions(itemWithRootTotal(history + 2'097'153));
    EXPECT_EQ(ids(above), QStringList({"cursor.other-app-support", "cursor.local-history"}));
    const CleanupSuggestion *other = bucket(above, "cursor.other-app-support");
    ASSERT_TRUE(other);
    // Extensions alone qualifies. User is left out whole because History inside it is already
    // claimed and would be counted twice, and the hidden folder is passed over.
    EXPECT_EQ(other->paths, QStringList({root() + "/Extensions"}));
    // The size is measured from the files, so it is that of the three-block file and not the 2 MiB
    // the entry claimed.
    EXPECT_EQ(other->size, extra);
    EXPECT_EQ(other->safety, Safety::review);
    EXPECT_FALSE(other->defaultSelected);
}
