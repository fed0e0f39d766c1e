/*
 * Shows the version managers in the content column and keeps the list's selection in step with the
 * window's state. Signals from the controller and the scan service lead to render, which asks the
 * presenter for a plan, picks one of three stacked pages, refills the model if the rows differ and
 * then selects the row that the state names. In the other direction, a selection made in the list
 * is written to the state through the controller. The m_syncing flag keeps the first direction
 * from triggering the second.
 */
#include "views/panes/tools/ToolsPane.h"

#include "design/QBEmptyState.h"
#include "design/QBSymbols.h"
#include "scan/ScanService.h"
#include "views/panes/tools/ToolCommands.h"
#include "views/panes/tools/ToolsDelegate.h"
#include "views/panes/tools/ToolsModel.h"
#include "views/shared/ListSelection.h"
#include "views/shared/NotKeptState.h"
#include "views/window/WindowController.h"

#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The group is not compared, since a change of group also shows up in the section titles or in the
// order of the rows.
bool sameRows(const QList<ToolsPresenter::Row> &a, const QList<ToolsPresenter::Row> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].title != b[i].title || !(a[i].entry == b[i].entry))
            return false;
    return true;
}

} // namespace

ToolsPane::ToolsPane(WindowController *controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("toolsPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_stack = new QStackedWidget(this);
    m_model = new ToolsModel(this);
    m_list = ListSelection::makeList(QStringLiteral("tools.list"), m_model, m_stack);
    m_list->setItemDelegate(new ToolsDelegate(m_list));
    m_stack->addWidget(m_list);
    m_empty = new QBEmptyState(ToolsPresenter::emptyTitle(), ToolsPresenter::emptySymbol(),
                               ToolsPresenter::emptyMessage(), std::nullopt, nullptr, m_stack);
    m_empty->setObjectName(QStringLiteral("tools.empty"));
    m_stack->addWidget(m_empty);
    m_notKept = NotKeptState::make(QStringLiteral("Version managers"), ToolsPresenter::emptySymbol(),
                                   QStringLiteral("tools.notKept"), m_stack);
    m_stack->addWidget(m_notKept);
    layout->addWidget(m_stack, 1);

    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ToolsPane::selectionChangedInList);
    ListSelection::onContextMenu(m_list, ToolsModel::IdRole,
                                 [this](const QVariant &id) { return contextMenuFor(id.toString()); });

    connect(controller, &WindowController::stateChanged, this, &ToolsPane::render);
    ScanService *scan = &controller->scan();
    connect(scan, &ScanService::toolInventoryChanged, this, &ToolsPane::render);
    connect(scan, &ScanService::isScanningChanged, this, &ToolsPane::render);
    connect(scan, &ScanService::unkeptListsChanged, this, &ToolsPane::render);
    // The first render is called directly, as no signal announces state that was already there.
    render();
}

void ToolsPane::render()
{
    // While another content mode is shown the list keeps its old rows; the next render in this
    // mode compares them with the new plan.
    if (m_controller->contentMode() != ContentRouting::ContentMode::versionManagers)
        return;
    const ScanService &scan = m_controller->scan();
    const ToolsPresenter::ListPlan plan = ToolsPresenter::content(
        ToolsPresenter::visibleToolEntries(scan.toolInventory().entries, m_controller->state().filter),
        scan.isScanning(), scan.notKeptFromLastScan(ScanService::UnkeptList::toolInventory));
    // A plan with notKept set has showsEmptyState set as well, so notKept must be tested first or
    // its page would never appear.
    m_stack->setCurrentWidget(plan.notKept ? m_notKept : plan.showsEmptyState ? m_empty : static_cast<QWidget *>(m_list));
    // Resetting the model drops the view's selection and scroll state, so it is done just for
    // changed rows. On the first render m_shownRows is empty and the model is filled in any case.
    if (!m_shownRows || !sameRows(*m_shownRows, plan.rows)) {
        m_shownRows = plan.rows;
        m_syncing = true;
        m_model->setRows(plan.rows);
        m_syncing = false;
    }
    // This runs even when the rows are unchanged, because the selection in the state may have
    // moved, and it must come after a reset so that rowOf searches the new rows.
    selectFromState();
}

void ToolsPane::selectFromState()
{
    const std::optional<QString> &selection = m_controller->state().toolSelection;
    m_syncing = true;
    ListSelection::show(m_list, selection ? m_model->rowOf(*selection) : -1);
    m_syncing = false;
}

void ToolsPane::selectionChangedInList()
{
    // Changes made by render come from the state, and writing them back could clear a selection
    // whose row is not in the list.
    if (m_syncing)
        return;
    const std::optional<QString> id = ListSelection::selectedText(m_list, ToolsModel::IdRole);
    if (id == m_controller->state().toolSelection)
        return;
    m_controller->update([id](WindowState &state) {
        state.toolSelection = id;
        // Picking a manager narrows the sidebar to it; clearing keeps the filter.
        if (id)
            state.filter = SidebarFilter::tool(*id);
    });
}

QMenu *ToolsPane::contextMenuFor(const QString &id)
{
    const int row = m_model->rowOf(id);
    if (row < 0)
        return nullptr;
    // The entry is copied because the menu's actions keep it after this method returns, when a new
    // scan may have replaced the model's rows.
    const ToolInventoryEntry entry = m_model->rows()[row].entry;
    const ToolEntryPresenter::EntryFacts facts =
        ToolEntryPresenter::EntryFacts::of(entry, m_controller->state().trashRefusals);
    const QList<ToolsPresenter::MenuItem> items = ToolsPresenter::menu(entry, facts);
    if (items.isEmpty())
        return nullptr;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("tool.menu"));
    WindowController *controller = m_controller;
    for (const ToolsPresenter::MenuItem &item : items) {
        using Action = ToolsPresenter::MenuItem::Action;
        if (item.action == Action::divider) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(item.title);
        action->setProperty("destructive", true);
        if (item.action == Action::uninstall) {
            action->setObjectName(QStringLiteral("tool.menu.remove"));
            // The optional is read without a check, which relies on menu() offering an uninstall
            // only when the facts hold a preferred one.
            const ToolPreferredUninstall uninstall = *facts.preferredUninstall;
            connect(action, &QAction::triggered, menu, [controller, uninstall, entry] {
                ToolCommands::requestToolUninstall(*controller, uninstall, entry);
            });
        } else {
            action->setObjectName(QStringLiteral("tool.menu.trash"));
            connect(action, &QAction::triggered, menu,
                    [controller, entry] { ToolCommands::requestTrashToolData(*controller, entry); });
        }
    }
    return menu;
}
