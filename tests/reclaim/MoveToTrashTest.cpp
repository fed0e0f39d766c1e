/*
 * Runs Reclaimer::moveToTrash on real files below the test environment's folders, then reads back
 * the returned TrashedItem list, the "files" and "info" folders of the Trash, and what is still at
 * the old place. Refusals come back through errorOf, which turns a thrown ReclaimError into a
 * value. Disks are mostly simulated: a FakeMounts is handed to TrashMounts by address, so it has
 * to be installed before the move and stay alive while it is in use. One test mounts a second file
 * system instead and is skipped where that fails. The last tests look at the in-use checks
 * themselves.
 */
#include "ReclaimFixture.h"

#include "platform/PathUtils.h"
#include "reclaim/FreedesktopTrash.h"
#include "reclaim/Reclaimer.h"
#include "reclaim/TrashGuard.h"
#include "support/HostileFiles.h"
#include "support/SmallFileSystem.h"

#include <QDir>
#include <QProcess>
#include <functional>
#include <unistd.h>

namespace {

class MoveToTrashTest : public ReclaimTest {};

// Hands the error back by value so that a test can check several of its properties. Just
// ReclaimError is caught; another exception type passes through and fails the test in GoogleTest.
// If the call returns normally, a non-fatal failure is recorded and an app error with code 0 is
// returned, so the caller's own expectations still run and show which case it was.
ReclaimError errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ReclaimError &error) {
        return error;
    }
    ADD_FAILURE() << "no error thrown";
    return ReclaimError::app(0, QString());
}

// Pairs an ordinary file with one protected path at a time. The file has to survive each refusal,
// which holds only if the whole batch is checked before its first move.
TEST_F(MoveToTrashTest, GuardRefusesEveryProtectedKindAndStopsTheBatchBeforeAnythingMoves)
{
    const QString innocent = env.makeFile("home/Projects/keep.txt", 4096);
    env.makeFolder("home/.local/share/Sweepstead/DeferredPurge");
    env.makeFolder("home/.local/share/Trash/files/old");
    env.makeFolder("disk/data");
    QDir().mkpath(env.path("links"));
    // With these two links a protected folder can be reached by another spelling: links/root/home
    // leads to the environment's root and from there to home, without the text of the path
    // matching home.
    QFile::link(env.home(), env.path("links/home"));
    QFile::link(env.root(), env.path("links/root"));
    // Reports the plain folder "disk" as a mount point, which the cases for a mount point and for
    // another disk's Trash depend on.
    FakeMounts mounts(env.path("disk"));
    TrashMounts::setSharedForTesting(&mounts);

    const struct {
        const char *label;
        QString path;
    } cases[] = {
        {"the root folder", "/"},
        {"home", env.home()},
        {"home with a tilde", "~"},
        {"an ancestor of home", env.root()},
        {"a mount point", env.path("disk")},
        {"the Trash", env.dataHome() + "/Trash"},
        {"inside the Trash", env.dataHome() + "/Trash/files/old"},
        {"a folder holding the Trash", env.dataHome()},
        {"the app-data folder", env.dataHome() + "/Sweepstead"},
        {"inside the app-data folder", env.dataHome() + "/Sweepstead/DeferredPurge"},
        {"another disk's Trash", env.path("disk/.Trash-1000/files")},
        {"home through a link to its parent", env.path("links/root/home")},
        {"app data through a link to home", env.path("links/home/.local/share/Sweepstead")},
        {"a relative path", "Projects/keep.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(TrashGuard::isProtected(c.path));
        // The ordinary file comes first on purpose: code that checked each path just before moving
        // it would already have moved this one when it reached the protected path.
        const ReclaimError error = errorOf([&] { Reclaimer::moveToTrash({innocent, c.path}); });
        EXPECT_EQ(error.domain(), "Sweepstead");
        EXPECT_EQ(error.code(), ReclaimError::Protected);
        // The message has to name the refused item by its last component after standardizing; for
        // the folder inside the app data that is "DeferredPurge".
        EXPECT_TRUE(error.description().contains(lastPathComponent(standardizePath(c.path)))) << error.description().toStdString();
        EXPECT_TRUE(exists(innocent));
    }
    // The link itself is an ordinary item: moving it moves only the link.
    EXPECT_FALSE(TrashGuard::isProtected(env.path("links/home")));
    // Counter-check: a guard that protected everything below home would pass the loop above and
    // fail here.
    EXPECT_FALSE(TrashGuard::isProtected(innocent));
}

// The path is given with "~" and a "/./" step. The result has to repeat that spelling, while the
// record in the Trash has to hold the expanded, cleaned path.
TEST_F(MoveToTrashTest, WritesTheInfoFirstWithAnEncodedAbsolutePathThenRenames)
{
    const QString file = env.makeFile("home/My Files/naïve 100%.txt", 4096);
    const auto items = Reclaimer::moveToTrash({"~/My Files/./naïve 100%.txt"});

    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].originalPath, "~/My Files/./naïve 100%.txt");
    EXPECT_EQ(items[0].trashPath, trashFiles() + "/naïve 100%.txt");
    EXPECT_EQ(items[0].bytes, 4096);
    EXPECT_FALSE(exists(file));
    const QByteArray info = read(trashInfo() + "/naïve 100%.txt.trashinfo");
    // Slashes are excluded from the encoding so that they stay separators. In the file name the
    // space becomes %20, the two UTF-8 bytes of "ï" become %C3%AF, and the percent sign becomes
    // %25, so that a reader does not take it for the start of an escape.
    const QByteArray encodedHome = QUrl::toPercentEncoding(env.home(), "/");
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=" + encodedHome + "/My%20Files/na%C3%AFve%20100%25.txt\nDeletionDate="))
        << info.constData();
    // The time depends on the clock, so only its shape is checked: date, "T", time, no zone
    // suffix, and a line break at the end.
    EXPECT_TRUE(QRegularExpression("DeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$").match(QString(info)).hasMatch());
}

