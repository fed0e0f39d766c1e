#pragma once
#include <QVariant>

class QAbstractItemView;

// A list whose single selection mirrors one selection of the window state:
// the state is shown in the list without echoing back, and a user's choice
// is read as the id stored in a model role.
namespace ListSelectionSync {

// Selects `row` (and scrolls to it), or clears the selection for -1; leaves
// a list that already shows it alone. Answers whether it changed anything.
bool showRow(QAbstractItemView *list, int row);
// The value of `role` of the selected row; invalid when nothing is selected.
QVariant selectedValue(const QAbstractItemView *list, int role);

} // namespace ListSelectionSync
