/*
 * Lays out one win as a scrolling page, built once in the constructor.
 * BiggestWinDetailPresenter::plan() supplies texts, symbols and sizes, the local helpers turn them
 * into labels, panels and rows, and buildActionBar() adds the buttons that run the callbacks. The
 * bar reads the members during construction, so they have to be set before the page is built.
 */
#include "views/shared/BiggestWinDetailView.h"

#include "design/QBDialogKeys.h"

#include "design/QBActionBar.h"
#include "design/QBColor.h"
#include "design/QBDetailHero.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "design/QBPanel.h"
#include "design/QBReclaimControls.h"
#include "design/QBSizeBadge.h"
#include "design/QBSymbolLabel.h"
#include "design/QBWrappingLabel.h"
#include "platform/PlatformTerms.h"
#include "views/shared/BiggestWinDetailPresenter.h"
#include "views/shared/DetailScroll.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QBWrappingLabel *textLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QBWrappingLabel(text, parent);
    label->setObjectName(name);
    // Forces literal display: a file name or path that looks like markup is shown as written and
    // not interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QBPanel *textPanel(const QString &title, const QString &text, const QString &name, QWidget *parent)
{
    auto *panel = new QBPanel(title, nullptr, parent);
    panel->setObjectName(name);
    // The label is named after its panel, so biggestWinDetail.whatItIs contains
    // biggestWinDetail.whatItIs.text.
    panel->addContent(textLabel(text, name + QStringLiteral(".text"), panel));
    return panel;
}

QWidget *breakdownRow(const BiggestWinDetailPresenter::BreakdownRow &row, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QStringLiteral("biggestWinDetail.breakdownRow"));
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(2);
    auto *line = new QHBoxLayout;
    auto *name = textLabel(row.name, QStringLiteral("biggestWinDetail.breakdownName"), widget);
    name->setFont(QBFont::bodyMedium());
    // The name takes all the stretch, which pushes the size badge to the right edge and lines the
    // badges up from row to row.
    line->addWidget(name, 1);
    line->addWidget(new QBSizeBadge(row.sizeText, false, widget), 0, Qt::AlignVCenter);
    column->addLayout(line);
    auto *note = textLabel(row.note, QStringLiteral("biggestWinDetail.breakdownNote"), widget);
    note->setFont(QBFont::style(QBTextStyle::caption));
    // Receives the colour function itself and not a colour computed here, unlike the divider
    // between the rows, whose colour is fixed when the page is built.
    QBPaint::followTextColor(note, QBColor::secondaryText);
    column->addWidget(note);
    return widget;
}

} // namespace