// A batch large enough to read its Trash once still never takes a name an
// item or a record in the Trash holds, nor one it planned itself.
TEST_F(MoveToTrashTest, ALargeBatchTakesOnlyFreeNames)
{
    // Three ways for a name to be taken: f0001 has an item and a record, f0002 only a record,
    // f0003 only an item. Each one alone has to block the name.
    env.makeFile("home/.local/share/Trash/files/f0001.bin", 4096);
    env.writeText("home/.local/share/Trash/info/f0001.bin.trashinfo", "[Trash Info]\nPath=/elsewhere/f0001.bin\n");
    env.writeText("home/.local/share/Trash/info/f0002.bin.trashinfo", "[Trash Info]\nPath=/elsewhere/f0002.bin\n");
    env.makeFile("home/.local/share/Trash/files/f0003.bin", 4096); // an item without its record
    QStringList paths;
    // Names run from f0000 to f0299, so an item's index equals the number in its name; items[1]
    // below is therefore the file that wanted f0001.bin.
    for (int i = 0; i < 300; ++i)
        paths << env.makeFile(QStringLiteral("home/batch/f%1.bin").arg(i, 4, 10, QLatin1Char('0')), 4096);
    // Clashes with nothing in the Trash, only with the f0000.bin planned at index 0 of the same
    // batch.
    paths << env.makeFile("home/other/f0000.bin", 4096);
    const auto items = Reclaimer::moveToTrash(paths);
    ASSERT_EQ(items.size(), 301);
    QSet<QString> names;
    for (const TrashedItem &item : items)
        names.insert(lastPathComponent(*item.trashPath));
    // 300 files plus the extra one make 301; a smaller set would mean that two items were given
    // the same name.
    EXPECT_EQ(names.size(), 301);
    for (const char *taken : {"f0001.bin", "f0002.bin", "f0003.bin"})
        EXPECT_FALSE(names.contains(taken)) << taken;
    // The counter starts at 2 and goes before the extension, so the file type is still
    // recognisable.
    EXPECT_EQ(lastPathComponent(*items[1].trashPath), "f0001.2.bin");
    EXPECT_EQ(lastPathComponent(*items[300].trashPath), "f0000.2.bin");
    // The record that was there before has to keep its content; overwriting it would lose the
    // place its item came from.
    EXPECT_EQ(read(trashInfo() + "/f0001.bin.trashinfo"), "[Trash Info]\nPath=/elsewhere/f0001.bin\n");
}

