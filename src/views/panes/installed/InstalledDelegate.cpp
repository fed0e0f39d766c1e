/*
 * Measures, places and paints the rows of the installed list, and answers tooltips for their
 * parts. The view asks for a row's size first, which reserves height from the row plan and the
 * viewport width; painting and tooltip handling then both compute the same geometry from the row's
 * rectangle, so a hit test lands on what was drawn. The model supplies the row kind and the plan
 * through its roles, and nothing is cached between calls. The height sum exists twice, once for
 * measuring and once for placing, and the two must change together.
 */
#include "views/panes/installed/InstalledDelegate.h"

#include "design/QBChip.h"
#include "design/QBColor.h"
#include "design/QBFileIcon.h"
#include "design/QBFont.h"
#include "design/QBListMetricBar.h"
#include "design/QBSizeBadge.h"
#include "design/QBSymbols.h"
#include "design/QBText.h"
#include "views/panes/installed/InstalledModel.h"
#include "views/shared/ListRowBackground.h"

#include <QApplication>
#include <QHelpEvent>
#include <QListView>
#include <QPainter>
#include <QToolTip>

using Kind = InstalledPresenter::Row::Kind;
using InstalledPresenter::RowPlan;

namespace {

constexpr int padding = 5;
constexpr int spacing = 12;
constexpr int iconSize = 36;
constexpr int lineGap = 5;
constexpr int barWidth = 72;
constexpr int sideInset = 10;

int captionHeight() { return QFontMetrics(QBFont::caption2()).height(); }

// The tallest part sets the line: name, size badge or chip. Only the first chip is measured and
// stands for the others. The remover symbol is left out because it is sized to a caption line.
int titleLineHeight(const RowPlan &plan)
{
    int height = QFontMetrics(QBFont::rowTitle()).height();
    height = std::max(height, QBSizeBadge::badgeSize(plan.sizeText, true).height());
    if (!plan.chips.isEmpty())
        height = std::max(height, QBChip::chipSize(plan.chips.first().title, std::nullopt).height());
    return height;
}

// Description lines: as many as the text needs in `width`, at most two.
int descriptionLines(const RowPlan &plan, int width)
{
    if (!plan.description)
        return 0;
    const QFontMetrics metrics(QBFont::caption2());
    return metrics.horizontalAdvance(*plan.description) > width ? 2 : 1;
}

// Width left for text: both side insets, the further 4 pixels that the layout takes on each side,
// the icon and its gap are removed. A row of 400 gives 400 - 20 - 8 - 36 - 12 = 324. Very narrow
// rows give 0, not a negative width.
int textWidth(int rowWidth) { return std::max(0, rowWidth - 2 * sideInset - 8 - iconSize - spacing); }

} // namespace

InstalledDelegate::InstalledDelegate(QListView *list) : QStyledItemDelegate(list), m_list(list) {}

// Stacks name line, optional description, path and metrics with a gap between each, but never less
// than the icon's height. The closing 6 together with the padding equals the 8 pixels that the
// layout cuts from top and bottom: a block of 50 gives 10 + 50 + 6 = 66, and 66 - 16 leaves 50
// again.
int InstalledDelegate::rowHeight(const RowPlan &plan, int width)
{
    const int lines = descriptionLines(plan, textWidth(width));
    int block = titleLineHeight(plan) + lineGap + captionHeight() + lineGap + captionHeight();
    if (lines > 0)
        block += lineGap + lines * captionHeight();
    return 2 * padding + std::max(iconSize, block) + 6;
}

