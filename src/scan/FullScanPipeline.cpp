#include "scan/FullScanPipeline.h"

#include "inventories/HomebrewInventory.h"
#include "inventories/InstalledInventory.h"
#include "inventories/MountPolicy.h"
#include "inventories/KnownToolHomeInventory.h"
#include "inventories/SimilarPhotoInventory.h"
#include "inventories/SpaceMapInventory.h"
#include "inventories/ToolInventory.h"
#include "inventories/UnusedFileInventory.h"
#include "model/FolderAccess.h"
#include "model/ProjectSearchRoots.h"
#include "platform/Clock.h"
#include "platform/DeniedFolders.h"
#include "platform/PackageOwnership.h"
#include "platform/PathUtils.h"
#include "platform/SystemFolders.h"
#include "platform/SystemPaths.h"
#include "platform/XdgUserDirs.h"
#include "reclaim/TrashMounts.h"
#include "rules/ProjectDiscovery.h"
#include "rules/RulePackLoader.h"
#include "rules/RuleSet.h"
#include "inventories/EmulatorContentInventory.h"
#include "scan/AndroidScanServices.h"
#include "scan/BackgroundWrites.h"
#include "scan/CondaEstimates.h"
#include "scan/DeveloperCacheListings.h"
#include "scan/DeveloperRuleIds.h"
#include "scan/FullScanRun.h"
#include "scan/HomeTopLevel.h"
#include "scan/InventoryPhases.h"
#include "scan/KnownCacheTargets.h"
#include "scan/ProjectArtifacts.h"
#include "scan/ProjectSizes.h"
#include "scan/ReclaimInsights.h"
#include "scan/ResultOrderings.h"
#include "scan/ScanResultCache.h"
#include "scan/ScanStatistics.h"

#include <QHash>
#include <QSet>
#include <limits>
#include <optional>


