// What the scan matched under one folder of the space map. Every path is
// standardised before it is compared, and "inside" always means a whole
// path component further down, never a shared text prefix.
#include "scan/FolderQueries.h"

#include "platform/PathUtils.h"
#include "scan/QueryHelpers.h"
#include "scan/ResultOrderings.h"
#include "scan/ResultQueries.h"

#include <algorithm>

namespace {

// A standardised folder and the tests against it.
class FolderScope {
public:
    // The folder is standardised once here, while each tested path is standardised when it is
    // compared.
    explicit FolderScope(const QString &folder) : m_folder(standardizePath(folder)) {}

    // Includes the folder itself. With "/a/b" as the folder, "/a/b" and "/a/b/c" are held, but
    // "/a/bc" is not.
    bool holds(const QString &path) const { return PathMatch::isSameOrInside(standardizePath(path), m_folder); }
    // The folder lies strictly inside `path`.
    bool liesInside(const QString &path) const
    {
        const QString standardized = standardizePath(path);
        // The arguments are swapped compared with holds, asking whether the folder is below the
        // path. Equality is ruled out first because isSameOrInside would accept it; so "/a" passes
        // for the folder "/a/b", and "/a/b" does not.
        return standardized != m_folder && PathMatch::isSameOrInside(m_folder, standardized);
    }
    bool holdsOrLiesInside(const QString &path) const { return holds(path) || liesInside(path); }

    template <typename T, typename Pred>
    static bool any(const QList<T> &list, Pred pred)
    {
        // An empty list gives false, so an item without entries of some kind cannot match through
        // them.
        return std::any_of(list.begin(), list.end(), pred);
    }

private:
    QString m_folder;
};

// One path under the folder is enough. installedItemsUnder and reclaimSummary share this test, so
// a suggestion that brings an item into the list is also counted in its bytes.
bool suggestionUnder(const CleanupSuggestion &suggestion, const FolderScope &scope)
{
    return FolderScope::any(suggestion.paths, [&](const QString &path) { return scope.holds(path); });
}

} // namespace

// Adds the figure of each group as a whole, including groups that have only one photo under the
// folder.
qint64 SpaceReclaimSummary::similarReclaimableBytes() const
{
    qint64 total = 0;
    for (const SimilarPhotoGroup &group : similarGroups)
        total += group.reclaimableBytes();
    return total;
}