TEST_F(MoveToTrashTest, SameNamesGetFreeNamesAndFolderBytesAreMeasured)
{
    env.makeFile("home/a/report.pdf", 4096);
    env.makeFile("home/b/report.pdf", 8192);
    // Two files at different depths, 4096 + 4096, give the 8192 bytes expected for the folder, so
    // the measurement has to descend into subfolders.
    env.makeFile("home/tree/x/y.bin", 4096);
    env.makeFile("home/tree/z.bin", 4096);
    const auto items = Reclaimer::moveToTrash({env.home() + "/a/report.pdf", env.home() + "/b/report.pdf", env.home() + "/tree"});
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].trashPath, trashFiles() + "/report.pdf");
    EXPECT_EQ(items[1].trashPath, trashFiles() + "/report.2.pdf");
    EXPECT_EQ(items[1].bytes, 8192);
    EXPECT_EQ(items[2].bytes, 8192);
    // The item was renamed to report.2.pdf in the Trash, but its record keeps the original name,
    // as it is the only place where that name survives.
    EXPECT_TRUE(read(trashInfo() + "/report.2.pdf.trashinfo").contains("/b/report.pdf"));
}

// An item's bytes are what it frees: a file with another name outside the
// batch frees nothing, and one whose every name goes with the batch counts
// once, split among the items holding its names. The share of each item is
// kept beside where it differs (the map moves by it).
TEST_F(MoveToTrashTest, ItemsMovedTogetherCountAFileOnceWhenAllItsNamesGo)
{
    const QString store = env.makeFile("home/store/pkg", 3 * 4096);
    for (const char *project : {"home/p1/nm/pkg", "home/p2/nm/pkg"}) {
        // link() creates no folders, so the parent has to exist first. Leaving out the last
        // section turns "home/p1/nm/pkg" into "home/p1/nm".
        env.makeFolder(QString::fromLatin1(project).section('/', 0, -2));
        ASSERT_EQ(::link(QFile::encodeName(store).constData(), QFile::encodeName(env.path(project)).constData()), 0);
    }
    env.makeFile("home/p1/own", 4096);
    env.makeFile("home/bin/tool", 2 * 4096);
    env.makeFolder("home/debug");
    ASSERT_EQ(::link(QFile::encodeName(env.path("home/bin/tool")).constData(),
                     QFile::encodeName(env.path("home/debug/tool.debug")).constData()),
              0);

    // Alone: the debug name of a program frees nothing, it goes by its share.
    const auto alone = Reclaimer::moveToTrash({env.path("home/debug/tool.debug")});
    ASSERT_EQ(alone.size(), 1);
    EXPECT_EQ(alone[0].bytes, 0);
    // The program has 8192 bytes and two names. One name goes and one stays in home/bin, so
    // nothing is freed and the share is 8192 / 2 = 4096.
    EXPECT_EQ(alone[0].share, 4096);

    // Together: the store's file goes with all three of its names.
    const auto together = Reclaimer::moveToTrash({env.path("home/p1"), env.path("home/p2"), store});
    ASSERT_EQ(together.size(), 3);
    // The store's 12288 bytes are split over three names, 4096 each. The first project adds its
    // own file of 4096, which makes 8192; the three items together give 16384, the space really
    // freed.
    EXPECT_EQ(together[0].bytes, 4096 + 4096);
    EXPECT_EQ(together[1].bytes, 4096);
    EXPECT_EQ(together[2].bytes, 4096);
    // With nothing left outside the batch, the freed bytes and the share are the same number, and
    // share stays unset.
    for (const TrashedItem &item : together)
        EXPECT_FALSE(item.share) << item.originalPath.toStdString();
    QCoreApplication::processEvents();
}

