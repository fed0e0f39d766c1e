/*
 * Checks the shared design widgets one by one: which symbol, colour, text and optional parts they
 * show, how they measure themselves, and how they wrap or shorten long text. Colours are read from
 * the scheme in force at the moment of the call, so an expected value holds only for the scheme it
 * was taken in. Sizes are derived from font metrics rather than fixed numbers, which keeps the
 * checks independent of the installed font. Where measuring and drawing could disagree, a widget
 * is rendered into a transparent image and its pixels are read back.
 */
#include "DesignTestSupport.h"
#include "design/QBBrandMark.h"
#include "design/QBChip.h"
#include "design/QBColor.h"
#include "design/QBDetailHero.h"
#include "design/QBElidingButton.h"
#include "design/QBEmptyState.h"
#include "design/QBFileIcon.h"
#include "design/QBHeroIcon.h"
#include "design/QBIconCache.h"
#include "design/QBIconWell.h"
#include "design/QBLinkButton.h"
#include "design/QBMiddleElidedLabel.h"
#include "design/QBMnemonics.h"
#include "design/QBPaint.h"
#include "design/QBPanel.h"
#include "design/QBSizeBadge.h"
#include "design/QBSymbolLabel.h"
#include "design/QBText.h"
#include "design/QBWrappingLabel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>
#include <QtMath>
#include <QVBoxLayout>

// Adds nothing to its base; it gives the tests below a suite name of their own, under which they
// run once in the light and once in the dark scheme.
class ComponentSchemes : public SchemeTest
{
};

