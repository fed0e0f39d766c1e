#pragma once
#include <QStyledItemDelegate>

// Draws one similar group row: the kept photo's thumbnail, its name, the
// group's summary and reclaimable bytes.
class SimilarPhotosDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
