#pragma once
// A bare symbol, tinted, at the size of a text style's point size: for rows,
// headers and buttons that show a symbol without a well.
#include <QColor>
#include <QWidget>

class QBSymbolLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString symbolName READ symbolName)
public:
    QBSymbolLabel(const QString &symbolName, const QColor &color, qreal pointSize, QWidget *parent = nullptr);

    QString symbolName() const { return m_symbolName; }
    QColor color() const { return m_color; }
    void setSymbol(const QString &symbolName, const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbolName;
    QColor m_color;
    qreal m_pointSize;
};
