/*
 * Keeps the scan's results in step with the disk and the user's choices after a scan: ignoring,
 * trashing, putting back, running removers. A method copies what it needs from m_results on the
 * GUI thread; disk work then goes through runUpkeep to one background thread, and its apply step
 * changes m_results back on the service's side. Since the results may move on meanwhile, apply
 * steps look entries up again by id or path, and map changes are dropped when m_scanGeneration
 * differs. What the cache keeps is saved through saveOnceRanked, after the new ranking is in. For
 * Put Back, rememberReclaimed must run while the results still list the item, and the removal
 * after it marks that record.
 */
#include "platform/FutureThen.h"
#include "platform/PathUtils.h"
#include "rules/FileSizer.h"
#include "scan/DeveloperRuleIds.h"
#include "scan/InventoryServices.h"
#include "scan/QueryHelpers.h"
#include "scan/ReclaimInsights.h"
#include "scan/ResultOrderings.h"
#include "scan/ResultQueries.h"
#include "scan/ScanFiles.h"
#include "scan/ScanResultCache.h"
#include "scan/ScanService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <type_traits>

namespace {

// One thread for all upkeep work, so measurements, rankings and cache saves
// run, and their results arrive, in the order the user's actions asked for
// them; the later of two cache saves is always the one that stays.
QThreadPool &upkeepPool()
{
    // Created on first use and never deleted, so no destructor waits for running work at exit. The
    // waiting, with a time limit, is done by settleUpkeepBeforeQuit.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        // An idle thread ends after 30 seconds and the pool starts another when work comes; with a
        // maximum of one, the order of the work is kept all the same.
        p->setExpiryTimeout(30'000);
        return p;
    }();
    return *pool;
}

// Gives -1 when the id is not listed. Apply steps search again with it instead of keeping an index
// from before the background work, because findings are sorted by size and an index goes stale
// with the next change.
qsizetype indexOfFinding(const QList<Finding> &findings, const QUuid &id)
{
    for (qsizetype i = 0; i < findings.size(); ++i)
        if (findings.at(i).id == id)
            return i;
    return -1;
}

// The changed paths standardised, each once, without those inside another
// (measuring the outer one takes them in).
QList<ResultUpkeep::ChangedPath> outermostChanged(const QList<ResultUpkeep::ChangedPath> &changed)
{
    // No path in kept lies inside another after each round. With /a/b, /a and /a/c coming in that
    // order, /a/b is kept first, /a then pushes it out, and /a/c is skipped because /a covers it.
    QList<ResultUpkeep::ChangedPath> kept;
    for (const ResultUpkeep::ChangedPath &c : changed) {
        const QString path = standardizePath(c.path);
        if (path.isEmpty())
            continue;
        const auto covers = [&path](const ResultUpkeep::ChangedPath &other) {
            return PathMatch::isSameOrInside(path, other.path);
        };
        // An equal path counts as covered too, so of two entries for the same path the first
        // stays, with its own before figure.
        if (std::any_of(kept.cbegin(), kept.cend(), covers))
            continue;
        kept.removeIf([&path](const ResultUpkeep::ChangedPath &other) { return PathMatch::isSameOrInside(other.path, path); });
        kept.append({path, c.before});
    }
    return kept;
}

qsizetype indexOfItem(const QList<InstalledItem> &items, const QString &id)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i).id == id)
            return i;
    return -1;
}

} // namespace

// MARK: running upkeep work

template <typename Work, typename Apply>
auto ScanService::runUpkeep(Work work, Apply apply)
{
    using Value = std::invoke_result_t<Work>;
    // Counted up before the work is queued and down before apply runs. Work that apply starts
    // therefore adds its own count, and settleUpkeepBeforeQuit goes on until the whole chain is
    // done.
    ++m_upkeepInFlight;
    // The work runs on the pool's thread, so it must carry copies of its input and leave m_results
    // alone. What apply returns becomes the value of the future handed to the caller.
    return thenOn(QtConcurrent::run(&upkeepPool(), std::move(work)), this,
                  [this, apply = std::move(apply)](Value value) {
                      --m_upkeepInFlight;
                      return apply(std::move(value));
                  });
}

ScanService::InsightsBuilder ScanService::defaultInsightsBuilder() { return ReclaimInsights::build; }

// An empty builder is allowed: recomputeInsights then keeps the present insights and starts no
// background work.
void ScanService::setInsightsBuilder(InsightsBuilder builder) { m_insightsBuilder = std::move(builder); }

void ScanService::recomputeInsights()
{
    assertGuiThread();
    // Each request takes the next number and applyInsights drops an answer whose number is no
    // longer the newest. Of three requests in quick succession, the answers to the first two
    // change nothing.
    const quint64 ranking = ++m_insightsRanking;
    const qint64 generation = m_scanGeneration;
    if (!m_insightsBuilder) {
        // The present list is applied to itself, so no signal is sent, but a cache save that waits
        // for a ranking still goes out.
        applyInsights(ranking, generation, m_results.insights);
        return;
    }
    // The builder runs while m_results may change, so its input is copied here. Findings, photo
    // groups and installed items go in as their visible lists, projects and map roots whole, with
    // the ignore store beside them.
    const InsightsBuilder builder = m_insightsBuilder;
    const QList<SpaceBucket> roots = m_results.spaceMap.roots;
    const QList<Finding> findings = ResultQueries::visibleFindings(m_results);
    const QList<Project> projects = m_results.projects;
    const QList<SimilarPhotoGroup> groups = ResultQueries::visibleSimilarPhotoGroups(m_results);
    const QList<InstalledItem> items = ResultQueries::visibleInstalledItems(m_results);
    const IgnoreStore store = m_results.ignoreStore;
    runUpkeep([=] { return builder(roots, findings, projects, groups, items, store); },
              [this, ranking, generation](const QList<ReclaimInsight> &insights) {
                  applyInsights(ranking, generation, insights);
              });
}

void ScanService::applyInsights(quint64 ranking, qint64 scanGeneration, const QList<ReclaimInsight> &insights)
{
    if (ranking != m_insightsRanking)
        return; // a newer ranking (or a scan's own list) replaced this one
    // Insights computed from an earlier scan's results must not replace the present ones. Such an
    // answer can still release a waiting save below, because the save reads m_results as it is
    // then.
    const bool changed = scanGeneration == m_scanGeneration && insights != m_results.insights;
    if (changed) {
        // The revision and the list both change before the signal, so a slot called directly by
        // insightsChanged finds them up to date.
        ++m_resultsRevision;
        m_results.insights = insights;
        emit insightsChanged();
    }
    // The cache keeps the insights too: a new ranking is saved like any
    // other change of what it keeps.
    if (m_cacheSavePending || changed) {
        // Cleared even when the save is then skipped, so a request made during a scan is not
        // carried over to a later ranking.
        m_cacheSavePending = false;
        // A running scan writes the cache itself when it ends; a stopped or
        // failed one leaves the last complete scan there.
        if (!m_isScanning && !m_resultsIncomplete)
            saveLastScanCacheSoon();
    }
}

