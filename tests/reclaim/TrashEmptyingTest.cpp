// What the application puts in the Trash can be emptied by the other Trash
// programs, and a journal entry says what is really left of its item: a
// module cache's read-only folders are opened up for emptying in the Trash
// and get their modes back on Put Back; an item another program emptied
// only in part (its .trashinfo gone, some files left) is not called gone.
#include "ReclaimFixture.h"

#include "reclaim/FreedesktopTrash.h"
#include "reclaim/Reclaimer.h"
#include "reclaim/TrashFolderModes.h"
#include "rules/FileSizer.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

void setMode(const QString &path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }

// Every entry below `root` (itself included) with its mode, by relative path.
QMap<QString, mode_t> modesBelow(const QString &root)
{
    QMap<QString, mode_t> modes{{QString(), modeOf(root)}};
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        modes.insert(path.mid(root.size() + 1), modeOf(path));
    }
    return modes;
}

class TrashEmptyingTest : public ReclaimTest {
protected:
    void TearDown() override
    {
        // Whatever a failed case left read-only goes with the test's folder.
        QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+rwx"), env.root()});
        ReclaimTest::TearDown();
    }

    // A module cache as its tool leaves it: the cache root and its download
    // folder writable, every module version's folders 0555, files 0444.
    QString makeModuleCache(const QString &relative, bool readOnly)
    {
        const QString mod = env.makeFolder(relative);
        env.makeFile(relative + "/cache/download/example.com/lib/@v/v1.2.0.zip", 12288);
        const QString version = relative + "/example.com/lib@v1.2.0";
        for (const char *file : {"/go.mod", "/lib.go", "/internal/a/a.go", "/internal/a/b.go", "/cmd/tool/main.go"})
            env.makeFile(version + file, 4096);
        if (readOnly) {
            QDirIterator files(env.path(version), QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext())
                setMode(files.next(), 0444);
            QStringList folders{env.path(version)};
            QDirIterator below(env.path(version), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (below.hasNext())
                folders.append(below.next());
            std::sort(folders.begin(), folders.end(), std::greater<>()); // the deepest first
            for (const QString &folder : folders)
                setMode(folder, 0555);
        }
        return mod;
    }

    // Runs a Trash program as the user the files belong to, without the
    // powers root has over other folders' modes (the tests may run as root).
    int runClient(const QStringList &command)
    {
        QStringList program = command;
        if (::geteuid() == 0) {
            if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
                return -2;
            program = QStringList{QStringLiteral("setpriv"), QStringLiteral("--bounding-set=-all"),
                                  QStringLiteral("--inh-caps=-all")}
                    + program;
        }
        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), env.home());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), env.dataHome());
        QDir().mkpath(env.path("client-runtime"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), env.path("client-runtime"));
        for (const char *session : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(session));
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(program.first(), program.mid(1));
        if (!client.waitForFinished(60'000))
            return -1;
        clientOutput = client.readAll();
        return client.exitCode();
    }

    void waitForLeftovers()
    {
        QSignalSpy measured(journal.get(), &ReclaimJournalStore::leftoversMeasured);
        journal->refreshStatuses();
        if (measured.isEmpty())
            measured.wait(20'000);
    }

    ReclaimJournalEntry entryFor(const TrashedItem &item) const
    {
        for (const ReclaimJournalEntry &entry : journal->entries())
            if (entry.trashPath == item.trashPath)
                return entry;
        return {};
    }

    QByteArray clientOutput;
};

} // namespace

