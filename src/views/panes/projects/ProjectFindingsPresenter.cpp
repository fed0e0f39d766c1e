/*
 * Decides what the pane shows from plain values, without touching widgets or the scan. content
 * fills the summary part when the project is known and, independently of that, either the finding
 * rows or one placeholder.
 */
#include "views/panes/projects/ProjectFindingsPresenter.h"

#include "platform/PlatformTerms.h"

namespace ProjectFindingsPresenter {

// The result is at least 1, so a size can be divided by it: sizes 0 and 1 give 1, sizes 5 and 300
// give 300.
qint64 maxBytes(const QList<Finding> &findings)
{
    qint64 largest = 0;
    for (const Finding &finding : findings)
        largest = qMax(largest, finding.size);
    return largest < 2 ? 1 : largest;
}

Content content(const Inputs &inputs)
{
    Content out;
    out.maxBytes = maxBytes(inputs.findings);
    if (inputs.project) {
        out.summary = ProjectSummaryRow::make(*inputs.project);
        out.summaryHeader = QStringLiteral("Project");
        out.footer = inputs.project->project.displayPath();
    }
    // Findings win over isScanning, so those already there are listed while a scan runs. All rows
    // get the same out.maxBytes, which keeps their bars comparable.
    if (!inputs.findings.isEmpty()) {
        out.findingsHeader = QStringLiteral("Attributed reclaim (%1)").arg(inputs.findings.size());
        for (const Finding &finding : inputs.findings)
            out.rows.append(FindingRowPresenter::row(finding, out.maxBytes, true, true));
    } else if (inputs.isScanning) {
        out.placeholder = Placeholder{QStringLiteral("Scanning\u2026"),
                                      QStringLiteral("antenna.radiowaves.left.and.right"),
                                      QStringLiteral("Project reclaim items appear as the scan measures this tree.")};
    } else {
        out.placeholder = Placeholder{
            QStringLiteral("No reclaim findings for this project"), QStringLiteral("folder"),
            QStringLiteral("That usually means no large build caches were matched under this tree. Use ")
                + PlatformTerms::showInFileManager + QStringLiteral(" or Space to inspect the folder itself.")};
    }
    return out;
}

} // namespace ProjectFindingsPresenter
