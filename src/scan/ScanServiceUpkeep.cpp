#include "platform/PathUtils.h"
#include "scan/DeveloperRuleIds.h"
#include "scan/InventoryServices.h"
#include "scan/QueryHelpers.h"
#include "scan/ReclaimInsights.h"
#include "scan/ScanPhaseSteps.h"
#include "scan/ScanResultCache.h"
#include "scan/ScanService.h"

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
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(30'000);
        return p;
    }();
    return *pool;
}

// What is at the path now, without entering packages; nothing there, or a
// measurement that fails, is 0.
qint64 measureNow(const QString &path)
{
    if (!ScanFiles::exists(path))
        return 0;
    try {
        return FileSizer::directorySize(path, true).bytes;
    } catch (...) {
        return 0;
    }
}

qint64 freedBetween(qint64 before, qint64 after) { return std::max<qint64>(0, before - after); }

bool isStrictlyInside(const QString &path, const QString &folder)
{
    return path != folder && PathMatch::isSameOrInside(path, folder);
}

qsizetype indexOfFinding(const QList<Finding> &findings, const QUuid &id)
{
    for (qsizetype i = 0; i < findings.size(); ++i)
        if (findings.at(i).id == id)
            return i;
    return -1;
}

qsizetype indexOfItem(const QList<InstalledItem> &items, const QString &id)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i).id == id)
            return i;
    return -1;
}

// The reclaimed paths standardised, each once, without those that lie
// inside another (their bytes are part of it).
QList<ScanService::ReclaimedPath> outermost(const QList<ScanService::ReclaimedPath> &reclaimed)
{
    QList<ScanService::ReclaimedPath> standard;
    for (const ScanService::ReclaimedPath &r : reclaimed) {
        const QString path = standardizePath(r.path);
        if (path.isEmpty())
            continue;
        standard.append({path, r.bytes});
    }
    QList<ScanService::ReclaimedPath> kept;
    for (qsizetype i = 0; i < standard.size(); ++i) {
        bool covered = false;
        for (qsizetype j = 0; j < standard.size() && !covered; ++j) {
            if (i == j)
                continue;
            const QString &other = standard.at(j).path;
            covered = isStrictlyInside(standard.at(i).path, other) || (other == standard.at(i).path && j < i);
        }
        if (!covered)
            kept.append(standard.at(i));
    }
    return kept;
}

// A finding that contains a reclaimed path: its children and purge
// candidates there go, and it shrinks by the bytes removed.
Finding shrinkContaining(const Finding &finding, const QString &path, qint64 bytes)
{
    QList<FindingChild> children;
    for (const FindingChild &child : finding.children)
        if (!PathMatch::isSameOrInside(standardizePath(child.path), path))
            children.append(child);
    QStringList candidates;
    for (const QString &candidate : finding.purgeCandidates)
        if (!PathMatch::isSameOrInside(standardizePath(candidate), path))
            candidates.append(candidate);
    return finding.withChildren(children, finding.size - bytes, candidates);
}

// What the results held at a path: a finding there, else a space-map
// folder, else a child of a finding.
qint64 knownBytesAt(const QString &path, const QList<Finding> &findings, const QList<SpaceBucket> &roots)
{
    for (const Finding &finding : findings)
        if (standardizePath(finding.path) == path)
            return finding.size;
    for (const SpaceBucket &bucket : SpaceBucket::flattenUnique(roots))
        if (standardizePath(bucket.path) == path)
            return bucket.size;
    for (const Finding &finding : findings)
        for (const FindingChild &child : finding.children)
            if (standardizePath(child.path) == path)
                return child.size;
    return 0;
}

// Each group without its ignored photos, rebuilt, in list order; fewer
// than two left drops it.
QList<SimilarPhotoGroup> groupsWithoutIgnored(const QList<SimilarPhotoGroup> &groups, const IgnoreStore &store)
{
    QList<SimilarPhotoGroup> kept;
    for (const SimilarPhotoGroup &group : groups) {
        const QList<SimilarPhoto> photos = QueryHelpers::filtered(
            group.photos, [&store](const SimilarPhoto &photo) { return !store.isIgnored(photo.path); });
        if (photos.size() > 1)
            kept.append(SimilarPhotoGroup::make(photos));
    }
    return kept;
}

// What an official remover left of one finding, worked out on the upkeep thread.
struct NativeRefresh {
    bool keep = false;
    Finding finding; // the refreshed finding when kept
    qint64 remaining = 0;
    qint64 freed = 0;
};

