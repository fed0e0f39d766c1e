#pragma once
#include <QString>
#include <QUuid>
#include <QVariant>
#include <functional>
#include <optional>

class QAbstractItemModel;
class QAbstractItemView;
class QListView;
class QMenu;
class QWidget;
class WindowController;
struct WindowState;

// A list whose single selection mirrors a window-state field.
namespace ListSelection {

// A pane's list of `model`, named `objectName`: single selection, no frame,
// hover tracking, scrolled by pixels, never sideways.
QListView *makeList(const QString &objectName, QAbstractItemModel *model, QWidget *parent);
// A right click on a row that carries a value in `idRole` opens the menu
// `menuFor` builds for that value (none: no menu); the menu deletes itself
// when closed.
void onContextMenu(QAbstractItemView *view, int idRole, std::function<QMenu *(const QVariant &id)> menuFor);

// Selects `row` (none below 0) and scrolls to it, unless the view shows that
// selection already. Returns whether it changed the view's selection; the
// caller ignores the selection signals that this causes.
bool show(QAbstractItemView *view, int row);
// The value of `role` of the selected row; invalid when nothing is selected.
QVariant selectedValue(const QAbstractItemView *view, int role);
// The id the selected row carries in `idRole`; none without a selection or id.
std::optional<QUuid> selectedId(const QAbstractItemView *view, int idRole);
// The text id the selected row carries in `idRole`; none without a selection or id.
std::optional<QString> selectedText(const QAbstractItemView *view, int idRole);
// A finding list's choice written to the window's `selection` (no change, no update).
void writeFindingSelection(WindowController &controller, const QAbstractItemView *view, int idRole);
// A list's choice of a text id written to the window state's `field` (no
// change, no update).
void writeTextSelection(WindowController &controller, const QAbstractItemView *view, int idRole,
                        std::optional<QString> WindowState::*field);

} // namespace ListSelection
