/*
 * Shows the presenter's rows in a list, or an empty state with a scan button, and keeps the list's
 * selection and the window state in step. Changes in the scan or the window state lead to
 * render(), which builds the rows anew, hands them to the model and then selects the row the state
 * names. A choice in the list goes the other way, through selectionChangedInList() into the state.
 * The shared flag m_syncing tells the two directions apart, so a selection made by code is not
 * written back as the user's.
 */
#include "views/panes/spaceMap/SpaceMapPane.h"

#include "design/QBEmptyState.h"
#include "platform/PathUtils.h"
#include "scan/ScanService.h"
#include "views/panes/spaceMap/SpaceBucketMenu.h"
#include "views/panes/spaceMap/SpaceMapDelegate.h"
#include "views/panes/spaceMap/SpaceMapModel.h"
#include "views/shared/RowMenu.h"
#include "views/window/WindowController.h"

#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

using Kind = SpaceMapPresenter::Row::Kind;

SpaceMapPane::SpaceMapPane(WindowController *controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("spaceMapPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    ScanService *scan = &controller->scan();
    m_placeholder = new QBEmptyState(
        QStringLiteral("Space"), QStringLiteral("globe.americas.fill"),
        QStringLiteral("Start a scan to map the largest folders on this disk. Protected system volumes are listed "
                       "separately."),
        QStringLiteral("Start Scan"), [scan] { scan->startScan(); }, m_stack);
    m_placeholder->setObjectName(QStringLiteral("spaceMapPlaceholder"));
    m_list = new QListView(m_stack);
    m_list->setObjectName(QStringLiteral("spaceMapList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMouseTracking(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_model = new SpaceMapModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new SpaceMapDelegate(m_list));
    m_stack->addWidget(m_placeholder);
    m_stack->addWidget(m_list);

    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SpaceMapPane::selectionChangedInList);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        const QModelIndex index = m_list->indexAt(point);
        if (!index.isValid())
            return;
        if (QMenu *menu = contextMenuFor(index.row()))
            RowMenu::popup(menu, m_list->viewport()->mapToGlobal(point));
    });
    connect(controller, &WindowController::stateChanged, this, &SpaceMapPane::render);
    for (auto signal : {&ScanService::spaceMapChanged, &ScanService::isScanningChanged,
                        &ScanService::showingCachedResultsChanged, &ScanService::lastScanDateChanged,
                        &ScanService::volumeStatsChanged})
        connect(scan, signal, this, &SpaceMapPane::render);
    // The signals report later changes only, so the first rows are drawn here.
    render();
}

SpaceMapPresenter::Inputs SpaceMapPane::inputs() const
{
    const ScanService &scan = m_controller->scan();
    SpaceMapPresenter::Inputs in;
    in.roots = scan.spaceMap().roots;
    in.protectedVolumes = scan.spaceMap().protectedVolumes;
    in.usedBytes = SpaceMapPresenter::usedBytes(scan.spaceMap(), scan.volumeStats());
    in.unaccountedBytes = scan.spaceMap().unaccountedBytes;
    in.homePath = homeFolderPath();
    in.isScanning = scan.isScanning();
    in.showingCachedResults = scan.showingCachedResults();
    in.lastScanDate = scan.lastScanDate();
    return in;
}

void SpaceMapPane::render()
{
    const auto rows = SpaceMapPresenter::rows(inputs());
    // The presenter returns the placeholder as a single row of its own; it picks the page of the
    // stack and is not passed to the list.
    const bool placeholder = rows.size() == 1 && rows.first().kind == Kind::placeholder;
    m_stack->setCurrentWidget(placeholder ? static_cast<QWidget *>(m_placeholder) : m_list);
    m_syncing = true;
    m_model->setRows(placeholder ? QList<SpaceMapPresenter::Row>() : rows);
    m_syncing = false;
    // Must come after setRows(): a model reset drops the selection, and the row numbers looked up
    // here are those of the new list.
    selectFromState();
}

void SpaceMapPane::selectFromState()
{
    // A live folder that is not among the rows gives -1, so the list then shows no selection.
    const auto value = SpaceMapPresenter::selectionValue(m_controller->state());
    const int row = value ? m_model->rowOf(*value) : -1;
    const QModelIndex current = m_list->selectionModel()->selectedIndexes().value(0);
    // Nothing to do when the list already agrees. With row 4 selected, a wanted row 4 returns and
    // a wanted -1 goes on to clear; with nothing selected, -1 returns and 4 goes on to select.
    if (current.isValid() ? current.row() == row : row < 0)
        return;
    m_syncing = true;
    if (row < 0)
        m_list->selectionModel()->clearSelection();
    else
        m_list->selectionModel()->select(m_model->index(row), QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

void SpaceMapPane::selectionChangedInList()
{
    if (m_syncing)
        return;
    const QModelIndex index = m_list->selectionModel()->selectedIndexes().value(0);
    // Stays empty when the user cleared the list, which select() takes as no selection.
    std::optional<QString> value;
    if (index.isValid())
        value = index.data(SpaceMapModel::SelectionRole).toString();
    bool closeBrowse = false;
    m_controller->update([&](WindowState &state) { closeBrowse = SpaceMapPresenter::select(state, value); });
    // Choosing a volume or clearing the list leaves an open listing alone. The scan service is the
    // context object of the queued call, so the call does not depend on this pane and is dropped
    // if the service is destroyed first.
    if (closeBrowse) {
        // After this update, as the list's own write would be.
        QMetaObject::invokeMethod(
            &m_controller->scan(), [scan = &m_controller->scan()] { scan->closeBrowse(); }, Qt::QueuedConnection);
    }
}

QMenu *SpaceMapPane::contextMenuFor(int row)
{
    // The range check comes first, so a row number outside the list never reaches the lookup.
    if (row < 0 || row >= m_model->rows().size() || !m_model->rows()[row].bucket)
        return nullptr;
    return SpaceBucketMenu::create(*m_controller, m_model->rows()[row].bucket->bucket, this);
}
