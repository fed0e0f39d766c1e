/*
 * Flattens the presenter's Content into a list of rows and answers the view's questions about
 * them. setContent replaces the rows as a whole, and rowOf, data and flags then read that same
 * list. The kind of a row decides what it gives out: an id, a plan, a tooltip and selectability
 * belong to finding rows, while the header and the placeholder offer little more than their title.
 */
#include "views/panes/projects/ProjectFindingsModel.h"

void ProjectFindingsModel::setContent(const ProjectFindingsPresenter::Content &content)
{
    // The reset makes an attached view drop its selection and its index widgets, so the caller
    // puts both back after this call.
    beginResetModel();
    m_rows.clear();
    if (!content.findingsHeader.isEmpty())
        m_rows.append({Kind::section, content.findingsHeader, {}});
    for (const FindingRowPresenter::RowPlan &plan : content.rows)
        m_rows.append({Kind::finding, plan.title, plan});
    // The placeholder goes in last; the pane relies on that and looks for it at rowCount() - 1.
    if (content.placeholder)
        m_rows.append({Kind::placeholder, content.placeholder->title, {}});
    endResetModel();
}

int ProjectFindingsModel::rowOf(const QUuid &id) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].kind == Kind::finding && m_rows[i].plan.id == id)
            return i;
    return -1;
}

int ProjectFindingsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ProjectFindingsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    const bool finding = row.kind == Kind::finding;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.title;
    case Qt::ToolTipRole:
        return finding ? QVariant(row.plan.summary) : QVariant();
    case IdRole:
        return finding ? QVariant::fromValue(row.plan.id) : QVariant();
    case KindRole:
        return int(row.kind);
    case PlanRole:
        return finding ? QVariant::fromValue(row.plan) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags ProjectFindingsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return Qt::NoItemFlags;
    return m_rows[index.row()].kind == Kind::finding ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}