// Every Trash program there is, on the home Trash and on a disk's own
// Trash, empties a module cache moved there, and a plain tree as the
// control; then the journal calls the entry gone, with nothing left.
TEST_F(TrashEmptyingTest, EveryTrashProgramEmptiesWhatWasMovedThereReadOnlyFoldersIncluded)
{
    FakeMounts mounts(env.path("disk"));
    TrashMounts::setSharedForTesting(&mounts);
    env.makeFolder("disk");
    const QString diskTrash = env.path("disk/.Trash-") + QString::number(::getuid());
    // Each program is told the one Trash to empty, or reaches no other: the
    // machine's own Trash folders are never touched. gio empties through a
    // desktop service; without a session bus it reaches none, and says so
    // only by emptying nothing (the control below finds that out).
    const struct {
        const char *client;
        QStringList command;
        bool onDisk;
    } clients[] = {
        {"trash-empty", {"trash-empty", "--trash-dir=" + env.dataHome() + "/Trash"}, false},
        {"trash-empty", {"trash-empty", "--trash-dir=" + diskTrash}, true},
        {"gio", {"gio", "trash", "--empty"}, false},
    };
    int ran = 0;
    for (const auto &c : clients) {
        SCOPED_TRACE(std::string(c.client) + (c.onDisk ? " on a disk's Trash" : " on the home Trash"));
        if (QStandardPaths::findExecutable(c.client).isEmpty()) {
            std::cout << "[ SKIPPED  ] " << c.client << " is not installed" << std::endl;
            continue;
        }
        const QString files = c.onDisk ? diskTrash + "/files" : trashFiles();
        const QString info = c.onDisk ? diskTrash + "/info" : trashInfo();
        const QString top = c.onDisk ? "disk" : "home";
        bool emptiesAtAll = true;
        for (const bool readOnly : {false, true}) {
            const QString mod = makeModuleCache(top + "/go/pkg/mod", readOnly);
            const QList<TrashedItem> moved = Reclaimer::moveToTrash({mod});
            ASSERT_EQ(moved.size(), 1);
            QCoreApplication::processEvents(); // the journal's record
            ASSERT_EQ(journal->entries().size(), 1);
            ASSERT_EQ(runClient(c.command), 0) << clientOutput.toStdString();
            if (!readOnly && !QDir(files).isEmpty()) {
                // The control stayed: this program cannot empty this Trash
                // here at all (gio without its trash backend says nothing).
                emptiesAtAll = false;
                QDir(*moved.first().trashPath).removeRecursively();
                QFile::remove(info + "/mod.trashinfo");
                journal->clearFinished();
                journal->refreshStatuses();
                journal->clearFinished();
                break;
            }
            EXPECT_TRUE(QDir(files).isEmpty()) << (readOnly ? "module cache" : "control") << ": "
                                               << QDir(files).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                                                      .join(", ")
                                                      .toStdString()
                                               << "\n"
                                               << clientOutput.toStdString();
            EXPECT_TRUE(QDir(info).isEmpty());
            journal->refreshStatuses();
            const ReclaimJournalEntry entry = entryFor(moved.first());
            EXPECT_EQ(entry.status, ReclaimJournalEntry::Status::Gone);
            EXPECT_FALSE(entry.trashInfoGone);
            journal->clearFinished();
            ASSERT_TRUE(journal->entries().isEmpty());
        }
        if (emptiesAtAll)
            ++ran;
        else
            std::cout << "[ SKIPPED  ] " << c.client << " cannot empty the Trash here (it left a plain tree)"
                      << std::endl;
    }
    if (ran == 0)
        GTEST_SKIP() << "no Trash program here could empty a Trash";
}

