/*
 * Serves the presenter's rows to the list view as a flat model. The rows are replaced as a whole,
 * and the row kind decides which roles carry a value and whether a row can be selected.
 */
#include "views/panes/findings/FindingsModel.h"

using Kind = FindingsPresenter::Row::Kind;

// The reset invalidates indexes and makes the view drop its index widgets, so
// FindingsPane::showRows has to set them again afterwards.
void FindingsModel::setRows(const QList<FindingsPresenter::Row> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

// Only finding rows are compared. An id that the current filter leaves out gives -1, like an
// unknown one.
int FindingsModel::rowOf(const QUuid &id) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].kind == Kind::finding && m_rows[i].finding.id == id)
            return i;
    return -1;
}

int FindingsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant FindingsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const FindingsPresenter::Row &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.kind == Kind::finding ? row.finding.title : row.title;
    case Qt::ToolTipRole:
        return row.kind == Kind::finding ? QVariant(row.finding.summary) : QVariant();
    case IdRole:
        return row.kind == Kind::finding ? QVariant::fromValue(row.finding.id) : QVariant();
    case KindRole:
        return int(row.kind);
    case PlanRole:
        return row.kind == Kind::finding ? QVariant::fromValue(row.finding) : QVariant();
    case SymbolRole:
        return row.symbol;
    case MessageRole:
        return row.message;
    default:
        return {};
    }
}

// Section and placeholder rows are enabled but not selectable, so the selection cannot land on a
// row without a finding id.
Qt::ItemFlags FindingsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return Qt::NoItemFlags;
    if (m_rows[index.row()].kind == Kind::finding)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled;
}
