#pragma once
#include <QStyledItemDelegate>

// Draws one unused file row: thumbnail or file icon, name, path, kind chip
// and last use, and the size badge.
class UnusedDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
