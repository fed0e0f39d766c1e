// The design components in their states, and a sheet of every registered
// symbol.
#include "design/DiskUsageRing.h"
#include "design/QBActionBar.h"
#include "design/QBChip.h"
#include "design/QBColor.h"
#include "design/QBDetailHero.h"
#include "design/QBEmptyState.h"
#include "design/QBFileIcon.h"
#include "design/QBFont.h"
#include "design/QBIconWell.h"
#include "design/QBListMetricBar.h"
#include "design/QBPanel.h"
#include "design/QBReclaimControls.h"
#include "design/QBSizeBadge.h"
#include "design/QBSymbolLabel.h"
#include "design/QBSymbols.h"
#include "screenshots/ScreenshotState.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Small secondary text, used beside the meters and under the symbols. The colour is read when the
// label is built, so it belongs to the scheme in force at that moment.
QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(QBFont::caption2());
    // palette() gives a read-only view, so a copy is changed and set back. WindowText is the role
    // a QLabel draws its text with.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QBColor::secondaryText());
    label->setPalette(p);
    return label;
}

// Shows one colour in two uses, as a chip and as a metric bar at 0.7, so that both tint and fill
// can be judged.
QWidget *swatch(const QString &name, const QColor &color)
{
    auto *box = new QWidget;
    // Giving the box to the layout's constructor installs the layout, and widgets added later
    // become children of the box, which then deletes them.
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto *chip = new QBChip(name, QStringLiteral("circle"), color);
    column->addWidget(chip);
    column->addWidget(new QBListMetricBar(0.7, color));
    return box;
}

QWidget *tokensPanel()
{
    auto *panel = new QBPanel(QStringLiteral("Colours and fonts"));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);
    // A plain local and not a static: the gallery is built once for light and once for dark, and a
    // static array would keep the colours of whichever came first.
    const std::pair<const char *, QColor> colors[] = {
        {"accent", QBColor::accent()},   {"accentDeep", QBColor::accentDeep()}, {"safe", QBColor::safe()},
        {"review", QBColor::review()},   {"danger", QBColor::danger()},         {"info", QBColor::info()},
        {"neutral", QBColor::neutral()}, {"primaryText", QBColor::primaryText()},
        {"secondaryText", QBColor::secondaryText()}};
    int i = 0;
    for (const auto &[name, color] : colors) {
        // Fills rows of five. Index 7, primaryText, lands in row 1, column 2; the nine colours
        // make a row of five and a row of four.
        grid->addWidget(swatch(QString::fromLatin1(name), color), i / 5, i % 5);
        ++i;
    }
    // addContent is given a widget here and in the other panels, so a bare layout is first wrapped
    // in a plain one.
    auto *tokens = new QWidget;
    tokens->setLayout(grid);
    panel->addContent(tokens);
    // Each font is shown by its own name. The size badge entry also carries digits, a comma and a
    // point, the characters that font has to set.
    const std::pair<const char *, QFont> fonts[] = {
        {"heroTitle", QBFont::heroTitle()}, {"panelTitle", QBFont::panelTitle()}, {"bodyMedium", QBFont::bodyMedium()},
        {"rowTitle", QBFont::rowTitle()},   {"caption", QBFont::caption()},       {"caption2", QBFont::caption2()},
        {"chip", QBFont::chip()},           {"sizeBadge 1,234.56 GB", QBFont::sizeBadge()}};
    auto *fontRow = new QHBoxLayout;
    fontRow->setSpacing(14);
    for (const auto &[name, font] : fonts) {
        auto *label = new QLabel(QString::fromLatin1(name));
        label->setFont(font);
        // Baseline alignment puts the different font sizes on one line of writing; centring would
        // let them drift up and down.
        fontRow->addWidget(label, 0, Qt::AlignBaseline);
    }
    fontRow->addStretch();
    auto *fontBox = new QWidget;
    fontBox->setLayout(fontRow);
    panel->addContent(fontBox);
    return panel;
}