// The callbacks parameter is moved from in the initialiser list, so the body and buildActionBar()
// must go through m_callbacks.
BiggestWinDetailView::BiggestWinDetailView(const ReclaimInsight &insight, const QColor &tint, Callbacks callbacks,
                                           bool reclaimShellRunning, QWidget *parent)
    : QScrollArea(parent), m_insight(insight), m_callbacks(std::move(callbacks)),
      m_reclaimShellRunning(reclaimShellRunning)
{
    DetailScroll::setUp(this, QStringLiteral("biggestWinDetail"));
    // A bar that came and went would change the width left for the page, and the wrapping texts
    // would break their lines anew each time.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    const BiggestWinDetailPresenter::Plan plan = BiggestWinDetailPresenter::plan(insight, tint);
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("biggestWinDetail.page"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto *hero = new QBDetailHero(plan.hero, page);
    hero->setObjectName(QStringLiteral("biggestWinDetail.hero"));
    column->addWidget(hero);
    column->addWidget(textPanel(QStringLiteral("What is this?"), plan.whatItIs, QStringLiteral("biggestWinDetail.whatItIs"), page));
    column->addWidget(textPanel(QStringLiteral("Why it showed up"), plan.explanation,
                                QStringLiteral("biggestWinDetail.explanation"), page));

    // This panel gets no title of its own; the tinted row with symbol and text is added as its
    // first content instead.
    auto *safety = new QBPanel(std::nullopt, nullptr, page);
    safety->setObjectName(QStringLiteral("biggestWinDetail.safety"));
    auto *safetyTitleRow = new QWidget(safety);
    auto *titleLayout = new QHBoxLayout(safetyTitleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(6);
    const QFont headline = QBFont::style(QBTextStyle::body, QFont::DemiBold);
    titleLayout->addWidget(new QBSymbolLabel(plan.safetySymbol, tint, headline.pointSizeF(), safetyTitleRow));
    auto *safetyTitle = new QLabel(plan.safetyTitle, safetyTitleRow);
    safetyTitle->setObjectName(QStringLiteral("biggestWinDetail.safetyTitle"));
    safetyTitle->setFont(headline);
    // palette() gives read-only access, so a copy is changed and set back. WindowText is the role
    // a QLabel draws its text with.
    QPalette titlePalette = safetyTitle->palette();
    titlePalette.setColor(QPalette::WindowText, tint);
    safetyTitle->setPalette(titlePalette);
    titleLayout->addWidget(safetyTitle);
    titleLayout->addStretch(1);
    safety->addContent(safetyTitleRow);
    safety->addContent(textLabel(plan.verdict, QStringLiteral("biggestWinDetail.verdict"), safety));
    auto *hint = textLabel(plan.actionHint, QStringLiteral("biggestWinDetail.actionHint"), safety);
    hint->setFont(QBFont::style(QBTextStyle::callout));
    QBPaint::followTextColor(hint, QBColor::secondaryText);
    safety->addContent(hint);
    column->addWidget(safety);

    if (!plan.breakdown.isEmpty()) {
        auto *inside = new QBPanel(BiggestWinDetailPresenter::kInsideTitle, nullptr, page);
        inside->setObjectName(QStringLiteral("biggestWinDetail.breakdown"));
        auto *list = new QWidget(inside);
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        // No spacing is needed, as each row brings 6 pixels of margin above and below; a divider
        // thus stands 6 pixels from the content on either side.
        rows->setSpacing(0);
        for (const auto &row : plan.breakdown) {
            rows->addWidget(breakdownRow(row, list));
            if (row.dividerBelow) {
                auto *divider = new QFrame(list);
                divider->setObjectName(QStringLiteral("biggestWinDetail.breakdownDivider"));
                divider->setFrameShape(QFrame::HLine);
                // A plain line is drawn in the palette's WindowText colour, which is why that role
                // is set below; a raised or sunken one would use other roles.
                divider->setFrameShadow(QFrame::Plain);
                QPalette dividerPalette = divider->palette();
                dividerPalette.setColor(QPalette::WindowText, QBColor::withOpacity(QBColor::secondaryText(), 0.3));
                divider->setPalette(dividerPalette);
                rows->addWidget(divider);
            }
        }
        list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        inside->addContent(list);
        column->addWidget(inside);
    }

    auto *pathPanel = new QBPanel(QStringLiteral("Path"), nullptr, page);
    pathPanel->setObjectName(QStringLiteral("biggestWinDetail.pathPanel"));
    auto *path = textLabel(plan.path, QStringLiteral("biggestWinDetail.path"), pathPanel);
    QFont mono = QBFont::style(QBTextStyle::caption);
    // The families are tried in order; the style hint guides the choice of a substitute if neither
    // is found.
    mono.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    mono.setStyleHint(QFont::Monospace);
    path->setFont(mono);
    // Lets the user select the path and copy it, which a label does not allow by default.
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pathPanel->addContent(path);
    column->addWidget(pathPanel);

    column->addWidget(buildActionBar(page));
    // Takes up spare height, so the panels stay together at the top when the pane is taller than
    // the page.
    column->addStretch(1);
    // Hands ownership of the page to the scroll area. This comes last because QScrollArea wants
    // the widget's layout in place before it is set.
    setWidget(page);
}

// Returns the widget to put at the end of the column: the bar alone, or a holder with the bar
// above the reclaim controls when the win has a remover. The insight, the callbacks and the
// running flag must already be stored, as all three shape the controls.
QWidget *BiggestWinDetailView::buildActionBar(QWidget *parent)
{
    auto *bar = new QBActionBar(parent);
    bar->setObjectName(QStringLiteral("biggestWinDetail.actions"));
    auto addButton = [&](const QString &title, const QString &name, const std::function<void()> &action) {
        auto *button = new QPushButton(title, bar);
        button->setObjectName(name);
        // Inside a dialog push buttons are auto-default, and a focused one would answer Return in
        // place of the preferred remover.
        button->setAutoDefault(false);
        // The handler keeps its own copy of the action. If the callback is unset, the button is
        // still shown and a click does nothing.
        connect(button, &QPushButton::clicked, this, [action] {
            if (action)
                action();
        });
        bar->addWidget(button);
    };
    addButton(PlatformTerms::showInFileManager, QStringLiteral("biggestWinDetail.reveal"), m_callbacks.onReveal);
    addButton(QStringLiteral("Open related list"), QStringLiteral("biggestWinDetail.openRelatedList"),
              m_callbacks.onOpenRelatedList);
    bar->addStretch();
    // reclaimControls() takes the callbacks by value, so it moves from copies and the members stay
    // usable.
    const ReclaimControlsConfig config = BiggestWinDetailPresenter::reclaimControls(
        m_insight, offersTrash(), m_reclaimShellRunning, m_callbacks.onReclaimShell, m_callbacks.onTrash);
    // A remover's label can be long: its controls take a line of their own
    // rather than push the pane wider than the column.
    QWidget *holder = bar;
    if (config.preferredTitle) {
        holder = new QWidget(parent);
        auto *rows = new QVBoxLayout(holder);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(8);
        bar->setParent(holder);
        rows->addWidget(bar);
    }
    auto *controls = new QBReclaimControls(config, holder);
    controls->setObjectName(QStringLiteral("biggestWinDetail.reclaimControls"));
    // The stretch added above puts the controls at the bar's right end; in the holder the
    // alignment does the same.
    if (holder == bar)
        bar->addWidget(controls);
    else
        static_cast<QVBoxLayout *>(holder->layout())->addWidget(controls, 0, Qt::AlignRight);
    // A default button answers Return only inside a dialog: the detail binds
    // the key itself while the preferred remover can run.
    if (config.preferredTitle && config.onPreferred && !config.preferredDisabled)
        QBDialogKeys::bindEnter(this, QStringLiteral("biggestWinDetail.returnShortcut"), config.onPreferred);
    return holder;
}
