#pragma once
#include "views/shared/ListOrderings.h"
#include "views/shared/ProjectPresentation.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

// The summary row at the top of a project's findings list: the project's
// icon, name, size and subtitle, an "SDK" chip or the idle capsule, and one
// chip per kind.
struct ProjectSummaryRow {
    struct Chip {
        QString title;
        QString symbol;
        QColor color;
        bool operator==(const Chip &) const = default;
    };

    QString displayName;
    QString symbol; // the icon's fallback, drawn in `tint`
    QColor tint;
    std::optional<Chip> sdkChip;        // a Flutter SDK root
    std::optional<QString> idleCapsule; // idle and no SDK root: the activity label
    QString sizeText;
    QString subtitle;
    QList<Chip> chips; // "workspace" first for a workspace, then the kinds

    bool operator==(const ProjectSummaryRow &) const = default;

    static ProjectSummaryRow make(const ProjectFacts &facts);
    // By raw value: the chips read "dart" before "xcode".
    static bool kindOrder(ProjectKind a, ProjectKind b) { return ListOrderings::kindOrder(a, b); }
};
