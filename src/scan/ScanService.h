#pragma once
#include "model/ScanProgress.h"
#include "model/VolumeStats.h"
#include "platform/DelayedCalls.h"
#include "reclaim/ReclaimJournal.h"
#include "scan/ResultUpkeep.h"
#include "scan/ScanResultCache.h"
#include "scan/ScanResults.h"
#include "scan/ScanRun.h"

#include <QDateTime>
#include <QFuture>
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
// with its own signal. What is computed from the results lives beside it:
// ResultQueries (lists, totals, look-ups), FolderQueries (what lies under a
// folder) and GlobalSearch, each reading `results()`.
class ScanService : public QObject {
    Q_OBJECT
public:
    static constexpr double liveFindingsInterval = 0.45;
    static constexpr double liveProgressInterval = 0.15;
    static constexpr double minimumPublishDelay = 0.05;
    // The size from which a scan counts an item as large: 100 MiB at every
    // launch, changed only by the Settings window and never stored. A scan
    // copies it when it starts.
    static constexpr qint64 defaultLargeThreshold = 104857600;
    qint64 largeThreshold() const { return m_largeThreshold; }
    void setLargeThreshold(qint64 bytes);

    explicit ScanService(QObject *parent = nullptr);
    ScanService(ScanServiceEnvironment environment, ScanPipeline pipeline, QObject *parent = nullptr);
    ~ScanService() override;

    // MARK: state

    // Where the scan stands, from the scanning and paused flags and the
    // phase text.
    ScanState scanState() const;

    // The result lists the last-scan cache does not keep. After a restart
    // they stay empty until a scan lists them.
    enum class UnkeptList { installedItems, unusedFiles, similarPhotoGroups, toolInventory, projects };
    // True when the last scan was restored from the cache and no scan has
    // listed `list` since: the list is empty because it was not kept, not
    // because nothing was found.
    bool notKeptFromLastScan(UnkeptList list) const;
    // Called by the pipeline when it publishes one of those lists.
    void markListed(UnkeptList list);

