#pragma once
// The symbol registry: symbol names ("checkmark.shield", "trash", ...) are
// the keys of bundled SVG drawings (resources/icons/symbols). Symbols are
// drawn tinted in one colour; an unknown key draws a generic symbol and is
// reported once.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace QBSymbols {
// The symbol drawn for unknown keys.
inline constexpr const char *genericName = "questionmark.square.dashed";

// Every registered key, sorted.
QStringList names();
bool contains(const QString &name);
// The resource of a key; the generic symbol's for an unknown key (reported once).
QString resourcePath(const QString &name);

// The symbol tinted `color`, `size` device-independent pixels square, for
// the given device pixel ratio. Drawing (pixmap, paint, icon) belongs to the
// GUI thread; tinted pixmaps are kept for reuse.
QPixmap pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio = 1.0);
// Paints the symbol tinted into `rect` (fitted, centred).
void paint(QPainter *painter, const QRectF &rect, const QString &name, const QColor &color);
// An icon for buttons and menus: the symbol tinted `color` (disabled states dimmed).
QIcon icon(const QString &name, const QColor &color);
} // namespace QBSymbols
