#pragma once
class QAbstractItemView;

// A list whose single selection mirrors a window-state field.
namespace ListSelection {

// Selects `row` (none below 0) and scrolls to it, unless the view shows that
// selection already. Returns whether it changed the view's selection; the
// caller ignores the selection signals that this causes.
bool show(QAbstractItemView *view, int row);

} // namespace ListSelection
