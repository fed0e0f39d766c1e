#include "ReclaimFixture.h"

#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/NativeName.h"
#include "platform/PathUtils.h"
#include "platform/AtomicFile.h"
#include "platform/BoundedFile.h"
#include "platform/FileLock.h"
#include "reclaim/Reclaimer.h"
#include "support/BusyPool.h"
#include "support/HostileFiles.h"
#include "support/SmallFileSystem.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace {

using Status = ReclaimJournalEntry::Status;
using Kind = ReclaimJournalEntry::Kind;

class ReclaimJournalTest : public ReclaimTest {
protected:
    QJsonArray fileArray() const { return QJsonDocument::fromJson(read(journal->filePath())).array(); }
    QString journalFolder() const { return env.dataHome() + "/Sweepstead"; }
    // Trashes one new file and lets the queued journal call arrive.
    TrashedItem trashOne(const QString &relative)
    {
        env.makeFile("home/" + relative, 4096);
        const auto items = Reclaimer::moveToTrash({env.home() + "/" + relative});
        QCoreApplication::processEvents();
        return items.value(0);
    }
    // The entries' names, newest first: "a2, b1, a1".
    std::string namesInFile() const
    {
        QStringList names;
        for (const QJsonValue &entry : fileArray())
            names << entry.toObject()["displayName"].toString();
        return names.join(", ").toStdString();
    }
    static std::string namesOf(const ReclaimJournalStore &store)
    {
        QStringList names;
        for (const ReclaimJournalEntry &e : store.entries())
            names << e.displayName;
        return names.join(", ").toStdString();
    }
    void permanent(ReclaimJournalStore &store, const QString &name)
    {
        clock.advanceMs(1000);
        store.recordPermanent(name, std::nullopt, 1, std::nullopt);
    }
    void SetUp() override
    {
        Clock::setCurrentForTesting(&clock);
        ReclaimTest::SetUp();
    }
    void TearDown() override
    {
        ReclaimTest::TearDown();
        Clock::setCurrentForTesting(nullptr);
    }

    FakeClock clock;
};

TEST_F(ReclaimJournalTest, MovesAreRecordedOnTheGuiThreadNewestFirstWithStandardisedPaths)
{
    env.makeFile("home/a.txt", 4096);
    env.makeFile("home/b.txt", 4096);
    env.makeFile("home/c.txt", 4096);
    QSignalSpy changed(journal.get(), &ReclaimJournalStore::changed);
    const auto items = Reclaimer::moveToTrash({"~/a.txt", env.home() + "/b.txt", env.home() + "/./c.txt"}, QString("n"));
    EXPECT_TRUE(journal->entries().isEmpty()) << "recorded by a queued call";
    QCoreApplication::processEvents();

    const auto &entries = journal->entries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(entries[0].displayName, "c.txt");
    EXPECT_EQ(entries[0].originalPath, env.home() + "/c.txt");
    EXPECT_EQ(entries[2].originalPath, env.home() + "/a.txt");
    EXPECT_EQ(entries[2].trashPath, items[0].trashPath);
    EXPECT_EQ(entries[0].reclaimedAtMs, entries[2].reclaimedAtMs);
    EXPECT_EQ(entries[0].note, "n");
    EXPECT_EQ(entries[0].status, Status::Restorable);
    EXPECT_EQ(entries[0].id, entries[0].id.toLower());
    // The intent file is gone once the journal holding the batch is saved.
    EXPECT_TRUE(QDir(journalFolder()).entryList({"ReclaimJournal.intent-*"}).isEmpty());

    const QJsonArray file = fileArray();
    ASSERT_EQ(file.size(), 3);
    const QJsonObject first = file[0].toObject();
    EXPECT_EQ(first["kind"].toString(), "trash");
    EXPECT_EQ(first["status"].toString(), "restorable");
    EXPECT_EQ(first["bytes"].toInteger(), 4096);
    EXPECT_FALSE(first.contains("photosLocalIdentifier"));
    EXPECT_EQ(ReclaimJournalCoding::decode(read(journal->filePath())), entries);
}

