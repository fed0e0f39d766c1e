#include "views/shared/ListSelectionSync.h"

#include <QAbstractItemView>

namespace ListSelectionSync {

bool showRow(QAbstractItemView *list, int row)
{
    QItemSelectionModel *selection = list->selectionModel();
    const QModelIndexList current = selection->selectedIndexes();
    if (row < 0 ? current.isEmpty() : (current.size() == 1 && current.first().row() == row))
        return false;
    if (row < 0) {
        selection->clearSelection();
    } else {
        const QModelIndex index = list->model()->index(row, 0);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        list->scrollTo(index);
    }
    return true;
}

QVariant selectedValue(const QAbstractItemView *list, int role)
{
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QVariant() : selected.first().data(role);
}

} // namespace ListSelectionSync
