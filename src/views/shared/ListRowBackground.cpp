/*
 * Paints the shared row capsule and section headers for list delegates. Both painting functions
 * save and restore the painter, so its pen, brush, font and hints are unchanged for what the
 * delegate draws next.
 */
#include "views/shared/ListRowBackground.h"

#include "design/QBColor.h"
#include "design/QBFont.h"

#include <QPainter>

namespace ListRowBackground {

// A hovered row gets its capsule but still answers false, since only selection changes the text
// colour. Selection wins when both apply.
bool paint(QPainter *painter, const QStyleOptionViewItem &option, int inset)
{
    const bool selected = option.state & QStyle::State_Selected;
    if (!selected && !(option.state & QStyle::State_MouseOver))
        return false;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(selected ? option.palette.color(QPalette::Highlight) : QBColor::quaternaryFill());
    painter->drawRoundedRect(QRectF(option.rect.adjusted(inset, 1, -inset, -1)), 6, 6);
    painter->restore();
    return selected;
}

QFont sectionFont() { return QBFont::style(QBTextStyle::caption, QFont::DemiBold); }

void paintSection(QPainter *painter, const QRect &rect, const QString &title, int leftInset, int rightInset)
{
    painter->save();
    painter->setFont(sectionFont());
    painter->setPen(QBColor::secondaryText());
    // The elision uses this reduced width and the same font as the drawing, so the shortened title
    // fits.
    const QRect text = rect.adjusted(leftInset, 0, -rightInset, -4);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignBottom,
                      QFontMetrics(sectionFont()).elidedText(title, Qt::ElideRight, text.width()));
    painter->restore();
}

} // namespace ListRowBackground
