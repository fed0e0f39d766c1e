#pragma once
#include "model/SidebarFilter.h"
#include "scan/ScanResults.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The read-only views of a scan's results: result lists, totals and look-ups.
// Every answer is computed afresh from `results`; nothing is cached.
// "Visible" means with the ignore list applied.
namespace ResultQueries {

QList<Finding> visibleFindings(const ScanResults &results);
// Largest footprint first.
QList<InstalledItem> visibleInstalledItems(const ScanResults &results);
// Old enough for their kind's threshold (unless all are shown); largest first.
QList<UnusedFile> visibleUnusedFiles(const ScanResults &results);
// Ignored photos dropped, groups of fewer than two dropped, the rest
// rebuilt; most reclaimable first.
QList<SimilarPhotoGroup> visibleSimilarPhotoGroups(const ScanResults &results);
// Safe findings of the system-junk categories, most reclaimable first.
QList<Finding> safeJunkFindings(const ScanResults &results);
// Orphaned background items, Homebrew configuration and tool homes, most
// reclaimable first.
QList<Finding> orphanFindings(const ScanResults &results);
// The scan found a Homebrew installation: a formula or cask it lists, or
// configuration Homebrew left behind.
bool foundHomebrew(const ScanResults &results);
// The distinct categories of all findings, ascending.
QStringList categories(const ScanResults &results);
// The findings a sidebar entry lists; empty for entries that list
// something else.
QList<Finding> findingsFor(const ScanResults &results, const SidebarFilter &filter);
QList<UnusedFile> unusedDownloads(const ScanResults &results);
QList<UnusedFileKind> unusedKindsPresent(const ScanResults &results);
// The unused files a sidebar entry lists.
QList<UnusedFile> unusedFilesFor(const ScanResults &results, const SidebarFilter &filter);

// Totals in bytes.
qint64 visibleFindingsBytes(const ScanResults &results);
qint64 safeBytes(const ScanResults &results);
qint64 reviewBytes(const ScanResults &results);
qint64 categoryBytes(const ScanResults &results, const QString &category);
qint64 systemJunkBytes(const ScanResults &results);
qint64 safeJunkBytes(const ScanResults &results);
qint64 orphanBytes(const ScanResults &results);
qint64 safeDevCacheBytes(const ScanResults &results);
int safeDevCacheCount(const ScanResults &results);
qint64 safeReclaimableBytes(const ScanResults &results);
qint64 installedReclaimableBytes(const ScanResults &results);
qint64 installedSafeCleanupBytes(const ScanResults &results);
qint64 visibleUnusedBytes(const ScanResults &results);
qint64 unusedDownloadsBytes(const ScanResults &results);
qint64 similarReclaimableBytes(const ScanResults &results);
qint64 insightsTotalBytes(const ScanResults &results);
qint64 safeInsightsBytes(const ScanResults &results);

// Look-ups. The finding behind an insight, only when it has children to show.
std::optional<Finding> findingBehind(const ScanResults &results, const ReclaimInsight &insight);
std::optional<SpaceBucket> homeBucket(const ScanResults &results);
std::optional<ToolInventoryEntry> toolEntry(const ScanResults &results, const QString &entryId);

} // namespace ResultQueries