TEST_F(MoveToTrashTest, PartialBatchesSucceedAndOnlyAnAllFailedBatchThrows)
{
    const QString missing = env.home() + "/gone.txt";
    const QString present = env.makeFile("home/here.txt", 4096);

    // The missing file comes first, so its failure has to be passed over for the second one to
    // move. The result lists just what was moved, so its indexes need not match those of the
    // input.
    const auto items = Reclaimer::moveToTrash({missing, present});
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].originalPath, present);

    // With no success to report, the failure of the path itself is thrown, with its errno kept in
    // the POSIX domain.
    const ReclaimError alone = errorOf([&] { Reclaimer::moveToTrash({missing}); });
    EXPECT_EQ(alone.domain(), "POSIX");
    EXPECT_EQ(alone.posixErrno(), ENOENT);
    // An empty batch is not an all-failed batch: it gives an empty list and no error.
    EXPECT_TRUE(Reclaimer::moveToTrash({}).isEmpty());
    // Nothing left reserved for the failures.
    EXPECT_EQ(QDir(trashInfo()).entryList(QDir::Files), QStringList{"here.txt.trashinfo"});
}

TEST_F(MoveToTrashTest, ABusyItemRefusesTheWholeBatch)
{
    const QString lsof = "/usr/bin/lsof";
    // The holder below is a real process, so a real lsof has to find it; without one there is
    // nothing to test.
    if (!QFileInfo(lsof).isExecutable())
        GTEST_SKIP() << "lsof is not installed";
    SystemPaths::setTool(SystemPaths::Lsof, lsof);
    const QString other = env.makeFile("home/other.txt", 4096);
    const QString held = env.makeFile("home/held.txt", 4096);
    // A simulator device whose "Mobile Documents" folder would be purged by a successful move. It
    // stands before the busy file in the batch, so deleting simulator data ahead of the busy check
    // would show.
    const QString device = env.home() + "/Library/Developer/CoreSimulator/Devices/D1";
    const QString icloud
        = env.makeFile("home/Library/Developer/CoreSimulator/Devices/D1/data/Library/Mobile Documents/doc.txt", 4096);
    QProcess holder;
    // Bash opens the file as descriptor 3, reports it, and is then replaced by sleep, which
    // inherits the descriptor. The "_" fills $0, so that the path arrives as $1 and needs no
    // quoting inside the script.
    holder.start("bash", {"-c", "exec 3<\"$1\"; echo ready; exec sleep 30", "_", held});
    // The word "ready" is printed after the file was opened. Moving before it arrives would race
    // with the shell and might find the file free.
    ASSERT_TRUE(holder.waitForReadyRead(10'000));

    const ReclaimError error = errorOf([&] { Reclaimer::moveToTrash({other, device, held}); });
    // The holder is ended before the expectations, so it is not left sleeping while they run.
    holder.kill();
    holder.waitForFinished();

    EXPECT_TRUE(error.isApp(ReclaimError::InUse));
    EXPECT_TRUE(Reclaimer::isInUseError(error));
    EXPECT_TRUE(error.description().endsWith("Busy item: held.txt")) << error.description().toStdString();
    EXPECT_TRUE(exists(other));
    EXPECT_TRUE(exists(held));
    EXPECT_TRUE(exists(icloud)) << "a refused batch deletes no simulator data";
    // A refused batch leaves no record behind, neither for the busy file nor for the two that were
    // free.
    EXPECT_TRUE(QDir(trashInfo()).entryList(QDir::Files).isEmpty());
}

TEST_F(MoveToTrashTest, AnotherDeviceUsesItsOwnPrivateTrashAndNeverCopies)
{
    env.makeFile("disk/work/a.bin", 4096);
    // The folder is on the same file system as home in reality; being listed as a mount is what
    // makes it count as another disk.
    FakeMounts mounts(env.path("disk"));
    TrashMounts::setSharedForTesting(&mounts);

    const auto items = Reclaimer::moveToTrash({env.path("disk/work/a.bin")});
    // The user's number is part of the folder name, so users sharing a disk do not meet in one
    // Trash.
    const QString top = env.path("disk/.Trash-") + QString::number(::getuid());
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].trashPath, top + "/files/a.bin");
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(top).constData(), &st), 0);
    // Only the permission bits are compared. A Trash open to group or others would show them the
    // names and contents of deleted files.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Relative to the disk's top folder, so that every Trash client puts it
    // back onto the disk wherever the disk is mounted next.
    EXPECT_TRUE(read(top + "/info/a.bin.trashinfo").contains("\nPath=work/a.bin\n")) << read(top + "/info/a.bin.trashinfo").toStdString();

    // A ".Trash-$uid" that is a link (or not ours) is never used: the item stays.
    env.makeFile("disk2/b.bin", 4096);
    env.makeFolder("elsewhere");
    QFile::link(env.path("elsewhere"), env.path("disk2/.Trash-") + QString::number(::getuid()));
    FakeMounts otherMounts(env.path("disk2"));
    TrashMounts::setSharedForTesting(&otherMounts);
    const ReclaimError error = errorOf([&] { Reclaimer::moveToTrash({env.path("disk2/b.bin")}); });
    EXPECT_TRUE(error.isApp(ReclaimError::NoTrashOnDevice));
    EXPECT_TRUE(exists(env.path("disk2/b.bin")));
    // The link's target stays empty, so the link was not followed even to create the "files" and
    // "info" folders.
    EXPECT_TRUE(QDir(env.path("elsewhere")).isEmpty());
}