// Sets the flag first, because without a builder recomputeInsights reaches applyInsights before it
// returns. With a builder, a replaced ranking returns there before it looks at the flag, so
// several calls in a row lead to one save, made after the newest ranking.
void ScanService::saveOnceRanked()
{
    m_cacheSavePending = true;
    recomputeInsights();
}

void ScanService::settleUpkeepBeforeQuit(int milliseconds)
{
    // The upkeep's answers come back through watchers owned by the service;
    // with no event loop left to deliver them, they are delivered here.
    // Applying one may start more (a ranking after a measurement).
    QDeadlineTimer deadline(milliseconds);
    // Each round waits for the pool, then delivers the answers. A ranking started by a delivered
    // measurement raises the count again and gets the next round, as long as time is left.
    while (m_upkeepInFlight > 0 && !deadline.hasExpired()) {
        // At least 1 ms is passed: remainingTime is 0 once the deadline has gone by and -1 for one
        // that never expires, and waitForDone takes -1 as no limit at all.
        upkeepPool().waitForDone(int(std::max<qint64>(1, deadline.remainingTime())));
        // The watchers are gathered before the first one is served, since delivering an answer can
        // delete a watcher or add a new child and so upset a loop over children(). A watcher
        // deleted meanwhile reads as null and is skipped; a new one is found in the next round.
        QList<QPointer<QObject>> watchers;
        for (QObject *child : children())
            if (qobject_cast<QFutureWatcherBase *>(child))
                watchers.append(child);
        for (const QPointer<QObject> &watcher : std::as_const(watchers))
            if (watcher)
                QCoreApplication::sendPostedEvents(watcher);
    }
}

void ScanService::saveLastScanCacheSoon()
{
    // Through the one background writer, so saves land in the order the
    // results changed, whoever asked for them.
    ScanResultCache::saveInBackground(m_results.spaceMap, m_results.insights, m_results.findings, m_lastScanDate);
}

// MARK: ignoring a path

void ScanService::ignore(const QString &path)
{
    assertGuiThread();
    m_results.ignoreStore.add(path);
    emit ignoreStoreChanged();

    // Every filtered list is worked out before the first setter runs, so they all start from the
    // same results with the new path already in the store. The entries then leave the lists
    // themselves, and the findings saved with the cache go without them too.
    const IgnoreStore &store = m_results.ignoreStore;
    const QList<Finding> findings = ResultQueries::visibleFindings(m_results);
    const QList<PathSize> large = QueryHelpers::filtered(
        m_results.largeUnknown, [&store](const PathSize &item) { return !store.isIgnored(item.path); });
    // An installed item is judged by its primaryPath alone; an ignored path among its associated
    // files does not take it off the list.
    const QList<InstalledItem> items = QueryHelpers::filtered(
        m_results.installedItems, [&store](const InstalledItem &item) { return !store.isIgnored(item.primaryPath); });
    const QList<UnusedFile> files = QueryHelpers::filtered(
        m_results.unusedFiles, [&store](const UnusedFile &file) { return !store.isIgnored(file.path); });
    const QList<SimilarPhotoGroup> groups = ResultUpkeep::groupsWithoutIgnored(m_results.similarPhotoGroups, m_results.ignoreStore);

    setFindings(findings);
    setLargeUnknown(large);
    setInstalledItems(items);
    setUnusedFiles(files);
    setSimilarPhotoGroups(groups);
    saveOnceRanked();
}

// MARK: reclaimed findings and space-map folders

void ScanService::afterReclaim(const QString &path, qint64 remainingBytes, std::optional<qint64> freedBytes)
{
    // Less than one byte remaining counts as nothing left, and the finding is dropped. With a
    // remainder the finding stays, and its new size is the caller's to set beforehand, as
    // remeasureReclaimed does. The ranking and the save follow in both cases.
    assertGuiThread();
    const QString standard = standardizePath(path);
    // The findings only: what a remover left of the folder (even nothing
    // but the folder itself) is the map's to measure.
    if (remainingBytes < 1)
        dropReclaimedFindings({{standard, freedBytes}});
    saveOnceRanked();
}

void ScanService::removeReclaimedPaths(const QStringList &paths)
{
    // The bytes stay unset here, which makes dropReclaimedFindings look up what the results know
    // of each path.
    QList<ResultUpkeep::ReclaimedPath> reclaimed;
    for (const QString &path : paths)
        reclaimed.append({path, std::nullopt});
    removeReclaimed(reclaimed);
}

void ScanService::removeReclaimedPaths(const QList<ResultUpkeep::ReclaimedPath> &reclaimed) { removeReclaimed(reclaimed); }

void ScanService::removeReclaimed(QList<ResultUpkeep::ReclaimedPath> reclaimed)
{
    // The findings go first, and the list that comes back has its bytes filled in from the results
    // as they were before the drop. Looked up afterwards, a path's own finding would no longer be
    // there to give its size.
    removeFromSpaceMap(dropReclaimedFindings(std::move(reclaimed)));
}

QList<ResultUpkeep::ReclaimedPath> ScanService::dropReclaimedFindings(QList<ResultUpkeep::ReclaimedPath> reclaimed)
{
    assertGuiThread();
    // Nested paths are reduced to the outer ones before anything is subtracted; with both /a and
    // /a/b in the list, a finding around them would otherwise shrink by /a/b twice.
    reclaimed = ResultUpkeep::outermost(reclaimed);
    // Has to run before the findings are rebuilt below, as knownBytesAt reads them. Bytes the
    // caller gave are left as they are.
    for (ResultUpkeep::ReclaimedPath &r : reclaimed)
        if (!r.bytes)
            r.bytes = ResultUpkeep::knownBytesAt(r.path, m_results.findings, m_results.spaceMap.roots);

    QList<Finding> findings;
    for (const Finding &finding : m_results.findings) {
        const QString path = standardizePath(finding.path);
        // A finding at a reclaimed path or inside one goes as a whole; the loop below deals with a
        // finding that lies around one.
        const bool removed = std::any_of(reclaimed.cbegin(), reclaimed.cend(), [&](const ResultUpkeep::ReclaimedPath &r) {
            return PathMatch::isSameOrInside(path, r.path);
        });
        if (removed)
            continue;
        // The copy carries the result from one reclaimed path to the next, so a finding around
        // several of them shrinks once for each. Bytes that are still unknown count as 0.
        Finding kept = finding;
        for (const ResultUpkeep::ReclaimedPath &r : reclaimed)
            if (ResultUpkeep::isStrictlyInside(r.path, path))
                kept = ResultUpkeep::shrinkContaining(kept, r.path, r.bytes.value_or(0));
        findings.append(kept);
    }
    // A finding that shrank takes its place by its new size.
    ResultOrderings::sortFindingsBySize(findings);
    setFindings(findings);
    return reclaimed;
}

