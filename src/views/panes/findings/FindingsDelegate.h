#pragma once
#include <QStyledItemDelegate>

// Draws the findings list: section headers in plain text and finding rows;
// placeholder rows hold widgets of their own and only reserve their height.
class FindingsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int placeholderHeight = 260;
    static constexpr int startScanHeight = 56;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
