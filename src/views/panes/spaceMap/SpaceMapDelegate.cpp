/*
 * Paints and measures the rows of the space map list. Both paint and sizeHint find the row in a
 * SpaceMapModel by its index and switch on its kind: text rows are handled on the spot, while
 * folder and volume rows get a highlight and then go to static painters. Nothing is kept between
 * calls, so the painters can also be used outside a view. The measured heights repeat the
 * painters' margins, fonts, chips and badges, and a spacing changed on one side has to be changed
 * on the other as well.
 */
#include "views/panes/spaceMap/SpaceMapDelegate.h"

#include "design/QBChip.h"
#include "design/QBColor.h"
#include "design/QBFileIcon.h"
#include "design/QBFont.h"
#include "design/QBIconCache.h"
#include "design/QBIconWell.h"
#include "design/QBListMetricBar.h"
#include "design/QBSizeBadge.h"
#include "views/panes/spaceMap/SpaceMapModel.h"

#include <QAbstractItemView>
#include <QPainter>

using Kind = SpaceMapPresenter::Row::Kind;

namespace {

// Side margin of every row. Text rows are measured at the width less two insets, so painting and
// measuring have to share this value or wrapped text would be cut.
constexpr int inset = 12;

QFont headerFont() { return QBFont::style(QBTextStyle::caption, QFont::DemiBold); }
// Used by paint and by sizeHint alike, so that text wraps at the same places when it is measured
// and when it is drawn.
QFont textFont(Kind kind)
{
    return kind == Kind::footer ? QBFont::caption2() : QBFont::caption();
}

// The 10000 px tall box lets the text take as many lines as it needs. The floor of 40 keeps a view
// that has no width yet from passing zero or a negative width to the wrapping.
int wrappedHeight(const QString &text, const QFont &font, int width)
{
    return QFontMetrics(font).boundingRect(QRect(0, 0, std::max(width, 40), 10000), Qt::TextWordWrap, text).height();
}

} // namespace

QColor SpaceMapDelegate::guidanceColor(SpaceGuidance guidance)
{
    switch (guidance) {
    case SpaceGuidance::lookIntoRemove:
        return QBColor::review();
    case SpaceGuidance::lookIntoMove:
        return QBColor::info();
    case SpaceGuidance::leaveAlone:
        break;
    }
    return QBColor::neutral();
}

int SpaceMapDelegate::bucketRowHeight()
{
    // What paintBucket stacks: margins, the title line, the share bar and the path line.
    const int titleLine = std::max(QFontMetrics(QBFont::rowTitle()).height(),
                                   QBSizeBadge::badgeSize(QStringLiteral("0 KB"), true).height());
    const int pathLine = std::max(QFontMetrics(QBFont::caption2()).lineSpacing(),
                                  QBChip::chipSize(QStringLiteral("Protected"), std::nullopt).height());
    // Top margin 5, title line, gap 5, bar 5, gap 5, path line, bottom margin 5 and 2 to spare.
    // With a title line of 20 and a path line of 16 the sum is 63, so 66 is used; with 28 and 22
    // it is 77 and the row grows.
    return std::max(66, 5 + titleLine + 5 + 5 + 5 + pathLine + 5 + 2);
}

int SpaceMapDelegate::volumeRowHeight() { return QBFont::scaled(62); }

