/*
 * Checks the colour, appearance and font tokens of the design. Where tokens share a value, the
 * tests compare them with each other instead of repeating numbers, so the relation itself is
 * fixed. The contrast tests run once per colour scheme. Some tests change the application's
 * palette or font, which is shared by the whole process, and put the old one back at the end so
 * that later tests start from the same state.
 */
#include "DesignTestSupport.h"
#include "design/QBColor.h"
#include "design/QBControlStyle.h"
#include "design/QBFont.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QSignalSpy>

namespace {
// QColor keeps integer channels, so two colours made from the same fractions compare exactly equal
// and the tests need no tolerance.
QColor rgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b), 1.0f); }
} // namespace

TEST(QBColorTokens, FixedTokensAreTheirSRGBValues)
{
    EXPECT_EQ(QBColor::accent(), rgb(0.10, 0.56, 0.52));
    EXPECT_EQ(QBColor::accentDeep(), rgb(0.05, 0.40, 0.38));
    EXPECT_EQ(QBColor::safe(), rgb(0.16, 0.64, 0.42));
    EXPECT_EQ(QBColor::review(), rgb(0.90, 0.52, 0.14));
    EXPECT_EQ(QBColor::danger(), rgb(0.84, 0.30, 0.28));
    EXPECT_EQ(QBColor::info(), rgb(0.24, 0.46, 0.82));
    // Safety levels have no colours of their own; each maps to one of the tokens checked above.
    EXPECT_EQ(QBColor::forSafety(Safety::safeRegenerable), QBColor::safe());
    EXPECT_EQ(QBColor::forSafety(Safety::review), QBColor::review());
    EXPECT_EQ(QBColor::forSafety(Safety::doNotTouch), QBColor::danger());
}

TEST(QBColorTokens, CategoriesAreExactAndCaseSensitive)
{
    // Names that are not known exactly fall back to the accent colour, including "Xcode" with a
    // capital, " node" with a leading space and the empty name. "unknown" is a key of its own with
    // the secondary text colour.
    const std::pair<const char *, QColor> cases[] = {
        {"xcode", rgb(0.22, 0.52, 0.92)},   {"flutter", rgb(0.18, 0.58, 0.88)}, {"dart", rgb(0.18, 0.58, 0.88)},
        {"android", rgb(0.22, 0.70, 0.38)}, {"node", rgb(0.42, 0.72, 0.28)},    {"ml", rgb(0.68, 0.36, 0.72)},
        {"database", rgb(0.20, 0.48, 0.62)}, {"system", QBColor::review()},     {"browser", QBColor::info()},
        {"unknown", QBColor::secondaryText()}, {"Xcode", QBColor::accent()},    {"python", QBColor::accent()},
        {"ruby", QBColor::accent()},        {"rust", QBColor::accent()},        {"", QBColor::accent()},
        {" node", QBColor::accent()},
    };
    for (const auto &[category, expected] : cases)
        EXPECT_EQ(QBColor::forCategory(QString::fromUtf8(category)), expected) << category;
}

TEST(QBColorTokens, ProjectKindsShareTheirCategoryColours)
{
    // Python, Ruby and Rust have their own colours as project kinds although the same words as
    // categories give the accent. The unknown kind gives the accent too, unlike the category
    // "unknown". Dart is compared with "flutter" because those two categories share one colour.
    const std::pair<ProjectKind, QColor> cases[] = {
        {ProjectKind::flutter, QBColor::forCategory("flutter")}, {ProjectKind::dart, QBColor::forCategory("flutter")},
        {ProjectKind::node, QBColor::forCategory("node")},       {ProjectKind::python, rgb(0.28, 0.52, 0.78)},
        {ProjectKind::ruby, rgb(0.78, 0.28, 0.28)},              {ProjectKind::ml, QBColor::forCategory("ml")},
        {ProjectKind::rust, rgb(0.78, 0.42, 0.18)},              {ProjectKind::xcode, QBColor::forCategory("xcode")},
        {ProjectKind::unknown, QBColor::accent()},
    };
    for (const auto &[kind, expected] : cases)
        EXPECT_EQ(QBColor::forProjectKind(kind), expected) << int(kind);
}

