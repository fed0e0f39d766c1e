/*
 * Shows the detail that belongs to the selected win. Each signal from the window state or the scan
 * leads to render(), which asks ContentRouting for a finding, an insight or placeholder texts and
 * switches the stack accordingly. The two detail views share one holder page, and clearViews()
 * runs before a new one is made, so at most one is current. A view whose inputs are unchanged is
 * kept, so frequent signals do not rebuild it.
 */
#include "views/panes/biggestWins/BiggestWinsDetailPane.h"

#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/shared/BiggestWinDetailView.h"
#include "views/shared/FindingDetailController.h"
#include "views/shared/FindingDetailView.h"
#include "views/shared/FindingDetailWiring.h"
#include "views/shared/InsightCommands.h"
#include "views/window/ContentRouting.h"
#include "views/window/PlaceholderPage.h"
#include "views/window/WindowController.h"

#include <QScrollBar>
#include <QVBoxLayout>

BiggestWinsDetailPane::BiggestWinsDetailPane(WindowController *controller, FindingDetailController *findingState,
                                             QWidget *parent)
    : QStackedWidget(parent), m_controller(controller), m_findingState(findingState)
{
    setObjectName(QStringLiteral("biggestWinsDetailPane"));
    m_placeholder = new PlaceholderPage(this);
    m_placeholder->setObjectName(QStringLiteral("detailBiggestWins"));
    addWidget(m_placeholder);
    m_holder = new QWidget(this);
    auto *layout = new QVBoxLayout(m_holder);
    layout->setContentsMargins(0, 0, 0, 0);
    addWidget(m_holder);

    connect(controller, &WindowController::stateChanged, this, &BiggestWinsDetailPane::render);
    ScanService *scan = &controller->scan();
    for (auto signal : {&ScanService::insightsChanged, &ScanService::findingsChanged,
                        &ScanService::similarPhotoGroupsChanged, &ScanService::ignoreStoreChanged})
        connect(scan, signal, this, &BiggestWinsDetailPane::render);
    render();
}

// Drops both views. The pointers are cleared at once, so the accessors return null although the
// widgets live until the event loop deletes them. Hiding comes first so that an outgoing view is
// not seen beside its successor.
void BiggestWinsDetailPane::clearViews()
{
    for (QWidget *view : {static_cast<QWidget *>(m_insightView.data()), static_cast<QWidget *>(m_findingView.data())})
        if (view) {
            view->hide();
            view->deleteLater(); // may be the sender of what led here
        }
    m_insightView.clear();
    m_findingView.clear();
}

// Does nothing while another content mode is active; the views then stay as last drawn.
void BiggestWinsDetailPane::render()
{
    if (m_controller->contentMode() != ContentRouting::ContentMode::biggestWins)
        return;
    ScanService &scan = m_controller->scan();
    const auto choice = ContentRouting::insightDetail(
        m_controller->state().insightSelection, scan.insights(),
        [&scan](const ReclaimInsight &insight) { return ResultQueries::findingBehind(scan.results(), insight); });
    // Told on each pass, also when there is no finding, so the shared finding state follows the
    // selection. This happens before the view that uses it is built.
    m_findingState->show(choice.finding);
    if (choice.finding) {
        showFinding(*choice.finding);
    } else if (choice.insight) {
        showInsight(*choice.insight);
    } else {
        clearViews();
        m_placeholder->setContent(choice.placeholderTitle, choice.placeholderSymbol, choice.placeholderMessage);
        setCurrentWidget(m_placeholder);
    }
}

// Keeps the current view if the finding, the running flag and the trash refusal all match; a new
// value must be added to this test if the view comes to depend on it.
void BiggestWinsDetailPane::showFinding(const Finding &finding)
{
    const bool running = m_controller->state().reclaimShellRunning;
    if (m_findingView && m_findingView->finding() == finding && m_findingView->reclaimShellRunning() == running
        && m_findingView->trashRefusal() == FindingDetailWiring::trashRefusalOf(*m_controller, finding)) {
        setCurrentWidget(m_holder);
        return;
    }
    // Must be read before clearViews() empties the pointer. The same finding with new data keeps
    // its scroll position, while a different one starts at 0.
    const int scroll = m_findingView && m_findingView->finding().id == finding.id
                         ? m_findingView->verticalScrollBar()->value()
                         : 0;
    clearViews();
    WindowController *controller = m_controller;
    m_findingView = FindingDetailWiring::findingDetailView(
        *m_controller, m_findingState, finding, [controller] { InsightCommands::clearInsightSelection(*controller); },
        m_holder);
    m_holder->layout()->addWidget(m_findingView);
    m_findingView->verticalScrollBar()->setValue(scroll);
    setCurrentWidget(m_holder);
}

// Works as showFinding() does, for a win without a finding to show. Whether trash is offered is
// kept in m_offersTrash, next to the view it was computed for, so the next pass can compare it.
void BiggestWinsDetailPane::showInsight(const ReclaimInsight &insight)
{
    const bool running = m_controller->state().reclaimShellRunning;
    const bool offersTrash = InsightCommands::offersTrash(*m_controller, insight);
    if (m_insightView && m_insightView->insight() == insight && m_insightView->reclaimShellRunning() == running
        && m_offersTrash == offersTrash) {
        setCurrentWidget(m_holder);
        return;
    }
    const int scroll = m_insightView && m_insightView->insight().id == insight.id
                         ? m_insightView->verticalScrollBar()->value()
                         : 0;
    clearViews();
    m_offersTrash = offersTrash;
    m_insightView = InsightCommands::detailView(*m_controller, insight, m_holder);
    m_holder->layout()->addWidget(m_insightView);
    m_insightView->verticalScrollBar()->setValue(scroll);
    setCurrentWidget(m_holder);
}
