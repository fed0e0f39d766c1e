#pragma once
// Painting helpers shared by the components.
#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QImage;
class QPainter;
class QWidget;

namespace QBPaint {
// A rounded rectangle with the corner radius clamped to half the shorter side.
QPainterPath roundedRect(const QRectF &rect, qreal radius);
// A capsule filling `rect`.
QPainterPath capsule(const QRectF &rect);
// Strokes `path` inside its edge with a line `width` wide.
void strokeInside(QPainter *painter, const QRectF &rect, qreal radius, const QColor &color, qreal width = 1.0);
// A soft drop shadow of `path`: black at `opacity`, blurred about `radius`
// points and moved `dy` points down.
void dropShadow(QPainter *painter, const QRectF &rect, qreal cornerRadius, double opacity, qreal radius, qreal dy);
// Draws `image` into `target` over its own silhouette in black at
// `opacity`, moved `dy` points down: the shadow of an icon image.
void imageWithShadow(QPainter *painter, const QRectF &target, const QImage &image, double opacity, qreal dy);
// A square `side` points wide centred in `rect`.
QRectF centredSquare(const QRectF &rect, qreal side);
// `image` fitted (aspect kept) and centred in `box`.
QRectF fittedRect(const QImage &image, const QRectF &box);
// The square a symbol of a text style's point size takes: symbols are drawn a
// little larger than the point size, as glyphs of that size appear.
qreal symbolSide(qreal pointSize);
// Repaints and re-lays `widget` out when the appearance changes.
void followAppearance(QWidget *widget);
// Gives `widget`'s text the colour `color()` returns, now and again whenever
// the appearance changes.
void followTextColor(QWidget *widget, QColor (*color)());
} // namespace QBPaint
