/*
 * Arranges cards in rows of equal columns, with place() doing both the measuring and the moving so
 * that the two agree. heightForWidth() calls it without moving to report a height, and
 * resizeEvent() calls it with the real width to position the cards.
 */
#include "views/panes/similarPhotos/SimilarCardGrid.h"

#include <QResizeEvent>

namespace {

constexpr int kMinColumn = 160;
constexpr int kGap = 12;

} // namespace

SimilarCardGrid::SimilarCardGrid(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SimilarCardGrid::addCard(QWidget *card)
{
    card->setParent(this);
    m_cards.append(card);
    card->show();
    updateGeometry();
}

// One gap is added to the width because n columns have only n - 1 gaps: 332 gives 344 / 172 = 2
// columns, while 331 gives 1.
int SimilarCardGrid::columnsFor(int width) { return std::max(1, (width + kGap) / (kMinColumn + kGap)); }

int SimilarCardGrid::place(int width, bool move) const
{
    const int columns = columnsFor(width);
    // At 340 wide, two columns get (340 - 12) / 2 = 164 each. Below 160 the single card stays at
    // 160 and reaches past the edge.
    const int cardWidth = std::max(kMinColumn, (width - kGap * (columns - 1)) / columns);
    int y = 0;
    for (int start = 0; start < m_cards.size(); start += columns) {
        int rowHeight = 0;
        // The tallest card sets the height of its row. A card that reports no height for a width
        // falls back to its size hint.
        for (int i = start; i < std::min<int>(start + columns, m_cards.size()); ++i)
            rowHeight = std::max(rowHeight, m_cards[i]->heightForWidth(cardWidth) > 0
                                                ? m_cards[i]->heightForWidth(cardWidth)
                                                : m_cards[i]->sizeHint().height());
        for (int i = start; move && i < std::min<int>(start + columns, m_cards.size()); ++i)
            m_cards[i]->setGeometry((i - start) * (cardWidth + kGap), y, cardWidth, rowHeight);
        y += rowHeight + kGap;
    }
    // Takes off the gap added after the last row.
    return m_cards.isEmpty() ? 0 : y - kGap;
}

int SimilarCardGrid::heightForWidth(int width) const { return place(width, false); }

QSize SimilarCardGrid::sizeHint() const { return QSize(2 * kMinColumn + kGap, heightForWidth(2 * kMinColumn + kGap)); }

QSize SimilarCardGrid::minimumSizeHint() const { return QSize(kMinColumn, 0); }

void SimilarCardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place(event->size().width(), true);
}
