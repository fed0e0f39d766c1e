/*
 * Keeps the detail column in step with the window state, rebuilding the page only when what it
 * depends on has changed. The controller's signals call render, which gathers the inputs, lets
 * FindDetailPresenter::choose pick a case and compares the resulting key with the last one. A new
 * key goes to build, which replaces the single hit page in the stack, while the placeholder is
 * created once and reused. m_findingState belongs to this widget rather than to a page, so it
 * outlives each rebuild.
 */
#include "views/panes/find/FindDetail.h"

#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/panes/find/FindContextStrip.h"
#include "views/panes/find/FindHitDetail.h"
#include "views/panes/find/FindNavigation.h"
#include "views/shared/FindingDetailController.h"
#include "views/shared/FindingDetailView.h"
#include "views/shared/FindingDetailWiring.h"
#include "views/shared/InsightCommands.h"
#include "views/shared/BiggestWinDetailView.h"
#include "views/window/ContentRouting.h"
#include "views/window/PlaceholderPage.h"
#include "views/window/WindowController.h"

#include <QScrollBar>
#include <QVBoxLayout>

using Choice = FindDetailPresenter::Choice;

FindDetail::FindDetail(WindowController *controller, QWidget *parent)
    : QStackedWidget(parent), m_controller(controller), m_findingState(new FindingDetailController(this))
{
    setObjectName(QStringLiteral("findDetail"));
    m_placeholder = new PlaceholderPage(this);
    m_placeholder->setObjectName(QStringLiteral("findDetail.placeholder"));
    const FindPresenter::Placeholder text = FindDetailPresenter::placeholder();
    m_placeholder->setContent(text.title, text.symbol, text.message);
    addWidget(m_placeholder);

    connect(controller, &WindowController::stateChanged, this, &FindDetail::render);
    connect(controller, &WindowController::globalSearchHitsChanged, this, &FindDetail::render);
    // Signals report later changes only, so the state at construction has to be rendered here.
    // Outside Find this returns early and the placeholder, the first widget added, stays current.
    render();
}

void FindDetail::setInstalledDetailBuilder(InstalledDetailBuilder builder)
{
    m_installedBuilder = std::move(builder);
    // The builder is not part of the key, so without this reset an unchanged choice would keep the
    // page made with the old builder. If Find is not showing, the empty key makes the next render
    // there rebuild.
    m_key.reset();
    render();
}

FindDetail::Key FindDetail::keyFor(const Choice &choice) const
{
    const WindowState &state = m_controller->state();
    // Each running flag is copied only for the kinds that depend on it and stays false for the
    // rest. A change of brewRunning thus rebuilds an install's page but leaves a finding's page,
    // and its scroll position, alone.
    Key key{choice, false, false};
    if (choice.kind == Choice::Kind::finding || choice.kind == Choice::Kind::insight)
        key.reclaimShellRunning = state.reclaimShellRunning;
    // The install's view follows its two selections itself.
    if (choice.kind == Choice::Kind::installed)
        key.brewRunning = state.brewRunning;
    return key;
}

void FindDetail::render()
{
    // Outside Find the page and key are left as they are, so returning with an equal choice shows
    // the same page again.
    if (m_controller->contentMode() != ContentRouting::ContentMode::find)
        return;
    const WindowState &state = m_controller->state();
    const ScanService &scan = m_controller->scan();
    FindDetailPresenter::Inputs inputs;
    inputs.searchSelection = state.searchSelection;
    // With nothing selected the lists stay empty, and choose answers with the placeholder without
    // reading them.
    if (state.searchSelection) {
        inputs.hits = m_controller->globalSearchHits();
        inputs.findings = scan.findings();
        inputs.insights = scan.insights();
        // These lambdas hold scan by reference, which is fine because they are called only inside
        // choose below.
        inputs.visibleInstalledItems = [&scan] { return ResultQueries::visibleInstalledItems(scan.results()); };
        inputs.findingForInsight = [&scan](const ReclaimInsight &insight) {
            return ResultQueries::findingBehind(scan.results(), insight);
        };
    }
    const Choice choice = FindDetailPresenter::choose(inputs);
    // This comes before the key check, so the finding state hears of every render, and before
    // build, which hands it to the new view. Kinds other than finding pass nullopt.
    m_findingState->show(choice.kind == Choice::Kind::finding ? choice.finding : std::nullopt);
    const Key key = keyFor(choice);
    if (m_key && *m_key == key)
        return;
    m_key = key;
    build(choice);
}

void FindDetail::build(const Choice &choice)
{
    int scroll = 0;
    if (m_page) {
        // m_shown still describes the old page here. The scroll offset carries over only when the
        // same finding is rebuilt, for instance when reclaimShellRunning flips; a different
        // finding starts at 0.
        if (choice.kind == Choice::Kind::finding && m_shown.kind == Choice::Kind::finding
            && m_shown.finding->id == choice.finding->id)
            if (auto *view = m_page->findChild<FindingDetailView *>())
                scroll = view->verticalScrollBar()->value();
        // The page may hold the button whose action led here.
        removeWidget(m_page);
        // removeWidget leaves the page a visible child of the stack, hence the hide. Deletion
        // waits for the event loop, so the QPointer would not turn null by itself yet and is
        // cleared by hand.
        m_page->hide();
        m_page->deleteLater();
        m_page.clear();
    }
    m_shown = choice;
    if (choice.kind == Choice::Kind::placeholder) {
        setCurrentWidget(m_placeholder);
        return;
    }

    // choose sets the hit for every kind but placeholder, which has returned above. The copy lets
    // the callbacks below outlive the choice they came from.
    const GlobalSearchHit hit = *choice.hit;
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("findDetail.page"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    WindowController *controller = m_controller;
    const auto openInList = [controller, hit] { FindNavigation::openFindHitInList(*controller, hit); };

    // The generic detail has its own "Open in list" button, so it goes in without the strip.
    if (choice.kind == Choice::Kind::generic) {
        column->addWidget(genericDetail(hit, page));
    } else {
        column->addWidget(new FindContextStrip(FindDetailPresenter::stripText(hit.kind), openInList, page));
        QWidget *detail = nullptr;
        if (choice.kind == Choice::Kind::finding) {
            auto *view = FindingDetailWiring::findingDetailView(
                *m_controller, m_findingState, *choice.finding,
                [controller] { FindNavigation::clearFindSelection(*controller); }, page);
            view->verticalScrollBar()->setValue(scroll);
            detail = view;
        } else if (choice.kind == Choice::Kind::installed && m_installedBuilder) {
            detail = m_installedBuilder(*choice.item, page);
        } else if (choice.kind == Choice::Kind::insight) {
            // The win's own detail scrolls and is tinted by the win's safety.
            detail = InsightCommands::detailView(*m_controller, *choice.insight, page);
        } else {
            // An install lands here while no builder is set; it keeps the strip above its generic
            // detail.
            detail = genericDetail(hit, page);
        }
        column->addWidget(detail, 1);
    }
    m_page = page;
    addWidget(page);
    setCurrentWidget(page);
}

QWidget *FindDetail::genericDetail(const GlobalSearchHit &hit, QWidget *parent)
{
    WindowController *controller = m_controller;
    FindHitDetail::Actions actions;
    // Both callbacks capture the hit by value, so they stay valid after the caller's reference is
    // gone.
    actions.reveal = [hit] { FindNavigation::revealFindHit(hit); };
    actions.openInList = [controller, hit] { FindNavigation::openFindHitInList(*controller, hit); };
    return new FindHitDetail(FindDetailPresenter::generic(hit, m_controller->scan().spaceMap().roots), actions,
                             parent);
}