// Where the administrator provides a shared ".Trash" at the top of a disk,
// the user's Trash there is ".Trash/$uid", as the other Trash clients keep
// it; a ".Trash" that fails their checks is passed over for ".Trash-$uid".
TEST_F(MoveToTrashTest, ADisksSharedTrashHoldsTheUsersTrashWhenItPassesTheChecks)
{
    const QString uid = QString::number(::getuid());
    struct Case {
        const char *label;
        std::function<void(const QString &disk)> prepare;
        const char *expectedTop; // relative to the disk
        // Expected mode of the user's Trash folder. 0700 is for a folder created by the move; the
        // one case with a folder already there expects its 0755 to be left alone.
        mode_t topMode = 0700;
    };
    // The mode is set by chmod after creation, because the mode given to mkdir is reduced by the
    // umask. 01777 lets each user create a folder here, while the sticky bit keeps others from
    // renaming or removing it.
    const auto sharedTrash = [](const QString &disk) {
        QDir().mkpath(disk + "/.Trash");
        ::chmod(QFile::encodeName(disk + "/.Trash").constData(), 01777);
    };
    const std::vector<Case> cases = {
        {"a shared Trash with the sticky bit", [&](const QString &d) { sharedTrash(d); }, ".Trash/$uid"},
        // As trash-cli leaves it: readable by others, its "files" private.
        {"its folder of ours already there",
         [&](const QString &d) {
             sharedTrash(d);
             QDir().mkpath(d + "/.Trash/" + uid + "/files");
             ::chmod(QFile::encodeName(d + "/.Trash/" + uid).constData(), 0755);
             ::chmod(QFile::encodeName(d + "/.Trash/" + uid + "/files").constData(), 0700);
         },
         ".Trash/$uid", 0755},
        {"a private Trash in the way that is a link",
         [&](const QString &d) {
             // The shared Trash is usable here, so the bad link at ".Trash-$uid" must not matter.
             sharedTrash(d);
             QFile::link(env.makeFolder("elsewhere-a"), d + "/.Trash-" + uid);
         },
         ".Trash/$uid"},
        {"no sticky bit",
         [&](const QString &d) {
             QDir().mkpath(d + "/.Trash");
             ::chmod(QFile::encodeName(d + "/.Trash").constData(), 0777);
         },
         ".Trash-$uid"},
        {"the shared Trash is a link",
         [&](const QString &d) {
             // The target gets the full 01777 mode, so that being reached through a link is the
             // only thing wrong with this Trash.
             const QString target = env.makeFolder("elsewhere-b");
             ::chmod(QFile::encodeName(target).constData(), 01777);
             QFile::link(target, d + "/.Trash");
         },
         ".Trash-$uid"},
        {"the user's folder in it is a link",
         [&](const QString &d) {
             sharedTrash(d);
             QFile::link(env.makeFolder("elsewhere-c"), d + "/.Trash/" + uid);
         },
         ".Trash-$uid"},
        {"the shared Trash is a file", [&](const QString &d) { env.writeText(QDir(env.root()).relativeFilePath(d + "/.Trash"), "x"); },
         ".Trash-$uid"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case has a disk of its own, disk1, disk2 and so on, so that a Trash made by an
        // earlier case cannot change the choice in a later one. The counter goes up here and is
        // read again on the next line.
        const QString disk = env.makeFolder(QString("disk%1").arg(++n));
        env.makeFile(QString("disk%1/work/a.bin").arg(n), 4096);
        c.prepare(disk);
        FakeMounts mounts(disk);
        TrashMounts::setSharedForTesting(&mounts);

        const auto items = Reclaimer::moveToTrash({disk + "/work/a.bin"});
        const QString top = disk + "/" + QString(c.expectedTop).replace("$uid", uid);
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0].trashPath, top + "/files/a.bin");
        struct stat st {};
        // lstat does not follow a link, so a link standing at this place would fail the folder
        // check below, where stat would report its target.
        ASSERT_EQ(::lstat(QFile::encodeName(top).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, c.topMode);
        EXPECT_EQ(st.st_uid, ::getuid());
        EXPECT_TRUE(read(top + "/info/a.bin.trashinfo").contains("\nPath=work/a.bin\n"));
        // Reads the record back: the relative "work/a.bin" joined to the disk's top has to give
        // the path the item came from.
        EXPECT_EQ(FreedesktopTrash::recordedOriginalPath(*items[0].trashPath), disk + "/work/a.bin");
        // Takes the pointer out before the FakeMounts of this pass is destroyed at the closing
        // brace.
        TrashMounts::setSharedForTesting(nullptr);
    }
    // These are the link targets of the cases above; a file in one of them would mean that an item
    // was moved through a link.
    for (const char *elsewhere : {"elsewhere-a", "elsewhere-b", "elsewhere-c"})
        EXPECT_TRUE(QDir(env.path(elsewhere)).isEmpty()) << elsewhere;
}

