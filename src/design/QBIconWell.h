#pragma once
// A symbol on a tinted rounded square well of `size` points.
#include <QColor>
#include <QWidget>

class QBIconWell : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString symbolName READ symbolName)
public:
    QBIconWell(const QString &systemName, const QColor &color, qreal size, QWidget *parent = nullptr);

    QString symbolName() const { return m_systemName; }
    QColor color() const { return m_color; }
    void setSymbol(const QString &systemName, const QColor &color);

    // Fill and edge colours of the well in the current appearance.
    static QColor fillColor(const QColor &color);
    static QColor edgeColor(const QColor &color);
    // Paints a well into `rect` (used by delegates as well).
    static void paintWell(QPainter *painter, const QRectF &rect, const QString &systemName, const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_systemName;
    QColor m_color;
    qreal m_size;
};
