/*
 * Checks how projects get their sizes: from the space map where it holds a folder of the same
 * path, otherwise from a folder measurement. Each test builds projects and space buckets, passes
 * them through fill, which does the work on a worker thread, and compares the returned list,
 * ordered by size with the largest first and then by name. Some tests pass a fake measurement to
 * record calls, control sizes or raise the cancel token; the others leave it empty and measure
 * real fixture files.
 */
#include "UpkeepTestSupport.h"
#include "scan/ProjectSizes.h"
#include "platform/Json.h"
#include "platform/PathUtils.h"
#include "scan/ScanService.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QMutex>
#include <QThread>
#include <atomic>

namespace {

// The id equals the root path and the name is its last component, so a test that wants to see
// these rebuilt has to spoil them first.
Project project(const QString &rootPath, std::optional<QDateTime> lastModified = std::nullopt)
{
    Project p;
    p.rootPath = rootPath;
    p.id = rootPath;
    p.name = lastPathComponent(rootPath);
    p.kinds = {ProjectKind::node};
    p.markers = {QStringLiteral("package.json")};
    p.lastModified = lastModified;
    return p;
}

SpaceBucket dated(SpaceBucket bucket, const QDateTime &modified)
{
    bucket.lastModified = modified;
    return bucket;
}

QStringList names(const QList<Project> &projects)
{
    QStringList out;
    for (const Project &p : projects)
        out.append(p.name);
    return out;
}

// A measurement that records what it was asked and answers a fixed size.
struct CountingMeasure {
    // Measurements may run on several threads at once, so the lock guards the list of asked paths.
    QMutex mutex;
    QStringList asked;
    QHash<QString, qint64> sizes;

    // The returned function holds a pointer to this object, which therefore has to outlive the
    // fill call that uses it. A path without an entry in sizes is answered with 4096.
    ProjectSizes::FolderMeasure function()
    {
        return [this](const QString &path, const CancelToken &) {
            QMutexLocker lock(&mutex);
            asked.append(path);
            return sizes.value(path, 4096);
        };
    }
};

class ProjectSizesTest : public IsolatedTest {
protected:
    // An empty measure leaves the sizing to fillProjectSizes itself, so tests that omit it read
    // the real files. The reference captures rely on onWorkerThread handing back the result before
    // fill returns.
    static QList<Project> fill(const QList<Project> &projects, const QList<SpaceBucket> &roots,
                               const ProjectSizes::FolderMeasure &measure = {},
                               const CancelToken &cancel = CancelToken::never())
    {
        return onWorkerThread([&] { return ProjectSizes::fillProjectSizes(projects, roots, cancel, measure); });
    }
};

TEST_F(ProjectSizesTest, ASpaceMapFolderGivesItsSizeAndDateWithoutAMeasurement)
{
    const QDateTime old = Json::fromReferenceSeconds(1000);
    const QDateTime fresh = Json::fromReferenceSeconds(9000);
    const QString dev = env.path("home/Developer");
    // Only the web bucket inside dev carries a date, and the empty one has size 0, so the date and
    // the size can be checked independently.
    const QList<SpaceBucket> roots{makeBucket(dev, 900,
                                              {dated(makeBucket(dev + "/web", 500), fresh),
                                               makeBucket(dev + "/empty", 0), makeBucket(dev + "/undated", 300)}),
                                   // A second bucket of the same path loses to the first.
                                   dated(makeBucket(dev + "/web", 1), old)};
    CountingMeasure measure;
    const QList<Project> out
        = fill({project(dev + "/undated", old), project(dev + "/empty"), project(dev + "/web", old)}, roots,
               measure.function());
    ASSERT_EQ(names(out), (QStringList{"web", "undated", "empty"}));
    EXPECT_EQ(out[0].size, 500);
    // The bucket's date replaces the project's own; the undated bucket below leaves the project's
    // date as it was.
    EXPECT_EQ(out[0].lastModified, fresh);
    EXPECT_EQ(out[1].size, 300);
    EXPECT_EQ(out[1].lastModified, old);
    // A zero from the space map is a known size, unlike the absent size of a project for which
    // nothing was measured.
    EXPECT_EQ(out[2].size, 0);
    EXPECT_TRUE(measure.asked.isEmpty());
}

TEST_F(ProjectSizesTest, OtherProjectsAreMeasuredAndRebuiltFromTheirStandardisedRoot)
{
    env.makeFile("home/Developer/app/src/main.ts", 3 * 4096);
    env.makeFile("home/Developer/app/.git/objects/pack", 4096);
    env.makeFolder("home/Developer/empty");
    const QString app = env.path("home/Developer/app");
    // The expected size includes the file under .git, so hidden folders count towards the project.
    const qint64 expected = allocatedBytesOf(app + "/src/main.ts") + allocatedBytesOf(app + "/.git/objects/pack");

    // The trailing "/./" and the wrong name show that root, id and name are derived afresh from
    // the cleaned path, while summary, kinds and date are carried over.
    Project unstandard = project(app + "/./", Json::fromReferenceSeconds(42));
    unstandard.name = "whatever";
    unstandard.readmeSummary = "An app";
    const QList<Project> out
        = fill({project(env.path("home/Developer/empty")), unstandard, project(env.path("home/Developer/gone"))}, {});
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[0].size, expected);
    EXPECT_EQ(out[0].rootPath, app);
    EXPECT_EQ(out[0].id, app);
    EXPECT_EQ(out[0].name, "app");
    EXPECT_EQ(out[0].readmeSummary, "An app");
    EXPECT_EQ(out[0].kinds, unstandard.kinds);
    EXPECT_EQ(out[0].lastModified, Json::fromReferenceSeconds(42));
    // Nothing measured: the size stays absent and sorts as 0, by name.
    EXPECT_EQ(names(out.mid(1)), (QStringList{"empty", "gone"}));
    EXPECT_EQ(out[1].size, std::nullopt);
    EXPECT_EQ(out[2].size, std::nullopt);

