/*
 * Serves a snapshot of presenter rows to the list view and fetches pictures lazily: drawing a row
 * asks the cache for its thumbnail, and the cache's loaded signal later repaints that row alone.
 */
#include "views/panes/unused/UnusedModel.h"

#include "views/shared/ThumbnailLoader.h"

UnusedModel::UnusedModel(QObject *parent) : QAbstractListModel(parent), m_thumbnails(new ThumbnailCache(this))
{
    // The key is the row id the request was made with. The rows may have been replaced since then,
    // so an id no longer listed gives -1 and is dropped.
    connect(m_thumbnails, &ThumbnailCache::loaded, this, [this](const QString &key) {
        const int row = rowOf(key);
        if (row >= 0)
            emit dataChanged(index(row), index(row), {ThumbnailRole});
    });
}

void UnusedModel::setRows(const QList<UnusedPresenter::Row> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int UnusedModel::rowOf(const QString &id) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == id)
            return i;
    return -1;
}

int UnusedModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant UnusedModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const UnusedPresenter::Row &row = m_rows[index.row()];
    switch (role) {
    case IdRole: return row.id;
    case Qt::DisplayRole: return row.name;
    case Qt::ToolTipRole: return row.path;
    case ThumbnailRole: {
        if (!row.thumbnail)
            return {};
        // Asked when the row is first drawn, so only rows on screen load.
        const QString path = row.path;
        const UnusedFileKind kind = row.kind;
        // The loader captures copies of the path and kind, not the row reference, because setRows
        // can replace m_rows before a later load runs.
        m_thumbnails->request(row.id, [path, kind] {
            return ThumbnailLoader::fileThumbnail(path, kind, thumbnailPoints);
        });
        if (const auto image = m_thumbnails->image(row.id))
            return *image;
        return {};
    }
    default: break;
    }
    return {};
}
