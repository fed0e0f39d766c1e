/*
 * Builds the groups column once and afterwards only refreshes it. Signals from the window and the
 * scan service lead to render(), which takes a snapshot of the scan results, lets the presenter
 * turn it into texts and rows, and picks one of three stacked pages. The selection travels both
 * ways: selectFromState() copies it from the window state into the list, and
 * selectionChangedInList() writes a user's click back. The m_syncing flag separates the two
 * directions, so the pane does not answer its own updates.
 */
#include "views/panes/similarPhotos/SimilarPhotosPane.h"

#include "design/QBColor.h"
#include "design/QBEmptyState.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/panes/similarPhotos/SimilarPhotosDelegate.h"
#include "views/panes/similarPhotos/SimilarPhotosModel.h"
#include "views/shared/ListSelection.h"
#include "views/shared/NotKeptState.h"
#include "views/window/ContentRouting.h"
#include "views/window/WindowController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

SimilarPhotosPane::SimilarPhotosPane(WindowController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("similar.pane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_stack = new QStackedWidget(this);
    auto *empty = new QBEmptyState(SimilarPhotosPresenter::kEmptyTitle, SimilarPhotosPresenter::kSymbol,
                                   SimilarPhotosPresenter::emptyMessage(), std::nullopt, nullptr, m_stack);
    empty->setObjectName(QStringLiteral("similar.empty"));
    m_stack->addWidget(empty);
    m_empty = empty;
    m_notKept = NotKeptState::make(QStringLiteral("Similar photos"), SimilarPhotosPresenter::kSymbol,
                                   QStringLiteral("similar.notKept"), m_stack);
    m_stack->addWidget(m_notKept);

    auto *page = new QWidget(m_stack);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(page);
    header->setObjectName(QStringLiteral("similar.header"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 10, 16, 4);
    m_header = new QLabel(header);
    m_header->setObjectName(QStringLiteral("similar.headerTitle"));
    m_header->setFont(QBFont::style(QBTextStyle::subheadline, QFont::DemiBold));
    m_headerBytes = new QLabel(header);
    m_headerBytes->setObjectName(QStringLiteral("similar.headerBytes"));
    m_headerBytes->setFont(QBFont::caption());
    QBPaint::followTextColor(m_headerBytes, &QBColor::secondaryText);
    headerRow->addWidget(m_header);
    headerRow->addStretch(1);
    headerRow->addWidget(m_headerBytes);
    column->addWidget(header);

    m_model = new SimilarPhotosModel(this);
    m_list = ListSelection::makeList(QStringLiteral("similar.list"), m_model, page);
    m_list->setItemDelegate(new SimilarPhotosDelegate(m_list));
    column->addWidget(m_list, 1);
    m_footer = new QLabel(SimilarPhotosPresenter::footer(), page);
    m_footer->setObjectName(QStringLiteral("similar.footer"));
    m_footer->setFont(QBFont::caption());
    m_footer->setWordWrap(true);
    m_footer->setContentsMargins(16, 6, 16, 8);
    QBPaint::followTextColor(m_footer, &QBColor::secondaryText);
    column->addWidget(m_footer);
    m_stack->addWidget(page);
    m_listPage = page;
    layout->addWidget(m_stack, 1);

    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SimilarPhotosPane::selectionChangedInList);
    connect(controller, &WindowController::stateChanged, this, &SimilarPhotosPane::render);
    ScanService *scan = &controller->scan();
    for (auto signal : {&ScanService::similarPhotoGroupsChanged, &ScanService::isScanningChanged,
                        &ScanService::ignoreStoreChanged, &ScanService::unkeptListsChanged})
        connect(scan, signal, this, &SimilarPhotosPane::render);
    // The connections above report later changes only, so the first contents are drawn here.
    render();
}

void SimilarPhotosPane::render()
{
    // While another content mode is showing, the widgets and m_shown stay as they were. The next
    // render in this mode then compares against what the list really holds.
    if (m_controller->contentMode() != ContentRouting::ContentMode::similarPhotos)
        return;
    const ScanService &scan = m_controller->scan();
    // The snapshot holds the inputs the page is built from besides the selection. Comparing it
    // with the last one spares a model reset on window state changes that do not concern the
    // groups, since a reset drops the view's current row.
    const Shown shown{ResultQueries::visibleSimilarPhotoGroups(scan.results()), scan.isScanning(),
                      scan.notKeptFromLastScan(ScanService::UnkeptList::similarPhotoGroups)};
    if (m_shown != shown) {
        m_shown = shown;
        const SimilarPhotosPresenter::List plan = SimilarPhotosPresenter::list(
            shown.groups, shown.isScanning, SimilarPhotoGroup::sumRemovableBytes(0, shown.groups), shown.notKept);
        // The order of the tests matters: list() sets notKept only together with emptyState, so
        // testing emptyState first would never reach the not-kept page.
        m_stack->setCurrentWidget(plan.notKept ? m_notKept : plan.emptyState ? m_empty : m_listPage);
        m_header->setText(plan.header);
        m_headerBytes->setText(plan.headerBytes.value_or(QString()));
        m_headerBytes->setVisible(plan.headerBytes.has_value());
        // A selection change signalled while the rows are swapped is not the user's choice;
        // without the flag it could overwrite the selection in the window state.
        m_syncing = true;
        m_model->setRows(plan.rows);
        m_syncing = false;
    }
    // Runs even when the snapshot is unchanged, because the state change may have been to the
    // selection alone. After a reset it must come last, as row numbers are looked up in the new
    // rows.
    selectFromState();
}

void SimilarPhotosPane::selectFromState()
{
    const std::optional<QString> &selection = m_controller->state().similarGroupSelection;
    m_syncing = true;
    // An id whose group has left the list gives -1, the same as no selection. The id itself stays
    // in the window state, so the row is selected again if a later render brings the group back.
    ListSelection::show(m_list, selection ? m_model->rowOf(*selection) : -1);
    m_syncing = false;
}

void SimilarPhotosPane::selectionChangedInList()
{
    if (m_syncing)
        return;
    ListSelection::writeTextSelection(*m_controller, m_list, SimilarPhotosModel::IdRole,
                                      &WindowState::similarGroupSelection);
}
