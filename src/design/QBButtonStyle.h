#pragma once
// Button looks shared by the components and views.
class QPushButton;
class QString;

namespace QBButtonStyle {
// The filled accent button of a main action: white text on the accent,
// darker while pressed, faded while disabled.
void prominent(QPushButton *button, int cornerRadius, const QString &padding);
} // namespace QBButtonStyle
