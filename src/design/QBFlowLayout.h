#pragma once
// A row of controls that goes on onto further lines when its column is too
// narrow for it, so no control is ever pushed past the column's edge. Items
// after the break point set by addBreak() stand at the right end of their
// line, as they would after a stretch in a row.
#include <QLayout>
#include <QList>

class QBFlowLayout : public QLayout
{
public:
    explicit QBFlowLayout(QWidget *parent = nullptr);
    ~QBFlowLayout() override;

    // Items added after the first such call stand at the right end of their line.
    void addBreak();
    // The space between lines (the spacing() is the space between items).
    void setLineSpacing(int spacing) { m_lineSpacing = spacing; }
    int lineSpacing() const { return m_lineSpacing; }

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Lays the items out in `rect` (only measures when `apply` is false) and
    // answers the height used.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_breakAt = -1; // index of the first right-standing item; -1: none
    int m_lineSpacing = 8;
};
