#pragma once
#include <QStyleOptionViewItem>

class QPainter;

// What the panes' list delegates draw behind their own rows: the selection
// and hover capsule, and the section headers.
namespace ListRowBackground {

// Paints the capsule, `inset` in from the row's sides, and answers whether
// the row is selected (its text then uses the highlighted text colour).
bool paint(QPainter *painter, const QStyleOptionViewItem &option, int inset = 4);

// A section header's font (caption, semi-bold).
QFont sectionFont();
// A section header: its title in the secondary colour, elided, at the bottom
// of `rect` less the insets on each side.
void paintSection(QPainter *painter, const QRect &rect, const QString &title, int leftInset, int rightInset);

} // namespace ListRowBackground
