#include "views/window/StatusChipView.h"

#include "views/shared/ViewStyle.h"

namespace {
ViewStyle::Tone toneOf(StatusChip::Tone tone)
{
    switch (tone) {
    case StatusChip::Tone::accent:
        return ViewStyle::Tone::accent;
    case StatusChip::Tone::review:
        return ViewStyle::Tone::review;
    case StatusChip::Tone::safe:
        return ViewStyle::Tone::safe;
    }
    return ViewStyle::Tone::accent;
}
} // namespace

StatusChipView::StatusChipView(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("statusChip"));
    setTextFormat(Qt::PlainText);
    hide();
}

void StatusChipView::setChip(const StatusChip &chip)
{
    m_chip = chip;
    setVisible(chip.visible);
    setText(chip.title);
    setProperty("symbolName", chip.symbol);
    setAccessibleName(chip.accessibleName);
    const QColor color = ViewStyle::color(toneOf(chip.tone));
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, 40); border-radius: 9px;"
                                 " padding: 2px 10px; font-weight: 600; }")
                      .arg(color.name())
                      .arg(color.red())
                      .arg(color.green())
                      .arg(color.blue()));
}
