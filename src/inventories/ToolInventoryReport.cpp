/*
 * Builds the report of tool managers from one scan. Managers are detected first, since the set of
 * installed ones decides which managers a project's pins go to; the pins are then gathered,
 * resolved against the detected runtimes and copied into one entry per manager. Sorting comes
 * last, and the order of these steps matters.
 */
#include "inventories/ToolInventory.h"

#include "inventories/PythonEnvironments.h"
#include "inventories/ToolInventoryFiles.h"
#include "inventories/ToolVersionResolver.h"
#include "model/ToolInventoryOrder.h"

namespace ToolInventory {

ToolInventoryReport buildReport(const QList<Project> &projects, const CancelToken &cancel,
                                const MeasuredFolders &measured)
{
    // Must stay a named variable: a temporary would end at once, and measuredSize would walk
    // folders the scan has already measured.
    const ToolInventoryFiles::MeasuredScope sizes(measured);
    QHash<ToolManager, InstallInfo> detected = detectManagers(cancel);
    // Every environment made from a version holds it, wherever it lies.
    PythonEnvironments::attach(detected,
                               PythonEnvironments::find(projects, measured.environmentFolders(), detected));
    QSet<ToolManager> installed;
    for (auto it = detected.constBegin(); it != detected.constEnd(); ++it)
        if (it->isInstalled)
            installed.insert(it.key());

    ToolInventoryReport report;
    for (const Project &project : projects)
        report.pins += projectPins(project, installed);
    if (const std::optional<QString> rustup = detected.value(ToolManager::rustup).dataPath)
        report.pins += rustupOverridePins(*rustup, projects);
    // Fills in the held runtimes and the unresolved flag in place. It has to run after the last
    // pin is added and before the entries below take their copies.
    resolvePins(report.pins, detected);

    // A manager that is not installed is listed too when a pin names it: an ".nvmrc" with none of
    // mise, nvm and fnm installed gives an entry for each of the three.
    QSet<ToolManager> listedSet = installed;
    for (const ProjectToolPin &pin : std::as_const(report.pins))
        listedSet.insert(pin.manager);
    QList<ToolManager> listed;
    // A QSet has no defined order, so the enum's cases are walked instead, which gives the sort
    // the same input each time.
    for (ToolManager manager : allCases<ToolManager>())
        if (listedSet.contains(manager))
            listed.append(manager);
    ToolInventoryOrder::sortManagers(listed);

    for (ToolManager manager : std::as_const(listed)) {
        // For a manager known from pins alone, `value` gives a default-constructed InstallInfo.
        const InstallInfo info = detected.value(manager);
        ToolInventoryEntry entry{rawValue(manager), manager,     info.isInstalled, info.binaryPath, info.dataPath,
                                 info.dataSize,      {},          info.runtimes,    info.programMissing};
        for (const ProjectToolPin &pin : std::as_const(report.pins))
            if (pin.manager == manager)
                entry.pins.append(pin);
        ToolInventoryOrder::sortPins(entry.pins);
        report.entries.append(entry);
    }
    ToolInventoryOrder::sortEntries(report.entries);
    return report;
}

} // namespace ToolInventory
