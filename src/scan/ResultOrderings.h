#pragma once
#include "model/EmulatorRecords.h"
#include "model/Finding.h"
#include "model/Insight.h"
#include "model/PathSize.h"
#include "model/ScanProgress.h"
#include "model/InstalledItem.h"
#include "model/PersonalFiles.h"
#include "model/Project.h"

#include <QList>
#include <algorithm>

// The fixed orders of the scan's result lists. Every sort here is stable and
// in place: elements whose keys compare equal keep their previous relative
// order, so the order in which the scan found things breaks every tie that
// the key does not.
namespace ResultOrderings {

// Stable, largest key first.
template <typename T, typename Key>
void sortDescendingBy(QList<T> &list, Key key)
{
    std::stable_sort(list.begin(), list.end(), [&key](const T &a, const T &b) { return key(a) > key(b); });
}

// What reclaiming a finding frees: its reclaimable bytes when known (even 0),
// else its size.
inline qint64 reclaimableAmount(const Finding &finding) { return finding.reclaimableBytes.value_or(finding.size); }
// What an installed item occupies with everything it left around.
inline qint64 installedFootprint(const InstalledItem &item) { return item.primarySize + item.reclaimableBytes(); }

// Findings by size, largest first.
void sortFindingsBySize(QList<Finding> &findings);
// Findings by reclaimable amount, largest first.
void sortFindingsByReclaimable(QList<Finding> &findings);
// A finding's children by size, largest first.
void sortChildrenBySize(QList<FindingChild> &children);
// Unused files by size, largest first.
void sortUnusedFilesBySize(QList<UnusedFile> &files);

// Folder-listing records (name, path, size, modified), newest first.
template <typename Entry>
void sortEntriesByDate(QList<Entry> &entries)
{
    sortDescendingBy(entries, [](const Entry &entry) { return entry.modified; });
}
// Folder-listing records, largest first.
template <typename Entry>
void sortEntriesBySize(QList<Entry> &entries)
{
    sortDescendingBy(entries, [](const Entry &entry) { return entry.size; });
}

// Android SDK components by size, largest first.
void sortSdkComponentsBySize(QList<AndroidSdkComponent> &components);
// Large unexplained items by size, largest first.
void sortPathSizesBySize(QList<PathSize> &items);
// Projects by size (absent counts as 0), largest first; equal sizes by name,
// case-insensitively and digit runs by value, ascending.
void sortProjectsBySizeThenName(QList<Project> &projects);
// Projects by size (absent counts as 0), largest first; nothing else.
void sortProjectsBySize(QList<Project> &projects);
// Installed items by footprint, largest first.
void sortInstalledItemsByFootprint(QList<InstalledItem> &items);
// Search hits by score, highest first; equal scores largest first.
void sortSearchHits(QList<GlobalSearchHit> &hits);
// Similar-photo groups by what removing all but the kept photo frees, most first.
void sortSimilarPhotoGroups(QList<SimilarPhotoGroup> &groups);

} // namespace ResultOrderings
