#pragma once
#include "model/SpaceMap.h"
#include "views/panes/spaceMap/SpaceMapPresenter.h"

#include <QColor>
#include <QStyledItemDelegate>

// Draws the space map's rows: section headers and footers, folder rows with
// their share bars, protected volumes and notes. The row painters are shared
// with the children panel of the folder detail.
class SpaceMapDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QColor guidanceColor(SpaceGuidance guidance);
    // Row heights for the fonts in use: a larger text setting makes rows
    // taller rather than lay their lines over each other.
    static int bucketRowHeight();
    static int volumeRowHeight();
    static void paintBucket(QPainter *painter, const QRect &rect, const SpaceMapPresenter::BucketRow &row);
    static void paintVolume(QPainter *painter, const QRect &rect, const SpaceMapPresenter::VolumeRow &row);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
