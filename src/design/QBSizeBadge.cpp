#include "design/QBSizeBadge.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"

#include <QPainter>

QBSizeBadge::QBSizeBadge(const QString &text, bool emphasized, QWidget *parent)
    : QWidget(parent), m_text(text), m_emphasized(emphasized)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
    QBPaint::followAppearance(this);
}

void QBSizeBadge::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void QBSizeBadge::setEmphasized(bool emphasized)
{
    m_emphasized = emphasized;
    updateGeometry();
    update();
}

QFont QBSizeBadge::textFont() const { return m_emphasized ? QBFont::sizeBadgeEmphasized() : QBFont::sizeBadge(); }
QColor QBSizeBadge::textColor() const { return m_emphasized ? QBColor::primaryText() : QBColor::secondaryText(); }

QSize QBSizeBadge::sizeHint() const
{
    const QFontMetrics fm(textFont());
    return QSize(fm.horizontalAdvance(m_text) + 16, fm.height() + 6);
}

void QBSizeBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBColor::withOpacity(QBColor::quaternaryFill(), 0.5));
    painter.drawPath(QBPaint::capsule(QRectF(rect())));
    painter.setFont(textFont());
    painter.setPen(textColor());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}
