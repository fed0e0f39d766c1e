/*
 * Builds the whole project page in the constructor from a finished plan, top to bottom in one
 * column. Nothing updates the widgets afterwards, so changed data needs a new view. Optional plan
 * fields decide which panels exist, while the buttons pass clicks to the stored callbacks. Object
 * names under "projectDetail." identify the parts, and repeated rows share a name.
 */
#include "views/panes/projects/ProjectDetailView.h"

#include "design/QBActionBar.h"
#include "design/QBColor.h"
#include "design/QBDetailHero.h"
#include "design/QBFont.h"
#include "design/QBMiddleElidedLabel.h"
#include "design/QBPaint.h"
#include "design/QBPanel.h"
#include "design/QBSizeBadge.h"
#include "design/QBSymbolLabel.h"
#include "design/QBText.h"
#include "design/QBWrappingLabel.h"
#include "platform/PlatformTerms.h"
#include "views/shared/DetailScroll.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *secondaryLabel(const QString &text, const QString &name, QWidget *parent)
{
    QLabel *label = QBWrappingLabel::named(text, name, parent);
    QBPaint::followTextColor(label, &QBColor::secondaryText);
    return label;
}

// Passing std::nullopt as the title makes a panel without a heading, as the facts and the Flutter
// warning do.
QBPanel *panel(const std::optional<QString> &title, const QString &name, QWidget *parent)
{
    auto *box = new QBPanel(title, nullptr, parent);
    box->setObjectName(name);
    return box;
}

// The click handler keeps its own copy of the action, so the caller's function object need not
// outlive this call. An empty action gives a button that does nothing when clicked. The button is
// also the connection's context, so the handler goes away with it.
QPushButton *button(const QString &title, const QString &name, const std::function<void()> &action, QWidget *parent)
{
    auto *push = new QPushButton(title, parent);
    push->setObjectName(name);
    // Keeps Enter from triggering the button by default if the page ever sits inside a dialog.
    push->setAutoDefault(false);
    QObject::connect(push, &QPushButton::clicked, push, [action] {
        if (action)
            action();
    });
    return push;
}

// Recolours only the button's text, starting from its own palette so that the other colours stay.
// The colour is read once, at the time of the call, unlike the labels that go through
// followTextColor.
void destructive(QPushButton *push)
{
    QPalette palette = push->palette();
    palette.setColor(QPalette::ButtonText, QBColor::danger());
    push->setPalette(palette);
}

} // namespace

