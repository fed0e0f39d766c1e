/*
 * Measures and paints a short text on a capsule, both as a widget and through static functions
 * that need no widget. The size hint and the painting both rest on badgeSize, so the capsule
 * always fits its text.
 */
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
    // The fixed size policy follows the size hint, which changes with the text, so the parent
    // layout must be told.
    updateGeometry();
    update();
}

void QBSizeBadge::setEmphasized(bool emphasized)
{
    m_emphasized = emphasized;
    // The emphasized font may have other metrics, so the size can change as well as the look.
    updateGeometry();
    update();
}

QFont QBSizeBadge::textFont(bool emphasized) { return emphasized ? QBFont::sizeBadgeEmphasized() : QBFont::sizeBadge(); }
QColor QBSizeBadge::textColor(bool emphasized) { return emphasized ? QBColor::primaryText() : QBColor::secondaryText(); }

QSize QBSizeBadge::badgeSize(const QString &text, bool emphasized)
{
    const QFontMetrics fm(textFont(emphasized));
    // Leaves 8 points at each side and 3 above and below: a text 40 wide in a font 15 high gives
    // 56 by 21.
    return QSize(fm.horizontalAdvance(text) + 16, fm.height() + 6);
}

void QBSizeBadge::paintBadge(QPainter *painter, const QPointF &topLeft, const QString &text, bool emphasized)
{
    const QRectF box(topLeft, QSizeF(badgeSize(text, emphasized)));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBColor::withOpacity(QBColor::quaternaryFill(), 0.5));
    painter->drawPath(QBPaint::capsule(box));
    painter->setFont(textFont(emphasized));
    // The pen was switched off for the capsule and must be set again, or no text would appear.
    painter->setPen(textColor(emphasized));
    painter->drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter->restore();
}

QSize QBSizeBadge::sizeHint() const { return badgeSize(m_text, m_emphasized); }

void QBSizeBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Centres the badge vertically if the widget is taller than its hint: height 31 and hint 21
    // start it at 5.
    paintBadge(&painter, QPointF(0, (height() - sizeHint().height()) / 2.0), m_text, m_emphasized);
}
