/*
 * Sorts the scan's result lists in place, mostly by handing one numeric key to the header's stable
 * descending template. Two orders need a second key and spell out their own comparator; three
 * leave the order to the type that owns the records.
 */
#include "scan/ResultOrderings.h"

#include "inventories/SimilarPhotoInventory.h"
#include "platform/NaturalCompare.h"

namespace ResultOrderings {

void sortFindingsBySize(QList<Finding> &findings) { Finding::sortBySizeDescending(findings); }

void sortFindingsByReclaimable(QList<Finding> &findings) { sortDescendingBy(findings, reclaimableAmount); }

void sortChildrenBySize(QList<FindingChild> &children) { FindingChild::sortBySizeDescending(children); }

void sortUnusedFilesBySize(QList<UnusedFile> &files)
{
    sortDescendingBy(files, [](const UnusedFile &file) { return file.size; });
}

void sortSdkComponentsBySize(QList<AndroidSdkComponent> &components)
{
    sortDescendingBy(components, [](const AndroidSdkComponent &component) { return component.size; });
}

void sortPathSizesBySize(QList<PathSize> &items)
{
    sortDescendingBy(items, [](const PathSize &item) { return item.size; });
}

void sortProjectsBySizeThenName(QList<Project> &projects)
{
    std::stable_sort(projects.begin(), projects.end(), [](const Project &a, const Project &b) {
        // A project without a size ties with a measured 0, so the name decides between them.
        const qint64 sizeA = a.size.value_or(0), sizeB = b.size.value_or(0);
        if (sizeA != sizeB)
            return sizeA > sizeB;
        // Equal names give false both ways, as a strict weak ordering requires, and such projects
        // keep their previous order.
        return naturalCompare(a.name, b.name) < 0;
    });
}

void sortProjectsBySize(QList<Project> &projects)
{
    sortDescendingBy(projects, [](const Project &project) { return project.size.value_or(0); });
}

void sortInstalledItemsByFootprint(QList<InstalledItem> &items) { sortDescendingBy(items, installedFootprint); }

void sortSearchHits(QList<GlobalSearchHit> &hits)
{
    // Size is read only on equal scores: score 3 with 1 byte precedes score 2 with 1 GB.
    std::stable_sort(hits.begin(), hits.end(), [](const GlobalSearchHit &a, const GlobalSearchHit &b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.size > b.size;
    });
}

void sortSimilarPhotoGroups(QList<SimilarPhotoGroup> &groups)
{
    SimilarPhotoInventory::sortGroups(groups);
}

} // namespace ResultOrderings
