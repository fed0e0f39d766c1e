#include "ReclaimFixture.h"

#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/PathUtils.h"
#include "reclaim/Reclaimer.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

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

TEST_F(ReclaimJournalTest, AFailedSaveKeepsTheEntriesAndIsRetriedAtTheNextChange)
{
    journal->recordPermanent("first", std::nullopt, 1, std::nullopt);
    // A folder in the file's place makes every write fail.
    QFile::remove(journal->filePath());
    QDir().mkpath(journal->filePath());
    journal->recordPermanent("second", std::nullopt, 1, std::nullopt);
    EXPECT_FALSE(journal->lastSaveSucceeded());
    EXPECT_EQ(journal->entries().size(), 2);

    QDir(journal->filePath()).removeRecursively();
    journal->recordPermanent("third", std::nullopt, 1, std::nullopt);
    EXPECT_TRUE(journal->lastSaveSucceeded());
    EXPECT_EQ(fileArray().size(), 3);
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

} // namespace