// One row that runs from icons to badges to chips, with the unusual inputs next to the ordinary
// ones so that a fallback is easy to compare.
QWidget *iconsPanel()
{
    auto *panel = new QBPanel(QStringLiteral("Wells, file icons, badges and chips"));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    // The same well at three sizes, 28, 36 and 44, each with another symbol and colour.
    row->addWidget(new QBIconWell(QStringLiteral("hammer.fill"), QBColor::forCategory(QStringLiteral("xcode")), 28));
    row->addWidget(new QBIconWell(QStringLiteral("shippingbox.fill"), QBColor::info(), 36));
    row->addWidget(new QBIconWell(QStringLiteral("exclamationmark.triangle.fill"), QBColor::review(), 44));
    row->addWidget(new QBFileIcon(QStringLiteral("asset:ToolMise"), QStringLiteral("terminal"), QBColor::accent(), 36, true));
    row->addWidget(new QBFileIcon(QStringLiteral("asset:ToolJava"), QStringLiteral("cup.and.saucer"), QBColor::accent(), 36, true));
    row->addWidget(new QBFileIcon(QStringLiteral("asset:ToolTemurin"), QStringLiteral("cup.and.saucer"), QBColor::accent(), 36, true));
    // Three cases without a usable image: a path to a file that is not there, no path at all, and
    // no path together with a made-up symbol name.
    row->addWidget(new QBFileIcon(QStringLiteral("/no/such/file.png"), QStringLiteral("shippingbox.fill"), QBColor::info(), 28, true));
    row->addWidget(new QBFileIcon(std::nullopt, QStringLiteral("folder.fill"), QBColor::accent(), 28, false));
    row->addWidget(new QBFileIcon(std::nullopt, QStringLiteral("no.such.symbol"), QBColor::danger(), 28, true));
    // From here on items are centred vertically. Without the alignment the layout would be free to
    // stretch them to the height of the 44-pixel well.
    row->addWidget(new QBSymbolLabel(QStringLiteral("checkmark.shield.fill"), QBColor::safe(), 14), 0, Qt::AlignVCenter);
    row->addSpacing(8);
    row->addWidget(new QBSizeBadge(QStringLiteral("1.23 GB"), false), 0, Qt::AlignVCenter);
    row->addWidget(new QBSizeBadge(QStringLiteral("987.6 MB"), true), 0, Qt::AlignVCenter);
    row->addWidget(new QBChip(QStringLiteral("Safe to remove"), QStringLiteral("checkmark"), QBColor::safe()), 0, Qt::AlignVCenter);
    row->addWidget(new QBChip(QStringLiteral("Orphan"), QStringLiteral("sparkles"), QBColor::review()), 0, Qt::AlignVCenter);
    // A chip without a symbol, to show how the text sits when nothing precedes it.
    row->addWidget(new QBChip(QStringLiteral("Keep"), std::nullopt, QBColor::danger()), 0, Qt::AlignVCenter);
    row->addStretch();
    auto *box = new QWidget;
    box->setLayout(row);
    panel->addContent(box);
    return panel;
}