// On a real second file system, with the system's own mount table: the
// item goes to the shared Trash, and when the disk is mounted elsewhere its
// ".trashinfo" names its place there.
TEST_F(MoveToTrashTest, ARealDisksTrashNamesItsItemsWhereverTheDiskIsMounted)
{
    // No FakeMounts here: the disk has to be recognised from the mounts the system reports.
    SmallFileSystem disk(env.path("disk"), 1 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString uid = QString::number(::getuid());
    QDir().mkpath(disk.path(".Trash"));
    ::chmod(QFile::encodeName(disk.path(".Trash")).constData(), 01777);
    // Created after the mount, so that the file lies on the small file system and not in the
    // folder below it.
    env.makeFile("disk/work/a.bin", 4096);

    const auto items = Reclaimer::moveToTrash({disk.path("work/a.bin")});
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].trashPath, disk.path(".Trash/" + uid + "/files/a.bin"));
    EXPECT_TRUE(read(disk.path(".Trash/" + uid + "/info/a.bin.trashinfo")).contains("\nPath=work/a.bin\n"));

    const QString elsewhere = env.makeFolder("mounted-elsewhere");
    // A bind mount shows the same tree at a second path without copying it. The record still says
    // "work/a.bin", so it now has to resolve below the new path; a stored absolute path would go
    // on naming the old one.
    ASSERT_EQ(::mount(QFile::encodeName(env.path("disk")).constData(), QFile::encodeName(elsewhere).constData(),
                      nullptr, MS_BIND, nullptr),
              0);
    EXPECT_EQ(FreedesktopTrash::recordedOriginalPath(elsewhere + "/.Trash/" + uid + "/files/a.bin"),
              elsewhere + "/work/a.bin");
    ::umount2(QFile::encodeName(elsewhere).constData(), MNT_DETACH);
}

