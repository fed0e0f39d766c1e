#pragma once
#include "views/panes/tools/ToolsPresenter.h"

#include <QAbstractListModel>

// The version managers list flattened: section headers and entry rows, in
// the presenter's order.
class ToolsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1, // the entry's id; none for section rows
        KindRole,                  // ToolsPresenter::Row::Kind as int
        StatusRole,                // the status line
        OrphanRole,                // bool
        SizeRole,                  // the size text; none below 1 byte
        SymbolRole,                // the manager symbol
        ColorRole,                 // the manager colour
        IconRole,                  // the icon reference; none without one
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<ToolsPresenter::Row> &rows);
    const QList<ToolsPresenter::Row> &rows() const { return m_rows; }
    // The row of the entry, or -1.
    int rowOf(const QString &id) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<ToolsPresenter::Row> m_rows;
    QList<ToolEntryPresenter::RowPlan> m_plans;
    QList<std::optional<QString>> m_icons;
};