TEST_F(ReclaimJournalTest, RecordsPhotosAndPermanentEntriesAndKeepsTheNewest200)
{
    QStringList empty;
    journal->recordPhotos({}, {}, 10);
    journal->recordTrash({}, std::nullopt);
    EXPECT_FALSE(QFile::exists(journal->filePath()));

    journal->recordPhotos({"A", "B", "C"}, {"one", ""}, 10);
    ASSERT_EQ(journal->entries().size(), 3);
    EXPECT_EQ(journal->entries()[0].displayName, "Photo");
    EXPECT_EQ(journal->entries()[1].displayName, "Photo");
    EXPECT_EQ(journal->entries()[2].displayName, "one");
    EXPECT_EQ(journal->entries()[0].bytes, 3);

    journal->recordPermanent("", std::nullopt, -5, std::nullopt);
    journal->recordPermanent("", QString("/x/tool"), 7, QString("T — ") + ReclaimJournalStore::permanentNote);
    EXPECT_EQ(journal->entries()[1].displayName, "Reclaim");
    EXPECT_EQ(journal->entries()[1].bytes, 0);
    EXPECT_EQ(journal->entries()[0].displayName, "tool");

    const QString oldestId = journal->entries().last().id;
    for (int i = 0; i < 196; ++i)
        journal->recordPermanent(QString::number(i), std::nullopt, 1, std::nullopt);
    EXPECT_EQ(journal->entries().size(), 200);
    journal->recordTrash({TrashedItem{"/gone/x", std::nullopt, 1}}, std::nullopt);
    EXPECT_EQ(journal->entries().size(), 200);
    EXPECT_EQ(journal->entries()[0].status, Status::Gone);
    EXPECT_NE(journal->entries().last().id, oldestId);
    EXPECT_EQ(fileArray().size(), 200);
}

TEST_F(ReclaimJournalTest, ADamagedFileIsKeptAsideAndTheNextSaveStartsAfresh)
{
    const struct {
        const char *label;
        QByteArray content;
    } cases[] = {
        {"unknown status", R"([{"id":"a","kind":"trash","displayName":"x","bytes":1,"reclaimedAtMs":1,"status":"lost"}])"},
        {"bytes as a string", R"([{"id":"a","kind":"trash","displayName":"x","bytes":"1","reclaimedAtMs":1,"status":"gone"}])"},
        {"not JSON", "{{{"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(journalFolder()).removeRecursively();
        env.writeText("home/.local/share/Sweepstead/ReclaimJournal.json", c.content);
        ReclaimJournalStore store(ReclaimJournalStore::fileLocation());
        EXPECT_TRUE(store.entries().isEmpty());
        EXPECT_EQ(read(store.filePath()), c.content) << "untouched until a save";

        store.recordPermanent("t", std::nullopt, 1, std::nullopt);
        const QStringList aside = QDir(journalFolder()).entryList({"ReclaimJournal.json.corrupt-*"});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(read(journalFolder() + "/" + aside[0]), c.content);
        EXPECT_EQ(QJsonDocument::fromJson(read(store.filePath())).array().size(), 1);
    }
}

TEST_F(ReclaimJournalTest, AFailedSaveKeepsTheEntriesSaysWhyAndIsRetriedAtTheNextChange)
{
    QSignalSpy failures(journal.get(), &ReclaimJournalStore::saveFailed);
    journal->recordPermanent("first", std::nullopt, 1, std::nullopt);
    // A folder in the file's place makes every write fail.
    QFile::remove(journal->filePath());
    QDir().mkpath(journal->filePath());
    journal->recordPermanent("second", std::nullopt, 1, std::nullopt);
    EXPECT_FALSE(journal->lastSaveSucceeded());
    EXPECT_EQ(journal->entries().size(), 2);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.at(0).at(0).toString(), QString::fromLocal8Bit(std::strerror(EISDIR)));

    // A folder that cannot hold the lock file: the save stops before it reads.
    ReclaimJournalStore blocked(env.writeText("not-a-folder", "x") + "/ReclaimJournal.json");
    QSignalSpy blockedFailures(&blocked, &ReclaimJournalStore::saveFailed);
    blocked.recordPermanent("lost", std::nullopt, 1, std::nullopt);
    ASSERT_EQ(blockedFailures.size(), 1);
    EXPECT_EQ(blockedFailures.at(0).at(0).toString(), QString::fromLocal8Bit(std::strerror(ENOTDIR)));

    QDir(journal->filePath()).removeRecursively();
    journal->recordPermanent("third", std::nullopt, 1, std::nullopt);
    EXPECT_TRUE(journal->lastSaveSucceeded());
    EXPECT_EQ(fileArray().size(), 3);
    EXPECT_EQ(failures.size(), 1);
}

