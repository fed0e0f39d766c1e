#pragma once
#include "views/panes/unused/UnusedPresenter.h"

#include <QAbstractListModel>

class ThumbnailCache;

// The rows of the unused files list; thumbnails arrive later and repaint
// their row.
class UnusedModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, ThumbnailRole };

    explicit UnusedModel(QObject *parent = nullptr);

    void setRows(const QList<UnusedPresenter::Row> &rows);
    const UnusedPresenter::Row &rowAt(int row) const { return m_rows[row]; }
    int rowOf(const QString &id) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The thumbnail side in points.
    static constexpr double thumbnailPoints = 44;

private:
    QList<UnusedPresenter::Row> m_rows;
    ThumbnailCache *m_thumbnails;
};