// The folders opened up in the Trash get the modes they had back with Put
// Back, from the journal as stored; files keep theirs; nothing outside the
// item (a folder a link inside it leads to) or not the user's is touched.
TEST_F(TrashEmptyingTest, PutBackGivesTheFoldersTheirModesAgain)
{
    const QString mod = makeModuleCache("home/go/pkg/mod", true);
    const QString outside = env.makeFolder("home/shared-readonly");
    setMode(outside, 0555);
    ASSERT_TRUE(QFile::link(outside, mod + "/example.com/linked"));
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        const QString others = env.makeFolder("home/go/pkg/mod/example.com/theirs");
        ASSERT_EQ(::chown(QFile::encodeName(others).constData(), 65534, 65534), 0);
        setMode(others, 0555);
    }
    const QMap<QString, mode_t> before = modesBelow(mod);

    const QList<TrashedItem> moved = Reclaimer::moveToTrash({mod});
    ASSERT_EQ(moved.size(), 1);
    const QString inTrash = *moved.first().trashPath;
    QCoreApplication::processEvents();

    // In the Trash: every folder of the user's may be emptied by its owner.
    const QMap<QString, mode_t> opened = modesBelow(inTrash);
    for (auto it = opened.cbegin(); it != opened.cend(); ++it) {
        const QString path = it.key().isEmpty() ? inTrash : inTrash + "/" + it.key();
        const QFileInfo fileInfo(path);
        if (fileInfo.isSymLink() || !fileInfo.isDir())
            EXPECT_EQ(it.value(), before.value(it.key())) << it.key().toStdString();
        else if (it.key() == "example.com/theirs")
            EXPECT_EQ(it.value(), mode_t(0555)) << "not the user's";
        else
            EXPECT_EQ(it.value() & S_IRWXU, mode_t(S_IRWXU)) << it.key().toStdString();
    }
    EXPECT_EQ(modeOf(outside), mode_t(0555)) << "a link is never followed";
    EXPECT_EQ(moved.first().folderModes.size(), 5); // the version folder, internal, internal/a, cmd, cmd/tool
    ASSERT_EQ(journal->entries().size(), 1);
    EXPECT_EQ(journal->entries().first().folderModes, moved.first().folderModes);

    // Read back from the file, as the next start would.
    ReclaimJournalStore again(ReclaimJournalStore::fileLocation());
    ASSERT_EQ(again.entries().size(), 1);
    EXPECT_EQ(again.entries().first().folderModes, moved.first().folderModes);
    again.restore(again.entries().first());
    EXPECT_EQ(modesBelow(mod), before);
}

