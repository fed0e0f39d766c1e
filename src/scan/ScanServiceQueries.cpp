// The read-only views of the scan's results: the lists with the ignore list
// applied, the lists of the sidebar entries, their byte totals and a few
// look-ups. Called from view code on every redraw, so each walks its source
// once and caches nothing.
#include "scan/ScanService.h"

#include "platform/PathUtils.h"
#include "scan/QueryHelpers.h"

#include <QSet>
#include <algorithm>

namespace {

using QueryHelpers::filtered;
using QueryHelpers::isSystemJunkCategory;
using QueryHelpers::sumOf;

bool isSafe(const Finding &finding) { return finding.safety == Safety::safeRegenerable; }

// Together with isSafeDevCache this splits the safe findings in two: each one passes exactly one
// of the two tests, decided by its category. Changing isSystemJunkCategory therefore moves bytes
// from one total to the other without losing or doubling any.
bool isSafeJunk(const Finding &finding) { return isSafe(finding) && isSystemJunkCategory(finding.category); }

bool isSafeDevCache(const Finding &finding) { return isSafe(finding) && !isSystemJunkCategory(finding.category); }

bool isOrphan(const Finding &finding)
{
    // The first two ids must match in full, while the last is a prefix that ends in a dot:
    // "tool.orphan_home.abc" counts as an orphan, a bare "tool.orphan_home" does not.
    return finding.ruleId == QLatin1String("system.orphan_background_items")
        || finding.ruleId == QLatin1String("brew.orphan_etc")
        || finding.ruleId.startsWith(QLatin1String("tool.orphan_home."));
}

qint64 sizeOf(const Finding &finding) { return finding.size; }

// The list is taken by value, so the sort reorders this function's own copy and callers can pass a
// temporary straight in.
QList<Finding> sortedBySize(QList<Finding> findings)
{
    ResultOrderings::sortFindingsBySize(findings);
    return findings;
}

} // namespace

// MARK: visible lists

QList<Finding> ScanService::visibleFindings() const
{
    // The finding lists and finding totals below start from this list, so ignoring a path changes
    // rows and sums together. The exceptions are categories() and finding(), which read m_findings
    // directly.
    return filtered(m_findings, [this](const Finding &f) { return !m_ignoreStore.isIgnored(f.path); });
}

QList<InstalledItem> ScanService::visibleInstalledItems() const
{
    // Only the primary path is checked, so ignoring some other path that belongs to an item does
    // not hide the item.
    QList<InstalledItem> items =
        filtered(m_installedItems, [this](const InstalledItem &item) { return !m_ignoreStore.isIgnored(item.primaryPath); });
    ResultOrderings::sortInstalledItemsByFootprint(items);
    return items;
}

QList<UnusedFile> ScanService::visibleUnusedFiles() const
{
    // Showing all files lifts the age limit only. The ignore check comes first in the filter, so
    // an ignored file stays hidden either way.
    const bool showAll = m_unusedPreferences.showAllFiles;
    QList<UnusedFile> files = filtered(m_unusedFiles, [&](const UnusedFile &file) {
        if (m_ignoreStore.isIgnored(file.path))
            return false;
        // The limit depends on the kind of file and is inclusive: with a limit of 90 days, a file
        // aged 90 is listed and one aged 89 is not.
        return showAll || file.ageDays >= m_unusedPreferences.afterDays(file.kind);
    });
    ResultOrderings::sortUnusedFilesBySize(files);
    return files;
}

QList<SimilarPhotoGroup> ScanService::visibleSimilarPhotoGroups() const
{
    QList<SimilarPhotoGroup> groups;
    for (const SimilarPhotoGroup &group : m_similarPhotoGroups) {
        const QList<SimilarPhoto> kept =
            filtered(group.photos, [this](const SimilarPhoto &photo) { return !m_ignoreStore.isIgnored(photo.path); });
        // A photo needs at least one other to be similar to. A group of three with two ignored
        // keeps one photo and is dropped; with one ignored it is made anew from the remaining two,
        // so the ignored photo plays no part in the new group.
        if (kept.size() >= 2)
            groups.append(SimilarPhotoGroup::make(kept));
    }
    ResultOrderings::sortSimilarPhotoGroups(groups);
    return groups;
}

// MARK: finding lists

QList<Finding> ScanService::safeJunkFindings() const
{
    // Ordered by reclaimable amount, the measure safeJunkBytes adds up, whereas the other lists of
    // findingsFor are ordered by size.
    QList<Finding> findings = filtered(visibleFindings(), isSafeJunk);
    ResultOrderings::sortFindingsByReclaimable(findings);
    return findings;
}

QList<Finding> ScanService::orphanFindings() const
{
    QList<Finding> findings = filtered(visibleFindings(), isOrphan);
    ResultOrderings::sortFindingsByReclaimable(findings);
    return findings;
}

