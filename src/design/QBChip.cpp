/*
 * Measures and paints a tinted capsule with an optional symbol and one line of text. chipSize()
 * and paintChip() use the same paddings and fonts, so the room a delegate reserves matches what is
 * painted. The widget takes its hints and its painting from the same pair, and shortens the title
 * first when it is squeezed.
 */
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
    // Maximum lets a layout shrink the chip below its hint but not widen it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(title);
    QBPaint::followAppearance(this);
}

void QBChip::setContent(const QString &title, const std::optional<QString> &systemImage, const QColor &color)
{
    m_title = title;
    m_systemImage = systemImage;
    m_color = color;
    setAccessibleName(title);
    // A new title or symbol changes the size hint, so the layout must be told as well as the
    // painting.
    updateGeometry();
    update();
}

QSize QBChip::chipSize(const QString &title, const std::optional<QString> &systemImage)
{
    const QFontMetrics fm(QBFont::chip());
    int width = fm.horizontalAdvance(title) + 2 * hPad;
    int height = fm.height();
    if (systemImage) {
        // Rounded up, so the symbol's fraction of a pixel is never taken from the text. A 40 pixel
        // title with a symbol of 11.4 needs 40 + 14 + 12 + 4 = 70.
        const int side = qCeil(chipSymbolSide());
        width += side + spacing;
        height = qMax(height, side);
    }
    return QSize(width, height + 2 * vPad);
}

void QBChip::paintChip(QPainter *painter, const QPointF &topLeft, const QString &title,
                       const std::optional<QString> &systemImage, const QColor &color)
{
    const QRectF box(topLeft, QSizeF(chipSize(title, systemImage)));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBColor::withOpacity(color, 0.12));
    painter->drawPath(QBPaint::capsule(box));
    qreal x = box.left() + hPad;
    if (systemImage) {
        const qreal side = chipSymbolSide();
        QBSymbols::paint(painter, QRectF(x, box.center().y() - side / 2, side, side), *systemImage, color);
        x += side + spacing;
    }
    painter->setFont(QBFont::chip());
    painter->setPen(color);
    painter->drawText(QRectF(x, box.top(), box.right() - x - hPad + 1, box.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    painter->restore();
}

QSize QBChip::sizeHint() const { return chipSize(m_title, m_systemImage); }

QSize QBChip::minimumSizeHint() const
{
    const QSize whole = sizeHint();
    // Room for three characters and an ellipsis. For a title as short as "ab" that would be wider
    // than the whole chip, so the whole size is then the minimum.
    const QSize least = chipSize(m_title.left(3) + QChar(0x2026), m_systemImage);
    return least.width() < whole.width() ? least : whole;
}

void QBChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QString title = m_title;
    if (width() < sizeHint().width()) {
        const int symbol = m_systemImage ? qCeil(chipSymbolSide()) + spacing : 0;
        // What is left for text after the paddings and symbol: a width of 50 with a 12 pixel
        // symbol leaves 50 - 14 - 16 = 20. paintChip() then sizes the capsule to the shortened
        // title, so it may end before the widget does.
        title = QFontMetrics(QBFont::chip()).elidedText(m_title, Qt::ElideRight, qMax(0, width() - 2 * hPad - symbol));
    }
    paintChip(&painter, QPointF(0, (height() - sizeHint().height()) / 2.0), title, m_systemImage, m_color);
}