void ScanService::removeFromSpaceMap(const QList<ResultUpkeep::ReclaimedPath> &reclaimed)
{
    assertGuiThread();
    // followTrashMoves comes here directly with its moves as they were made, so nesting and path
    // form are settled here as well as in dropReclaimedFindings.
    QList<ResultUpkeep::ReclaimedPath> paths = ResultUpkeep::outermost(reclaimed);
    for (ResultUpkeep::ReclaimedPath &r : paths) {
        r.path = standardizePath(r.path);
        if (!r.bytes) {
            // A folder of the map leaves by its share; anything else by what the results knew of it.
            const std::optional<SpaceBucket> bucket = SpaceBucket::find(m_results.spaceMap.roots, r.path);
            // For a folder the map lists, two figures differ: bytes is its reclaimable part,
            // mapBytes its whole size. A folder of 500 with 300 reclaimable leaves with bytes 300
            // and mapBytes 500, unless the caller had already given them.
            r.bytes = bucket ? bucket->reclaimable()
                             : ResultUpkeep::knownBytesAt(r.path, m_results.findings, m_results.spaceMap.roots);
            if (bucket && !r.mapBytes)
                r.mapBytes = bucket->size;
        }
        // Put Back grows the map again only by what left it.
        const auto remembered = m_reclaimedResults.find(r.path);
        if (remembered != m_reclaimedResults.end())
            remembered->mapShrunk = true;
    }
    SpaceMapReport spaceMap = m_results.spaceMap;
    spaceMap.roots = ResultUpkeep::pruneBuckets(m_results.spaceMap.roots, paths);
    setSpaceMap(spaceMap);
    // A project around a reclaimed path (its node_modules, its build folder)
    // is that much smaller.
    QList<Project> projects = m_results.projects;
    // The change is negative here. restoreReclaimed passes the measured size as a positive one to
    // the same function, which is how a project gets its size back.
    for (const ResultUpkeep::ReclaimedPath &r : std::as_const(paths))
        projects = ResultUpkeep::projectsResizedAround(projects, r.path, -r.bytes.value_or(0));
    if (projects != m_results.projects) {
        ResultOrderings::sortProjectsBySizeThenName(projects);
        setProjects(projects);
    }
    // The map is part of the last scan kept on disk, and of the ranking.
    saveOnceRanked();
}

void ScanService::followTrashMoves(const QList<TrashedItem> &moved)
{
    assertGuiThread();
    // An item leaves its old place and arrives at its Trash path with the same bytes and share, so
    // the space moves within the map instead of vanishing from it. An item without a Trash path
    // only leaves.
    QList<ResultUpkeep::ReclaimedPath> left;
    QList<ResultUpkeep::ReclaimedPath> arrived;
    for (const TrashedItem &item : moved) {
        left.append({item.originalPath, item.bytes, item.share});
        if (item.trashPath)
            arrived.append({*item.trashPath, item.bytes, item.share});
    }
    if (left.isEmpty())
        return;
    removeFromSpaceMap(left);
    addToSpaceMap(arrived);
}

QFuture<void> ScanService::remeasureInSpaceMap(const QList<ResultUpkeep::ChangedPath> &changed)
{
    assertGuiThread();
    const QList<ResultUpkeep::ChangedPath> paths = outermostChanged(changed);
    // A ready future stands for nothing to do, so the caller can wait on the result in either
    // case.
    if (paths.isEmpty() || m_isScanning)
        return QtFuture::makeReadyFuture();
    // Goes by index with paths: entry i holds what the map lists within paths[i]. It is read here
    // because the worker must not touch m_results.
    QList<QStringList> inside;
    for (const ResultUpkeep::ChangedPath &c : paths)
        inside.append(ResultUpkeep::listedInside(m_results.spaceMap.roots, c.path));
    const qint64 generation = m_scanGeneration;
    return runUpkeep(
        [paths, inside] {
            QList<ResultUpkeep::MapMeasurement> measured;
            for (qsizetype i = 0; i < paths.size(); ++i)
                measured.append(ResultUpkeep::measureForMap(paths.at(i).path, inside.at(i)));
            return measured;
        },
        [this, paths, generation](const QList<ResultUpkeep::MapMeasurement> &measured) {
            // If the new measurements leave both map and projects as they were, there is neither a
            // ranking nor a save.
            if (applyMapChanges(generation, paths, measured))
                saveOnceRanked();
        });
}

// Changes the caller's copies of roots and projects, not m_results, so each path of a batch builds
// on the ones before it and the setters run once at the end. A path that the map does not list and
// that has no figure from before is skipped, as there is nothing to compare the new measurement
// with.
void ScanService::applyMapChange(QList<SpaceBucket> &roots, QList<Project> &projects, const QString &path,
                                 const std::optional<FileSizer::Measurement> &before,
                                 const ResultUpkeep::MapMeasurement &measured)
{
    // What the map held there: its own folder's figures, else what was
    // measured before the change.
    FileSizer::Measurement held;
    if (const std::optional<SpaceBucket> bucket = SpaceBucket::find(roots, path))
        held = {bucket->reclaimable(), 0, bucket->size};
    else if (before)
        held = *before;
    else
        return;
    roots = ResultUpkeep::remeasuredBuckets(roots, path, held, measured);
    // Projects around the path change by the difference. With 800 held and 300 measured now, they
    // get -500; with no measurement now, which counts as nothing there, they get -800.
    const qint64 freedNow = measured.now ? measured.now->bytes : 0;
    projects = ResultUpkeep::projectsResizedAround(projects, path, freedNow - held.bytes);
    if (!measured.now) {
        // Put Back grows the map again only by what left it.
        const auto remembered = m_reclaimedResults.find(path);
        if (remembered != m_reclaimedResults.end())
            remembered->mapShrunk = true;
    }
}

// The two lists belong together by index and need the same length. The result tells whether
// anything was set; saving is left to the caller, and those that save in any case ignore it.
bool ScanService::applyMapChanges(qint64 generation, const QList<ResultUpkeep::ChangedPath> &changed,
                                  const QList<ResultUpkeep::MapMeasurement> &measured)
{
    // A scan since then measures the whole map anew.
    if (generation != m_scanGeneration || m_isScanning)
        return false;
    // Working copies, compared with the results further down, so a setter runs only for a list
    // that really differs.
    QList<SpaceBucket> roots = m_results.spaceMap.roots;
    QList<Project> projects = m_results.projects;
    for (qsizetype i = 0; i < changed.size(); ++i)
        applyMapChange(roots, projects, changed.at(i).path, changed.at(i).before, measured.at(i));
    bool applied = false;
    if (roots != m_results.spaceMap.roots) {
        SpaceMapReport spaceMap = m_results.spaceMap;
        spaceMap.roots = roots;
        setSpaceMap(spaceMap);
        applied = true;
    }
    if (projects != m_results.projects) {
        ResultOrderings::sortProjectsBySizeThenName(projects);
        setProjects(projects);
        applied = true;
    }
    return applied;
}

