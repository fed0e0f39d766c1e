// A Trash batch cut short: killed with SIGKILL while it runs, or found as a
// killed one leaves it (its intent file, reservations and some items moved).
// The next start makes the Trash tell the truth: every .trashinfo has its
// item, every item is in its place or in the Trash with a journal entry.
#include "ReclaimFixture.h"

#include "platform/Clock.h"
#include "reclaim/Reclaimer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <sys/stat.h>

namespace {

const char kChildHome[] = "SWEEPSTEAD_KILLED_BATCH_HOME";
const char kChildData[] = "SWEEPSTEAD_KILLED_BATCH_DATA";

class KilledTrashBatchTest : public ReclaimTest {
protected:
    QString journalFolder() const { return env.dataHome() + "/Sweepstead"; }
    QStringList entries(const QString &folder) const
    {
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        std::sort(names.begin(), names.end());
        return names;
    }
    QStringList recordedNames() const
    {
        QStringList names = entries(trashInfo());
        for (QString &name : names)
            name.chop(QStringLiteral(".trashinfo").size());
        return names;
    }
};

} // namespace

// Runs only as the child process of the test below: moves every file of the
// batch folder to the Trash, in one batch.
TEST(KilledTrashBatchChild, MovesTheBatch)
{
    const QByteArray home = qgetenv(kChildHome);
    if (home.isEmpty())
        GTEST_SKIP() << "runs only as the child process of KilledTrashBatchTest";
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", qgetenv(kChildData));
    SystemPaths::setTool(SystemPaths::Lsof, QStringLiteral("/nonexistent/lsof"));
    const QString batch = QFile::decodeName(home) + "/batch";
    QStringList paths;
    for (const QString &name : QDir(batch).entryList(QDir::Files))
        paths.append(batch + "/" + name);
    Reclaimer::moveToTrash(paths);
}

