#pragma once
// The type scale: text styles relative to the application font (body), with
// the weights of the tokens. Sizes follow the application font, so they scale
// with the user's text size setting.
#include <QFont>

enum class QBTextStyle { title2, title3, body, callout, subheadline, caption, caption2 };

namespace QBFont {
// The application font at the size of a text style.
QFont style(QBTextStyle textStyle, QFont::Weight weight = QFont::Normal);
// The ratio of a style's size to the body size.
double ratio(QBTextStyle textStyle);

// How much larger than a 10-point body at 96 dots per inch the user's text
// is drawn (never below 1): sizes laid out for such text are multiplied by
// it, so a larger text setting widens the columns instead of cutting texts.
double textScale();
// A size laid out for such 10-point text, at the user's text size.
int scaled(int pixels);

QFont heroTitle();
QFont panelTitle();
QFont bodyMedium();
QFont rowTitle();
QFont caption();
QFont caption2();
// Paths and other verbatim texts in lists: the caption size, monospaced.
QFont captionMonospaced();
QFont chip();
QFont chipBold();
// Size badges use tabular digits so columns of sizes line up; the desktop's
// UI fonts (DejaVu, Noto, Cantarell) draw their digits at one width already.
QFont sizeBadge();
QFont sizeBadgeEmphasized();
} // namespace QBFont