void ScanService::addToSpaceMap(const QList<ResultUpkeep::ReclaimedPath> &arrived)
{
    assertGuiThread();
    // A batch lands in one Trash folder: the folders around it grow once, by
    // the batch's share and freed bytes, however many items it holds.
    struct Arrival {
        QString anyItem;
        qint64 share = 0;
        qint64 freed = 0;
    };
    // Keyed by the parent folder of each item, so a batch that went to several Trash folders gives
    // one growth for each of them.
    QHash<QString, Arrival> byFolder;
    for (const ResultUpkeep::ReclaimedPath &item : arrived) {
        const QString path = standardizePath(item.path);
        // The share falls back to the bytes, and these to 0. An item is skipped when both are
        // below 1; one with a share but no freed bytes still counts, as it takes up room in the
        // folder.
        const qint64 share = item.mapBytes.value_or(item.bytes.value_or(0));
        if (path.isEmpty() || (share < 1 && item.bytes.value_or(0) < 1))
            continue;
        Arrival &arrival = byFolder[deletingLastPathComponent(path)];
        // Any item of the batch will do, since growAround needs a path only to find the folders
        // around it and all items here have the same parent. Three items with shares 10, 20 and 30
        // make one growth of 60.
        arrival.anyItem = path;
        arrival.share += share;
        arrival.freed += std::max<qint64>(0, item.bytes.value_or(0));
    }
    if (byFolder.isEmpty())
        return;
    SpaceMapReport spaceMap = m_results.spaceMap;
    for (const Arrival &arrival : std::as_const(byFolder))
        spaceMap.roots = ResultUpkeep::growAround(spaceMap.roots, arrival.anyItem, arrival.share, arrival.freed);
    setSpaceMap(spaceMap);
    saveOnceRanked();
}

// MARK: putting back

void ScanService::rememberReclaimed(const QList<ResultUpkeep::ReclaimedPath> &reclaimed)
{
    assertGuiThread();
    for (const ResultUpkeep::ReclaimedPath &r : reclaimed) {
        const QString path = standardizePath(r.path);
        if (path.isEmpty())
            continue;
        ResultUpkeep::ReclaimedResults taken =
            ResultUpkeep::reclaimedAt(path, m_results.findings, m_results.spaceMap.roots, m_results.largeUnknown,
                                      m_results.projects, m_results.unusedFiles, m_results.installedItems);
        // restoreReclaimed takes this figure off the session's deleted bytes. Unknown or negative
        // bytes become 0, which leaves those totals alone.
        taken.bytes = std::max<qint64>(0, r.bytes.value_or(0));
        // A second reclaim of the same path replaces the earlier record together with its
        // mapShrunk mark.
        m_reclaimedResults.insert(path, taken);
    }
}

void ScanService::rememberRemoverTook(const Finding &old, const ResultUpkeep::NativeRefresh &refresh)
{
    // The children the remover took, each as a Trash move's item: an
    // in-process remover moves them to the Trash, and Put Back lists them
    // in their finding again. Their bytes add up to what the remover freed.
    QList<FindingChild> gone;
    for (const FindingChild &child : old.children)
        if (!refresh.keep || std::none_of(refresh.finding.children.cbegin(), refresh.finding.children.cend(),
                                          [&](const FindingChild &c) { return c.path == child.path; }))
            gone.append(child);
    // Shares out the freed bytes: each child gets at most its own size and the last one what is
    // left. With 100 freed and children of 60, 30 and 25, they get 60, 30 and 10; with 200 freed,
    // the last gets 110.
    qint64 left = refresh.freed;
    for (qsizetype i = 0; i < gone.size(); ++i) {
        const QString path = standardizePath(gone.at(i).path);
        if (path.isEmpty())
            continue;
        const qint64 bytes = i + 1 == gone.size() ? left : std::min(left, gone.at(i).size);
        left -= std::max<qint64>(0, bytes);
        rememberReclaimed({{path, std::max<qint64>(0, bytes)}});
        // The record was gathered by path, so it can lack this finding when the child lies outside
        // the finding's folder. It is added here, unless its id is there already, so that Put Back
        // knows where the child belongs.
        ResultUpkeep::ReclaimedResults &taken = m_reclaimedResults[path];
        if (std::none_of(taken.containing.cbegin(), taken.containing.cend(),
                         [&](const Finding &f) { return f.id == old.id; }))
            taken.containing.append(old);
    }
}

