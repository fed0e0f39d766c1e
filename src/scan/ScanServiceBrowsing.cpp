// Opening a folder of the space map: the folder is listed afresh on a worker,
// its children are shown, grafted into the stored map and the last-scan cache
// is saved. A listing runs to its end; when it returns for a folder that is
// no longer the one shown, it is dropped.
#include "inventories/SpaceMapInventory.h"
#include "platform/FutureThen.h"
#include "platform/PathUtils.h"
#include "scan/ScanResultCache.h"
#include "scan/ScanService.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

ScanService::FolderListing listWithVolumeInventory(const QString &path, qint64 minimumSize)
{
    const SpaceMapInventory::MapResult result = SpaceMapInventory::browseFolder(path, minimumSize);
    ScanService::FolderListing listing{result.total, result.buckets, std::nullopt};
    if (result.freed && *result.freed != result.total)
        listing.reclaimableBytes = result.freed;
    return listing;
}

// The same buckets with the bucket at `target` measured afresh: it takes the
// new sizes and, unless the listing found none, the new children. Ancestors
// keep their earlier sizes.
QList<SpaceBucket> grafted(const QList<SpaceBucket> &buckets, const QString &target, qint64 size,
                           std::optional<qint64> reclaimable, const QList<SpaceBucket> &children)
{
    QList<SpaceBucket> out;
    out.reserve(buckets.size());
    for (const SpaceBucket &bucket : buckets) {
        SpaceBucket rebuilt = bucket;
        rebuilt.path = standardizePath(bucket.path);
        rebuilt.id = rebuilt.path;
        if (rebuilt.path == target) {
            rebuilt.setSizes(size, reclaimable.value_or(size));
            if (!children.isEmpty())
                rebuilt.children = children;
        } else {
            rebuilt.children = grafted(bucket.children, target, size, reclaimable, children);
        }
        out.append(rebuilt);
    }
    return out;
}

} // namespace

void ScanService::setFolderLister(FolderLister lister) { m_folderLister = std::move(lister); }

void ScanService::browse(const QString &path)
{
    assertGuiThread();
    const QString folder = standardizePath(path);
    setBrowseState(folder, {}, 0);
    setBrowsingFolder(true);

    const FolderLister lister = m_folderLister ? m_folderLister : FolderLister(listWithVolumeInventory);
    thenOn(QtConcurrent::run(QThreadPool::globalInstance(),
                             [lister, folder] { return lister(folder, browseMinimumChildSize); }),
           this, [this, folder](const FolderListing &listing) {
               if (m_browsePath != folder)
                   return; // another folder was opened, or the view closed
               setBrowseState(folder, listing.children, listing.size);
               applyBrowsedChildren(folder, listing.size, listing.children, listing.reclaimableBytes);
               raiseBrowseGeneration();
               setBrowsingFolder(false);
           });
}

void ScanService::closeBrowse()
{
    assertGuiThread();
    setBrowseState(std::nullopt, {}, 0);
    setBrowsingFolder(false);
}

void ScanService::applyBrowsedChildren(const QString &path, qint64 size, const QList<SpaceBucket> &children,
                                       std::optional<qint64> reclaimableBytes)
{
    assertGuiThread();
    const QString folder = standardizePath(path);
    if (!SpaceBucket::find(m_results.spaceMap.roots, folder))
        return; // shown, but not part of the map
    SpaceMapReport report = m_results.spaceMap;
    report.roots = grafted(m_results.spaceMap.roots, folder, size, reclaimableBytes, children);
    setSpaceMap(report);
    // While a scan runs the cache belongs to its completion: a half-scanned
    // state must never replace the last complete scan on disk.
    if (!m_isScanning)
        ScanResultCache::saveInBackground(m_results.spaceMap, m_results.insights, m_results.findings, m_lastScanDate);
}
