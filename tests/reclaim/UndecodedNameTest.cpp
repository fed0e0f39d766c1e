/*
 * Checks that a file name which is not valid UTF-8 survives the way to the Trash and back byte for
 * byte, next to a second file whose name is its lossy decoding. The files are made and inspected
 * through raw system calls, while the code under test gets the QString names that DirectoryReader
 * lists or NativeName makes. Each file contains its own name and its inode can be compared, so a
 * mix-up of the two shows at once. The last test covers the error messages and a QString that has
 * no byte form.
 */
#include "ReclaimFixture.h"

#include "platform/DirectoryReader.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "reclaim/FreedesktopTrash.h"
#include "reclaim/Reclaimer.h"
#include "reclaim/TrashGuard.h"

#include <QDir>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A name that is not UTF-8 and its twin spelt with U+FFFD, which is what a
// lossy decoding of the first would turn into.
const QByteArray kOdd = "r\xE9sum\xE9.pdf";
// EF BF BD is U+FFFD in UTF-8, so this name is valid. In kOdd, E9 announces a three-byte sequence,
// but a plain "s" or "." follows it.
const QByteArray kTwin = "r\xEF\xBF\xBDsum\xEF\xBF\xBD.pdf";

class UndecodedNameTest : public ReclaimTest {
protected:
    // Creates the file `name` in `folder`, holding its own name.
    static void create(const QByteArray &folder, const QByteArray &name)
    {
        // O_EXCL makes the call fail if the name is already there, so a file system that treated
        // both names as one would stop the test here.
        const int fd = ::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << name.toHex().constData();
        ASSERT_EQ(::write(fd, name.constData(), size_t(name.size())), name.size());
        ::close(fd);
    }
    // The inode at `path` (raw bytes), 0 when nothing is there.
    static quint64 inodeAt(const QByteArray &path)
    {
        // lstat looks at the entry itself and does not follow a link.
        struct stat st {};
        return ::lstat(path.constData(), &st) == 0 ? quint64(st.st_ino) : 0;
    }
    static QByteArray contentAt(const QByteArray &path)
    {
        QByteArray content(4096, '\0');
        const int fd = ::open(path.constData(), O_RDONLY);
        const ssize_t read = fd < 0 ? -1 : ::read(fd, content.data(), size_t(content.size()));
        if (fd >= 0)
            ::close(fd);
        // A file that cannot be opened or read gives the same empty result as an empty one; the
        // files made here are never empty, so a comparison with their name still fails.
        return read < 0 ? QByteArray() : content.left(read);
    }
    // The name the directory reader lists for the entry `bytes` of `folder`.
    static QString listedName(const QString &folder, const QByteArray &bytes)
    {
        // Entries are compared by their bytes, since the two names could look alike as text. An
        // empty result means the entry was not listed, or the folder could not be read.
        for (const QString &name : DirectoryReader::entryNames(folder).value_or(QStringList())) {
            if (NativeName::bytes(name) == bytes)
                return name;
        }
        return {};
    }
    // The reloaded journal's entry for `originalPath`: the file on disk
    // carries the name back.
    static std::optional<ReclaimJournalEntry> journalEntry(const QString &file, const QString &originalPath)
    {
        // A new store is loaded on each call, so the answer comes from the file and not from the
        // fixture's journal in memory. The entry is returned as a copy because the store ends with
        // this function.
        const ReclaimJournalStore store(file);
        for (const ReclaimJournalEntry &entry : store.entries()) {
            if (entry.originalPath == originalPath)
                return entry;
        }
        return std::nullopt;
    }
};

