/*
 * Decides the height of each row in the findings list and passes drawing on to FindingRowPainter,
 * both by the kind that FindingsModel reports for the index.
 */
#include "views/panes/findings/FindingsDelegate.h"

#include "views/panes/findings/FindingsModel.h"
#include "views/shared/FindingRowPainter.h"

#include <QPainter>

using Kind = FindingsPresenter::Row::Kind;

// Placeholder and start-scan rows are left blank, since FindingsPane::showRows lays widgets over
// them.
void FindingsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto kind = Kind(index.data(FindingsModel::KindRole).toInt());
    if (kind == Kind::section)
        FindingRowPainter::paintSection(painter, option.rect, index.data(Qt::DisplayRole).toString());
    else if (kind == Kind::finding)
        FindingRowPainter::paintListRow(painter, option,
                                        index.data(FindingsModel::PlanRole).value<FindingRowPresenter::RowPlan>());
}

QSize FindingsDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = option.rect.width();
    switch (Kind(index.data(FindingsModel::KindRole).toInt())) {
    case Kind::section:
        return QSize(width, FindingRowPainter::sectionHeight());
    case Kind::finding:
        return QSize(width, FindingRowPainter::rowHeight());
    // An index widget gets the geometry of its row, so these constants must leave enough room for
    // what FindingsPane puts there.
    case Kind::placeholder:
        return QSize(width, placeholderHeight);
    case Kind::startScan:
        return QSize(width, startScanHeight);
    }
    return QSize(width, 0);
}
