/*
 * Keeps the detail column in step with the selected finding. Window state changes and new scan
 * findings both lead to render, which looks the selection up among the current findings and shows
 * the placeholder, keeps the present view or builds a new one. A view is never updated in place:
 * it is replaced as soon as something it displays differs.
 */
#include "views/panes/findings/FindingsDetailPane.h"

#include "scan/ScanService.h"
#include "views/shared/FindingDetailController.h"
#include "views/shared/FindingDetailPresenter.h"
#include "views/shared/FindingDetailView.h"
#include "views/shared/FindingDetailWiring.h"
#include "views/window/PlaceholderPage.h"
#include "views/window/WindowController.h"

#include <QScrollBar>
#include <QVBoxLayout>

FindingsDetailPane::FindingsDetailPane(WindowController *controller, FindingDetailController *detailState,
                                       QWidget *parent)
    : QStackedWidget(parent), m_controller(controller), m_detailState(detailState)
{
    setObjectName(QStringLiteral("findingsDetailPane"));
    m_placeholder = new PlaceholderPage(this);
    m_placeholder->setObjectName(QStringLiteral("findingsDetail.placeholder"));
    m_placeholder->setContent(FindingDetailPresenter::placeholderTitle(), FindingDetailPresenter::placeholderSymbol(),
                              FindingDetailPresenter::placeholderMessage());
    addWidget(m_placeholder);
    m_holder = new QWidget(this);
    auto *layout = new QVBoxLayout(m_holder);
    layout->setContentsMargins(0, 0, 0, 0);
    addWidget(m_holder);

    connect(controller, &WindowController::stateChanged, this, &FindingsDetailPane::render);
    connect(&controller->scan(), &ScanService::findingsChanged, this, &FindingsDetailPane::render);
    render();
}

void FindingsDetailPane::render()
{
    const WindowState &state = m_controller->state();
    const std::optional<Finding> finding =
        FindingDetailPresenter::selectedFinding(state.selection, m_controller->scan().findings());
    // Told before the early return, so the shared detail state also learns that nothing is
    // selected.
    m_detailState->show(finding);
    if (!finding) {
        if (m_view)
            m_view->deleteLater(); // may be the sender of what led here (Ignore)
        m_view.clear();
        setCurrentWidget(m_placeholder);
        return;
    }
    // These are the values compared against the view on screen. Without this test each unrelated
    // state change would rebuild the view; a further value shown there would have to be compared
    // here too.
    if (m_view && m_view->finding() == *finding && m_view->reclaimShellRunning() == state.reclaimShellRunning
        && m_view->trashRefusal() == FindingDetailWiring::trashRefusalOf(*m_controller, *finding)) {
        setCurrentWidget(m_holder);
        return;
    }
    // The scroll offset carries over only when the same finding is rebuilt, for instance after its
    // trash refusal changed. Another finding starts at 0.
    int scroll = 0;
    if (m_view) {
        if (m_view->finding().id == finding->id)
            scroll = m_view->verticalScrollBar()->value();
        // Deletion waits for the event loop, as the old view may be the sender of the current
        // signal. Hiding it first takes it out of the holder's layout, so it does not share the
        // space with its successor.
        m_view->hide();
        m_view->deleteLater();
    }
    WindowController *controller = m_controller;
    m_view = FindingDetailWiring::findingDetailView(
        *m_controller, m_detailState, *finding,
        [controller] { FindingDetailWiring::clearFindingSelection(*controller); }, m_holder);
    m_holder->layout()->addWidget(m_view);
    m_view->verticalScrollBar()->setValue(scroll);
    setCurrentWidget(m_holder);
}
