#pragma once
#include <QUuid>
#include <QVariant>
#include <optional>

class QAbstractItemView;
class WindowController;

// A list whose single selection mirrors a window-state field.
namespace ListSelection {

// Selects `row` (none below 0) and scrolls to it, unless the view shows that
// selection already. Returns whether it changed the view's selection; the
// caller ignores the selection signals that this causes.
bool show(QAbstractItemView *view, int row);
// The value of `role` of the selected row; invalid when nothing is selected.
QVariant selectedValue(const QAbstractItemView *view, int role);
// The id the selected row carries in `idRole`; none without a selection or id.
std::optional<QUuid> selectedId(const QAbstractItemView *view, int idRole);
// A finding list's choice written to the window's `selection` (no change, no update).
void writeFindingSelection(WindowController &controller, const QAbstractItemView *view, int idRole);

} // namespace ListSelection
