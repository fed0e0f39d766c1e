/*
 * Owns the published results of a scan and steers the scan that fills them. startScan hands the
 * pipeline to a worker; what it finds comes back as calls queued through the link, which run only
 * while the generation still matches, and a last call to finishScan ends the scan. Stopping raises
 * the generation, so calls of the old scan are dropped. Changes to the results also raise a
 * revision, and the last scan read from disk is shown only if that revision has not moved. Live
 * findings and progress are throttled on their way to the signals. Destruction clears the link
 * first, then settles upkeep and waits for the saves.
 */
#include "scan/ScanService.h"

#include "inventories/VolumeStatsReader.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/WorkerPriority.h"
#include "scan/DeveloperCacheListings.h"
#include "scan/FullScanPipeline.h"
#include "scan/ScanPhases.h"
#include "scan/ScanResultCache.h"

#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <exception>

namespace {
const QString kIdle = QStringLiteral("Idle");
const QString kPaused = QStringLiteral("Paused");
const QString kStopped = QStringLiteral("Stopped");
const QString kError = QStringLiteral("Error");
// How long quitting waits for upkeep work still on its way (a measurement
// of a folder put back, a ranking) before it saves what is in.
constexpr int kQuitUpkeepWaitMs = 10'000;

// Scans run on threads of their own: a superseded scan finishing its step
// never holds up the scan that replaced it.
QThreadPool &scanThreadPool()
{
    // Never deleted, because the destructor of a QThreadPool waits for its running work and would
    // hold up the end of the program.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        // Stopped scans still finishing a step count towards the four; a further scan queues until
        // a thread is free.
        p->setMaxThreadCount(4);
        p->setExpiryTimeout(30'000);
        return p;
    }();
    return *pool;
}

double secondsBetween(const QDateTime &from, const QDateTime &to) { return double(from.msecsTo(to)) / 1000.0; }

QDateTime now() { return Clock::current().now(); }
} // namespace

ScanServiceEnvironment ScanServiceEnvironment::defaults()
{
    ScanServiceEnvironment env;
    env.currentVolumeStats = [] { return VolumeStatsReader::current(false); };
    env.trashSize = [] { return VolumeStatsReader::trashSize(); };
    env.recordScanStarted = [] {};
    env.clearSimulatorAvailability = [] { DeveloperCacheListings::clearSimulatorAvailability(); };
    return env;
}

ScanService::ScanService(QObject *parent)
    : ScanService(ScanServiceEnvironment::defaults(), FullScanPipeline::make(), parent)
{
}

// Both publish times start in the distant past, so the first live findings and the first progress
// go out without waiting for an interval.
ScanService::ScanService(ScanServiceEnvironment environment, ScanPipeline pipeline, QObject *parent)
    : QObject(parent),
      m_environment(std::move(environment)),
      m_pipeline(std::move(pipeline)),
      m_link(std::make_shared<ScanServiceLink>()),
      m_volumeStats(VolumeStats::empty()),
      m_lastFindingsPublishAt(Json::distantPast()),
      m_lastProgressPublishAt(Json::distantPast())
{
    m_results.ignoreStore = IgnoreStore::load();
    m_results.unusedPreferences = UnusedFilePreferences::load();
    m_progress.phase = kIdle;
    {
        // Set before the restore and the Trash measurement below begin: both answer through the
        // link and drop the answer when it holds no service.
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->service = this;
    }
    restoreLastScan();
    refreshVolumeStats(true);
}

ScanService::~ScanService()
{
    {
        // Taking the mutex waits out a worker that is posting at this moment; after that, workers
        // going through the link find no service and post nothing.
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->service = nullptr;
    }
    if (m_scanTask)
        m_scanTask->cancel();
    cancelFindingsPublishTask();
    // Quitting keeps every change the session made to the results: what
    // the upkeep still had on its way is applied, the results are saved,
    // and the last scan on disk is complete before the service goes.
    settleUpkeepBeforeQuit(kQuitUpkeepWaitMs);
    // Nothing is saved during a scan or after one that ended early, so partial results do not
    // replace a complete scan on disk.
    if (m_cacheSavePending && !m_isScanning && !m_resultsIncomplete)
        saveLastScanCacheSoon();
    m_cacheSavePending = false;
    ScanResultCache::waitForBackgroundSaves();
}

