/*
 * Holds a copy of the Find rows and serves them to a list view, whole through RowRole for the
 * delegate or field by field through the other roles.
 */
#include "views/panes/find/FindModel.h"

void FindModel::setRows(const QList<FindPresenter::Row> &rows)
{
    // A reset invalidates existing indexes and a view's selection, so a row has to be found again
    // by id through rowOf, which gives -1 when it is gone.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int FindModel::rowOf(const QString &id) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == id)
            return i;
    return -1;
}

int FindModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant FindModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const FindPresenter::Row &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case Qt::ToolTipRole:
        return row.subtitle;
    case IdRole:
        return row.id;
    case RowRole:
        return QVariant::fromValue(row);
    default:
        return {};
    }
}
