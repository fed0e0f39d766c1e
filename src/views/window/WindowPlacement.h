#pragma once
#include <QRect>
#include <QSize>

namespace WindowPlacement {

// Where a window of `preferred` size opens on a screen whose free area
// (without panels and docks) is `available`: as large as preferred but no
// larger than that area, never smaller than `minimum`, and centred in it.
// A minimum larger than the area keeps the window's top-left corner inside it.
QRect initialGeometry(const QRect &available, const QSize &preferred, const QSize &minimum);

} // namespace WindowPlacement