// The callbacks are moved into m_callbacks before the body runs, which buildReclaimPanel and
// buildActionBar rely on.
ProjectDetailView::ProjectDetailView(const ProjectDetailPresenter::Plan &plan, Callbacks callbacks, QWidget *parent)
    : QScrollArea(parent), m_callbacks(std::move(callbacks))
{
    DetailScroll::setUp(this, QStringLiteral("projectDetail"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // The column limit is 680 plus 48, so the page may grow to 728.
    const auto [page, columnWidget, column] = DetailScroll::makePage(this, QStringLiteral("projectDetail.page"),
                                                                     ProjectDetailPresenter::maximumWidth + 48);

    QBDetailHero::Content hero = plan.hero;
    auto *heroWidget = new QBDetailHero(hero, columnWidget);
    heroWidget->setObjectName(QStringLiteral("projectDetail.hero"));
    column->addWidget(heroWidget);

    if (plan.about) {
        QBPanel *about = panel(QStringLiteral("About"), QStringLiteral("projectDetail.about"), columnWidget);
        about->addContent(QBWrappingLabel::named(*plan.about, QStringLiteral("projectDetail.aboutText"), about, true));
        column->addWidget(about);
    }

    QBPanel *facts = panel(std::nullopt, QStringLiteral("projectDetail.facts"), columnWidget);
    auto *factsGrid = new QWidget(facts);
    auto *grid = new QGridLayout(factsGrid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    // The fact's index is also its grid row, with the label in column 0 and the value in column 1.
    // Aligning both to the top keeps a label beside the first line of a value that wraps.
    for (int i = 0; i < plan.facts.size(); ++i) {
        auto *label = secondaryLabel(plan.facts[i].label, QStringLiteral("projectDetail.factLabel"), factsGrid);
        grid->addWidget(label, i, 0, Qt::AlignLeft | Qt::AlignTop);
        auto *value =
            QBWrappingLabel::named(plan.facts[i].value, QStringLiteral("projectDetail.fact"), factsGrid, true);
        // All value labels share one object name, so this property is what tells them apart, for
        // example the "Activity" value from the "Kinds" value.
        value->setProperty("factLabel", plan.facts[i].label);
        grid->addWidget(value, i, 1, Qt::AlignLeft | Qt::AlignTop);
    }
    // Gives spare width to the values, so the label column stays as narrow as its texts allow.
    grid->setColumnStretch(1, 1);
    facts->addContent(factsGrid);
    column->addWidget(facts);

    QBPanel *fullPath = panel(QStringLiteral("Full path"), QStringLiteral("projectDetail.fullPathPanel"), columnWidget);
    QLabel *path = QBWrappingLabel::named(plan.fullPath, QStringLiteral("projectDetail.fullPath"), fullPath, true);
    // Takes the family from the system's fixed-width font but the size from the caption style, so
    // the path matches the page's small text.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(QBFont::caption().pointSizeF());
    path->setFont(mono);
    fullPath->addContent(path);
    column->addWidget(fullPath);

    if (plan.flutterWarning) {
        QBPanel *warning = panel(std::nullopt, QStringLiteral("projectDetail.flutterWarning"), columnWidget);
        auto *line = new QWidget(warning);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new QBSymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), QBColor::review(),
                                         QBFont::style(QBTextStyle::body).pointSizeF(), line),
                       0, Qt::AlignTop);
        // The stretch factor of 1 hands the remaining width to the text, while the symbol keeps
        // its own size at the top beside the first line.
        row->addWidget(
            QBWrappingLabel::named(*plan.flutterWarning, QStringLiteral("projectDetail.flutterWarningText"), line), 1);
        warning->addContent(line);
        column->addWidget(warning);
    }

    QBPanel *fits = panel(QStringLiteral("Where this fits"), QStringLiteral("projectDetail.whereThisFits"), columnWidget);
    fits->contentLayout()->setSpacing(6);
    fits->addContent(QBWrappingLabel::named(plan.roleSentence, QStringLiteral("projectDetail.role"), fits));
    fits->addContent(secondaryLabel(plan.livesAt, QStringLiteral("projectDetail.livesAt"), fits));
    // The role and location lines are present for each project; only the idle note depends on the
    // plan.
    if (plan.idleNote)
        fits->addContent(secondaryLabel(*plan.idleNote, QStringLiteral("projectDetail.idleNote"), fits));
    column->addWidget(fits);

    // Tests the rows rather than the title, so a heading never appears over an empty panel.
    if (!plan.reclaimRows.isEmpty())
        column->addWidget(buildReclaimPanel(plan, columnWidget));
    column->addWidget(buildActionBar(columnWidget));
    // Takes up spare height below the actions, so a short page stays packed at the top instead of
    // spreading its panels apart.
    column->addStretch(1);
    // Installed last, once the column is filled. The scroll area takes ownership of the page, so
    // deleting this view deletes the page's widgets too.
    setWidget(page);
}

