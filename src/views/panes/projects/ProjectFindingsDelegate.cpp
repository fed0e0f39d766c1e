/*
 * Draws and sizes the rows of a project's findings according to the kind the model reports under
 * KindRole. paint() and sizeHint() read the same role and must agree on the kinds, so a new kind
 * needs a case in both.
 */
#include "views/panes/projects/ProjectFindingsDelegate.h"

#include "views/panes/projects/ProjectFindingsModel.h"
#include "views/shared/FindingRowPainter.h"

#include <QPainter>

using Kind = ProjectFindingsModel::Kind;

void ProjectFindingsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    // A placeholder row matches neither branch, so nothing is painted beneath its widget.
    const auto kind = Kind(index.data(ProjectFindingsModel::KindRole).toInt());
    if (kind == Kind::section)
        FindingRowPainter::paintSection(painter, option.rect, index.data(Qt::DisplayRole).toString());
    else if (kind == Kind::finding)
        FindingRowPainter::paintListRow(
            painter, option, index.data(ProjectFindingsModel::PlanRole).value<FindingRowPresenter::RowPlan>());
}

QSize ProjectFindingsDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = option.rect.width();
    switch (Kind(index.data(ProjectFindingsModel::KindRole).toInt())) {
    case Kind::section:
        return QSize(width, FindingRowPainter::sectionHeight());
    case Kind::finding:
        return QSize(width, FindingRowPainter::rowHeight());
    case Kind::placeholder:
        return QSize(width, placeholderHeight);
    }
    // Reached only by a value outside the three kinds, which then takes up no height.
    return QSize(width, 0);
}
