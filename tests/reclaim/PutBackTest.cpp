/*
 * Moves real files to the Trash, hands the resulting Trash path and an original path to
 * Reclaimer::putBack, and checks the error code, its text and the disk. A helper turns the thrown
 * error into a number, with 0 for success, so that tables of cases can compare codes. Code 61
 * means that the Trash does not hold that item for that original path, and 62 that the original
 * place is taken. The last test turns to the journal and the group id that ties together the parts
 * of one moved item.
 */
#include "ReclaimFixture.h"

#include "platform/PathUtils.h"
#include "reclaim/Reclaimer.h"

#include <QDir>

namespace {

class PutBackTest : public ReclaimTest {
protected:
    // If nothing was moved, value(0) yields an empty item instead of failing, so check trashPath
    // before dereferencing it.
    TrashedItem trash(const QString &path)
    {
        const auto items = Reclaimer::moveToTrash({path});
        return items.value(0);
    }
    // Returns 0 on success and the error's code otherwise. lastError is written only on failure,
    // so after a 0 it may still hold the text of an earlier refusal.
    int codeOf(const QString &trashPath, const QString &original)
    {
        try {
            Reclaimer::putBack(trashPath, original);
        } catch (const ReclaimError &e) {
            lastError = e.description();
            return e.code();
        }
        return 0;
    }
    QString lastError;
};

TEST_F(PutBackTest, RestoresFilesFoldersAndDanglingLinksRebuildingMissingParents)
{
    env.makeFile("home/p/deep/file.bin", 8192);
    env.makeFile("home/tree/a/b.bin", 4096);
    // The target does not exist, so moving and restoring must look at the link itself; a check
    // that follows links would report nothing there.
    QFile::link(env.home() + "/nowhere", env.home() + "/dangling");
    const QByteArray content = read(env.home() + "/p/deep/file.bin");

    const TrashedItem file = trash(env.home() + "/p/deep/file.bin");
    const TrashedItem tree = trash(env.home() + "/tree");
    const TrashedItem link = trash(env.home() + "/dangling");
    ASSERT_TRUE(file.trashPath && tree.trashPath && link.trashPath);
    // Takes away p and p/deep, which putBack then has to make again before the file can return.
    QDir(env.home() + "/p").removeRecursively();

    // The ~ and the ./ must be resolved before the path is compared with the recorded one, or this
    // spelling would be refused as another item.
    EXPECT_EQ(codeOf(*file.trashPath, "~/p/deep/./file.bin"), 0) << lastError.toStdString();
    EXPECT_EQ(codeOf(*tree.trashPath, env.home() + "/tree"), 0);
    EXPECT_EQ(codeOf(*link.trashPath, env.home() + "/dangling"), 0);
    EXPECT_EQ(read(env.home() + "/p/deep/file.bin"), content);
    EXPECT_TRUE(exists(env.home() + "/tree/a/b.bin"));
    EXPECT_EQ(QFile::symLinkTarget(env.home() + "/dangling"), env.home() + "/nowhere");
    EXPECT_TRUE(QDir(trashInfo()).entryList(QDir::Files).isEmpty()) << "each .trashinfo goes after its move";
    EXPECT_TRUE(QDir(trashFiles()).isEmpty());
}

TEST_F(PutBackTest, NeverOverwritesNorRestoresWhatIsNotOurs)
{
    env.makeFile("home/doc.txt", 4096);
    const TrashedItem item = trash(env.home() + "/doc.txt");
    ASSERT_TRUE(item.trashPath);

    // The original place is taken: 62 with the path on the second line.
    env.writeText("home/doc.txt", "new");
    EXPECT_EQ(codeOf(*item.trashPath, env.home() + "/doc.txt"), 62);
    EXPECT_EQ(lastError, "Something already exists at the original path. Move or rename it, then try Put Back again.\n"
                             + env.home() + "/doc.txt");
    EXPECT_EQ(read(env.home() + "/doc.txt"), "new");
    // With the place free again, the refusals below can only come from the Trash side.
    QFile::remove(env.home() + "/doc.txt");

    // Each case gets one thing wrong: the Trash path lies outside the Trash, the original differs
    // from the recorded one, or the path points below the item instead of at it.
    const struct {
        const char *label;
        QString trashPath;
        QString original;
    } refused[] = {
        {"a path that is no Trash item", env.home() + "/elsewhere/doc.txt", env.home() + "/doc.txt"},
        {"a Trash item recorded for another path", *item.trashPath, env.home() + "/other.txt"},
        {"a path inside a Trash item", *item.trashPath + "/x", env.home() + "/doc.txt"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(codeOf(c.trashPath, c.original), 61);
        EXPECT_EQ(lastError, "This item is no longer in Trash (emptied or moved). It cannot be restored.");
    }
    // The Trash was emptied and the name reused by another item: 61, and the
    // newcomer stays in the Trash (61 comes before 62).
    QFile::remove(*item.trashPath);
    env.writeText("home/.local/share/Trash/files/doc.txt", "someone else's");
    // The Trash name is the very one putBack is given, so only this recorded path shows that the
    // file is another item.
    env.writeText("home/.local/share/Trash/info/doc.txt.trashinfo", "[Trash Info]\nPath=/other/doc.txt\n");
    env.writeText("home/doc.txt", "taken");
    EXPECT_EQ(codeOf(*item.trashPath, env.home() + "/doc.txt"), 61);
    EXPECT_EQ(read(*item.trashPath), "someone else's");
}

TEST_F(PutBackTest, RefusesWhenALinkTookThePlaceOfAFolderOnTheWay)
{
    const struct {
        const char *label;
        const char *replaced; // the folder a link took the place of
        const char *missing;  // what Put Back would have made at the link's target
    } cases[] = {
        {"the item's own folder", "shared/build", nullptr},
        {"a folder further up", "shared", "build"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString original = env.makeFile("home/shared/build/key.pem", 4096);
        const TrashedItem item = trash(original);
        ASSERT_TRUE(item.trashPath);
        const QString elsewhere = env.makeFolder("elsewhere");
        const QString replaced = env.home() + "/" + c.replaced;
        // The folder has to go before a link can take its name; the item is already in the Trash
        // and is not affected.
        ASSERT_TRUE(QDir(replaced).removeRecursively());
        ASSERT_TRUE(QFile::link(elsewhere, replaced));

        // In the first case the link is the direct parent, home/shared/build. In the second it is
        // home/shared, and making the missing build folder would create elsewhere/build, so every
        // folder on the way has to be checked before anything is made.
        EXPECT_EQ(codeOf(*item.trashPath, original), int(ReclaimError::CannotRestore));
        // The message names the folder that became a link, which in the second case is not the
        // item's direct parent.
        EXPECT_EQ(lastError, "Sweepstead will not put back “key.pem”: “" + replaced
                                 + "” is now a link, so the item would land elsewhere. Make it a folder again, then "
                                   "try Put Back again.");
        EXPECT_TRUE(QDir(elsewhere).isEmpty()) << "nothing restored or made through the link";
        EXPECT_TRUE(exists(*item.trashPath));
        // The refusal must leave the Trash copy and its record paired, or the retry below could
        // not succeed.
        EXPECT_TRUE(Reclaimer::trashCopyMatches(*item.trashPath, original));

        // With the folder back, the item goes home.
        QFile::remove(replaced);
        // Only the link was removed, so putBack makes the missing folders itself: build in the
        // first case, shared and build in the second.
        EXPECT_EQ(codeOf(*item.trashPath, original), 0) << lastError.toStdString();
        EXPECT_TRUE(exists(original));
        // The next round builds the same paths from scratch, so both trees are cleared.
        QDir(env.home() + "/shared").removeRecursively();
        QDir(elsewhere).removeRecursively();
    }
}

// A disk's Trash is ".Trash-$uid" or ".Trash/$uid" at its top; either
// holds items whose ".trashinfo" names them relative to the top folder (as
// every client should there) or absolutely (as older ones did).
TEST_F(PutBackTest, RestoresFromEitherTrashOfADiskWithEitherFormOfPath)
{
    const QString uid = QString::number(::getuid());
    const QString disk = env.makeFolder("disk");
    // A shared .Trash counts only with its sticky bit set. The mode is set separately because
    // mkpath leaves it to the umask, and the first move below is expected to land here and not in
    // .Trash-$uid.
    QDir().mkpath(disk + "/.Trash");
    ::chmod(QFile::encodeName(disk + "/.Trash").constData(), 01777);
    // Gives the folder a device of its own, so it is treated as a separate disk with its own Trash
    // although it sits inside the test environment.
    FakeMounts mounts(disk);
    TrashMounts::setSharedForTesting(&mounts);

    // Moved by us: into the shared Trash, and back.
    env.makeFile("disk/work/ours.bin", 4096);
    const TrashedItem ours = trash(disk + "/work/ours.bin");
    ASSERT_TRUE(ours.trashPath);
    EXPECT_TRUE(ours.trashPath->startsWith(disk + "/.Trash/" + uid + "/files/"));
    EXPECT_EQ(codeOf(*ours.trashPath, disk + "/work/ours.bin"), 0) << lastError.toStdString();
    EXPECT_TRUE(exists(disk + "/work/ours.bin"));
    EXPECT_TRUE(QDir(disk + "/.Trash/" + uid + "/info").isEmpty());

    // Put there by other clients.
    struct Case {
        const char *label;
        QString top;
        QByteArray path; // as the ".trashinfo" says it
        QString original;
        int code;
    };
    // Both Trash places are paired with both path forms, followed by one refusal. The recorded
    // three%20.txt stands for “three .txt”, so the path must be percent-decoded before it is
    // compared with the original.
    const QList<Case> cases = {
        {"shared Trash, relative", disk + "/.Trash/" + uid, "work/one.txt", disk + "/work/one.txt", 0},
        {"shared Trash, absolute", disk + "/.Trash/" + uid, QFile::encodeName(disk + "/work/two.txt"),
         disk + "/work/two.txt", 0},
        {"private Trash, relative", disk + "/.Trash-" + uid, "work/three%20.txt", disk + "/work/three .txt", 0},
        {"private Trash, absolute", disk + "/.Trash-" + uid, QFile::encodeName(disk + "/work/four.txt"),
         disk + "/work/four.txt", 0},
        // A relative path never leads off the disk.
        {"relative, climbing out", disk + "/.Trash/" + uid, "../outside.txt", env.root() + "/outside.txt", 61},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The Trash name, such as item1 for one.txt, has nothing in common with the original name,
        // so the match has to come from the recorded path.
        const QString name = QString("item%1").arg(++n);
        QDir().mkpath(c.top + "/files");
        QDir().mkpath(c.top + "/info");
        // writeText takes paths relative to the environment's root, hence the conversion from the
        // absolute one.
        env.writeText(QDir(env.root()).relativeFilePath(c.top + "/files/" + name), "content");
        env.writeText(QDir(env.root()).relativeFilePath(c.top + "/info/" + name + ".trashinfo"),
                      "[Trash Info]\nPath=" + c.path + "\nDeletionDate=2026-01-02T03:04:05\n");
        EXPECT_EQ(codeOf(c.top + "/files/" + name, c.original), c.code) << lastError.toStdString();
        if (c.code == 0) {
            EXPECT_EQ(read(c.original), "content");
            EXPECT_FALSE(exists(c.top + "/info/" + name + ".trashinfo"));
        } else {
            // Joined to the top of the disk, ../outside.txt comes to exactly this path, so
            // comparing the two would find a match; the refusal has to come from the climb itself.
            EXPECT_FALSE(exists(c.original));
        }
    }
}

} // namespace

namespace {

class MovedAsOneTest : public ReclaimTest { };

// An item's parts moved as one share a group in the journal, which the file
// keeps; a batch of separate items does not, nor does a single item.
TEST_F(MovedAsOneTest, PartsOfOneItemShareAGroupThatTheJournalKeeps)
{
    const QString image = env.makeFile("home/Applications/Imager.AppImage", 8192);
    const QString entry = env.makeFile("home/.local/share/applications/imager.desktop", 4096);
    const QString other = env.makeFile("home/Downloads/a.iso", 4096);
    const QString alone = env.makeFile("home/Downloads/b.iso", 4096);
    // The last argument declares the paths to be parts of one item; the argument before it is the
    // optional note.
    ASSERT_EQ(Reclaimer::moveToTrash({image, entry}, std::nullopt, true).size(), 2);
    // Asks for a group as well, but a lone part has nothing to be tied to and gets none.
    ASSERT_EQ(Reclaimer::moveToTrash({other}, std::nullopt, true).size(), 1);
    ASSERT_EQ(Reclaimer::moveToTrash({alone}).size(), 1);
    // The moves reach the journal through queued calls, so it has no entries to compare until
    // events are processed.
    QCoreApplication::processEvents();
    const QList<ReclaimJournalEntry> entries = journal->entries();
    // Newest first, and within a batch the later path comes first: b.iso, a.iso, imager.desktop,
    // Imager.AppImage.
    ASSERT_EQ(entries.size(), 4);
    EXPECT_FALSE(entries[0].groupId); // b.iso
    EXPECT_FALSE(entries[1].groupId); // a.iso, alone in its batch
    ASSERT_TRUE(entries[2].groupId);
    EXPECT_EQ(entries[2].groupId, entries[3].groupId);
    EXPECT_EQ(entries[2].groupId->size(), 36);

    // The entry asked about is left out of its own answer, and an entry without a group gets an
    // empty list.
    EXPECT_EQ(journal->movedWith(entries[2]), QList<ReclaimJournalEntry>{entries[3]});
    EXPECT_TRUE(journal->movedWith(entries[1]).isEmpty());
    // A part already put back is not offered again.
    journal->restore(entries[3]);
    // entries was copied before the restore, so the answer has to come from the journal's current
    // status of the other part, not from the entry passed in.
    EXPECT_TRUE(journal->movedWith(entries[2]).isEmpty());
    EXPECT_TRUE(exists(image));

    // The file keeps the group.
    ReclaimJournalStore reread(journal->filePath());
    // A restored part stays listed with its new status, so there are still four entries and the
    // positions match those above.
    ASSERT_EQ(reread.entries().size(), 4);
    EXPECT_EQ(reread.entries()[2].groupId, entries[2].groupId);
    EXPECT_FALSE(reread.entries()[0].groupId);
}

} // namespace