// The intent file is the move's record until the journal holds it: a move
// whose intent cannot be written (a full disk; a folder without write
// permission for an ordinary user) does not happen.
TEST_F(ReclaimJournalTest, AMoveThatCannotBeRecordedDoesNotHappen)
{
    const QString item = env.makeFile("home/build/output.bin", 4096);
    std::unique_ptr<SmallFileSystem> disk;
    QString reason;
    if (::geteuid() == 0) {
        disk = std::make_unique<SmallFileSystem>(journalFolder(), 64 * 1024);
        if (!disk->mounted())
            GTEST_SKIP() << disk->whyNot().toStdString();
        disk->fill();
        reason = QString::fromLocal8Bit(std::strerror(ENOSPC));
    } else {
        ASSERT_EQ(::chmod(QFile::encodeName(journalFolder()).constData(), 0500), 0);
        reason = QString::fromLocal8Bit(std::strerror(EACCES));
    }

    try {
        Reclaimer::moveToTrash({item});
        ADD_FAILURE() << "the move went ahead";
    } catch (const ReclaimError &error) {
        EXPECT_EQ(error.code(), ReclaimError::CannotRecord);
        EXPECT_EQ(error.description(), "Sweepstead cannot record this move: " + reason + ". Nothing was moved.");
    }
    EXPECT_TRUE(exists(item));
    EXPECT_TRUE(QDir(trashFiles()).isEmpty());
    EXPECT_TRUE(QDir(trashInfo()).entryList(QDir::Files).isEmpty()) << "no name stays reserved";
    QCoreApplication::processEvents();
    EXPECT_TRUE(journal->entries().isEmpty());
    ::chmod(QFile::encodeName(journalFolder()).constData(), 0700);
}

TEST_F(ReclaimJournalTest, ACrashBetweenMoveAndJournalLeavesARestorableEntry)
{
    const TrashedItem item = trashOne("Projects/build.log");
    ASSERT_TRUE(item.trashPath);
    // As if the process had died before the queued record arrived: the
    // journal is lost, the intent file of the batch is still there.
    const QString intent = journalFolder() + "/ReclaimJournal.intent-0.json";
    ReclaimJournalIntent::write(intent, {item, TrashedItem{env.home() + "/never-moved", trashFiles() + "/never-moved", 1}},
                                QString("note"));
    ReclaimJournalIntent::finish(intent);
    QFile::remove(journal->filePath());

    ReclaimJournalStore reloaded(ReclaimJournalStore::fileLocation());
    ASSERT_EQ(reloaded.entries().size(), 1);
    const ReclaimJournalEntry entry = reloaded.entries()[0];
    EXPECT_EQ(entry.status, Status::Restorable);
    EXPECT_EQ(entry.trashPath, item.trashPath);
    EXPECT_EQ(entry.originalPath, env.home() + "/Projects/build.log");
    EXPECT_EQ(entry.note, "note");
    EXPECT_TRUE(entry.trashIdentity && entry.trashIdentity == item.identity);
    EXPECT_FALSE(QFile::exists(intent));
    EXPECT_EQ(QJsonDocument::fromJson(read(reloaded.filePath())).array().size(), 1);

    // A store loading while a batch still runs leaves its intent alone, and
    // a batch adopted meanwhile is not recorded twice.
    ReclaimJournalIntent::write(intent, {item}, std::nullopt);
    ReclaimJournalStore meanwhile(ReclaimJournalStore::fileLocation());
    EXPECT_TRUE(QFile::exists(intent));
    meanwhile.recordTrash({item}, std::nullopt, intent);
    EXPECT_EQ(meanwhile.entries().size(), 1);
    EXPECT_FALSE(QFile::exists(intent));
}

