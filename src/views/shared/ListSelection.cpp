/*
 * Builds the lists and carries their single selection both ways between view and window state.
 * `show` puts a row from the state into the view, and the two write functions put the user's
 * choice into the state. Each direction first compares and does nothing when both sides agree,
 * which keeps them from setting each other off without end.
 */
#include "views/shared/ListSelection.h"

#include "views/shared/RowMenu.h"
#include "views/window/WindowController.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>

namespace ListSelection {

QListView *makeList(const QString &objectName, QAbstractItemModel *model, QWidget *parent)
{
    auto *list = new QListView(parent);
    list->setObjectName(objectName);
    list->setModel(model);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFrameShape(QFrame::NoFrame);
    list->setMouseTracking(true);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

void onContextMenu(QAbstractItemView *view, int idRole, std::function<QMenu *(const QVariant &id)> menuFor)
{
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view is also the context object, so the connection ends with it and the captured pointer
    // is not used afterwards.
    QObject::connect(view, &QWidget::customContextMenuRequested, view,
                     [view, idRole, menuFor = std::move(menuFor)](const QPoint &point) {
                         // Empty space gives an invalid index, whose data is an invalid value, so
                         // it opens no menu; neither does a row without an id.
                         const QVariant id = view->indexAt(point).data(idRole);
                         if (!id.isValid())
                             return;
                         // The point is in viewport coordinates, so the viewport maps it to the
                         // screen.
                         if (QMenu *menu = menuFor(id))
                             RowMenu::popup(menu, view->viewport()->mapToGlobal(point));
                     });
}

bool show(QAbstractItemView *view, int row)
{
    QItemSelectionModel *selection = view->selectionModel();
    const QModelIndexList current = selection->selectedIndexes();
    // For a negative row the view already agrees when nothing is selected; otherwise exactly that
    // one row must be selected.
    if (row < 0 ? current.isEmpty() : (current.size() == 1 && current.first().row() == row))
        return false;
    if (row < 0) {
        selection->clearSelection();
    } else {
        const QModelIndex index = view->model()->index(row, 0);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        view->scrollTo(index);
    }
    return true;
}

QVariant selectedValue(const QAbstractItemView *view, int role)
{
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QVariant() : selected.first().data(role);
}

std::optional<QUuid> selectedId(const QAbstractItemView *view, int idRole)
{
    const QVariant value = selectedValue(view, idRole);
    // A null id counts as none, as does a value that does not convert to one.
    if (!value.isValid() || value.toUuid().isNull())
        return std::nullopt;
    return value.toUuid();
}

std::optional<QString> selectedText(const QAbstractItemView *view, int idRole)
{
    const QVariant value = selectedValue(view, idRole);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

// With no row selected this writes an empty selection, so clearing the list clears the state too.
void writeFindingSelection(WindowController &controller, const QAbstractItemView *view, int idRole)
{
    const std::optional<QUuid> id = selectedId(view, idRole);
    if (id == controller.state().selection)
        return;
    controller.update([id](WindowState &state) { state.selection = id; });
}

void writeTextSelection(WindowController &controller, const QAbstractItemView *view, int idRole,
                        std::optional<QString> WindowState::*field)
{
    const std::optional<QString> id = selectedText(view, idRole);
    if (id == controller.state().*field)
        return;
    // The member pointer lets lists with different state fields share this function.
    controller.update([id, field](WindowState &state) { state.*field = id; });
}

} // namespace ListSelection
