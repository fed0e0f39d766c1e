#include "inventories/SpaceMapMeasure.h"

#include "SpaceMapFixture.h"
#include "platform/Clock.h"
#include "platform/DeniedFolders.h"
#include "platform/PathUtils.h"
#include "rules/FileSizer.h"
#include "support/DeepFolderChain.h"
#include "support/PermissionRefusals.h"
#include "support/TestEnvironment.h"

#include <atomic>
#include <mutex>

namespace {

class SpaceMapMeasure_ : public IsolatedTest {
protected:
    void SetUp() override
    {
        // Hidden files, links, a folder named like a package and an excluded
        // mount, three levels deep.
        allocateFile(env.path("t/a/one.bin"), 3 * kMiB);
        allocateFile(env.path("t/a/.hidden"), 4096);
        allocateFile(env.path("t/a/b/two.bin"), 2 * kMiB);
        allocateFile(env.path("t/a/b/c/three.bin"), kMiB);
        allocateFile(env.path("t/a/Tool.app/Contents/bin"), 5 * kMiB);
        allocateFile(env.path("t/d/four.bin"), 4 * kMiB);
        allocateFile(env.path("t/share/remote.bin"), 6 * kMiB);
        QFile::link(env.path("t/d"), env.path("t/a/link-to-d"));
        QFile::link(env.path("t/d/four.bin"), env.path("t/a/link-to-file"));
    }
    MountPolicy shareExcluded()
    {
        return MountPolicy::fromMountInfo("1 0 8:1 / / rw - ext4 /dev/sda rw\n2 1 0:9 / " +
                                              QFile::encodeName(env.path("t/share")) + " rw - nfs4 host:/x rw\n",
                                          "/");
    }
};

} // namespace

TEST_F(SpaceMapMeasure_, FolderTotalsAgreeWithTheFileSizerAndEachFileIsWalkedOnce)
{
    SpaceMapMeasure measure{MountPolicy(), CancelToken()};
    const qint64 whole = measure.totalSize(env.path("t"));
    EXPECT_EQ(whole, FileSizer::directorySize(env.path("t")).bytes);
    const qint64 walked = measure.walkedFileCount();
    EXPECT_EQ(walked, 7); // Linux has no packages: Tool.app is a folder like any other

    // Every folder the walk passed is answered from its record.
    for (const char *folder : {"t/a", "t/a/b", "t/a/b/c", "t/d", "t/share"}) {
        EXPECT_EQ(measure.totalSize(env.path(folder)), FileSizer::directorySize(env.path(folder)).bytes) << folder;
        EXPECT_EQ(measure.recordedTotal(env.path(folder)), FileSizer::directorySize(env.path(folder)).bytes);
    }
    EXPECT_EQ(measure.walkedFileCount(), walked);

    // Its total was recorded on the way: listing it walks nothing again.
    EXPECT_EQ(measure.recordedTotal(env.path("t/a/Tool.app")), 5 * kMiB);
    const QList<FileSizer::ChildRecord> listed = measure.listFolder(env.path("t/a"));
    const auto tool = std::find_if(listed.begin(), listed.end(), [](const auto &r) { return r.name == "Tool.app"; });
    ASSERT_NE(tool, listed.end());
    EXPECT_EQ(tool->size, 5 * kMiB);
    EXPECT_EQ(measure.walkedFileCount(), walked);
}

TEST_F(SpaceMapMeasure_, ListingsKeepHiddenEntriesAndLeaveLinksOut)
{
    SpaceMapMeasure measure{MountPolicy(), CancelToken()};
    QStringList names;
    for (const FileSizer::ChildRecord &record : measure.listFolder(env.path("t/a")))
        names.append(record.name);
    names.sort();
    EXPECT_EQ(names, QStringList({".hidden", "Tool.app", "b", "one.bin"}));
    EXPECT_TRUE(measure.listFolder(env.path("t/missing")).isEmpty());
}

TEST_F(SpaceMapMeasure_, ExcludedMountsAreNeitherWalkedNorListed)
{
    SpaceMapMeasure measure(shareExcluded(), CancelToken());
    EXPECT_EQ(measure.totalSize(env.path("t")), FileSizer::directorySize(env.path("t")).bytes - 6 * kMiB);
    for (const FileSizer::ChildRecord &record : measure.listFolder(env.path("t")))
        EXPECT_NE(record.name, "share");
    EXPECT_EQ(measure.totalSize(env.path("t/share")), 0);
}

