/*
 * Paints each hit from the Row value the model returns under RowRole, and sizes every row alike.
 * The row height and the vertical centring in paint both come from textBlockHeight, so a font
 * change moves them together. paint works from the background to the well and then down the text
 * lines, with y carrying the top of the next line.
 */
#include "views/panes/find/FindDelegate.h"

#include "design/QBChip.h"
#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBIconWell.h"
#include "views/panes/find/FindModel.h"

#include <QPainter>

namespace {
constexpr int padding = 4;
constexpr int spacing = 12;
constexpr int wellSize = 30;
constexpr int lineGap = 2;
constexpr int chipGap = 6;

// A sample label gives the height without needing a row. paint measures the real label separately,
// because the chip's width depends on it.
int chipHeight() { return QBChip::chipSize(QStringLiteral("Finding"), std::nullopt).height(); }
int textBlockHeight()
{
    return QFontMetrics(QBFont::rowTitle()).height() + lineGap + QFontMetrics(QBFont::caption2()).height() + lineGap
         + chipHeight();
}
} // namespace

// The taller of well and text decides: a text block of 50 gives 8 + 50 + 8 = 66, one of 20 gives 8
// + 30 + 8 = 46. paint insets by padding alone, so the last 8 becomes slack that centring splits
// above and below.
int FindDelegate::rowHeight() { return padding * 2 + std::max(wellSize, textBlockHeight()) + 8; }

void FindDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto row = index.data(FindModel::RowRole).value<FindPresenter::Row>();
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // One pixel off the top and bottom keeps the washes of neighbouring rows from touching.
    const QRectF background(option.rect.adjusted(4, 1, -4, -1));
    // A light wash of the accent: the well and the accent chip stay readable
    // on the selected row.
    if (selected || option.state & QStyle::State_MouseOver) {
        painter->setPen(Qt::NoPen);
        // Selection wins over hover when a row has both.
        painter->setBrush(selected ? QBColor::withOpacity(QBColor::accent(), 0.18) : QBColor::quaternaryFill());
        painter->drawRoundedRect(background, 6, 6);
    }
    const QColor primary = QBColor::primaryText();
    const QColor secondary = QBColor::secondaryText();

    const QRect inner = option.rect.adjusted(14, padding, -14, -padding);
    const QRectF well(inner.left(), inner.center().y() - wellSize / 2.0, wellSize, wellSize);
    QBIconWell::paintWell(painter, well, row.symbol, QBColor::accent());

    // For a row starting at x = 0 the well spans 14 to 44, so the text starts at 44 + 12 = 56.
    const int textLeft = int(well.right()) + spacing;
    // A very narrow column would make this negative; zero keeps the text rectangles and the
    // eliding valid.
    const int textWidth = std::max(0, inner.right() - textLeft);
    const QFontMetrics titleMetrics(QBFont::rowTitle());
    const QFontMetrics captionMetrics(QBFont::caption2());
    int y = inner.center().y() - textBlockHeight() / 2;

    painter->setFont(QBFont::rowTitle());
    painter->setPen(primary);
    painter->drawText(QRect(textLeft, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                      titleMetrics.elidedText(row.title, Qt::ElideRight, textWidth));
    y += titleMetrics.height() + lineGap;
    painter->setFont(QBFont::caption2());
    painter->setPen(secondary);
    painter->drawText(QRect(textLeft, y, textWidth, captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                      captionMetrics.elidedText(row.subtitle, Qt::ElideMiddle, textWidth));
    y += captionMetrics.height() + lineGap;

    const QSize chip = QBChip::chipSize(row.kindLabel, std::nullopt);
    QBChip::paintChip(painter, QPointF(textLeft, y), row.kindLabel, std::nullopt, QBColor::accent());
    if (row.sizeText) {
        // The size follows the measured chip: text at 56 and a chip 40 wide put it at 56 + 40 + 6
        // = 102.
        const int sizeLeft = textLeft + chip.width() + chipGap;
        painter->setFont(QBFont::caption2());
        painter->setPen(secondary);
        painter->drawText(QRect(sizeLeft, y, std::max(0, inner.right() - sizeLeft), chip.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, *row.sizeText);
    }
    painter->restore();
}

QSize FindDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The index is not needed, since the height is the same for every hit.
    return QSize(option.rect.width(), rowHeight());
}