// Measured again: the children and purge candidates that still exist stay
// with their old sizes, the finding takes the new measurement.
NativeRefresh remeasured(const Finding &old)
{
    const qint64 size = measureNow(old.path);
    NativeRefresh refresh;
    refresh.remaining = size;
    refresh.freed = freedBetween(old.size, size);
    if (size <= 0 || !ScanFiles::exists(old.path))
        return refresh;
    refresh.keep = true;
    if (old.children.isEmpty()) {
        refresh.finding = old.withSize(size);
        return refresh;
    }
    QList<FindingChild> children;
    for (const FindingChild &child : old.children)
        if (ScanFiles::exists(child.path))
            children.append(child);
    QStringList candidates;
    for (const QString &candidate : old.purgeCandidates)
        if (ScanFiles::exists(candidate))
            candidates.append(candidate);
    refresh.finding = old.withChildren(children, size, candidates);
    return refresh;
}

NativeRefresh refreshedFromInventories(const Finding &old, const QStringList &ignoredPaths,
                                       const InventoryServices &services)
{
    if (old.ruleId == DeveloperRuleIds::orphanBackgroundItems) {
        const InventoryReading<std::optional<Finding>> reading = services.orphanBackgroundItemsFinding(ignoredPaths);
        if (!reading.toolFailed) {
            NativeRefresh refresh;
            if (!reading.value) {
                refresh.freed = old.size;
                return refresh;
            }
            const Finding &fresh = *reading.value;
            refresh.keep = true;
            refresh.finding = Finding::make(old.id, fresh.path, fresh.size, fresh.ruleId, fresh.category, fresh.safety,
                                            fresh.reason, fresh.reclaimHint, fresh.reclaimShell, fresh.reclaimableBytes,
                                            fresh.projectId, fresh.projectName, fresh.keepNewest, fresh.purgeCandidates,
                                            fresh.children);
            refresh.remaining = fresh.size;
            refresh.freed = freedBetween(old.size, fresh.size);
            return refresh;
        }
    } else if (old.ruleId == DeveloperRuleIds::simulatorRuntimesSystem) {
        const auto reading = services.simulatorRuntimeEntries(old.path);
        if (!reading.toolFailed) {
            const QList<FindingChild> children = FindingChild::makeFromRuntimeEntries(reading.value);
            qint64 total = 0;
            for (const FindingChild &child : children)
                total += child.size;
            NativeRefresh refresh;
            refresh.remaining = total;
            refresh.freed = freedBetween(old.size, total);
            if (reading.value.isEmpty())
                return refresh;
            QStringList unused;
            for (const ScanService::RuntimeEntry &entry : ScanService::unusedRuntimes(reading.value))
                unused.append(entry.path);
            refresh.keep = true;
            refresh.finding = old.withChildren(children, total, unused);
            return refresh;
        }
    } else if (old.ruleId == DeveloperRuleIds::coreSimulator || old.ruleId == DeveloperRuleIds::androidAvd
               || old.ruleId == DeveloperRuleIds::huaweiEmulator) {
        const ScanService::DeviceChildren devices = ScanService::relistDeviceChildren(old);
        qint64 total = 0;
        for (const FindingChild &child : devices.children)
            total += child.size;
        const qint64 size = std::max(measureNow(old.path), total);
        NativeRefresh refresh;
        refresh.remaining = size;
        refresh.freed = freedBetween(old.size, size);
        if (!devices.children.isEmpty() || (size > 0 && ScanFiles::exists(old.path))) {
            refresh.keep = true;
            refresh.finding = old.withChildren(devices.children, size, devices.purgeCandidates);
        }
        return refresh;
    }
    // Any other rule, and an inventory whose tool could not run: a failed
    // tool says nothing about what is left, so the folder is measured.
    return remeasured(old);
}
} // namespace

// MARK: running upkeep work

template <typename Work, typename Apply>
auto ScanService::runUpkeep(Work work, Apply apply)
{
    using Value = std::invoke_result_t<Work>;
    ++m_upkeepInFlight;
    return QtConcurrent::run(&upkeepPool(), std::move(work)).then(this, [this, apply = std::move(apply)](Value value) {
        --m_upkeepInFlight;
        return apply(std::move(value));
    });
}

