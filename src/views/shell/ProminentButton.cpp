/*
 * Gives a push button its accent look by setting font, height and style sheet in one call.
 */
#include "views/shell/ProminentButton.h"

#include "design/QBColor.h"

#include <QPushButton>

void styleProminentButton(QPushButton *button)
{
    QFont font = button->font();
    font.setWeight(QFont::DemiBold);
    button->setFont(font);
    button->setMinimumHeight(30);
    // The colours are written into the sheet as text, so a later accent change needs another call.
    // The disabled colours use HexArgb because the plain name drops the alpha.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                         "border-radius: 6px; padding: 5px 16px; }"
                                         "QPushButton:pressed { background: %2; }"
                                         "QPushButton:disabled { background: %3; color: %4; }")
                              .arg(QBColor::accent().name(), QBColor::accentDeep().name(),
                                   QBColor::withOpacity(QBColor::accent(), 0.35).name(QColor::HexArgb),
                                   QColor(255, 255, 255, 200).name(QColor::HexArgb)));
}