namespace {

using ScanPhases::Phase;

ScanProgress wholeProgress(int filesVisited, qint64 bytesSeen, Phase phase)
{
    ScanProgress progress;
    progress.filesVisited = filesVisited;
    progress.bytesSeen = bytesSeen;
    progress.currentPath = QString();
    progress.phase = ScanPhases::text(phase);
    return progress;
}

// The size of the nearest space-map folder that holds `path` (the volume's
// whole when none does: a top-level folder sits in the volume itself).
qint64 knownParentSize(const QString &path, const QList<SpaceBucket> &buckets)
{
    for (const SpaceBucket &bucket : buckets) {
        const QString folder = standardizePath(bucket.path);
        if (folder == path || !PathMatch::isSameOrInside(path, folder))
            continue;
        const qint64 deeper = knownParentSize(path, bucket.children);
        return deeper >= 0 ? deeper : bucket.size;
    }
    return -1;
}

// The folders the walks could not open, those in the largest known folders
// first.
QStringList largestKnownPlacesFirst(const QStringList &folders, const QList<SpaceBucket> &roots)
{
    QList<std::pair<qint64, QString>> sized;
    for (const QString &folder : folders) {
        const qint64 parent = knownParentSize(standardizePath(folder), roots);
        sized.append({parent < 0 ? std::numeric_limits<qint64>::max() : parent, folder});
    }
    std::stable_sort(sized.begin(), sized.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList ordered;
    for (const auto &[size, folder] : sized)
        ordered.append(folder);
    return ordered;
}

// The folders of `folders` that are the user's own to open: the user owns
// the folder or a folder that holds it on the same disk (up to the disk's top
// folder), short of the system's folders and what lies in them, which are
// never the user's to take over whoever owns them; and no file system's
// "lost+found", which belongs to its disk's checks. As root, which owns
// every folder, only what lies in root's own home folder.
QStringList ownFoldersAmong(const QStringList &folders)
{
    const bool asRoot = SystemFolders::runsAsRoot();
    const QString home = homeFolderPath();
    const QString volumeRoot = standardizePath(SystemPaths::location(SystemPaths::VolumeRoot));
    std::optional<QStringList> mountPoints;
    QHash<QString, bool> owned;
    const auto ownedByUser = [&owned](const QString &path) {
        auto it = owned.constFind(path);
        if (it == owned.constEnd())
            it = owned.insert(path, SystemFolders::isOwnedByUser(path));
        return *it;
    };
    QStringList own;
    for (const QString &folder : folders) {
        const QString path = standardizePath(folder);
        if (own.contains(folder) || SystemFolders::isSystemFolder(path) || SystemFolders::enclosingFolder(path))
            continue;
        if (!mountPoints)
            mountPoints = TrashMounts::shared().mountPoints();
        const QString disk = MountPolicy::innermostMountPoint(*mountPoints, path);
        if (lastPathComponent(path) == QLatin1String("lost+found") && deletingLastPathComponent(path) == disk)
            continue;
        if (asRoot) {
            if (path != home && PathMatch::isSameOrInside(path, home))
                own.append(folder);
            continue;
        }
        for (QString at = path; !at.isEmpty(); at = deletingLastPathComponent(at)) {
            if (at == QLatin1String("/") || at == volumeRoot || SystemFolders::isSystemFolder(at))
                break;
            if (ownedByUser(at)) {
                own.append(folder);
                break;
            }
            if (at == disk)
                break;
        }
    }
    return own;
}

void readDiskCapacity(FullScanRun &run)
{
    run.setProgress(wholeProgress(0, 0, Phase::readingDiskCapacity));
    // The service's own volume reading (cheap); the Trash is left out.
    VolumeStats stats = run.readOnGui<VolumeStats>([](ScanService &s) {
        const auto &current = s.environment().currentVolumeStats;
        return current ? current() : VolumeStats::empty();
    });
    stats.trashBytes = 0;
    run.volumeStats = stats;
    run.apply([stats](ScanService &s) { s.setVolumeStats(stats); });
    run.checkpoint();
}

void mapVolume(FullScanRun &run)
{
    run.setPhase(Phase::mappingVolume);
    // What `df` calls used: reserved blocks are free space, and counting them
    // would report them as unaccounted.
    run.spaceMap = run.services.mapVolume(run.volumeStats.usedBytes(), run.countedProgress(), run.cancel(),
                                          &run.measuredFolders);
    run.checkpoint();
}

void publishVolumeMap(FullScanRun &run)
{
    const SpaceMapReport report = run.spaceMap;
    run.notePhase(ScanPhases::text(Phase::volumeMapReady));
    run.apply([report](ScanService &s) {
        s.setSpaceMap(report);
        s.setShowingCachedResults(false);
        s.setProgress(wholeProgress(int(report.roots.size()), report.measuredBytes, Phase::volumeMapReady));
    });
    run.setPhase(Phase::checkingFolderAccess);
    // The desktop's folder names are read here, so the GUI thread only looks them up.
    XdgUserDirs::reload();
    const auto readable = run.services.readableHomeFolders;
    run.readableHomeFolders = run.readOnGui<QStringList>([readable](ScanService &) { return readable(); });
    run.checkpoint();
}

void loadRulePacks(FullScanRun &run)
{
    run.setProgress(wholeProgress(0, 0, Phase::loadingRulePacks));
    run.packs = run.services.loadRulePacks();
    run.homePath = homeFolderPath();
    run.checkpoint();
}

void discoverProjects(FullScanRun &run)
{
    run.setPhase(Phase::discoveringProjects);
    const ProjectDiscovery::Result discovered =
        run.services.discoverProjects(run.services.projectSearchRoots(), 3, run.cancel());
    run.checkpoint();
    run.versionFileFolders = discovered.versionFileFolders;
    run.projects =
        run.services.fillProjectSizes(discovered.projects, run.spaceMap.roots, run.measuredFolders, run.cancel());
}

void attributeVersionManagers(FullScanRun &run)
{
    const QList<Project> projects = run.projects;
    run.notePhase(ScanPhases::text(Phase::attributingVersionManagers));
    run.apply([projects](ScanService &s) {
        s.setProjects(projects);
        s.markListed(ScanService::UnkeptList::projects);
        s.setPhase(ScanPhases::text(Phase::attributingVersionManagers));
    });
    run.toolInventory =
        run.services.buildToolInventory(projects + run.versionFileFolders, run.measuredFolders, run.cancel());
    run.checkpoint();
}

void scanKnownCaches(FullScanRun &run)
{
    const ToolInventoryReport report = run.toolInventory;
    run.notePhase(ScanPhases::text(Phase::scanningKnownCaches));
    run.apply([report](ScanService &s) {
        s.setToolInventory(report);
        s.markListed(ScanService::UnkeptList::toolInventory);
        s.setPhase(ScanPhases::text(Phase::scanningKnownCaches));
    });
    run.findings.clear();
    run.seenPaths.clear();
    KnownCacheTargets::findInTargets(run, RuleSet::absoluteRules(run.packs, run.homePath));
}

void scanProjectArtifacts(FullScanRun &run)
{
    run.setPhase(Phase::scanningProjectArtifacts);
    ProjectArtifacts::findInProjects(run, RuleSet::projectRelativeRules(run.packs));
}

void checkCondaClean(FullScanRun &run)
{
    run.setPhase(Phase::checkingCondaClean);
    run.findings = run.services.applyCondaCleanEstimates(run.findings, run.projects, run.cancel());
    run.throwIfCancelled();
}

// Ranking and completion. The insights are built here, off the GUI thread;
// what the window and the disk receive of a completed scan then lands on the
// GUI thread in two steps, each only while the scan is current: the final
// list, then the insights, the last-scan cache, the statistics and "Done".
// Each step is taken before the next is sent, so the window draws and serves
// its events in between rather than taking in the whole end of a scan in one
// go; the scan's end (`ScanService::finishScan`) comes after both.
void rankAndComplete(FullScanRun &run)
{
    run.setPhase(Phase::rankingBiggestWins);
    QList<Finding> ranked = run.findings;
    ResultOrderings::sortFindingsBySize(ranked);

    struct Published {
        QList<SpaceBucket> roots;
        QList<Project> projects;
        IgnoreStore ignore;
    };
    const Published published = run.readOnGui<Published>(
        [](ScanService &s) { return Published{s.spaceMap().roots, s.projects(), s.ignoreStore()}; });
    const QList<ReclaimInsight> insights =
        run.services.buildInsights(published.roots, ranked, published.projects, run.similarPhotoGroups,
                                   run.installedItems, published.ignore);
    run.throwIfCancelled();
    if (run.services.recheckDenied)
        run.services.recheckDenied(run.previouslyDenied);
    const DeniedFolders::Snapshot denied = DeniedFolders::snapshot();
    const QStringList deniedFolders = largestKnownPlacesFirst(denied.folders, published.roots);
    const int deniedBeyondList = denied.more;
    // The help lists these and the personal folders a probe could not list.
    const QStringList probedFolders = run.readOnGui<QStringList>([](ScanService &) { return FolderAccess::deniedFolders(); });
    const QStringList ownFolders = ownFoldersAmong(deniedFolders + probedFolders);

    const ScanStatistics::Totals totals =
        ScanStatistics::totals(run.findings, run.installedItems, run.unusedFiles, run.similarPhotoGroups);
    const QList<Finding> findings = run.findings;
    const qint64 groupCount = run.similarPhotoGroups.size();
    const QDateTime startedAt = run.inputs.scanStartedAt;
    const auto record = run.services.recordScanCompleted;
    run.readOnGui<bool>([ranked, deniedFolders, deniedBeyondList, ownFolders](ScanService &s) {
        FolderAccess::setScanDenials(deniedFolders, deniedBeyondList, ownFolders);
        s.publishLiveFindings(ranked, true);
        return true;
    });
    run.readOnGui<bool>([insights, totals, findings, groupCount, startedAt, record](ScanService &s) {
        s.setInsights(insights);
        s.setShowingCachedResults(false);
        const QDateTime now = Clock::current().now();
        // Encoded and written on the cache's own worker: the GUI thread never
        // waits for the disk.
        ScanResultCache::saveInBackground(s.spaceMap(), s.insights(), s.findings(), now);

        s.setPhase(ScanPhases::text(Phase::done));
        ScanProgress progress = s.progress();
        progress.bytesSeen = totals.scanBytes;
        s.setProgress(progress);
        const std::optional<QDateTime> start = startedAt.isValid() ? std::optional(startedAt) : std::nullopt;
        if (record) {
            // Decided here, for a completed scan only; the preferences are
            // written on the background writer.
            const ScanCompletionStatistics statistics =
                ScanStatistics::completion(findings, totals, groupCount, ScanStatistics::durationMs(start, now));
            BackgroundWrites::post([record, statistics] { record(statistics); });
        }
        return true;
    });
}

void runScan(ScanRun &scanRun, const ScanInputs &inputs, const ScanPipelineServices &services)
{
    FullScanRun run(scanRun, inputs, services);
    // What the scan asks the system and outside tools is started now, beside
    // the walk, and waited for only where an answer is needed: the package
    // database (read afresh once per scan) and `npm root -g`.
    PackageOwnership::invalidate();
    PackageOwnership::prefetch();
    const KnownToolHomeInventory::ToolProbes::ScanScope probes;
    // The folders this scan may not open, noted by every walk it starts; those
    // the scan before could not open are asked again at the end, as a walk
    // that takes a folder's size from the cache does not go below it.
    run.previouslyDenied = run.readOnGui<QStringList>([](ScanService &) { return FolderAccess::scanDenials(); });
    DeniedFolders::clear();
    readDiskCapacity(run);
    mapVolume(run);
    publishVolumeMap(run);
    loadRulePacks(run);
    discoverProjects(run);
    attributeVersionManagers(run);
    scanKnownCaches(run);
    scanProjectArtifacts(run);
    InventoryPhases::readInventories(run);
    HomeTopLevel::findUnexplainedItems(run);
    checkCondaClean(run);
    rankAndComplete(run);
}

} // namespace

ScanPipelineServices ScanPipelineServices::defaults()
{
    ScanPipelineServices s;
    s.recheckDenied = [](const QStringList &previouslyDenied) { DeniedFolders::recheck(previouslyDenied); };
    s.mapVolume = [](qint64 usedBytes, const StepProgress &counted, const CancelToken &cancel,
                     MeasuredFolders *measured) {
        // The map's own steps are not shown; what it has counted is.
        return SpaceMapInventory::mapVolume(usedBytes, {}, cancel, counted, measured);
    };

    s.readableHomeFolders = [] { return FolderAccess::readableHomeFolders(); };
    s.loadRulePacks = [] { return RulePackLoader::loadAll(); };
    s.projectSearchRoots = [] { return ProjectSearchRoots::effective(); };
    s.discoverProjects = [](const QStringList &roots, int maxDepth, const CancelToken &cancel) {
        return ProjectDiscovery::discoverWithVersionFiles(roots, maxDepth, cancel);
    };
    s.fillProjectSizes = [](const QList<Project> &projects, const QList<SpaceBucket> &roots,
                            const MeasuredFolders &measured, const CancelToken &cancel) {
        return ProjectSizes::fillProjectSizes(projects, roots, cancel, {}, measured);
    };
    s.buildToolInventory = [](const QList<Project> &projects, const MeasuredFolders &measured,
                              const CancelToken &cancel) {
        return ToolInventory::buildReport(projects, cancel, measured);
    };

    s.directorySize = [](const QString &path, const StepProgress &progress, const CancelToken &cancel) {
        return FileSizer::directorySize(path, progress, cancel).bytes;
    };
    s.listFolder = [](const QString &folder, const MeasuredFolders &measured, const CancelToken &cancel) {
        return FileSizer::listFolder(folder, measured.subfolderSizes(cancel));
    };
    s.fileAllocatedSize = [](const QString &path) { return FileSizer::removalSize(path); };

    s.listXcodeArchives = [](const QString &folder, const CancelToken &cancel) {
        return DeveloperCacheListings::listXcodeArchives(folder, cancel);
    };
    s.makeFindingChildren = [](const QList<ListingEntry> &entries, const QString &ruleId) {
        return DeveloperCacheListings::makeFindingChildren(entries, ruleId);
    };
    s.unavailableDevicePaths = [](const QStringList &paths, const CancelToken &) {
        return DeveloperCacheListings::unavailableDevicePaths(paths);
    };
    s.simulatorRuntimes = [](const QString &folder, const CancelToken &) {
        return InventoryServices::shared().simulatorRuntimeEntries(folder).value;
    };
    s.androidSdkComponents = &AndroidScanServices::sdkComponents;
    s.androidSystemImages = &AndroidScanServices::systemImages;
    s.simulatorDevicePurgeFlag = [](qint64 size, const QString &name, const QString &path) {
        return EmulatorContentInventory::simulatorDevicePurgeFlag(size, name, path);
    };
    s.beginAvdStatus = &AndroidScanServices::beginAvdStatus;

    s.installedInventory = [](const IgnoreStore &ignore, const InventoryProgress &progress,
                              const CancelToken &cancel) { return InstalledInventory::scan(ignore, progress, cancel); };
    s.attachProjectPins = [](const QList<InstalledItem> &items, const QList<ProjectToolPin> &pins) {
        return InventoryServices::shared().homebrewAttachProjectPins(items, pins);
    };
    s.homebrewOrphanEtcFinding = [](const IgnoreStore &ignore) { return HomebrewInventory::orphanEtcFinding(ignore); };
    s.orphanBackgroundItemsFinding = [](const IgnoreStore &ignore) {
        return InventoryServices::shared().orphanBackgroundItemsFinding(ignore.paths).value;
    };
    s.toolHomeFindings = [](const IgnoreStore &ignore, const MeasuredFolders &measured) {
        return KnownToolHomeInventory::findings(ignore, CancelToken::never(), measured);
    };
    s.unusedFiles = [](const QStringList &roots, const IgnoreStore &ignore, const UnusedFilePreferences &preferences,
                       const InventoryProgress &progress, const CancelToken &cancel) {
        return UnusedFileInventory::scan(roots, ignore, preferences.scanOptions(), progress, cancel);
    };
    s.requestPhotosAccess = [] { return SimilarPhotoInventory::requestPhotosAccess(); };
    s.similarPhotos = [](const QStringList &roots, const IgnoreStore &ignore, bool includeLibrary,
                         const InventoryProgress &progress, const CancelToken &cancel) {
        return SimilarPhotoInventory::scan(roots, ignore, includeLibrary, SimilarPhotoScanOptions(), progress, cancel);
    };

    s.applyCondaCleanEstimates = [](const QList<Finding> &findings, const QList<Project> &projects,
                                    const CancelToken &cancel) {
        return CondaEstimates::applyCondaCleanEstimates(findings, projects, cancel);
    };
    s.buildInsights = ReclaimInsights::build;
    s.recordScanCompleted = [](const ScanCompletionStatistics &statistics) { ScanStatistics::record(statistics); };
    return s;
}

namespace FullScanPipeline {
ScanPipeline make(ScanPipelineServices services)
{
    return [services = std::move(services)](ScanRun &run, const ScanInputs &inputs) {
        runScan(run, inputs, services);
    };
}
} // namespace FullScanPipeline
