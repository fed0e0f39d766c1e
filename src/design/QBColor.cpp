/*
 * Supplies the colours that the components draw with. Accent and status colours are constants,
 * while label, background and fill colours are derived from a palette that matches the current
 * scheme. Those are computed at each call, so a caller that stores one keeps the old scheme's
 * colour after a change. The category and project lookups map onto these same colours or onto
 * fixed ones of their own.
 */
#include "design/QBColor.h"

#include "design/QBAppearance.h"

#include <QGuiApplication>
#include <QPalette>

namespace QBColor {
namespace {
QColor rgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b), 1.0f); }

// The application palette when it shows the current scheme, else ours: a
// forced scheme never draws dark labels on a dark background.
QPalette schemePalette()
{
    const ColorScheme scheme = QBAppearance::instance().scheme();
    const QPalette app = QGuiApplication::palette();
    return QBAppearance::schemeOfPalette(app) == scheme ? app : QBAppearance::standardPalette(scheme);
}

// The Active group is named explicitly, so labels keep their colour when the window loses focus.
QColor labelBase() { return schemePalette().color(QPalette::Active, QPalette::WindowText); }
} // namespace

QColor accent() { static const QColor c = rgb(0.10, 0.56, 0.52); return c; }
QColor accentDeep() { static const QColor c = rgb(0.05, 0.40, 0.38); return c; }
QColor safe() { static const QColor c = rgb(0.16, 0.64, 0.42); return c; }
QColor review() { static const QColor c = rgb(0.90, 0.52, 0.14); return c; }
QColor danger() { static const QColor c = rgb(0.84, 0.30, 0.28); return c; }
QColor info() { static const QColor c = rgb(0.24, 0.46, 0.82); return c; }

// The platform's label colours: the palette's text colour at full strength,
// and the same at the secondary label's opacity (about half).
QColor primaryText() { return labelBase(); }
QColor secondaryText()
{
    QColor c = labelBase();
    // Multiplies the alpha the palette already has: an opaque label becomes 0.50 in light and 0.55
    // in dark.
    c.setAlphaF(float(c.alphaF() * byScheme(0.50, 0.55)));
    return c;
}
QColor neutral() { return secondaryText(); }

QColor controlBackground() { return schemePalette().color(QPalette::Active, QPalette::Base); }

QColor quaternaryFill()
{
    QColor c = labelBase();
    // Sets the alpha outright, unlike secondaryText(), so a translucent palette label does not
    // make the fill fainter still.
    c.setAlphaF(float(byScheme(0.10, 0.16)));
    return c;
}

QColor forSafety(Safety verdict)
{
    switch (verdict) {
    case Safety::safeRegenerable: return safe();
    case Safety::review: return review();
    case Safety::doNotTouch: return danger();
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new verdict is not handled.
    return accent();
}

// Compares key by key, so "Node" or an empty string falls through to the accent. Most results are
// constants, but "unknown" gives the secondary label colour, which changes with the scheme.
QColor forCategory(const QString &category)
{
    if (category == QLatin1String("xcode"))
        return rgb(0.22, 0.52, 0.92);
    if (category == QLatin1String("flutter") || category == QLatin1String("dart"))
        return rgb(0.18, 0.58, 0.88);
    if (category == QLatin1String("android"))
        return rgb(0.22, 0.70, 0.38);
    if (category == QLatin1String("node"))
        return rgb(0.42, 0.72, 0.28);
    if (category == QLatin1String("ml"))
        return rgb(0.68, 0.36, 0.72);
    if (category == QLatin1String("database"))
        return rgb(0.20, 0.48, 0.62);
    if (category == QLatin1String("system"))
        return review();
    if (category == QLatin1String("browser"))
        return info();
    if (category == QLatin1String("unknown"))
        return secondaryText();
    return accent();
}

// Kinds that have a category reuse its colour, so a project and its category match; dart shares
// flutter's. Here unknown gives the accent, whereas the category "unknown" gives the secondary
// label colour.
QColor forProjectKind(ProjectKind kind)
{
    switch (kind) {
    case ProjectKind::flutter:
    case ProjectKind::dart: return forCategory(QStringLiteral("flutter"));
    case ProjectKind::node: return forCategory(QStringLiteral("node"));
    case ProjectKind::python: return rgb(0.28, 0.52, 0.78);
    case ProjectKind::ruby: return rgb(0.78, 0.28, 0.28);
    case ProjectKind::ml: return forCategory(QStringLiteral("ml"));
    case ProjectKind::rust: return rgb(0.78, 0.42, 0.18);
    case ProjectKind::xcode: return forCategory(QStringLiteral("xcode"));
    case ProjectKind::unknown: return accent();
    }
    return accent();
}

QColor withOpacity(const QColor &color, double opacity)
{
    QColor c = color;
    // Scales instead of replacing, so translucent colours stay proportionally lighter: 0.50 at an
    // opacity of 0.12 ends at 0.06.
    c.setAlphaF(float(color.alphaF() * opacity));
    return c;
}

double byScheme(double light, double dark) { return QBAppearance::instance().isDark() ? dark : light; }
} // namespace QBColor
