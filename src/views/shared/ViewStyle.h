#pragma once
#include <QColor>
#include <QPixmap>
#include <QString>

// Colours and symbols as the window's own widgets draw them.
namespace ViewStyle {
enum class Tone { accent, safe, review, danger, info, neutral, secondary };
QColor color(Tone tone);
QPixmap symbolPixmap(const QString &symbolName, Tone tone, int size);
} // namespace ViewStyle