QFuture<void> ScanService::restoreReclaimed(const QString &path, const std::optional<QString> &trashPath)
{
    assertGuiThread();
    const QString standard = standardizePath(path);
    // Without a record of this session's move (it was made before a restart,
    // or a scan since dropped it), the map shown lacks the item at its place
    // all the same: what was restored grows the folders around it.
    const bool movedThisSession = m_reclaimedResults.contains(standard);
    // Taken out before the early returns, so the same move lowers the session's totals once,
    // however often Put Back is called for the path.
    const ResultUpkeep::ReclaimedResults remembered = m_reclaimedResults.take(standard);
    if (trashPath)
        m_sessionTrashMoves.remove(*trashPath);
    if (remembered.bytes > 0 && m_sessionDeletedBytes > 0) {
        // With 1000 deleted, 700 of it trashed, and 300 put back, 700 and 400 remain. The limits
        // keep the Trash share between 0 and the deleted total.
        m_sessionDeletedBytes = std::max<qint64>(0, m_sessionDeletedBytes - remembered.bytes);
        // Put Back undoes a Trash move: the Trash share drops with it.
        m_sessionTrashedBytes = std::clamp<qint64>(m_sessionTrashedBytes - remembered.bytes, 0, m_sessionDeletedBytes);
        emit sessionDeletedBytesChanged();
    }
    if (standard.isEmpty())
        return QtFuture::makeReadyFuture();
    // The session's totals are adjusted by now; the lists are left as they are while a scan is
    // running.
    if (m_isScanning)
        return QtFuture::makeReadyFuture();
    // Findings inside the item are sized by their own measurement.
    QStringList inside;
    for (const Finding &finding : remembered.findings) {
        const QString findingPath = standardizePath(finding.path);
        if (findingPath != standard && !inside.contains(findingPath))
            inside.append(findingPath);
    }
    const qint64 generation = m_scanGeneration;
    const QString fromTrash = trashPath ? standardizePath(*trashPath) : QString();
    return runUpkeep(
        [standard, inside] { return ResultUpkeep::measureWithInside(standard, inside); },
        [this, standard, fromTrash, remembered, movedThisSession, generation](const ResultUpkeep::PathMeasurement &measured) {
            // Nothing there, or a file all of whose blocks another name
            // holds too: measured.size (what removing it frees) is 0, its
            // share is not.
            if ((measured.size < 1 && measured.share < 1) || generation != m_scanGeneration || m_isScanning)
                return;
            const auto isAt = [&standard](const QString &p) { return standardizePath(p) == standard; };
            // A finding that held the item as a child (a remover's finding
            // holds items that lie outside its own folder) is the same
            // finding while its id or its path is.
            const auto heldIt = [&remembered](const Finding &finding, const QString &findingPath) {
                return std::any_of(remembered.containing.cbegin(), remembered.containing.cend(), [&](const Finding &old) {
                    return old.id == finding.id || standardizePath(old.path) == findingPath;
                });
            };
            // Paths and ids of the findings present now. The two loops after this one use them to
            // bring back only findings that are missing.
            QSet<QString> listed;
            QSet<QUuid> listedIds;
            QList<Finding> findings;
            for (const Finding &finding : m_results.findings) {
                const QString findingPath = standardizePath(finding.path);
                listed.insert(findingPath);
                listedIds.insert(finding.id);
                // A finding that neither lies around the item nor held it as a child is passed on
                // unchanged.
                if (!ResultUpkeep::isStrictlyInside(standard, findingPath) && !heldIt(finding, findingPath)) {
                    findings.append(finding);
                    continue;
                }
                // Around the item: it grows, and the children it had there return.
                QList<FindingChild> children = finding.children;
                QStringList candidates = finding.purgeCandidates;
                // Children return only from a remembered finding with the same path or id, only if
                // they lie at or inside the restored path, and only if they are not listed now.
                // The children the finding has at present stay as they are.
                for (const Finding &old : remembered.containing) {
                    if (standardizePath(old.path) != findingPath && old.id != finding.id)
                        continue;
                    for (const FindingChild &child : old.children)
                        if (PathMatch::isSameOrInside(standardizePath(child.path), standard)
                            && !std::any_of(children.cbegin(), children.cend(),
                                            [&](const FindingChild &c) { return c.path == child.path; })) {
                            FindingChild back = child;
                            // The item itself takes its fresh measurement; a child deeper inside
                            // it keeps the size it was remembered with.
                            if (isAt(child.path))
                                back.size = measured.size;
                            children.append(back);
                        }
                    for (const QString &candidate : old.purgeCandidates)
                        if (PathMatch::isSameOrInside(standardizePath(candidate), standard)
                            && !candidates.contains(candidate))
                            candidates.append(candidate);
                }
                ResultOrderings::sortChildrenBySize(children);
                // The whole finding grows by the item's measured size, not by the sum of its
                // returned children: a finding of 400 with an item of 150 put back becomes 550.
                findings.append(finding.withChildren(children, finding.size + measured.size, candidates));
            }
            // A finding around the item that went with its last child comes
            // back with the children put back.
            for (const Finding &old : remembered.containing) {
                const QString oldPath = standardizePath(old.path);
                if (listed.contains(oldPath) || listedIds.contains(old.id))
                    continue;
                QList<FindingChild> children;
                // Summed from the children that return, not taken from old.size, as the finding's
                // other children are still gone.
                qint64 size = 0;
                for (const FindingChild &child : old.children)
                    if (PathMatch::isSameOrInside(standardizePath(child.path), standard)) {
                        FindingChild back = child;
                        if (isAt(child.path))
                            back.size = measured.size;
                        size += back.size;
                        children.append(back);
                    }
                if (children.isEmpty())
                    continue;
                QStringList candidates;
                for (const QString &candidate : old.purgeCandidates)
                    if (PathMatch::isSameOrInside(standardizePath(candidate), standard))
                        candidates.append(candidate);
                // Marked as listed at once, so neither a second remembered finding at this path
                // nor the loop below adds it again.
                listed.insert(oldPath);
                findings.append(old.withChildren(children, size, candidates));
            }
            for (const Finding &finding : remembered.findings) {
                const QString findingPath = standardizePath(finding.path);
                // The finding at the item takes the item's own size, one inside it the size
                // measured for its path. A path without a measurement gives 0 and its finding does
                // not come back.
                const qint64 size = findingPath == standard ? measured.size : measured.inside.value(findingPath);
                if (!listed.contains(findingPath) && size >= 1)
                    findings.append(finding.withSize(size));
            }
            ResultOrderings::sortFindingsBySize(findings);
            setFindings(findings);

            // The item leaves the folders around its Trash path by its share,
            // as it arrived there, then those around its place grow by it;
            // the projects around it grow back with the map.
            QList<Project> projects = m_results.projects;
            SpaceMapReport spaceMap = m_results.spaceMap;
            if (!fromTrash.isEmpty())
                spaceMap.roots = ResultUpkeep::pruneBuckets(spaceMap.roots, {{fromTrash, measured.size, measured.share}});
            // An item moved in this session grows the map only if the map had shrunk for it, else
            // it would be counted twice. An item without a record grows it in any case.
            if (remembered.mapShrunk || !movedThisSession) {
                spaceMap.roots =
                    ResultUpkeep::restoreBuckets(spaceMap.roots, standard, measured.share, measured.size, remembered);
                projects = ResultUpkeep::projectsResizedAround(projects, standard, measured.size);
            }
            if (spaceMap != m_results.spaceMap)
                setSpaceMap(spaceMap);

            QList<UnusedFile> unused = m_results.unusedFiles;
            for (const UnusedFile &file : remembered.unusedFiles)
                if (!std::any_of(unused.cbegin(), unused.cend(), [&](const UnusedFile &u) { return u.path == file.path; }))
                    unused.append(file);
            // The list can only have grown here, so comparing the lengths is enough to tell a
            // change.
            if (unused.size() != m_results.unusedFiles.size()) {
                ResultOrderings::sortUnusedFilesBySize(unused);
                setUnusedFiles(unused);
            }

            QList<PathSize> large = m_results.largeUnknown;
            // Taken by value, since the entry at the restored path gets its measured size before
            // it is added.
            for (PathSize item : remembered.largeUnknown)
                if (!std::any_of(large.cbegin(), large.cend(), [&](const PathSize &l) { return l.path == item.path; })) {
                    if (isAt(item.path))
                        item.size = measured.size;
                    large.append(item);
                }
            ResultOrderings::sortPathSizesBySize(large);
            setLargeUnknown(large);

            // Projects around the item were resized above; this adds those that had gone with it.
            // A project whose root is the item itself takes the measured size, one deeper inside
            // keeps its remembered size. Both changes are then set together.
            for (const Project &project : remembered.projects)
                if (!std::any_of(projects.cbegin(), projects.cend(),
                                 [&](const Project &p) { return p.rootPath == project.rootPath; }))
                    projects.append(isAt(project.rootPath) ? project.withSize(measured.size) : project);
            ResultOrderings::sortProjectsBySizeThenName(projects);
            setProjects(projects);

            // Installed apps: an install put back is listed again, a leftover
            // or data bucket returns to its app.
            const QList<InstalledItem> items =
                ResultUpkeep::installedItemsPutBack(m_results.installedItems, standard, remembered.installedItems);
            if (items != m_results.installedItems)
                setInstalledItems(items);

            saveOnceRanked();
        });
}

