#pragma once
#include "views/shared/ProjectPresentation.h"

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
    // The capsule, shown from one nested project on: its chevron turns a
    // quarter while expanded and its fill is the secondary colour at
    // `capsuleOpacity`. The toggle's texts are empty without a toggle.
    bool showsCapsule = false;
    double chevronRotation = 0;
    double capsuleOpacity = 0.12;
    QString toggleTooltip;
    QString toggleAccessibleName;

    bool operator==(const ProjectSidebarRow &) const = default;

    static ProjectSidebarRow make(const ProjectFacts &facts, int nestedCount, bool isExpanded, bool hasToggle);
};
