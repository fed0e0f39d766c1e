#include "design/DiskUsageRing.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"

#include <QApplication>
#include <QPainter>
#include <cmath>

DiskUsageRing::DiskUsageRing(double fraction, qreal lineWidth, qreal size, QWidget *parent)
    : QWidget(parent), m_fraction(fraction), m_lineWidth(lineWidth), m_size(size)
{
    setFixedSize(sizeHint());
    setAccessibleName(accessibleText(fraction));
    QBPaint::followAppearance(this);
}

void DiskUsageRing::setFraction(double fraction)
{
    m_fraction = fraction;
    setAccessibleName(accessibleText(fraction));
    update();
}

double DiskUsageRing::clampedFraction(double fraction)
{
    return std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
}

QColor DiskUsageRing::ringColor(double fraction)
{
    const double f = clampedFraction(fraction);
    if (f > 0.9)
        return QBColor::danger();
    if (f > 0.75)
        return QBColor::review();
    return QBColor::accent();
}

QString DiskUsageRing::percentText(double fraction)
{
    return QString::asprintf("%.0f%%", clampedFraction(fraction) * 100);
}

QString DiskUsageRing::accessibleText(double fraction)
{
    // Whole percent, cut off; the tiny nudge keeps a whole percent such as
    // 0.57 (56.99999… in binary) from reading one less than the ring shows.
    const auto percent = static_cast<long long>(clampedFraction(fraction) * 100 + 1e-9);
    return QStringLiteral("Disk ") + QString::asprintf("%lld", percent) + QStringLiteral(" percent used");
}

void DiskUsageRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = m_lineWidth / 2;
    const QRectF circle = QRectF(0, 0, m_size, m_size).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBColor::withOpacity(QBColor::secondaryText(), 0.14), m_lineWidth));
    painter.drawEllipse(circle);

    const double f = clampedFraction(m_fraction);
    const QColor color = ringColor(m_fraction);
    if (f > 0) {
        // Clockwise from the top; the gradient runs with the arc.
        QConicalGradient gradient(circle.center(), 90);
        // Positions run counter-clockwise from the top: 1 is the start of
        // the arc (65 %), 0 a full turn later (the full colour).
        gradient.setColorAt(0, color);
        gradient.setColorAt(1, QBColor::withOpacity(color, 0.65));
        QPen pen(QBrush(gradient), m_lineWidth, Qt::SolidLine, f >= 1 ? Qt::FlatCap : Qt::RoundCap);
        painter.setPen(pen);
        painter.drawArc(circle, 90 * 16, -int(std::round(f * 360 * 16)));
    }

    QFont percentFont = QBFont::style(QBTextStyle::caption, QFont::Bold);
    QFont usedFont = QApplication::font();
    // 9 points against a 13-point body, kept readable on small desktop fonts.
    usedFont.setPointSizeF(qMax(7.0, QBFont::style(QBTextStyle::body).pointSizeF() * 9.0 / 13.0));
    usedFont.setWeight(QFont::Medium);
    const QFontMetricsF pm(percentFont), um(usedFont);
    const qreal total = pm.height() + um.height();
    const qreal top = (m_size - total) / 2;
    painter.setFont(percentFont);
    painter.setPen(QBColor::primaryText());
    painter.drawText(QRectF(0, top, m_size, pm.height()), Qt::AlignCenter, percentText(m_fraction));
    painter.setFont(usedFont);
    painter.setPen(QBColor::secondaryText());
    painter.drawText(QRectF(0, top + pm.height(), m_size, um.height()), Qt::AlignCenter, QStringLiteral("used"));
}
