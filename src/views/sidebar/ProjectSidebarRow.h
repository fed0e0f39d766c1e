#pragma once
#include "model/Project.h"

#include <QColor>
#include <QString>

// One project row of the sidebar's project tree, as the delegate draws it:
// the project's icon and name, its subtitle and size, and the capsule with
// the number of nested projects (a toggle when `hasToggle`).
struct ProjectSidebarRow {
    Project project;
    int nestedCount = 0;
    bool isExpanded = false;
    bool hasToggle = false; // the capsule shows or hides the nested projects

    QString displayName; // "Flutter SDK" for an SDK root, else the name
    QString subtitle;
    QString sizeText;    // "—" without a known size
    QString symbol;      // the fallback of the project icon
    QColor tint;
    QString tooltip;     // the README summary and the path, or the path
    QString toggleTooltip;
    QString toggleAccessibleName;

    bool operator==(const ProjectSidebarRow &) const = default;

    // Reads the file system (the SDK root and the subtitle's probes): build
    // the rows once per change, not per paint.
    static ProjectSidebarRow make(const Project &project, int nestedCount, bool isExpanded, bool hasToggle);

    static QString kindSymbol(ProjectKind kind);
    static QColor kindColor(ProjectKind kind);
};
