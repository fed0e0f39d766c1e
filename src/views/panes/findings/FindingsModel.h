#pragma once
#include "views/panes/findings/FindingsPresenter.h"

#include <QAbstractListModel>

// The findings list flattened: section headers, finding rows and the
// placeholder rows, in the presenter's order.
class FindingsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1, // the finding's id (QUuid); none for other rows
        KindRole,                  // FindingsPresenter::Row::Kind as int
        PlanRole,                  // FindingRowPresenter::RowPlan
        SymbolRole,                // placeholder symbol
        MessageRole,               // placeholder description
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<FindingsPresenter::Row> &rows);
    const QList<FindingsPresenter::Row> &rows() const { return m_rows; }
    // The row of the finding, or -1.
    int rowOf(const QUuid &id) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<FindingsPresenter::Row> m_rows;
};