void ScanService::assertGuiThread() const
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "ScanService", "used off its own thread");
}

void ScanService::setPipeline(ScanPipeline pipeline) { m_pipeline = std::move(pipeline); }

void ScanService::restoreLastScan()
{
    // A home folder's cache can be large: it is read and decoded off the GUI
    // thread, and shown only if nothing newer reached the results meanwhile,
    // so a late cache never replaces a running scan's results. The answer
    // comes back through the link, like a scan's writes, and always on a
    // later turn of the event loop.
    auto finished = std::make_shared<QPromise<void>>();
    // If the answer is dropped, the last copy of the promise goes away unfinished, and Qt then
    // cancels and finishes the future, so a waiter is not left hanging.
    finished->start();
    m_restoreFinished = finished->future();
    // In a new service this is 0. One setFindings before the answer arrives makes it 1, and the
    // cached scan is dropped.
    const quint64 revision = m_resultsRevision;
    ScanResultCache::loadInBackground([link = m_link, finished, revision](std::optional<ScanResultCache::Snapshot> snapshot) {
        std::lock_guard<std::mutex> lock(link->mutex);
        ScanService *service = link->service;
        if (!service)
            return; // the promise ends with the last copy
        QMetaObject::invokeMethod(
            service,
            [service, finished, revision, snapshot = std::move(snapshot)] {
                if (snapshot && revision == service->m_resultsRevision)
                    service->applyRestoredScan(*snapshot);
                finished->finish();
            },
            Qt::QueuedConnection);
    });
}

void ScanService::applyRestoredScan(const ScanResultCache::Snapshot &snapshot)
{
    assertGuiThread();
    setSpaceMap(snapshot.spaceMap);
    setInsights(snapshot.insights);
    setFindings(snapshot.findings);
    setLastScanDate(snapshot.lastScanDate);
    setShowingCachedResults(!snapshot.spaceMap.roots.isEmpty() || !snapshot.insights.isEmpty());
    // A restored scan counts as complete, so later changes to it may be saved on quitting.
    m_resultsIncomplete = false;
    // Sets one bit for each list: projects is the last enumerator with value 4, so (1 << 5) - 1 =
    // 31, five set bits. A list added after projects must take its place here, or its bit stays
    // clear.
    m_unlistedSinceRestore = (1u << (int(UnkeptList::projects) + 1)) - 1;
    emit unkeptListsChanged();
}

ScanState ScanService::scanState() const
{
    // The flags come before the phase text. Once the scanning flag has fallen, the text alone
    // tells how the scan ended, and a text that is none of the three below counts as idle.
    if (m_isScanning)
        return m_isPaused ? ScanState::paused : ScanState::scanning;
    const QString &phase = m_progress.phase;
    if (phase == ScanPhases::text(ScanPhases::done))
        return ScanState::finished;
    if (phase == kStopped)
        return ScanState::stopped;
    if (phase == kError)
        return ScanState::failed;
    return ScanState::idle;
}

bool ScanService::notKeptFromLastScan(UnkeptList list) const
{
    return m_unlistedSinceRestore & (1u << int(list));
}

void ScanService::markListed(UnkeptList list)
{
    assertGuiThread();
    // A list published again in a later scan finds its bit already clear and emits nothing.
    if (!notKeptFromLastScan(list))
        return;
    m_unlistedSinceRestore &= ~(1u << int(list));
    emit unkeptListsChanged();
}

// MARK: scan control

