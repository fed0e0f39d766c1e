#pragma once
// A 5-point bar across the available width, filled to a fraction.
#include <QColor>
#include <QWidget>

class QBListMetricBar : public QWidget
{
    Q_OBJECT
public:
    QBListMetricBar(double fraction, const QColor &color, QWidget *parent = nullptr);

    void setFraction(double fraction);
    double fraction() const { return m_fraction; }

    // The filled width: the width times the fraction clamped to 0...1, never
    // under 4 points (a stub stays visible).
    static qreal fillWidth(qreal availableWidth, double fraction);
    // For delegates: the bar across `rect` (5 points high, centred).
    static void paintBar(QPainter *painter, const QRectF &rect, double fraction, const QColor &color);

    QSize sizeHint() const override { return QSize(80, 5); }
    QSize minimumSizeHint() const override { return QSize(8, 5); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction;
    QColor m_color;
};