ScanService::InsightsBuilder ScanService::defaultInsightsBuilder() { return ReclaimInsights::build; }

void ScanService::setInsightsBuilder(InsightsBuilder builder) { m_insightsBuilder = std::move(builder); }

void ScanService::recomputeInsights()
{
    assertGuiThread();
    const quint64 ranking = ++m_insightsRanking;
    const qint64 generation = m_scanGeneration;
    if (!m_insightsBuilder) {
        applyInsights(ranking, generation, m_insights);
        return;
    }
    const InsightsBuilder builder = m_insightsBuilder;
    const QList<SpaceBucket> roots = m_spaceMap.roots;
    const QList<Finding> findings = visibleFindings();
    const QList<Project> projects = m_projects;
    const QList<SimilarPhotoGroup> groups = visibleSimilarPhotoGroups();
    const QList<InstalledItem> items = visibleInstalledItems();
    const IgnoreStore store = m_ignoreStore;
    runUpkeep([=] { return builder(roots, findings, projects, groups, items, store); },
              [this, ranking, generation](const QList<ReclaimInsight> &insights) {
                  applyInsights(ranking, generation, insights);
              });
}

void ScanService::applyInsights(quint64 ranking, qint64 scanGeneration, const QList<ReclaimInsight> &insights)
{
    if (ranking != m_insightsRanking)
        return; // a newer ranking (or a scan's own list) replaced this one
    if (scanGeneration == m_scanGeneration && insights != m_insights) {
        m_insights = insights;
        emit insightsChanged();
    }
    if (m_cacheSavePending) {
        m_cacheSavePending = false;
        // A running scan writes the cache itself when it ends.
        if (!m_isScanning)
            saveLastScanCacheSoon();
    }
}

void ScanService::saveLastScanCacheSoon()
{
    const SpaceMapReport spaceMap = m_spaceMap;
    const QList<ReclaimInsight> insights = m_insights;
    const QList<Finding> findings = m_findings;
    const std::optional<QDateTime> lastScanDate = m_lastScanDate;
    runUpkeep(
        [=] {
            ScanResultCache::save(spaceMap, insights, findings, lastScanDate);
            return true;
        },
        [](bool) {});
}

// MARK: ignoring a path

void ScanService::ignore(const QString &path)
{
    assertGuiThread();
    m_ignoreStore.add(path);
    emit ignoreStoreChanged();

    const IgnoreStore &store = m_ignoreStore;
    const QList<Finding> findings = visibleFindings();
    const QList<PathSize> large = QueryHelpers::filtered(
        m_largeUnknown, [&store](const PathSize &item) { return !store.isIgnored(item.path); });
    const QList<InstalledItem> items = QueryHelpers::filtered(
        m_installedItems, [&store](const InstalledItem &item) { return !store.isIgnored(item.primaryPath); });
    const QList<UnusedFile> files = QueryHelpers::filtered(
        m_unusedFiles, [&store](const UnusedFile &file) { return !store.isIgnored(file.path); });
    const QList<SimilarPhotoGroup> groups = groupsWithoutIgnored(m_similarPhotoGroups, m_ignoreStore);

    setFindings(findings);
    setLargeUnknown(large);
    setInstalledItems(items);
    setUnusedFiles(files);
    setSimilarPhotoGroups(groups);
    recomputeInsights();
}

// MARK: reclaimed findings and space-map folders

void ScanService::afterReclaim(const QString &path, qint64 remainingBytes, std::optional<qint64> freedBytes)
{
    assertGuiThread();
    const QString standard = standardizePath(path);
    if (remainingBytes < 1) {
        removeReclaimed({{standard, freedBytes}});
        return;
    }
    m_cacheSavePending = true;
    recomputeInsights();
}

void ScanService::removeReclaimedPaths(const QStringList &paths)
{
    QList<ReclaimedPath> reclaimed;
    for (const QString &path : paths)
        reclaimed.append({path, std::nullopt});
    removeReclaimed(reclaimed);
}

void ScanService::removeReclaimedPaths(const QList<ReclaimedPath> &reclaimed) { removeReclaimed(reclaimed); }