// Works from the outside in: the icon takes the left edge, the badge and the bar take the right,
// and the text shares what remains. The block of lines is centred vertically, so a row taller than
// needed spreads its spare space above and below.
InstalledDelegate::Geometry InstalledDelegate::layout(const QRect &rect, const RowPlan &plan)
{
    Geometry g;
    const QRect inner = rect.adjusted(sideInset + 4, padding + 3, -sideInset - 4, -padding - 3);
    g.icon = QRectF(inner.left(), inner.center().y() - iconSize / 2.0, iconSize, iconSize);
    const int left = int(g.icon.right()) + spacing;
    const int right = inner.right();
    const int width = std::max(0, right - left);
    const int lines = descriptionLines(plan, width);
    const int titleHeight = titleLineHeight(plan);
    int block = titleHeight + lineGap + captionHeight() + lineGap + captionHeight();
    if (lines > 0)
        block += lineGap + lines * captionHeight();
    int y = inner.center().y() - block / 2;

    // Name line: the size badge keeps its width; name and chips give way.
    const QSize badge = QBSizeBadge::badgeSize(plan.sizeText, true);
    g.badge = QRectF(right - badge.width(), y + (titleHeight - badge.height()) / 2.0, badge.width(), badge.height());
    const int lineRight = int(g.badge.left()) - 8;
    const QFontMetrics titleMetrics(QBFont::rowTitle());
    // A little slack so a name that just fits is not elided by rounding.
    const int wanted = titleMetrics.horizontalAdvance(plan.title) + 2;
    int extras = 0;
    const int symbolSize = captionHeight();
    if (plan.hasRemover)
        extras += 6 + symbolSize;
    for (const auto &chip : plan.chips)
        extras += 6 + QBChip::chipSize(chip.title, std::nullopt).width();
    // The name is what a row is found by: it keeps up to two thirds of the
    // line, and the chips that no longer fit after it are dropped first.
    const int line = std::max(0, lineRight - left);
    // Example with a line of 300 and a name wanting 250: if symbol and chips need 120, the name
    // gets max(180, 200) = 200 and 100 is left for them. If they need only 40, the limit is 260
    // and the name gets its full 250. The outer minimum keeps it within the line.
    const int titleWidth = std::min({wanted, std::max(line - extras, line * 2 / 3), line});
    g.title = QRect(left, y, titleWidth, titleHeight);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1 to reach the first free
    // one.
    int x = g.title.right() + 1;
    // The remover symbol is placed before the chips, so it has first claim on the space after the
    // name. When it does not fit, its rectangle stays empty, which painting and tooltips both take
    // as absent.
    if (plan.hasRemover && x + 6 + symbolSize <= lineRight) {
        g.remover = QRect(x + 6, y + (titleHeight - symbolSize) / 2, symbolSize, symbolSize);
        x = g.remover.right() + 1;
    }
    for (const auto &chip : plan.chips) {
        const QSize size = QBChip::chipSize(chip.title, std::nullopt);
        // Stops at the first chip that does not fit, even if a later one is narrower. The placed
        // chips are thus always the leading ones of the plan, and index i means the same chip in
        // both lists, which painting and tooltips depend on.
        if (x + 6 + size.width() > lineRight)
            break;
        g.chips.append(QRect(QPoint(x + 6, y + (titleHeight - size.height()) / 2), size));
        x += 6 + size.width();
    }
    y += titleHeight + lineGap;
    if (lines > 0) {
        g.description = QRect(left, y, width, lines * captionHeight());
        y += g.description.height() + lineGap;
    }
    g.path = QRect(left, y, width, captionHeight());
    y += captionHeight() + lineGap;
    g.bar = QRectF(right - barWidth, y + (captionHeight() - 5) / 2.0, barWidth, 5);
    // The hint text ends 8 pixels before the bar, whose width is fixed; in a narrow row the text
    // shrinks to nothing first.
    g.metrics = QRect(left, y, std::max(0, int(g.bar.left()) - 8 - left), captionHeight());
    return g;
}

void InstalledDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto kind = Kind(index.data(InstalledModel::KindRole).toInt());
    if (kind == Kind::section) {
        ListRowBackground::paintSection(painter, option.rect, index.data(Qt::DisplayRole).toString(), 14, 14);
        return;
    }
    // Leaves the two empty-state kinds unpainted, as widgets cover those rows.
    if (kind != Kind::item)
        return;
    const RowPlan plan = index.data(InstalledModel::PlanRole).value<RowPlan>();
    const bool selected = ListRowBackground::paint(painter, option, 8);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette palette = QApplication::palette();
    const QColor onSelection = palette.color(QPalette::HighlightedText);
    // On a selected row, text and symbols take the highlight's text colour to stay readable. The
    // metric bar at the end skips this and keeps its own tone.
    auto tone = [&](InstalledPresenter::Tone t) { return selected ? onSelection : InstalledPresenter::color(t); };

    const Geometry g = layout(option.rect, plan);
    QBFileIcon::paintIcon(painter, g.icon, plan.iconPath, plan.symbol, QBColor::accent(), true);

    painter->setFont(QBFont::rowTitle());
    painter->setPen(selected ? onSelection : QBColor::primaryText());
    painter->drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                      QFontMetrics(QBFont::rowTitle()).elidedText(plan.title, Qt::ElideRight, g.title.width()));
    if (!g.remover.isEmpty())
        QBSymbols::paint(painter, g.remover, QStringLiteral("wrench.and.screwdriver"),
                         tone(InstalledPresenter::Tone::secondary));
    for (int i = 0; i < g.chips.size(); ++i)
        QBChip::paintChip(painter, g.chips[i].topLeft(), plan.chips[i].title, std::nullopt, tone(plan.chips[i].tone));
    QBSizeBadge::paintBadge(painter, g.badge.topLeft(), plan.sizeText, true);

    const QFont caption2 = QBFont::caption2();
    const QFontMetrics metrics(caption2);
    painter->setFont(caption2);
    if (!g.description.isEmpty()) {
        painter->setPen(tone(InstalledPresenter::Tone::secondary));
        QString text = *plan.description;
        // A height above one text line means two lines were reserved. Word wrap may leave the end
        // of the first line unused, so the text is cut to two widths less four average characters:
        // with a width of 300 and characters of 6, to 600 - 24 = 576.
        if (g.description.height() > metrics.height())
            text = metrics.elidedText(text, Qt::ElideRight, 2 * g.description.width() - 4 * metrics.averageCharWidth());
        painter->drawText(g.description, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }
    painter->setPen(tone(InstalledPresenter::Tone::secondary));
    painter->drawText(g.path, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, metrics.elidedText(plan.path, Qt::ElideMiddle, g.path.width()));

    // Hint, then "·" and the last use when the hint leaves room for it.
    int x = g.metrics.left();
    const int end = g.metrics.right();
    // Each call draws at x and moves it past the text plus a gap of 6, so the order of calls is
    // the order of importance: a long hint uses up the width, and later parts are elided or
    // skipped once x reaches the end.
    auto drawPart = [&](const QString &text, const QColor &color) {
        if (x >= end)
            return;
        const QString shown = metrics.elidedText(text, Qt::ElideRight, end - x);
        painter->setPen(color);
        painter->drawText(QRect(x, g.metrics.top(), end - x, g.metrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, shown);
        x += metrics.horizontalAdvance(shown) + 6;
    };
    drawPart(plan.hint.text, tone(plan.hint.tone));
    if (plan.hint.lastUsed) {
        drawPart(QStringLiteral("·"), tone(InstalledPresenter::Tone::tertiary));
        drawPart(*plan.hint.lastUsed, tone(InstalledPresenter::Tone::secondary));
    }
    QBListMetricBar::paintBar(painter, g.bar, plan.fraction, InstalledPresenter::color(plan.barTone));
    painter->restore();
}

QSize InstalledDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The height depends on the width, as a description may need one line or two, so the
    // viewport's current width is used and the option's rectangle only when there is no list.
    const int width = m_list ? m_list->viewport()->width() : option.rect.width();
    switch (Kind(index.data(InstalledModel::KindRole).toInt())) {
    case Kind::section:
        return QSize(width, QFontMetrics(ListRowBackground::sectionFont()).height() + 14);
    case Kind::item:
        return QSize(width, rowHeight(index.data(InstalledModel::PlanRole).value<RowPlan>(), width));
    case Kind::emptyState:
    case Kind::noMatches:
        return QSize(width, emptyStateHeight);
    }
    return QSize(width, 0);
}

bool InstalledDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip && Kind(index.data(InstalledModel::KindRole).toInt()) == Kind::item) {
        const RowPlan plan = index.data(InstalledModel::PlanRole).value<RowPlan>();
        const Geometry g = layout(option.rect, plan);
        QString tip;
        if (g.remover.contains(event->pos()))
            tip = InstalledPresenter::removerToolTip;
        // The remover is tried first, and the loop ends at the first tip found. A chip with an
        // empty tip counts as a miss and leads to the hiding branch below.
        for (int i = 0; i < g.chips.size() && tip.isEmpty(); ++i)
            if (g.chips[i].contains(event->pos()))
                tip = plan.chips[i].toolTip;
        if (!tip.isEmpty()) {
            QToolTip::showText(event->globalPos(), QBText::plainToolTip(tip), view);
            return true;
        }
        // Between the parts an open tip is taken down. Returning true here as well keeps the base
        // class from showing its own tooltip for the row.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