TEST_F(MoveToTrashTest, SimulatorICloudFoldersArePurgedAndAFailedStagingIsThatPathsError)
{
    const QString devices = env.home() + "/Library/Developer/CoreSimulator/Devices";
    // Two files in one device: the document below "Mobile Documents" has to be gone after the
    // move, app.bin has to arrive in the Trash.
    env.makeFile("home/Library/Developer/CoreSimulator/Devices/D1/data/Library/Mobile Documents/doc.txt", 4096);
    env.makeFile("home/Library/Developer/CoreSimulator/Devices/D1/data/app.bin", 4096);

    const auto items = Reclaimer::moveToTrash({devices + "/D1"});
    ASSERT_EQ(items.size(), 1);
    EXPECT_FALSE(exists(*items[0].trashPath + "/data/Library/Mobile Documents"));
    EXPECT_TRUE(exists(*items[0].trashPath + "/data/app.bin"));
    // The purged folder passes through this staging place; it has to be empty once the move has
    // returned.
    EXPECT_TRUE(QDir(env.dataHome() + "/Sweepstead/DeferredPurge").isEmpty());

    // Staging that cannot move the folder (the staging place is taken by a
    // file) leaves the device where it is, and says why.
    env.makeFile("home/Library/Developer/CoreSimulator/Devices/D2/data/Library/Mobile Documents/doc.txt", 4096);
    // The folder has to go before a file can take its name. Anything placed below that file then
    // fails with ENOTDIR, the errno expected for this path.
    QDir(env.dataHome() + "/Sweepstead/DeferredPurge").removeRecursively();
    env.writeText("home/.local/share/Sweepstead/DeferredPurge", "not a folder");
    const ReclaimError error = errorOf([&] { Reclaimer::moveToTrash({devices + "/D2"}); });
    EXPECT_EQ(error.posixErrno(), ENOTDIR);
    EXPECT_TRUE(exists(devices + "/D2/data/Library/Mobile Documents/doc.txt"));
}