void ScanService::removeReclaimed(QList<ReclaimedPath> reclaimed)
{
    assertGuiThread();
    reclaimed = outermost(reclaimed);
    for (ReclaimedPath &r : reclaimed)
        if (!r.bytes)
            r.bytes = knownBytesAt(r.path, m_findings, m_spaceMap.roots);

    QList<Finding> findings;
    for (const Finding &finding : m_findings) {
        const QString path = standardizePath(finding.path);
        const bool removed = std::any_of(reclaimed.cbegin(), reclaimed.cend(), [&](const ReclaimedPath &r) {
            return PathMatch::isSameOrInside(path, r.path);
        });
        if (removed)
            continue;
        Finding kept = finding;
        for (const ReclaimedPath &r : reclaimed)
            if (isStrictlyInside(r.path, path))
                kept = shrinkContaining(kept, r.path, r.bytes.value_or(0));
        findings.append(kept);
    }
    SpaceMapReport spaceMap = m_spaceMap;
    spaceMap.roots = pruneBuckets(m_spaceMap.roots, reclaimed);

    setFindings(findings);
    setSpaceMap(spaceMap);
    m_cacheSavePending = true;
    recomputeInsights();
}

QList<SpaceBucket> ScanService::pruneBuckets(const QList<SpaceBucket> &buckets, const QList<ReclaimedPath> &reclaimed)
{
    const QList<ReclaimedPath> paths = outermost(reclaimed);
    QList<SpaceBucket> kept;
    for (const SpaceBucket &bucket : buckets) {
        const QString path = standardizePath(bucket.path);
        qint64 removedInside = 0;
        bool removed = false;
        for (const ReclaimedPath &r : paths) {
            if (PathMatch::isSameOrInside(path, r.path)) {
                removed = true;
                break;
            }
            if (isStrictlyInside(r.path, path))
                removedInside += r.bytes.value_or(0);
        }
        if (removed)
            continue;
        SpaceBucket copy = bucket;
        copy.path = path;
        copy.id = path;
        copy.size = std::max<qint64>(0, bucket.size - removedInside);
        copy.children = pruneBuckets(bucket.children, paths);
        kept.append(copy);
    }
    return kept;
}