QStringList ScanService::categories() const
{
    // The set only filters out repeats. The source is the unfiltered findings, so a category stays
    // listed even when all its findings are ignored, and findingsFor then returns an empty list
    // for it.
    QSet<QString> seen;
    QStringList out;
    for (const Finding &finding : m_findings)
        if (!seen.contains(finding.category)) {
            seen.insert(finding.category);
            out.append(finding.category);
        }
    // Plain character order: QString compares UTF-16 code units.
    std::sort(out.begin(), out.end());
    return out;
}

QList<Finding> ScanService::findingsFor(const SidebarFilter &filter) const
{
    using Case = SidebarFilter::Case;
    // There is no default label, so a compiler that checks enum switches can point out a newly
    // added case that is not handled here.
    switch (filter.filterCase()) {
    case Case::category:
        return sortedBySize(
            filtered(visibleFindings(), [&](const Finding &f) { return f.category == filter.text(); }));
    case Case::project:
        return sortedBySize(
            filtered(visibleFindings(), [&](const Finding &f) { return f.projectId == filter.text(); }));
    case Case::safety:
        return sortedBySize(
            filtered(visibleFindings(), [&](const Finding &f) { return f.safety == filter.safetyValue(); }));
    case Case::allLarge:
        return sortedBySize(visibleFindings());
    case Case::systemJunk:
        return sortedBySize(
            filtered(visibleFindings(), [](const Finding &f) { return isSystemJunkCategory(f.category); }));
    case Case::safeJunk:
        return safeJunkFindings();
    case Case::orphans:
        return orphanFindings();
    // These entries have no finding list and yield an empty one. The unused-file entries get their
    // rows from unusedFilesFor instead.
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

QList<UnusedFile> ScanService::unusedDownloads() const
{
    // Built on the visible list, so the age limits and the ignore list apply to downloads too.
    return filtered(visibleUnusedFiles(), [](const UnusedFile &file) { return PathMatch::isInDownloads(file.path); });
}

QList<UnusedFileKind> ScanService::unusedKindsPresent() const
{
    QSet<UnusedFileKind> present;
    for (const UnusedFile &file : visibleUnusedFiles())
        present.insert(file.kind);
    // The set answers only whether a kind is present. Walking allCases instead of the set gives a
    // stable order, since QSet iterates in no defined order.
    return filtered(allCases<UnusedFileKind>(), [&](UnusedFileKind kind) { return present.contains(kind); });
}

QList<UnusedFile> ScanService::unusedFilesFor(const SidebarFilter &filter) const
{
    switch (filter.filterCase()) {
    case SidebarFilter::Case::unusedKind:
        // Text that names no known kind falls through to the whole visible list, not to an empty
        // one as an unknown category does in findingsFor.
        if (const std::optional<UnusedFileKind> kind = fromRaw<UnusedFileKind>(filter.text()))
            return filtered(visibleUnusedFiles(), [&](const UnusedFile &file) { return file.kind == *kind; });
        return visibleUnusedFiles();
    case SidebarFilter::Case::unusedDownloads:
        return unusedDownloads();
    default:
        return visibleUnusedFiles();
    }
}

// MARK: totals

qint64 ScanService::sumReclaimable(FindingList list) const
{
    // The list method is passed as a member pointer and run here, so the total is taken from the
    // very list that is shown and cannot drift from its filter.
    return sumOf((this->*list)(), ResultOrderings::reclaimableAmount);
}

qint64 ScanService::sumUnusedBytes(UnusedFileList list) const
{
    return sumOf((this->*list)(), [](const UnusedFile &file) { return file.size; });
}

qint64 ScanService::visibleFindingsBytes() const { return sumOf(visibleFindings(), sizeOf); }

// Adds full sizes, while safeJunkBytes and safeDevCacheBytes add reclaimable amounts, so those two
// need not sum to this figure.
qint64 ScanService::safeBytes() const { return sumOf(filtered(visibleFindings(), isSafe), sizeOf); }

qint64 ScanService::reviewBytes() const
{
    return sumOf(filtered(visibleFindings(), [](const Finding &f) { return f.safety == Safety::review; }), sizeOf);
}

qint64 ScanService::categoryBytes(const QString &category) const
{
    return sumOf(filtered(visibleFindings(), [&](const Finding &f) { return f.category == category; }), sizeOf);
}

qint64 ScanService::systemJunkBytes() const
{
    return sumOf(filtered(visibleFindings(), [](const Finding &f) { return isSystemJunkCategory(f.category); }),
                 sizeOf);
}

qint64 ScanService::safeJunkBytes() const { return sumReclaimable(&ScanService::safeJunkFindings); }

qint64 ScanService::orphanBytes() const { return sumReclaimable(&ScanService::orphanFindings); }

qint64 ScanService::safeDevCacheBytes() const
{
    return sumOf(filtered(visibleFindings(), isSafeDevCache), ResultOrderings::reclaimableAmount);
}

int ScanService::safeDevCacheCount() const
{
    // Counts with the same test as safeDevCacheBytes, so the number and the bytes describe the
    // same findings.
    const QList<Finding> findings = visibleFindings();
    return int(std::count_if(findings.begin(), findings.end(), isSafeDevCache));
}

qint64 ScanService::safeReclaimableBytes() const
{
    // Safe findings count with their full size, then the safe suggestions of visible installed
    // items are added. Safe findings of 100 and 50 plus an item with a safe suggestion of 20 and a
    // review one of 30 give 170.
    qint64 total = safeBytes();
    for (const InstalledItem &item : visibleInstalledItems())
        for (const CleanupSuggestion &suggestion : item.cleanupSuggestions)
            if (suggestion.safety == Safety::safeRegenerable)
                total += suggestion.size;
    return total;
}

qint64 ScanService::installedReclaimableBytes() const
{
    // Takes the footprint of every visible item, whatever the safety of its suggestions;
    // installedSafeCleanupBytes asks each item for its safe part instead.
    return sumOf(visibleInstalledItems(), ResultOrderings::installedFootprint);
}

qint64 ScanService::installedSafeCleanupBytes() const
{
    return sumOf(visibleInstalledItems(), [](const InstalledItem &item) { return item.safeCleanupBytes(); });
}

qint64 ScanService::visibleUnusedBytes() const { return sumUnusedBytes(&ScanService::visibleUnusedFiles); }

qint64 ScanService::unusedDownloadsBytes() const { return sumUnusedBytes(&ScanService::unusedDownloads); }

qint64 ScanService::similarReclaimableBytes() const
{
    // The groups have already been rebuilt without ignored photos, so a group reduced to a single
    // photo adds nothing.
    return sumOf(visibleSimilarPhotoGroups(), [](const SimilarPhotoGroup &group) { return group.reclaimableBytes(); });
}

qint64 ScanService::insightsTotalBytes() const
{
    // Insights are summed as stored: the ignore list is not applied here or in safeInsightsBytes.
    return sumOf(m_insights, [](const ReclaimInsight &insight) { return insight.size; });
}

qint64 ScanService::safeInsightsBytes() const
{
    return sumOf(filtered(m_insights, [](const ReclaimInsight &i) { return i.safety == Safety::safeRegenerable; }),
                 [](const ReclaimInsight &insight) { return insight.size; });
}

// MARK: look-ups

std::optional<Finding> ScanService::finding(const ReclaimInsight &insight) const
{
    // Only a finding with children has anything to show beyond the insight.
    if (insight.findingId) {
        const auto byId = std::find_if(m_findings.begin(), m_findings.end(),
                                       [&](const Finding &f) { return f.id == *insight.findingId; });
        // A match by id without children does not end the look-up; the search by path below still
        // gets its turn.
        if (byId != m_findings.end() && !byId->children.isEmpty())
            return *byId;
    }
    // Both sides are standardised before they are compared, so two spellings of one path can meet.
    // The first overlapping finding in stored order wins, even if a later one fits more closely.
    const QString insightPath = standardizePath(insight.path);
    for (const Finding &f : m_findings)
        if (!f.children.isEmpty() && PathMatch::overlaps(standardizePath(f.path), insightPath))
            return f;
    return std::nullopt;
}

std::optional<SpaceBucket> ScanService::homeBucket() const
{
    const QString home = standardizePath(homeFolderPath());
    if (std::optional<SpaceBucket> found = SpaceBucket::find(m_spaceMap.roots, home))
        return found;
    for (const SpaceBucket &root : m_spaceMap.roots)
        if (root.path == home)
            return root;
    return std::nullopt;
}

std::optional<ToolInventoryEntry> ScanService::toolEntry(const QString &entryId) const
{
    // The first entry with this id is returned as a copy, which stays valid when the inventory is
    // replaced; an unknown id gives nullopt.
    for (const ToolInventoryEntry &entry : m_toolInventory.entries)
        if (entry.id == entryId)
            return entry;
    return std::nullopt;
}

// MARK: named orderings

void ScanService::sortFindingsBySize(QList<Finding> &findings) { ResultOrderings::sortFindingsBySize(findings); }

// Like its neighbours, this reorders the caller's list in place and leaves the rule to
// ResultOrderings, so a change of order there reaches these callers as well.
void ScanService::sortChildrenBySize(QList<FindingChild> &children) { ResultOrderings::sortChildrenBySize(children); }

void ScanService::sortUnusedFilesBySize(QList<UnusedFile> &files) { ResultOrderings::sortUnusedFilesBySize(files); }

void ScanService::sortSdkComponentsBySize(QList<AndroidSdkComponent> &components)
{
    ResultOrderings::sortSdkComponentsBySize(components);
}

void ScanService::sortPathSizesBySize(QList<PathSize> &items) { ResultOrderings::sortPathSizesBySize(items); }
