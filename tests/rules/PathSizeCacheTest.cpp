/*
 * Checks a cache that maps folder paths to sizes and keeps them in a JSON file: when a stored size
 * is still served, which entries a store, an invalidation or a change drops, and which saved files
 * are loaded, ignored or deleted. Each test starts with a fixed machine id, since the file is tied
 * to a machine and a home folder. Time is steered in two ways, by setting a folder's modification
 * time on disk and by a fake clock. The fake clock is a local object behind a global pointer, so a
 * test that installs one has to put back null before it returns.
 */
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/MachineIdentity.h"
#include "platform/SystemPaths.h"
#include "rules/PathSizeCache.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Splits the time into seconds and nanoseconds: 1700000000.25 becomes 1700000000 s and 250000000
// ns. A failed assertion here returns from this helper only; the calling test runs on, marked as
// failed.
void setModificationTime(const QString &path, double secondsSince1970)
{
    // Floor and not truncation, because the nanosecond part must not be negative: -0.25 becomes -1
    // s and 750000000 ns.
    const double whole = std::floor(secondsSince1970);
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(whole), long(std::llround((secondsSince1970 - whole) * 1e9))}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

} // namespace

class PathSizeCacheTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        // The file and its location come first and the reset last, so that the next identity is
        // worked out from this id and not kept from an earlier test.
        env.writeText("etc/machine-id", "0123456789abcdef\n");
        SystemPaths::setLocation(SystemPaths::MachineIdFile, env.path("etc/machine-id"));
        MachineIdentity::resetForTesting();
    }

    // Builds a cache file by hand. The version is a JSON value so that a case can pass 4.5, and
    // the default entry is one that loads, so a case that varies another field is turned down for
    // that field alone.
    QByteArray payload(const QJsonValue &version, const QString &machineId, const QString &homePath,
                       const QJsonObject &entries = {{"/x", QJsonObject{{"size", 4096}, {"mtime", 1.5}, {"measured", 1.5}}}})
    {
        return Json::compact(QJsonObject{
            {"version", version}, {"machineId", machineId}, {"homePath", homePath}, {"entries", entries}});
    }
};

TEST_F(PathSizeCacheTest, ServesASizeWhileTheModificationTimeHolds)
{
    const QString folder = env.makeFolder("folder");
    // Quarters and halves are exact in a double, so a shift of 1.5 seconds lands exactly on the
    // limit, which is already too far: 1.49 is served, 1.5 is not, in either direction.
    const double stored = 1700000000.25;
    struct Case {
        double shift;
        bool served;
    };
    for (const Case c : {Case{0, true}, Case{1.49, true}, Case{-1.49, true}, Case{1.5, false}, Case{-1.5, false},
                         Case{30, false}}) {
        PathSizeCache cache;
        // Set before the store, because the store records the modification time the folder has at
        // that moment.
        setModificationTime(folder, stored);
        cache.store(folder, 8192);
        setModificationTime(folder, stored + c.shift);
        EXPECT_EQ(cache.cachedSize(folder).has_value(), c.served) << c.shift;
        EXPECT_TRUE(cache.entries().contains(folder)) << "a stale entry stays in the map";
    }

    // Standardised keys; a change deep inside leaves the folder's time alone.
    PathSizeCache cache;
    // Making sub changes the time of folder itself, so this comes before the time is set and
    // stored. The file added later touches only the time of sub.
    env.makeFile("folder/sub/file", 100);
    setModificationTime(folder, stored);
    cache.store(folder, 8192);
    env.makeFile("folder/sub/another", 100);
    EXPECT_EQ(cache.cachedSize(env.path("folder/sub/..")), 8192);
}

TEST_F(PathSizeCacheTest, AnUnreadablePathIsStoredWithTheCurrentTimeButNeverServed)
{
    FakeClock clock(QDateTime::fromMSecsSinceEpoch(1800000000500, Qt::UTC));
    Clock::setCurrentForTesting(&clock);
    PathSizeCache cache;
    cache.store(env.path("missing"), 4096);
    Clock::setCurrentForTesting(nullptr);
    // 1800000000500 ms is 1800000000.5 s. It fills both times of the entry, the modification time
    // that could not be read and the time of measuring.
    EXPECT_EQ(cache.entries().value(env.path("missing")), (PathSizeCache::Entry{4096, 1800000000.5, 1800000000.5}));
    EXPECT_EQ(cache.cachedSize(env.path("missing")), std::nullopt);
    EXPECT_EQ(cache.cachedSize(env.path("never-stored")), std::nullopt);
}

