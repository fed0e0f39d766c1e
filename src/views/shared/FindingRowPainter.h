#pragma once
#include "views/shared/FindingRowPresenter.h"

#include <QRect>
#include <QSize>

class QPainter;

// Draws a finding row (well, title, summary, chips with the size bar, size
// badge) for the list delegates that show findings.
namespace FindingRowPainter {

int rowHeight();
void paint(QPainter *painter, const QRect &rect, const FindingRowPresenter::RowPlan &plan, bool selected);

} // namespace FindingRowPainter