// The batch is killed as soon as its intent file exists: while it reserves
// names or moves items.
TEST_F(KilledTrashBatchTest, ABatchKilledMidwayLeavesOnlyWhatIsTrueAfterTheNextStart)
{
    constexpr int kItems = 10'000;
    for (int i = 0; i < kItems; ++i)
        env.makeFile(QStringLiteral("home/batch/item-%1.bin").arg(i, 5, 10, QLatin1Char('0')), 0);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildHome, env.home());
    environment.insert(kChildData, env.dataHome());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=KilledTrashBatchChild.MovesTheBatch"});
    ASSERT_TRUE(child.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    while (QDir(journalFolder()).entryList({"ReclaimJournal.intent-*.json"}).isEmpty()
           && child.state() == QProcess::Running && clock.elapsed() < 60'000)
        QThread::usleep(200);
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();

    // The next start.
    ReclaimJournalStore next(ReclaimJournalStore::fileLocation());
    const QStringList inTrash = entries(trashFiles());
    const QStringList recorded = recordedNames();
    QStringList withoutItem;
    for (const QString &name : recorded)
        if (!inTrash.contains(name))
            withoutItem.append(name);
    EXPECT_EQ(withoutItem.size(), 0) << "records of items not in the Trash, among them "
                                     << withoutItem.mid(0, 5).join(", ").toStdString();
    EXPECT_EQ(recorded.size(), inTrash.size()) << "every item in the Trash has its record";
    QStringList lostOrTwice;
    for (int i = 0; i < kItems; ++i) {
        const QString name = QStringLiteral("item-%1.bin").arg(i, 5, 10, QLatin1Char('0'));
        if (exists(env.home() + "/batch/" + name) == inTrash.contains(name))
            lostOrTwice.append(name);
    }
    EXPECT_EQ(lostOrTwice.size(), 0) << "not in its place nor in the Trash, or in both: "
                                      << lostOrTwice.mid(0, 5).join(", ").toStdString();
    EXPECT_EQ(next.entries().size(), inTrash.size());
    EXPECT_TRUE(entries(journalFolder()).filter("intent").isEmpty());
}

// The state a killed batch leaves, laid out by hand: three names reserved
// and recorded in the intent file, one item moved. The next start gives
// back the two reservations whose items never arrived and leaves every
// other record alone: one another Trash client keeps at a name the batch
// had planned, and one the intent file does not name.
TEST_F(KilledTrashBatchTest, TheNextStartGivesBackOnlyTheReservationsOfItemsThatNeverArrived)
{
    const QDateTime when = Clock::current().now();
    FreedesktopTrash::Batch batch;
    QList<TrashedItem> planned;
    QList<FreedesktopTrash::Reservation> reservations;
    for (const char *name : {"a.bin", "b.bin", "c.bin"}) {
        const QString path = env.makeFile(QStringLiteral("home/build/") + name, 4096);
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        // Reserved as a batch reserves: a free name picked, then taken.
        const FreedesktopTrash::Location location
            = batch.locationFor(path, TrashMounts::shared().deviceFrom(path, quint64(st.st_dev)));
        const FreedesktopTrash::Reservation reserved = FreedesktopTrash::freeName(location, name);
        ASSERT_TRUE(FreedesktopTrash::tryReserve(location, reserved, path, when, &batch));
        planned << TrashedItem{path, reserved.trashPath, 4096,
                               FreedesktopTrash::ItemIdentity{FreedesktopTrash::deletionDateText(when),
                                                              quint64(st.st_dev), quint64(st.st_ino)}};
        reservations << reserved;
    }
    FreedesktopTrash::moveInto(planned.first().originalPath, reservations.first());
    // Planned as d.bin, but another client took the name for its own item
    // before the batch reserved it; and a record of another item.
    const QString d = env.makeFile("home/build/d.bin", 4096);
    planned << TrashedItem{d, trashFiles() + "/d.bin", 4096,
                           FreedesktopTrash::ItemIdentity{FreedesktopTrash::deletionDateText(when), 1, 2}};
    env.writeText("home/.local/share/Trash/info/d.bin.trashinfo",
                  FreedesktopTrash::infoText("/srv/elsewhere/d.bin", when));
    env.writeText("home/.local/share/Trash/info/other.trashinfo",
                  FreedesktopTrash::infoText("/srv/elsewhere/other", when));
    const QString intent = journalFolder() + "/ReclaimJournal.intent-0.json";
    ASSERT_TRUE(ReclaimJournalIntent::write(intent, planned, std::nullopt));
    ReclaimJournalIntent::finish(intent);

    ReclaimJournalStore next(ReclaimJournalStore::fileLocation());
    ASSERT_EQ(next.entries().size(), 1);
    EXPECT_EQ(next.entries().first().trashPath, planned.first().trashPath);
    EXPECT_EQ(entries(trashInfo()).join(", ").toStdString(), "a.bin.trashinfo, d.bin.trashinfo, other.trashinfo");
    for (const TrashedItem &item : planned.mid(1))
        EXPECT_TRUE(exists(item.originalPath)) << item.originalPath.toStdString();
    EXPECT_FALSE(QFile::exists(intent));
}

// A batch killed while it reserved its places: every reservation it had
// finished, and the one it was writing (created, its text not yet or only
// partly written), is given back at the next start. A record at a planned
// name that is neither the batch's text nor the start of it stays.
TEST_F(KilledTrashBatchTest, TheNextStartGivesBackTheReservationBeingWrittenToo)
{
    const QDateTime when = Clock::current().now();
    const QString date = FreedesktopTrash::deletionDateText(when);
    QList<TrashedItem> planned;
    for (int i = 0; i < 6; ++i) {
        const QString path = env.makeFile(QStringLiteral("home/mod/f%1.bin").arg(i), 4096);
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        planned << TrashedItem{path, trashFiles() + QStringLiteral("/f%1.bin").arg(i), 4096,
                               FreedesktopTrash::ItemIdentity{date, quint64(st.st_dev), quint64(st.st_ino)}};
    }
    const auto ours = [&](int i) { return FreedesktopTrash::infoText(planned.at(i).originalPath, when); };
    QDir().mkpath(trashInfo());
    const auto record = [&](int i, const QByteArray &text) {
        QFile file(trashInfo() + QStringLiteral("/f%1.bin.trashinfo").arg(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    record(0, ours(0));                           // reserved
    record(1, ours(1));                           // reserved
    record(2, QByteArray());                      // being written: created, nothing written yet
    record(3, ours(3).left(ours(3).size() / 2));  // being written: cut short
    record(4, QByteArrayLiteral("[Trash Info]\nPath=/srv/other\n")); // another program's, at a planned name
    record(5, FreedesktopTrash::infoText(planned.at(5).originalPath, when.addSecs(-3600))); // an earlier move's
    const QString intent = journalFolder() + "/ReclaimJournal.intent-1.json";
    ASSERT_TRUE(ReclaimJournalIntent::write(intent, planned, std::nullopt));
    ReclaimJournalIntent::finish(intent);

    ReclaimJournalStore next(ReclaimJournalStore::fileLocation());
    EXPECT_TRUE(next.entries().isEmpty());
    EXPECT_EQ(entries(trashInfo()).join(", ").toStdString(), "f4.bin.trashinfo, f5.bin.trashinfo");
    for (const TrashedItem &item : planned)
        EXPECT_TRUE(exists(item.originalPath)) << item.originalPath.toStdString();
    EXPECT_FALSE(QFile::exists(intent));
}