TEST_F(SpaceMapMeasure_, TotalsBelowTheRecordDepthAreNotKept)
{
    SpaceMapMeasure measure(MountPolicy(), CancelToken(), env.path("t"), 1);
    measure.totalSize(env.path("t"));
    EXPECT_TRUE(measure.recordedTotal(env.path("t")));
    EXPECT_TRUE(measure.recordedTotal(env.path("t/a")));
    EXPECT_FALSE(measure.recordedTotal(env.path("t/a/b")));
    EXPECT_EQ(measure.totalSize(env.path("t/a/b")), 3 * kMiB); // walked again, still right
}

TEST_F(SpaceMapMeasure_, ACancelledWalkThrowsAndNothingOfItIsKept)
{
    CancelToken cancel;
    SpaceMapMeasure measure(MountPolicy(), cancel);
    cancel.cancel();
    EXPECT_THROW(measure.totalSize(env.path("t")), CancelledError);
    EXPECT_FALSE(measure.recordedTotal(env.path("t/a")));
    // In a listing a cancelled folder counts 0 and is not kept.
    for (const FileSizer::ChildRecord &record : measure.listFolder(env.path("t")))
        EXPECT_EQ(record.size, 0) << record.name.toStdString();
    EXPECT_FALSE(measure.measuredFolders().size(env.path("t/a")));
}

TEST_F(SpaceMapMeasure_, FilesDeeperThanThePathLengthLimitAreCounted)
{
    const DeepFolderChain chain(env.makeFolder("deep"), 5000, 20, 4096);
    ASSERT_EQ(chain.fileCount(), 20);
    SpaceMapMeasure measure(MountPolicy(), CancelToken(), chain.top(), 2);
    EXPECT_EQ(measure.totalSize(chain.top()), chain.allocatedBytes());
    EXPECT_EQ(measure.walkedFileCount(), 20);
    EXPECT_EQ(measure.recordedTotal(chain.top() + "/d"), chain.allocatedBytes());
}

TEST_F(SpaceMapMeasure_, FoldersClosedOnTheWayDownAreReopenedForTheirOtherSubfolders)
{
    // A comb: every level holds the next level and a side folder with a
    // file; more levels than a walk keeps open.
    const qint64 expected = makeFolderComb(env, QStringLiteral("comb"), 300, 4096);
    SpaceMapMeasure measure(MountPolicy(), CancelToken(), env.path("comb"), 1);
    EXPECT_EQ(measure.totalSize(env.path("comb")), expected);
    EXPECT_EQ(measure.walkedFileCount(), 300);
}

namespace {
// Every question for the time is an interval later than the one before, so
// each folder read is due for a report.
class SteppingClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::fromSecsSinceEpoch(1'800'000'000); }
    qint64 monotonicMs() const override { return m_ms.fetch_add(SpaceMapMeasure::kCountedProgressIntervalMs); }

private:
    mutable std::atomic<qint64> m_ms{0};
};

struct CountedReports {
    std::mutex mutex;
    QList<ScanProgress> reports;
    std::function<void(const ScanProgress &)> sink()
    {
        return [this](const ScanProgress &p) {
            std::lock_guard lock(mutex);
            reports.append(p);
        };
    }
};
} // namespace

