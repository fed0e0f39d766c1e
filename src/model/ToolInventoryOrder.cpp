/*
 * Puts the lists of the version-manager report into a fixed order, sorting each one in place.
 * Entries are ranked by a group number first and by manager name second, using the same comparison
 * that orders bare managers. The sorts are stable, so items that compare equal stay in the order
 * they arrived.
 */
#include "model/ToolInventoryOrder.h"

#include "platform/NaturalCompare.h"
#include "platform/TextOrder.h"

#include <QHash>
#include <algorithm>

namespace ToolInventoryOrder {

bool managerBefore(ToolManager a, ToolManager b)
{
    return plainTextCompare(ToolManagers::displayName(a), ToolManagers::displayName(b)) < 0;
}

void sortManagers(QList<ToolManager> &managers) { std::stable_sort(managers.begin(), managers.end(), managerBefore); }

int entryGroup(const ToolInventoryEntry &entry)
{
    // Pins are looked at first, so a pinned manager with named conda environments lands in group 0
    // or 1 and never reaches the conda test below.
    if (!entry.pins.isEmpty())
        return entry.isInstalled ? 0 : 1;
    if (entry.isInstalled && !entry.hasNamedCondaEnvironments())
        return 2;
    return 3;
}

void sortEntries(QList<ToolInventoryEntry> &entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const ToolInventoryEntry &a, const ToolInventoryEntry &b) {
        const int ga = entryGroup(a), gb = entryGroup(b);
        if (ga != gb)
            return ga < gb;
        return managerBefore(a.manager, b.manager);
    });
}

void sortPins(QList<ProjectToolPin> &pins)
{
    std::stable_sort(pins.begin(), pins.end(), [](const ProjectToolPin &a, const ProjectToolPin &b) {
        return caseInsensitiveCompare(a.projectName, b.projectName) < 0;
    });
}

void sortRuntimes(QList<InstalledRuntime> &runtimes)
{
    // Tool names first, ignoring case. That is a proper ordering on its own;
    // "newest first" then applies among the places held by one exact tool
    // name, so a differently cased twin keeps its place and its versions are
    // never compared with these.
    std::stable_sort(runtimes.begin(), runtimes.end(), [](const InstalledRuntime &a, const InstalledRuntime &b) {
        return caseInsensitiveCompare(a.toolName, b.toolName) < 0;
    });
    QHash<QString, QList<qsizetype>> placesByTool;
    QStringList toolsInOrder;
    for (qsizetype i = 0; i < runtimes.size(); ++i) {
        // The lookup creates an empty list for a new name, which is how the next line recognises a
        // first sighting. Places are added in ascending order.
        auto &places = placesByTool[runtimes.at(i).toolName];
        if (places.isEmpty())
            toolsInOrder.append(runtimes.at(i).toolName);
        places.append(i);
    }
    for (const QString &tool : std::as_const(toolsInOrder)) {
        const QList<qsizetype> &places = placesByTool[tool];
        if (places.size() < 2)
            continue;
        // The runtimes are copied out before their places are overwritten. With node 20.9.0, Node
        // 18.0.0 and node 20.11.0 at places 0, 1 and 2, node 20.11.0 goes to 0, node 20.9.0 to 2
        // and Node stays at 1.
        QList<InstalledRuntime> same;
        for (qsizetype place : places)
            same.append(runtimes.at(place));
        std::stable_sort(same.begin(), same.end(), [](const InstalledRuntime &a, const InstalledRuntime &b) {
            return naturalCompare(a.version, b.version) > 0;
        });
        for (qsizetype k = 0; k < places.size(); ++k)
            runtimes[places.at(k)] = same.at(k);
    }
}

void sortCondaEnvironments(QList<InstalledRuntime> &environments)
{
    std::stable_sort(environments.begin(), environments.end(), [](const InstalledRuntime &a, const InstalledRuntime &b) {
        const bool aBase = a.version == QLatin1String("base"), bBase = b.version == QLatin1String("base");
        // Two entries named "base" give false both ways and so count as equal, as a sort
        // comparison requires.
        if (aBase || bBase)
            return aBase && !bBase;
        return caseInsensitiveCompare(a.version, b.version) < 0;
    });
}

} // namespace ToolInventoryOrder