void ScanService::startScan()
{
    assertGuiThread();
    // Raises the generation even when no scan runs, so the number read below belongs to this scan
    // alone.
    stop();
    ++m_resultsRevision;
    // Stays true until finishScan finds the done phase, so a scan stopped halfway leaves its
    // results marked as partial.
    m_resultsIncomplete = true;
    const qint64 generation = m_scanGeneration;
    if (!m_isScanning) {
        m_isScanning = true;
        emit isScanningChanged();
    }
    if (m_isPaused) {
        m_isPaused = false;
        emit isPausedChanged();
    }
    setErrorMessage(std::nullopt);
    m_scanStartedAt = now();
    if (m_environment.recordScanStarted)
        m_environment.recordScanStarted();
    if (m_environment.clearSimulatorAvailability)
        m_environment.clearSimulatorAvailability();
    // No list is cleared at a start, so what the lists still hold is marked as left from before.
    setShowingCachedResults(!m_results.spaceMap.roots.isEmpty() || !m_results.insights.isEmpty() || !m_results.findings.isEmpty());

    auto run = std::make_shared<ScanRun>(m_link, generation);
    m_scanTask = run;
    const ScanInputs inputs{m_results.ignoreStore, m_results.unusedPreferences, m_largeThreshold, *m_scanStartedAt};
    // The worker gets its own copy, since setPipeline may replace the member while the scan runs.
    const ScanPipeline pipeline = m_pipeline;
    // The captured pointer keeps the run alive after stop() lets go of m_scanTask, so a superseded
    // worker can still reach its next checkpoint.
    scanThreadPool().start([run, inputs, pipeline] {
        WorkerPriority::lowerCurrentThread();
        // An exception leaving a pool thread would end the program, so each kind is turned into a
        // phase here.
        try {
            if (pipeline)
                pipeline(*run, inputs);
            else
                run->waitIfPaused();
        } catch (const CancelledError &) {
            // After stop() this call is dropped with the old generation, and stop() has set the
            // phase itself. It takes effect only when the pipeline throws CancelledError while its
            // scan is still current.
            run->apply([](ScanService &s) { s.setPhase(kStopped); });
        } catch (const std::exception &error) {
            // Copied now, because the exception is gone by the time the queued call runs.
            const QString message = QString::fromUtf8(error.what());
            run->apply([message](ScanService &s) {
                s.setErrorMessage(message);
                s.setPhase(kError);
            });
        } catch (...) {
            run->apply([](ScanService &s) {
                s.setErrorMessage(QStringLiteral("The scan failed."));
                s.setPhase(kError);
            });
        }
        const qint64 generation = run->generation();
        // Posted from the same thread after the phase calls above, so it runs after them and
        // finishScan reads the phase they set.
        run->apply([generation](ScanService &s) { s.finishScan(generation); });
    });
}

void ScanService::stop()
{
    assertGuiThread();
    const bool wasScanning = m_isScanning;
    // Calls the old scan queued under generation 3, say, no longer match once this is 4, even
    // those posted before the worker notices the stop.
    ++m_scanGeneration;
    const bool wasPaused = m_isPaused;
    if (wasPaused) {
        m_isPaused = false;
        emit isPausedChanged();
    }
    if (m_scanTask) {
        // Cancelled before the pause is lifted, so a worker woken from its wait throws instead of
        // starting another step.
        m_scanTask->cancel();
        m_scanTask->setPaused(false);
        m_scanTask.reset();
    }
    cancelFindingsPublishTask();
    // Findings still held back by the publish interval are shown now, or the stopped scan would
    // lose its latest list.
    if (m_pendingLiveFindings) {
        setFindings(*m_pendingLiveFindings);
        m_pendingLiveFindings.reset();
    }
    // The phase says "Stopped" before the scanning flag falls, so whoever
    // reacts to the end of the scan sees how it ended.
    setPhase(kStopped);
    if (m_isScanning) {
        m_isScanning = false;
        emit isScanningChanged();
    }
    // The stopped scan itself never writes again, so the service ends it here.
    if (wasScanning)
        setLastScanDate(now());
}

void ScanService::pause()
{
    assertGuiThread();
    if (!m_isScanning || m_isPaused)
        return;
    // Kept before the text becomes "Paused", so resume can put it back.
    m_phaseBeforePause = m_progress.phase;
    m_isPaused = true;
    emit isPausedChanged();
    // The worker halts only at its next waitIfPaused, so the step under way may still queue
    // changes, and these are applied during the pause.
    if (m_scanTask)
        m_scanTask->setPaused(true);
    setPhase(kPaused);
}

void ScanService::resume()
{
    assertGuiThread();
    if (!m_isScanning || !m_isPaused)
        return;
    m_isPaused = false;
    emit isPausedChanged();
    setPhase(m_phaseBeforePause);
    if (m_scanTask)
        m_scanTask->setPaused(false);
}

