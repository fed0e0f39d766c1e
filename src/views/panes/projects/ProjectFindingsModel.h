#pragma once
#include "views/panes/projects/ProjectFindingsPresenter.h"

#include <QAbstractListModel>

// The findings part of a project's list, flattened: the section header, the
// finding rows or the placeholder row.
class ProjectFindingsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { section, finding, placeholder };
    enum Role {
        IdRole = Qt::UserRole + 1, // the finding's id (QUuid); none for other rows
        KindRole,                  // Kind as int
        PlanRole,                  // FindingRowPresenter::RowPlan
    };

    using QAbstractListModel::QAbstractListModel;

    void setContent(const ProjectFindingsPresenter::Content &content);
    // The row of the finding, or -1.
    int rowOf(const QUuid &id) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Row {
        Kind kind;
        QString title;
        FindingRowPresenter::RowPlan plan;
    };
    QList<Row> m_rows;
};
