#include "views/sidebar/ProjectSidebarRow.h"

#include "design/QBColor.h"
#include "platform/Format.h"

QString ProjectSidebarRow::kindSymbol(ProjectKind kind)
{
    switch (kind) {
    case ProjectKind::flutter:
    case ProjectKind::dart:
        return QStringLiteral("bird");
    case ProjectKind::node:
        return QStringLiteral("shippingbox");
    case ProjectKind::python:
        return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case ProjectKind::ruby:
        return QStringLiteral("diamond.fill");
    case ProjectKind::ml:
        return QStringLiteral("brain");
    case ProjectKind::rust:
        return QStringLiteral("gearshape.2.fill");
    case ProjectKind::xcode:
        return QStringLiteral("hammer.fill");
    case ProjectKind::unknown:
        break;
    }
    return QStringLiteral("folder.fill");
}

QColor ProjectSidebarRow::kindColor(ProjectKind kind) { return QBColor::forProjectKind(kind); }

ProjectSidebarRow ProjectSidebarRow::make(const Project &project, int nestedCount, bool isExpanded, bool hasToggle)
{
    ProjectSidebarRow row;
    row.project = project;
    row.nestedCount = nestedCount;
    row.isExpanded = isExpanded;
    row.hasToggle = hasToggle;
    row.displayName = FlutterSDK::isSDKRoot(project.rootPath) ? QStringLiteral("Flutter SDK") : project.name;
    row.subtitle = project.subtitle();
    row.sizeText = project.size && *project.size >= 1 ? formatByteCount(*project.size) : QStringLiteral("\u2014");
    const bool idle = project.isIdle();
    row.tint = idle ? QBColor::review() : kindColor(project.primaryKind());
    if (project.isWorkspace())
        row.symbol = QStringLiteral("folder.fill");
    else if (idle)
        row.symbol = QStringLiteral("moon.zzz");
    else
        row.symbol = kindSymbol(project.primaryKind());
    row.tooltip = project.readmeSummary ? *project.readmeSummary + QLatin1Char('\n') + project.displayPath()
                                        : project.displayPath();
    row.toggleTooltip = isExpanded ? QStringLiteral("Hide nested projects") : QStringLiteral("Show nested projects");
    row.toggleAccessibleName = (isExpanded ? QStringLiteral("Hide ") : QStringLiteral("Show "))
                               + QString::number(nestedCount) + QStringLiteral(" nested projects");
    return row;
}