TEST_F(UndecodedNameTest, TheListedItemGoesToTheTrashAndComesBackByteForByteWhileItsTwinStays)
{
    // The four cases cross which file is made first with which one is moved. Code that simply took
    // the first entry resembling the name would pick the wrong file in some of them.
    const struct {
        const char *label;
        QByteArray first, second, moved;
    } cases[] = {
        {"not UTF-8, made first", kOdd, kTwin, kOdd},
        {"not UTF-8, made second", kTwin, kOdd, kOdd},
        {"the twin, made first", kTwin, kOdd, kTwin},
        {"the twin, made second", kOdd, kTwin, kTwin},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Each round has its own folder, Docs1 to Docs4, so journal entries of earlier rounds
        // never match the path looked up here.
        const QString folder = env.home() + "/Docs" + QString::number(++round);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QByteArray folderBytes = NativeName::bytes(folder);
        create(folderBytes, c.first);
        create(folderBytes, c.second);
        const QByteArray other = c.moved == kOdd ? kTwin : kOdd;
        const QByteArray movedPath = folderBytes + '/' + c.moved;
        const QByteArray otherPath = folderBytes + '/' + other;
        // Taken before the move: finding the same inode in the Trash, and later back home, shows
        // that the file itself was moved and not copied.
        const quint64 movedInode = inodeAt(movedPath), otherInode = inodeAt(otherPath);

        const QString name = listedName(folder, c.moved);
        ASSERT_FALSE(name.isEmpty());
        ASSERT_FALSE(TrashGuard::isProtected(folder + '/' + name));
        const QList<TrashedItem> items = Reclaimer::moveToTrash({folder + '/' + name});
        ASSERT_EQ(items.size(), 1);
        ASSERT_TRUE(items[0].trashPath);
        EXPECT_EQ(inodeAt(movedPath), 0u);
        EXPECT_EQ(inodeAt(NativeName::bytes(*items[0].trashPath)), movedInode);
        EXPECT_EQ(NativeName::bytes(lastPathComponent(*items[0].trashPath)), c.moved);
        EXPECT_EQ(inodeAt(otherPath), otherInode) << "the other name is never touched";
        EXPECT_EQ(contentAt(otherPath), other);
        // The .trashinfo file must hold the original bytes percent-encoded: kOdd appears as
        // r%E9sum%E9.pdf, its twin as r%EF%BF%BDsum%EF%BF%BD.pdf.
        const QByteArray info = contentAt(NativeName::bytes(*FreedesktopTrash::infoPathFor(*items[0].trashPath)));
        EXPECT_TRUE(info.contains("/Docs" + QByteArray::number(round) + '/' + c.moved.toPercentEncoding("/") + '\n'))
            << info.constData();

        // The journal makes its record while events are processed, so this has to run before the
        // file is read.
        QCoreApplication::processEvents();
        const auto entry = journalEntry(journal->filePath(), folder + '/' + name);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->trashPath, items[0].trashPath);
        EXPECT_EQ(entry->displayName, NativeName::readable(name));
        ReclaimJournalStore(journal->filePath()).restore(*entry);

        EXPECT_EQ(inodeAt(movedPath), movedInode) << "back under the very bytes it had";
        EXPECT_EQ(contentAt(movedPath), c.moved);
        EXPECT_EQ(inodeAt(otherPath), otherInode);
        EXPECT_EQ(contentAt(otherPath), other);
    }
}

TEST_F(UndecodedNameTest, BothInOneBatchEachComeBackToTheirOwnName)
{
    const QByteArray home = NativeName::bytes(env.home());
    create(home, kOdd);
    create(home, kTwin);
    const QList<TrashedItem> items = Reclaimer::moveToTrash(
        {env.home() + '/' + listedName(env.home(), kTwin), env.home() + '/' + listedName(env.home(), kOdd)});
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(inodeAt(home + '/' + kOdd), 0u);
    EXPECT_EQ(inodeAt(home + '/' + kTwin), 0u);
    // Each item goes back by its own Trash path, original path and identity. As each file holds
    // its own name, a swap between the two would show in the contents.
    for (const TrashedItem &item : items)
        Reclaimer::putBack(*item.trashPath, item.originalPath, item.identity);
    EXPECT_EQ(contentAt(home + '/' + kOdd), kOdd);
    EXPECT_EQ(contentAt(home + '/' + kTwin), kTwin);
}

TEST_F(UndecodedNameTest, MessagesShowTheOddBytesAndATextThatCannotBeBytesIsRefused)
{
    const QByteArray home = NativeName::bytes(env.home());
    create(home, kTwin);
    try {
        // Only the twin exists, so a lossy conversion of kOdd would find it and move the wrong
        // file. The move must fail instead, and the message shows each odd byte as an escape.
        Reclaimer::moveToTrash({env.home() + '/' + NativeName::text(kOdd)});
        ADD_FAILURE() << "nothing is there to move";
    } catch (const ReclaimError &error) {
        EXPECT_EQ(error.description(), "Could not move “r\\xE9sum\\xE9.pdf” to the Trash: No such file or directory");
    }

    // A lone high surrogate has no UTF-8 form, so this text cannot name a file on disk. It is
    // refused as Protected, and the message shows U+FFFD in its place.
    const QString unencodable = env.home() + "/r" + QChar(0xD800) + "sum.pdf";
    try {
        Reclaimer::moveToTrash({unencodable});
        ADD_FAILURE() << "refused";
    } catch (const ReclaimError &error) {
        EXPECT_EQ(error.code(), ReclaimError::Protected);
        EXPECT_EQ(error.description(), QStringLiteral("Sweepstead will not move “r\uFFFDsum.pdf” to the Trash: its name "
                                                      "cannot be turned back into the name on disk."));
    }
    EXPECT_TRUE(TrashGuard::isProtected(unencodable));
    // Neither failed move may have touched the one file that is really there.
    EXPECT_EQ(contentAt(home + '/' + kTwin), kTwin);
}

} // namespace
