#include "design/QBFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <algorithm>

namespace QBFont {
// The usual ratios of the platform's text styles to body text, with the
// smallest styles kept a little larger than their nominal ratio: desktop UI
// fonts are set smaller than the 13-point body the ratios come from.
double ratio(QBTextStyle textStyle)
{
    switch (textStyle) {
    case QBTextStyle::title2: return 17.0 / 13.0;
    case QBTextStyle::title3: return 15.0 / 13.0;
    case QBTextStyle::body: return 1.0;
    case QBTextStyle::callout: return 12.0 / 13.0;
    case QBTextStyle::subheadline: return 11.5 / 13.0;
    case QBTextStyle::caption: return 11.0 / 13.0;
    case QBTextStyle::caption2: return 10.5 / 13.0;
    }
    return 1.0;
}

QFont style(QBTextStyle textStyle, QFont::Weight weight)
{
    QFont font = QApplication::font();
    const double base = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    font.setPointSizeF(base * ratio(textStyle));
    font.setWeight(weight);
    return font;
}

double textScale()
{
    // In pixels, so a larger font DPI counts as well as a larger point size.
    constexpr double tenPointPixels = 10.0 * 96.0 / 72.0;
    return std::max(1.0, QFontInfo(QApplication::font()).pixelSize() / tenPointPixels);
}

int scaled(int pixels) { return int(pixels * textScale()); }

QFont heroTitle() { return style(QBTextStyle::title2, QFont::DemiBold); }
QFont panelTitle() { return style(QBTextStyle::subheadline, QFont::DemiBold); }
QFont bodyMedium() { return style(QBTextStyle::body, QFont::Medium); }
QFont rowTitle() { return style(QBTextStyle::body, QFont::DemiBold); }
QFont caption() { return style(QBTextStyle::caption); }
QFont caption2() { return style(QBTextStyle::caption2); }

QFont captionMonospaced()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(caption().pointSizeF());
    return font;
}
QFont chip() { return style(QBTextStyle::caption2, QFont::DemiBold); }
QFont chipBold() { return style(QBTextStyle::caption2, QFont::Bold); }
QFont sizeBadge() { return style(QBTextStyle::caption); }
QFont sizeBadgeEmphasized() { return style(QBTextStyle::caption, QFont::DemiBold); }
} // namespace QBFont
