/*
 * Builds the finished values that one project row is drawn from: the texts, tint and symbol come
 * from the shared presentation functions, the capsule's look from the nested count and the flags.
 */
#include "views/sidebar/ProjectSidebarRow.h"

namespace look = ProjectPresentation;

ProjectSidebarRow ProjectSidebarRow::make(const ProjectFacts &facts, int nestedCount, bool isExpanded, bool hasToggle)
{
    const Project &project = facts.project;
    ProjectSidebarRow row;
    row.project = project;
    row.nestedCount = nestedCount;
    row.isExpanded = isExpanded;
    row.hasToggle = hasToggle;
    row.displayName = look::displayName(facts);
    row.subtitle = look::subtitle(facts);
    row.sizeText = look::sizeText(project);
    row.tint = look::tint(project);
    row.symbol = look::symbol(project);
    row.tooltip = project.readmeSummary ? *project.readmeSummary + QLatin1Char('\n') + project.displayPath()
                                        : project.displayPath();
    row.showsCapsule = nestedCount >= 1;
    row.chevronRotation = isExpanded ? 90 : 0;
    row.capsuleOpacity = isExpanded ? 0.18 : 0.12;
    // Both texts stay empty when the capsule is no toggle, or is hidden because nothing is nested.
    // A collapsed row with 3 nested projects gets the name "Show 3 nested projects".
    if (hasToggle && row.showsCapsule) {
        row.toggleTooltip = isExpanded ? QStringLiteral("Hide nested projects") : QStringLiteral("Show nested projects");
        row.toggleAccessibleName = (isExpanded ? QStringLiteral("Hide ") : QStringLiteral("Show "))
                                   + QString::number(nestedCount) + QStringLiteral(" nested projects");
    }
    return row;
}