// The intent file is written by hand for speed: it must say what the JSON
// classes would, for every name a disk can hold (quotes, backslashes,
// control characters, emoji, bytes that are not UTF-8), and read back as
// the very items written.
TEST_F(ReclaimJournalTest, AnIntentFileSaysWhatTheJsonClassesWouldAndReadsBackWhole)
{
    const QString undecodable = NativeName::text(QByteArray("caf\xE9 \xFF", 6));
    const QList<QString> names{"plain.txt", "say \"hi\" \\ back", "tab\tline\nfeed\x01\x1f", "Ünïcødé ✓",
                               "emoji 😀 pair", undecodable, QString(QChar(0xD800)) + "lone high",
                               "lone low" + QString(QChar(0xDC00)), "slash/inside"};
    QList<TrashedItem> planned;
    QJsonArray expectedItems;
    for (qsizetype i = 0; i < names.size(); ++i) {
        TrashedItem item;
        item.originalPath = env.home() + "/" + names.at(i);
        item.bytes = (qint64(1) << 40) + i;
        if (i % 2 == 0) {
            item.trashPath = trashFiles() + "/" + names.at(i);
            item.identity = FreedesktopTrash::ItemIdentity{"2026-12-18T06:30:0" + QString::number(i),
                                                           quint64(2049) << 20, quint64(9000000000LL + i)};
        }
        if (i % 3 == 0)
            item.folderModes = {{"", 0555}, {names.at(i), 0500}, {"a/b", 0555}};
        planned << item;

        QJsonObject o;
        o.insert("originalPath", item.originalPath);
        if (item.trashPath)
            o.insert("trashPath", *item.trashPath);
        o.insert("bytes", QJsonValue(item.bytes));
        if (item.identity) {
            o.insert("trashDeletionDate", item.identity->deletionDate);
            o.insert("trashDevice", QJsonValue(qint64(item.identity->device)));
            o.insert("trashInode", QJsonValue(qint64(item.identity->inode)));
        }
        if (!item.folderModes.isEmpty())
            o.insert("folderModes", QJsonArray{QJsonObject{{"mode", 0555}, {"paths", QJsonArray{"", "a/b"}}},
                                               QJsonObject{{"mode", 0500}, {"paths", QJsonArray{names.at(i)}}}});
        expectedItems.append(o);
    }
    for (const std::optional<QString> &note : {std::optional<QString>(), std::optional<QString>("a \"note\" ✓")}) {
        const QString intent = journalFolder() + "/ReclaimJournal.intent-7.json";
        ASSERT_TRUE(ReclaimJournalIntent::write(intent, planned, note));
        const QByteArray written = read(intent);
        QJsonObject expected{{"items", expectedItems}};
        if (note)
            expected.insert("note", *note);
        EXPECT_EQ(written, QJsonDocument(expected).toJson(QJsonDocument::Compact));
        QJsonParseError error{};
        EXPECT_EQ(QJsonDocument::fromJson(written, &error).object(), expected) << error.errorString().toStdString();
        const ReclaimJournalIntent::Planned back = ReclaimJournalIntent::read(written);
        ASSERT_EQ(back.items.size(), planned.size());
        for (qsizetype i = 0; i < planned.size(); ++i) {
            TrashedItem sameOrder = back.items.at(i); // the modes come back grouped by mode
            std::sort(sameOrder.folderModes.begin(), sameOrder.folderModes.end(),
                      [&](const auto &a, const auto &b) { return a.path < b.path; });
            TrashedItem given = planned.at(i);
            std::sort(given.folderModes.begin(), given.folderModes.end(),
                      [&](const auto &a, const auto &b) { return a.path < b.path; });
            EXPECT_EQ(sameOrder.originalPath, given.originalPath) << i;
            EXPECT_EQ(sameOrder, given) << i;
        }
        EXPECT_EQ(back.note, note);
        ReclaimJournalIntent::discard(intent);
    }
}

