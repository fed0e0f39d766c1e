#include "design/QBSymbolLabel.h"

#include "design/QBPaint.h"
#include "design/QBSymbols.h"

#include <QPainter>

QBSymbolLabel::QBSymbolLabel(const QString &symbolName, const QColor &color, qreal pointSize, QWidget *parent)
    : QWidget(parent), m_symbolName(symbolName), m_color(color), m_pointSize(pointSize)
{
    setFixedSize(sizeHint());
    QBPaint::followAppearance(this);
}

void QBSymbolLabel::setSymbol(const QString &symbolName, const QColor &color)
{
    m_symbolName = symbolName;
    m_color = color;
    update();
}

QSize QBSymbolLabel::sizeHint() const
{
    const int side = qCeil(QBPaint::symbolSide(m_pointSize));
    return QSize(side, side);
}

void QBSymbolLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QBSymbols::paint(&painter, QRectF(rect()), m_symbolName, m_color);
}
