/*
 * Styles buttons by building a complete style sheet with the colours written in as hex text, which
 * replaces any sheet set on the button before. The text is fixed when the function runs:
 * prominent() uses fixed accent colours only, while destructive() and segment() read colours of
 * the current scheme and need another call to show a new one.
 */
#include "design/QBButtonStyle.h"

#include "design/QBColor.h"
#include "design/QBControlStyle.h"

#include <QPushButton>
#include <QString>
#include <QToolButton>

namespace QBButtonStyle {

void prominent(QPushButton *button, int cornerRadius, const QString &padding)
{
    // The arg() with three colours fills %1 to %3 in one pass, and each later arg() takes the
    // lowest marker left, so the radius must come before the padding. HexArgb keeps the alpha that
    // a plain name() drops: 0.4 becomes a leading 66.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                         "border-radius: %4px; padding: %5; }"
                                         "QPushButton:pressed { background: %2; }"
                                         "QPushButton:disabled { background: %3; }")
                              .arg(QBColor::accent().name(), QBColor::accentDeep().name(),
                                   QBColor::withOpacity(QBColor::accent(), 0.4).name(QColor::HexArgb))
                              .arg(cornerRadius)
                              .arg(padding));
}

void destructive(QPushButton *button, int cornerRadius, const QString &padding)
{
    const QString color = QBControlColor::dangerText().name();
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1; "
                                         "border-radius: %2px; padding: %3; }"
                                         "QPushButton:pressed { background: %4; }"
                                         "QPushButton:disabled { color: %5; border-color: %5; }")
                              .arg(color)
                              .arg(cornerRadius)
                              .arg(padding, QBColor::quaternaryFill().name(QColor::HexArgb),
                                   QBControlColor::outline().name()));
}

void segment(QToolButton *button, bool first, bool last)
{
    // Only outer corners are rounded: the first side gets 6 on its left, the last 6 on its right,
    // and a button passed as both gets 6 all round.
    const QString radius = QStringLiteral("border-top-left-radius: %1px; border-bottom-left-radius: %1px; "
                                          "border-top-right-radius: %2px; border-bottom-right-radius: %2px;")
                               .arg(first ? 6 : 0)
                               .arg(last ? 6 : 0);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: 1px solid %2; "
                                         "%3 padding: 3px 10px; }"
                                         "QToolButton:checked { color: white; background: %4; border-color: %4; }")
                              .arg(QBColor::primaryText().name(), QBControlColor::outline().name(), radius,
                                   QBColor::accentDeep().name()));
}

} // namespace QBButtonStyle
