#include "platform/PathUtils.h"
#include "scan/InventoryPhases.h"
#include "scan/ResultQueries.h"

namespace {

// The counters shown beside an inventory's own progress texts: the previous
// results of the same kind as the window shows them, read on the GUI thread.
struct Counters {
    int count = 0;
    qint64 bytes = 0;
};

Counters installedCounters(const ScanService &s)
{
    return {int(s.installedItems().size()), ResultQueries::installedReclaimableBytes(s.results())};
}

Counters personalFilesCounters(const ScanService &s)
{
    return {int(s.unusedFiles().size()), ResultQueries::visibleUnusedBytes(s.results())};
}

Counters photosCounters(const ScanService &s)
{
    return {int(s.similarPhotoGroups().size()), ResultQueries::similarReclaimableBytes(s.results())};
}

// The progress callback handed to an inventory: each report becomes a
// rate-limited progress update on the GUI thread, with the counters of the
// kind the inventory produces. Reports of a scan that is no longer current
// are dropped with everything else it sends.
InventoryProgress forwarder(FullScanRun &run, Counters (*counters)(const ScanService &))
{
    return [&run, counters](const QString &phase, const QString &detail) {
        run.apply([phase, detail, counters](ScanService &s) {
            const Counters now = counters(s);
            ScanProgress progress;
            progress.filesVisited = now.count;
            progress.bytesSeen = now.bytes;
            progress.currentPath = detail;
            progress.phase = phase;
            s.publishProgress(progress, false);
        });
    };
}

qsizetype indexOfPath(const QList<Finding> &findings, const QString &standardized)
{
    for (qsizetype i = 0; i < findings.size(); ++i) {
        if (standardizePath(findings.at(i).path) == standardized)
            return i;
    }
    return -1;
}

} // namespace

namespace ResultMerging {

bool mergeByPath(QList<Finding> &findings, QSet<QString> &seenPaths, const Finding &finding)
{
    const QString path = standardizePath(finding.path);
    if (seenPaths.contains(path)) {
        const qsizetype index = indexOfPath(findings, path);
        if (index < 0)
            return false;
        findings[index] = finding;
        return true;
    }
    seenPaths.insert(path);
    findings.append(finding);
    return true;
}

bool mergeByRuleOrPath(QList<Finding> &findings, QSet<QString> &seenPaths, const Finding &finding)
{
    const QString path = standardizePath(finding.path);
    qsizetype index = -1;
    for (qsizetype i = 0; i < findings.size() && index < 0; ++i) {
        const Finding &existing = findings.at(i);
        if (existing.ruleId == finding.ruleId || standardizePath(existing.path) == path)
            index = i;
    }
    if (index < 0) {
        seenPaths.insert(path);
        findings.append(finding);
        return true;
    }
    // A finding replaced under another path no longer holds its old path:
    // the set follows the list, so a later finding at the old path is
    // appended and one at the new path merges with this one.
    const QString replacedPath = standardizePath(findings.at(index).path);
    findings[index] = finding;
    if (replacedPath != path && indexOfPath(findings, replacedPath) < 0)
        seenPaths.remove(replacedPath);
    seenPaths.insert(path);
    return true;
}

} // namespace ResultMerging

namespace InventoryPhases {

void readInventories(FullScanRun &run)
{
    const ScanPipelineServices &services = run.services;

    // Installed applications, formulas, casks and local tools.
    run.setPhase(ScanPhases::scanningInstalledApps);
    const IgnoreStore ignore = run.currentIgnoreStore();
    QList<InstalledItem> items = services.installedInventory(ignore, forwarder(run, installedCounters), run.cancel());
    items = services.attachProjectPins(items, run.toolInventory.pins);
    run.checkpoint();
    run.installedItems = items;
    run.apply([items](ScanService &s) {
        s.setInstalledItems(items);
        s.markListed(ScanService::UnkeptList::installedItems);
    });

    run.setPhase(ScanPhases::checkingHomebrewLeftovers);
    if (const std::optional<Finding> etc = services.homebrewOrphanEtcFinding(ignore)) {
        run.checkpoint();
        if (ResultMerging::mergeByPath(run.findings, run.seenPaths, *etc))
            run.publishLiveFindings();
    }

    run.setPhase(ScanPhases::checkingBackgroundItems);
    if (const std::optional<Finding> background = services.orphanBackgroundItemsFinding(ignore)) {
        run.checkpoint();
        ResultMerging::mergeByRuleOrPath(run.findings, run.seenPaths, *background);
        run.publishLiveFindings();
    }

    run.setPhase(ScanPhases::checkingToolHomes);
    const QList<Finding> toolHomes = services.toolHomeFindings(ignore, run.measuredFolders);
    if (!toolHomes.isEmpty()) {
        for (const Finding &finding : toolHomes) {
            run.checkpoint();
            ResultMerging::mergeByPath(run.findings, run.seenPaths, finding);
        }
        run.publishLiveFindings();
    }

    // Personal files, with the thresholds as they are when the phase begins.
    run.setPhase(ScanPhases::scanningPersonalFiles);
    const auto [personalIgnore, preferences] = run.readOnGui<std::pair<IgnoreStore, UnusedFilePreferences>>(
        [](ScanService &s) { return std::make_pair(s.ignoreStore(), s.unusedPreferences()); });
    const QList<UnusedFile> files = services.unusedFiles(run.readableHomeFolders, personalIgnore, preferences,
                                                         forwarder(run, personalFilesCounters), run.cancel());
    run.checkpoint();
    run.unusedFiles = files;
    run.apply([files](ScanService &s) {
        s.setUnusedFiles(files);
        s.markListed(ScanService::UnkeptList::unusedFiles);
    });

    run.setPhase(ScanPhases::requestingPhotosAccess);
    run.photosAccess = services.requestPhotosAccess();
    run.checkpoint();

    run.setPhase(ScanPhases::similarPhotos(run.photosAccess));
    const IgnoreStore photosIgnore = run.currentIgnoreStore();
    const QList<SimilarPhotoGroup> groups = services.similarPhotos(
        run.readableHomeFolders, photosIgnore, run.photosAccess, forwarder(run, photosCounters), run.cancel());
    run.checkpoint();
    // Published at the start of the home top-level phase.
    run.similarPhotoGroups = groups;
}

} // namespace InventoryPhases
