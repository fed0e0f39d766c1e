/*
 * Paints a faint rounded track and over it a fill that grows towards the full colour. The widget
 * and delegates share one painting routine, which takes the fill's length from fillWidth.
 */
#include "design/QBListMetricBar.h"

#include "design/QBColor.h"
#include "design/QBPaint.h"

#include <QPainter>
#include <cmath>

QBListMetricBar::QBListMetricBar(double fraction, const QColor &color, QWidget *parent)
    : QWidget(parent), m_fraction(fraction), m_color(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(5);
    QBPaint::followAppearance(this);
}

void QBListMetricBar::setFraction(double fraction)
{
    // Kept as given: the clamping happens at painting, so the getter returns the raw value.
    m_fraction = fraction;
    update();
}

qreal QBListMetricBar::fillWidth(qreal availableWidth, double fraction)
{
    // NaN is caught first because it would pass through the clamp. Over a width of 80, 0.5 fills
    // 40, while 0.01 comes to 0.8 and is raised to 4.
    const double clamped = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    return qMax<qreal>(availableWidth * clamped, 4.0);
}

void QBListMetricBar::paintBar(QPainter *painter, const QRectF &rect, double fraction, const QColor &color)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const QRectF track(rect.left(), rect.center().y() - 2.5, rect.width(), 5);
    painter->setBrush(QBColor::withOpacity(QBColor::secondaryText(), 0.11));
    painter->drawPath(QBPaint::capsule(track));
    const QRectF filled(track.left(), track.top(), fillWidth(track.width(), fraction), 5);
    // Spans the fill, not the track, so the right end reaches the full colour at any fraction.
    QLinearGradient gradient(filled.topLeft(), filled.topRight());
    gradient.setColorAt(0, QBColor::withOpacity(color, 0.55));
    gradient.setColorAt(1, color);
    painter->setBrush(gradient);
    painter->drawPath(QBPaint::capsule(filled));
    painter->restore();
}

void QBListMetricBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBar(&painter, QRectF(rect()), m_fraction, m_color);
}
