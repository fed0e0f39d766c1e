/*
 * Serves the group rows to the list view and fills in kept photos' pictures as they arrive. data()
 * asks the cache for a picture and returns whatever is there already. When the cache reports one
 * loaded, the matching rows announce a change and the view calls data() again.
 */
#include "views/panes/similarPhotos/SimilarPhotosModel.h"

#include "views/shared/ThumbnailLoader.h"

SimilarPhotosModel::SimilarPhotosModel(QObject *parent)
    : QAbstractListModel(parent), m_thumbnails(new ThumbnailCache(this))
{
    // The key is a photo id, not a group id. The loop does not stop at the first match, so rows
    // sharing a kept photo would all repaint.
    connect(m_thumbnails, &ThumbnailCache::loaded, this, [this](const QString &key) {
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].kept && m_rows[i].kept->id == key)
                emit dataChanged(index(i), index(i), {ThumbnailRole});
    });
}

void SimilarPhotosModel::setRows(const QList<SimilarPhotosPresenter::Row> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int SimilarPhotosModel::rowOf(const QString &id) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == id)
            return i;
    return -1;
}

int SimilarPhotosModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant SimilarPhotosModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const SimilarPhotosPresenter::Row &row = m_rows[index.row()];
    switch (role) {
    case IdRole: return row.id;
    case Qt::DisplayRole: return row.title;
    case ThumbnailRole: {
        if (!row.kept)
            return {};
        const SimilarPhoto photo = *row.kept;
        // The loader captures its own copy of the photo, so it stays valid after setRows()
        // replaces the rows.
        m_thumbnails->request(photo.id, [photo] { return ThumbnailLoader::photoThumbnail(photo, thumbnailPoints); });
        if (const auto image = m_thumbnails->image(photo.id))
            return *image;
        return {};
    }
    default: break;
    }
    return {};
}
