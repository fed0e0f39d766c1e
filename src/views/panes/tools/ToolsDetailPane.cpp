/*
 * Shows the selected version manager's detail, or a placeholder when nothing is selected or found.
 * Each window state or inventory change leads to render(), which looks up the entry, reads its
 * removal facts and builds a new detail view only if either differs from what is on screen. The
 * buttons' callbacks go to ToolCommands with their own copy of the entry.
 */
#include "views/panes/tools/ToolsDetailPane.h"

#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/panes/tools/ToolCommands.h"
#include "views/panes/tools/ToolEntryDetail.h"
#include "views/panes/tools/ToolsPresenter.h"
#include "views/window/PlaceholderPage.h"
#include "views/window/WindowController.h"

#include <QScrollBar>
#include <QVBoxLayout>

ToolsDetailPane::ToolsDetailPane(WindowController *controller, QWidget *parent)
    : QStackedWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("toolsDetailPane"));
    m_placeholder = new PlaceholderPage(this);
    m_placeholder->setObjectName(QStringLiteral("toolDetail.placeholder"));
    m_placeholder->setContent(ToolsPresenter::placeholderTitle(), ToolsPresenter::placeholderSymbol(),
                              ToolsPresenter::placeholderMessage());
    addWidget(m_placeholder);
    m_holder = new QWidget(this);
    auto *layout = new QVBoxLayout(m_holder);
    layout->setContentsMargins(0, 0, 0, 0);
    addWidget(m_holder);

    connect(controller, &WindowController::stateChanged, this, &ToolsDetailPane::render);
    connect(&controller->scan(), &ScanService::toolInventoryChanged, this, &ToolsDetailPane::render);
    // Fills the pane without waiting for a signal. In another content mode it returns at once and
    // the placeholder, added first, stays current.
    render();
}

ToolEntryDetail *ToolsDetailPane::detailView() const { return m_view; }

void ToolsDetailPane::render()
{
    // In other modes the current view is left as it is, sparing the lookup and the file system
    // reads behind the facts.
    if (m_controller->contentMode() != ContentRouting::ContentMode::versionManagers)
        return;
    const WindowState &state = m_controller->state();
    const ScanResults &results = m_controller->scan().results();
    const std::optional<ToolInventoryEntry> entry = ToolsPresenter::detailEntry(
        state.toolSelection, state.filter,
        [&results](const QString &id) { return ResultQueries::toolEntry(results, id); });
    if (!entry) {
        if (m_view)
            m_view->deleteLater(); // may be the sender of what led here
        m_view.clear();
        setCurrentWidget(m_placeholder);
        return;
    }
    const ToolEntryPresenter::EntryFacts facts = ToolEntryPresenter::EntryFacts::of(*entry, state.trashRefusals);
    // Signals also arrive for unrelated changes; keeping an equal view preserves its scroll
    // position and widgets.
    if (m_view && m_view->entry() == *entry && m_view->facts() == facts) {
        setCurrentWidget(m_holder);
        return;
    }
    int scroll = 0;
    if (m_view) {
        // The position carries over only when the same entry is rebuilt, say after its size
        // changed; another entry starts at 0.
        if (m_view->entry().id == entry->id)
            scroll = m_view->verticalScrollBar()->value();
        // Deletion waits for the event loop, so the old view is hidden now to keep it from sharing
        // the layout with its successor.
        m_view->hide();
        m_view->deleteLater();
    }
    const ToolsPresenter::CallbacksGiven given = ToolsPresenter::callbacksGiven(*entry, facts);
    ToolEntryPresenter::Callbacks callbacks;
    WindowController *controller = m_controller;
    // The callbacks run long after render() returns, so they capture this copy by value, not the
    // local optional.
    const ToolInventoryEntry captured = *entry;
    // The optional command is dereferenced only under this flag. A callback left empty means the
    // detail offers no such control.
    if (given.uninstall)
        callbacks.onUninstall = [controller, captured, uninstall = *facts.preferredUninstall] {
            ToolCommands::requestToolUninstall(*controller, uninstall, captured);
        };
    if (given.trashData)
        callbacks.onTrashData = [controller, captured] { ToolCommands::requestTrashToolData(*controller, captured); };
    if (given.removeRuntime)
        callbacks.onRemoveRuntime = [controller, captured](const InstalledRuntime &runtime) {
            ToolCommands::requestRemoveToolRuntime(*controller, runtime, captured);
        };
    if (given.trashRuntime)
        callbacks.onTrashRuntime = [controller, captured](const InstalledRuntime &runtime) {
            ToolCommands::requestTrashToolRuntime(*controller, runtime, captured);
        };
    m_view = new ToolEntryDetail(*entry, facts, callbacks, m_holder);
    m_holder->layout()->addWidget(m_view);
    m_view->verticalScrollBar()->setValue(scroll);
    setCurrentWidget(m_holder);
}
