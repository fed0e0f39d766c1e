/*
 * Serves the presenter's rows to a list view as one flat list: setRows() swaps the whole list at
 * once, and the other methods read that copy by row number.
 */
#include "views/panes/spaceMap/SpaceMapModel.h"

using Kind = SpaceMapPresenter::Row::Kind;

void SpaceMapModel::setRows(const QList<SpaceMapPresenter::Row> &rows)
{
    // An equal list leaves the model alone, because a reset would drop the view's selection for
    // nothing.
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int SpaceMapModel::rowOf(const QString &selectionValue) const
{
    // The kind is checked as well as the value, since headers, footers and notes carry an empty
    // selection value that an empty argument would otherwise match.
    for (int i = 0; i < m_rows.size(); ++i)
        if ((m_rows[i].kind == Kind::bucket || m_rows[i].kind == Kind::volume)
            && m_rows[i].selectionValue == selectionValue)
            return i;
    return -1;
}

int SpaceMapModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant SpaceMapModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const auto &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        if (row.bucket)
            return row.bucket->bucket.title;
        if (row.volume)
            return row.volume->volume.title;
        return row.text;
    case KindRole:
        return int(row.kind);
    case SelectionRole:
        return row.selectionValue;
    default:
        return {};
    }
}

Qt::ItemFlags SpaceMapModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Kind kind = m_rows[index.row()].kind;
    if (kind == Kind::bucket || kind == Kind::volume)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled;
}
