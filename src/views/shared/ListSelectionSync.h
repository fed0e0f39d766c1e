#pragma once
#include <QUuid>
#include <optional>

class QAbstractItemView;

// A list's single selection kept equal to an id of the window state.
namespace ListSelectionSync {

// Selects `row` (nothing for -1) and scrolls to it, unless the list already
// shows exactly that selection.
void show(QAbstractItemView *list, int row);
// The id the selected row carries in `idRole`; none without a selection or id.
std::optional<QUuid> selectedId(const QAbstractItemView *list, int idRole);

} // namespace ListSelectionSync
