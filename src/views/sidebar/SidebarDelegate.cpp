/*
 * Measures, draws and hit-tests the sidebar's rows from a list of entries that the model's indexes
 * point into. A height is worked out by wrapping the row's text to the same columns the paint
 * functions use, so measuring and painting have to be changed together. The capsule's rectangle
 * has one source, shared by drawing, clicks and tooltips. An entry's presence scales its height
 * and fades it while it enters or leaves, and such a row takes no clicks. Clicks leave as a signal
 * with the entry's position; the delegate changes no state itself.
 */
#include "views/sidebar/SidebarDelegate.h"

#include "design/QBColor.h"
#include "design/QBFileIcon.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "design/QBSymbols.h"
#include "platform/Format.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>
#include <cmath>

namespace {

constexpr int leading = 12;   // content start, inside the highlight's inset
constexpr int trailing = 12;
constexpr int symbolSide = 16;
constexpr int projectIconSide = 18;
constexpr int gap = 8;
constexpr int standardHeight = 26;
constexpr int headerHeight = 30;
constexpr int verticalPadding = 5;

QFont titleFont() { return QBFont::style(QBTextStyle::body); }
QFont projectTitleFont() { return QBFont::style(QBTextStyle::body, QFont::Medium); }
QFont sizeFont() { return QBFont::sizeBadge(); }
QFont captionTwo() { return QBFont::caption2(); }
QFont headerFont() { return QBFont::style(QBTextStyle::caption, QFont::DemiBold); }

// The text broken into lines of `width`, at most `maxLines` (0: no limit),
// the last one elided when the text needs more.
QStringList wrappedLines(const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0)
        return lines;
    // The layout is used only to find the breaks; the callers draw the returned strings line by
    // line. A word wider than the line is broken inside, so a long path cannot run past the edge.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last allowed line takes the whole rest of the text, and eliding shortens it only if
        // it does not fit. With `maxLines` 2 this happens once one line is stored; with 0 it never
        // does.
        if (maxLines > 0 && lines.size() == maxLines - 1) {
            lines.append(QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// The viewport's width is preferred because a view may ask for a size hint before the row has a
// usable rectangle. Without an item view the option's rectangle has to do.
int viewWidth(const QStyleOptionViewItem &option)
{
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

QString sizeText(const SidebarRow &row) { return row.project ? row.project->sizeText : QString(); }

// Left padding 6, chevron 8, gap 3, the number, right padding 6: a number 7 wide gives 30.
// `paintProject` places the parts by the same figures. The row must have a project.
int capsuleWidth(const SidebarRow &row)
{
    const QFontMetrics metrics(QBFont::style(QBTextStyle::caption2, QFont::DemiBold));
    return 6 + 8 + 3 + metrics.horizontalAdvance(QString::number(row.project->nestedCount)) + 6;
}

} // namespace

// The list is not copied: it must outlive the delegate, and changes to it show in the next
// measuring or painting.
SidebarDelegate::SidebarDelegate(const QList<SidebarEntry> *entries, QObject *parent)
    : QStyledItemDelegate(parent), m_entries(entries)
{
}

// Null for an invalid index or a position outside the list, which can happen when the list has
// shrunk before the model follows. The result points into the list, so it must not be kept across
// a change of the list.
const SidebarEntry *SidebarDelegate::entryAt(const QModelIndex &index) const
{
    const int at = index.data(EntryRole).toInt();
    if (!index.isValid() || at < 0 || at >= m_entries->size())
        return nullptr;
    return &m_entries->at(at);
}

// The width left for wrapped text, which sets the row's height. A project row 240 wide without
// indent, with a size text of 40, leaves 240 - 12 - 18 - 8 - 4 - 40 - 12 = 146. In the other case
// the 14 is the room `paintDisclosure` leaves for its chevron.
int SidebarDelegate::textWidth(const QStyleOptionViewItem &option, const SidebarRow &row) const
{
    const int width = viewWidth(option);
    if (row.kind == SidebarRow::Kind::project) {
        const int sizeWidth = QFontMetrics(captionTwo()).horizontalAdvance(sizeText(row));
        return width - leading - row.indent - projectIconSide - gap - 4 - sizeWidth - trailing;
    }
    return width - leading - symbolSide - gap - trailing - 14;
}

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SidebarEntry *entry = entryAt(index);
    if (!entry)
        return {0, 0};
    QSize size = fullSizeHint(option, *entry);
    // A row of height 26 at presence 0.5 takes 13. A presence below 0 counts as 0, so the height
    // never turns negative.
    if (entry->presence < 1)
        size.setHeight(int(std::lround(size.height() * std::max<qreal>(entry->presence, 0))));
    return size;
}

QSize SidebarDelegate::fullSizeHint(const QStyleOptionViewItem &option, const SidebarEntry &entry) const
{
    if (entry.isHeader)
        return {0, headerHeight};
    const SidebarRow &row = entry.row;
    if (row.kind == SidebarRow::Kind::project) {
        const int lines = wrappedLines(row.project->subtitle, captionTwo(), textWidth(option, row), 2).size();
        // Title, a gap of 2, the subtitle lines, then padding of 5 and one more pixel at both top
        // and bottom. A title of 17 and two lines of 13 give 17 + 2 + 26 + 10 + 2 = 57.
        const int height = QFontMetrics(projectTitleFont()).height() + 2
                           + lines * QFontMetrics(captionTwo()).lineSpacing() + 2 * verticalPadding + 2;
        // Without a subtitle a small font could make the row lower than its icon; 18 + 10 = 28 is
        // the least height.
        return {0, qMax(height, projectIconSide + 2 * verticalPadding)};
    }
    if (row.kind == SidebarRow::Kind::disclosure) {
        // The detail has no line limit here or in `paintDisclosure`, so the row grows until the
        // whole text fits.
        const int lines = wrappedLines(row.detail, captionTwo(), textWidth(option, row), 0).size();
        return {0, QFontMetrics(titleFont()).height() + 2 + lines * QFontMetrics(captionTwo()).lineSpacing()
                       + 2 * verticalPadding + 2};
    }
    // The fixed height gives way to a large font: a title 20 high makes the row 28.
    return {0, qMax(standardHeight, QFontMetrics(titleFont()).height() + 8)};
}

void SidebarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SidebarEntry *entry = entryAt(index);
    if (!entry)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QRect rect = option.rect;
    if (entry->presence < 1) {
        // Entering or leaving: the whole row, fading, slides out from under
        // the row above; only the part already in the list shows.
        painter->setClipRect(option.rect);
        painter->setOpacity(std::max<qreal>(entry->presence, 0));
        // The full-height row is aligned to the bottom of the visible part. With 10 of 40 pixels
        // present at y 100 to 109, the top becomes 109 + 1 - 40 = 70, and the clip leaves the
        // lowest 10 pixels. The 1 is there because `bottom()` is the last pixel inside the
        // rectangle.
        rect.setTop(option.rect.bottom() + 1 - fullSizeHint(option, *entry).height());
        rect.setBottom(option.rect.bottom());
    }
    if (entry->isHeader) {
        paintHeader(painter, rect, entry->header);
        painter->restore();
        return;
    }
    const SidebarRow &row = entry->row;
    if (row.highlighted) {
        const QRectF band = QRectF(rect).adjusted(highlightInset, 1, -highlightInset, -1);
        painter->fillPath(QBPaint::roundedRect(band, highlightRadius),
                          QBColor::withOpacity(QBColor::accent(), highlightOpacity));
    }
    // Multiplied, not set, so that a disabled row that is entering or leaving keeps its fade. The
    // highlight is already drawn and is not dimmed.
    if (row.disabled)
        painter->setOpacity(painter->opacity() * SidebarRows::disabledOpacity);
    switch (row.kind) {
    case SidebarRow::Kind::project:
        paintProject(painter, rect, row);
        break;
    case SidebarRow::Kind::disclosure:
        paintDisclosure(painter, rect, row);
        break;
    default:
        paintLabelRow(painter, rect, row);
        break;
    }
    painter->restore();
}

void SidebarDelegate::paintHeader(QPainter *painter, const QRect &rect, const QString &text) const
{
    painter->setFont(headerFont());
    painter->setPen(QBColor::secondaryText());
    const QRect textRect = rect.adjusted(leading, 0, -trailing, -4);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignBottom,
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
}

void SidebarDelegate::paintLabelRow(QPainter *painter, const QRect &rect, const SidebarRow &row) const
{
    const QRectF iconRect(rect.left() + leading, rect.center().y() - symbolSide / 2.0 + 0.5, symbolSide, symbolSide);
    // A row without a tint of its own uses the accent colour, for its symbol and for its size
    // text.
    const QColor tint = row.tint.isValid() ? row.tint : QBColor::accent();
    if (row.kind == SidebarRow::Kind::manager)
        QBFileIcon::paintIcon(painter, iconRect, row.iconReference, row.symbol, QBColor::accent(), false);
    else
        QBSymbols::paint(painter, iconRect, row.symbol, tint);

    // The right limit of the title. A size text 40 wide moves it left by 44; a row with no size,
    // or with 0 bytes, gives that room to the title.
    int right = rect.right() - trailing;
    if (row.kind == SidebarRow::Kind::standard && row.bytes && *row.bytes >= 1) {
        const QString size = formatByteCount(*row.bytes);
        painter->setFont(sizeFont());
        painter->setPen(QBColor::withOpacity(tint, 0.9));
        const int width = painter->fontMetrics().horizontalAdvance(size);
        painter->drawText(QRect(right - width, rect.top(), width, rect.height()), Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip,
                          size);
        right -= width + 4;
    }
    painter->setFont(titleFont());
    painter->setPen(QBColor::primaryText());
    const int left = int(iconRect.right()) + gap;
    // In a very narrow sidebar the limit can lie left of the title's start; the width is then 0
    // instead of negative.
    const QRect titleRect(left, rect.top(), qMax(0, right - left), rect.height());
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                      painter->fontMetrics().elidedText(row.title, Qt::ElideRight, titleRect.width()));
}

