#pragma once
#include "views/panes/find/FindPresenter.h"

#include <QAbstractListModel>

// The Find hits, one row each, in the order of the hits.
class FindModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1, // the hit's id
        RowRole,                   // FindPresenter::Row
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<FindPresenter::Row> &rows);
    const QList<FindPresenter::Row> &rows() const { return m_rows; }
    int rowOf(const QString &id) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<FindPresenter::Row> m_rows;
};

Q_DECLARE_METATYPE(FindPresenter::Row)