// Makes one row per planned finding: title over path on the left, then the size, then a Trash
// button if the plan offers one. The 12-row limit and the choice of protected rows were already
// settled by the presenter.
QWidget *ProjectDetailView::buildReclaimPanel(const ProjectDetailPresenter::Plan &plan, QWidget *parent)
{
    QBPanel *box = panel(plan.reclaimTitle, QStringLiteral("projectDetail.reclaim"), parent);
    box->contentLayout()->setSpacing(8);
    for (const ProjectDetailPresenter::ReclaimRow &reclaim : plan.reclaimRows) {
        auto *rowWidget = new QWidget(box);
        rowWidget->setObjectName(QStringLiteral("projectDetail.reclaimRow"));
        auto *row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        auto *text = new QVBoxLayout;
        text->setSpacing(2);
        auto *title = new QLabel(reclaim.title, rowWidget);
        // QLabel guesses the format by default, so a title containing something like <b> would be
        // drawn as markup. Plain text shows it as written.
        title->setTextFormat(Qt::PlainText);
        title->setFont(QBFont::style(QBTextStyle::caption, QFont::Medium));
        // Ignoring the width hint stops a long title from widening the row and with it the column.
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        text->addWidget(title);
        auto *path = new QBMiddleElidedLabel(reclaim.path, 1, rowWidget);
        path->setFont(QBFont::caption2());
        // The label may elide the middle of the path, so the tooltip carries it whole. Tooltips
        // also guess at markup, hence the plain-text conversion.
        path->setToolTip(QBText::plainToolTip(reclaim.path));
        QBPaint::followTextColor(path, &QBColor::secondaryText);
        text->addWidget(path);
        row->addLayout(text, 1);
        row->addWidget(new QBSizeBadge(reclaim.sizeText, false, rowWidget));
        if (reclaim.offersTrash) {
            // Copied because `reclaim` refers into the caller's plan, which may be gone by the
            // time the button is clicked.
            const Finding finding = reclaim.finding;
            auto *trash = button(
                QStringLiteral("Trash\u2026"), QStringLiteral("projectDetail.trashFinding"),
                [this, finding] {
                    // The callback is looked up at click time, and a view built without one
                    // ignores the click.
                    if (m_callbacks.onTrashFinding)
                        m_callbacks.onTrashFinding(finding);
                },
                rowWidget);
            trash->setFlat(true);
            destructive(trash);
            row->addWidget(trash);
        }
        box->addContent(rowWidget);
    }
    return box;
}

// Reads m_callbacks, so it must run after they are stored. Each button receives a copy of its
// callback, and changing m_callbacks later would not affect buttons already made.
QWidget *ProjectDetailView::buildActionBar(QWidget *parent)
{
    // Two lines of actions, in their order, so that the column stays narrow.
    auto *actions = new QWidget(parent);
    actions->setObjectName(QStringLiteral("projectDetail.actions"));
    auto *lines = new QVBoxLayout(actions);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    auto *first = new QBActionBar(actions);
    first->addWidget(button(QStringLiteral("Open"), QStringLiteral("projectDetail.open"), m_callbacks.onOpen, first));
    first->addWidget(
        button(PlatformTerms::showInFileManager, QStringLiteral("projectDetail.reveal"), m_callbacks.onReveal, first));
    first->addWidget(button(QStringLiteral("Browse in Space"), QStringLiteral("projectDetail.browseInSpaceMap"),
                            m_callbacks.onBrowseInSpaceMap, first));
    first->addStretch();
    lines->addWidget(first);
    auto *second = new QBActionBar(actions);
    second->addWidget(button(QStringLiteral("Show nearest space-map folder"),
                             QStringLiteral("projectDetail.showInSpaceMap"), m_callbacks.onShowInSpaceMap, second));
    second->addStretch();
    // Here an empty callback removes the button altogether, while the other buttons are built
    // regardless. The pane leaves it empty when the Trash guard refuses the folder.
    if (m_callbacks.onTrashProject) {
        QPushButton *trash = button(QStringLiteral("Move project to Trash\u2026"),
                                    QStringLiteral("projectDetail.trashProject"), m_callbacks.onTrashProject, second);
        destructive(trash);
        // Added after the stretch, so free space separates the destructive action from the
        // ordinary one.
        second->addWidget(trash);
    }
    lines->addWidget(second);
    return actions;
}
