#pragma once
#include <QStyledItemDelegate>

// Draws a Find hit: the kind's icon well, the title, the subtitle elided in
// the middle, and the kind chip with the size.
class FindDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static int rowHeight();

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
