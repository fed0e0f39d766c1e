#pragma once
// Controls readable in both schemes: the colours of control outlines and of
// destructive text, WCAG contrast, and the application style that draws
// check boxes with a visible outline (the platform style derives their
// outline from the window colour, which in the dark scheme nearly matches the
// field behind them).
#include <QColor>
#include <QProxyStyle>

namespace QBControlColor {
// An unchecked control's outline: at least 3:1 against the window and the
// base colour of the current scheme.
QColor outline();
// Text of a destructive command on the window background: at least 4.5:1.
QColor dangerText();
// The WCAG 2 contrast ratio of two opaque colours (1 to 21).
double contrast(const QColor &a, const QColor &b);
} // namespace QBControlColor

class QBControlStyle : public QProxyStyle {
public:
    // Over the style named `baseStyle` (the platform's when empty).
    explicit QBControlStyle(const QString &baseStyle = QString());
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
