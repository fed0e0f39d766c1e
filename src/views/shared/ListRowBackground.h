#pragma once
#include <QStyleOptionViewItem>

class QPainter;

// The selection and hover capsule behind a list row of the panes.
namespace ListRowBackground {

// Paints it and answers whether the row is selected (its text then uses the
// highlighted text colour).
bool paint(QPainter *painter, const QStyleOptionViewItem &option);

} // namespace ListRowBackground