QFuture<qint64> ScanService::remeasureReclaimed(const QString &path, qint64 bytesBefore)
{
    assertGuiThread();
    const QString standard = standardizePath(path);
    // Findings inside the path are resized by their own measurement, never
    // by that of the folder around them.
    QStringList inside;
    for (const Finding &finding : m_findings) {
        const QString findingPath = standardizePath(finding.path);
        if (isStrictlyInside(findingPath, standard) && !inside.contains(findingPath))
            inside.append(findingPath);
    }
    struct Measured {
        qint64 size = 0;
        QHash<QString, qint64> inside;
    };
    return runUpkeep(
        [standard, inside] {
            Measured measured;
            measured.size = measureNow(standard);
            if (measured.size > 0)
                for (const QString &p : inside)
                    measured.inside.insert(p, measureNow(p));
            return measured;
        },
        [this, standard, bytesBefore](const Measured &measured) {
            const qint64 freed = freedBetween(bytesBefore, measured.size);
            if (measured.size < 1) {
                afterReclaim(standard, 0, freed);
                return freed;
            }
            QList<Finding> findings;
            for (const Finding &finding : m_findings) {
                const QString findingPath = standardizePath(finding.path);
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
            afterReclaim(standard, measured.size);
            return freed;
        });
}

void ScanService::dropReclaimedChildren(const QUuid &findingId, const QStringList &reclaimedPaths)
{
    assertGuiThread();
    const qsizetype index = indexOfFinding(m_findings, findingId);
    if (index < 0)
        return;
    QList<Finding> findings = m_findings;
    const std::optional<Finding> remaining = findings.at(index).removingPaths(reclaimedPaths);
    if (remaining) {
        findings[index] = *remaining;
        ResultOrderings::sortFindingsBySize(findings);
    } else {
        findings.removeAt(index);
    }
    setFindings(findings);
}

QFuture<void> ScanService::remeasureChild(const QUuid &findingId, const QString &childPath)
{
    assertGuiThread();
    const QString standard = standardizePath(childPath);
    return runUpkeep([standard] { return measureNow(standard); },
                     [this, findingId, standard](qint64 size) {
                         const qsizetype index = indexOfFinding(m_findings, findingId);
                         if (index < 0)
                             return;
                         QList<Finding> findings = m_findings;
                         findings[index] = findings.at(index).updatingChildSize(standard, size);
                         ResultOrderings::sortFindingsBySize(findings);
                         setFindings(findings);
                     });
}

// MARK: unused files and similar photos

void ScanService::removeUnusedFiles(const QStringList &paths)
{
    assertGuiThread();
    QList<UnusedFile> files;
    for (const UnusedFile &file : m_unusedFiles) {
        const bool removed = std::any_of(paths.cbegin(), paths.cend(), [&](const QString &p) {
            return !p.isEmpty() && PathMatch::isSameOrInside(file.path, p);
        });
        if (!removed)
            files.append(file);
    }
    setUnusedFiles(files);
    recomputeInsights();
}

void ScanService::removeSimilarPhotos(const QStringList &removedPhotoIds)
{
    assertGuiThread();
    QList<SimilarPhotoGroup> groups;
    for (const SimilarPhotoGroup &group : m_similarPhotoGroups)
        if (const std::optional<SimilarPhotoGroup> rest = group.removing(removedPhotoIds))
            groups.append(*rest);
    setSimilarPhotoGroups(groups);

    QStringList filePaths;
    for (const QString &id : removedPhotoIds)
        if (!id.startsWith(QLatin1String("photos:")))
            filePaths.append(id);
    if (!filePaths.isEmpty()) {
        QList<UnusedFile> files;
        for (const UnusedFile &file : m_unusedFiles) {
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

QFuture<qint64> ScanService::refreshFindingAfterNativeReclaim(const QUuid &findingId)
{
    assertGuiThread();
    const qsizetype index = indexOfFinding(m_findings, findingId);
    if (index < 0)
        return QtFuture::makeReadyFuture(qint64(0));
    const Finding old = m_findings.at(index);
    const QStringList ignoredPaths = m_ignoreStore.paths;
    const InventoryServices services = InventoryServices::shared();
    return runUpkeep([old, ignoredPaths, services] { return refreshedFromInventories(old, ignoredPaths, services); },
                     [this, old](const NativeRefresh &refresh) {
                         const QString oldPath = standardizePath(old.path);
                         QList<Finding> findings = m_findings;
                         const qsizetype at = indexOfFinding(findings, old.id);
                         if (refresh.keep) {
                             if (at >= 0) {
                                 findings[at] = refresh.finding;
                                 ResultOrderings::sortFindingsBySize(findings);
                                 setFindings(findings);
                             }
                             afterReclaim(oldPath, refresh.remaining, refresh.freed);
                         } else {
                             if (at >= 0) {
                                 findings.removeAt(at);
                                 setFindings(findings);
                             }
                             removeReclaimed({{oldPath, refresh.freed}});
                         }
                         return refresh.freed;
                     });
}

ScanService::DeviceChildren ScanService::relistDeviceChildren(const Finding &finding)
{
    DeviceChildren result;
    const QString folder = finding.ruleId == DeveloperRuleIds::coreSimulator
        ? appendingPath(finding.path, QStringLiteral("Devices"))
        : standardizePath(finding.path);
    if (!ScanFiles::exists(folder))
        return result;
    QList<ChildRecord> devices;
    for (const ChildRecord &record : FileSizer::children(folder)) {
        if (!ScanFiles::isFolder(record.path))
            continue;
        if (finding.ruleId == DeveloperRuleIds::androidAvd && !record.name.endsWith(QLatin1String(".avd")))
            continue;
        devices.append(record);
    }
    result.children = mapChildrenWithReclaimTokens(makeFindingChildren(devices, finding.ruleId), finding.ruleId);
    ResultOrderings::sortChildrenBySize(result.children);

    if (finding.ruleId == DeveloperRuleIds::androidAvd) {
        for (const FindingChild &child : missingImageChildren(result.children))
            result.purgeCandidates.append(child.path);
    } else if (finding.ruleId == DeveloperRuleIds::coreSimulator) {
        result.purgeCandidates = simulatorDevicePurgeCandidates(result.children);
    }
    return result;
}

QStringList ScanService::simulatorDevicePurgeCandidates(const QList<FindingChild> &children)
{
    QStringList paths;
    for (const FindingChild &child : children)
        paths.append(child.path);
    QStringList candidates = unavailableDevicePaths(paths);
    for (const FindingChild &child : children) {
        if (candidates.contains(child.path))
            continue;
        const bool tiny = child.size <= 1024;
        const bool smallWithoutName = child.size <= 262'143
            && (child.name == lastPathComponent(child.path) || DeveloperRuleIds::isDeviceUuid(child.name));
        if (tiny || smallWithoutName)
            candidates.append(child.path);
    }
    return candidates;
}

// MARK: installed items and version managers

QFuture<void> ScanService::applyInstalledTrash(const QString &itemId, const QStringList &trashedPaths)
{
    assertGuiThread();
    const qsizetype index = indexOfItem(m_installedItems, itemId);
    if (index < 0)
        return QtFuture::makeReadyFuture();
    const InstalledItem old = m_installedItems.at(index);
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
                for (const QString &path : kept)
                    total += ScanFiles::isFolder(path) ? measureNow(path) : FileSizer::allocatedSize(path);
                if (total >= 1)
                    suggestions.append(suggestion.replacing(kept, total));
            }
            return old.withAssociatedFiles(files).withCleanupSuggestions(suggestions);
        },
        [this, itemId](const InstalledItem &updated) {
            const qsizetype at = indexOfItem(m_installedItems, itemId);
            if (at < 0)
                return;
            QList<InstalledItem> items = m_installedItems;
            items[at] = updated;
            setInstalledItems(items);
            recomputeInsights();
        });
}

QFuture<qint64> ScanService::refreshHomebrewItem(const QString &itemId)
{
    assertGuiThread();
    const qsizetype index = indexOfItem(m_installedItems, itemId);
    if (index < 0)
        return QtFuture::makeReadyFuture(qint64(0));
    const InstalledItem old = m_installedItems.at(index);
    const QList<ProjectToolPin> pins = m_toolInventory.pins;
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
                result.freed = oldSafe + (old.primarySize >= 1 ? old.primarySize : 0);
                return result;
            }
            QList<BrewProjectPinRef> projectPins = old.brewProjectPins;
            if (projectPins.isEmpty()) {
                const QList<InstalledItem> matched = services.homebrewAttachProjectPins({*rebuilt}, pins);
                if (!matched.isEmpty())
                    projectPins = matched.first().brewProjectPins;
            }
            result.item = rebuilt->withBrewDetails(rebuilt->brewLatestVersion, projectPins);
            result.freed = freedBetween(oldSafe, result.item->safeCleanupBytes());
            return result;
        },
        [this, itemId](const Refreshed &refreshed) {
            const qsizetype at = indexOfItem(m_installedItems, itemId);
            if (at >= 0) {
                QList<InstalledItem> items = m_installedItems;
                if (refreshed.item)
                    items[at] = *refreshed.item;
                else
                    items.removeAt(at);
                setInstalledItems(items);
                recomputeInsights();
            }
            return refreshed.freed;
        });
}