TEST_F(ReclaimJournalTest, StatusesFollowTheTrashAndRestoreOnlyRestorableTrashEntries)
{
    const TrashedItem kept = trashOne("kept.txt");
    const TrashedItem emptied = trashOne("emptied.txt");
    const TrashedItem reused = trashOne("reused.txt");
    QFile::remove(*emptied.trashPath);
    // The Trash reused the name for another item: its info names another path.
    QFile::remove(*reused.trashPath);
    env.makeFile("home/other/reused.txt", 4096);
    QFile::rename(env.home() + "/other/reused.txt", *reused.trashPath);
    env.writeText("home/.local/share/Trash/info/reused.txt.trashinfo", "[Trash Info]\nPath=/elsewhere/reused.txt\n");

    QSignalSpy changed(journal.get(), &ReclaimJournalStore::changed);
    journal->refreshStatuses();
    ASSERT_EQ(journal->entries().size(), 3);
    EXPECT_EQ(journal->entries()[0].status, Status::Gone);
    EXPECT_EQ(journal->entries()[1].status, Status::Gone);
    EXPECT_EQ(journal->entries()[2].status, Status::Restorable);
    EXPECT_EQ(fileArray()[0].toObject()["status"].toString(), "gone");
    journal->refreshStatuses();
    EXPECT_EQ(changed.size(), 1);

    for (const ReclaimJournalEntry &entry : {journal->entries()[0], journal->entries()[1]}) {
        try {
            journal->restore(entry);
            ADD_FAILURE() << "restored a gone entry";
        } catch (const ReclaimError &e) {
            EXPECT_EQ(e.code(), 60);
            EXPECT_EQ(e.description(), "This item can no longer be restored from Trash.");
        }
    }
    EXPECT_TRUE(exists(*reused.trashPath)) << "a reused name restores nothing";

    const ReclaimJournalEntry restored = journal->restore(journal->entries()[2]);
    EXPECT_EQ(restored.status, Status::Restored);
    EXPECT_TRUE(exists(env.home() + "/kept.txt"));

    journal->recordPermanent("p", std::nullopt, 1, std::nullopt);
    journal->clearFinished();
    ASSERT_EQ(journal->entries().size(), 1);
    EXPECT_EQ(journal->entries()[0].kind, Kind::Permanent);

    const ReclaimJournalEntry blank = journal->setStatus("no-such-id", Status::Gone);
    EXPECT_EQ(blank.id, "no-such-id");
    EXPECT_EQ(blank.displayName, "");
    EXPECT_EQ(blank.status, Status::Gone);
}

