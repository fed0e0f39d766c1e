#pragma once
#include "views/panes/installed/InstalledPresenter.h"

#include <QAbstractListModel>

class QBIconCache;

// The Installed list flattened: section headers, item rows and the empty
// states, in the presenter's order.
class InstalledModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1, // the item's id (QString); none for other rows
        KindRole,                  // InstalledPresenter::Row::Kind as int
        PlanRole,                  // InstalledPresenter::RowPlan
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<InstalledPresenter::Row> &rows, qint64 maxBytes, QBIconCache &icons);
    const QList<InstalledPresenter::Row> &rows() const { return m_rows; }
    // The row of the item, or -1.
    int rowOf(const QString &id) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<InstalledPresenter::Row> m_rows;
    QList<InstalledPresenter::RowPlan> m_plans; // one per row; empty for non-item rows
};
