/*
 * Lays out a single row of magnifier symbol, text label, stretch and flat button, then paints its
 * own background and a rule along the bottom. The text is set once at construction and a click
 * goes straight to the callback given there, so the strip keeps no hit or selection of its own.
 */
#include "views/panes/find/FindContextStrip.h"

#include "design/QBColor.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "design/QBSymbolLabel.h"
#include "views/panes/find/FindPresenter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

FindContextStrip::FindContextStrip(const QString &text, std::function<void()> openInList, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("findContextStrip"));
    // The fixed vertical policy holds the bar at its hinted height, leaving spare room to the
    // detail stacked below it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    const QFont font = QBFont::caption2();
    row->addWidget(new QBSymbolLabel(QStringLiteral("magnifyingglass"), QBColor::secondaryText(), font.pointSizeF(), this));
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("findContextStrip.text"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(font);
    QBPaint::followTextColor(m_label, &QBColor::secondaryText);
    row->addWidget(m_label);
    row->addStretch(1);
    m_open = new QPushButton(FindPresenter::kOpenInListTitle, this);
    m_open->setObjectName(QStringLiteral("findContextStrip.openInList"));
    m_open->setFlat(true);
    m_open->setAutoDefault(false);
    m_open->setFont(font);
    m_open->setCursor(Qt::PointingHandCursor);
    connect(m_open, &QPushButton::clicked, this, [openInList] {
        if (openInList)
            openInList();
    });
    row->addWidget(m_open);
}

void FindContextStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(QBColor::withOpacity(QBColor::secondaryText(), 0.25));
    // QRect's bottom is top + height - 1, so the rule falls on the last pixel row: y = 29 in a
    // strip 30 high.
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}
