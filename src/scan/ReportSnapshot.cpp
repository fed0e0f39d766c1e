/*
 * Copies the service's current results into a self-contained report for export. Totals and two of
 * the lists go through the shared result queries, while the remaining lists are converted straight
 * from the results. The caller supplies the time, so the clock is not read here.
 */
#include "scan/ReportSnapshot.h"

#include "scan/ResultQueries.h"
#include "scan/ScanService.h"

namespace ReportSnapshot {

ReportExport::Report make(const ScanService &service, const QDateTime &now)
{
    using namespace ReportExport;
    // A reference, not a copy: the results must not change while the report is being built.
    const ScanResults &results = service.results();
    Report report;
    report.generatedAt = now;
    report.volume = VolumeDTO::make(service.volumeStats());
    report.matchedBytes = ResultQueries::visibleFindingsBytes(results);
    report.safeReclaimableBytes = ResultQueries::safeReclaimableBytes(results);
    report.reviewBytes = ResultQueries::reviewBytes(results);
    report.sessionDeletedBytes = service.sessionDeletedBytes();
    report.sessionTrashedBytes = service.sessionTrashedBytes();
    report.findings = makeEach<FindingDTO>(results.findings);
    report.projects = makeEach<ProjectDTO>(results.projects);
    report.largeUnknown = makeEach<UnknownDTO>(results.largeUnknown);
    report.installedItems = makeEach<InstalledDTO>(ResultQueries::visibleInstalledItems(results));
    report.unusedFiles = makeEach<UnusedFileDTO>(ResultQueries::visibleUnusedFiles(results));
    report.tools = makeEach<ToolDTO>(results.toolInventory.entries);
    using List = ScanService::UnkeptList;
    // Pairs each list with its name in the report, where the tool inventory is called "tools".
    // Only lists not kept from the last scan are named, in this fixed order.
    for (const auto &[list, name] : {std::pair{List::projects, "projects"}, std::pair{List::installedItems, "installedItems"},
                                     std::pair{List::unusedFiles, "unusedFiles"}, std::pair{List::toolInventory, "tools"}})
        if (service.notKeptFromLastScan(list))
            report.notKeptFromLastScan.append(QString::fromLatin1(name));
    return report;
}

} // namespace ReportSnapshot
