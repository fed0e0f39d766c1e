#include "views/shared/ListRowBackground.h"

#include "design/QBColor.h"

#include <QPainter>

namespace ListRowBackground {

bool paint(QPainter *painter, const QStyleOptionViewItem &option)
{
    const bool selected = option.state & QStyle::State_Selected;
    if (!selected && !(option.state & QStyle::State_MouseOver))
        return false;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(selected ? option.palette.color(QPalette::Highlight) : QBColor::quaternaryFill());
    painter->drawRoundedRect(QRectF(option.rect.adjusted(4, 1, -4, -1)), 6, 6);
    painter->restore();
    return selected;
}

} // namespace ListRowBackground
