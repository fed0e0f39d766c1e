#pragma once
#include "model/Finding.h"
#include "model/IgnoreStore.h"
#include "model/Insight.h"
#include "model/InstalledItem.h"
#include "model/PersonalFiles.h"
#include "model/Project.h"
#include "model/SpaceMap.h"
#include "model/ToolInventory.h"
#include "model/VolumeStats.h"
#include "scan/DelayedCalls.h"
#include "scan/ResultOrderings.h"
#include "scan/ScanRun.h"
#include "scan/SpaceReclaimSummary.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class ScanService;

// What a scan reads of the service, copied when it starts: the worker never
// reads the service itself.
struct ScanInputs {
    IgnoreStore ignoreStore;
    UnusedFilePreferences unusedPreferences;
    qint64 largeThreshold = 0;
    QDateTime scanStartedAt;
};

// The full-scan pipeline as the service starts it: runs on a worker thread,
// reaches the service only through `run.apply`, checks `run.waitIfPaused`
// between steps, and may throw (CancelledError ends as "Stopped", any other
// exception as "Error" with its message). The service calls `finishScan`
// after it returns or throws.
using ScanPipeline = std::function<void(ScanRun &run, const ScanInputs &inputs)>;

// Outside services the scan service calls; replaced in tests.
struct ScanServiceEnvironment {
    // The volume of the home folder, without the Trash size (cheap).
    std::function<VolumeStats()> currentVolumeStats;
    // The allocated size of the user's Trash (slow: never called on the GUI thread).
    std::function<qint64()> trashSize;
    // Told at every scan start.
    std::function<void()> recordScanStarted;
    // Cleared at every scan start.
    std::function<void()> clearSimulatorAvailability;

    static ScanServiceEnvironment defaults();
};

// The one object that owns the state and the results of a scan. Lives on the
// GUI thread; every property changes only there and announces the change
// with its own signal.
class ScanService : public QObject {
    Q_OBJECT
public:
    static constexpr double liveFindingsInterval = 0.45;
    static constexpr double liveProgressInterval = 0.15;
    static constexpr double minimumPublishDelay = 0.05;
    static constexpr qint64 largeThreshold = 104857600; // 100 MiB

    explicit ScanService(QObject *parent = nullptr);
    ScanService(ScanServiceEnvironment environment, ScanPipeline pipeline, QObject *parent = nullptr);
    ~ScanService() override;

    // The pipeline started by `startScan`.
    void setPipeline(ScanPipeline pipeline);

    // Scan control.
    void startScan();
    void pause();
    void resume();
    void stop();
    void recordReclaimed(qint64 bytes);

    // The end of every scan (called through the scan's run, so only for the
    // current generation).
    void finishScan(qint64 generation);

    // Live publishing.
    void publishLiveFindings(const QList<Finding> &findings, bool force);
    void publishProgress(const ScanProgress &progress, bool force);

    // Queries: result views, totals, search, folder summaries
    // Every answer is computed afresh from the published results; nothing is
    // cached. "Visible" means with the ignore list applied.
    QList<Finding> visibleFindings() const;
    // Largest footprint first.
    QList<InstalledItem> visibleInstalledItems() const;
    // Old enough for their kind's threshold (unless all are shown); largest first.
    QList<UnusedFile> visibleUnusedFiles() const;
    // Ignored photos dropped, groups of fewer than two dropped, the rest
    // rebuilt; most reclaimable first.
    QList<SimilarPhotoGroup> visibleSimilarPhotoGroups() const;
    // Safe findings of the system-junk categories, most reclaimable first.
    QList<Finding> safeJunkFindings() const;
    // Orphaned background items, Homebrew configuration and tool homes, most
    // reclaimable first.
    QList<Finding> orphanFindings() const;
    // The distinct categories of all findings, ascending.
    QStringList categories() const;
    // The findings a sidebar entry lists; empty for entries that list
    // something else.
    QList<Finding> findingsFor(const SidebarFilter &filter) const;
    QList<UnusedFile> unusedDownloads() const;
    QList<UnusedFileKind> unusedKindsPresent() const;
    // The unused files a sidebar entry lists.
    QList<UnusedFile> unusedFilesFor(const SidebarFilter &filter) const;

    // Totals in bytes.
    qint64 visibleFindingsBytes() const;
    qint64 safeBytes() const;
    qint64 reviewBytes() const;
    qint64 categoryBytes(const QString &category) const;
    qint64 systemJunkBytes() const;
    qint64 safeJunkBytes() const;
    qint64 orphanBytes() const;
    qint64 safeDevCacheBytes() const;
    int safeDevCacheCount() const;
    qint64 safeReclaimableBytes() const;
    qint64 installedReclaimableBytes() const;
    qint64 installedSafeCleanupBytes() const;
    qint64 visibleUnusedBytes() const;
    qint64 unusedDownloadsBytes() const;
    qint64 similarReclaimableBytes() const;
    qint64 insightsTotalBytes() const;
    qint64 safeInsightsBytes() const;
    // The reclaimable amounts of the findings, or the sizes of the unused
    // files, that `list` builds.
    using FindingList = QList<Finding> (ScanService::*)() const;
    using UnusedFileList = QList<UnusedFile> (ScanService::*)() const;
    qint64 sumReclaimable(FindingList list) const;
    qint64 sumUnusedBytes(UnusedFileList list) const;

