#pragma once
#include "views/panes/installed/InstalledPresenter.h"

#include <QStyledItemDelegate>

class QListView;

// Draws the Installed list: section headers and item rows (icon, name line
// with remover symbol, chips and size, description, path, hint and bar).
// Empty-state rows hold widgets of their own and only reserve their height.
// The chips and the remover symbol show their own tooltips.
class InstalledDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit InstalledDelegate(QListView *list);
    static constexpr int emptyStateHeight = 300;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where the parts of a row go inside `rect`.
    struct Geometry {
        QRectF icon;
        QRect title;
        QRect remover;            // empty without uninstallers
        QList<QRect> chips;       // the chips that fit, in order
        QRectF badge;
        QRect description;        // empty without a description
        QRect path;
        QRect metrics;
        QRectF bar;
    };
    static Geometry layout(const QRect &rect, const InstalledPresenter::RowPlan &plan);
    static int rowHeight(const InstalledPresenter::RowPlan &plan, int width);

private:
    QListView *m_list;
};