QFuture<qint64> ScanService::remeasureReclaimed(const QString &path, qint64 bytesBefore)
{
    assertGuiThread();
    const QString standard = standardizePath(path);
    // Findings inside the path are resized by their own measurement, never
    // by that of the folder around them.
    QStringList inside;
    for (const Finding &finding : m_results.findings) {
        const QString findingPath = standardizePath(finding.path);
        if (ResultUpkeep::isStrictlyInside(findingPath, standard) && !inside.contains(findingPath))
            inside.append(findingPath);
    }
    const QStringList listed = ResultUpkeep::listedInside(m_results.spaceMap.roots, standard);
    // Both figures come from one background job: the map's measurement is made first, and the
    // finding's is built on it, with a separate measurement for each finding inside.
    struct Measured {
        ResultUpkeep::PathMeasurement finding;
        ResultUpkeep::MapMeasurement map;
    };
    return runUpkeep(
        [standard, inside, listed] {
            Measured measured;
            measured.map = ResultUpkeep::measureForMap(standard, listed);
            measured.finding = ResultUpkeep::measureWithInside(measured.map.now, inside);
            return measured;
        },
        [this, standard, bytesBefore, generation = m_scanGeneration](const Measured &both) {
            const ResultUpkeep::PathMeasurement &measured = both.finding;
            const qint64 freed = ResultUpkeep::freedBetween(bytesBefore, measured.size);
            // The map takes what is there now; a folder the remover emptied
            // stays in it. A scan since then measured the map anew.
            // (saved with the findings below)
            applyMapChanges(generation, {{standard, FileSizer::Measurement{bytesBefore, 0, bytesBefore}}}, {both.map});
            // Nothing is left at the path, so afterReclaim drops the finding there and those
            // inside it, and shrinks the ones around it by the freed bytes.
            if (measured.size < 1) {
                afterReclaim(standard, 0, freed);
                return freed;
            }
            QList<Finding> findings;
            for (const Finding &finding : m_results.findings) {
                const QString findingPath = standardizePath(finding.path);
                // The finding at the path takes the new total, those inside take their own
                // measurement or go when it is 0, and all others stay. A finding inside that was
                // not listed when the work began has no measurement and stays as well.
                if (findingPath == standard) {
                    findings.append(finding.withSize(measured.size));
                } else if (measured.inside.contains(findingPath)) {
                    const qint64 size = measured.inside.value(findingPath);
                    if (size >= 1)
                        findings.append(finding.withSize(size));
                } else {
                    findings.append(finding);
                }
            }
            ResultOrderings::sortFindingsBySize(findings);
            setFindings(findings);
            // With bytes remaining, this call drops no finding and serves to rank and save the
            // sizes just set.
            afterReclaim(standard, measured.size);
            return freed;
        });
}

void ScanService::dropReclaimedChildren(const QUuid &findingId, const QStringList &reclaimedPaths)
{
    assertGuiThread();
    const qsizetype index = indexOfFinding(m_results.findings, findingId);
    if (index < 0)
        return;
    QList<Finding> findings = m_results.findings;
    // An empty result means that nothing of the finding is left, and it is removed; the order of
    // the others still holds then, so only the shrunk finding calls for a new sort.
    const std::optional<Finding> remaining = findings.at(index).removingPaths(reclaimedPaths);
    if (remaining) {
        findings[index] = *remaining;
        ResultOrderings::sortFindingsBySize(findings);
    } else {
        findings.removeAt(index);
    }
    setFindings(findings);
}

QFuture<void> ScanService::remeasureChild(const QUuid &findingId, const QString &childPath,
                                          const QList<TrashedItem> &trashed)
{
    assertGuiThread();
    const QString standard = standardizePath(childPath);
    // What the map held of the device where it does not list it: the
    // finding's figure of it.
    std::optional<FileSizer::Measurement> held;
    // Read before the Trash moves and the measurement change anything, because it has to be the
    // figure from before the removal.
    const qsizetype at = indexOfFinding(m_results.findings, findingId);
    if (at >= 0)
        for (const FindingChild &child : m_results.findings.at(at).children)
            if (standardizePath(child.path) == standard)
                held = FileSizer::Measurement{child.size, 0, child.size};
    // What went to the Trash moves the map as a Trash move does; without
    // such moves the device's folder is measured again for it.
    const bool followsMoves = !trashed.isEmpty();
    // Applied at once, without waiting for the measurement, which then serves only the size of the
    // child in its finding.
    if (followsMoves)
        followTrashMoves(trashed);
    const QStringList listed = followsMoves ? QStringList() : ResultUpkeep::listedInside(m_results.spaceMap.roots, standard);
    const qint64 generation = m_scanGeneration;
    return runUpkeep([standard, listed] { return ResultUpkeep::measureForMap(standard, listed); },
                     [this, findingId, standard, held, followsMoves, generation](const ResultUpkeep::MapMeasurement &measured) {
                         const qsizetype index = indexOfFinding(m_results.findings, findingId);
                         if (index >= 0) {
                             QList<Finding> findings = m_results.findings;
                             // No measurement means that the child is gone, and its size becomes
                             // 0.
                             findings[index] = findings.at(index).updatingChildSize(
                                 standard, measured.now ? measured.now->bytes : 0);
                             ResultOrderings::sortFindingsBySize(findings);
                             setFindings(findings);
                         }
                         // When the moves have already changed the map, applying the measurement
                         // too would take the same bytes off twice.
                         if (!followsMoves)
                             applyMapChanges(generation, {{standard, held}}, {measured});
                         // A wiped device is smaller after a restart too.
                         saveOnceRanked();
                     });
}

// MARK: unused files and similar photos

void ScanService::removeUnusedFiles(const QStringList &paths)
{
    assertGuiThread();
    QList<UnusedFile> files;
    for (const UnusedFile &file : m_results.unusedFiles) {
        // An empty string among the paths matches no file.
        const bool removed = std::any_of(paths.cbegin(), paths.cend(), [&](const QString &p) {
            return !p.isEmpty() && PathMatch::isSameOrInside(file.path, p);
        });
        if (!removed)
            files.append(file);
    }
    setUnusedFiles(files);
    // Unused files are not among the data the cache keeps, so no save is asked for here; one
    // follows only if the ranking changes or a save was already waiting.
    recomputeInsights();
}

void ScanService::removeSimilarPhotos(const QStringList &removedPhotoIds)
{
    assertGuiThread();
    QList<SimilarPhotoGroup> groups;
    // A group for which removing() gives nothing back leaves the list; the others stay with their
    // remaining photos.
    for (const SimilarPhotoGroup &group : m_results.similarPhotoGroups)
        if (const std::optional<SimilarPhotoGroup> rest = group.removing(removedPhotoIds))
            groups.append(*rest);
    setSimilarPhotoGroups(groups);

    // Ids that start with "photos:" are not file paths. Any other id, such as /Pictures/a.jpg, is
    // taken as one, and the same file then leaves the unused files too, at its own path or inside
    // a removed folder.
    QStringList filePaths;
    for (const QString &id : removedPhotoIds)
        if (!id.startsWith(QLatin1String("photos:")))
            filePaths.append(id);
    if (!filePaths.isEmpty()) {
        QList<UnusedFile> files;
        for (const UnusedFile &file : m_results.unusedFiles) {
            const bool removed = std::any_of(filePaths.cbegin(), filePaths.cend(), [&](const QString &p) {
                return !p.isEmpty() && PathMatch::isSameOrInside(file.path, p);
            });
            if (!removed)
                files.append(file);
        }
        setUnusedFiles(files);
    }
    recomputeInsights();
}

// MARK: refresh after official removers

