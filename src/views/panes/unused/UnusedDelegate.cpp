/*
 * Paints an unused file's row straight from the model's row data, without child widgets. The
 * picture is placed at the left and the size badge at the right, and the three lines of text share
 * the width that remains between them. Painting and sizeHint add up the same text heights and
 * gaps, so a change to the layout in one must be made in the other.
 */
#include "views/panes/unused/UnusedDelegate.h"

#include "design/QBChip.h"
#include "design/QBColor.h"
#include "design/QBFileIcon.h"
#include "design/QBFont.h"
#include "design/QBSizeBadge.h"
#include "views/panes/unused/UnusedModel.h"
#include "views/shared/FileMediaThumbnail.h"
#include "views/shared/ListRowBackground.h"

#include <QPainter>

namespace {

constexpr int kPadX = 12;
constexpr int kPadY = 5;
constexpr int kSpacing = 12;

} // namespace

void UnusedDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The row data is read through UnusedModel itself, not through roles, so a view with a proxy
    // model in between would draw no rows.
    const auto *model = qobject_cast<const UnusedModel *>(index.model());
    if (!model)
        return;
    const UnusedPresenter::Row &row = model->rowAt(index.row());
    // The background is painted first because the rest is drawn over it, and its result decides
    // the text colours below.
    const bool selected = ListRowBackground::paint(painter, option);
    const QRect box = option.rect.adjusted(kPadX, kPadY, -kPadX, -kPadY);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Leading picture, 44 points wide.
    const QRectF lead(box.left(), box.center().y() - 22.0, 44, 44);
    if (row.thumbnail) {
        // The thumbnail may not be loaded yet; an invalid value is passed on as an empty optional,
        // along with the file's kind.
        const QVariant image = index.data(UnusedModel::ThumbnailRole);
        FileMediaThumbnail::paint(painter, lead, row.kind,
                                  image.isValid() ? std::optional<QImage>(image.value<QImage>()) : std::nullopt);
    } else {
        // The 36 point icon is inset by 4 on each side, so it is centred in the same 44 point
        // square that a thumbnail fills.
        QBFileIcon::paintIcon(painter, QRectF(lead.left() + 4, lead.top() + 4, 36, 36), row.path, row.symbol,
                              QBColor::review(), true);
    }

    // Trailing size badge.
    const QSize badge = QBSizeBadge::badgeSize(row.sizeText, true);
    const QPointF badgeAt(box.right() - badge.width(), box.center().y() - badge.height() / 2.0);
    QBSizeBadge::paintBadge(painter, badgeAt, row.sizeText, true);

    // Text stack between them.
    const int textLeft = int(lead.right()) + kSpacing;
    // The badge is measured before the text because it sets the right limit. In a row 400 wide
    // starting at 0 with a badge 60 wide, the badge starts at 387 - 60 = 327 and the text at 12 +
    // 44 + 12 = 68, which leaves 327 - 8 - 68 = 251. The lower bound of 0 covers rows too narrow
    // for any text.
    const int textWidth = std::max(0, int(badgeAt.x()) - 8 - textLeft);
    const QColor primary = selected ? option.palette.color(QPalette::HighlightedText) : QBColor::primaryText();
    const QColor secondary = selected ? option.palette.color(QPalette::HighlightedText) : QBColor::secondaryText();
    const QFont titleFont = QBFont::rowTitle();
    const QFont captionFont = QBFont::caption2();
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics captionMetrics(captionFont);
    const int chipHeight = row.kindChip ? QBChip::chipSize(*row.kindChip, std::nullopt).height() : 0;
    // The third line is as tall as the larger of chip and caption, so the two can be centred
    // against each other.
    const int lineThree = std::max(chipHeight, captionMetrics.height());
    const int stack = titleMetrics.height() + 4 + captionMetrics.height() + 4 + lineThree;
    int y = box.center().y() - stack / 2;

    painter->setFont(titleFont);
    painter->setPen(primary);
    painter->drawText(QRect(textLeft, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                      titleMetrics.elidedText(row.name, Qt::ElideRight, textWidth));
    y += titleMetrics.height() + 4;
    painter->setFont(captionFont);
    painter->setPen(secondary);
    // The path is shortened in the middle, which keeps both its start and the file name readable.
    painter->drawText(QRect(textLeft, y, textWidth, captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                      captionMetrics.elidedText(row.path, Qt::ElideMiddle, textWidth));
    y += captionMetrics.height() + 4;
    int x = textLeft;
    if (row.kindChip) {
        // A tinted chip would vanish into the highlight: there it takes the text's colour.
        QBChip::paintChip(painter, QPointF(x, y + (lineThree - chipHeight) / 2.0), *row.kindChip, std::nullopt,
                          selected ? primary : QBColor::review());
        x += QBChip::chipSize(*row.kindChip, std::nullopt).width() + 6;
    }
    painter->setFont(captionFont);
    painter->setPen(selected ? secondary : QBColor::withOpacity(QBColor::secondaryText(), 0.75));
    // The last use gets what the chip left of the line, which may be nothing in a narrow row.
    const int rest = std::max(0, textLeft + textWidth - x);
    painter->drawText(QRect(x, y, rest, lineThree), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                      captionMetrics.elidedText(row.lastUsed, Qt::ElideRight, rest));
    painter->restore();
}

QSize UnusedDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The index is ignored and a sample chip is measured, so rows with and without a chip get the
    // same height. The text height is compared with the 44 point picture, so a row is at least 44
    // + 10 + 2 = 56 high.
    const int text = QFontMetrics(QBFont::rowTitle()).height() + 8 + QFontMetrics(QBFont::caption2()).height()
                   + std::max(QFontMetrics(QBFont::caption2()).height(), QBChip::chipSize(QStringLiteral("Video"), std::nullopt).height());
    return QSize(option.rect.width(), std::max(44, text) + 2 * kPadY + 2);
}