// A long walk shows what it has counted: the files and bytes so far and the
// folder just read, from its first folder on and then once per interval.
TEST_F(SpaceMapMeasure_, WalksReportTheFilesAndBytesCountedSoFarAndTheFolderRead)
{
    SteppingClock stepping;
    Clock::setCurrentForTesting(&stepping);
    CountedReports counted;
    SpaceMapMeasure measure(shareExcluded(), CancelToken());
    measure.setCountedProgress(counted.sink());
    const qint64 whole = measure.totalSize(env.path("t"));
    Clock::setCurrentForTesting(nullptr);

    // One report per folder read: t, a, b, c, Tool.app, Contents, d (share
    // is excluded, the links are not entered).
    ASSERT_EQ(counted.reports.size(), 7);
    qint64 mostBytes = 0;
    int mostFiles = 0;
    for (const ScanProgress &p : counted.reports) {
        EXPECT_TRUE(PathMatch::isSameOrInside(p.currentPath, env.path("t"))) << p.currentPath.toStdString();
        EXPECT_FALSE(p.currentPath.startsWith(env.path("t/share")));
        EXPECT_TRUE(p.phase.isEmpty());
        mostBytes = std::max(mostBytes, p.bytesSeen);
        mostFiles = std::max(mostFiles, p.filesVisited);
    }
    EXPECT_EQ(mostBytes, whole);
    EXPECT_EQ(mostFiles, 6);

    // A clock that stands still lets only the first folder through; the
    // totals keep counting across walks of the same measure.
    FakeClock still;
    Clock::setCurrentForTesting(&still);
    CountedReports throttled;
    SpaceMapMeasure again{MountPolicy(), CancelToken()};
    again.setCountedProgress(throttled.sink());
    again.totalSize(env.path("t/a"));
    again.totalSize(env.path("t/d"));
    still.advanceMs(SpaceMapMeasure::kCountedProgressIntervalMs);
    again.totalSize(env.path("t/share"));
    Clock::setCurrentForTesting(nullptr);
    ASSERT_EQ(throttled.reports.size(), 2);
    EXPECT_EQ(throttled.reports[0].currentPath, env.path("t/a"));
    EXPECT_EQ(throttled.reports[1].currentPath, env.path("t/share"));
    EXPECT_EQ(throttled.reports[1].bytesSeen, measure.totalSize(env.path("t/a")) + 4 * kMiB + 6 * kMiB);
    EXPECT_EQ(throttled.reports[1].filesVisited, 6 + 1);
}

// A folder the user may not open is left out of the sizes and noted for the
// folder access help: once, whichever walk met it.
TEST_F(SpaceMapMeasure_, FoldersItMayNotOpenAreNotedOnceForTheHelp)
{
    const QString locked = env.path("t/d/locked");
    allocateFile(locked + "/secret.bin", kMiB);
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    DeniedFolders::clear();
    qint64 whole = 0;
    {
        PermissionRefusals refusals(env.path("t"));
        SpaceMapMeasure measure{MountPolicy(), CancelToken()};
        whole = measure.totalSize(env.path("t"));
        FileSizer::directorySize(env.path("t/d"));
    }
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const DeniedFolders::Snapshot skipped = DeniedFolders::snapshot();
    DeniedFolders::clear();
    EXPECT_EQ(skipped.folders, QStringList{locked});
    EXPECT_EQ(skipped.more, 0);
    EXPECT_EQ(whole, FileSizer::directorySize(env.path("t")).bytes - allocatedBytesOf(locked + "/secret.bin"));
}

// A listed folder the user may not open is noted again for the help by every
// scan, however often it is listed.
TEST_F(SpaceMapMeasure_, AListedFolderItMayNotOpenIsNotedByEveryScan)
{
    const QString locked = env.path("t/d/locked");
    allocateFile(locked + "/secret.bin", kMiB);
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    QList<DeniedFolders::Snapshot> scans;
    {
        PermissionRefusals refusals(env.path("t"));
        for (int scan = 0; scan < 2; ++scan) {
            DeniedFolders::clear();
            SpaceMapMeasure measure{MountPolicy(), CancelToken()};
            EXPECT_EQ(measure.folderSize(locked), 0);
            scans.append(DeniedFolders::snapshot());
        }
    }
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    DeniedFolders::clear();
    for (const DeniedFolders::Snapshot &skipped : scans)
        EXPECT_EQ(skipped.folders, QStringList{locked});
}

// What a map measured is handed to the scan's later steps only where it is
// what the file sizer says: a folder that holds an excluded mount leaves the
// mount's bytes out, so it is walked again when asked.
TEST_F(SpaceMapMeasure_, MeasuredFoldersAgreeWithTheFileSizer)
{
    SpaceMapMeasure measure(shareExcluded(), CancelToken());
    measure.totalSize(env.path("t"));
    EXPECT_EQ(measure.folderSize(env.path("t/d")), 4 * kMiB);

    const MeasuredFolders measured = measure.measuredFolders();
    for (const char *folder : {"t/a", "t/a/b", "t/a/b/c", "t/a/Tool.app", "t/d"})
        EXPECT_EQ(measured.size(env.path(folder)), FileSizer::directorySize(env.path(folder)).bytes) << folder;
    EXPECT_FALSE(measured.size(env.path("t"))) << "holds the excluded mount";
    EXPECT_FALSE(measured.size(env.path("t/share")));

    // What the walk did not cover is walked when asked.
    EXPECT_EQ(measured.directorySize(env.path("t")), FileSizer::directorySize(env.path("t")).bytes);
}

