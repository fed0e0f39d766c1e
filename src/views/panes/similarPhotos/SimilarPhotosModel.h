#pragma once
#include "views/panes/similarPhotos/SimilarPhotosPresenter.h"

#include <QAbstractListModel>

class ThumbnailCache;

// The rows of the similar groups list; the kept photos' thumbnails arrive
// later and repaint their row.
class SimilarPhotosModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, ThumbnailRole };
    static constexpr double thumbnailPoints = 72;

    explicit SimilarPhotosModel(QObject *parent = nullptr);
    void setRows(const QList<SimilarPhotosPresenter::Row> &rows);
    const SimilarPhotosPresenter::Row &rowAt(int row) const { return m_rows[row]; }
    int rowOf(const QString &id) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<SimilarPhotosPresenter::Row> m_rows;
    ThumbnailCache *m_thumbnails;
};