// Shows one set of reclaim controls in five variants, then bars and rings over a range of values.
// The callbacks do nothing, so the buttons have something to call without side effects.
QWidget *reclaimPanel()
{
    auto *panel = new QBPanel(QStringLiteral("Reclaim controls and meters"));
    const auto noop = [] {};
    QBReclaimControls::Config preferred;
    preferred.preferredTitle = QStringLiteral("Uninstall with brew");
    preferred.onPreferred = noop;
    preferred.preferredIsDefault = true;
    preferred.showTrash = true;
    preferred.trashTitleWhenPreferred = QStringLiteral("Move to Trash (last resort)");
    preferred.trashTitleAlone = QStringLiteral("Move to Trash");
    preferred.trashHelpWhenPreferred = QStringLiteral("Other ways to remove it");
    preferred.onTrash = noop;
    // The variants are copies, each taken from an earlier one. A field set on `preferred` after
    // this line would be missing here and would reach only the copies made later.
    QBReclaimControls::Config iconOnly = preferred;
    iconOnly.iconOnly = true;
    QBReclaimControls::Config trashOnly = preferred;
    // Only the title is cleared; the callback and the texts for the preferred case stay set. The
    // variant thus shows how the control behaves when the title alone is absent.
    trashOnly.preferredTitle.reset();
    QBReclaimControls::Config trashIcon = trashOnly;
    trashIcon.iconOnly = true;
    // Starts again from `preferred`, so both actions are present and both are disabled.
    QBReclaimControls::Config disabled = preferred;
    disabled.preferredDisabled = true;
    disabled.trashDisabled = true;

    auto *bar = new QBActionBar;
    // The braces copy the five configurations into a temporary list that lives as long as the
    // loop. A dot follows every control, the last one included.
    for (const auto &config : {preferred, iconOnly, trashOnly, trashIcon, disabled}) {
        bar->addWidget(new QBReclaimControls(config));
        auto *divider = new QLabel(QStringLiteral("·"));
        bar->addWidget(divider);
    }
    bar->addStretch();
    panel->addContent(bar);

    auto *meters = new QHBoxLayout;
    meters->setSpacing(18);
    auto *bars = new QVBoxLayout;
    bars->setSpacing(8);
    // -0.2 and 1.4 lie outside 0 to 1 on purpose, so the picture shows what a bar draws for values
    // below empty and above full.
    for (double f : {-0.2, 0.0, 0.33, 0.8, 1.4}) {
        auto *line = new QHBoxLayout;
        auto *label = caption(QString::number(f));
        // A fixed width makes all bars start at the same place, whether the caption reads "0" or
        // "-0.2".
        label->setFixedWidth(34);
        line->addWidget(label);
        line->addWidget(new QBListMetricBar(f, QBColor::forCategory(QStringLiteral("node"))), 1);
        bars->addLayout(line);
    }
    meters->addLayout(bars, 1);
    // The rings get the same treatment: empty, three levels between, and 1.4 for a value above
    // full.
    for (double f : {0.0, 0.456, 0.76, 0.91, 1.4})
        meters->addWidget(new DiskUsageRing(f, 7, 64));
    auto *meterBox = new QWidget;
    meterBox->setLayout(meters);
    panel->addContent(meterBox);
    return panel;
}

// Three heroes that differ in which optional fields are filled: a long path with a chip, an icon
// with a link, and a long title with almost everything else left out.
QWidget *heroes()
{
    auto *column = new QVBoxLayout;
    column->setSpacing(12);
    QBDetailHero::Content project;
    project.title = QStringLiteral("weather-station-dashboard");
    // Long enough to outgrow the column, which shows how the subtitle deals with too little room.
    project.subtitle = QStringLiteral("/home/dev/Projects/clients/northwind/weather-station-dashboard/packages/"
                                      "frontend-application/src/components");
    project.systemImage = QStringLiteral("chevron.left.forwardslash.chevron.right");
    project.color = QBColor::forProjectKind(ProjectKind::node);
    project.sizeText = QStringLiteral("2.41 GB");
    project.chip = QStringLiteral("Review");
    project.chipImage = QStringLiteral("exclamationmark.triangle");
    project.chipColor = QBColor::review();
    column->addWidget(new QBDetailHero(project));

    // Has a chip but sets no chip colour, and a link but no label for it, so the defaults of both
    // are what is drawn.
    QBDetailHero::Content tool;
    tool.title = QStringLiteral("mise");
    tool.subtitle = QStringLiteral("~/.local/share/mise");
    tool.systemImage = QStringLiteral("terminal");
    tool.color = QBColor::accent();
    tool.sizeText = QStringLiteral("812.4 MB");
    tool.chip = QStringLiteral("Orphan");
    tool.chipImage = QStringLiteral("sparkles");
    tool.iconPath = QStringLiteral("asset:ToolMise");
    tool.websiteURL = QUrl(QStringLiteral("https://example.org/docs/install"));
    column->addWidget(new QBDetailHero(tool));

    // The reverse of the hero above: a link with its own label, but no size and no chip, and an
    // empty subtitle under a title that has to wrap.
    QBDetailHero::Content plain;
    plain.title = QStringLiteral("Android virtual device with a rather long name that has to wrap onto another line");
    plain.subtitle = QString();
    plain.systemImage = QStringLiteral("smartphone");
    plain.color = QBColor::forCategory(QStringLiteral("android"));
    plain.iconPath = QStringLiteral("asset:ToolJava");
    plain.websiteURL = QUrl(QStringLiteral("https://developer.example.com"));
    plain.websiteLabel = QStringLiteral("Website");
    column->addWidget(new QBDetailHero(plain));
    auto *box = new QWidget;
    box->setLayout(column);
    return box;
}