// Where the capsule lies in a row, or a null rectangle when there is none, which contains no point
// and so fails the hit tests too. `rowRect` must be the full row, because the title's line is
// counted from its top.
QRectF SidebarDelegate::capsuleRect(const QRect &rowRect, const SidebarRow &row) const
{
    if (!row.project || !row.project->showsCapsule)
        return {};
    const int left = rowRect.left() + leading + row.indent + projectIconSide + gap;
    const QFontMetrics titleMetrics(projectTitleFont());
    const int titleTop = rowRect.top() + verticalPadding + 1;
    const int sizeWidth = QFontMetrics(captionTwo()).horizontalAdvance(row.project->sizeText);
    // The capsule follows the title but never pushes into the size text. In a row from 0 to 239
    // with a size of 40 and a capsule of 30, the title gets at most 239 - 12 - 40 - 4 - 38 - 30 -
    // 4 = 111. A title of 80 puts the capsule at 122; one of 200 is cut to 111 and puts it at 153,
    // ending 4 before the size.
    const int maxTitle = rowRect.right() - trailing - sizeWidth - 4 - left - capsuleWidth(row) - 4;
    const int titleWidth = qMin(titleMetrics.horizontalAdvance(row.project->displayName), qMax(0, maxTitle));
    const qreal height = QFontMetrics(captionTwo()).height() + 4;
    return QRectF(left + titleWidth + 4, titleTop + (titleMetrics.height() - height) / 2, capsuleWidth(row), height);
}