TEST_F(PathSizeCacheTest, AChangedSizeDropsEveryAncestorBelowTheRoot)
{
    const QString a = env.path("a");
    const QStringList ancestors = {env.root(), a, a + "/b"};
    // Near misses that must survive: the root, a folder below the changed one, a sibling, and
    // a/bx, which shares the text of a/b but is not above a/b/c.
    const QStringList others = {"/", a + "/b/c/d", a + "/bx", a + "/b/sibling"};
    PathSizeCache cache;
    for (const QString &path : ancestors + others)
        cache.store(path, 1);

    cache.store(a + "/b/c", 100); // a first size
    cache.store(a + "/b/c", 100); // the same size again
    for (const QString &path : ancestors + others)
        EXPECT_TRUE(cache.entries().contains(path)) << path.toStdString();

    cache.store(a + "/b/c", 200);
    const auto entries = cache.entries();
    EXPECT_EQ(entries.value(a + "/b/c").size, 200);
    for (const QString &path : ancestors)
        EXPECT_FALSE(entries.contains(path)) << path.toStdString();
    for (const QString &path : others)
        EXPECT_TRUE(entries.contains(path)) << path.toStdString();
}

TEST_F(PathSizeCacheTest, InvalidateDropsAFolderAndEverythingBelowIt)
{
    PathSizeCache cache;
    for (const char *path : {"/x", "/x/foo", "/x/foo/bar", "/x/foo/bar/baz", "/x/foobar", "/x/fo"})
        cache.store(path, 1);
    // The path is cleaned to /x/foo first. Unlike forgetChanges, this leaves the ancestor /x in
    // the map.
    cache.invalidate("/x/./foo/");
    QStringList left = cache.entries().keys();
    left.sort();
    EXPECT_EQ(left, (QStringList{"/x", "/x/fo", "/x/foobar"}));

    // The root is an edge case: adding a slash to it gives "//", a prefix that none of the stored
    // paths has.
    cache.invalidate("/");
    EXPECT_TRUE(cache.entries().isEmpty());
}

TEST_F(PathSizeCacheTest, SavesAndLoadsForThisMachineAndHome)
{
    const QString location = env.dataHome() + "/Sweepstead/path-size-cache.json";
    EXPECT_EQ(PathSizeCache::fileLocation(), location);
    EXPECT_TRUE(PathSizeCache::load()->entries().isEmpty()); // no file yet

    PathSizeCache cache;
    cache.store(env.path("one"), 4096);
    // 2^40 does not fit 32 bits but is exact as a double, the way JSON numbers are commonly held,
    // so it has to come back unchanged.
    cache.store(env.path("two"), qint64(1) << 40);
    cache.save();
    QFile file(location);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject json = Json::parseObject(file.readAll());
    EXPECT_EQ(json.value("version").toInt(), 4);
    EXPECT_EQ(json.value("machineId").toString(), MachineIdentity::current());
    EXPECT_FALSE(json.value("machineId").toString().contains("0123456789abcdef"));
    EXPECT_EQ(json.value("homePath").toString(), env.home());
    EXPECT_EQ(PathSizeCache::load()->entries(), cache.entries());
}

TEST_F(PathSizeCacheTest, FilesOfAnotherFormatAreIgnoredAndLeftInPlace)
{
    const QString location = PathSizeCache::fileLocation();
    const QString id = MachineIdentity::current();
    // 4.5 would pass for 4 if it were truncated. The fourth case lacks homePath, the fifth lacks
    // measured, and the sixth has a size that is not a whole number.
    const QByteArray cases[] = {
        payload(2, id, env.home()),
        payload(3, id, env.home()),
        payload(4.5, id, env.home()),
        Json::compact(QJsonObject{{"version", 4}, {"machineId", id}, {"entries", QJsonObject{}}}),
        payload(4, id, env.home(), {{"/x", QJsonObject{{"size", 4096}, {"mtime", 1.0}}}}),
        payload(4, id, env.home(), {{"/x", QJsonObject{{"size", 1.5}, {"mtime", 1.0}, {"measured", 1.0}}}}),
        "{\"version\": 4,",
        "", // what a crash may leave of a save that did not wait for the disk
    };
    for (const QByteArray &bytes : cases) {
        // writeText takes a path relative to the test root, so the root and the slash after it are
        // cut off.
        env.writeText(location.mid(env.root().size() + 1), bytes);
        EXPECT_TRUE(PathSizeCache::load()->entries().isEmpty()) << bytes.constData();
        QFile file(location);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << bytes.constData();
        EXPECT_EQ(file.readAll(), bytes);
    }
    // The next save replaces it.
    PathSizeCache().save();
    QFile file(location);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(Json::parseObject(file.readAll()).value("version").toInt(), 4);
}

TEST_F(PathSizeCacheTest, FilesOfAnotherMachineOrHomeAreDeleted)
{
    const QString location = PathSizeCache::fileLocation();
    const QString id = MachineIdentity::current();
    // The format is right in each case and only the id or the home is wrong. That is what
    // separates these files from the ignored ones, which stay on disk.
    for (const QByteArray &bytes : {payload(4, "", env.home()), payload(4, id, ""), payload(4, "another", env.home()),
                                    payload(4, id, env.root())}) {
        env.writeText(location.mid(env.root().size() + 1), bytes);
        EXPECT_TRUE(PathSizeCache::load()->entries().isEmpty()) << bytes.constData();
        EXPECT_FALSE(QFile::exists(location)) << bytes.constData();
    }
    env.writeText(location.mid(env.root().size() + 1), payload(4, id, env.home()));
    // An entry measured in 1970 still loads: age is judged when a size is asked for, not here.
    EXPECT_EQ(PathSizeCache::load()->entries().value("/x"), (PathSizeCache::Entry{4096, 1.5, 1.5}));
}

