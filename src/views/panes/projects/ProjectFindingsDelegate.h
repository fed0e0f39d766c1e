#pragma once
#include <QStyledItemDelegate>

// Draws a project's findings: the section header and the finding rows; the
// placeholder row holds a widget of its own and only reserves its height.
class ProjectFindingsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int placeholderHeight = 260;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
