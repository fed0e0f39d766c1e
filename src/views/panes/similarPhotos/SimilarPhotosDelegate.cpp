/*
 * Paints a similar photo group as a thumbnail, three lines of text and a byte count at the right
 * edge. The fixed parts are placed first, and the text lines are cut to the width that remains.
 * sizeHint() repeats the text height worked out in paint(), so the two have to change together.
 */
#include "views/panes/similarPhotos/SimilarPhotosDelegate.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "views/panes/similarPhotos/SimilarPhotosModel.h"
#include "views/shared/ListRowBackground.h"
#include "views/shared/PhotoThumbnailView.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kPadX = 12;
constexpr int kThumb = 56;

} // namespace

void SimilarPhotosDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The index must come straight from a SimilarPhotosModel; with another model, such as a proxy
    // in between, nothing is drawn.
    const auto *model = qobject_cast<const SimilarPhotosModel *>(index.model());
    if (!model)
        return;
    const SimilarPhotosPresenter::Row &row = model->rowAt(index.row());
    const bool selected = ListRowBackground::paint(painter, option);
    const QRect box = option.rect.adjusted(kPadX, 2, -kPadX, -2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    int textLeft = box.left();
    // A group without a kept photo has no thumbnail, and its text starts at the left edge of the
    // box.
    if (row.kept) {
        const QRectF thumb(box.left(), box.center().y() - kThumb / 2.0, kThumb, kThumb);
        // The inner save and restore limit the rounded clip to the thumbnail; otherwise the text
        // would be clipped away as well.
        painter->save();
        painter->setClipPath(QBPaint::roundedRect(thumb, 8));
        const QVariant image = index.data(SimilarPhotosModel::ThumbnailRole);
        PhotoThumbnailView::paintThumbnail(painter, thumb,
                                           image.isValid() ? std::optional<QImage>(image.value<QImage>()) : std::nullopt);
        painter->restore();
        // With the box starting at 12, the thumbnail ends at 68 and the text begins at 80.
        textLeft = int(thumb.right()) + 12;
    }
    // On a selected row all three text colours become the highlight's text colour, so the lines
    // stay readable on it.
    const QColor primary = selected ? option.palette.color(QPalette::HighlightedText) : QBColor::primaryText();
    const QColor secondary = selected ? primary : QBColor::secondaryText();
    const QColor tertiary = selected ? primary : QBColor::withOpacity(QBColor::secondaryText(), 0.75);

    const QFont bytesFont = QBFont::style(QBTextStyle::body);
    const QFontMetrics bytesMetrics(bytesFont);
    const int bytesWidth = bytesMetrics.horizontalAdvance(row.bytesText);
    painter->setFont(bytesFont);
    painter->setPen(primary);
    painter->drawText(QRect(box.right() - bytesWidth, box.top(), bytesWidth, box.height()), Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip,
                      row.bytesText);

    // With the box ending at 300, a byte text 60 wide and text starting at 80, 300 - 60 - 12 - 80
    // leaves 148. A very narrow row is held at 0 so the width never turns negative.
    const int width = std::max(0, box.right() - bytesWidth - 12 - textLeft);
    const QFont titleFont = QBFont::bodyMedium();
    const QFont captionFont = QBFont::caption2();
    const QFontMetrics t(titleFont);
    const QFontMetrics c(captionFont);
    // One title line and two caption lines with gaps of 2 between them, centred as a block.
    // Heights of 16 and 13 make 46, so the block starts 23 above the centre.
    const int stack = t.height() + 2 + c.height() + 2 + c.height();
    int y = box.center().y() - stack / 2;
    painter->setFont(titleFont);
    painter->drawText(QRect(textLeft, y, width, t.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                      t.elidedText(row.title, Qt::ElideMiddle, width));
    y += t.height() + 2;
    painter->setFont(captionFont);
    painter->setPen(secondary);
    painter->drawText(QRect(textLeft, y, width, c.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                      c.elidedText(row.subtitle, Qt::ElideRight, width));
    y += c.height() + 2;
    painter->setPen(tertiary);
    painter->drawText(QRect(textLeft, y, width, c.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                      c.elidedText(row.reclaimLine, Qt::ElideRight, width));
    painter->restore();
}

QSize SimilarPhotosDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The 4 stands for the two gaps of 2 between the lines.
    const int text = QFontMetrics(QBFont::bodyMedium()).height() + 4 + 2 * QFontMetrics(QBFont::caption2()).height();
    // The extra 10 covers the 2 that paint() takes off at top and bottom and leaves some air: a
    // thumbnail of 56 gives a row of 66 and a box of 62.
    return QSize(option.rect.width(), std::max(kThumb, text) + 10);
}