QFuture<qint64> ScanService::refreshFindingAfterNativeReclaim(const QUuid &findingId,
                                                              const std::optional<QList<TrashedItem>> &trashed)
{
    assertGuiThread();
    const qsizetype index = indexOfFinding(m_results.findings, findingId);
    if (index < 0)
        return QtFuture::makeReadyFuture(qint64(0));
    // A copy, as both the worker and the apply step need the finding as it was before the remover,
    // whatever happens to the list in between.
    const Finding old = m_results.findings.at(index);
    const QStringList ignoredPaths = m_results.ignoreStore.paths;
    const InventoryServices services = InventoryServices::shared();
    // After a remover in a terminal, what the map held of the finding's
    // folder, and of each child it holds elsewhere: the map's own figures
    // where it lists them, else the finding's.
    QList<ResultUpkeep::ChangedPath> changed;
    // No list at all stands for a remover in a terminal; a list, even an empty one, for an
    // in-process remover whose moves followTrashMoves applies at the end. The finding's own folder
    // goes in first, and the i > 0 test below depends on that. Children inside that folder are
    // left out, since its measurement takes them in.
    if (!trashed) {
        const QString oldPath = standardizePath(old.path);
        changed.append({oldPath, FileSizer::Measurement{old.size, 0, old.size}});
        for (const FindingChild &child : old.children) {
            const QString childPath = standardizePath(child.path);
            if (!PathMatch::isSameOrInside(childPath, oldPath))
                changed.append({childPath, FileSizer::Measurement{child.size, 0, child.size}});
        }
    }
    QList<QStringList> listed;
    for (const ResultUpkeep::ChangedPath &c : changed)
        listed.append(ResultUpkeep::listedInside(m_results.spaceMap.roots, c.path));
    struct Refreshed {
        ResultUpkeep::NativeRefresh refresh;
        QList<ResultUpkeep::MapMeasurement> map;
    };
    const qint64 generation = m_scanGeneration;
    return runUpkeep(
        [old, ignoredPaths, services, changed, listed] {
            Refreshed refreshed{ResultUpkeep::refreshedFromInventories(old, ignoredPaths, services), {}};
            for (qsizetype i = 0; i < changed.size(); ++i)
                refreshed.map.append(ResultUpkeep::measureForMap(changed.at(i).path, listed.at(i)));
            return refreshed;
        },
        [this, old, trashed, changed, generation](const Refreshed &refreshed) {
            const ResultUpkeep::NativeRefresh &refresh = refreshed.refresh;
            // After a remover in a terminal the map takes what the disk holds
            // now, and only that (it is saved with the findings below).
            if (!trashed) {
                QList<ResultUpkeep::ChangedPath> gone;
                QList<ResultUpkeep::MapMeasurement> measured;
                // The folder at index 0 is passed on in any case, a child elsewhere only if the
                // refreshed finding no longer offers it. Both lists are filled together, so they
                // still match by index.
                for (qsizetype i = 0; i < changed.size(); ++i) {
                    // A child the remover left in place is no change of its.
                    const bool stillOffered = refresh.keep && i > 0
                        && std::any_of(refresh.finding.children.cbegin(), refresh.finding.children.cend(),
                                       [&](const FindingChild &c) { return standardizePath(c.path) == changed.at(i).path; });
                    if (!stillOffered) {
                        gone.append(changed.at(i));
                        measured.append(refreshed.map.at(i));
                    }
                }
                applyMapChanges(generation, gone, measured);
            }
            // Has to come before the findings are replaced below, because the record is gathered
            // from m_results.findings.
            rememberRemoverTook(old, refresh);
            const QString oldPath = standardizePath(old.path);
            QList<Finding> findings = m_results.findings;
            const qsizetype at = indexOfFinding(findings, old.id);
            if (refresh.keep) {
                if (at >= 0) {
                    findings[at] = refresh.finding;
                    ResultOrderings::sortFindingsBySize(findings);
                    setFindings(findings);
                }
                afterReclaim(oldPath, refresh.remaining, refresh.freed);
            } else {
                // The finding goes by its id here. The drop by path that follows also takes
                // findings inside its folder and shrinks those around it by the freed bytes.
                if (at >= 0) {
                    findings.removeAt(at);
                    setFindings(findings);
                }
                // Findings only: a finding with nothing left to offer may
                // leave a folder that is still there.
                dropReclaimedFindings({{oldPath, refresh.freed}});
                saveOnceRanked();
            }
            // An in-process remover's Trash moves, as the user's own: after
            // what it took is remembered, so Put Back grows the map again.
            if (trashed)
                followTrashMoves(*trashed);
            return refresh.freed;
        });
}

// MARK: installed items and version managers

QFuture<void> ScanService::applyInstalledTrash(const QString &itemId, const QStringList &trashedPaths)
{
    assertGuiThread();
    const qsizetype index = indexOfItem(m_results.installedItems, itemId);
    if (index < 0)
        return QtFuture::makeReadyFuture();
    const InstalledItem old = m_results.installedItems.at(index);
    // Holds its own copy of the paths, because the test runs on the pool's thread after this
    // method has returned.
    const auto trashed = [trashedPaths](const QString &path) {
        return std::any_of(trashedPaths.cbegin(), trashedPaths.cend(),
                           [&](const QString &t) { return !t.isEmpty() && PathMatch::isSameOrInside(path, t); });
    };
    return runUpkeep(
        [old, trashed] {
            QList<AssociatedPath> files;
            for (const AssociatedPath &file : old.associatedFiles)
                if (!trashed(file.path))
                    files.append(file);
            QList<CleanupSuggestion> suggestions;
            // A suggestion with no path left is dropped, and one that lost none is kept without
            // measuring. One that lost some is measured again over the rest: if one of three paths
            // went, the new total is that of the other two, and a total below 1 drops it.
            for (const CleanupSuggestion &suggestion : old.cleanupSuggestions) {
                QStringList kept;
                for (const QString &path : suggestion.paths)
                    if (!trashed(path))
                        kept.append(path);
                if (kept.isEmpty())
                    continue;
                if (kept.size() == suggestion.paths.size()) {
                    suggestions.append(suggestion);
                    continue;
                }
                qint64 total = 0;
                // Folders are measured as a whole, single files by what removing them frees.
                for (const QString &path : kept)
                    total += ScanFiles::isFolder(path) ? ResultUpkeep::measureNow(path) : FileSizer::removalSize(path);
                if (total >= 1)
                    suggestions.append(suggestion.replacing(kept, total));
            }
            return old.withAssociatedFiles(files).withCleanupSuggestions(suggestions);
        },
        [this, itemId](const InstalledItem &updated) {
            // The item may have moved in the list or left it during the measuring; if it has left,
            // the answer is dropped.
            const qsizetype at = indexOfItem(m_results.installedItems, itemId);
            if (at < 0)
                return;
            QList<InstalledItem> items = m_results.installedItems;
            items[at] = updated;
            setInstalledItems(items);
            recomputeInsights();
        });
}

