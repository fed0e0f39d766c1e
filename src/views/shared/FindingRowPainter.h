#pragma once
#include "views/shared/FindingRowPresenter.h"

#include <QRect>
#include <QSize>

class QPainter;
class QStyleOptionViewItem;

// Draws a finding row (well, title, summary, chips with the size bar, size
// badge) for the list delegates that show findings.
namespace FindingRowPainter {

int rowHeight();
void paint(QPainter *painter, const QRect &rect, const FindingRowPresenter::RowPlan &plan, bool selected);

// The section header of a findings list (caption, secondary, bottom-aligned)
// and its height.
int sectionHeight();
void paintSection(QPainter *painter, const QRect &rect, const QString &title);
// A finding row drawn by a list delegate: the rounded selection or hover
// background, then the row.
void paintListRow(QPainter *painter, const QStyleOptionViewItem &option, const FindingRowPresenter::RowPlan &plan);

} // namespace FindingRowPainter
