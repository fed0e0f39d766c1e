#pragma once
#include "model/EmulatorRecords.h"
#include "model/Finding.h"
#include "model/IgnoreStore.h"
#include "model/Insight.h"
#include "model/PathSize.h"
#include "model/ScanProgress.h"
#include "model/InstalledItem.h"
#include "model/PersonalFiles.h"
#include "model/Project.h"
#include "model/SpaceMap.h"
#include "model/ToolInventory.h"
#include "model/VolumeStats.h"
#include "platform/Cancel.h"
#include "rules/FileSizer.h"
#include "rules/MeasuredFolders.h"
#include "rules/ProjectDiscovery.h"
#include "rules/RulePack.h"
#include "scan/InventoryServices.h"
#include "scan/ScanService.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One entry of a folder listing: name, path, allocated size, modification date.
using ListingEntry = FileSizer::ChildRecord;

// Progress reported from inside a long step (a measurement, an inventory).
using StepProgress = std::function<void(const ScanProgress &)>;
// Progress of an inventory: (phase text, detail text), called on its own thread.
using InventoryProgress = std::function<void(const QString &phase, const QString &detail)>;

// The virtual devices of one scan as the Android tools know them; none for a
// folder they do not know.
using AvdStatusReader = std::function<std::optional<AndroidVirtualDeviceInfo>(const QString &avdFolder)>;

// The totals a completed scan records in the install statistics.
struct ScanCompletionStatistics {
    qint64 durationMs = 0;
    qint64 lastReclaimableBytes = 0;
    QHash<QString, qint64> categoryBytes;
    QHash<QString, qint64> categoryCounts;
};

// Everything the full scan calls outside the scan layer. Each member runs on
// the scan's worker thread unless its comment says otherwise, may take long,
// and ends promptly with CancelledError when the token is raised. The
// inventories that are not part of this product yet answer with nothing.
// Tests replace single members.
struct ScanPipelineServices {
    // ---- volume map ----
    // `counted` gets what the map has counted so far (files, bytes, the folder
    // read last), throttled by the map, from several threads at once;
    // `measured` (never null) the folder sizes the map measured, which the
    // later phases take instead of walking those folders again.
    std::function<SpaceMapReport(qint64 volumeUsedBytes, const StepProgress &counted, const CancelToken &,
                                 MeasuredFolders *measured)>
        mapVolume;
    // Notes again the folders the scan before could not open that still
    // refuse (see DeniedFolders::recheck).
    std::function<void(const QStringList &previouslyDenied)> recheckDenied;

    // ---- folders, rule packs, projects ----
    // Called on the GUI thread: folder-access decisions live there.
    std::function<QStringList()> readableHomeFolders;
    // Throws (std::exception) when a pack cannot be read or decoded.
    std::function<QList<RulePackFile>()> loadRulePacks;
    std::function<QStringList()> projectSearchRoots;
    // The projects, and the folders that pin by a version file alone.
    std::function<ProjectDiscovery::Result(const QStringList &roots, int maxDepth, const CancelToken &)>
        discoverProjects;
    // The projects with their sizes, largest first, equal sizes by name.
    std::function<QList<Project>(const QList<Project> &, const QList<SpaceBucket> &roots, const MeasuredFolders &,
                                 const CancelToken &)>
        fillProjectSizes;
    // Given the projects, then the folders that pin by a version file alone.
    std::function<ToolInventoryReport(const QList<Project> &, const MeasuredFolders &, const CancelToken &)>
        buildToolInventory;

    // ---- sizing ----
    std::function<qint64(const QString &path, const StepProgress &, const CancelToken &)> directorySize;
    // The direct entries of a folder, each sized by what removing it frees
    // (a subfolder the volume walk measured is not walked again).
    std::function<QList<ListingEntry>(const QString &folder, const MeasuredFolders &, const CancelToken &)> listFolder;
    // What removing one file frees (0 when unreadable).
    std::function<qint64(const QString &path)> fileAllocatedSize;

    // ---- developer caches ----
    std::function<QList<ListingEntry>(const QString &archivesFolder, const CancelToken &)> listXcodeArchives;
    // The children of listed entries, display names and icons included.
    std::function<QList<FindingChild>(const QList<ListingEntry> &, const QString &ruleId)> makeFindingChildren;
    // The device folders the simulator tool marks as not available.
    std::function<QStringList(const QStringList &devicePaths, const CancelToken &)> unavailableDevicePaths;
    std::function<QList<SimulatorRuntimeInventory::RuntimeEntry>(const QString &folder, const CancelToken &)>
        simulatorRuntimes;
    // Components of one kind, each sized by what removing it frees (a folder
    // the volume walk measured is not walked again).
    std::function<QList<AndroidSdkComponent>(const QString &folder, AndroidSdkComponent::Kind,
                                             const QString &titlePrefix, qint64 minimumSize, const CancelToken &,
                                             const MeasuredFolders &)>
        androidSdkComponents;
    std::function<QList<AndroidSdkComponent>(const QString &folder, bool includeStubs, const CancelToken &,
                                             const MeasuredFolders &)>
        androidSystemImages;
    // None when a device child is too small to have been used.
    std::function<std::optional<bool>(qint64 size, const QString &name, const QString &path)>
        simulatorDevicePurgeFlag;
    // Called at most once per scan, when the first virtual device is looked
    // at: the Android tool's listing is read once and serves every device.
    std::function<AvdStatusReader(const CancelToken &)> beginAvdStatus;

    // ---- inventories ----
    std::function<QList<InstalledItem>(const IgnoreStore &, const InventoryProgress &, const CancelToken &)>
        installedInventory;
    std::function<QList<InstalledItem>(const QList<InstalledItem> &, const QList<ProjectToolPin> &)>
        attachProjectPins;
    std::function<std::optional<Finding>(const IgnoreStore &)> homebrewOrphanEtcFinding;
    std::function<std::optional<Finding>(const IgnoreStore &)> orphanBackgroundItemsFinding;
    std::function<QList<Finding>(const IgnoreStore &, const MeasuredFolders &)> toolHomeFindings;
    std::function<QList<UnusedFile>(const QStringList &roots, const IgnoreStore &, const UnusedFilePreferences &,
                                    const InventoryProgress &, const CancelToken &)>
        unusedFiles;
    std::function<bool()> requestPhotosAccess;
    std::function<QList<SimilarPhotoGroup>(const QStringList &roots, const IgnoreStore &, bool includeLibrary,
                                           const InventoryProgress &, const CancelToken &)>
        similarPhotos;

    // ---- the end of a scan ----
    // Same length and order; conda package-store findings carry the bytes a
    // clean would free. Nothing inside the discovered projects is run.
    std::function<QList<Finding>(const QList<Finding> &, const QList<Project> &projects, const CancelToken &)>
        applyCondaCleanEstimates;
    std::function<QList<ReclaimInsight>(const QList<SpaceBucket> &roots, const QList<Finding> &,
                                        const QList<Project> &, const QList<SimilarPhotoGroup> &,
                                        const QList<InstalledItem> &, const IgnoreStore &)>
        buildInsights;
    // Called on the background writer (scan/BackgroundWrites.h), only for a
    // scan that completed.
    std::function<void(const ScanCompletionStatistics &)> recordScanCompleted;

    static ScanPipelineServices defaults();
};

// The full scan: twenty phases one after another on the scan's worker, every
// result published through the run, a checkpoint between steps.
namespace FullScanPipeline {
ScanPipeline make(ScanPipelineServices services = ScanPipelineServices::defaults());
} // namespace FullScanPipeline
