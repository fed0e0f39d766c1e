/*
 * Copies the scanner's model objects into the plain records that the JSON and Markdown exports
 * read. The make functions replace enum values with their raw text and work out a few values, such
 * as total sizes and joined names, so that both exports show the same ones. Records that hold
 * other records build those lists through makeEach. The source objects are only read.
 */
#include "reclaim/ReportExport.h"

#include <algorithm>

namespace ReportExport {

VolumeDTO VolumeDTO::make(const VolumeStats &stats)
{
    // The values are matched to the fields by position. Several are byte counts, so two in the
    // wrong order would still compile and the report would show wrong sizes.
    return VolumeDTO{stats.volumeName,           stats.totalCapacity,     stats.usedBytes(),
                     stats.availableImportant,   stats.availableCapacity, stats.trashBytes};
}

FindingDTO FindingDTO::make(const Finding &finding)
{
    // The safety goes in as its raw text, which the Markdown export turns back into a verdict with
    // safetyFromRaw.
    return FindingDTO{finding.path,        finding.size,        finding.ruleId,
                      finding.category,    safetyRawValue(finding.safety),
                      finding.reason,      finding.reclaimHint, finding.projectName,
                      finding.purgeCandidates};
}

ProjectDTO ProjectDTO::make(const Project &project)
{
    QStringList kinds = ProjectKinds::names(project.kinds);
    // Sorted by name so that the output does not depend on the order in which the kinds are
    // listed. The markers keep the order they have in the project.
    std::sort(kinds.begin(), kinds.end());
    return ProjectDTO{project.name, project.rootPath, kinds, project.markers};
}

UnknownDTO UnknownDTO::make(const PathSize &item) { return UnknownDTO{item.path, item.size, item.isDirectory}; }

UninstallerDTO UninstallerDTO::make(const Uninstaller &uninstaller)
{
    // The command text fills brewCommand. When it is set, the Markdown export prints it in place
    // of the label and path.
    return UninstallerDTO{rawValue(uninstaller.kind), uninstaller.pathOrToken, uninstaller.label,
                          uninstaller.commandText()};
}

AssociatedDTO AssociatedDTO::make(const AssociatedPath &file)
{
    return AssociatedDTO{file.path, file.size, rawValue(file.kind)};
}

CleanupDTO CleanupDTO::make(const CleanupSuggestion &suggestion)
{
    return CleanupDTO{suggestion.id,   suggestion.title,
                      suggestion.detail, safetyRawValue(suggestion.safety),
                      suggestion.size, suggestion.paths};
}

InstalledDTO InstalledDTO::make(const InstalledItem &item)
{
    InstalledDTO dto;
    dto.displayName = item.displayName;
    dto.source = rawValue(item.source);
    dto.primaryPath = item.primaryPath;
    dto.primarySize = item.primarySize;
    // The size of the item itself plus what can be reclaimed around it: 300 MB and 50 MB give 350
    // MB. The Markdown export sorts the installed items by this sum.
    dto.totalSize = item.primarySize + item.reclaimableBytes();
    dto.bundleId = item.bundleId;
    dto.manualRemovalHint = item.manualRemovalHint;
    dto.brewDependents = item.brewDependents;
    dto.brewInstalledAsDependency = item.brewInstalledAsDependency;
    dto.brewInstalledOnRequest = item.brewInstalledOnRequest;
    dto.brewDescription = item.brewDescription;
    dto.uninstallers = makeEach<UninstallerDTO>(item.uninstallers);
    dto.associatedFiles = makeEach<AssociatedDTO>(item.associatedFiles);
    dto.cleanupSuggestions = makeEach<CleanupDTO>(item.cleanupSuggestions);
    return dto;
}

UnusedFileDTO UnusedFileDTO::make(const UnusedFile &file)
{
    return UnusedFileDTO{file.path, file.size, rawValue(file.kind), file.lastUsed, file.ageDays};
}

ToolProjectDTO ToolProjectDTO::make(const ProjectToolPin &pin)
{
    QString text = pin.toolName;
    // A version that is not set or is empty adds nothing, not even the blank: "node" with "20"
    // gives "node 20", without a version just "node".
    if (pin.version && !pin.version->isEmpty())
        text += QLatin1Char(' ') + *pin.version;
    return ToolProjectDTO{pin.projectName, pin.projectPath, pin.evidence, text};
}

ToolDTO ToolDTO::make(const ToolInventoryEntry &entry)
{
    ToolDTO dto;
    dto.manager = rawValue(entry.manager);
    dto.installed = entry.isInstalled;
    dto.status = entry.statusText();
    dto.dataSize = entry.dataSize;
    dto.binaryPath = entry.binaryPath;
    dto.dataPath = entry.dataPath;
    dto.projects = makeEach<ToolProjectDTO>(entry.pins);
    // Name and version become one text, such as "python 3.12", so the exports need no record type
    // for runtimes.
    for (const InstalledRuntime &runtime : entry.runtimes)
        dto.runtimes.append(runtime.toolName + QLatin1Char(' ') + runtime.version);
    return dto;
}

} // namespace ReportExport
