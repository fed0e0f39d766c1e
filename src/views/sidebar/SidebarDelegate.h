#pragma once
#include "views/sidebar/SidebarRows.h"

#include <QPointer>
#include <QStyledItemDelegate>

// One entry of the flattened sidebar list: a section header or a row.
struct SidebarEntry {
    bool isHeader = false;
    QString header;
    SidebarRow row;
    // How far the row is in the list: 1 normally; below 1 while a nested
    // project row enters or leaves (its height and opacity follow).
    qreal presence = 1;
};

// Draws the sidebar's headers and rows: the accent highlight, symbols or
// icons, titles, sizes at the trailing edge, project rows with their nested
// count, and the fold of sample groups. Clicks come out as `rowClicked`.
class SidebarDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int EntryRole = Qt::UserRole + 1; // index into `entries`
    static constexpr int RowIdRole = Qt::UserRole + 2;
    static constexpr qreal highlightRadius = 6;
    static constexpr qreal highlightInset = 4;
    static constexpr double highlightOpacity = 0.18;

    explicit SidebarDelegate(const QList<SidebarEntry> *entries, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where the nested-count capsule of a project row sits.
    QRectF capsuleRect(const QRect &rowRect, const SidebarRow &row) const;

signals:
    // `onToggle`: the click hit the nested-count capsule.
    void rowClicked(int entry, bool onToggle);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    const SidebarEntry *entryAt(const QModelIndex &index) const;
    QSize fullSizeHint(const QStyleOptionViewItem &option, const SidebarEntry &entry) const;
    void paintHeader(QPainter *painter, const QRect &rect, const QString &text) const;
    void paintLabelRow(QPainter *painter, const QRect &rect, const SidebarRow &row) const;
    void paintProject(QPainter *painter, const QRect &rect, const SidebarRow &row) const;
    void paintDisclosure(QPainter *painter, const QRect &rect, const SidebarRow &row) const;
    int textWidth(const QStyleOptionViewItem &option, const SidebarRow &row) const;

    const QList<SidebarEntry> *m_entries;
};
