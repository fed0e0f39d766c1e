// The read-only views of the scan's results: the lists with the ignore list
// applied, the lists of the sidebar entries, their byte totals and a few
// look-ups. Called from view code on every redraw, so each walks its source
// once and caches nothing.
#include "scan/ResultQueries.h"

#include "model/Safety.h"
#include "platform/PathUtils.h"
#include "scan/QueryHelpers.h"
#include "scan/ResultOrderings.h"

#include <QSet>
#include <algorithm>

namespace {

using QueryHelpers::filtered;
using QueryHelpers::isSystemJunkCategory;
using QueryHelpers::sumOf;

bool isSafe(const Finding &finding) { return finding.safety == Safety::safeRegenerable; }

// Splits the findings marked safeRegenerable in two together with isSafeDevCache: each of them
// matches exactly one of the two predicates, so their totals can be added without counting a
// finding twice.
bool isSafeJunk(const Finding &finding) { return isSafe(finding) && isSystemJunkCategory(finding.category); }

bool isSafeDevCache(const Finding &finding) { return isSafe(finding) && !isSystemJunkCategory(finding.category); }

// Recognised by the rule that produced the finding, not by its category. The first two ids must
// match exactly, the last is a prefix, so every id that continues it counts too.
bool isOrphan(const Finding &finding)
{
    return finding.ruleId == QLatin1String("system.orphan_background_items")
        || finding.ruleId == QLatin1String("brew.orphan_etc")
        || finding.ruleId.startsWith(QLatin1String("tool.orphan_home."));
}

qint64 sizeOf(const Finding &finding) { return finding.size; }

// Takes the list by value, so the sort works on a copy and the caller's temporary can be moved in.
QList<Finding> sortedBySize(QList<Finding> findings)
{
    ResultOrderings::sortFindingsBySize(findings);
    return findings;
}

// The reclaimable amounts of the findings, or the sizes of the unused files.
qint64 sumReclaimable(const QList<Finding> &findings) { return sumOf(findings, ResultOrderings::reclaimableAmount); }

qint64 sumUnusedBytes(const QList<UnusedFile> &files)
{
    return sumOf(files, [](const UnusedFile &file) { return file.size; });
}

} // namespace

