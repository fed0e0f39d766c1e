/*
 * Shows the installed items and turns clicks into window state. The pickers and the list write to
 * the WindowController; its stateChanged signal and the scan service's signals lead back to
 * render(), which gathers the presenter's inputs, compares them with those last drawn and rebuilds
 * the header and rows only on a difference. The selection is then copied from state to list.
 * m_syncing marks the pane's own changes to the list, so that they aren't written back to state as
 * if the user had made them.
 */
#include "views/panes/installed/InstalledPane.h"

#include "design/QBEmptyState.h"
#include "design/QBIconCache.h"
#include "inventories/InstalledInventory.h"
#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/panes/installed/InstalledDelegate.h"
#include "views/panes/installed/InstalledHeader.h"
#include "views/panes/installed/InstalledModel.h"
#include "views/shared/InstalledDetailWiring.h"
#include "views/shared/ListSelection.h"
#include "views/shared/RowMenu.h"
#include "views/window/ConfirmationActions.h"
#include "views/window/ContentRouting.h"
#include "views/window/WindowController.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QVBoxLayout>

using Kind = InstalledPresenter::Row::Kind;

namespace {

// Compares each field of Inputs, because a field left out here could change without the list being
// redrawn. The item list comes last so that a differing flag or scope settles the answer before
// the items are compared.
bool sameInputs(const InstalledPresenter::Inputs &a, const InstalledPresenter::Inputs &b)
{
    return a.scope == b.scope && a.sort == b.sort && a.isScanning == b.isScanning && a.notKept == b.notKept
        && a.scanned == b.scanned && a.searchedPlaces == b.searchedPlaces && a.visible == b.visible;
}

} // namespace

InstalledPane::InstalledPane(WindowController *controller, ConfirmationActions *actions, QAction *startScan,
                             QWidget *parent)
    : QWidget(parent), m_controller(controller), m_actions(actions), m_startScan(startScan)
{
    setObjectName(QStringLiteral("installedPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    InstalledHeader::Actions headerActions;
    headerActions.scope = [controller](InstalledListScope scope) {
        controller->update([scope](WindowState &state) { state.installedScope = scope; });
    };
    headerActions.sort = [controller](InstalledListSort sort) {
        controller->update([sort](WindowState &state) { state.installedSort = sort; });
    };
    headerActions.showInterpreters = [controller] {
        // Scope and sort change within a single update, so the two arrive together.
        controller->update([](WindowState &state) {
            state.installedScope = InstalledListScope::interpreters;
            state.installedSort = InstalledListSort::name;
        });
    };
    m_header = new InstalledHeader(std::move(headerActions), this);
    layout->addWidget(m_header);

    m_model = new InstalledModel(this);
    m_list = ListSelection::makeList(QStringLiteral("installed.list"), m_model, this);
    m_list->setItemDelegate(new InstalledDelegate(m_list));
    m_list->setResizeMode(QListView::Adjust);
    layout->addWidget(m_list, 1);

    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &InstalledPane::selectionChangedInList);
    ListSelection::onContextMenu(m_list, InstalledModel::IdRole,
                                 [this](const QVariant &id) { return contextMenuFor(id.toString()); });

    connect(controller, &WindowController::stateChanged, this, &InstalledPane::render);
    ScanService *scan = &controller->scan();
    for (auto signal : {&ScanService::installedItemsChanged, &ScanService::isScanningChanged,
                        &ScanService::ignoreStoreChanged, &ScanService::unkeptListsChanged,
                        &ScanService::lastScanDateChanged})
        connect(scan, signal, this, &InstalledPane::render);
    render();
}

void InstalledPane::render()
{
    // Skips the work while other content is in front. The constructor's call gets through in any
    // mode because m_shown is still empty; changes skipped later are caught by the next render in
    // installed mode, which compares against the old m_shown.
    if (m_controller->contentMode() != ContentRouting::ContentMode::installed && m_shown)
        return;
    const WindowState &state = m_controller->state();
    const ScanService &scan = m_controller->scan();
    InstalledPresenter::Inputs in;
    in.visible = ResultQueries::visibleInstalledItems(scan.results());
    in.scope = state.installedScope;
    in.sort = state.installedSort;
    in.isScanning = scan.isScanning();
    in.notKept = scan.notKeptFromLastScan(ScanService::UnkeptList::installedItems);
    in.scanned = scan.lastScanDate().has_value();
    if (in.scanned)
        in.searchedPlaces = InstalledInventory::searchedPlaces();
    if (!m_shown || !sameInputs(*m_shown, in)) {
        m_shown = in;
        const QList<InstalledItem> shown = InstalledPresenter::shownItems(in.visible, in.scope, in.sort);
        // The count follows the scope, while the language summary is taken from the visible items
        // and so stays the same when only the scope changes.
        m_header->setContent(in.scope, in.sort, shown.size(), InstalledPresenter::languageSummary(in.visible));
        showRows(InstalledPresenter::content(in), InstalledPresenter::barMaximum(shown));
    }
    // Stands outside the comparison because the selection isn't one of the inputs, and because a
    // model reset leaves the view with nothing selected.
    selectFromState();
}

void InstalledPane::showRows(const QList<InstalledPresenter::Row> &rows, qint64 maxBytes)
{
    m_syncing = true;
    m_model->setRows(rows, maxBytes, QBIconCache::shared());
    m_syncing = false;
    // The widgets have to be set after setRows, since a model reset makes the view drop its index
    // widgets.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].kind != Kind::emptyState && rows[i].kind != Kind::noMatches)
            continue;
        std::optional<QString> actionTitle;
        std::function<void()> action;
        if (rows[i].offersScan) {
            actionTitle = InstalledPresenter::startScanTitle;
            // The widget may outlive the action, so the closure holds a QPointer and does nothing
            // once the action is gone.
            QPointer<QAction> start = m_startScan;
            action = [start] {
                if (start)
                    start->trigger();
            };
        }
        auto *empty = new QBEmptyState(rows[i].title, rows[i].symbol, rows[i].message, actionTitle, action, nullptr);
        empty->setObjectName(rows[i].kind == Kind::emptyState ? QStringLiteral("installed.emptyState")
                                                              : QStringLiteral("installed.noMatches"));
        // The view takes ownership of the widget, which is why it was created without a parent.
        m_list->setIndexWidget(m_model->index(i), empty);
    }
}

