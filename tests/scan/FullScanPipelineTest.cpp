// A whole scan of a fixture home with the shipped rule packs, from start to
// "Done": the findings in their order, the projects, the phases, the
// last-scan cache and the statistics it leaves.
#include "PipelineTestSupport.h"

#include "model/FolderAccess.h"
#include "model/ProjectIconLocator.h"
#include "platform/NativeName.h"
#include "platform/DeniedFolders.h"
#include "platform/Preferences.h"
#include "platform/SystemFolders.h"
#include "platform/SystemPaths.h"
#include "reclaim/TrashMounts.h"
#include "scan/DeveloperCacheListings.h"
#include "scan/HomeTopLevel.h"
#include "scan/ScanResultCache.h"
#include "support/HostileFiles.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class FullScanTest : public PipelineTest {
protected:
    void SetUp() override
    {
        PipelineTest::SetUp();
        // The shipped packs, without the rules for folders outside the home
        // folder: a test never measures system folders.
        services.loadRulePacks = [] {
            QList<RulePackFile> packs = RulePackLoader::loadAll({QStringLiteral(":/"), QString(), QString()});
            for (RulePackFile &pack : packs) {
                pack.rules.removeIf([](const RuleDefinition &rule) {
                    return rule.match.pathPrefix && !rule.match.pathPrefix->startsWith(QLatin1Char('~'));
                });
            }
            return packs;
        };
    }
};

struct Expected {
    QString path;
    qint64 size;
    QString ruleId;
    Safety safety;
    std::optional<QString> projectName;
};

