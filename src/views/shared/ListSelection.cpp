#include "views/shared/ListSelection.h"

#include "views/window/WindowController.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace ListSelection {

bool show(QAbstractItemView *view, int row)
{
    QItemSelectionModel *selection = view->selectionModel();
    const QModelIndexList current = selection->selectedIndexes();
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
    if (!value.isValid() || value.toUuid().isNull())
        return std::nullopt;
    return value.toUuid();
}

void writeFindingSelection(WindowController &controller, const QAbstractItemView *view, int idRole)
{
    const std::optional<QUuid> id = selectedId(view, idRole);
    if (id == controller.state().selection)
        return;
    controller.update([id](WindowState &state) { state.selection = id; });
}

} // namespace ListSelection
