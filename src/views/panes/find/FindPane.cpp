/*
 * Shows the hits of the Find text in a list, or a no-match placeholder, on two pages of one stack.
 * Controller signals lead to render, which has FindPresenter turn the hits into a plan, puts that
 * plan on screen only if it differs from the one shown, and then applies the selection held in the
 * window state. Clicks travel the other way, from the list's selection model into searchSelection.
 * The m_syncing flag separates the two directions, so code that changes the rows or the selection
 * must set it meanwhile.
 */
#include "views/panes/find/FindPane.h"

#include "design/QBColor.h"
#include "design/QBEmptyState.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "views/panes/find/FindDelegate.h"
#include "views/panes/find/FindModel.h"
#include "views/panes/find/FindNavigation.h"
#include "views/shared/ListSelection.h"
#include "views/window/ContentRouting.h"
#include "views/window/WindowController.h"

#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Plain text format keeps characters such as < and & literal instead of letting QLabel detect rich
// text.
QLabel *sectionLabel(const QString &name, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QBPaint::followTextColor(label, &QBColor::secondaryText);
    return label;
}

} // namespace

FindPane::FindPane(WindowController *controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("findPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);

    m_results = new QWidget(m_stack);
    auto *column = new QVBoxLayout(m_results);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = sectionLabel(QStringLiteral("findResultsHeader"), QBFont::style(QBTextStyle::caption, QFont::DemiBold),
                            m_results);
    m_header->setContentsMargins(16, 10, 16, 4);
    column->addWidget(m_header);

    m_model = new FindModel(this);
    m_list = ListSelection::makeList(QStringLiteral("findResultsList"), m_model, m_results);
    m_list->setItemDelegate(new FindDelegate(m_list));
    // The view measures one row and uses that size for the rest, so FindDelegate must keep its
    // rows equally high.
    m_list->setUniformItemSizes(true);
    column->addWidget(m_list, 1);

    m_footer = sectionLabel(QStringLiteral("findResultsFooter"), QBFont::caption2(), m_results);
    m_footer->setWordWrap(true);
    m_footer->setContentsMargins(16, 6, 16, 10);
    column->addWidget(m_footer);
    m_stack->addWidget(m_results);

    m_placeholderHolder = new QWidget(m_stack);
    m_placeholderHolder->setObjectName(QStringLiteral("findNoMatches"));
    auto *holderLayout = new QVBoxLayout(m_placeholderHolder);
    holderLayout->setContentsMargins(16, 16, 16, 16);
    m_stack->addWidget(m_placeholderHolder);

    // A view gets a new selection model along with its model, so this connection has to come after
    // the list was made with m_model.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &FindPane::selectionChangedInList);
    ListSelection::onContextMenu(m_list, FindModel::IdRole,
                                 [this](const QVariant &id) { return contextMenuFor(id.toString()); });
    connect(controller, &WindowController::stateChanged, this, &FindPane::render);
    connect(controller, &WindowController::globalSearchHitsChanged, this, &FindPane::render);
    // Neither signal may fire soon after construction, so the first fill is done by hand.
    render();
}

// Outside Find the pane keeps its last rows and does no work; the next call in Find mode compares
// against them and catches up.
void FindPane::render()
{
    if (m_controller->contentMode() != ContentRouting::ContentMode::find)
        return;
    const QList<GlobalSearchHit> hits = m_controller->globalSearchHits();
    const QString findText = m_controller->state().globalSearch;
    // Rebuilding scrolls to the top, so an unchanged result must not rebuild. Two empty results
    // are equal only if their placeholder titles match: going from "abc" to "abc " gives the same
    // trimmed title and keeps the widget, while "abcd" replaces it.
    const bool sameList = !hits.isEmpty() && hits == m_hits;
    const bool samePlaceholder = hits.isEmpty() && m_hits.isEmpty() && m_placeholderTitle
                              && *m_placeholderTitle == FindPresenter::noMatches(findText).title;
    if (!sameList && !samePlaceholder) {
        m_hits = hits;
        showPlan(FindPresenter::list(hits, findText));
    }
    // Runs even when the rows were kept, because a state change may concern the selection alone.
    // It must follow showPlan, as the row is looked up in the new rows.
    selectFromState();
}

void FindPane::showPlan(const FindPresenter::ListPlan &plan)
{
    // Selection changes raised while the rows are swapped are not the user's and must not reach
    // the window state.
    m_syncing = true;
    m_model->setRows(plan.rows);
    m_syncing = false;
    if (plan.placeholder) {
        // The placeholder is replaced, not updated, on each new title; the old one is destroyed
        // when control returns to the event loop.
        if (m_placeholder)
            m_placeholder->deleteLater();
        m_placeholder = new QBEmptyState(plan.placeholder->title, plan.placeholder->symbol, plan.placeholder->message,
                                         std::nullopt, nullptr, m_placeholderHolder);
        m_placeholder->setObjectName(QStringLiteral("findNoMatchesState"));
        m_placeholderHolder->layout()->addWidget(m_placeholder);
        m_placeholderTitle = plan.placeholder->title;
        m_stack->setCurrentWidget(m_placeholderHolder);
        return;
    }
    m_placeholderTitle.reset();
    m_header->setText(plan.header.value_or(QString()));
    m_footer->setText(plan.footer.value_or(QString()));
    m_list->scrollToTop();
    m_stack->setCurrentWidget(m_results);
}

// With no selection in the state, row -1 is passed on. The flag stops the change from being
// written back to where it came from.
void FindPane::selectFromState()
{
    const std::optional<QString> &selection = m_controller->state().searchSelection;
    m_syncing = true;
    ListSelection::show(m_list, selection ? m_model->rowOf(*selection) : -1);
    m_syncing = false;
}

void FindPane::selectionChangedInList()
{
    if (m_syncing)
        return;
    ListSelection::writeTextSelection(*m_controller, m_list, FindModel::IdRole, &WindowState::searchSelection);
}

// Looks the id up in m_hits, the hits on screen. Both actions capture their own copy of the hit,
// so a render that replaces m_hits while the menu is open does not affect them.
QMenu *FindPane::contextMenuFor(const QString &id)
{
    for (const GlobalSearchHit &hit : std::as_const(m_hits)) {
        if (hit.id != id)
            continue;
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("findHitMenu"));
        QAction *reveal = menu->addAction(FindPresenter::kRevealTitle);
        reveal->setObjectName(QStringLiteral("findHitMenu.reveal"));
        connect(reveal, &QAction::triggered, this, [hit] { FindNavigation::revealFindHit(hit); });
        QAction *open = menu->addAction(FindPresenter::kOpenInListTitle);
        open->setObjectName(QStringLiteral("findHitMenu.openInList"));
        WindowController *controller = m_controller;
        connect(open, &QAction::triggered, this, [controller, hit] { FindNavigation::openFindHitInList(*controller, hit); });
        return menu;
    }
    return nullptr;
}
