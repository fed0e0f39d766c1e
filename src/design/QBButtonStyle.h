#pragma once
// Button looks shared by the components and views.
class QPushButton;
class QString;
class QToolButton;

namespace QBButtonStyle {
// The filled accent button of a main action: white text on the accent,
// darker while pressed, faded while disabled.
void prominent(QPushButton *button, int cornerRadius, const QString &padding);
// A command that ends or discards something, beside plain buttons: the
// destructive text colour with an outline of the same colour, so that it
// reads as enabled in both schemes.
void destructive(QPushButton *button, int cornerRadius, const QString &padding);
// One side of a two-way switch ("Old files | All files"): outlined, the
// chosen side filled with the deep accent under white text. Call again after
// the scheme changes.
void segment(QToolButton *button, bool first, bool last);
} // namespace QBButtonStyle