namespace FolderQueries {

// A project counts by its root alone: opening a subfolder of a project does not list that project.
QList<Project> projectsUnder(const ScanResults &results, const QString &folder)
{
    const FolderScope scope(folder);
    QList<Project> projects = QueryHelpers::filtered(results.projects, [&](const Project &p) { return scope.holds(p.rootPath); });
    ResultOrderings::sortProjectsBySize(projects);
    return projects;
}

QList<Finding> findingsUnder(const ScanResults &results, const QString &folder)
{
    const FolderScope scope(folder);
    // A rule may match a folder above the one opened (a build-products folder
    // and its subfolder), so a finding around the folder counts too.
    QList<Finding> findings = QueryHelpers::filtered(ResultQueries::visibleFindings(results), [&](const Finding &f) {
        // For the folder "/p/build/Debug", a finding at "/p/build" matches because it lies around
        // it. Children must be at or inside the folder, so a child that merely surrounds it does
        // not match by itself.
        return scope.holdsOrLiesInside(f.path)
            || FolderScope::any(f.children, [&](const FindingChild &child) { return scope.holds(child.path); });
    });
    ResultOrderings::sortFindingsBySize(findings);
    return findings;
}

// An item's main and related paths also match when they surround the folder, so opening a folder
// inside an app still shows the app. Associated files and cleanup suggestions must lie at or under
// it.
QList<InstalledItem> installedItemsUnder(const ScanResults &results, const QString &folder)
{
    const FolderScope scope(folder);
    QList<InstalledItem> items = QueryHelpers::filtered(ResultQueries::visibleInstalledItems(results), [&](const InstalledItem &item) {
        return scope.holdsOrLiesInside(item.primaryPath)
            || FolderScope::any(item.relatedPaths, [&](const QString &path) { return scope.holdsOrLiesInside(path); })
            || FolderScope::any(item.associatedFiles, [&](const AssociatedPath &file) { return scope.holds(file.path); })
            || FolderScope::any(item.cleanupSuggestions,
                                [&](const CleanupSuggestion &suggestion) { return suggestionUnder(suggestion, scope); });
    });
    ResultOrderings::sortInstalledItemsByFootprint(items);
    return items;
}

// Files have nothing inside them, so only the plain holds test is needed.
QList<UnusedFile> unusedFilesUnder(const ScanResults &results, const QString &folder)
{
    const FolderScope scope(folder);
    QList<UnusedFile> files = QueryHelpers::filtered(ResultQueries::visibleUnusedFiles(results), [&](const UnusedFile &file) { return scope.holds(file.path); });
    ResultOrderings::sortUnusedFilesBySize(files);
    return files;
}

// One matching photo brings in its whole group, including photos stored elsewhere.
QList<SimilarPhotoGroup> similarGroupsUnder(const ScanResults &results, const QString &folder)
{
    const FolderScope scope(folder);
    // Photos of the photo library have display paths, never folder paths.
    QList<SimilarPhotoGroup> groups = QueryHelpers::filtered(ResultQueries::visibleSimilarPhotoGroups(results), [&](const SimilarPhotoGroup &group) {
        return FolderScope::any(group.photos, [&](const SimilarPhoto &photo) {
            // The source is checked first, so that a display path is never compared as though it
            // were a place on disk.
            return photo.source == SimilarPhotoSource::file && scope.holds(photo.path);
        });
    });
    ResultOrderings::sortSimilarPhotoGroups(groups);
    return groups;
}

// Gathers the lists from the queries above, so each keeps its sort order, and then adds up the
// bytes that installed items leave under the folder.
SpaceReclaimSummary reclaimSummary(const ScanResults &results, const QString &folder)
{
    SpaceReclaimSummary summary;
    for (const Finding &finding : findingsUnder(results, folder)) {
        if (finding.safety == Safety::safeRegenerable)
            summary.safeFindings.append(finding);
        else if (finding.safety == Safety::review)
            summary.reviewFindings.append(finding);
        // Separate from the safety test on purpose: a junk finding can be in this list and in the
        // safe or review list as well, so adding the three lists together would count it twice.
        if (QueryHelpers::isSystemJunkCategory(finding.category))
            summary.systemJunkFindings.append(finding);
    }
    summary.installedItems = installedItemsUnder(results, folder);
    summary.unusedFiles = unusedFilesUnder(results, folder);
    summary.similarGroups = similarGroupsUnder(results, folder);

    const FolderScope scope(folder);
    // An item may be listed only because its main path matches, so each associated file is tested
    // again and those outside the folder add nothing.
    for (const InstalledItem &item : summary.installedItems) {
        for (const AssociatedPath &file : item.associatedFiles)
            if (scope.holds(file.path))
                summary.installedLeftoverBytes += file.size;
        // A bucket counts whole once any of its paths lies under the folder.
        for (const CleanupSuggestion &suggestion : item.cleanupSuggestions)
            if (suggestionUnder(suggestion, scope)) {
                // A suggestion of 500 MB with just one of its paths under the folder adds the full
                // 500 MB, since it has a single size for all its paths.
                summary.installedLeftoverBytes += suggestion.size;
                // The safe bytes are a part of the leftover bytes, not an addition to them.
                if (suggestion.safety == Safety::safeRegenerable)
                    summary.installedSafeBytes += suggestion.size;
            }
    }
    return summary;
}

} // namespace FolderQueries