TEST_F(PathSizeCacheTest, ConcurrentUseKeepsTheMapWhole)
{
    const QString folder = env.makeFolder("folder");
    PathSizeCache cache;
    QList<QFuture<void>> tasks;
    for (int t = 0; t < 8; ++t) {
        tasks.append(QtConcurrent::run([&cache, folder, t] {
            for (int i = 0; i < 300; ++i) {
                const QString path = folder + "/t" + QString::number(t) + "/" + QString::number(i);
                cache.store(path, i);
                // The changed size makes the cache look for ancestors to drop while other tasks
                // write. Each task has a subfolder of its own, so none can drop another's entries.
                cache.store(path, i + 1);
                cache.cachedSize(folder);
                if (i % 50 == 0) {
                    // Reached for i = 0, 50, 100, 150, 200 and 250, which drops 0, 25, 50, 75, 100
                    // and 125, all stored by then and not stored again. That leaves 294 entries
                    // per task, 2352 in all.
                    cache.invalidate(folder + "/t" + QString::number(t) + "/" + QString::number(i / 2));
                    cache.save();
                }
            }
        }));
    }
    // The tasks hold a reference to the local cache, so they must end before it does.
    for (auto &task : tasks)
        task.waitForFinished();
    EXPECT_EQ(cache.entries().size(), 8 * (300 - 6));
    EXPECT_EQ(PathSizeCache::load()->entries().isEmpty(), false);
}

// A size older than seven days is measured again: a change made deep inside
// a folder by something else leaves the folder's own time alone.
TEST_F(PathSizeCacheTest, ASizeIsServedForSevenDaysAfterItWasMeasured)
{
    const QString folder = env.makeFolder("folder");
    FakeClock clock(QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC));
    Clock::setCurrentForTesting(&clock);
    PathSizeCache cache;
    cache.store(folder, 8192);
    // The folder's modification time stays the same throughout, so age alone decides. The limit
    // itself still counts: 7.0 days is served, 7.01 days, 864 seconds more, is not.
    for (const auto &[days, served] : {std::pair{0.0, true}, {6.9, true}, {7.0, true}, {7.01, false}, {30.0, false}}) {
        clock.setNow(QDateTime::fromMSecsSinceEpoch(1'800'000'000'000 + qint64(days * 86'400'000), Qt::UTC));
        EXPECT_EQ(cache.cachedSize(folder).has_value(), served) << days;
    }
    // The clock stands at 30 days here. Storing an unchanged size still renews its time of
    // measuring.
    cache.store(folder, 8192); // measured again
    EXPECT_EQ(cache.cachedSize(folder), 8192);
    Clock::setCurrentForTesting(nullptr);
}

// A change the application makes drops the changed folder, everything below
// it and every ancestor, from the file and from what an instance loaded
// before the change saves afterwards.
TEST_F(PathSizeCacheTest, AChangeDropsTheFolderItsContentsAndItsAncestors)
{
    const QString home = env.home();
    const QStringList gone = {home, home + "/.pyenv", home + "/.pyenv/versions", home + "/.pyenv/versions/3.12.2",
                              home + "/.pyenv/versions/3.12.2/lib"};
    const QStringList kept = {home + "/.pyenv/versions/3.11.9", home + "/.pyenv/shims", home + "/Projects",
                              "/elsewhere"};
    {
        PathSizeCache cache;
        for (const QString &path : gone + kept)
            cache.store(path, 4096);
        ASSERT_TRUE(cache.save());
    }
    // Loaded before the change on purpose: this instance still holds the entries that are about to
    // be forgotten.
    const std::shared_ptr<PathSizeCache> loadedBefore = PathSizeCache::load();
    PathSizeCache::forgetChanges({home + "/.pyenv/versions/3.12.2/"});

    const QHash<QString, PathSizeCache::Entry> left = PathSizeCache::load()->entries();
    for (const QString &path : gone)
        EXPECT_FALSE(left.contains(path)) << path.toStdString();
    for (const QString &path : kept)
        EXPECT_TRUE(left.contains(path)) << path.toStdString();

    // A first size drops no ancestor, so what is gone after this save is gone because of the
    // forgotten change and not because of this store.
    loadedBefore->store(home + "/Projects/new", 4096);
    ASSERT_TRUE(loadedBefore->save());
    const QHash<QString, PathSizeCache::Entry> after = PathSizeCache::load()->entries();
    for (const QString &path : gone)
        EXPECT_FALSE(after.contains(path)) << path.toStdString();
    EXPECT_TRUE(after.contains(home + "/Projects/new"));
}