// Lays the row out from the right: the size text keeps its full width, the capsule comes next, and
// the title is elided to what remains. The row must have a project.
void SidebarDelegate::paintProject(QPainter *painter, const QRect &rect, const SidebarRow &row) const
{
    const ProjectSidebarRow &project = *row.project;
    const int left = rect.left() + leading + row.indent;
    const QRectF iconRect(left, rect.center().y() - projectIconSide / 2.0, projectIconSide, projectIconSide);
    QBFileIcon::paintIcon(painter, iconRect, row.iconReference, project.symbol, project.tint, false);

    const QFont small = captionTwo();
    painter->setFont(small);
    painter->setPen(QBColor::secondaryText());
    const int sizeWidth = painter->fontMetrics().horizontalAdvance(project.sizeText);
    const QRect sizeRect(rect.right() - trailing - sizeWidth, rect.top(), sizeWidth, rect.height());
    painter->drawText(sizeRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, project.sizeText);

    const int textLeft = int(iconRect.right()) + gap;
    const int textRight = sizeRect.left() - 4;
    const QFontMetrics titleMetrics(projectTitleFont());
    const int titleTop = rect.top() + verticalPadding + 1;
    const QRectF capsule = capsuleRect(rect, row);
    // The title stops 4 before the capsule, or at the size column when there is none. The subtitle
    // below uses the full column in both cases.
    const int titleRight = capsule.isNull() ? textRight : int(capsule.left()) - 4;
    painter->setFont(projectTitleFont());
    painter->setPen(QBColor::primaryText());
    painter->drawText(QRect(textLeft, titleTop, qMax(0, titleRight - textLeft), titleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                      titleMetrics.elidedText(project.displayName, Qt::ElideRight, qMax(0, titleRight - textLeft)));

    if (!capsule.isNull()) {
        const QColor secondary = QBColor::secondaryText();
        painter->fillPath(QBPaint::capsule(capsule), QBColor::withOpacity(secondary, project.capsuleOpacity));
        const QRectF chevron(capsule.left() + 6, capsule.center().y() - 4, 8, 8);
        painter->save();
        // The origin moves to the chevron's centre so that the rotation turns it in place. The
        // inner save and restore keep the number and the subtitle from being turned as well.
        painter->translate(chevron.center());
        painter->rotate(project.chevronRotation);
        QBSymbols::paint(painter, QRectF(-4, -4, 8, 8), QStringLiteral("chevron.right"), secondary);
        painter->restore();
        painter->setFont(QBFont::style(QBTextStyle::caption2, QFont::DemiBold));
        painter->setPen(secondary);
        painter->drawText(QRectF(chevron.right() + 3, capsule.top(), capsule.right() - chevron.right() - 3 - 6,
                                 capsule.height()),
                          Qt::AlignCenter, QString::number(project.nestedCount));
    }

    painter->setFont(small);
    painter->setPen(QBColor::secondaryText());
    const QFontMetrics smallMetrics(small);
    int y = titleTop + titleMetrics.height() + 2;
    // The limit of 2 lines must match the one in `fullSizeHint`, or the text would outgrow the row
    // or leave a gap.
    for (const QString &line : wrappedLines(project.subtitle, small, textRight - textLeft, 2)) {
        painter->drawText(QRect(textLeft, y, textRight - textLeft, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                          line);
        y += smallMetrics.lineSpacing();
    }
}

void SidebarDelegate::paintDisclosure(QPainter *painter, const QRect &rect, const SidebarRow &row) const
{
    const QFontMetrics titleMetrics(titleFont());
    const int top = rect.top() + verticalPadding + 1;
    // The symbol is centred on the title's line, not on the row, since the detail below can make
    // the row much taller.
    const QRectF iconRect(rect.left() + leading, top + (titleMetrics.height() - symbolSide) / 2.0, symbolSide,
                          symbolSide);
    QBSymbols::paint(painter, iconRect, row.symbol, QBColor::accent());
    const int textLeft = int(iconRect.right()) + gap;
    // The 14 holds the chevron, 9 wide, and a gap of 5. The detail lines keep to the same limit
    // and so stay clear of that column.
    const int textRight = rect.right() - trailing - 14;
    painter->setFont(titleFont());
    painter->setPen(QBColor::primaryText());
    painter->drawText(QRect(textLeft, top, textRight - textLeft, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                      titleMetrics.elidedText(row.title, Qt::ElideRight, textRight - textLeft));
    const QRectF chevron(rect.right() - trailing - 9, top + (titleMetrics.height() - 9) / 2.0, 9, 9);
    painter->save();
    painter->translate(chevron.center());
    if (row.expanded)
        painter->rotate(90);
    QBSymbols::paint(painter, QRectF(-4.5, -4.5, 9, 9), QStringLiteral("chevron.right"), QBColor::secondaryText());
    painter->restore();

    const QFont small = captionTwo();
    const QFontMetrics smallMetrics(small);
    painter->setFont(small);
    painter->setPen(QBColor::secondaryText());
    int y = top + titleMetrics.height() + 2;
    for (const QString &line : wrappedLines(row.detail, small, textRight - textLeft, 0)) {
        painter->drawText(QRect(textLeft, y, textRight - textLeft, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                          line);
        y += smallMetrics.lineSpacing();
    }
}

bool SidebarDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    // Events other than a left button's release are reported as unhandled, which leaves them to
    // the view.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const SidebarEntry *entry = entryAt(index);
    // The release is swallowed here without a signal. A row still entering or leaving is drawn
    // shifted against `option.rect`, so the capsule test below would not match what is on screen.
    if (!entry || entry->isHeader || entry->row.disabled || entry->presence < 1)
        return true;
    const QRectF capsule = capsuleRect(option.rect, entry->row);
    // Only a capsule that is a toggle counts; a click on a plain one is a click on the row.
    const bool onToggle = entry->row.project && entry->row.project->hasToggle && capsule.contains(mouse->position());
    emit rowClicked(index.data(EntryRole).toInt(), onToggle);
    return true;
}

// Over a toggle capsule its own text replaces the row's tooltip. Elsewhere the base class shows
// what the model supplies for the index.
bool SidebarDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                const QModelIndex &index)
{
    const SidebarEntry *entry = entryAt(index);
    if (entry && entry->row.project && entry->row.project->hasToggle
        && capsuleRect(option.rect, entry->row).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), entry->row.project->toggleTooltip, view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