void ScanService::finishScan(qint64 generation)
{
    assertGuiThread();
    // Also guards direct calls, which do not pass the generation check in ScanRun::apply.
    if (generation != m_scanGeneration)
        return;
    // Any last phase other than done, such as "Error" or the name of a step, leaves the results
    // marked as partial.
    m_resultsIncomplete = m_progress.phase != ScanPhases::text(ScanPhases::done);
    setLastScanDate(now());
    if (m_isPaused) {
        m_isPaused = false;
        emit isPausedChanged();
    }
    if (m_scanTask)
        m_scanTask->setPaused(false);
    // Published before the scanning flag falls, so whoever reacts to the end of the scan reads the
    // latest findings.
    if (m_pendingLiveFindings) {
        setFindings(*m_pendingLiveFindings);
        m_pendingLiveFindings.reset();
    }
    cancelFindingsPublishTask();
    if (m_isScanning) {
        m_isScanning = false;
        emit isScanningChanged();
    }
    refreshVolumeStats(true);
}

void ScanService::recordReclaimed(qint64 bytes, ReclaimedTo to, const QList<TrashedItem> &moved)
{
    assertGuiThread();
    // Zero and negative amounts change nothing, emit nothing and start no new reading.
    if (bytes < 1)
        return;
    m_sessionDeletedBytes += bytes;
    if (to == ReclaimedTo::trash) {
        m_sessionTrashedBytes += bytes;
        // Keyed by Trash path, the key followTrashContents looks up. An item without one is left
        // out, and a negative size counts as 0.
        for (const TrashedItem &item : moved)
            if (item.trashPath)
                m_sessionTrashMoves.insert(*item.trashPath, std::max<qint64>(0, item.bytes));
    }
    emit sessionDeletedBytesChanged();
    refreshVolumeStats(true);
}

qint64 ScanService::sessionTrashedBytes() const
{
    // With 100 bytes deleted, 80 of them trashed and 30 emptied since, 50 remain. The limits keep
    // the figure between 0 and the deleted total when the item sizes do not add up to the bytes
    // recorded.
    return std::clamp<qint64>(m_sessionTrashedBytes - m_sessionTrashEmptied, 0, m_sessionDeletedBytes);
}

void ScanService::followTrashContents(const QList<ReclaimJournalEntry> &entries)
{
    assertGuiThread();
    if (m_sessionTrashMoves.isEmpty())
        return;
    // Counted afresh from the entries at each call, so passing the same journal twice does not
    // count an item twice; the list must therefore hold earlier entries too, not just new ones.
    qint64 emptied = 0;
    for (const ReclaimJournalEntry &entry : entries) {
        if (entry.kind != ReclaimJournalEntry::Kind::Trash || !entry.trashPath
            || entry.status == ReclaimJournalEntry::Status::Restored)
            continue;
        const auto moved = m_sessionTrashMoves.constFind(*entry.trashPath);
        if (moved == m_sessionTrashMoves.constEnd())
            continue;
        // Of 100 bytes moved with 30 left, 70 count as emptied. When the entry does not say what
        // is left, all of it is taken as still there and 0 is added.
        if (entry.trashInfoGone)
            emptied += std::clamp<qint64>(*moved - entry.leftBytes.value_or(*moved), 0, *moved);
        else if (entry.status == ReclaimJournalEntry::Status::Gone)
            emptied += *moved;
    }
    if (emptied == m_sessionTrashEmptied)
        return;
    m_sessionTrashEmptied = emptied;
    emit sessionDeletedBytesChanged();
}

