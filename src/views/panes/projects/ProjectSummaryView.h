#pragma once
#include "views/panes/projects/ProjectSummaryRow.h"

#include <QWidget>
#include <optional>

// The "Project" section above a project's findings: the summary row (not a
// list row, so it is never selected) and the folder as a selectable footer.
class ProjectSummaryView : public QWidget {
    Q_OBJECT
public:
    ProjectSummaryView(const ProjectSummaryRow &row, const QString &header, const QString &footer,
                       const std::optional<QString> &iconPath, QWidget *parent = nullptr);
};