// A disk with no room left must not cost the journal what it held: the
// save fails, the file keeps the last saved list for the next start, and the
// next change once there is room saves everything.
// The look a Trash size change asks for is taken on the file-system pool:
// what the Trash holds when the pool gets to it is what counts, and what it
// found of an entry that changed before the answer arrived is dropped.
TEST_F(ReclaimJournalTest, ALookInTheBackgroundTakesPlaceOnThePoolAndDropsWhatChangedMeanwhile)
{
    const TrashedItem unlisted = trashOne("unlisted.txt");
    const TrashedItem emptied = trashOne("emptied.txt");
    ASSERT_TRUE(QFile::remove(*FreedesktopTrash::infoPathFor(*unlisted.trashPath)));
    {
        BusyPool busy;
        journal->refreshStatusesInBackground();
        ASSERT_EQ(journal->entries().size(), 2);
        EXPECT_EQ(journal->entries()[0].status, Status::Restorable);
        EXPECT_FALSE(journal->entries()[1].trashInfoGone);
        ASSERT_TRUE(QFile::remove(*emptied.trashPath));
    }
    // The look is done, its answer not yet applied: the unlisted item is
    // put back meanwhile.
    journal->restore(journal->entries()[1]);
    for (int i = 0; i < 100 && journal->entries()[0].status != Status::Gone; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(journal->entries()[0].status, Status::Gone);
    EXPECT_EQ(journal->entries()[1].status, Status::Restored);
    EXPECT_FALSE(journal->entries()[1].trashInfoGone);
    EXPECT_TRUE(exists(unlisted.originalPath));

    // A journal destroyed before its answer arrives takes no answer.
    const TrashedItem later = trashOne("later.txt");
    ASSERT_TRUE(QFile::remove(*later.trashPath));
    {
        BusyPool busy;
        journal->refreshStatusesInBackground();
        ReclaimJournalStore::setSharedForTesting(nullptr);
        journal.reset();
    }
    QCoreApplication::processEvents();
}

TEST_F(ReclaimJournalTest, AFullDiskKeepsTheSavedJournalAndTheSaveIsRetried)
{
    SmallFileSystem disk(env.path("disk"), 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    ReclaimJournalStore store(disk.path(ReclaimJournalStore::fileName));
    permanent(store, "first");
    ASSERT_TRUE(store.lastSaveSucceeded());
    const QByteArray saved = read(store.filePath());

    disk.fill();
    permanent(store, "second");
    EXPECT_FALSE(store.lastSaveSucceeded());
    EXPECT_EQ(read(store.filePath()), saved);
    EXPECT_EQ(namesOf(ReclaimJournalStore(store.filePath())), "first") << "what a restart finds";

    disk.freeRoom();
    permanent(store, "third");
    EXPECT_TRUE(store.lastSaveSucceeded());
    EXPECT_EQ(namesOf(ReclaimJournalStore(store.filePath())), "third, second, first");
}

// Two writers of one journal (a second window, an older copy still running)
// never drop each other's entries, a restore mark made by either survives,
// and what one cleared does not come back through the other.
TEST_F(ReclaimJournalTest, TwoStoresOnOneFileKeepEachOthersEntries)
{
    const TrashedItem item = trashOne("restored.txt");
    ReclaimJournalStore other(journal->filePath());
    permanent(*journal, "a1");
    permanent(other, "b1");
    permanent(*journal, "a2");
    EXPECT_EQ(namesInFile(), "a2, b1, a1, restored.txt");
    EXPECT_EQ(namesOf(*journal), namesInFile());

    // One puts the item back; the other, not knowing, finds its Trash copy
    // gone.
    QSignalSpy otherChanged(&other, &ReclaimJournalStore::changed);
    journal->restore(journal->entries().last());
    other.refreshStatuses();
    EXPECT_EQ(other.entries().last().status, Status::Restored);
    EXPECT_EQ(fileArray().last().toObject()["status"].toString(), "restored");
    EXPECT_GE(otherChanged.size(), 1);
    EXPECT_EQ(namesOf(other), "a2, b1, a1, restored.txt");

    journal->clearFinished();
    permanent(other, "b2");
    EXPECT_EQ(namesInFile(), "b2, a2, b1, a1");
    EXPECT_EQ(namesOf(other), namesInFile());
    EXPECT_TRUE(exists(env.home() + "/restored.txt")) << item.originalPath.toStdString();
}

// The merge and the write happen under the journal's lock: a writer that
// holds it while it reads, adds and writes is waited for, not overwritten.
TEST_F(ReclaimJournalTest, ASaveWaitsForAnotherWriterHoldingTheLock)
{
    permanent(*journal, "mine before");
    const QString path = journal->filePath();
    std::atomic<bool> holding = false;
    std::thread otherWriter([&] {
        FileLock lock(path + ".lock");
        QList<ReclaimJournalEntry> entries = ReclaimJournalCoding::decode(read(path));
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ReclaimJournalEntry theirs = entries.first();
        theirs.id = "0b9e7c1e-8f55-4d6f-9d38-1a2b3c4d5e6f";
        theirs.displayName = "theirs";
        theirs.reclaimedAtMs += 500;
        entries.prepend(theirs);
        writeFileAtomically(path, ReclaimJournalCoding::encode(entries));
    });
    while (!holding)
        std::this_thread::yield();
    permanent(*journal, "mine after");
    otherWriter.join();

    EXPECT_TRUE(journal->lastSaveSucceeded());
    EXPECT_EQ(namesInFile(), "mine after, theirs, mine before");
}

// An intent file that cannot be read is no proof of anything: it is kept
// aside (as a damaged journal is) with one line in the log, never deleted.
TEST_F(ReclaimJournalTest, AnUnreadableIntentFileIsKeptAside)
{
    const QString name = "ReclaimJournal.intent-1.json";
    const struct {
        const char *label;
        std::function<void(const QString &)> place;
    } cases[] = {
        {"not JSON", [&](const QString &path) { writeFileAtomically(path, "{{{"); }},
        {"no items", [&](const QString &path) { writeFileAtomically(path, "{}"); }},
        {"over the size bound",
         [&](const QString &path) { placeHostileFile(HostileFile::oversized, path, 257 * BoundedFile::kMiB); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(journalFolder()).removeRecursively();
        c.place(journalFolder() + "/" + name);
        const Footprint before = footprintOf(journalFolder() + "/" + name);

        WarningLog log;
        ReclaimJournalStore store(ReclaimJournalStore::fileLocation());
        EXPECT_FALSE(QFile::exists(journalFolder() + "/" + name)) << "no longer read at every start";
        const QStringList aside = QDir(journalFolder()).entryList({name + ".corrupt-*"});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(footprintOf(journalFolder() + "/" + aside[0]), before);
        EXPECT_EQ(log.linesMentioning(name).size(), 1);
        EXPECT_TRUE(store.entries().isEmpty());
    }
}

// A Put Back record names one item: the one its move put in the Trash. When
// that item left the Trash behind the journal's back and another took its
// Trash name, the old record finds nothing to restore, and the newer
// record restores its own item.
TEST_F(ReclaimJournalTest, AStaleRecordNeverRestoresANewerItemOfTheSameName)
{
    const struct {
        const char *label;
        bool sameFile;      // the restored file itself goes to the Trash again
        qint64 laterByMs;   // how much later the second move is
    } cases[] = {
        {"the same file trashed again later", true, 60'000},
        {"another file of that name in the same second", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(journal->filePath());
        journal = std::make_unique<ReclaimJournalStore>(ReclaimJournalStore::fileLocation());
        ReclaimJournalStore::setSharedForTesting(journal.get());
        const QString doc = env.writeText("home/doc.txt", "first");
        Reclaimer::moveToTrash({doc});
        QCoreApplication::processEvents();
        ASSERT_EQ(journal->entries().size(), 1);
        const ReclaimJournalEntry stale = journal->entries().first();
        // Put back by someone else (a file manager): the journal is not told.
        Reclaimer::putBack(*stale.trashPath, doc);
        if (!c.sameFile) {
            QFile::rename(doc, env.home() + "/kept.txt");
            env.writeText("home/doc.txt", "second");
        }
        clock.advanceMs(c.laterByMs);
        const auto again = Reclaimer::moveToTrash({doc});
        QCoreApplication::processEvents();
        ASSERT_EQ(again.value(0).trashPath, stale.trashPath) << "the Trash name was free again";
        ASSERT_EQ(journal->entries().size(), 2) << "the second move has an entry of its own";
        const ReclaimJournalEntry newer = journal->entries().first();

        try {
            journal->restore(stale);
            ADD_FAILURE() << "a stale record restored an item";
        } catch (const ReclaimError &e) {
            EXPECT_EQ(e.code(), 61);
        }
        EXPECT_FALSE(exists(doc));
        journal->refreshStatuses();
        EXPECT_EQ(journal->entries()[1].status, Status::Gone);
        EXPECT_EQ(journal->entries()[0].status, Status::Restorable);

        EXPECT_EQ(journal->restore(newer).status, Status::Restored);
        EXPECT_EQ(read(doc), c.sameFile ? "first" : "second");
        QFile::remove(doc);
        QFile::remove(env.home() + "/kept.txt");
    }
}

// Entries written before the item's identity was recorded still load and
// are put back by their Trash name and original path.
TEST_F(ReclaimJournalTest, EntriesWithoutTheItemsIdentityStillPutBack)
{
    trashOne("old.txt");
    QJsonArray file = fileArray();
    QJsonObject entry = file[0].toObject();
    for (const char *key : {"trashDeletionDate", "trashDevice", "trashInode"}) {
        EXPECT_TRUE(entry.contains(key)) << key;
        entry.remove(key);
    }
    file[0] = entry;
    writeFileAtomically(journal->filePath(), QJsonDocument(file).toJson(QJsonDocument::Compact));

    ReclaimJournalStore reloaded(ReclaimJournalStore::fileLocation());
    ASSERT_EQ(reloaded.entries().size(), 1);
    EXPECT_FALSE(reloaded.entries()[0].trashIdentity);
    EXPECT_EQ(reloaded.restore(reloaded.entries()[0]).status, Status::Restored);
    EXPECT_TRUE(exists(env.home() + "/old.txt"));
}

} // namespace

// A batch larger than the journal keeps: its newest moves are recorded, each
// once, newest first; one already recorded (adopted from the batch's intent
// file meanwhile) is not recorded again.
TEST_F(ReclaimJournalTest, ABatchLargerThanTheJournalKeepsItsNewestMovesOnce)
{
    QList<TrashedItem> batch;
    for (int i = 0; i < 1000; ++i) {
        const QString name = QString("f%1").arg(i, 4, 10, QChar('0'));
        batch << TrashedItem{"/data/" + name, trashFiles() + "/" + name, 4096,
                             FreedesktopTrash::ItemIdentity{"2026-12-17T10:00:00", 1, quint64(i + 1)}};
    }
    journal->recordTrash({batch.last()}, std::nullopt);
    const QString adoptedId = journal->entries().first().id;
    // The same Trash name, but another item: a later move, recorded.
    TrashedItem sameName = batch.at(998);
    sameName.identity->inode = 5000;
    journal->recordTrash({sameName}, std::nullopt);
    ASSERT_EQ(journal->entries().size(), 2);

    journal->recordTrash(batch, QString("batch"));
    const auto &entries = journal->entries();
    ASSERT_EQ(entries.size(), ReclaimJournalStore::maxEntries);
    EXPECT_EQ(entries.first().displayName, "f0998") << "the last item is recorded already";
    EXPECT_EQ(entries.first().trashIdentity->inode, 999u);
    EXPECT_EQ(entries.last().displayName, "f0799");
    for (qsizetype i = 1; i < entries.size(); ++i)
        EXPECT_EQ(entries.at(i).trashIdentity->inode + 1, entries.at(i - 1).trashIdentity->inode) << i;
    EXPECT_TRUE(std::none_of(entries.cbegin(), entries.cend(), [&](const auto &e) { return e.id == adoptedId; }))
        << "200 newer moves push it out";
    EXPECT_EQ(fileArray().size(), ReclaimJournalStore::maxEntries);
}
