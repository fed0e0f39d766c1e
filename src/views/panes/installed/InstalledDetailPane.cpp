/*
 * Keeps the detail column in step with the window's selection by looking the selected item up
 * again on each change of window state, installed items or ignore store. The stack has two pages:
 * a placeholder, and a holder whose single current view is rebuilt when its item or the Homebrew
 * running state changes.
 */
#include "views/panes/installed/InstalledDetailPane.h"

#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/shared/InstalledDetailWiring.h"
#include "views/window/ConfirmationActions.h"
#include "views/shared/InstalledItemDetailView.h"
#include "views/shared/InstalledItemPresenter.h"
#include "views/window/PlaceholderPage.h"
#include "views/window/WindowController.h"

#include <QScrollBar>
#include <QVBoxLayout>

InstalledDetailPane::InstalledDetailPane(WindowController *controller, ConfirmationActions *actions, QWidget *parent)
    : QStackedWidget(parent), m_controller(controller), m_actions(actions)
{
    setObjectName(QStringLiteral("installedDetailPane"));
    m_placeholder = new PlaceholderPage(this);
    m_placeholder->setObjectName(QStringLiteral("installedDetail.placeholder"));
    m_placeholder->setContent(InstalledItemPresenter::placeholderTitle, InstalledItemPresenter::placeholderSymbol,
                              InstalledItemPresenter::placeholderMessage);
    addWidget(m_placeholder);
    m_holder = new QWidget(this);
    auto *layout = new QVBoxLayout(m_holder);
    layout->setContentsMargins(0, 0, 0, 0);
    addWidget(m_holder);

    connect(controller, &WindowController::stateChanged, this, &InstalledDetailPane::render);
    ScanService *scan = &controller->scan();
    connect(scan, &ScanService::installedItemsChanged, this, &InstalledDetailPane::render);
    connect(scan, &ScanService::ignoreStoreChanged, this, &InstalledDetailPane::render);
    // Shows the right page at once, without waiting for a signal; both pages must exist by now.
    render();
}

void InstalledDetailPane::render()
{
    const WindowState &state = m_controller->state();
    const std::optional<InstalledItem> item = InstalledItemPresenter::selectedItem(
        state.installedSelection, ResultQueries::visibleInstalledItems(m_controller->scan().results()));
    // The guarded pointer turns null when the actions object is destroyed; a detail view cannot be
    // built without it, so the placeholder is shown.
    if (!item || !m_actions) {
        if (m_view)
            m_view->deleteLater(); // may be the sender of what led here (Ignore)
        // Deletion comes later, so the pointer is cleared by hand; otherwise detailView() would
        // still return the dying view.
        m_view.clear();
        setCurrentWidget(m_placeholder);
        return;
    }
    // Signals arrive for unrelated changes too. Keeping a view that still matches preserves its
    // scroll position and avoids needless rebuilding.
    if (m_view && m_view->item() == *item && m_view->uninstallersDisabled() == state.brewRunning) {
        setCurrentWidget(m_holder);
        return;
    }
    int scroll = 0;
    if (m_view) {
        // The position carries over only when the same item was refreshed; a different item starts
        // at the top.
        if (m_view->item().id == item->id)
            scroll = m_view->verticalScrollBar()->value();
        // Hidden at once because the old view lives on until the event loop runs, and would
        // otherwise share the holder's layout with its successor.
        m_view->hide();
        m_view->deleteLater();
    }
    m_view = InstalledDetailWiring::installedDetailView(*m_controller, *m_actions, *item, m_holder);
    m_holder->layout()->addWidget(m_view);
    m_view->verticalScrollBar()->setValue(scroll);
    setCurrentWidget(m_holder);
}