// Sibling folders of every mode, a link among them: each gets its own mode
// back, and the link's folder keeps its mode.
TEST_F(TrashEmptyingTest, PutBackGivesSiblingFoldersEachTheirOwnMode)
{
    const QString item = env.makeFolder("home/item");
    for (const char *folder : {"a/p/x", "a/p/y/deep", "a/p/z", "a/q", "b"})
        env.makeFolder(QStringLiteral("home/item/") + folder);
    env.makeFile("home/item/a/p/y/deep/f.bin", 4096);
    const QString outside = env.makeFolder("home/outside");
    setMode(outside, 0555);
    ASSERT_TRUE(QFile::link(outside, item + "/a/p/w"));
    const QList<QPair<const char *, mode_t>> modes = {
        {"a/p/y/deep", 0500}, {"a/p/x", 0000}, {"a/p/y", 0100}, {"a/p/z", 0555},
        {"a/p", 0555},        {"a/q", 0300},   {"b", 0700},     {"", 0555},
    };
    for (const auto &[folder, mode] : modes)
        setMode(item + (*folder ? QStringLiteral("/") + folder : QString()), mode);
    const QMap<QString, mode_t> before = modesBelow(item);

    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(item).constData(), &st), 0);
    const int home = ::open(QFile::encodeName(env.home()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(home, 0);
    const QList<TrashFolderModes::FolderMode> recorded
        = TrashFolderModes::openUp(home, "item", quint64(st.st_dev), quint64(st.st_ino));
    QStringList paths;
    for (const TrashFolderModes::FolderMode &folder : recorded)
        paths << folder.path;
    paths.sort();
    EXPECT_EQ(paths.join(", ").toStdString(), ", a/p, a/p/x, a/p/y, a/p/y/deep, a/p/z, a/q");
    EXPECT_EQ(modeOf(item + "/a/p/x") & S_IRWXU, mode_t(S_IRWXU));

    EXPECT_TRUE(TrashFolderModes::restore(home, "item", quint64(st.st_dev), quint64(st.st_ino), recorded));
    ::close(home);
    EXPECT_EQ(modesBelow(item), before);
    EXPECT_EQ(modeOf(outside), mode_t(0555)) << "a link is never followed";
}

// Another program emptied an item only in part: it removed the .trashinfo
// and what it could, the rest stays in the Trash where no program lists it.
// The entry is not gone: it says what is left, its figures follow what is
// left, and Put Back brings that back where its place is free.
TEST_F(TrashEmptyingTest, AnItemEmptiedInPartIsNotGoneAndWhatIsLeftComesBack)
{
    using Status = ReclaimJournalEntry::Status;
    const QString tree = env.makeFolder("home/tree");
    env.makeFile("home/tree/gone/a.bin", 8192);
    env.makeFile("home/tree/gone/b.bin", 4096);
    env.makeFile("home/tree/kept/c.bin", 12288);
    env.makeFile("home/tree/kept/d/e.bin", 4096);
    const QList<TrashedItem> moved = Reclaimer::moveToTrash({tree});
    ASSERT_EQ(moved.size(), 1);
    QCoreApplication::processEvents();
    const QString inTrash = *moved.first().trashPath;
    ASSERT_EQ(entryFor(moved.first()).bytes, diskUseOf(inTrash));

    // As a program that could not remove it all leaves it.
    ASSERT_TRUE(QDir(inTrash + "/gone").removeRecursively());
    ASSERT_TRUE(QFile::remove(trashInfo() + "/tree.trashinfo"));
    waitForLeftovers();
    const ReclaimJournalEntry entry = entryFor(moved.first());
    EXPECT_EQ(entry.status, Status::Restorable);
    EXPECT_TRUE(entry.trashInfoGone);
    EXPECT_EQ(entry.leftFiles, 2);
    EXPECT_EQ(entry.leftBytes, diskUseOf(inTrash));
    EXPECT_EQ(entry.bytesInTrash(), diskUseOf(inTrash));
    EXPECT_TRUE(entry.canPutBack());
    EXPECT_FALSE(entry.isFinished());

    // Kept in the file, and an older copy that called it gone changes
    // nothing: what is left is still there to put back.
    journal->setStatus(entry.id, Status::Gone);
    ReclaimJournalStore again(ReclaimJournalStore::fileLocation());
    QSignalSpy measured(&again, &ReclaimJournalStore::leftoversMeasured);
    ASSERT_TRUE(measured.wait(20'000));
    ASSERT_EQ(again.entries().size(), 1);
    const ReclaimJournalEntry reread = again.entries().first();
    EXPECT_EQ(reread.status, Status::Gone);
    EXPECT_TRUE(reread.trashInfoGone);
    EXPECT_EQ(reread.leftBytes, diskUseOf(inTrash));
    EXPECT_TRUE(reread.canPutBack());
    EXPECT_FALSE(reread.isFinished());

    // Its place taken: refused, nothing replaced.
    env.writeText("home/tree", "new");
    try {
        again.restore(reread);
        ADD_FAILURE() << "Put Back replaced what took the place";
    } catch (const ReclaimError &error) {
        EXPECT_EQ(error.code(), ReclaimError::OriginalPathTaken);
    }
    EXPECT_EQ(read(env.home() + "/tree"), "new");
    ASSERT_TRUE(QFile::remove(env.home() + "/tree"));

    again.restore(reread);
    EXPECT_TRUE(exists(env.home() + "/tree/kept/d/e.bin"));
    EXPECT_FALSE(exists(env.home() + "/tree/gone"));
    EXPECT_TRUE(QDir(trashFiles()).isEmpty());
    EXPECT_EQ(again.entries().first().status, Status::Restored);

    // Emptied all the way: gone, and nothing left to say.
    env.makeFile("home/other/f.bin", 4096);
    const QList<TrashedItem> second = Reclaimer::moveToTrash({env.home() + "/other"});
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFile::remove(trashInfo() + "/other.trashinfo"));
    waitForLeftovers();
    EXPECT_TRUE(entryFor(second.first()).trashInfoGone);
    ASSERT_TRUE(QDir(*second.first().trashPath).removeRecursively());
    journal->refreshStatuses();
    EXPECT_EQ(entryFor(second.first()).status, Status::Gone);
    EXPECT_FALSE(entryFor(second.first()).trashInfoGone);
    EXPECT_TRUE(entryFor(second.first()).isFinished());
}