TEST_F(FullScanTest, AFixtureHomeEndsInDoneWithTheFindingsOfThePacks)
{
    // Caches the packs know.
    const qint64 npm = homeFile(".npm/_cacache/a", 8192) + homeFile(".npm/_cacache/b", 8192)
        + homeFile(".npm/_cacache/c", 8192);
    const qint64 yarn = homeFile(".cache/yarn/v6/pkg", 8192);
    const qint64 someApp = homeFile(".cache/someapp/blob", 614400); // a large child of ~/.cache
    homeFile(".cache/tiny/x", 4096);                                  // too small to be a finding
    const qint64 gradle85 = homeFile(".gradle/wrapper/dists/gradle-8.5/a", 8192)
        + homeFile(".gradle/wrapper/dists/gradle-8.5/b", 4096);
    const qint64 gradle76 = homeFile(".gradle/wrapper/dists/gradle-7.6/a", 4096);
    // Projects with build folders.
    env.writeText("home/Projects/web/package.json", "{}");
    homeFile("Projects/web/node_modules/x/index.js", 4096); // to review, and small: not reported
    const qint64 next = homeFile("Projects/web/.next/cache/y", 8192);
    env.writeText("home/Projects/tool/Cargo.toml", "[package]\n");
    const qint64 target = homeFile("Projects/tool/target/debug/z", 12288);
    ASSERT_EQ(yarn, next); // the tie the order of finding breaks
    // The home folder's top level.
    env.makeFolder("home/bigfolder");
    inflated.insert(home("bigfolder"), 3'221'225'472);
    env.makeFile("home/disk.img", 4096);
    inflated.insert(home("disk.img"), 104'857'600); // exactly the threshold: large
    env.makeFile("home/almost.img", 4096);
    inflated.insert(home("almost.img"), 104'857'599);
    env.makeFolder("home/Dropbox");
    inflated.insert(home("Dropbox"), 5'368'709'120); // never sized
    QFile::link(home("bigfolder"), home("link-to-big"));

    services.buildInsights = [](const QList<SpaceBucket> &, const QList<Finding> &findings, const QList<Project> &,
                                const QList<SimilarPhotoGroup> &, const QList<InstalledItem> &,
                                const IgnoreStore &) {
        ReclaimInsight insight;
        insight.id = QStringLiteral("top");
        insight.title = QStringLiteral("Top");
        insight.path = findings.first().path;
        insight.size = findings.first().size;
        insight.findingId = findings.first().id;
        return QList<ReclaimInsight>{insight};
    };
    ASSERT_TRUE(scanToEnd());

    EXPECT_EQ(service->progress().phase, "Done");
    EXPECT_FALSE(service->errorMessage().has_value());
    EXPECT_FALSE(service->showingCachedResults());
    EXPECT_EQ(recorder->pipelinePhases(), ScanPhases::all());

    const QList<Expected> expected = {
        {home("bigfolder"), 3'221'225'472, "unknown.home_toplevel", Safety::review, std::nullopt},
        {home("disk.img"), 104'857'600, "unknown.home_toplevel", Safety::review, std::nullopt},
        {home(".cache/someapp"), someApp, "system.user_caches", Safety::safeRegenerable, std::nullopt},
        {home(".npm"), npm, "node.npm_cache", Safety::safeRegenerable, std::nullopt},
        {home(".gradle/wrapper/dists"), gradle85 + gradle76, "android.gradle_wrapper", Safety::safeRegenerable,
         std::nullopt},
        {home("Projects/tool/target"), target, "rust.target", Safety::safeRegenerable, QString("tool")},
        // Equal sizes keep the order of finding: caches before project artifacts.
        {home(".cache/yarn"), yarn, "node.yarn_cache", Safety::safeRegenerable, std::nullopt},
        {home("Projects/web/.next"), next, "node.next_cache", Safety::safeRegenerable, QString("web")},
    };
    ASSERT_EQ(service->findings().size(), expected.size()) << findingPaths().join("\n").toStdString();
    qint64 total = 0;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const Finding &finding = service->findings().at(i);
        SCOPED_TRACE(expected[i].path.toStdString());
        EXPECT_EQ(finding.path, expected[i].path);
        EXPECT_EQ(finding.size, expected[i].size);
        EXPECT_EQ(finding.ruleId, expected[i].ruleId);
        EXPECT_EQ(finding.safety, expected[i].safety);
        EXPECT_EQ(finding.projectName, expected[i].projectName);
        total += finding.size;
    }

    const Finding *unknown = findingAt(home("bigfolder"));
    EXPECT_EQ(unknown->category, "unknown");
    EXPECT_EQ(unknown->reason, "Large top-level path under your home folder with no matching rule. Review carefully "
                               "before reclaiming — it may be personal data or an install Sweepstead does not "
                               "classify yet.");
    EXPECT_EQ(unknown->reclaimHint, "Show in Files to inspect contents. Move it to the Trash only if you know what "
                                    "it is; Ignore keeps it out of later scans.");
    const Finding *wrapper = findingAt(home(".gradle/wrapper/dists"));
    ASSERT_EQ(wrapper->children.size(), 2);
    EXPECT_EQ(wrapper->children[0].name, "gradle-8.5");
    EXPECT_EQ(wrapper->children[0].size, gradle85);
    EXPECT_EQ(wrapper->children[1].name, "gradle-7.6");
    EXPECT_TRUE(wrapper->purgeCandidates.isEmpty());
    EXPECT_EQ(findingAt(home("Projects/tool/target"))->projectId, home("Projects/tool"));

    // The large unknowns; what is skipped, claimed or a link is never sized.
    ASSERT_EQ(service->largeUnknown().size(), 2);
    EXPECT_EQ(service->largeUnknown()[0], (PathSize{home("bigfolder"), 3'221'225'472, true}));
    EXPECT_EQ(service->largeUnknown()[1], (PathSize{home("disk.img"), 104'857'600, false}));
    EXPECT_FALSE(sized.contains(home("Dropbox")));
    EXPECT_FALSE(sized.contains(home(".gradle")));
    EXPECT_FALSE(sized.contains(home("link-to-big")));
    EXPECT_TRUE(sized.contains(home("almost.img")));

    QStringList projectNames;
    for (const Project &project : service->projects())
        projectNames.append(project.name);
    projectNames.sort();
    EXPECT_EQ(projectNames, (QStringList{"tool", "web"}));

    // Progress of the end: the scan's byte total.
    EXPECT_EQ(service->progress().bytesSeen, total);

    // The insights and the last-scan cache.
    ASSERT_EQ(service->insights().size(), 1);
    EXPECT_EQ(service->insights().first().path, home("bigfolder"));
    const std::optional<ScanResultCache::Snapshot> cached = ScanResultCache::load();
    ASSERT_TRUE(cached.has_value());
    // Every finding, in the order of the list.
    EXPECT_EQ(cached->findings, service->findings());
    EXPECT_EQ(cached->insights, service->insights());
    EXPECT_EQ(cached->spaceMap.roots.size(), 1);

    // The statistics of a completed scan.
    EXPECT_EQ(Preferences::boolean("Analytics.scanCompleted"), true);
    EXPECT_EQ(Preferences::integer("Analytics.scanCount"), 1);
    EXPECT_EQ(Preferences::integer("Analytics.lastReclaimableBytes"),
              someApp + npm + gradle85 + gradle76 + target + yarn + next);
    const QVariantMap counts = Preferences::value("Analytics.categoryCounts").toMap();
    EXPECT_EQ(counts.value("developer").toLongLong(), 5);
    EXPECT_EQ(counts.value("systemJunk").toLongLong(), 1);
    EXPECT_EQ(counts.value("unknown").toLongLong(), 2);
    const QVariantMap bytes = Preferences::value("Analytics.categoryBytes").toMap();
    EXPECT_EQ(bytes.value("unknown").toLongLong(), 3'221'225'472 + 104'857'600);
    EXPECT_GE(Preferences::integer("Analytics.lastScanDurationMs").value_or(-1), 0);

    // A second scan counts on and shows the first one's results meanwhile.
    ASSERT_TRUE(scanToEnd());
    EXPECT_EQ(Preferences::integer("Analytics.scanCount"), 2);
    EXPECT_EQ(service->findings().size(), expected.size());
}

TEST_F(FullScanTest, TheFirstPhasesPublishTheVolumeAndItsMap)
{
    struct Case {
        qint64 total;
        qint64 available;
        qint64 used;
        qint64 reserved = 0;
    };
    // The map is told what `df` calls used: blocks reserved for the system
    // are free space, never "unaccounted" used space.
    for (const Case &c : {Case{1'000'000'000, 400'000'000, 600'000'000}, Case{1'000, 5'000, 0},
                          Case{1'000'000'000, 300'000'000, 650'000'000, 50'000'000}}) {
        auto usedSeen = std::make_shared<qint64>(-1);
        services.mapVolume = [usedSeen, home = env.home()](qint64 used, const StepProgress &, const CancelToken &,
                                                           MeasuredFolders *) {
            *usedSeen = used;
            SpaceMapReport report = SpaceMapReport::empty();
            SpaceBucket a, b;
            a.id = a.path = home;
            b.id = b.path = "/opt";
            report.roots = {a, b};
            report.measuredBytes = 123'456;
            return report;
        };
        ScanServiceEnvironment environment = volume.environment();
        environment.currentVolumeStats = [c] {
            VolumeStats stats = VolumeStats::empty();
            stats.totalCapacity = c.total;
            stats.availableImportant = c.available;
            stats.reservedCapacity = c.reserved;
            return stats;
        };
        makeService(environment);
        // The reading of the service's start is complete before the scan.
        ASSERT_TRUE(waitUntil([&] { return service->volumeStats().trashBytes == volume.trashBytes; }));
        QList<ScanProgress> records;
        QObject::connect(service.get(), &ScanService::progressChanged, [&] {
            if (service->progress().phase == "Volume map ready — scanning reclaimable junk")
                records.append(service->progress());
        });
        QList<VolumeStats> readings;
        QObject::connect(service.get(), &ScanService::volumeStatsChanged,
                         [&] { readings.append(service->volumeStats()); });
        ASSERT_TRUE(scanToEnd());
        EXPECT_EQ(*usedSeen, c.used);
        ASSERT_FALSE(records.isEmpty());
        EXPECT_EQ(records.first().filesVisited, 2);
        EXPECT_EQ(records.first().bytesSeen, 123'456);
        EXPECT_EQ(records.first().currentPath, "");
        EXPECT_EQ(service->spaceMap().roots.size(), 2);
        // Read without the Trash at the start, with it at the end.
        ASSERT_FALSE(readings.isEmpty());
        EXPECT_EQ(readings.first().totalCapacity, c.total);
        EXPECT_EQ(readings.first().trashBytes, 0);
        EXPECT_TRUE(waitUntil([&] { return service->volumeStats().trashBytes == volume.trashBytes; }));
        recorder.reset();
        service.reset();
    }
}

TEST_F(FullScanTest, AnEmptyHomeStillWalksEveryPhase)
{
    services.requestPhotosAccess = [] { return true; };
    ASSERT_TRUE(scanToEnd());
    QStringList phases = ScanPhases::all();
    phases[ScanPhases::findingSimilarPhotos] = ScanPhases::similarPhotosWithLibrary();
    EXPECT_EQ(recorder->pipelinePhases(), phases);
    EXPECT_TRUE(service->findings().isEmpty());
    EXPECT_TRUE(service->largeUnknown().isEmpty());
    EXPECT_EQ(service->progress().bytesSeen, 0);
    EXPECT_EQ(Preferences::integer("Analytics.lastReclaimableBytes"), 0);
}

// The longest phase shows what the map has counted and the folder it reads,
// under the phase's own text, or under "Paused" while the scan is paused
// (the map itself runs on to its end).
TEST_F(FullScanTest, MappingTheVolumeShowsTheBytesAndFilesCountedAndTheFolderRead)
{
    auto gate = std::make_shared<StepGate>();
    services.mapVolume = [gate, home = env.home()](qint64, const StepProgress &counted, const CancelToken &cancel,
                                                   MeasuredFolders *) {
        ScanProgress first;
        first.filesVisited = 1200;
        first.bytesSeen = 3'400'000'000;
        first.currentPath = home + "/src/shop/node_modules";
        counted(first);
        gate->pass(cancel);
        ScanProgress second = first;
        second.filesVisited = 5000;
        second.bytesSeen = 9'100'000'000;
        second.currentPath = "/usr/lib/x86_64-linux-gnu";
        counted(second);
        gate->pass(cancel);
        SpaceMapReport report = SpaceMapReport::empty();
        report.measuredBytes = 4096;
        return report;
    };
    makeService();
    start();
    ASSERT_TRUE(gate->waitReached());
    ASSERT_TRUE(waitUntil([&] { return service->progress().bytesSeen == 3'400'000'000; }));
    EXPECT_EQ(service->progress().phase, "Mapping entire volume");
    EXPECT_EQ(service->progress().filesVisited, 1200);
    EXPECT_EQ(service->progress().currentPath, home("src/shop/node_modules"));

    service->pause();
    gate->release();
    ASSERT_TRUE(gate->waitReached());
    ASSERT_TRUE(waitUntil([&] { return service->progress().bytesSeen == 9'100'000'000; }));
    EXPECT_EQ(service->progress().phase, "Paused");
    EXPECT_EQ(service->progress().filesVisited, 5000);
    EXPECT_EQ(service->progress().currentPath, "/usr/lib/x86_64-linux-gnu");

    service->resume();
    EXPECT_EQ(service->progress().phase, "Mapping entire volume");
    gate->release();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(service->progress().phase, "Done");
}

// After a restart the lists the cache does not keep say so until a scan
// lists them; a scan stopped on the way lists only those it got to.
TEST_F(FullScanTest, AScanListsWhatTheRestoredScanDidNotKeep)
{
    using L = ScanService::UnkeptList;
    const QList<L> lists{L::projects, L::toolInventory, L::installedItems, L::unusedFiles, L::similarPhotoGroups};
    SpaceMapReport map = SpaceMapReport::empty();
    SpaceBucket bucket;
    bucket.id = bucket.path = env.home();
    map.roots = {bucket};
    ASSERT_TRUE(ScanResultCache::save(map, {}, {}, QDateTime::currentDateTimeUtc()));

    auto gate = std::make_shared<StepGate>();
    services.installedInventory = [gate](const IgnoreStore &, const InventoryProgress &, const CancelToken &cancel) {
        gate->pass(cancel);
        return QList<InstalledItem>();
    };
    makeService();
    ASSERT_TRUE(waitForRestore(*service));
    for (L list : lists)
        EXPECT_TRUE(service->notKeptFromLastScan(list)) << int(list);

    start();
    ASSERT_TRUE(gate->waitReached());
    QCoreApplication::processEvents(); // what the scan published before the gate lands
    service->stop();
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(service->notKeptFromLastScan(L::projects)); // listed before the stop
    EXPECT_FALSE(service->notKeptFromLastScan(L::toolInventory));
    for (L list : {L::installedItems, L::unusedFiles, L::similarPhotoGroups})
        EXPECT_TRUE(service->notKeptFromLastScan(list)) << int(list);

    gate->release(2);
    ASSERT_TRUE(scanToEnd());
    for (L list : lists)
        EXPECT_FALSE(service->notKeptFromLastScan(list)) << int(list);
}

// The folders the walks could not open reach the folder access help, the
// largest known places first (a folder whose parent the map does not hold
// sits in the volume itself), and each scan starts its own list.
TEST_F(FullScanTest, FoldersTheWalksMayNotOpenReachTheFolderAccessHelp)
{
    auto bucketAt = [](const QString &path, qint64 size, const QList<SpaceBucket> &children = {}) {
        SpaceBucket bucket;
        bucket.id = bucket.path = path;
        bucket.title = path;
        bucket.size = size;
        bucket.children = children;
        return bucket;
    };
    auto denials = std::make_shared<QStringList>(QStringList{"/var/cache/private", "/var/lib/docker", "/root"});
    services.mapVolume = [denials, bucketAt](qint64, const StepProgress &, const CancelToken &, MeasuredFolders *) {
        for (const QString &path : *denials)
            DeniedFolders::note(path, EACCES);
        SpaceMapReport report = SpaceMapReport::empty();
        report.roots = {bucketAt("/var", 60, {bucketAt("/var/lib", 50), bucketAt("/var/cache", 5)})};
        report.measuredBytes = 4096;
        return report;
    };
    FolderAccess::forgetForTesting();
    DeniedFolders::note(QStringLiteral("/before/the/scan"), EACCES);
    makeService();
    ASSERT_TRUE(scanToEnd());
    EXPECT_EQ(FolderAccess::scanDenials(), (QStringList{"/root", "/var/lib/docker", "/var/cache/private"}));
    EXPECT_EQ(FolderAccess::scanDenialsBeyondList(), 0);

    // A repeat scan whose map does not walk /root's parent again: what the
    // scan before could not open is asked again, and what still refuses is
    // listed.
    denials->clear();
    auto asked = std::make_shared<QStringList>();
    auto stillRefused = std::make_shared<QStringList>(QStringList{"/root"});
    services.recheckDenied = [asked, stillRefused](const QStringList &previous) {
        *asked = previous;
        for (const QString &path : *stillRefused)
            if (previous.contains(path))
                DeniedFolders::note(path, EACCES);
    };
    makeService();
    ASSERT_TRUE(scanToEnd());
    EXPECT_EQ(*asked, (QStringList{"/root", "/var/lib/docker", "/var/cache/private"}));
    EXPECT_EQ(FolderAccess::scanDenials(), QStringList{"/root"});

    stillRefused->clear();
    ASSERT_TRUE(scanToEnd());
    EXPECT_EQ(*asked, QStringList{"/root"});
    EXPECT_TRUE(FolderAccess::scanDenials().isEmpty());
    FolderAccess::reset();
}

// A folder refused is the user's own to open where the user owns it or a
// folder that holds it on the same disk: another account's folder in the
// user's Downloads, a folder on a disk whose top the user owns. Not what lies
// on another account's disk or in the system's folders, and never a disk's
// "lost+found", whoever owns the disk: the help is told which are the user's.
TEST_F(FullScanTest, TheFolderAccessHelpLearnsWhichFoldersAreTheUsersOwn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give folders to another account";
    SystemFolders::setRunsAsRootForTesting(false);
    const QString own = env.makeFolder("disks/data");
    const QString lostFound = env.makeFolder("disks/data/lost+found");
    const QString team = env.makeFolder("disks/team");
    const QString archive = env.makeFolder("home/Downloads/archive");
    for (const QString &folder : {team, archive, lostFound})
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    struct Disks : TrashMounts {
        QStringList disks;
        QStringList mountPoints() const override { return TrashMounts::mountPoints() + disks; }
    } mounts;
    mounts.disks = {own, team};
    TrashMounts::setSharedForTesting(&mounts);
    const QStringList denied{own + "/builds/locked", lostFound, team + "/private", archive, QString("/root"),
                             QString("/etc/ssl/private")};
    services.mapVolume = [denied](qint64, const StepProgress &, const CancelToken &, MeasuredFolders *) {
        for (const QString &path : denied)
            DeniedFolders::note(path, EACCES);
        SpaceMapReport report = SpaceMapReport::empty();
        report.measuredBytes = 4096;
        return report;
    };
    FolderAccess::forgetForTesting();
    makeService();
    const bool done = scanToEnd();
    TrashMounts::setSharedForTesting(nullptr);
    SystemFolders::setRunsAsRootForTesting(std::nullopt);
    ASSERT_TRUE(done);
    EXPECT_EQ(FolderAccess::scanDenials().size(), denied.size());
    EXPECT_EQ(FolderAccess::scanDenialOwnFolders(), (QStringList{own + "/builds/locked", archive}));
    FolderAccess::reset();
    EXPECT_TRUE(FolderAccess::scanDenialOwnFolders().isEmpty());
}

// What is mounted in the home folder is no large unknown item of it: a disk
// there is a place of its own (and no Trash would take a mount point), a
// network share is not the home's; a large folder beside them still is.
TEST_F(FullScanTest, WhatIsMountedInTheHomeFolderIsNoUnknownItem)
{
    env.makeFile("home/data/projects/readme.md", 4096);
    env.makeFile("home/remote/file.bin", 4096);
    env.makeFile("home/bigfolder/blob.bin", 4096);
    for (const char *name : {"data", "remote", "bigfolder"})
        inflated.insert(home(name), 3'221'225'472);
    const auto line = [](int id, const QString &point, const char *type) {
        return QStringLiteral("%1 1 0:%1 / %2 rw - %3 src rw\n").arg(id).arg(point, QLatin1String(type)).toUtf8();
    };
    env.writeText("mountinfo", line(1, "/", "ext4") + line(2, home("data"), "ext4") + line(3, home("remote"), "fuse.sshfs"));
    SystemPaths::setLocation(SystemPaths::MountInfoFile, env.path("mountinfo"));
    const bool done = scanToEnd();
    SystemPaths::reset();
    ASSERT_TRUE(done);
    EXPECT_EQ(service->largeUnknown(), (QList<PathSize>{{home("bigfolder"), 3'221'225'472, true}}));
    EXPECT_FALSE(findingAt(home("data")));
    EXPECT_FALSE(findingAt(home("remote")));
}

TEST(HomeTopLevelTest, SkipNamesAreTheFixedCloudProjectAndRootNames)
{
    const QSet<QString> names = HomeTopLevel::skipNames({"/Volumes/Disk/repos", "/home/u/Dropbox/projects"});
    for (const char *name : {"Library", ".Trash", ".gnupg", "Google Drive", "坚果云", "Code", "workspace", "repos",
                             "projects"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(names.contains("code"));
    EXPECT_FALSE(names.contains(".cache"));
    for (const char *name : {"Videos", ".config", ".local", "snap"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
    EXPECT_EQ(names.size(), 23 + 19 + 7 + 2);
}

} // namespace

// Tools of other systems (the simulators' xcrun) are missing here: asking for
// them in every scan must cost nothing that stays, however long the session.
TEST_F(FullScanTest, ManyScansWithMissingToolsKeepTheDescriptorCountFlat)
{
    SystemPaths::setRoot(env.path("sys")); // no tool of the system is there
    SystemPaths::setTool(SystemPaths::Xcrun, env.path("sys/usr/bin/xcrun"));
    // A simulator device makes every scan ask the (missing) simulator tool
    // which devices are available, as the application's own scans do.
    homeFile("Library/Developer/CoreSimulator/Devices/5C1F0B4E-2B7A-4D4C-9E51-3A0A4E1F2C77/data/blob", 1 << 20);
    env.writeText("home/Projects/web/package.json", "{}");
    ScanServiceEnvironment environment = volume.environment();
    environment.clearSimulatorAvailability = [] { DeveloperCacheListings::clearSimulatorAvailability(); };
    makeService(environment);
    // What each descriptor is open on, so that a failure shows what was left.
    // The shared pool's idle threads are let go first. A thread of the scans'
    // own pool that once ran a child process keeps its event loop's eventfd
    // while it lives, however many scans it served: which of that pool's
    // threads ran one depends on the machine's load, so eventfds may grow by
    // at most that pool's size, while a leak grows with every scan.
    const auto descriptors = [] {
        QThreadPool::globalInstance()->waitForDone();
        QStringList open;
        for (const QFileInfo &fd :
             QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            open << fd.fileName() + "->" + fd.symLinkTarget();
        return open;
    };
    const auto eventLoops = [](const QStringList &open) {
        return open.filter(QStringLiteral("[eventfd]")).size();
    };
    constexpr int kScanThreads = 4;
    ASSERT_TRUE(scanToEnd()); // the first scan sets up what lasts
    ASSERT_TRUE(findingAt(home("Library/Developer/CoreSimulator")));
    const QStringList before = descriptors();
    for (int round = 0; round < 50; ++round) {
        start();
        ASSERT_TRUE(waitForEnd()) << round;
        ASSERT_EQ(service->progress().phase, "Done");
    }
    const QStringList after = descriptors();
    const auto shown = [&] {
        return "before: " + before.join(" ").toStdString() + "\nafter: " + after.join(" ").toStdString();
    };
    EXPECT_EQ(after.size() - eventLoops(after), before.size() - eventLoops(before)) << shown();
    EXPECT_LE(eventLoops(after), eventLoops(before) + kScanThreads) << shown();
}

// A pipe named like a web project's icon: the scan lists the project and ends,
// and looking for the project's icon passes the pipe by.
TEST_F(FullScanTest, APipeNamedLikeAProjectIconHoldsNothing)
{
    env.writeText("home/Projects/web/package.json", "{}");
    const QString pipe = home("Projects/web/public/favicon.png");
    placeHostileFile(HostileFile::pipe, pipe, 0);
    const bool ended = scanToEnd();
    if (!ended)
        releasePipeReaders(pipe);
    ASSERT_TRUE(ended);
    EXPECT_EQ(service->progress().phase, "Done");
    ASSERT_EQ(service->projects().size(), 1);
    EXPECT_EQ(ProjectIconLocator::icon(service->projects().first().rootPath, service->projects().first().kinds),
              std::nullopt);
    EXPECT_EQ(footprintOf(pipe).type, mode_t(S_IFIFO));
}

// The later phases take a folder's size from the volume walk when it
// measured the folder, and walk only the rest.
TEST_F(FullScanTest, LaterPhasesTakeTheSizesTheVolumeWalkMeasured)
{
    homeFile(".npm/_cacache/a", 8192);
    const qint64 yarn = homeFile(".cache/yarn/v6/pkg", 8192);
    env.writeText("home/Projects/web/package.json", "{}");
    // What the map's walk found (not what the fixture holds, to tell them apart).
    const qint64 npmByWalk = 300 * 4096, webByWalk = 70 * 4096;
    services.mapVolume = [real = services.mapVolume, npm = home(".npm"), web = home("Projects/web"), npmByWalk,
                          webByWalk](qint64 used, const StepProgress &counted, const CancelToken &cancel,
                                     MeasuredFolders *measured) {
        const SpaceMapReport report = real(used, counted, cancel, measured);
        *measured = MeasuredFolders({{NativeName::bytes(npm).toStdString(), npmByWalk},
                                     {NativeName::bytes(web).toStdString(), webByWalk}});
        return report;
    };
    ASSERT_TRUE(scanToEnd());
    ASSERT_EQ(service->progress().phase, "Done") << service->errorMessage().value_or("").toStdString();

    const Finding *npm = findingAt(home(".npm"));
    ASSERT_TRUE(npm) << findingPaths().join(", ").toStdString();
    EXPECT_EQ(npm->size, npmByWalk);
    EXPECT_FALSE(sized.contains(home(".npm")));
    ASSERT_EQ(service->projects().size(), 1);
    EXPECT_EQ(service->projects().first().size, webByWalk);
    // Not measured by the walk: measured now.
    const Finding *yarnCache = findingAt(home(".cache/yarn"));
    ASSERT_TRUE(yarnCache) << findingPaths().join(", ").toStdString();
    EXPECT_EQ(yarnCache->size, yarn);
    EXPECT_TRUE(sized.contains(home(".cache/yarn")));
}