QFuture<qint64> ScanService::refreshHomebrewItem(const QString &itemId)
{
    assertGuiThread();
    const qsizetype index = indexOfItem(m_results.installedItems, itemId);
    if (index < 0)
        return QtFuture::makeReadyFuture(qint64(0));
    const InstalledItem old = m_results.installedItems.at(index);
    const QList<ProjectToolPin> pins = m_results.toolInventory.pins;
    const InventoryServices services = InventoryServices::shared();
    struct Refreshed {
        std::optional<InstalledItem> item;
        qint64 freed = 0;
    };
    return runUpkeep(
        [old, pins, services] {
            Refreshed result;
            const qint64 oldSafe = old.safeCleanupBytes();
            const std::optional<InstalledItem> rebuilt = services.homebrewRefreshItem(old);
            if (!rebuilt) {
                // The item is no longer there, so all of it counts as freed: with 50 safe bytes
                // and a primary size of 200, that is 250. A primary size below 1 adds nothing.
                result.freed = oldSafe + (old.primarySize >= 1 ? old.primarySize : 0);
                return result;
            }
            // Pins the item already had are kept; they are looked up from the tool inventory only
            // when it had none.
            QList<BrewProjectPinRef> projectPins = old.brewProjectPins;
            if (projectPins.isEmpty()) {
                const QList<InstalledItem> matched = services.homebrewAttachProjectPins({*rebuilt}, pins);
                if (!matched.isEmpty())
                    projectPins = matched.first().brewProjectPins;
            }
            result.item = rebuilt->withBrewDetails(rebuilt->brewLatestVersion, projectPins);
            // For an item that is still there, only the change in its safe cleanup bytes counts,
            // not its primary size.
            result.freed = ResultUpkeep::freedBetween(oldSafe, result.item->safeCleanupBytes());
            return result;
        },
        [this, itemId](const Refreshed &refreshed) {
            const qsizetype at = indexOfItem(m_results.installedItems, itemId);
            if (at >= 0) {
                QList<InstalledItem> items = m_results.installedItems;
                if (refreshed.item)
                    items[at] = *refreshed.item;
                else
                    items.removeAt(at);
                setInstalledItems(items);
                recomputeInsights();
            }
            // Returned even if the item has left the list meanwhile, as the bytes were freed all
            // the same.
            return refreshed.freed;
        });
}

void ScanService::removeInstalledItem(const QString &itemId)
{
    assertGuiThread();
    QList<InstalledItem> items;
    for (const InstalledItem &item : m_results.installedItems)
        if (item.id != itemId)
            items.append(item);
    setInstalledItems(items);
    recomputeInsights();
}

void ScanService::removeToolEntry(const QString &entryId)
{
    assertGuiThread();
    ToolInventoryReport report;
    for (const ToolInventoryEntry &entry : m_results.toolInventory.entries)
        if (entry.id != entryId)
            report.entries.append(entry);
    // An entry's id is matched against the raw value of a pin's manager, so the pins of the
    // removed tool go with it.
    for (const ProjectToolPin &pin : m_results.toolInventory.pins)
        if (rawValue(pin.manager) != entryId)
            report.pins.append(pin);
    // The tool inventory is neither an input of the ranking nor part of the saved cache, so this
    // asks for neither.
    setToolInventory(report);
}

QFuture<void> ScanService::remeasureToolEntry(const QString &entryId)
{
    assertGuiThread();
    const auto old = ResultQueries::toolEntry(m_results, entryId);
    if (!old)
        return QtFuture::makeReadyFuture();
    const qint64 generation = m_scanGeneration;
    return runUpkeep(
        [entry = *old] {
            ToolInventoryEntry measured = entry;
            measured.runtimes.clear();
            qint64 shrunk = 0;
            for (const InstalledRuntime &runtime : entry.runtimes) {
                // A size of -1 marks a runtime whose path is gone, which drops it from the entry;
                // one measured at 0 still exists and stays.
                const qint64 size = ScanFiles::exists(runtime.path) ? ResultUpkeep::measureNow(runtime.path) : -1;
                // Adds up what the runtimes lost: one that went from 300 to 120 adds 180, a
                // vanished one of 300 adds all 300, and a dataSize of 1000 then ends at 520. A
                // runtime that grew adds a negative amount, which raises dataSize.
                shrunk += runtime.size - std::max<qint64>(size, 0);
                if (size < 0)
                    continue;
                InstalledRuntime kept = runtime;
                kept.size = size;
                measured.runtimes.append(kept);
            }
            // With no runtimes to compare, the data folder itself is measured; otherwise dataSize
            // follows the runtimes' loss and stops at 0.
            if (entry.runtimes.isEmpty() && entry.dataPath)
                measured.dataSize = ResultUpkeep::measureNow(*entry.dataPath);
            else
                measured.dataSize = std::max<qint64>(0, entry.dataSize - shrunk);
            return measured;
        },
        [this, entryId, generation](const ToolInventoryEntry &measured) {
            // A scan since then has its own inventory, which this older measurement must not
            // overwrite.
            if (generation != m_scanGeneration)
                return;
            ToolInventoryReport report = m_results.toolInventory;
            // Only the two measured fields are taken over, so other changes made to the entry in
            // the meantime stay. If the entry is gone, nothing in the report changes.
            for (ToolInventoryEntry &entry : report.entries)
                if (entry.id == entryId) {
                    entry.runtimes = measured.runtimes;
                    entry.dataSize = measured.dataSize;
                }
            setToolInventory(report);
        });
}

void ScanService::removeToolRuntimes(const QString &entryId, const QStringList &removedRuntimePaths)
{
    assertGuiThread();
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_results.toolInventory.entries.size() && index < 0; ++i)
        if (m_results.toolInventory.entries.at(i).id == entryId)
            index = i;
    if (index < 0)
        return;
    // Both sides are standardised before they are compared, so two spellings of the same path
    // still match.
    QSet<QString> removed;
    for (const QString &path : removedRuntimePaths)
        removed.insert(standardizePath(path));
    // Refers into m_results, so it is valid only until the inventory is set again; the last read
    // of it comes before that.
    const ToolInventoryEntry &entry = m_results.toolInventory.entries.at(index);
    QList<InstalledRuntime> kept;
    qint64 removedBytes = 0;
    for (const InstalledRuntime &runtime : entry.runtimes) {
        if (removed.contains(standardizePath(runtime.path)))
            removedBytes += runtime.size;
        else
            kept.append(runtime);
    }
    // None of the paths belonged to this entry, so nothing is set.
    if (kept.size() == entry.runtimes.size())
        return;
    // An entry that loses its last runtime goes as a whole, along with its pins.
    if (kept.isEmpty()) {
        removeToolEntry(entryId);
        return;
    }
    ToolInventoryReport report = m_results.toolInventory;
    report.entries[index].runtimes = kept;
    // The entry's total falls by the recorded sizes of the removed runtimes, without a new
    // measurement, and stops at 0: with 900 in total and runtimes of 200 and 300 removed, 400
    // remain.
    report.entries[index].dataSize = std::max<qint64>(0, entry.dataSize - removedBytes);
    setToolInventory(report);
}
