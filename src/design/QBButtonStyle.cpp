#include "design/QBButtonStyle.h"

#include "design/QBColor.h"

#include <QPushButton>
#include <QString>

namespace QBButtonStyle {

void prominent(QPushButton *button, int cornerRadius, const QString &padding)
{
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                         "border-radius: %4px; padding: %5; }"
                                         "QPushButton:pressed { background: %2; }"
                                         "QPushButton:disabled { background: %3; }")
                              .arg(QBColor::accent().name(), QBColor::accentDeep().name(),
                                   QBColor::withOpacity(QBColor::accent(), 0.4).name(QColor::HexArgb))
                              .arg(cornerRadius)
                              .arg(padding));
}

} // namespace QBButtonStyle
