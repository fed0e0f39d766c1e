#include "design/QBChip.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "design/QBSymbols.h"

#include <QPainter>

namespace {
constexpr int hPad = 7, vPad = 3, spacing = 4;

qreal chipSymbolSide() { return QBPaint::symbolSide(QBFont::chipBold().pointSizeF()); }
} // namespace

QBChip::QBChip(const QString &title, const std::optional<QString> &systemImage, const QColor &color, QWidget *parent)
    : QWidget(parent), m_title(title), m_systemImage(systemImage), m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
    QBPaint::followAppearance(this);
}

void QBChip::setContent(const QString &title, const std::optional<QString> &systemImage, const QColor &color)
{
    m_title = title;
    m_systemImage = systemImage;
    m_color = color;
    setAccessibleName(title);
    updateGeometry();
    update();
}

QSize QBChip::sizeHint() const
{
    const QFontMetrics fm(QBFont::chip());
    int width = fm.horizontalAdvance(m_title) + 2 * hPad;
    int height = fm.height();
    if (m_systemImage) {
        const int side = qCeil(chipSymbolSide());
        width += side + spacing;
        height = qMax(height, side);
    }
    return QSize(width, height + 2 * vPad);
}

void QBChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBColor::withOpacity(m_color, 0.12));
    painter.drawPath(QBPaint::capsule(QRectF(rect())));
    qreal x = hPad;
    if (m_systemImage) {
        const qreal side = chipSymbolSide();
        QBSymbols::paint(&painter, QRectF(x, (height() - side) / 2.0, side, side), *m_systemImage, m_color);
        x += side + spacing;
    }
    painter.setFont(QBFont::chip());
    painter.setPen(m_color);
    painter.drawText(QRectF(x, 0, width() - x - hPad + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     m_title);
}