// The walk notes each folder that holds a Python environment's pyvenv.cfg
// as it passes, at every depth (totals kept or not), and nothing else.
TEST_F(SpaceMapMeasure_, TheWalkHandsOnEveryFolderHoldingAPythonEnvironment)
{
    env.writeText("t/a/venv/pyvenv.cfg", "home = /usr/bin\n");
    env.writeText("t/a/b/c/deep/er/.venv/pyvenv.cfg", "home = /usr/bin\n");
    env.writeText("t/a/b/PYVENV.CFG", "home = /usr/bin\n");
    env.makeFolder("t/d/pyvenv.cfg/x");
    env.makeFolder("t/d/linked");
    QFile::link(env.path("t/a/venv/pyvenv.cfg"), env.path("t/d/linked/pyvenv.cfg"));
    env.writeText("t/share/remote/pyvenv.cfg", "home = /usr/bin\n"); // an excluded mount
    SpaceMapMeasure measure(shareExcluded(), CancelToken(), env.path("t"), 1);
    measure.totalSize(env.path("t"));
    measure.totalSize(env.path("t/a/b")); // walked again below the record depth
    EXPECT_EQ(measure.measuredFolders().environmentFolders(),
              QStringList({env.path("t/a/b/c/deep/er/.venv"), env.path("t/a/venv")}));
}

// Each folder has both figures from one walk: its share (1/n of a file per
// link, so folders add up) and what removing it frees (a file counts where
// all its links lie), the latter as the file sizer measures that folder
// alone; a folder below the record depth is walked again for it.
TEST_F(SpaceMapMeasure_, EachFolderKnowsWhatRemovingItFreesBesideItsShare)
{
    const auto linkAt = [this](const QString &target, const QString &path) {
        QDir().mkpath(QFileInfo(env.path(path)).path());
        ASSERT_EQ(::link(QFile::encodeName(env.path(target)).constData(), QFile::encodeName(env.path(path)).constData()),
                  0);
    };
    allocateFile(env.path("h/store/pkg"), 3 * kMiB);
    linkAt("h/store/pkg", "h/p1/nm/pkg");
    linkAt("h/store/pkg", "h/p2/nm/pkg");
    allocateFile(env.path("h/p1/own"), kMiB);
    allocateFile(env.path("h/bin/tool"), 2 * kMiB);
    linkAt("h/bin/tool", "h/debug/id/tool.debug");
    allocateFile(env.path("h/deep/a/b/c/twin"), 2 * kMiB);
    linkAt("h/deep/a/b/c/twin", "h/deep/a/d/twin");
    allocateFile(env.path("outside/shared"), 2 * kMiB);
    linkAt("outside/shared", "h/deep/a/d/shared");

    for (int recordDepth : {-1, 1}) {
        SCOPED_TRACE(recordDepth);
        SpaceMapMeasure measure{MountPolicy(), CancelToken(), env.path("h"), recordDepth};
        measure.totalSize(env.path("h"));
        for (const char *folder : {"h", "h/store", "h/p1", "h/p1/nm", "h/bin", "h/debug", "h/deep", "h/deep/a",
                                   "h/deep/a/b", "h/deep/a/d"}) {
            const FileSizer::Measurement alone = FileSizer::directorySize(env.path(folder));
            EXPECT_EQ(measure.totalSize(env.path(folder)), alone.share) << folder;
            EXPECT_EQ(measure.freedSize(env.path(folder)), alone.bytes) << folder;
        }
        EXPECT_EQ(measure.freedSize(env.path("h/p1/own")), kMiB);
        EXPECT_EQ(measure.freedSize(env.path("h/store/pkg")), 0);
        // The later steps take what removing a folder frees.
        const MeasuredFolders measured = measure.measuredFolders();
        EXPECT_EQ(measured.size(env.path("h")), 3 * kMiB + kMiB + 2 * kMiB + 2 * kMiB);
        EXPECT_EQ(measured.size(env.path("h/deep/a")), recordDepth < 0 ? std::optional<qint64>(2 * kMiB) : std::nullopt);
    }
}