void ScanService::refreshVolumeStats(bool measureTrash)
{
    VolumeStats stats = m_environment.currentVolumeStats ? m_environment.currentVolumeStats() : VolumeStats::empty();
    // Shown as 0 until the worker's figure arrives, and left at 0 when no measurement is asked
    // for.
    stats.trashBytes = 0;
    const quint64 reading = ++m_volumeReading;
    setVolumeStats(stats);
    if (!measureTrash || !m_environment.trashSize)
        return;
    // The result is posted through the link, like a scan's writes: a
    // continuation bound to the service could still fire while the service
    // is being destroyed.
    QThreadPool::globalInstance()->start([trashSize = m_environment.trashSize, link = m_link, reading] {
        // Measured before the link is locked, since a slow measurement under the lock would block
        // the destructor and the posts of a running scan.
        const qint64 size = trashSize();
        std::lock_guard<std::mutex> lock(link->mutex);
        ScanService *service = link->service;
        if (!service)
            return;
        QMetaObject::invokeMethod(
            service,
            [service, reading, size] {
                if (reading != service->m_volumeReading)
                    return; // a newer reading brings its own measurement
                // Built on the statistics held now, so only the Trash size and the time change.
                VolumeStats updated = service->m_volumeStats;
                updated.trashBytes = size;
                updated.refreshedAt = now();
                service->setVolumeStats(updated);
                // The first measurement has nothing to compare with, so it emits no
                // trashSizeChanged.
                const bool changed = service->m_lastTrashSize && *service->m_lastTrashSize != size;
                service->m_lastTrashSize = size;
                if (changed)
                    emit service->trashSizeChanged();
            },
            Qt::QueuedConnection);
    });
}

// MARK: live publishing

void ScanService::cancelFindingsPublishTask()
{
    if (m_findingsPublishTask) {
        DelayedCalls::shared().cancel(*m_findingsPublishTask);
        // With the handle cleared, a delayed call that still comes through no longer matches in
        // runDelayedPublication and does nothing.
        m_findingsPublishTask.reset();
    }
}

void ScanService::publishLiveFindings(const QList<Finding> &findings, bool force)
{
    assertGuiThread();
    // A forced list also clears the pending one and its timer; otherwise an older list could be
    // published over it later.
    if (force) {
        cancelFindingsPublishTask();
        m_pendingLiveFindings.reset();
        setFindings(findings);
        m_lastFindingsPublishAt = now();
        return;
    }
    // Replaces the list already waiting, so a timer started for an earlier list publishes this
    // newer one, and no second timer is needed.
    m_pendingLiveFindings = findings;
    const double elapsed = secondsBetween(m_lastFindingsPublishAt, now());
    if (elapsed >= liveFindingsInterval) {
        cancelFindingsPublishTask();
        setFindings(findings);
        m_pendingLiveFindings.reset();
        m_lastFindingsPublishAt = now();
        return;
    }
    if (m_findingsPublishTask)
        return;
    // Waits for the rest of the interval: 0.30 s after the last publication leaves 0.15 s. After
    // 0.43 s only 0.02 s would be left, so the minimum of 0.05 s applies.
    const double delay = std::max(liveFindingsInterval - elapsed, minimumPublishDelay);
    // The callback needs its own handle, which is known only once schedule has returned, so it
    // reads it through this shared value.
    auto handle = std::make_shared<DelayedCalls::Handle>(0);
    *handle = DelayedCalls::shared().schedule(delay, this, [this, handle] { runDelayedPublication(*handle); });
    m_findingsPublishTask = *handle;
}

void ScanService::runDelayedPublication(DelayedCalls::Handle handle)
{
    // A cancelled publication was replaced or cleared by whoever cancelled it.
    if (m_findingsPublishTask != handle)
        return;
    if (m_pendingLiveFindings) {
        setFindings(*m_pendingLiveFindings);
        m_pendingLiveFindings.reset();
        m_lastFindingsPublishAt = now();
    }
    m_findingsPublishTask.reset();
}

void ScanService::publishProgress(const ScanProgress &progress, bool force)
{
    assertGuiThread();
    const QDateTime at = now();
    // Unlike findings, progress that comes within 0.15 s of the last is dropped and not kept for
    // later, so a state that must be seen needs `force`.
    if (!force && secondsBetween(m_lastProgressPublishAt, at) < liveProgressInterval)
        return;
    setProgress(progress);
    m_lastProgressPublishAt = at;
}

// MARK: setters

void ScanService::setUnusedPreferences(const UnusedFilePreferences &preferences)
{
    m_results.unusedPreferences = preferences;
    emit unusedPreferencesChanged();
    UnusedFilePreferences::save(m_results.unusedPreferences);
}

void ScanService::setLargeThreshold(qint64 bytes)
{
    assertGuiThread();
    m_largeThreshold = bytes;
}