QWidget *emptyStates()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *withAction = new QBPanel;
    withAction->addContent(new QBEmptyState(QStringLiteral("No scan yet"), QStringLiteral("magnifyingglass"),
                                            QStringLiteral("Scan your home folder to see where the space goes and "
                                                           "what can safely be given back."),
                                            QStringLiteral("Start Scan"), [] {}));
    auto *without = new QBPanel;
    // A button title with a null callback. The title's wording states what to look for: it should
    // not appear in the picture.
    without->addContent(new QBEmptyState(QStringLiteral("Nothing installed"), QStringLiteral("shippingbox"),
                                         QStringLiteral("No package manager reported anything installed."),
                                         QStringLiteral("Never shown"), nullptr));
    row->addWidget(withAction, 1);
    row->addWidget(without, 1);
    auto *box = new QWidget;
    box->setLayout(row);
    return box;
}

// Takes its list from the symbol registry, so a newly registered symbol appears here without a
// change to this code.
QWidget *symbolSheet()
{
    auto *panel = new QBPanel(QStringLiteral("Symbols"));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    const QStringList names = QBSymbols::names();
    const int columns = 8;
    for (int i = 0; i < names.size(); ++i) {
        auto *cell = new QWidget;
        auto *line = new QHBoxLayout(cell);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        auto *icon = new QLabel;
        // Every third symbol is drawn in the accent colour. With eight columns the accents shift
        // from row to row: columns 0, 3 and 6, then 1, 4 and 7.
        icon->setPixmap(QBSymbols::pixmap(names[i], i % 3 == 0 ? QBColor::accent() : QBColor::primaryText(), 20));
        line->addWidget(icon);
        auto *label = caption(names[i]);
        // Keeps the full name reachable, since the visible text may be cut in the middle.
        label->setToolTip(names[i]);
        label->setFixedWidth(112);
        // Must come after the font is set, which caption has done, because elidedText measures
        // with the label's current font. The limit equals the fixed width above; change both
        // together.
        label->setText(label->fontMetrics().elidedText(names[i], Qt::ElideMiddle, 112));
        line->addWidget(label);
        grid->addWidget(cell, i / columns, i % columns);
    }
    auto *box = new QWidget;
    box->setLayout(grid);
    panel->addContent(box);
    return panel;
}

QWidget *gallery()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("componentsGallery"));
    root->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    auto *left = new QVBoxLayout;
    left->setSpacing(12);
    left->addWidget(tokensPanel());
    left->addWidget(iconsPanel());
    left->addWidget(reclaimPanel());
    left->addStretch();
    // The wide panels on the left get three parts of the width and the heroes and empty states
    // two.
    top->addLayout(left, 3);
    auto *right = new QVBoxLayout;
    right->addWidget(heroes());
    right->addWidget(emptyStates());
    right->addStretch();
    top->addLayout(right, 2);
    layout->addLayout(top);
    layout->addWidget(symbolSheet());
    // Comes last because the size hint depends on everything added above. The width is fixed at
    // 1500 and only the height follows the content.
    root->resize(1500, root->sizeHint().height());
    return root;
}

const ScreenshotState light("components-light", ColorScheme::light, gallery);
const ScreenshotState dark("components-dark", ColorScheme::dark, gallery);
} // namespace
