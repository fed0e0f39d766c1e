#pragma once
#include "views/panes/spaceMap/SpaceMapPresenter.h"

#include <QAbstractListModel>

// The space map's rows in the presenter's order; only folder and volume rows
// can be selected.
class SpaceMapModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // SpaceMapPresenter::Row::Kind as int
        SelectionRole,               // the row's selection value
    };
    using QAbstractListModel::QAbstractListModel;
    void setRows(const QList<SpaceMapPresenter::Row> &rows);
    const QList<SpaceMapPresenter::Row> &rows() const { return m_rows; }
    // The row carrying the selection value, or -1.
    int rowOf(const QString &selectionValue) const;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<SpaceMapPresenter::Row> m_rows;
};