    // Grown in place deep inside, where no folder's time changes: measured again.
    env.makeFile("home/Developer/app/src/main.ts", 9 * 4096);
    const QList<Project> again = fill({project(app)}, {});
    EXPECT_EQ(again[0].size, allocatedBytesOf(app + "/src/main.ts") + allocatedBytesOf(app + "/.git/objects/pack"));
}

// A project folder whose files are hard links into a store outside it is
// what removing it frees: nothing of the linked files.
TEST_F(ProjectSizesTest, AProjectIsSizedByWhatRemovingItFrees)
{
    const QString store = env.makeFile("home/.pnpm-store/v3/files/react", 20 * 4096);
    const QString web = env.makeFolder("home/Developer/web/node_modules");
    // A hard link needs both paths on one file system. The data then has two names, so deleting
    // the one in node_modules frees no space while the store keeps the other.
    ASSERT_EQ(::link(QFile::encodeName(store).constData(), QFile::encodeName(web + "/react").constData()), 0);
    const qint64 own = allocatedBytesOf(env.makeFile("home/Developer/web/index.ts", 4096));
    const QList<Project> out = fill({project(env.path("home/Developer/web"))}, {});
    EXPECT_EQ(out[0].size, own);
}

TEST_F(ProjectSizesTest, AtMostFourMeasurementsRunAtOnceAndTheyStartInListOrder)
{
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    QMutex mutex;
    QStringList started;
    const ProjectSizes::FolderMeasure measure = [&](const QString &path, const CancelToken &) {
        {
            // The lock covers only the append. Held through the sleep below, it would let one
            // measurement run at a time and the peak would stay at 1.
            QMutexLocker lock(&mutex);
            started.append(path);
        }
        const int now = ++running;
        int seen = peak.load();
        // Raises peak to now unless another thread has already stored a higher value; a failed
        // exchange reloads seen, so the comparison is made again with the current peak.
        while (now > seen && !peak.compare_exchange_weak(seen, now)) { }
        // Keeps each measurement running long enough for the others to overlap with it, which the
        // exact peak expected below depends on.
        QThread::msleep(40);
        --running;
        return qint64(4096);
    };
    QList<Project> projects;
    QStringList roots;
    for (int i = 0; i < 10; ++i) {
        roots.append(env.path(QString("p/%1").arg(i)));
        projects.append(project(roots.last()));
    }
    const QList<Project> out = fill(projects, {}, measure);
    EXPECT_EQ(out.size(), 10);
    EXPECT_EQ(peak.load(), ProjectSizes::maxConcurrentProjectMeasurements);
    // Each of the first four starts before any later one.
    EXPECT_EQ(QSet<QString>(started.begin(), started.begin() + 4), QSet<QString>(roots.begin(), roots.begin() + 4));
    EXPECT_EQ(QSet<QString>(started.begin(), started.end()), QSet<QString>(roots.begin(), roots.end()));
}

TEST_F(ProjectSizesTest, EqualSizesAreOrderedByNameWhateverTheLetterCase)
{
    CountingMeasure measure;
    const QString base = env.path("p");
    // Only "big" gets its own size; the other four tie at the default 4096, leaving their order to
    // the name.
    measure.sizes = {{base + "/big", 8192}};
    const QList<Project> out = fill({project(base + "/beta"), project(base + "/Alpha"), project(base + "/big"),
                                     project(base + "/app10"), project(base + "/App9")},
                                    {}, measure.function());
    // Digits compare as numbers: App9 comes before app10, although a plain text comparison would
    // put "1" ahead of "9".
    EXPECT_EQ(names(out), (QStringList{"big", "Alpha", "App9", "app10", "beta"}));
}

TEST_F(ProjectSizesTest, AStoppedMeasurementLeavesTheSizeAbsent)
{
    const QString done = env.makeFolder("p/done");
    const QString stopped = env.makeFolder("p/stopped");
    CancelToken cancel;
    const ProjectSizes::FolderMeasure measure = [&](const QString &path, const CancelToken &token) -> qint64 {
        if (path == stopped) {
            // Raising the token from inside the measurement stops it midway: the next line throws,
            // so no size is returned for this folder. The outer cancel sees the same state, as the
            // check after fill shows.
            token.cancel();
            token.throwIfCancelled();
        }
        return 4096;
    };
    const QList<Project> out = fill({project(done), project(stopped)}, {}, measure, cancel);
    EXPECT_TRUE(cancel.isCancelled());
    // The size already obtained is kept, and the absent one sorts after it because it counts as 0.
    EXPECT_EQ(out[0].size, 4096);
    EXPECT_EQ(out[1].size, std::nullopt);
}

} // namespace
