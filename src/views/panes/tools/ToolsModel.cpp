/*
 * Adapts the presenter's flat row list to Qt's item model, so that a view and its delegate can
 * read sections and entries by role. The setter works out the plan and icon reference of the rows
 * once, and data() then reads the stored results. The three lists must stay equally long and in
 * the same order, because one row number indexes all of them.
 */
#include "views/panes/tools/ToolsModel.h"

#include "design/QBIconCache.h"

using Kind = ToolsPresenter::Row::Kind;

void ToolsModel::setRows(const QList<ToolsPresenter::Row> &rows)
{
    beginResetModel();
    m_rows = rows;
    m_plans.clear();
    m_icons.clear();
    // Section rows get a default plan and no icon instead of being skipped; skipping them would
    // shift the plans of the entries below.
    for (const ToolsPresenter::Row &row : rows) {
        const bool entry = row.kind == Kind::entry;
        m_plans.append(entry ? ToolEntryPresenter::row(row.entry) : ToolEntryPresenter::RowPlan());
        m_icons.append(entry ? QBIconCache::shared().toolIconReference(row.entry) : std::nullopt);
    }
    endResetModel();
}

int ToolsModel::rowOf(const QString &id) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].kind == Kind::entry && m_rows[i].entry.id == id)
            return i;
    return -1;
}

// The list is flat, so a valid parent has no children and gives 0.
int ToolsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant ToolsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ToolsPresenter::Row &row = m_rows[index.row()];
    const ToolEntryPresenter::RowPlan &plan = m_plans[index.row()];
    const bool entry = row.kind == Kind::entry;
    switch (role) {
    case Qt::DisplayRole: return entry ? plan.title : row.title;
    case Qt::AccessibleTextRole: return entry ? plan.title + QStringLiteral(", ") + plan.status : row.title;
    case IdRole: return entry ? QVariant(row.entry.id) : QVariant();
    case KindRole: return int(row.kind);
    case StatusRole: return entry ? QVariant(plan.status) : QVariant();
    case OrphanRole: return plan.orphan;
    case SizeRole: return plan.sizeText ? QVariant(*plan.sizeText) : QVariant();
    case SymbolRole: return plan.symbol;
    case ColorRole: return plan.color;
    case IconRole: return m_icons[index.row()] ? QVariant(*m_icons[index.row()]) : QVariant();
    default: return {};
    }
}

Qt::ItemFlags ToolsModel::flags(const QModelIndex &index) const
{
    // Section headers get no flags, so a click or the keyboard cannot select them.
    if (!index.isValid() || index.row() >= m_rows.size() || m_rows[index.row()].kind != Kind::entry)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