    // Look-ups. The finding behind an insight, only when it has children to show.
    std::optional<Finding> finding(const ReclaimInsight &insight) const;
    std::optional<SpaceBucket> homeBucket() const;
    std::optional<ToolInventoryEntry> toolEntry(const QString &entryId) const;

    // Browsing a folder of the space map. `browse` returns at once and lists
    // the folder afresh on a worker; a listing whose folder is no longer the
    // one shown when it returns is dropped.
    static constexpr qint64 browseMinimumChildSize = 1048576; // 1 MiB
    struct FolderListing {
        qint64 size = 0;
        QList<SpaceBucket> children; // largest first
    };
    // Lists the children of a folder of at least `minimumSize` bytes; runs on
    // a worker thread and must not touch the service.
    using FolderLister = std::function<FolderListing(const QString &path, qint64 minimumSize, bool refresh)>;
    void setFolderLister(FolderLister lister);
    void browse(const QString &path);
    void closeBrowse();
    // Grafts a listing into the space map (when the map holds the folder) and
    // saves the last-scan cache.
    void applyBrowsedChildren(const QString &path, qint64 size, const QList<SpaceBucket> &children);

    // The search field: at most `limit` hits, one per path, best first.
    struct SearchHitTable {
        QHash<QString, qsizetype> index; // standardised, lower-cased path -> position in `hits`
        QList<GlobalSearchHit> hits;
    };
    QList<GlobalSearchHit> globalSearch(const QString &query, int limit) const;
    static int searchScore(const QString &query, const QStringList &fields);
    static void mergeSearchHit(const GlobalSearchHit &hit, SearchHitTable &table);

    // What the scan matched under a folder.
    QList<Project> projectsUnder(const QString &folder) const;
    QList<Finding> findingsUnder(const QString &folder) const;
    QList<InstalledItem> installedItemsUnder(const QString &folder) const;
    QList<UnusedFile> unusedFilesUnder(const QString &folder) const;
    QList<SimilarPhotoGroup> similarGroups(const QString &folder) const;
    SpaceReclaimSummary reclaimSummary(const QString &folder) const;

    // The named orderings of the result lists (stable, in place).
    static void sortFindingsBySize(QList<Finding> &findings);
    static void sortChildrenBySize(QList<FindingChild> &children);
    static void sortUnusedFilesBySize(QList<UnusedFile> &files);
    template <typename Entry>
    static void sortEntriesByDate(QList<Entry> &entries);
    template <typename Entry>
    static void sortEntriesBySize(QList<Entry> &entries);
    static void sortSdkComponentsBySize(QList<AndroidSdkComponent> &components);
    static void sortPathSizesBySize(QList<PathSize> &items);

