/*
 * Shows a StatusChip value in the toolbar by copying its text, symbol, colour and visibility into
 * one child widget. The last value is kept, and an equal one is ignored.
 */
#include "views/window/StatusChipView.h"

#include "design/QBChip.h"
#include "design/QBColor.h"

#include <QHBoxLayout>

namespace {
QColor colorOf(StatusChip::Tone tone)
{
    switch (tone) {
    case StatusChip::Tone::accent:
        return QBColor::accent();
    case StatusChip::Tone::review:
        return QBColor::review();
    case StatusChip::Tone::safe:
        return QBColor::safe();
    }
    return QBColor::accent();
}
} // namespace

StatusChipView::StatusChipView(QWidget *parent)
    : QWidget(parent), m_view(new QBChip(QString(), std::nullopt, QBColor::accent(), this))
{
    setObjectName(QStringLiteral("statusChip"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->addWidget(m_view);
    // Matches the default m_chip, which is not visible: setChip returns early for an equal value
    // and would otherwise leave the child showing.
    m_view->hide();
}

void StatusChipView::setChip(const StatusChip &chip)
{
    if (chip == m_chip)
        return;
    m_chip = chip;
    m_view->setContent(chip.title, chip.symbol, colorOf(chip.tone));
    m_view->setAccessibleName(chip.accessibleName);
    m_view->setVisible(chip.visible);
}