// Puts a link at each level on the way to "Mobile Documents" and moves either the device or the
// whole devices folder. The document behind the link has to survive, and the link has to arrive in
// the Trash as a link.
TEST_F(MoveToTrashTest, ALinkOnTheWayToTheICloudFolderMovesAsALinkAndItsTargetIsNeverPurged)
{
    const QString devices = env.home() + "/Library/Developer/CoreSimulator/Devices";
    const QString staging = env.dataHome() + "/Sweepstead/DeferredPurge";
    const struct {
        const char *label;
        QString link;     // below the devices folder; empty: the devices folder itself
        QString precious; // below the link's target
        bool wholeFolder; // the devices folder is moved, else its device D1
    } cases[] = {
        {"a linked data folder", "D1/data", "Library/Mobile Documents/doc.txt", false},
        {"a linked Library folder", "D1/data/Library", "Mobile Documents/doc.txt", false},
        {"a linked data folder, devices folder moved", "D1/data", "Library/Mobile Documents/doc.txt", true},
        {"a linked device in the devices folder", "D1", "data/Library/Mobile Documents/doc.txt", true},
        {"the devices folder itself a link", "", "D1/data/Library/Mobile Documents/doc.txt", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Clears what the previous case left, so that the link can be created at a free name and
        // the target holds only this case's document.
        QDir(devices).removeRecursively();
        QFile::remove(devices);
        QDir(env.home() + "/elsewhere").removeRecursively();
        const QString precious = env.makeFile("home/elsewhere/" + c.precious, 4096);
        const QString link = c.link.isEmpty() ? devices : devices + "/" + c.link;
        // Creates the folders above the link but not the link's own name, which would make the
        // link call fail.
        ASSERT_TRUE(QDir().mkpath(deletingLastPathComponent(link)));
        ASSERT_TRUE(QFile::link(env.home() + "/elsewhere", link));
        // Gives the devices folder an ordinary device beside the linked one. Left out when the
        // devices folder is itself the link, as the file would then be written into the link's
        // target.
        if (!c.link.isEmpty())
            env.makeFile("home/Library/Developer/CoreSimulator/Devices/D1-kept/app.bin", 4096);

        const QString item = c.wholeFolder ? devices : devices + "/D1";
        const auto items = Reclaimer::moveToTrash({item});
        ASSERT_EQ(items.size(), 1);
        EXPECT_TRUE(exists(precious));
        EXPECT_EQ(footprintOf(precious).size, 4096);
        EXPECT_TRUE(QDir(staging).isEmpty());
        // Puts the link's position inside the moved item behind the new path: for item ".../D1"
        // and link ".../D1/data" that adds "/data". If the link is the item itself, nothing is
        // added.
        const QString movedLink = *items[0].trashPath + link.mid(item.size());
        EXPECT_EQ(footprintOf(movedLink).type, S_IFLNK) << movedLink.toStdString();
    }
}

// Three signs count as in use: the app's own code, the errno EBUSY, and the wording of an error
// from another domain, matched without regard to case. The near misses, another app code and
// EACCES, keep the test from being too broad.
TEST_F(MoveToTrashTest, InUseErrorsAreRecognised)
{
    const struct {
        ReclaimError error;
        bool inUse;
    } cases[] = {
        {ReclaimError::app(70, "x"), true},
        {ReclaimError::app(71, "Nothing to stage at /a"), false},
        {ReclaimError("Other", 1, "The file is IN USE by another process"), true},
        {ReclaimError("Other", 1, "RESOURCE BUSY"), true},
        {ReclaimError::posix(EBUSY, "Could not move"), true},
        {ReclaimError::posix(EACCES, "Could not move"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Reclaimer::isInUseError(c.error), c.inUse) << c.error.description().toStdString();
}

} // namespace

namespace {

TEST_F(MoveToTrashTest, LsofIsAskedOnlyWhenTheProcessTableCannotTellOrSeesAHolder)
{
    // Prints nothing and records its calls, so the test can tell whether it was asked and with
    // which arguments.
    const QString lsof = FakeTool::create(env.path("tools"), "lsof", {""});
    SystemPaths::setTool(SystemPaths::Lsof, lsof);
    const QString free = env.makeFile("home/free.txt", 4096);
    EXPECT_FALSE(TrashOccupancy::report({free}));
    // Nobody has the file open, so the answer has to come without starting lsof.
    EXPECT_TRUE(FakeTool::calls(lsof).isEmpty());

    QFile open(free);
    ASSERT_TRUE(open.open(QIODevice::ReadOnly)); // we hold it ourselves
    const auto own = TrashOccupancy::report({free});
    ASSERT_EQ(FakeTool::calls(lsof).size(), 1);
    // "-t" makes lsof print bare process numbers; "--" ends the options, so that a path starting
    // with a dash is still read as a file.
    EXPECT_EQ(FakeTool::calls(lsof)[0], (QStringList{"-t", "--", free}));
    // Our own open handle leads to the question, but the answer of lsof decides: with no process
    // named, the file is not reported as busy.
    EXPECT_FALSE(own) << "the fake lsof names nobody";
}

} // namespace