    // Published state.
    bool isScanning() const { return m_isScanning; }
    bool isPaused() const { return m_isPaused; }
    const ScanProgress &progress() const { return m_progress; }
    const QList<Finding> &findings() const { return m_findings; }
    const QList<Project> &projects() const { return m_projects; }
    const QList<PathSize> &largeUnknown() const { return m_largeUnknown; }
    const QList<InstalledItem> &installedItems() const { return m_installedItems; }
    const QList<UnusedFile> &unusedFiles() const { return m_unusedFiles; }
    const QList<SimilarPhotoGroup> &similarPhotoGroups() const { return m_similarPhotoGroups; }
    const ToolInventoryReport &toolInventory() const { return m_toolInventory; }
    const SpaceMapReport &spaceMap() const { return m_spaceMap; }
    const QList<ReclaimInsight> &insights() const { return m_insights; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<QDateTime> &lastScanDate() const { return m_lastScanDate; }
    const VolumeStats &volumeStats() const { return m_volumeStats; }
    qint64 sessionDeletedBytes() const { return m_sessionDeletedBytes; }
    const IgnoreStore &ignoreStore() const { return m_ignoreStore; }
    const UnusedFilePreferences &unusedPreferences() const { return m_unusedPreferences; }
    bool showingCachedResults() const { return m_showingCachedResults; }
    const std::optional<QString> &browsePath() const { return m_browsePath; }
    const QList<SpaceBucket> &browseChildren() const { return m_browseChildren; }
    qint64 browseParentSize() const { return m_browseParentSize; }
    qint64 browseGeneration() const { return m_browseGeneration; }
    bool isBrowsingFolder() const { return m_isBrowsingFolder; }

    // Plain state.
    qint64 scanGeneration() const { return m_scanGeneration; }
    const std::optional<QDateTime> &scanStartedAt() const { return m_scanStartedAt; }
    const QString &phaseBeforePause() const { return m_phaseBeforePause; }
    const std::optional<QList<Finding>> &pendingLiveFindings() const { return m_pendingLiveFindings; }
    bool hasFindingsPublishTask() const { return m_findingsPublishTask.has_value(); }

    // Assigning the thresholds publishes and saves them.
    void setUnusedPreferences(const UnusedFilePreferences &preferences);

    // Setters used by the pipeline (through its run) and by the upkeep after
    // reclaims; each announces its change.
    void setPhase(const QString &phase);
    void setProgress(const ScanProgress &progress);
    void setFindings(const QList<Finding> &findings);
    void setProjects(const QList<Project> &projects);
    void setLargeUnknown(const QList<PathSize> &items);
    void setInstalledItems(const QList<InstalledItem> &items);
    void setUnusedFiles(const QList<UnusedFile> &files);
    void setSimilarPhotoGroups(const QList<SimilarPhotoGroup> &groups);
    void setToolInventory(const ToolInventoryReport &report);
    void setSpaceMap(const SpaceMapReport &report);
    void setInsights(const QList<ReclaimInsight> &insights);
    void setErrorMessage(const std::optional<QString> &message);
    void setLastScanDate(const std::optional<QDateTime> &date);
    void setVolumeStats(const VolumeStats &stats);
    void setIgnoreStore(const IgnoreStore &store);
    void setShowingCachedResults(bool showing);
    void setBrowseState(const std::optional<QString> &path, const QList<SpaceBucket> &children, qint64 parentSize);
    void setBrowsePath(const std::optional<QString> &path);
    void setBrowsingFolder(bool browsing);
    void raiseBrowseGeneration();

    // Reads the volume statistics now and measures the Trash on a worker,
    // applying the size when it arrives.
    void refreshVolumeStats(bool measureTrash);

    // Test support: fill the results as a finished scan would have.
    const ScanServiceEnvironment &environment() const { return m_environment; }

signals:
    void isScanningChanged();
    void isPausedChanged();
    void progressChanged();
    void findingsChanged();
    void projectsChanged();
    void largeUnknownChanged();
    void installedItemsChanged();
    void unusedFilesChanged();
    void similarPhotoGroupsChanged();
    void toolInventoryChanged();
    void spaceMapChanged();
    void insightsChanged();
    void errorMessageChanged();
    void lastScanDateChanged();
    void volumeStatsChanged();
    void sessionDeletedBytesChanged();
    void ignoreStoreChanged();
    void unusedPreferencesChanged();
    void showingCachedResultsChanged();
    void browsePathChanged();
    void browseChildrenChanged();
    void browseParentSizeChanged();
    void browseGenerationChanged();
    void isBrowsingFolderChanged();

private:
    void restoreLastScan();
    void cancelFindingsPublishTask();
    void runDelayedPublication(DelayedCalls::Handle handle);
    void assertGuiThread() const;

    ScanServiceEnvironment m_environment;
    ScanPipeline m_pipeline;
    std::shared_ptr<ScanServiceLink> m_link;
    std::shared_ptr<ScanRun> m_scanTask;

    bool m_isScanning = false;
    bool m_isPaused = false;
    ScanProgress m_progress;
    QList<Finding> m_findings;
    QList<Project> m_projects;
    QList<PathSize> m_largeUnknown;
    QList<InstalledItem> m_installedItems;
    QList<UnusedFile> m_unusedFiles;
    QList<SimilarPhotoGroup> m_similarPhotoGroups;
    ToolInventoryReport m_toolInventory;
    SpaceMapReport m_spaceMap;
    QList<ReclaimInsight> m_insights;
    std::optional<QString> m_errorMessage;
    std::optional<QDateTime> m_lastScanDate;
    VolumeStats m_volumeStats;
    qint64 m_sessionDeletedBytes = 0;
    IgnoreStore m_ignoreStore;
    UnusedFilePreferences m_unusedPreferences;
    qint64 m_scanGeneration = 0;
    QString m_phaseBeforePause = QStringLiteral("Idle");
    std::optional<QDateTime> m_scanStartedAt;
    QDateTime m_lastFindingsPublishAt;
    QDateTime m_lastProgressPublishAt;
    std::optional<QList<Finding>> m_pendingLiveFindings;
    std::optional<DelayedCalls::Handle> m_findingsPublishTask;
    bool m_showingCachedResults = false;
    std::optional<QString> m_browsePath;
    QList<SpaceBucket> m_browseChildren;
    qint64 m_browseParentSize = 0;
    qint64 m_browseGeneration = 0;
    bool m_isBrowsingFolder = false;
    // Trash measurements are applied only if no newer reading replaced them.
    quint64 m_volumeReading = 0;

    // Browsing: how a folder is listed.
    FolderLister m_folderLister;
};

template <typename Entry>
void ScanService::sortEntriesByDate(QList<Entry> &entries)
{
    ResultOrderings::sortEntriesByDate(entries);
}

template <typename Entry>
void ScanService::sortEntriesBySize(QList<Entry> &entries)
{
    ResultOrderings::sortEntriesBySize(entries);
}
