/*
 * Paints a finding row from a prepared RowPlan and reports the height such a row needs. The well
 * is pinned to the left edge and the size badge to the right; title, summary and chips share the
 * width between them, and the metric bar gets what the chips leave on the last line. Row height
 * and painting add up the same fonts, gaps and chip height, so a change to the text lines has to
 * be made in both.
 */
#include "views/shared/FindingRowPainter.h"

#include "design/QBChip.h"
#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBIconWell.h"
#include "design/QBListMetricBar.h"
#include "design/QBSizeBadge.h"
#include "views/shared/ListRowBackground.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionViewItem>

namespace FindingRowPainter {

namespace {
constexpr int padding = 5;
constexpr int spacing = 12;
constexpr int wellSize = 30;
constexpr int lineGap = 5;
constexpr int barMaxWidth = 88;

// Measured on a sample title, so the height is known without a row's own chips; it stands for all
// of them.
int chipHeight() { return QBChip::chipSize(QStringLiteral("Safe"), std::nullopt).height(); }
} // namespace

int rowHeight()
{
    const int lines = QFontMetrics(QBFont::rowTitle()).height() + lineGap + QFontMetrics(QBFont::caption2()).height()
                    + lineGap + chipHeight();
    // With a 16 px title, a 13 px caption and 18 px chips, the lines take 16 + 5 + 13 + 5 + 18 =
    // 57, so the row is 10 + 57 + 4 = 71 px high. The well decides only when the lines come to
    // less than 30.
    return padding * 2 + std::max(wellSize, lines) + 4;
}

void paint(QPainter *painter, const QRect &rect, const FindingRowPresenter::RowPlan &plan, bool selected)
{
    painter->save();
    const QRect inner = rect.adjusted(10, padding, -10, -padding);
    const QPalette palette = QApplication::palette();
    const QColor primary = selected ? palette.color(QPalette::HighlightedText) : QBColor::primaryText();
    const QColor secondary = selected ? palette.color(QPalette::HighlightedText) : QBColor::secondaryText();

    const QRectF well(inner.left(), inner.center().y() - wellSize / 2.0, wellSize, wellSize);
    QBIconWell::paintWell(painter, well, plan.symbol, selected ? primary : plan.wellColor);

    // The badge is measured before the text because its left edge, less 8 px, is the right limit
    // for title, summary, chips and bar.
    const QSize badge = QBSizeBadge::badgeSize(plan.sizeText, true);
    const int badgeLeft = inner.right() - badge.width();
    QBSizeBadge::paintBadge(painter, QPointF(badgeLeft, inner.center().y() - badge.height() / 2.0), plan.sizeText, true);

    const int textLeft = int(well.right()) + spacing;
    const int textRight = badgeLeft - 8;
    const int textWidth = std::max(0, textRight - textLeft);
    const QFontMetrics titleMetrics(QBFont::rowTitle());
    const QFontMetrics captionMetrics(QBFont::caption2());
    const int block = titleMetrics.height() + lineGap + captionMetrics.height() + lineGap + chipHeight();
    int y = inner.center().y() - block / 2;

    painter->setFont(QBFont::rowTitle());
    painter->setPen(primary);
    painter->drawText(QRect(textLeft, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                      titleMetrics.elidedText(plan.title, Qt::ElideRight, textWidth));
    y += titleMetrics.height() + lineGap;
    painter->setFont(QBFont::caption2());
    painter->setPen(secondary);
    painter->drawText(QRect(textLeft, y, textWidth, captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                      captionMetrics.elidedText(plan.summary, Qt::ElideMiddle, textWidth));
    y += captionMetrics.height() + lineGap;

    int x = textLeft;
    for (const FindingRowPresenter::Chip &chip : plan.chips) {
        const QSize size = QBChip::chipSize(chip.title, std::nullopt);
        // The first chip that does not fit ends the loop, so a shorter one after it is not drawn
        // either.
        if (x + size.width() > textRight)
            break;
        // On the highlight a tinted chip would vanish into it: chips take the
        // highlighted text colour there, as the title does.
        QBChip::paintChip(painter, QPointF(x, y), chip.title, std::nullopt, selected ? primary : chip.color);
        x += size.width() + 6;
    }
    // x already includes the 6 px gap after the last chip; taking it back leaves the bar 8 px from
    // that chip. If textRight is 300 and barLeft 180, the bar is 88 wide and starts at 212; at
    // barLeft 260 it shrinks to 40, and below 8 it is left out.
    const int barLeft = x + 8 - 6;
    const int barWidth = std::min(barMaxWidth, textRight - barLeft);
    if (barWidth >= 8)
        QBListMetricBar::paintBar(painter, QRectF(textRight - barWidth, y + (chipHeight() - 5) / 2.0, barWidth, 5),
                                  plan.fraction, QBColor::withOpacity(selected ? primary : QBColor::secondaryText(), 0.55));
    painter->restore();
}

int sectionHeight() { return QFontMetrics(ListRowBackground::sectionFont()).height() + 14; }

void paintSection(QPainter *painter, const QRect &rect, const QString &title)
{
    ListRowBackground::paintSection(painter, rect, title, 12, 12);
}

void paintListRow(QPainter *painter, const QStyleOptionViewItem &option, const FindingRowPresenter::RowPlan &plan)
{
    // The background goes first because the row is drawn over it, and its result picks the row's
    // text colours.
    const bool selected = ListRowBackground::paint(painter, option);
    paint(painter, option.rect.adjusted(4, 0, -4, 0), plan, selected);
}

} // namespace FindingRowPainter
