#pragma once
// A ring gauge of the used share of a disk, with the percentage and "used".
#include <QColor>
#include <QWidget>

class DiskUsageRing : public QWidget
{
    Q_OBJECT
public:
    DiskUsageRing(double fraction, qreal lineWidth, qreal size, QWidget *parent = nullptr);

    void setFraction(double fraction);
    double fraction() const { return m_fraction; }

    static double clampedFraction(double fraction);
    // Accent up to 75 %, review above 75 %, danger above 90 %.
    static QColor ringColor(double fraction);
    // The clamped fraction in percent, rounded: "46%".
    static QString percentText(double fraction);
    // "Disk 45 percent used": the percentage truncated.
    static QString accessibleText(double fraction);

    QSize sizeHint() const override { return QSize(qRound(m_size), qRound(m_size)); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction;
    qreal m_lineWidth;
    qreal m_size;
};
