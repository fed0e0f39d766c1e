/*
 * Compares and sorts project groups, installed items and project kinds. Each sort hands one of the
 * comparators to a stable sort, and the reclaim order falls back on the footprint order for ties.
 * Comparators must answer false for equal elements, as the standard sorts require.
 */
#include "views/shared/ListOrderings.h"

#include "platform/TextOrder.h"

#include <algorithm>

namespace ListOrderings {

bool projectGroupOrder(const ProjectGroup &a, const ProjectGroup &b)
{
    return caseInsensitiveCompare(a.first, b.first) < 0;
}

void sortProjectGroups(QList<ProjectGroup> &groups)
{
    std::stable_sort(groups.begin(), groups.end(), projectGroupOrder);
}

// Also the source of the footprint text in the item's detail, so the size sort and the displayed
// figure agree.
qint64 installedFootprint(const InstalledItem &item) { return item.primarySize + item.reclaimableBytes(); }

bool installedFootprintOrder(const InstalledItem &a, const InstalledItem &b)
{
    return installedFootprint(a) > installedFootprint(b);
}

bool installedNameOrder(const InstalledItem &a, const InstalledItem &b)
{
    // The display name is compared only when the short names tie, ignoring case.
    int order = caseInsensitiveCompare(a.shortName(), b.shortName());
    if (order == 0)
        order = caseInsensitiveCompare(a.displayName, b.displayName);
    return order < 0;
}

// Items with 5 and 0 safe bytes sort in that order even if the second is far larger; with equal
// safe bytes the larger footprint leads.
bool installedSafeReclaimOrder(const InstalledItem &a, const InstalledItem &b)
{
    const qint64 safeA = a.safeCleanupBytes();
    const qint64 safeB = b.safeCleanupBytes();
    if (safeA != safeB)
        return safeA > safeB;
    return installedFootprintOrder(a, b);
}

void sortInstalledItems(QList<InstalledItem> &items, InstalledListSort sort)
{
    switch (sort) {
    case InstalledListSort::size:
        std::stable_sort(items.begin(), items.end(), installedFootprintOrder);
        break;
    case InstalledListSort::name:
        std::stable_sort(items.begin(), items.end(), installedNameOrder);
        break;
    case InstalledListSort::reclaimable:
        std::stable_sort(items.begin(), items.end(), installedSafeReclaimOrder);
        break;
    }
}

bool kindOrder(ProjectKind a, ProjectKind b)
{
    // Compares the raw strings, so reordering the enum does not change the list.
    return plainTextCompare(ProjectKinds::rawValue(a), ProjectKinds::rawValue(b)) < 0;
}

void sortKinds(QList<ProjectKind> &kinds) { std::stable_sort(kinds.begin(), kinds.end(), kindOrder); }

} // namespace ListOrderings
