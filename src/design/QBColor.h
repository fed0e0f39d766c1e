#pragma once
// The palette tokens. Fixed colours are sRGB with full opacity; the label
// colours follow the light or dark appearance (QBAppearance).
#include "model/ProjectKind.h"
#include "model/Safety.h"

#include <QColor>
#include <QString>

namespace QBColor {
QColor accent();
QColor accentDeep();
QColor safe();
QColor review();
QColor danger();
QColor info();
QColor neutral();
QColor primaryText();
QColor secondaryText();

QColor forSafety(Safety verdict);
// Exact, case-sensitive category keys; any other text is the accent.
QColor forCategory(const QString &category);
QColor forProjectKind(ProjectKind kind);

// Semantic colours of the platform, taken from the application palette.
QColor controlBackground();
// The faintest fill of the platform (badges' capsules).
QColor quaternaryFill();

// `color` with its alpha multiplied by `opacity`.
QColor withOpacity(const QColor &color, double opacity);
// One of two opacities by the current appearance.
double byScheme(double light, double dark);
} // namespace QBColor
