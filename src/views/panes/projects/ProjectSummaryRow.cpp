/*
 * Works out the texts, symbols and colours of a project's summary row from its facts, so that the
 * view only has to lay them out.
 */
#include "views/panes/projects/ProjectSummaryRow.h"

#include "design/QBColor.h"

namespace look = ProjectPresentation;

ProjectSummaryRow ProjectSummaryRow::make(const ProjectFacts &facts)
{
    const Project &project = facts.project;
    ProjectSummaryRow row;
    row.displayName = look::displayName(facts);
    row.symbol = look::summarySymbol(project);
    row.tint = look::tint(project);
    // The SDK chip wins: an idle SDK root gets no idle capsule.
    if (facts.isFlutterSDKRoot)
        row.sdkChip = Chip{QStringLiteral("SDK"), QStringLiteral("bird"), QBColor::forCategory(QStringLiteral("flutter"))};
    else if (project.isIdle())
        row.idleCapsule = project.activityLabel();
    row.sizeText = look::sizeText(project);
    row.subtitle = facts.isFlutterSDKRoot
                       ? QStringLiteral("Flutter runtime with engine, packages, and examples \u00b7 in ")
                             + project.parentDisplayPath()
                       : look::subtitle(facts);
    if (project.isWorkspace())
        row.chips.append({QStringLiteral("workspace"), QStringLiteral("folder.fill"), QBColor::accent()});
    // The kinds are copied into a list because sorting needs one, and sorted so that the chips
    // keep the same order each time. The workspace chip is already in place and stays first.
    QList<ProjectKind> kinds(project.kinds.cbegin(), project.kinds.cend());
    ListOrderings::sortKinds(kinds);
    for (ProjectKind kind : kinds)
        row.chips.append({ProjectKinds::rawValue(kind), look::kindSymbol(kind), look::kindColor(kind)});
    return row;
}