TEST_P(ComponentSchemes, SymbolNamesAndSchemeColours)
{
    const bool dark = GetParam() == ColorScheme::dark;
    QBIconWell well(QStringLiteral("hammer.fill"), QBColor::info(), 28);
    EXPECT_EQ(well.property("symbolName").toString(), "hammer.fill");
    EXPECT_EQ(well.size(), QSize(28, 28));
    EXPECT_NEAR(QBIconWell::fillColor(QBColor::info()).alphaF(), dark ? 0.26 : 0.13, 0.005);
    EXPECT_NEAR(QBIconWell::edgeColor(QBColor::info()).alphaF(), dark ? 0.38 : 0.10, 0.005);
    // rgb() leaves the alpha out, so this compares the tint alone: the fill is the given colour
    // made translucent, not a different shade.
    EXPECT_EQ(QBIconWell::fillColor(QBColor::info()).rgb(), QBColor::info().rgb());
    EXPECT_EQ(QBBrandMark::tileColor(), dark ? QColor::fromRgbF(0.90f, 0.93f, 0.92f) : QColor::fromRgbF(0.96f, 0.97f, 0.96f));

    QBChip chip(QStringLiteral("Orphan"), QStringLiteral("sparkles"), QBColor::review());
    EXPECT_EQ(chip.property("symbolName").toString(), "sparkles");
    QBEmptyState empty(QStringLiteral("Nothing here"), QStringLiteral("shippingbox"), QStringLiteral("Message"));
    EXPECT_EQ(empty.property("symbolName").toString(), "shippingbox");
    QBFileIcon icon(std::nullopt, QStringLiteral("folder.fill"), QBColor::accent(), 24, true);
    EXPECT_EQ(icon.property("symbolName").toString(), "folder.fill");
    QBSymbolLabel symbol(QStringLiteral("lock.shield"), QBColor::safe(), 13);
    EXPECT_EQ(symbol.property("symbolName").toString(), "lock.shield");

    QBSizeBadge plain(QStringLiteral("1.2 GB"), false), emphasized(QStringLiteral("1.2 GB"), true);
    EXPECT_EQ(plain.textColor(), QBColor::secondaryText());
    EXPECT_EQ(emphasized.textColor(), QBColor::primaryText());
    EXPECT_EQ(emphasized.textColor().lightnessF() > 0.5, dark);

    // A well drawn in the scheme: its corner is empty, its middle tinted
    // stronger in the dark scheme.
    QImage image(28, 28, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Drawing children only leaves out the window background, which would otherwise fill the
    // corner that has to stay empty.
    well.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    // The point is at half height but near the left edge, beside the symbol rather than on it. The
    // expected alpha is about 66 of 255 in the dark scheme and about 33 in the light one.
    EXPECT_NEAR(qAlpha(image.pixel(4, 14)), dark ? 0.26 * 255 : 0.13 * 255, 3);

    // A chip as a delegate paints it: a capsule of its colour at 12 %.
    const QSize chipSize = QBChip::chipSize(QStringLiteral("Orphan"), QStringLiteral("sparkles"));
    // Ten extra pixels each way leave a margin of five around the chip, so (2, 2) lies outside it.
    QImage row(chipSize + QSize(10, 10), QImage::Format_ARGB32_Premultiplied);
    row.fill(Qt::transparent);
    {
        // The painter has to end before the pixels are read, hence the block of its own.
        QPainter painter(&row);
        QBChip::paintChip(&painter, QPointF(5, 5), QStringLiteral("Orphan"), QStringLiteral("sparkles"), QBColor::review());
    }
    EXPECT_EQ(qAlpha(row.pixel(2, 2)), 0);
    // Half the chip's height in from the left is where the round end turns into the straight edge.
    // One pixel below the top, that spot shows the fill without symbol or text; 12 % of 255 is
    // about 31.
    EXPECT_NEAR(qAlpha(row.pixel(5 + chipSize.height() / 2, 6)), 0.12 * 255, 3);
}

INSTANTIATE_TEST_SUITE_P(Schemes, ComponentSchemes, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         schemeName);

// A long button title in a narrow column ends with an ellipsis and offers
// the whole title as a tooltip, instead of widening the column.
TEST(QBElidingButton, ShortensItsTitleOnlyWhenSqueezed)
{
    QWidget column;
    auto *layout = new QVBoxLayout(&column);
    auto *button = new QBElidingButton(QStringLiteral("Remove… (flatpak uninstall --user org.example.Notes)"), &column);
    layout->addWidget(button, 0, Qt::AlignLeft);
    // The layout may squeeze the button down to its minimum hint, so this must be far below the
    // ideal width for shortening to happen at all.
    EXPECT_LT(button->minimumSizeHint().width(), button->sizeHint().width() / 2);

    // The 40 pixels on top of the ideal width make room for the layout's margins.
    column.resize(button->sizeHint().width() + 40, 80);
    column.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(button->shownText(), button->text());
    button->grab(); // paints
    EXPECT_TRUE(button->toolTip().isEmpty());

    column.resize(160, 80);
    QCoreApplication::processEvents();
    EXPECT_LE(button->width(), 160);
    EXPECT_TRUE(button->shownText().endsWith(QChar(0x2026))) << button->shownText().toStdString();
    // Without its last character, the ellipsis, the shown text has to be a plain beginning of the
    // full title.
    EXPECT_TRUE(button->text().startsWith(button->shownText().chopped(1)));
    // The tooltip is checked only after a paint, here as in the other two states.
    button->grab();
    EXPECT_EQ(button->toolTip(), button->text());

    // Given room again, the title is whole and the tooltip goes.
    column.resize(button->sizeHint().width() + 40, 80);
    QCoreApplication::processEvents();
    button->grab();
    EXPECT_EQ(button->shownText(), button->text());
    EXPECT_TRUE(button->toolTip().isEmpty());
}

TEST(QBSizeBadge, KeepsItsIdealWidth)
{
    QBSizeBadge badge(QStringLiteral("999.99 GB"), true);
    EXPECT_EQ(badge.minimumSizeHint(), badge.sizeHint());
    EXPECT_EQ(badge.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    const QFontMetrics fm(badge.textFont());
    // The badge adds 16 pixels to the width of its text and 6 to the height, so a text 70 pixels
    // wide gives a badge of 86.
    EXPECT_EQ(badge.sizeHint().width(), fm.horizontalAdvance(badge.text()) + 16);
    EXPECT_EQ(badge.sizeHint().height(), fm.height() + 6);
}

TEST(QBFileIcon, FallsBackLikeAnIconWithoutAPath)
{
    QBIconCache cache;
    // A null image stands for a desktop that has no icon to give, so the results don't depend on
    // the icons of the machine running the test.
    cache.setWorkspaceIcon([](const QString &, int) { return QImage(); });
    const auto shown = [&](const std::optional<QString> &path, bool well) {
        return QBFileIcon(path, QStringLiteral("shippingbox.fill"), QBColor::info(), 28, well, nullptr, &cache).shown();
    };
    using Shown = QBFileIcon::Shown;
    // With no usable image the flag decides: a symbol in a well when it is set, the bare symbol
    // otherwise. A missing path, a missing file and an unknown asset all end there.
    EXPECT_EQ(shown(std::nullopt, true), Shown::well);
    EXPECT_EQ(shown(std::nullopt, false), Shown::bareSymbol);
    EXPECT_EQ(shown(QStringLiteral("/no/such/icon.png"), true), Shown::well);
    EXPECT_EQ(shown(QStringLiteral("asset:NoSuchAsset"), false), Shown::bareSymbol);
    // Only the brand-mark asset sits on a tile; other assets are plain images.
    EXPECT_EQ(shown(QStringLiteral("asset:ToolMise"), true), Shown::brandMark);
    EXPECT_EQ(shown(QStringLiteral("asset:ToolJava"), true), Shown::image);
}

TEST(QBDetailHero, LinkLabelsAndChipColour)
{
    // The label wins when it has text. A null string counts as no label, and the host is used
    // instead; an address without a host, such as a mail address, is shown in full.
    const struct {
        const char *url;
        std::optional<QString> label;
        const char *expected;
    } cases[] = {
        {"https://example.org/docs", std::nullopt, "example.org"},
        {"https://example.org/docs", QStringLiteral("Website"), "Website"},
        {"https://example.org/docs", QString(), "example.org"},
        {"mailto:someone@example.org", std::nullopt, "mailto:someone@example.org"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QBDetailHero::linkLabel(QUrl(QString::fromUtf8(c.url)), c.label), QString::fromUtf8(c.expected)) << c.url;

    QBDetailHero::Content content;
    content.color = QBColor::accent();
    EXPECT_EQ(QBDetailHero::chipColor(content), QBColor::accent());
    // Until a chip colour is set, the chip takes the colour of the whole content.
    content.chipColor = QBColor::review();
    EXPECT_EQ(QBDetailHero::chipColor(content), QBColor::review());
}

TEST(QBDetailHero, ShowsOnlyTheRowsItHas)
{
    QBIconCache cache;
    QBDetailHero::Content content;
    content.title = QStringLiteral("<b>not markup</b>");
    // The subtitle is set but null, which has to give no row, just like a value that was never
    // set.
    content.subtitle = QString();
    content.systemImage = QStringLiteral("terminal");
    content.color = QBColor::accent();
    {
        QBDetailHero hero(content, nullptr, &cache);
        EXPECT_EQ(hero.property("symbolName").toString(), "terminal");
        EXPECT_EQ(hero.findChild<QWidget *>(QStringLiteral("heroSubtitle")), nullptr);
        EXPECT_EQ(hero.findChild<QWidget *>(QStringLiteral("heroSize")), nullptr);
        EXPECT_EQ(hero.findChild<QWidget *>(QStringLiteral("heroChip")), nullptr);
        EXPECT_EQ(hero.findChild<QWidget *>(QStringLiteral("heroLink")), nullptr);
        auto *title = hero.findChild<QLabel *>(QStringLiteral("heroTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->textFormat(), Qt::PlainText);
        EXPECT_EQ(hero.findChild<QBHeroIcon *>()->shown(), QBHeroIcon::Shown::symbol);
    }
    content.subtitle = QStringLiteral("~/.local/share/mise");
    content.sizeText = QStringLiteral("812.4 MB");
    content.chip = QStringLiteral("Orphan");
    content.iconPath = QStringLiteral("asset:ToolMise");
    content.websiteURL = QUrl(QStringLiteral("https://example.org/install"));
    QBDetailHero hero(content, nullptr, &cache);
    QUrl opened;
    // The opener takes the place of the real one, so the click below fills a local variable and
    // starts no browser.
    hero.setLinkOpener([&](const QUrl &url) { opened = url; });
    EXPECT_NE(hero.findChild<QWidget *>(QStringLiteral("heroSubtitle")), nullptr);
    auto *chip = hero.findChild<QBChip *>(QStringLiteral("heroChip"));
    ASSERT_NE(chip, nullptr);
    // No chip colour was given, so this also shows the fallback to the content's colour reaching
    // the widget itself.
    EXPECT_EQ(chip->color(), QBColor::accent());
    EXPECT_TRUE(hero.findChild<QBSizeBadge *>(QStringLiteral("heroSize"))->isEmphasized());
    EXPECT_EQ(hero.findChild<QBHeroIcon *>()->shown(), QBHeroIcon::Shown::brandMark);
    auto *link = hero.findChild<QBLinkButton *>(QStringLiteral("heroLink"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), "example.org");
    EXPECT_EQ(link->toolTip(), "https://example.org/install");
    link->click();
    EXPECT_EQ(opened, content.websiteURL);
}

TEST(QBMiddleElidedLabel, KeepsBothEndsOfALongText)
{
    const QFont font;
    const QString path = QStringLiteral("/home/dev/Projects/clients/northwind/weather-station/packages/frontend/src/"
                                        "components/charts/wind-rose/legend");
    // Twenty wide letters per line, on two lines, is too little for this path, so the middle has
    // to go.
    const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("M")) * 20;
    const QString shown = QBMiddleElidedLabel::elidedText(path, font, width, 2);
    EXPECT_LE(QBMiddleElidedLabel::lineCount(shown, font, width), 2);
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_TRUE(path.startsWith(shown.section(QChar(0x2026), 0, 0)));
    // Everything after the first ellipsis must be the end of the path. A second ellipsis would be
    // part of that piece and fail the check.
    EXPECT_TRUE(path.endsWith(shown.section(QChar(0x2026), 1)));
    EXPECT_EQ(QBMiddleElidedLabel::elidedText(QStringLiteral("~/short"), font, width, 2), "~/short");
}

TEST(QBEmptyState, AButtonOnlyWithTitleAndAction)
{
    int calls = 0;
    const std::function<void()> action = [&] { ++calls; };
    EXPECT_TRUE(QBEmptyState::showsAction(QStringLiteral("Start Scan"), action));
    // A null function converts to an empty one, which counts as no action: a button that does
    // nothing is not shown.
    EXPECT_FALSE(QBEmptyState::showsAction(QStringLiteral("Start Scan"), nullptr));
    EXPECT_FALSE(QBEmptyState::showsAction(std::nullopt, action));

    QBEmptyState without(QStringLiteral("T"), QStringLiteral("magnifyingglass"), QStringLiteral("M"),
                         QStringLiteral("Start Scan"), nullptr);
    EXPECT_EQ(without.actionButton(), nullptr);
    QBEmptyState with(QStringLiteral("T"), QStringLiteral("magnifyingglass"), QStringLiteral("M"),
                      QStringLiteral("Start Scan"), action);
    ASSERT_NE(with.actionButton(), nullptr);
    EXPECT_EQ(with.actionButton()->text(), "Start Scan");
    EXPECT_GE(with.actionButton()->minimumWidth(), 168);
    with.actionButton()->click();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(with.findChild<QLabel *>(QStringLiteral("emptyStateMessage"))->textFormat(), Qt::PlainText);
}

TEST(QBPanel, TitleAndContent)
{
    QBPanel untitled;
    EXPECT_EQ(untitled.titleLabel(), nullptr);
    // Created without a parent on purpose: the panel adopts the label and deletes it along with
    // itself.
    auto *content = new QLabel(QStringLiteral("content"));
    QBPanel panel(QStringLiteral("Details"), content);
    ASSERT_NE(panel.titleLabel(), nullptr);
    EXPECT_EQ(panel.titleLabel()->text(), "Details");
    EXPECT_EQ(panel.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(content->parentWidget(), &panel);
    EXPECT_EQ(panel.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

TEST(QBText, DataToolTipsShowTheirTextAsWritten)
{
    EXPECT_EQ(QBText::plainToolTip(QStringLiteral("/home/dev/project")), "/home/dev/project");
    const QString markup = QStringLiteral("<b>folder</b> & co");
    const QString tip = QBText::plainToolTip(markup);
    // Qt guesses whether a tooltip is rich text, so text that looks like markup is escaped to
    // appear as written. Only the escaped part is compared, as the tip may wrap it in tags of its
    // own. The ordinary path above passes through unchanged.
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;b&gt;folder&lt;/b&gt; &amp; co"))) << tip.toStdString();
    QBMiddleElidedLabel label(markup);
    EXPECT_EQ(label.toolTip(), tip);
}

// Secondary and warning texts take their colour from the scheme in force, so
// a switch made while they are shown recolours them instead of leaving dark
// text on a dark window.
TEST(ComponentTextColours, FollowASchemeSwitchWhileShown)
{
    ForcedScheme light(ColorScheme::light);
    QBEmptyState empty(QStringLiteral("Nothing here"), QStringLiteral("shippingbox"), QStringLiteral("Message"));
    QBPanel panel(QStringLiteral("Title"));
    QLabel warning;
    // The colour function itself is handed over, not its result, so that it can be asked again
    // after a switch.
    QBPaint::followTextColor(&warning, QBColor::danger);
    const auto textColor = [](const QWidget *widget) { return widget->palette().color(QPalette::WindowText); };
    const QWidget *message = empty.findChild<QWidget *>(QStringLiteral("emptyStateMessage"));
    const QWidget *title = panel.findChild<QWidget *>(QStringLiteral("panelTitle"));
    ASSERT_NE(message, nullptr);
    ASSERT_NE(title, nullptr);
    // Kept from the light scheme, because the same call gives another colour once the dark one is
    // in force.
    const QColor lightSecondary = QBColor::secondaryText();
    EXPECT_EQ(textColor(message), lightSecondary);

    ForcedScheme dark(ColorScheme::dark);
    // If both schemes had the same secondary colour, the checks below would pass without any
    // recolouring.
    ASSERT_NE(QBColor::secondaryText(), lightSecondary);
    EXPECT_EQ(textColor(message), QBColor::secondaryText());
    EXPECT_EQ(textColor(title), QBColor::secondaryText());
    EXPECT_EQ(textColor(&warning), QBColor::danger());
}

TEST(QBWrappingLabel, AWordLongerThanTheColumnBreaksWhereTheLineEndsAndIsDrawnInside)
{
    // A name with no place a line could wrap at, as autostart files are named.
    const QString path = QStringLiteral("vendor_updater_helper_for_legacy_devices_and_printers.desktop");
    QBWrappingLabel plain(path);
    QBWrappingLabel breaking(path);
    breaking.setBreakAnywhere(true);
    // The division rounds down, so three lines can just hold the text at best: a text 400 pixels
    // wide gives a column of 133, and three of those hold 399.
    const int narrow = plain.fontMetrics().horizontalAdvance(path) / 3;
    const int line = plain.fontMetrics().lineSpacing();

    // A plain label keeps the long word on one line, wider than the column.
    EXPECT_LT(plain.heightForWidth(narrow), 2 * line);
    // Broken where lines end: at least three lines, each inside the width.
    EXPECT_GE(breaking.heightForWidth(narrow), 3 * line - 2);
    EXPECT_EQ(breaking.sizeHint().width(), plain.sizeHint().width());
    EXPECT_LE(breaking.minimumSizeHint().width(), narrow);

    breaking.resize(narrow, breaking.heightForWidth(narrow));
    QImage image(breaking.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    breaking.render(&image);
    // Rows are visited from top to bottom, so the last one with any ink stays. It is -1 if nothing
    // was drawn, and past two line heights only if a third line was painted.
    int lowest = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                lowest = y;
    EXPECT_GT(lowest, 2 * line) << "the text was drawn on fewer lines than it was measured for";
}

TEST(QBWrappingLabel, EachLineOfATextStartsALineOfItsOwn)
{
    // An explanation of several sentences, one per line ("… under .nvm." then
    // "Tool status: …"), never runs them together however wide the column.
    const QString text = QStringLiteral("Node versions under .nvm.\nTool status: nvm still installed.");
    for (const bool breakAnywhere : {false, true}) {
        SCOPED_TRACE(breakAnywhere);
        QBWrappingLabel label(text);
        label.setBreakAnywhere(breakAnywhere);
        const int line = label.fontMetrics().lineSpacing();
        // Four times the width of the whole text rules out wrapping, so a second line can come
        // only from the line feed.
        const int wide = 4 * label.fontMetrics().horizontalAdvance(text);
        EXPECT_GE(label.heightForWidth(wide), 2 * line - 2);
        EXPECT_LT(label.heightForWidth(wide), 3 * line);
    }
}

// The lines `text` is laid out in at `width` as the label draws them
// (without the joiners that keep its paths whole).
static QStringList linesOf(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    // Each line starts where the one before it ended, so its width has to be set before the next
    // is created. An invalid line marks the end of the text.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The spaces at the ends of a line go as well, so callers can compare a line's first and
        // last words directly.
        lines << text.mid(line.textStart(), line.textLength()).remove(QChar(0x2060)).trimmed();
    }
    layout.endLayout();
    return lines;
}

// The Go confirmation broke its path after the first slash ("… Move to Trash
// on /" over "home/ux5/go/pkg/mod)."): a label that keeps paths whole moves
// the whole path to the next line, breaks one only where it is longer than
// a line, draws no joiner and copies the text as it is.
TEST(QBWrappingLabel, APathThatFitsALineStartsTheNextLineWhole)
{
    const QString text = QStringLiteral("This is the official remover (safer than Move to Trash on /home/ux5/go/pkg/mod). "
                                        "Sweepstead refreshes the size when the command finishes.");
    QBWrappingLabel label(text);
    const QFontMetricsF metrics(label.font());
    // Room for "… on /h" on the first line, not for the whole path.
    const qreal width = metrics.horizontalAdvance(QStringLiteral("This is the official remover (safer than Move to Trash on /h"));
    const QStringList plain = linesOf(text, label.font(), width);
    // Makes sure the problem occurs at this width without the option; otherwise the checks on the
    // kept path would prove nothing.
    ASSERT_TRUE(plain.first().endsWith(u'/')) << plain.first().toStdString() << " (the line breaker no longer breaks after a slash)";

    label.setKeepsPathsWhole(true);
    EXPECT_NE(label.layoutText(), text);
    // The joiners are the only difference: with them removed the text is the original again.
    EXPECT_EQ(label.layoutText().remove(QChar(0x2060)), text);
    const QStringList kept = linesOf(label.layoutText(), label.font(), width);
    EXPECT_TRUE(kept.first().endsWith(QStringLiteral("Trash on"))) << kept.first().toStdString();
    EXPECT_TRUE(kept.at(1).startsWith(QStringLiteral("/home/ux5/go/pkg/mod)."))) << kept.at(1).toStdString();
    // The height must follow the joined text too, which needs a third line here. The width is
    // rounded up because the call takes whole pixels.
    EXPECT_GE(label.heightForWidth(qCeil(width)), 3 * label.fontMetrics().lineSpacing() - 2);

    // Longer than a line: broken where the line ends, nothing cut.
    const QString longPath = QStringLiteral("Keep /home/ux5/") + QString(80, u'x') + QStringLiteral("/end");
    // The option stays in force for a new text, so it isn't set again.
    label.setText(longPath);
    const QStringList broken = linesOf(label.layoutText(), label.font(), width);
    EXPECT_GE(broken.size(), 2);
    // Spaces are left out on both sides because the lines come back trimmed.
    EXPECT_EQ(broken.join(QString()).remove(u' '), QString(longPath).remove(u' '));

    // "Desktop / Documents" holds no path: nothing is joined.
    label.setText(QStringLiteral("Desktop / Documents / Downloads and/or ~"));
    // A slash between words or standing alone, and a lone tilde, do not make a path.
    EXPECT_EQ(label.layoutText(), label.text());
}

TEST(QBWrappingLabel, ASelectablePathThatBreaksAnywhereCopiesItsWholeTextFromItsMenu)
{
    const QString path = QStringLiteral("/home/u/node_modules/left_pad");
    auto *label = QBWrappingLabel::named(path, QStringLiteral("path"), nullptr, true);
    label->setBreakAnywhere(true);
    EXPECT_EQ(label->contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_EQ(label->actions().size(), 1);
    // Emptied first, so that the text found afterwards can only come from the menu item.
    QApplication::clipboard()->clear();
    label->actions().first()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), path);
    // Switched off and on again (as a row made copyable after it was built): still one Copy item.
    label->setBreakAnywhere(false);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setBreakAnywhere(true);
    EXPECT_EQ(label->actions().size(), 1);
    // The label was made without a parent, so the test owns it.
    delete label;
}

// A menu's items get the first free letter of one of their words, else any
// free letter; an item that has a mnemonic keeps it, "&&" stays a plain
// ampersand, and no two items of the menu share one.
TEST(QBMnemonics, EveryItemOfAMenuGetsALetterOfItsOwn)
{
    QMenu menu;
    for (const char *title : {"Show in Files", "Ignore", "Move to &Trash…", "Open", "Open in list", "Settings && keys",
                              "Sort", "S", "…"})
        menu.addAction(QString::fromUtf8(title));
    // Separators are actions as well, so one is put among the items to show that it is passed
    // over; it is left out of the titles collected below.
    menu.insertSeparator(menu.actions().at(2));
    QBMnemonics::assign(&menu);
    QStringList titles;
    for (const QAction *action : menu.actions())
        if (!action->isSeparator())
            titles << action->text();
    EXPECT_EQ(titles, (QStringList{"&Show in Files", "&Ignore", "Move to &Trash…", "&Open", "Open in &list",
                                   "Settings && &keys", "So&rt", "S", "…"}));
    EXPECT_EQ(QBMnemonics::of(QStringLiteral("E&xport")), u'x');
    // A doubled ampersand is text and not a marker, so this title has no mnemonic.
    EXPECT_TRUE(QBMnemonics::of(QStringLiteral("Keys && certificates")).isNull());
    EXPECT_EQ(QBMnemonics::plain(QStringLiteral("Settings && &keys")), QStringLiteral("Settings & keys"));
    // Assigned again (items retitled, added): the ones given are kept.
    menu.addAction(QStringLiteral("Move"));
    QBMnemonics::assign(&menu);
    // M is still free because the trash item kept its T.
    EXPECT_EQ(menu.actions().last()->text(), QStringLiteral("&Move"));
    EXPECT_EQ(menu.actions().first()->text(), QStringLiteral("&Show in Files"));
}
