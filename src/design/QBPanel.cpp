/*
 * Lays out an optional title over a nested content column and paints the rounded background behind
 * them. The margins hold both the inner padding and a strip for the shadow, and paintEvent takes
 * the same strip off the widget's rectangle, so the two must change together.
 */
#include "design/QBPanel.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "design/QBWrappingLabel.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Room around the panel for its shadow.
constexpr int shadowSide = 2, shadowTop = 1, shadowBottom = 5;
constexpr int padding = 12;
} // namespace

QBPanel::QBPanel(const std::optional<QString> &title, QWidget *content, QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    // Gives 14 at the sides, 13 above and 17 below.
    column->setContentsMargins(shadowSide + padding, shadowTop + padding, shadowSide + padding, shadowBottom + padding);
    column->setSpacing(8);
    if (title) {
        // A long title wraps in a narrow column rather than widen the panel past it.
        auto *wrapping = QBWrappingLabel::named(*title, QStringLiteral("panelTitle"), this);
        wrapping->setBreakAnywhere(true);
        m_title = wrapping;
        column->addWidget(m_title);
    }
    // Has to exist before addContent runs, which the constructor itself may call below.
    m_content = new QVBoxLayout;
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(8);
    // Aligns the nested layout as a whole within the column, not each widget in it.
    m_content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addLayout(m_content);
    if (content)
        addContent(content);
    if (m_title) {
        m_title->setFont(QBFont::panelTitle());
        QBPaint::followTextColor(m_title, QBColor::secondaryText);
    }
    QBPaint::followAppearance(this);
}

// The layout makes the widget a child of the panel, which then owns it.
void QBPanel::addContent(QWidget *widget) { m_content->addWidget(widget); }

void QBPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(shadowSide, shadowTop, -shadowSide, -shadowBottom);
    // Shadow, fill, then outline: each covers part of the one before, so the order matters.
    QBPaint::dropShadow(&painter, panel, 12, 0.05, 8, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBColor::controlBackground());
    painter.drawPath(QBPaint::roundedRect(panel, 12));
    QBPaint::strokeInside(&painter, panel, 12, QBColor::withOpacity(QBColor::primaryText(), 0.06));
}
