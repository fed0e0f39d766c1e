#include "views/window/WindowPlacement.h"

#include <algorithm>

namespace WindowPlacement {

QRect initialGeometry(const QRect &available, const QSize &preferred, const QSize &minimum)
{
    if (available.isEmpty())
        return QRect(QPoint(0, 0), preferred.expandedTo(minimum));
    const QSize size = preferred.boundedTo(available.size()).expandedTo(minimum);
    const int x = available.left() + std::max(0, (available.width() - size.width()) / 2);
    const int y = available.top() + std::max(0, (available.height() - size.height()) / 2);
    return QRect(QPoint(x, y), size);
}

} // namespace WindowPlacement
