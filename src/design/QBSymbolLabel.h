#pragma once
// A bare symbol, tinted, at the size of a text style's point size: for rows,
// headers and buttons that show a symbol without a well. It can carry the
// iterative variable-colour effect: the symbol's layers (the antenna's waves,
// inner then outer) light up one after another while the rest stays dimmed;
// a symbol without layers pulses as a whole. Without motion it stays still.
#include <QColor>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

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

    // Turns the iterative variable-colour effect on or off.
    void setVariableColorActive(bool active);
    bool isVariableColorActive() const { return m_variableColor; }
    // The effect's animation is running (it is when active with motion).
    bool isVariableColorRunning() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintVariableColor(QPainter &painter, qreal phase);

    QString m_symbolName;
    QColor m_color;
    qreal m_pointSize;
    bool m_variableColor = false;
    QPointer<QVariantAnimation> m_cycle;
};