    const ScanResults &results() const { return m_results; }
    bool isScanning() const { return m_isScanning; }
    bool isPaused() const { return m_isPaused; }
    const ScanProgress &progress() const { return m_progress; }
    const QList<Finding> &findings() const { return m_results.findings; }
    const QList<Project> &projects() const { return m_results.projects; }
    const QList<PathSize> &largeUnknown() const { return m_results.largeUnknown; }
    const QList<InstalledItem> &installedItems() const { return m_results.installedItems; }
    const QList<UnusedFile> &unusedFiles() const { return m_results.unusedFiles; }
    const QList<SimilarPhotoGroup> &similarPhotoGroups() const { return m_results.similarPhotoGroups; }
    const ToolInventoryReport &toolInventory() const { return m_results.toolInventory; }
    const SpaceMapReport &spaceMap() const { return m_results.spaceMap; }
    const QList<ReclaimInsight> &insights() const { return m_results.insights; }
    const IgnoreStore &ignoreStore() const { return m_results.ignoreStore; }
    const UnusedFilePreferences &unusedPreferences() const { return m_results.unusedPreferences; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<QDateTime> &lastScanDate() const { return m_lastScanDate; }
    const VolumeStats &volumeStats() const { return m_volumeStats; }
    qint64 sessionDeletedBytes() const { return m_sessionDeletedBytes; }
    // The part of `sessionDeletedBytes` that was moved to the Trash and is
    // still there: what another program emptied from the Trash since (all of
    // an item, or the part it could remove) is off the disk.
    qint64 sessionTrashedBytes() const;
    bool showingCachedResults() const { return m_showingCachedResults; }
    const std::optional<QString> &browsePath() const { return m_browsePath; }
    const QList<SpaceBucket> &browseChildren() const { return m_browseChildren; }
    qint64 browseParentSize() const { return m_browseParentSize; }
    qint64 browseGeneration() const { return m_browseGeneration; }
    bool isBrowsingFolder() const { return m_isBrowsingFolder; }
    // Upkeep work started and not yet applied.
    bool hasUpkeepInFlight() const { return m_upkeepInFlight > 0; }
    // The last scan's results are read from the cache on a worker after
    // construction; this finishes once they are applied, or dropped because
    // the results changed meanwhile (a scan started, a list was set).
    QFuture<void> restoreFinished() const { return m_restoreFinished; }

    qint64 scanGeneration() const { return m_scanGeneration; }
    const std::optional<QDateTime> &scanStartedAt() const { return m_scanStartedAt; }
    const QString &phaseBeforePause() const { return m_phaseBeforePause; }
    const std::optional<QList<Finding>> &pendingLiveFindings() const { return m_pendingLiveFindings; }
    bool hasFindingsPublishTask() const { return m_findingsPublishTask.has_value(); }
    const ScanServiceEnvironment &environment() const { return m_environment; }

    // MARK: scan control

    // The pipeline started by `startScan`.
    void setPipeline(ScanPipeline pipeline);
    void startScan();
    void pause();
    void resume();
    void stop();
    // Where reclaimed bytes went: into the Trash (the space returns when it
    // is emptied) or off the disk.
    enum class ReclaimedTo { gone, trash };
    // `moved`: the items a Trash move put there, so that the session's Trash
    // figure follows what the Trash still holds of them.
    void recordReclaimed(qint64 bytes, ReclaimedTo to = ReclaimedTo::gone, const QList<TrashedItem> &moved = {});
    // Takes the journal's word on this session's Trash moves: an entry gone
    // from the Trash, or left there in part, takes its bytes, or the part
    // removed, out of the Trash share of the session's figure.
    void followTrashContents(const QList<ReclaimJournalEntry> &entries);
    // The end of every scan (called through the scan's run, so only for the
    // current generation).
    void finishScan(qint64 generation);
    // Reads the volume statistics now and measures the Trash on a worker,
    // applying the size when it arrives.
    void refreshVolumeStats(bool measureTrash);

    // Live publishing (from the pipeline, through its run).
    void publishLiveFindings(const QList<Finding> &findings, bool force);
    void publishProgress(const ScanProgress &progress, bool force);

    // MARK: settings and setters

    // Assigning the thresholds publishes and saves them.
    void setUnusedPreferences(const UnusedFilePreferences &preferences);

    // Used by the pipeline (through its run), by the upkeep after reclaims
    // and by tests that fill the results as a finished scan would have; each
    // announces its change.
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

    // MARK: browsing a folder of the space map

    // `browse` returns at once and lists the folder afresh on a worker; a
    // listing whose folder is no longer the one shown when it returns is
    // dropped.
    static constexpr qint64 browseMinimumChildSize = 1048576; // 1 MiB
    struct FolderListing {
        qint64 size = 0;
        QList<SpaceBucket> children; // largest first
        std::optional<qint64> reclaimableBytes; // what removing the folder frees, when not `size`
    };
    // Lists the children of a folder of at least `minimumSize` bytes, each
    // measured now; runs on a worker thread and must not touch the service.
    using FolderLister = std::function<FolderListing(const QString &path, qint64 minimumSize)>;
    void setFolderLister(FolderLister lister);
    void browse(const QString &path);
    void closeBrowse();
    // Grafts a listing into the space map (when the map holds the folder) and
    // saves the last-scan cache.
    void applyBrowsedChildren(const QString &path, qint64 size, const QList<SpaceBucket> &children,
                              std::optional<qint64> reclaimableBytes = std::nullopt);

    // MARK: ignoring and reclaiming
    //
    // Keeping the results right after an ignore or a reclaim, without a new
    // scan. Lists change on the GUI thread, each in one assignment; folder
    // measurements, inventory reads and tool runs happen on the upkeep
    // worker first, and the operations that need them answer with a future
    // that finishes once the change is applied. The insights are ranked on
    // the upkeep worker, so they follow a moment after the lists; every
    // change to what the last-scan cache keeps (findings, map, insights)
    // is saved once they are in, and quitting applies what is still on its
    // way and saves it before the service goes.
    //
    // A reclaimed path removes the findings and space-map folders at or
    // inside it; a finding or folder that contains it stays, loses its
    // children at or inside it and shrinks by the bytes removed (never below
    // 0). The bytes are the caller's when known, else what the results held
    // at that path (a finding, a space-map folder or a child there).
    void ignore(const QString &path);
    void recomputeInsights();
    void afterReclaim(const QString &path, qint64 remainingBytes, std::optional<qint64> freedBytes = std::nullopt);
    QFuture<qint64> remeasureReclaimed(const QString &path, qint64 bytesBefore);
    void removeReclaimedPaths(const QStringList &paths);
    void removeReclaimedPaths(const QList<ResultUpkeep::ReclaimedPath> &reclaimed);
    // The space map without paths that left the disk (moved to the Trash,
    // removed by an official remover): their folders go, the folders around
    // them shrink by their share (`mapBytes`, else their bytes) and what
    // removing them frees by their bytes; the change is saved. Findings are
    // left to the caller.
    void removeFromSpaceMap(const QList<ResultUpkeep::ReclaimedPath> &reclaimed);
    // Items moved into a Trash folder: the folders around each one's Trash
    // path (the home's ~/.local/share/Trash among them) grow by its share
    // (what removing them frees by its bytes), so a folder holding both the
    // item's old place and the Trash keeps its size, as the disk does. Put Back takes them out again with
    // `removeFromSpaceMap` at their Trash paths.
    void addToSpaceMap(const QList<ResultUpkeep::ReclaimedPath> &arrived);
    // Items an in-process remover or a wipe moved to the Trash: the map
    // follows them as it follows the user's own Trash moves (their places
    // shrink by each one's share, the folders around the Trash grow).
    void followTrashMoves(const QList<TrashedItem> &moved);
    // Paths a remover or a wipe changed, measured again on the upkeep
    // worker: a path still there takes what it holds now in the map (the
    // folders around it move by the difference, those listed inside it are
    // measured again or leave), one that is gone leaves the map; a folder
    // that still exists stays, at its new size. Where the map does not list
    // a path, its `before` says what it held (without one it is left as it
    // is). The change is saved.
    QFuture<void> remeasureInSpaceMap(const QList<ResultUpkeep::ChangedPath> &changed);
    void dropReclaimedChildren(const QUuid &findingId, const QStringList &reclaimedPaths);
    // A device of a finding measured again after one of its items was
    // removed or wiped; the map follows what went to the Trash (`trashed`),
    // else the device's folder is measured again for it too.
    QFuture<void> remeasureChild(const QUuid &findingId, const QString &childPath,
                                 const QList<TrashedItem> &trashed = {});
    void removeUnusedFiles(const QStringList &paths);
    void removeSimilarPhotos(const QStringList &removedPhotoIds);
    // After an official remover that worked on one finding: the finding
    // rebuilt from the inventory that made it, or measured again; answers
    // the bytes freed. An in-process remover names what it moved to the
    // Trash (`trashed`), and the map follows those moves; after a remover
    // in a terminal, the finding's folder (and any of its children outside
    // it that are gone) is measured again for the map.
    QFuture<qint64> refreshFindingAfterNativeReclaim(const QUuid &findingId,
                                                     const std::optional<QList<TrashedItem>> &trashed = std::nullopt);

    // Putting back. What a reclaim takes out of the results is remembered
    // for this session (call `rememberReclaimed` before the results drop
    // it, with the bytes the move measured). An item put back from the
    // Trash is measured again on the upkeep worker and listed as the scan
    // had it: its findings, space-map folder, large items and projects,
    // the findings around it grown by what removing it frees; the map's
    // folders around its Trash path (`trashPath`) shrink and those around
    // its place grow by its share. The session's Deleted figure drops by
    // what its move counted, the insights are ranked again and the
    // last-scan cache is saved. Nothing is listed while a scan runs: the
    // scan lists what it finds.
    void rememberReclaimed(const QList<ResultUpkeep::ReclaimedPath> &reclaimed);
    QFuture<void> restoreReclaimed(const QString &path, const std::optional<QString> &trashPath = std::nullopt);

    // Installed items and version managers.
    QFuture<void> applyInstalledTrash(const QString &itemId, const QStringList &trashedPaths);
    QFuture<qint64> refreshHomebrewItem(const QString &itemId);
    void removeInstalledItem(const QString &itemId);
    void removeToolEntry(const QString &entryId);
    void removeToolRuntimes(const QString &entryId, const QStringList &removedRuntimePaths);
    // After an uninstall that left the entry's folders in place: its
    // runtimes measured again (those gone drop out) and its data size with
    // them; a manager without runtimes has its data folder measured again.
    QFuture<void> remeasureToolEntry(const QString &entryId);

    // The ranking of the biggest wins; replaced in tests. Without one, the
    // insights stay as they are.
    using InsightsBuilder = std::function<QList<ReclaimInsight>(
        const QList<SpaceBucket> &roots, const QList<Finding> &findings, const QList<Project> &projects,
        const QList<SimilarPhotoGroup> &similarPhotoGroups, const QList<InstalledItem> &installedItems,
        const IgnoreStore &ignoreStore)>;
    static InsightsBuilder defaultInsightsBuilder();
    void setInsightsBuilder(InsightsBuilder builder);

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
    // A measurement of the Trash found another size than the one before:
    // something left it or came into it.
    void trashSizeChanged();
    void sessionDeletedBytesChanged();
    void ignoreStoreChanged();
    void unusedPreferencesChanged();
    void showingCachedResultsChanged();
    // A restored scan left lists unlisted, or a scan listed one of them.
    void unkeptListsChanged();
    void browsePathChanged();
    void browseChildrenChanged();
    void browseParentSizeChanged();
    void browseGenerationChanged();
    void isBrowsingFolderChanged();

private:
    void restoreLastScan();
    void applyRestoredScan(const ScanResultCache::Snapshot &snapshot);
    void cancelFindingsPublishTask();
    void runDelayedPublication(DelayedCalls::Handle handle);
    void assertGuiThread() const;
    template <typename Work, typename Apply>
    auto runUpkeep(Work work, Apply apply);
    void applyInsights(quint64 ranking, qint64 scanGeneration, const QList<ReclaimInsight> &insights);
    void saveLastScanCacheSoon();
    // A change to the results the last-scan cache keeps: the insights are
    // ranked again and the cache is saved once they are in.
    void saveOnceRanked();
    // Quitting: upkeep work still on its way is waited for (at most
    // `milliseconds`) and applied, so what the session changed is saved.
    void settleUpkeepBeforeQuit(int milliseconds);
    void removeReclaimed(QList<ResultUpkeep::ReclaimedPath> reclaimed);
    // The findings part of `removeReclaimed`: those at or inside a path go,
    // those around it shrink. Answers the paths with their bytes filled in.
    QList<ResultUpkeep::ReclaimedPath> dropReclaimedFindings(QList<ResultUpkeep::ReclaimedPath> reclaimed);
    // Changed paths measured again (`measured[i]` of `changed[i]`) into the
    // map and the projects around them, unless a scan since `generation`
    // measured the map anew (see `remeasureInSpaceMap`); nothing changes
    // where nothing is known of what a path held. True when the map or the
    // projects changed (the caller has them saved).
    bool applyMapChanges(qint64 generation, const QList<ResultUpkeep::ChangedPath> &changed,
                         const QList<ResultUpkeep::MapMeasurement> &measured);
    void applyMapChange(QList<SpaceBucket> &roots, QList<Project> &projects, const QString &path,
                        const std::optional<FileSizer::Measurement> &before,
                        const ResultUpkeep::MapMeasurement &measured);
    // What an official remover took out of one finding, remembered for Put
    // Back as a Trash move's items are.
    void rememberRemoverTook(const Finding &old, const ResultUpkeep::NativeRefresh &refresh);

    ScanServiceEnvironment m_environment;
    ScanPipeline m_pipeline;
    std::shared_ptr<ScanServiceLink> m_link;
    std::shared_ptr<ScanRun> m_scanTask;

    ScanResults m_results;
    bool m_isScanning = false;
    bool m_isPaused = false;
    ScanProgress m_progress;
    std::optional<QString> m_errorMessage;
    std::optional<QDateTime> m_lastScanDate;
    VolumeStats m_volumeStats;
    qint64 m_sessionDeletedBytes = 0;
    qint64 m_sessionTrashedBytes = 0;
    QHash<QString, qint64> m_sessionTrashMoves; // this session's Trash moves: what each Trash item held
    qint64 m_sessionTrashEmptied = 0;           // of those, what left the Trash since
    std::optional<qint64> m_lastTrashSize;
    qint64 m_scanGeneration = 0;
    qint64 m_largeThreshold = defaultLargeThreshold;
    QString m_phaseBeforePause = QStringLiteral("Idle");
    std::optional<QDateTime> m_scanStartedAt;
    QDateTime m_lastFindingsPublishAt;
    QDateTime m_lastProgressPublishAt;
    std::optional<QList<Finding>> m_pendingLiveFindings;
    std::optional<DelayedCalls::Handle> m_findingsPublishTask;
    bool m_showingCachedResults = false;
    // One bit per UnkeptList: set when a last scan is restored, cleared when
    // a scan lists that list.
    unsigned m_unlistedSinceRestore = 0;
    std::optional<QString> m_browsePath;
    QList<SpaceBucket> m_browseChildren;
    qint64 m_browseParentSize = 0;
    qint64 m_browseGeneration = 0;
    bool m_isBrowsingFolder = false;
    // Trash measurements are applied only if no newer reading replaced them.
    quint64 m_volumeReading = 0;
    FolderLister m_folderLister;

    InsightsBuilder m_insightsBuilder = defaultInsightsBuilder();
    // Raised by every ranking and by every assignment of the insights, so an
    // older ranking never overwrites a newer list.
    quint64 m_insightsRanking = 0;
    bool m_cacheSavePending = false;
    // The results are a stopped or failed scan's: some lists are only part
    // of what a scan finds, and the last-scan cache keeps the last complete
    // scan instead.
    bool m_resultsIncomplete = false;
    QHash<QString, ResultUpkeep::ReclaimedResults> m_reclaimedResults; // by standardised path
    int m_upkeepInFlight = 0;
    // Raised by every change of the results and by every scan start: the
    // cached results restored at start-up land only if it has not moved.
    quint64 m_resultsRevision = 0;
    QFuture<void> m_restoreFinished;
};