void ScanService::setPhase(const QString &phase)
{
    // Goes around the interval of publishProgress and leaves its clock alone, so a new phase shows
    // at once.
    m_progress.phase = phase;
    emit progressChanged();
}

void ScanService::setProgress(const ScanProgress &progress)
{
    m_progress = progress;
    emit progressChanged();
}

// Writes one setter. The value is stored before the signal, so slots read the new one, and an
// equal value is announced too. Pass true for changesResults where a cached scan that arrives
// later must not replace the value.
#define SWEEPSTEAD_SETTER(Name, member, signal, changesResults)                                                       \
    void ScanService::Name(const decltype(member) &value)                                                             \
    {                                                                                                                  \
        member = value;                                                                                                \
        if (changesResults)                                                                                            \
            ++m_resultsRevision;                                                                                       \
        emit signal();                                                                                                 \
    }

SWEEPSTEAD_SETTER(setFindings, m_results.findings, findingsChanged, true)
SWEEPSTEAD_SETTER(setProjects, m_results.projects, projectsChanged, true)
SWEEPSTEAD_SETTER(setLargeUnknown, m_results.largeUnknown, largeUnknownChanged, true)
SWEEPSTEAD_SETTER(setInstalledItems, m_results.installedItems, installedItemsChanged, true)
SWEEPSTEAD_SETTER(setUnusedFiles, m_results.unusedFiles, unusedFilesChanged, true)
SWEEPSTEAD_SETTER(setSimilarPhotoGroups, m_results.similarPhotoGroups, similarPhotoGroupsChanged, true)
SWEEPSTEAD_SETTER(setToolInventory, m_results.toolInventory, toolInventoryChanged, true)
void ScanService::setSpaceMap(const SpaceMapReport &value)
{
    m_results.spaceMap = value;
    // The roots are kept as coveringChildren returns them, so readers of the map may see other
    // roots than the caller passed.
    m_results.spaceMap.roots = SpaceBucket::coveringChildren(value.roots);
    ++m_resultsRevision;
    emit spaceMapChanged();
}

// The constructor sets the volume statistics right after asking for the cached scan. If they
// counted as a change of the results, the revision would have moved before the answer came and the
// cached scan would never be shown.
SWEEPSTEAD_SETTER(setErrorMessage, m_errorMessage, errorMessageChanged, false)
SWEEPSTEAD_SETTER(setLastScanDate, m_lastScanDate, lastScanDateChanged, true)
SWEEPSTEAD_SETTER(setVolumeStats, m_volumeStats, volumeStatsChanged, false)
SWEEPSTEAD_SETTER(setIgnoreStore, m_results.ignoreStore, ignoreStoreChanged, false)
SWEEPSTEAD_SETTER(setBrowsePath, m_browsePath, browsePathChanged, false)
#undef SWEEPSTEAD_SETTER

void ScanService::setInsights(const QList<ReclaimInsight> &insights)
{
    ++m_insightsRanking; // a ranking still running is older than this list
    ++m_resultsRevision;
    m_results.insights = insights;
    emit insightsChanged();
}

void ScanService::setShowingCachedResults(bool showing)
{
    // Both startScan and a restore call this whatever the flag was, so only a real change is
    // announced.
    if (m_showingCachedResults == showing)
        return;
    m_showingCachedResults = showing;
    emit showingCachedResultsChanged();
}

void ScanService::setBrowseState(const std::optional<QString> &path, const QList<SpaceBucket> &children,
                                 qint64 parentSize)
{
    // A slot on browsePathChanged still reads the children and size of the folder before; the
    // three values agree only from browseParentSizeChanged on.
    setBrowsePath(path);
    m_browseChildren = children;
    emit browseChildrenChanged();
    m_browseParentSize = parentSize;
    emit browseParentSizeChanged();
}

void ScanService::setBrowsingFolder(bool browsing)
{
    if (m_isBrowsingFolder == browsing)
        return;
    m_isBrowsingFolder = browsing;
    emit isBrowsingFolderChanged();
}

void ScanService::raiseBrowseGeneration()
{
    ++m_browseGeneration;
    emit browseGenerationChanged();
}
