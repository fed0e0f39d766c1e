/*
 * Moves a list view's selection to a row held elsewhere and reads the selected row's id back.
 */
#include "views/shared/ListSelectionSync.h"

#include <QAbstractItemView>

namespace ListSelectionSync {

void show(QAbstractItemView *list, int row)
{
    QItemSelectionModel *selection = list->selectionModel();
    const QModelIndexList current = selection->selectedIndexes();
    // Returning early avoids needless selection changes and scrolling: with row 3, a lone selected
    // index in row 3 stops here, while rows 3 and 4 together fall through and collapse to 3.
    if (row < 0 ? current.isEmpty() : (current.size() == 1 && current.first().row() == row))
        return;
    if (row < 0) {
        selection->clearSelection();
        return;
    }
    const QModelIndex index = list->model()->index(row, 0);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    list->scrollTo(index);
}

std::optional<QUuid> selectedId(const QAbstractItemView *list, int idRole)
{
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return std::nullopt;
    const QVariant value = selected.first().data(idRole);
    return value.isValid() ? std::optional<QUuid>(value.toUuid()) : std::nullopt;
}

} // namespace ListSelectionSync
