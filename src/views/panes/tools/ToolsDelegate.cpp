/*
 * Draws the version managers list by hand from the model's roles: a section header gets only its
 * title, a manager row an icon, two lines of text, and where they apply a size badge and a chip.
 * Painting and size hint share the constants and chip text below but compute positions separately,
 * so a change to the vertical layout in one has to be repeated in the other or rows clip or gain
 * gaps.
 */
#include "views/panes/tools/ToolsDelegate.h"

#include "design/QBChip.h"
#include "design/QBColor.h"
#include "design/QBFileIcon.h"
#include "design/QBFont.h"
#include "design/QBSizeBadge.h"
#include "views/panes/tools/ToolsModel.h"
#include "views/shared/ListRowBackground.h"

#include <QPainter>

using Kind = ToolsPresenter::Row::Kind;

namespace {

constexpr int padding = 6;   // inside the row, above and below
constexpr int inset = 4;     // the row's own vertical inset
constexpr int spacing = 12;  // icon to text
constexpr int lineGap = 4;
constexpr int iconSize = 30;

QString chipTitle() { return QString::fromLatin1(ToolEntryPresenter::orphanChip); }
QString chipSymbol() { return QString::fromLatin1(ToolEntryPresenter::orphanSymbol); }

// Height of the stacked text: title, gap, caption, and for an orphan one more gap and the chip. It
// has to add up the same steps by which paint() advances y.
int textBlockHeight(bool orphan)
{
    int height = QFontMetrics(QBFont::rowTitle()).height() + lineGap + QFontMetrics(QBFont::caption2()).height();
    if (orphan)
        height += lineGap + QBChip::chipSize(chipTitle(), chipSymbol()).height();
    return height;
}

} // namespace

void ToolsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (Kind(index.data(ToolsModel::KindRole).toInt()) == Kind::section) {
        ListRowBackground::paintSection(painter, option.rect, index.data(Qt::DisplayRole).toString(), 14, 12);
        return;
    }
    // The background comes first, as everything after it is drawn on top; its result also picks
    // the text colours.
    const bool selected = ListRowBackground::paint(painter, option);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor primary = selected ? option.palette.color(QPalette::HighlightedText) : QBColor::primaryText();
    const QColor secondary = selected ? option.palette.color(QPalette::HighlightedText) : QBColor::secondaryText();
    // Takes 14 off each side and 6 + 4 = 10 off top and bottom, the same 20 in height that
    // sizeHint() adds.
    const QRect inner = option.rect.adjusted(14, padding + inset, -14, -(padding + inset));
    const bool orphan = index.data(ToolsModel::OrphanRole).toBool();
    const QVariant icon = index.data(ToolsModel::IconRole);

    // Top-aligned, as the text block beside it.
    const QRectF iconRect(inner.left(), inner.top(), iconSize, iconSize);
    // An entry without an icon value passes nullopt along with its symbol. On a selected row the
    // highlighted text colour replaces the entry's own.
    QBFileIcon::paintIcon(painter, iconRect, icon.isValid() ? std::optional<QString>(icon.toString()) : std::nullopt,
                          index.data(ToolsModel::SymbolRole).toString(),
                          selected ? primary : index.data(ToolsModel::ColorRole).value<QColor>(), true);

    // Without a size the text may run to the right edge; with one it stops 8 pixels short of the
    // badge.
    int textRight = inner.right();
    if (const QVariant size = index.data(ToolsModel::SizeRole); size.isValid()) {
        const QSize badge = QBSizeBadge::badgeSize(size.toString(), true);
        QBSizeBadge::paintBadge(painter, QPointF(inner.right() - badge.width(), inner.top()), size.toString(), true);
        textRight = inner.right() - badge.width() - 8;
    }
    const int textLeft = int(iconRect.right()) + spacing;
    // Clamped to 0, since a wide badge in a narrow pane would make the difference negative.
    const int textWidth = std::max(0, textRight - textLeft);
    const QFontMetrics titleMetrics(QBFont::rowTitle());
    const QFontMetrics captionMetrics(QBFont::caption2());
    int y = inner.top();
    painter->setFont(QBFont::rowTitle());
    painter->setPen(primary);
    painter->drawText(QRect(textLeft, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
    y += titleMetrics.height() + lineGap;
    painter->setFont(QBFont::caption2());
    painter->setPen(secondary);
    painter->drawText(QRect(textLeft, y, textWidth, captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                      captionMetrics.elidedText(index.data(ToolsModel::StatusRole).toString(), Qt::ElideRight,
                                                textWidth));
    y += captionMetrics.height() + lineGap;
    // By now y is past both text lines and their gaps, where textBlockHeight() reserves room for
    // the chip.
    if (orphan)
        QBChip::paintChip(painter, QPointF(textLeft, y), chipTitle(), chipSymbol(), QBColor::review());
    painter->restore();
}

QSize ToolsDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = option.rect.width();
    if (Kind(index.data(ToolsModel::KindRole).toInt()) == Kind::section)
        return QSize(width, QFontMetrics(ListRowBackground::sectionFont()).height() + 16);
    // The taller of icon and text decides: a text block of 26 still gives 30 + 20 = 50, one of 40
    // gives 60.
    const int content = std::max(iconSize, textBlockHeight(index.data(ToolsModel::OrphanRole).toBool()));
    return QSize(width, content + 2 * (padding + inset));
}