// Adds nothing to the base and only gives these tests a suite name. Their bodies never set a
// scheme, so they count on SchemeTest having put GetParam() in force beforehand.
class QBColorSchemes : public SchemeTest
{
};

TEST_P(QBColorSchemes, LabelsFollowTheAppearance)
{
    // Comparing "lighter than half" with this flag lets one line check both schemes: light text is
    // required when it is true and ruled out when it is false.
    const bool dark = GetParam() == ColorScheme::dark;
    EXPECT_EQ(QBColor::neutral(), QBColor::secondaryText());
    // Dark text in the light scheme, light text in the dark one, whatever
    // palette the application happens to have.
    EXPECT_EQ(QBColor::primaryText().lightnessF() > 0.5, dark);
    EXPECT_EQ(QBColor::controlBackground().lightnessF() > 0.5, !dark);
    // Secondary text gets its softer look from transparency, so its alpha has to stay between 0.3
    // and 0.75 in both schemes.
    EXPECT_LT(QBColor::secondaryText().alphaF(), 0.75);
    EXPECT_GT(QBColor::secondaryText().alphaF(), 0.3);
}

TEST_P(QBColorSchemes, ControlsKeepTheirContrast)
{
    using QBControlColor::contrast;
    // This palette comes from the test parameter, while the tokens below follow the scheme in
    // force. The contrasts mean something only while the two agree.
    const QPalette palette = QBAppearance::standardPalette(GetParam());
    const QColor window = palette.color(QPalette::Window), base = palette.color(QPalette::Base);
    // Tests the formula itself before relying on it. Black on white is the largest possible ratio:
    // (1 + 0.05) / (0 + 0.05) = 21.
    EXPECT_NEAR(contrast(Qt::white, Qt::black), 21.0, 0.01);
    // Outlines of unchecked boxes and switches: 3:1 on the window and in fields.
    EXPECT_GE(contrast(QBControlColor::outline(), window), 3.0);
    EXPECT_GE(contrast(QBControlColor::outline(), base), 3.0);
    // Text: 4.5:1 (WCAG AA) for Stop, the chosen side of a switch and the other side.
    EXPECT_GE(contrast(QBControlColor::dangerText(), window), 4.5);
    // Both colours are fixed, so this pair has the same ratio in either scheme.
    EXPECT_GE(contrast(Qt::white, QBColor::accentDeep()), 4.5);
    EXPECT_GE(contrast(palette.color(QPalette::WindowText), window), 4.5);
    EXPECT_GE(contrast(palette.color(QPalette::Text), base), 4.5);
}

INSTANTIATE_TEST_SUITE_P(Schemes, QBColorSchemes, ::testing::Values(ColorScheme::light, ColorScheme::dark), schemeName);

TEST(QBAppearance, SchemeSources)
{
    // Of the values tried, 1 is dark and 2 is light. 0, which states no preference, and the
    // undefined 7 give no scheme at all rather than light, so a caller can ask another source.
    EXPECT_EQ(QBAppearance::schemeOfPortalValue(1), ColorScheme::dark);
    EXPECT_EQ(QBAppearance::schemeOfPortalValue(2), ColorScheme::light);
    EXPECT_EQ(QBAppearance::schemeOfPortalValue(0), std::nullopt);
    EXPECT_EQ(QBAppearance::schemeOfPortalValue(7), std::nullopt);
    // Each standard palette must be recognised as the scheme it was made for, since the palette
    // decides whenever no scheme is forced.
    EXPECT_EQ(QBAppearance::schemeOfPalette(QBAppearance::standardPalette(ColorScheme::dark)), ColorScheme::dark);
    EXPECT_EQ(QBAppearance::schemeOfPalette(QBAppearance::standardPalette(ColorScheme::light)), ColorScheme::light);
}

