/*
 * Keeps the presenter's rows and one ready-made plan per row in two parallel lists, replaced
 * together by setRows, so that data() answers a role by indexing instead of working out a plan
 * again.
 */
#include "views/panes/installed/InstalledModel.h"

using Kind = InstalledPresenter::Row::Kind;

void InstalledModel::setRows(const QList<InstalledPresenter::Row> &rows, qint64 maxBytes, QBIconCache &icons)
{
    beginResetModel();
    m_rows = rows;
    m_plans.clear();
    // Non-item rows get a default plan so that one index serves both lists; data() relies on this
    // when it reads a plan by row number.
    for (const InstalledPresenter::Row &row : rows)
        m_plans.append(row.kind == Kind::item ? InstalledPresenter::row(row.item, maxBytes, icons)
                                              : InstalledPresenter::RowPlan());
    endResetModel();
}

int InstalledModel::rowOf(const QString &id) const
{
    // The kind check comes first because header and empty-state rows carry a default item, whose
    // id must not match.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].kind == Kind::item && m_rows[i].item.id == id)
            return i;
    return -1;
}

int InstalledModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant InstalledModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const InstalledPresenter::Row &row = m_rows[index.row()];
    const bool item = row.kind == Kind::item;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item ? row.item.displayName : row.title;
    case IdRole:
        return item ? QVariant(row.item.id) : QVariant();
    case KindRole:
        return int(row.kind);
    case PlanRole:
        return item ? QVariant::fromValue(m_plans[index.row()]) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags InstalledModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return Qt::NoItemFlags;
    if (m_rows[index.row()].kind == Kind::item)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Headers and empty states stay enabled but can't become the list's selection.
    return Qt::ItemIsEnabled;
}