void ScanService::removeInstalledItem(const QString &itemId)
{
    assertGuiThread();
    QList<InstalledItem> items;
    for (const InstalledItem &item : m_installedItems)
        if (item.id != itemId)
            items.append(item);
    setInstalledItems(items);
    recomputeInsights();
}

void ScanService::removeToolEntry(const QString &entryId)
{
    assertGuiThread();
    ToolInventoryReport report;
    for (const ToolInventoryEntry &entry : m_toolInventory.entries)
        if (entry.id != entryId)
            report.entries.append(entry);
    for (const ProjectToolPin &pin : m_toolInventory.pins)
        if (rawValue(pin.manager) != entryId)
            report.pins.append(pin);
    setToolInventory(report);
}

void ScanService::removeToolRuntimes(const QString &entryId, const QStringList &removedRuntimePaths)
{
    assertGuiThread();
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_toolInventory.entries.size() && index < 0; ++i)
        if (m_toolInventory.entries.at(i).id == entryId)
            index = i;
    if (index < 0)
        return;
    QSet<QString> removed;
    for (const QString &path : removedRuntimePaths)
        removed.insert(standardizePath(path));
    const ToolInventoryEntry &entry = m_toolInventory.entries.at(index);
    QList<InstalledRuntime> kept;
    qint64 removedBytes = 0;
    for (const InstalledRuntime &runtime : entry.runtimes) {
        if (removed.contains(standardizePath(runtime.path)))
            removedBytes += runtime.size;
        else
            kept.append(runtime);
    }
    if (kept.size() == entry.runtimes.size())
        return;
    if (kept.isEmpty()) {
        removeToolEntry(entryId);
        return;
    }
    ToolInventoryReport report = m_toolInventory;
    report.entries[index].runtimes = kept;
    report.entries[index].dataSize = std::max<qint64>(0, entry.dataSize - removedBytes);
    setToolInventory(report);
}