namespace ResultQueries {

// MARK: visible lists

QList<Finding> visibleFindings(const ScanResults &results)
{
    // Keeps the scan's order, since nothing is sorted here. The list functions below sort after
    // filtering, and the totals need no order.
    return filtered(results.findings, [&results](const Finding &f) { return !results.ignoreStore.isIgnored(f.path); });
}

QList<InstalledItem> visibleInstalledItems(const ScanResults &results)
{
    // Only the primary path is held against the ignore list; an ignored path among an item's
    // related files does not hide the item.
    QList<InstalledItem> items =
        filtered(results.installedItems, [&results](const InstalledItem &item) { return !results.ignoreStore.isIgnored(item.primaryPath); });
    ResultOrderings::sortInstalledItemsByFootprint(items);
    return items;
}

QList<UnusedFile> visibleUnusedFiles(const ScanResults &results)
{
    const bool showAll = results.unusedPreferences.showAllFiles;
    QList<UnusedFile> files = filtered(results.unusedFiles, [&](const UnusedFile &file) {
        if (results.ignoreStore.isIgnored(file.path))
            return false;
        // The limit is inclusive: with a threshold of 90 days a file aged exactly 90 is listed.
        // Showing all files lifts the age limit alone, because ignored files were already turned
        // away above.
        return showAll || file.ageDays >= results.unusedPreferences.afterDays(file.kind);
    });
    ResultOrderings::sortUnusedFilesBySize(files);
    return files;
}

QList<SimilarPhotoGroup> visibleSimilarPhotoGroups(const ScanResults &results)
{
    QList<SimilarPhotoGroup> groups;
    for (const SimilarPhotoGroup &group : results.similarPhotoGroups) {
        const QList<SimilarPhoto> kept =
            filtered(group.photos, [&results](const SimilarPhoto &photo) {
                // A library photo is ignored by its id: its path is only a display path.
                if (photo.source == SimilarPhotoSource::photosLibrary && results.ignoreStore.paths.contains(photo.id))
                    return false;
                // Library photos whose id is not ignored come through here as well, so an ignored
                // display path still hides them.
                return !results.ignoreStore.isIgnored(photo.path);
            });
        // A group needs two photos to compare. Of three photos with one ignored, two remain and
        // the group is rebuilt from them; of two with one ignored, the group goes.
        if (kept.size() >= 2)
            groups.append(SimilarPhotoGroup::make(kept));
    }
    ResultOrderings::sortSimilarPhotoGroups(groups);
    return groups;
}

// MARK: finding lists

QList<Finding> safeJunkFindings(const ScanResults &results)
{
    // Ordered by what can be reclaimed, not by size: a finding of 10 GB with 1 GB reclaimable
    // comes after one of 2 GB without a reclaimable figure, which counts with its full size.
    QList<Finding> findings = filtered(visibleFindings(results), isSafeJunk);
    ResultOrderings::sortFindingsByReclaimable(findings);
    return findings;
}

QList<Finding> orphanFindings(const ScanResults &results)
{
    QList<Finding> findings = filtered(visibleFindings(results), isOrphan);
    ResultOrderings::sortFindingsByReclaimable(findings);
    return findings;
}

QStringList categories(const ScanResults &results)
{
    // Reads all findings rather than the visible ones, so a category stays listed even when each
    // of its findings is ignored. The set answers whether a category was met before, the list
    // collects the result.
    QSet<QString> seen;
    QStringList out;
    for (const Finding &finding : results.findings)
        if (!seen.contains(finding.category)) {
            seen.insert(finding.category);
            out.append(finding.category);
        }
    // Plain character order: QString compares UTF-16 code units.
    std::sort(out.begin(), out.end());
    return out;
}

QList<Finding> findingsFor(const ScanResults &results, const SidebarFilter &filter)
{
    using Case = SidebarFilter::Case;
    // There is no default, so that a compiler with switch warnings on points here when a new case
    // is added. The cases at the end list something other than findings and leave the switch for
    // the empty result.
    switch (filter.filterCase()) {
    case Case::category:
        return sortedBySize(
            filtered(visibleFindings(results), [&](const Finding &f) { return f.category == filter.text(); }));
    case Case::project:
        return sortedBySize(
            filtered(visibleFindings(results), [&](const Finding &f) { return f.projectId == filter.text(); }));
    case Case::safety:
        return sortedBySize(
            filtered(visibleFindings(results), [&](const Finding &f) { return f.safety == filter.safetyValue(); }));
    case Case::allLarge:
        // No size limit is applied: this entry shows every visible finding, largest first.
        return sortedBySize(visibleFindings(results));
    case Case::systemJunk:
        return sortedBySize(
            filtered(visibleFindings(results), [](const Finding &f) { return isSystemJunkCategory(f.category); }));
    case Case::safeJunk:
        // This case and the next come back ordered by reclaimable amount, unlike the others, which
        // are ordered by size.
        return safeJunkFindings(results);
    case Case::orphans:
        return orphanFindings(results);
    case Case::tool:
    case Case::unusedKind:
    case Case::installedApps:
    case Case::tools:
    case Case::unusedFiles:
    case Case::unusedDownloads:
    case Case::spaceMap:
    case Case::similarPhotos:
    case Case::biggestWins:
    case Case::recentlyReclaimed:
        break;
    }
    return {};
}

// MARK: unused-file lists

QList<UnusedFile> unusedDownloads(const ScanResults &results)
{
    // Filtering keeps the order, so the downloads stay largest first without another sort.
    return filtered(visibleUnusedFiles(results), [](const UnusedFile &file) { return PathMatch::isInDownloads(file.path); });
}

QList<UnusedFileKind> unusedKindsPresent(const ScanResults &results)
{
    QSet<UnusedFileKind> present;
    for (const UnusedFile &file : visibleUnusedFiles(results))
        present.insert(file.kind);
    // Walking the enum's cases instead of the set gives a fixed order; iterating a QSet would give
    // an arbitrary one. Kinds whose files are all ignored or too recent do not appear.
    return filtered(allCases<UnusedFileKind>(), [&](UnusedFileKind kind) { return present.contains(kind); });
}

QList<UnusedFile> unusedFilesFor(const ScanResults &results, const SidebarFilter &filter)
{
    switch (filter.filterCase()) {
    case SidebarFilter::Case::unusedKind:
        // A text that names no known kind falls through to the whole visible list instead of an
        // empty one.
        if (const std::optional<UnusedFileKind> kind = fromRaw<UnusedFileKind>(filter.text()))
            return filtered(visibleUnusedFiles(results), [&](const UnusedFile &file) { return file.kind == *kind; });
        return visibleUnusedFiles(results);
    case SidebarFilter::Case::unusedDownloads:
        return unusedDownloads(results);
    default:
        // Unlike findingsFor, an entry that has nothing to do with unused files still gets the
        // full visible list, not an empty one.
        return visibleUnusedFiles(results);
    }
}

// MARK: totals

qint64 visibleFindingsBytes(const ScanResults &results) { return sumOf(visibleFindings(results), sizeOf); }

// Adds full sizes, where safeJunkBytes and safeDevCacheBytes add reclaimable amounts. A finding of
// 10 MB with 4 MB reclaimable counts as 10 here and as 4 there, so those two need not add up to
// this total.
qint64 safeBytes(const ScanResults &results) { return sumOf(filtered(visibleFindings(results), isSafe), sizeOf); }

qint64 reviewBytes(const ScanResults &results)
{
    return sumOf(filtered(visibleFindings(results), [](const Finding &f) { return f.safety == Safety::review; }), sizeOf);
}

qint64 categoryBytes(const ScanResults &results, const QString &category)
{
    return sumOf(filtered(visibleFindings(results), [&](const Finding &f) { return f.category == category; }), sizeOf);
}

qint64 systemJunkBytes(const ScanResults &results)
{
    return sumOf(filtered(visibleFindings(results), [](const Finding &f) { return isSystemJunkCategory(f.category); }),
                 sizeOf);
}

qint64 safeJunkBytes(const ScanResults &results) { return sumReclaimable(safeJunkFindings(results)); }

qint64 orphanBytes(const ScanResults &results) { return sumReclaimable(orphanFindings(results)); }

bool foundHomebrew(const ScanResults &results)
{
    // Both searches use the unfiltered lists, so ignoring the Homebrew items does not change the
    // answer. The second one runs only when the first finds no formula or cask.
    return std::any_of(results.installedItems.cbegin(), results.installedItems.cend(),
                       [](const InstalledItem &item) {
                           return item.source == InstalledSource::homebrewFormula
                               || item.source == InstalledSource::homebrewCask;
                       })
        || std::any_of(results.findings.cbegin(), results.findings.cend(),
                       [](const Finding &finding) { return finding.ruleId.startsWith(QLatin1String("brew.")); });
}

qint64 safeDevCacheBytes(const ScanResults &results)
{
    return sumOf(filtered(visibleFindings(results), isSafeDevCache), ResultOrderings::reclaimableAmount);
}

int safeDevCacheCount(const ScanResults &results)
{
    // Uses the same predicate on the same visible list as safeDevCacheBytes, so that the count and
    // the bytes describe the same findings.
    const QList<Finding> findings = visibleFindings(results);
    return int(std::count_if(findings.begin(), findings.end(), isSafeDevCache));
}

qint64 safeReclaimableBytes(const ScanResults &results)
{
    // Starts from the findings and adds the suggestions with the same marking from the visible
    // installed items. With findings of 100 and an item suggesting 30 marked safeRegenerable and
    // 50 marked review, the total is 130.
    qint64 total = safeBytes(results);
    for (const InstalledItem &item : visibleInstalledItems(results))
        for (const CleanupSuggestion &suggestion : item.cleanupSuggestions)
            if (suggestion.safety == Safety::safeRegenerable)
                total += suggestion.size;
    return total;
}

qint64 installedReclaimableBytes(const ScanResults &results)
{
    // The footprint includes the primary size of each item, so this is the total for removing the
    // items whole; installedSafeCleanupBytes is the part without that.
    return sumOf(visibleInstalledItems(results), ResultOrderings::installedFootprint);
}

qint64 installedSafeCleanupBytes(const ScanResults &results)
{
    return sumOf(visibleInstalledItems(results), [](const InstalledItem &item) { return item.safeCleanupBytes(); });
}

qint64 visibleUnusedBytes(const ScanResults &results) { return sumUnusedBytes(visibleUnusedFiles(results)); }

qint64 unusedDownloadsBytes(const ScanResults &results) { return sumUnusedBytes(unusedDownloads(results)); }

qint64 similarReclaimableBytes(const ScanResults &results)
{
    return sumOf(visibleSimilarPhotoGroups(results), [](const SimilarPhotoGroup &group) { return group.reclaimableBytes(); });
}

qint64 insightsTotalBytes(const ScanResults &results)
{
    // The insights are taken as they stand in the results: the ignore list is not applied here,
    // nor in safeInsightsBytes.
    return sumOf(results.insights, [](const ReclaimInsight &insight) { return insight.size; });
}

qint64 safeInsightsBytes(const ScanResults &results)
{
    return sumOf(filtered(results.insights, [](const ReclaimInsight &i) { return i.safety == Safety::safeRegenerable; }),
                 [](const ReclaimInsight &insight) { return insight.size; });
}

// MARK: look-ups

std::optional<Finding> findingBehind(const ScanResults &results, const ReclaimInsight &insight)
{
    // Only a finding with children has anything to show beyond the insight.
    if (insight.findingId) {
        // The id is tried first because it names one finding exactly. A match without children
        // does not end the search: the path comparison below may still turn up a finding that has
        // some.
        const auto byId = std::find_if(results.findings.begin(), results.findings.end(),
                                       [&](const Finding &f) { return f.id == *insight.findingId; });
        if (byId != results.findings.end() && !byId->children.isEmpty())
            return *byId;
    }
    const QString insightPath = standardizePath(insight.path);
    // The first overlapping finding in list order wins, not the closest one. Both sides are
    // standardised so that two spellings of a path compare equal.
    for (const Finding &f : results.findings)
        if (!f.children.isEmpty() && PathMatch::overlaps(standardizePath(f.path), insightPath))
            return f;
    return std::nullopt;
}

std::optional<SpaceBucket> homeBucket(const ScanResults &results)
{
    const QString home = standardizePath(homeFolderPath());
    // Returns copies, so the answer stays valid when the results change later. With no roots on
    // the map yet, both searches come up empty and the result is nullopt.
    if (std::optional<SpaceBucket> found = SpaceBucket::find(results.spaceMap.roots, home))
        return found;
    for (const SpaceBucket &root : results.spaceMap.roots)
        if (root.path == home)
            return root;
    return std::nullopt;
}

std::optional<ToolInventoryEntry> toolEntry(const ScanResults &results, const QString &entryId)
{
    for (const ToolInventoryEntry &entry : results.toolInventory.entries)
        if (entry.id == entryId)
            return entry;
    return std::nullopt;
}

} // namespace ResultQueries