TEST(QBAppearance, ForcingASchemeAndPaletteChangesAreAnnounced)
{
    const QPalette before = QApplication::palette();
    QSignalSpy changed(&QBAppearance::instance(), &QBAppearance::changed);
    {
        // Forcing lasts as long as this object, so the block ends it before the palette is tested.
        ForcedScheme dark(ColorScheme::dark);
        EXPECT_TRUE(QBAppearance::instance().isDark());
    }
    // At least one, not exactly one: the start and the end of forcing both fall into this count.
    EXPECT_GE(changed.count(), 1);
    // Without clearing, the signals from forcing would satisfy the next check even if the palette
    // change announced nothing.
    changed.clear();
    QApplication::setPalette(QBAppearance::standardPalette(ColorScheme::dark));
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(QBAppearance::instance().isDark()); // unforced: the palette decides
    QApplication::setPalette(QBAppearance::standardPalette(ColorScheme::light));
    EXPECT_FALSE(QBAppearance::instance().isDark());
    QApplication::setPalette(before);
}

TEST(QBFontTokens, StylesWeightsAndScale)
{
    const qreal body = QBFont::style(QBTextStyle::body).pointSizeF();
    // Body text is exactly the application font's size. The size checks need that font to be set
    // in points, as pointSizeF() returns -1 for a font set in pixels.
    EXPECT_DOUBLE_EQ(body, QApplication::font().pointSizeF());
    EXPECT_GT(QBFont::heroTitle().pointSizeF(), body);
    EXPECT_LT(QBFont::caption().pointSizeF(), body);
    // The second caption may be as large as the first but never larger.
    EXPECT_LE(QBFont::caption2().pointSizeF(), QBFont::caption().pointSizeF());
    EXPECT_LT(QBFont::panelTitle().pointSizeF(), body);

    const std::pair<QFont, QFont::Weight> weights[] = {
        {QBFont::heroTitle(), QFont::DemiBold}, {QBFont::panelTitle(), QFont::DemiBold},
        {QBFont::bodyMedium(), QFont::Medium},  {QBFont::rowTitle(), QFont::DemiBold},
        {QBFont::caption(), QFont::Normal},     {QBFont::caption2(), QFont::Normal},
        {QBFont::chip(), QFont::DemiBold},      {QBFont::chipBold(), QFont::Bold},
        {QBFont::sizeBadge(), QFont::Normal},   {QBFont::sizeBadgeEmphasized(), QFont::DemiBold}};
    for (const auto &[font, weight] : weights)
        EXPECT_EQ(font.weight(), weight) << font.toString().toStdString();
    // These tokens differ from the captions in weight or digits, not in size.
    EXPECT_EQ(QBFont::chip().pointSizeF(), QBFont::caption2().pointSizeF());
    EXPECT_EQ(QBFont::sizeBadge().pointSizeF(), QBFont::caption().pointSizeF());

    // The tokens follow the application font (the user's text size).
    const QFont saved = QApplication::font();
    QFont larger = saved;
    larger.setPointSizeF(saved.pointSizeF() * 2);
    QApplication::setFont(larger);
    // Row titles have the body size, so doubling the application font from, say, 10 to 20 points
    // must give 20 here at once. A size remembered from before would fail.
    EXPECT_DOUBLE_EQ(QBFont::rowTitle().pointSizeF(), larger.pointSizeF());
    QApplication::setFont(saved);
}

TEST(QBFontTokens, SizeBadgeDigitsLineUp)
{
    for (const QFont &font : {QBFont::sizeBadge(), QBFont::sizeBadgeEmphasized()}) {
        const QFontMetricsF metrics(font);
        // The three texts have the same length and differ only in their digits. In a font with
        // proportional digits, a row of ones is usually narrower than a row of eights, so equal
        // widths mean that sizes in a column line up.
        const qreal one = metrics.horizontalAdvance(QStringLiteral("111.11 GB"));
        EXPECT_DOUBLE_EQ(one, metrics.horizontalAdvance(QStringLiteral("888.88 GB")));
        EXPECT_DOUBLE_EQ(one, metrics.horizontalAdvance(QStringLiteral("407.29 GB")));
    }
}
