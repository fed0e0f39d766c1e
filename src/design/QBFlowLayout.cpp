/*
 * Flows items from left to right and starts a new line when the next one does not fit. Measuring
 * and placing share arrange(): heightForWidth() runs it without moving anything and setGeometry()
 * runs it to place the items, so the height announced and the lines laid out follow the same
 * rules. Empty items, such as hidden widgets, take no room but keep their index, which the break
 * point counts by.
 */
#include "design/QBFlowLayout.h"

#include <QWidget>
#include <algorithm>

// Set explicitly, as spacing() would otherwise come from the style.
QBFlowLayout::QBFlowLayout(QWidget *parent) : QLayout(parent) { setSpacing(8); }

QBFlowLayout::~QBFlowLayout()
{
    // takeAt() answers null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void QBFlowLayout::addBreak()
{
    if (m_breakAt < 0)
        m_breakAt = int(m_items.size());
}

void QBFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *QBFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // Keeps the break before the same item: with the break at 2, taking item 0 moves it to 1.
    // Taking item 2 itself leaves it, and the next item becomes the first on the right.
    if (m_breakAt > index)
        --m_breakAt;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int QBFlowLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    // arrange() takes only the side margins off here, so top and bottom are added to its answer.
    return arrange(QRect(0, 0, width, 0), false) + m.top() + m.bottom();
}

QSize QBFlowLayout::minimumSize() const
{
    // As narrow as the widest item: everything else can go onto a line of its own.
    QSize size;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize QBFlowLayout::sizeHint() const
{
    // Everything on one line.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
        ++shown;
    }
    if (shown > 1)
        width += spacing() * (shown - 1);
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void QBFlowLayout::setGeometry(const QRect &rect)
{
    // Must come first: contentsRect() is worked out from the geometry stored here. It already
    // lacks the margins, so arrange() does not take them off again.
    QLayout::setGeometry(rect);
    arrange(contentsRect(), true);
}

int QBFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = apply ? rect : rect.adjusted(m.left(), 0, -m.right(), 0);
    struct Placed {
        QLayoutItem *item;
        QSize size;
        bool right;
    };
    QList<QList<Placed>> lines(1);
    int used = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        QLayoutItem *item = m_items[i];
        if (item->isEmpty())
            continue;
        // The minimum is applied last and wins: in an area of 200, a hint of 300 becomes 200, or
        // 240 if that is the item's minimum.
        QSize size = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX)).expandedTo(item->minimumSize());
        // An item that flows itself (or wraps) is as tall as it needs at the width it gets.
        if (item->hasHeightForWidth())
            size.setHeight(std::max(size.height(), item->heightForWidth(size.width())));
        // With an area of 200 and spacing 8, widths 90, 90 and 50 need 90, 188, then 246, so the
        // third starts a new line. The first item of a line is taken whatever its width.
        const int needed = lines.last().isEmpty() ? size.width() : used + spacing() + size.width();
        if (!lines.last().isEmpty() && needed > area.width()) {
            lines.append(QList<Placed>());
            used = size.width();
        } else {
            used = needed;
        }
        lines.last().append(Placed{item, size, m_breakAt >= 0 && i >= m_breakAt});
    }
    int y = area.top();
    bool first = true;
    for (const QList<Placed> &line : std::as_const(lines)) {
        if (line.isEmpty())
            continue;
        if (!first)
            y += m_lineSpacing;
        first = false;
        int height = 0;
        // Starts one spacing short to cancel the one added before the first item: 50 and 60 with
        // spacing 8 make 118.
        int width = -spacing();
        for (const Placed &placed : line) {
            height = std::max(height, placed.size.height());
            width += spacing() + placed.size.width();
        }
        if (apply) {
            // The right-standing items take the line's spare room in front of them.
            int x = area.left();
            // In an area of 200 that line has 82 to spare, given once, before its first
            // right-standing item; later ones simply follow.
            const int spare = std::max(0, area.width() - width);
            bool pushed = false;
            for (const Placed &placed : line) {
                if (placed.right && !pushed) {
                    x += spare;
                    pushed = true;
                }
                // Centred in the line's height: an item 20 high in a line of 30 sits 5 down.
                placed.item->setGeometry(
                    QRect(QPoint(x, y + (height - placed.size.height()) / 2), placed.size));
                x += placed.size.width() + spacing();
            }
        }
        y += height;
    }
    return y - area.top();
}
