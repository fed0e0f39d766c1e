#pragma once
#include "model/Finding.h"
#include "views/panes/projects/ProjectSummaryRow.h"
#include "views/shared/FindingRowPresenter.h"

#include <QList>
#include <QString>
#include <optional>

// What the content column shows for a picked project: the "Project" section
// with the summary row (never selectable) and the folder as its footer, then
// the findings the scan attributed to the project or a placeholder.
namespace ProjectFindingsPresenter {

struct Inputs {
    std::optional<ProjectFacts> project; // none: the scan no longer knows the id
    QList<Finding> findings;             // the scan's findings for the filter, largest first
    bool isScanning = false;
};

struct Placeholder {
    QString title;
    QString symbol;
    QString message;
    bool operator==(const Placeholder &) const = default;
};

struct Content {
    std::optional<ProjectSummaryRow> summary;
    QString summaryHeader; // "Project"
    QString footer;        // the project's display path
    QString findingsHeader; // "Attributed reclaim (n)"; empty without findings
    QList<FindingRowPresenter::RowPlan> rows;
    std::optional<Placeholder> placeholder;
    qint64 maxBytes = 1;
};

// The bar scale: the largest size, 1 for none or below 2.
qint64 maxBytes(const QList<Finding> &findings);
Content content(const Inputs &inputs);

} // namespace ProjectFindingsPresenter
