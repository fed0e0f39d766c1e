/*
 * Draws a symbol on a tinted rounded square. The widget only keeps a symbol name, a colour and a
 * size; its paint event hands the first two to a static painter that delegates can call with a
 * rectangle of their own.
 */
#include "design/QBIconWell.h"

#include "design/QBColor.h"
#include "design/QBPaint.h"
#include "design/QBSymbols.h"

#include <QPainter>

QBIconWell::QBIconWell(const QString &systemName, const QColor &color, qreal size, QWidget *parent)
    : QWidget(parent), m_systemName(systemName), m_color(color), m_size(size)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TranslucentBackground);
    QBPaint::followAppearance(this);
}

void QBIconWell::setSymbol(const QString &systemName, const QColor &color)
{
    m_systemName = systemName;
    m_color = color;
    update();
}

// The opacity is looked up at each call, so a result kept across a change of appearance would be
// stale.
QColor QBIconWell::fillColor(const QColor &color) { return QBColor::withOpacity(color, QBColor::byScheme(0.13, 0.26)); }
QColor QBIconWell::edgeColor(const QColor &color) { return QBColor::withOpacity(color, QBColor::byScheme(0.10, 0.38)); }

void QBIconWell::paintWell(QPainter *painter, const QRectF &rect, const QString &systemName, const QColor &color)
{
    // The shorter side sets every measure: a 40 by 24 rectangle gives a 24-point square, a corner
    // radius of 6.72 and a symbol sized from 9.6.
    const qreal size = qMin(rect.width(), rect.height());
    const QRectF square = QBPaint::centredSquare(rect, size);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fillColor(color));
    painter->drawPath(QBPaint::roundedRect(square, 0.28 * size));
    QBPaint::strokeInside(painter, square, 0.28 * size, edgeColor(color));
    const qreal side = QBPaint::symbolSide(0.4 * size);
    QBSymbols::paint(painter, QBPaint::centredSquare(square, side),
                     systemName, color);
    painter->restore();
}

QSize QBIconWell::sizeHint() const { return QSize(qRound(m_size), qRound(m_size)); }

void QBIconWell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintWell(&painter, QRectF(rect()), m_systemName, m_color);
}