void InstalledPane::selectFromState()
{
    const std::optional<QString> &selection = m_controller->state().installedSelection;
    m_syncing = true;
    // An id that the scope filters out also gives -1: the list then shows no selection, but the
    // stored one is left alone here, so it can come back when the item is listed again.
    ListSelection::show(m_list, selection ? m_model->rowOf(*selection) : -1);
    m_syncing = false;
}

void InstalledPane::selectionChangedInList()
{
    if (m_syncing)
        return;
    ListSelection::writeTextSelection(*m_controller, m_list, InstalledModel::IdRole, &WindowState::installedSelection);
}

QMenu *InstalledPane::contextMenuFor(const QString &id)
{
    const int row = m_model->rowOf(id);
    if (row < 0)
        return nullptr;
    // A copy, because setRows may replace the rows while the menu is open; the closures below
    // capture their own copies as well.
    const InstalledItem item = m_model->rows()[row].item;
    using Item = InstalledPresenter::MenuItem;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("installed.menu"));
    WindowController *c = m_controller;
    QPointer<ConfirmationActions> actions = m_actions;
    for (const Item &entry : InstalledPresenter::menu(item, m_controller->state().brewRunning)) {
        std::function<void()> run;
        switch (entry.action) {
        case Item::Action::reveal:
            run = [item] { InstalledDetailWiring::revealInstalledItem(item); };
            break;
        case Item::Action::ignore:
            run = [c, item] { InstalledDetailWiring::ignoreInstalledItem(*c, item); };
            break;
        case Item::Action::uninstaller:
            // first() needs a non-empty list, which holds because the presenter adds this entry
            // only for items with an uninstaller.
            run = [actions, item] {
                if (actions)
                    actions->requestUninstaller(item.uninstallers.first(), item);
            };
            break;
        case Item::Action::trashInstall:
            run = [actions, item] {
                if (actions)
                    actions->requestTrashInstall(item);
            };
            break;
        }
        RowMenu::add(menu, entry, run);
    }
    return menu;
}