void SpaceMapDelegate::paintBucket(QPainter *painter, const QRect &rect, const SpaceMapPresenter::BucketRow &row)
{
    const SpaceBucket &b = row.bucket;
    // The safety of a finding at the folder outranks the map's own guidance. The one colour then
    // goes to the icon, the share bar and the chip on the path line, so they agree.
    const QColor color = row.findingSafety ? QBColor::forSafety(*row.findingSafety) : guidanceColor(b.guidance);
    painter->save();
    const QRect box = rect.adjusted(inset, 5, -inset, -5);
    const QRectF icon(box.left(), box.center().y() - 15, 30, 30);
    QBFileIcon::paintIcon(painter, icon, QBIconCache::shared().folderIconReference(b.path), b.systemImage, color, true);
    const int left = box.left() + 30 + 12;
    // Room to the right of the 30 px icon and its 12 px gap. For a row 400 px wide starting at 0,
    // the box runs from 12 to 387, left is 54 and width is 333.
    const int width = box.right() - left;

    // Title line: title, idle chip, size badge at the trailing edge.
    const QFont title = QBFont::rowTitle();
    const QFontMetrics titleMetrics(title);
    const QSize badge = QBSizeBadge::badgeSize(row.sizeText, true);
    int lineHeight = std::max(titleMetrics.height(), badge.height());
    int chipWidth = 0;
    if (row.idleLabel)
        chipWidth = QBChip::chipSize(*row.idleLabel, std::nullopt).width() + 6;
    // The badge and the idle chip are reserved first and the title gets what is left. With a width
    // of 333, a badge of 60 and a chip of 40 plus its gap of 6, the title has 219 px.
    const int titleRoom = std::max(20, width - badge.width() - 8 - chipWidth);
    const QString titleText = titleMetrics.elidedText(b.title, Qt::ElideRight, titleRoom);
    painter->setFont(title);
    painter->setPen(QBColor::primaryText());
    painter->drawText(QRect(left, box.top(), titleRoom, lineHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, titleText);
    // The chip follows the title as drawn, after eliding, so it sits right behind a short title.
    // Its width was taken off the title's room, which keeps it clear of the badge unless the floor
    // of 20 applied.
    if (row.idleLabel) {
        const QSize chip = QBChip::chipSize(*row.idleLabel, std::nullopt);
        QBChip::paintChip(painter,
                          QPointF(left + titleMetrics.horizontalAdvance(titleText) + 6,
                                  box.top() + (lineHeight - chip.height()) / 2.0),
                          *row.idleLabel, std::nullopt, QBColor::review());
    }
    QBSizeBadge::paintBadge(painter, QPointF(box.right() - badge.width(), box.top() + (lineHeight - badge.height()) / 2.0),
                            row.sizeText, true);

    // Share bar.
    const int barTop = box.top() + lineHeight + 5;
    QBListMetricBar::paintBar(painter, QRectF(left, barTop, width, 5), row.fraction, color);

    // Path line: guidance chip and the middle-elided path.
    const int pathTop = barTop + 5 + 5;
    // Moves right only when there is a chip; otherwise the path starts flush with the title and
    // the bar.
    int pathLeft = left;
    const QFont pathFont = QBFont::caption2();
    int pathHeight = QFontMetrics(pathFont).height();
    if (row.chipText) {
        const QSize chip = QBChip::chipSize(*row.chipText, std::nullopt);
        // The line is as tall as the taller of chip and text, so the vertically centred path lines
        // up with the chip.
        pathHeight = std::max(pathHeight, chip.height());
        QBChip::paintChip(painter, QPointF(pathLeft, pathTop), *row.chipText, std::nullopt, color);
        pathLeft += chip.width() + 6;
    }
    painter->setFont(pathFont);
    painter->setPen(QBColor::secondaryText());
    const QFontMetrics pathMetrics(pathFont);
    painter->drawText(QRect(pathLeft, pathTop, box.right() - pathLeft, pathHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                      pathMetrics.elidedText(b.path, Qt::ElideMiddle, box.right() - pathLeft));
    painter->restore();
}

void SpaceMapDelegate::paintVolume(QPainter *painter, const QRect &rect, const SpaceMapPresenter::VolumeRow &row)
{
    painter->save();
    const QRect box = rect.adjusted(inset, 4, -inset, -4);
    QBIconWell::paintWell(painter, QRectF(box.left(), box.top(), 30, 30), row.volume.systemImage, QBColor::neutral());
    const int left = box.left() + 30 + 12;
    const QFont title = QBFont::rowTitle();
    const QSize badge = QBSizeBadge::badgeSize(row.sizeText, false);
    const int lineHeight = std::max(QFontMetrics(title).height(), badge.height());
    painter->setFont(title);
    painter->setPen(QBColor::primaryText());
    const int titleRoom = box.right() - left - badge.width() - 8;
    painter->drawText(QRect(left, box.top(), titleRoom, lineHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                      QFontMetrics(title).elidedText(row.volume.title, Qt::ElideRight, titleRoom));
    QBSizeBadge::paintBadge(painter, QPointF(box.right() - badge.width(), box.top() + (lineHeight - badge.height()) / 2.0),
                            row.sizeText, false);
    painter->setFont(QBFont::caption());
    painter->setPen(QBColor::secondaryText());
    // The summary gets whatever height the title line leaves in the row. Without TextDontClip,
    // lines that do not fit are clipped here instead of running into the next row.
    const QRect summary(left, box.top() + lineHeight + 4, box.right() - left, box.bottom() - box.top() - lineHeight - 4);
    painter->drawText(summary, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, row.volume.summary);
    painter->restore();
}

void SpaceMapDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cast needs the view to sit directly on a SpaceMapModel: through a proxy model it gives
    // null, and then nothing is painted and sizeHint returns a height of 0.
    const auto *model = qobject_cast<const SpaceMapModel *>(index.model());
    if (!model)
        return;
    const auto &row = model->rows().at(index.row());
    switch (row.kind) {
    case Kind::header:
        painter->save();
        painter->setFont(headerFont());
        painter->setPen(QBColor::secondaryText());
        painter->drawText(option.rect.adjusted(inset, 0, -inset, -4), Qt::AlignLeft | Qt::AlignBottom, row.text);
        painter->restore();
        return;
    case Kind::banner:
    case Kind::footer:
    case Kind::note:
        painter->save();
        painter->setFont(textFont(row.kind));
        painter->setPen(QBColor::secondaryText());
        painter->drawText(option.rect.adjusted(inset, 4, -inset, -4), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          row.text);
        painter->restore();
        return;
    case Kind::placeholder:
        return;
    case Kind::bucket:
    case Kind::volume:
        break;
    }
    // Drawn before the contents so that it lies beneath them. Selection wins over hover, and the
    // text kinds have returned by now, so they show neither.
    if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(option.state & QStyle::State_Selected ? QBColor::withOpacity(QBColor::accent(), 0.18)
                                                                : QBColor::quaternaryFill());
        painter->drawRoundedRect(QRectF(option.rect.adjusted(4, 1, -4, -1)), 6, 6);
        painter->restore();
    }
    // The painter is chosen by which optional part the row holds, not by its kind; a row with
    // neither shows at most the highlight.
    if (row.bucket)
        paintBucket(painter, option.rect, *row.bucket);
    else if (row.volume)
        paintVolume(painter, option.rect, *row.volume);
}

QSize SpaceMapDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const SpaceMapModel *>(index.model());
    int width = option.rect.width();
    // The height of wrapped text depends on the real width, so the viewport of the parent view is
    // preferred to the option's rectangle. This works only when the delegate was created with the
    // view as its parent.
    if (auto *view = qobject_cast<QAbstractItemView *>(parent()))
        width = view->viewport()->width();
    if (!model)
        return QSize(width, 0);
    const auto &row = model->rows().at(index.row());
    switch (row.kind) {
    case Kind::header:
        return QSize(width, QFontMetrics(headerFont()).height() + 16);
    case Kind::banner:
    case Kind::footer:
    case Kind::note:
        // The same insets as in paint. Paint takes 4 px off the top and the bottom, so the extra
        // 10 leaves 2 to spare: text 30 px high gets a row of 40 and a drawing area of 32.
        return QSize(width, wrappedHeight(row.text, textFont(row.kind), width - 2 * inset) + 10);
    case Kind::bucket:
        return QSize(width, bucketRowHeight());
    case Kind::volume:
        return QSize(width, volumeRowHeight());
    case Kind::placeholder:
        break;
    }
    return QSize(width, 0);
}
