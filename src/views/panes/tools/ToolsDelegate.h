#pragma once
#include <QStyledItemDelegate>

// Paints the version managers list: section headers and one manager row
// (icon, name, status, "Orphan" chip, data size).
class ToolsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
