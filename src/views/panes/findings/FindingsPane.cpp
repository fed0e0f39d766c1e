/*
 * Fills the findings column: a header panel that depends on the filter, above a list of sections,
 * findings and rows holding widgets. Signals from the window and the scan all lead to render,
 * which gathers a snapshot of inputs and rebuilds header and rows only if it differs from m_shown,
 * the snapshot on screen. The selection is then taken from the window state, and user clicks are
 * written back there. As in any two-way link, m_syncing must be set while code changes the rows or
 * the selection.
 */
#include "views/panes/findings/FindingsPane.h"

#include "design/QBEmptyState.h"
#include "design/QBSymbols.h"
#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/panes/findings/FindingsDelegate.h"
#include "views/panes/findings/FindingsHeader.h"
#include "views/panes/findings/FindingsModel.h"
#include "views/shared/FindingContextMenu.h"
#include "views/shared/ListSelection.h"
#include "views/shared/SafeJunkActions.h"
#include "views/window/ContentRouting.h"
#include "views/window/WindowController.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using Kind = FindingsPresenter::Row::Kind;

namespace {

// Compares the nine fields that FindingsPane::inputs fills. A field added there must be added here
// as well, or a change in it alone would leave the old rows on screen.
bool sameInputs(const FindingsPresenter::Inputs &a, const FindingsPresenter::Inputs &b)
{
    return a.filter == b.filter && a.findings == b.findings && a.isScanning == b.isScanning
        && a.scanState == b.scanState && a.scanHasFindings == b.scanHasFindings && a.foundHomebrew == b.foundHomebrew
        && a.safeJunkBytes == b.safeJunkBytes
        && a.safeDevCacheCount == b.safeDevCacheCount && a.safeDevCacheBytes == b.safeDevCacheBytes;
}

} // namespace

FindingsPane::FindingsPane(WindowController *controller, QAction *startScan, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_startScan(startScan)
{
    setObjectName(QStringLiteral("findingsPane"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_model = new FindingsModel(this);
    m_list = ListSelection::makeList(QStringLiteral("findingsList"), m_model, this);
    m_list->setItemDelegate(new FindingsDelegate(m_list));
    m_layout->addWidget(m_list, 1);

    // Connected after the list has its model, because setting a model on a view gives it a new
    // selection model.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FindingsPane::selectionChangedInList);
    ListSelection::onContextMenu(m_list, FindingsModel::IdRole,
                                 [this](const QVariant &id) { return contextMenuFor(id.toUuid()); });

    connect(controller, &WindowController::stateChanged, this, &FindingsPane::render);
    ScanService *scan = &controller->scan();
    // The signals can share one braced list only while their member pointers have the same type;
    // one with other parameters needs its own connect.
    for (auto signal : {&ScanService::findingsChanged, &ScanService::isScanningChanged,
                        &ScanService::isPausedChanged, &ScanService::ignoreStoreChanged})
        connect(scan, signal, this, &FindingsPane::render);
    render();
}

// The header copies the callback when it is built, so an existing header would go on using the old
// one. Dropping the snapshot forces a rebuild, at once in findings mode or else at the next render
// in that mode.
void FindingsPane::setMoveSafeJunkAction(std::function<void()> action)
{
    m_moveSafeJunk = std::move(action);
    m_shown.reset();
    render();
}

// The findings are those of the filter, while scanHasFindings looks at the whole scan. A filter
// matching none of 40 findings gives an empty list with the flag true, which lets the presenter
// tell this from an empty scan.
FindingsPresenter::Inputs FindingsPane::inputs() const
{
    const ScanService &scan = m_controller->scan();
    const ScanResults &results = scan.results();
    FindingsPresenter::Inputs in;
    in.filter = m_controller->state().filter;
    in.findings = ResultQueries::findingsFor(results, in.filter);
    in.isScanning = scan.isScanning();
    in.scanState = scan.scanState();
    in.scanHasFindings = !scan.findings().isEmpty();
    in.foundHomebrew = ResultQueries::foundHomebrew(results);
    in.safeJunkBytes = ResultQueries::safeJunkBytes(results);
    in.safeDevCacheCount = ResultQueries::safeDevCacheCount(results);
    in.safeDevCacheBytes = ResultQueries::safeDevCacheBytes(results);
    return in;
}

void FindingsPane::render()
{
    // In other modes m_shown keeps describing what the hidden pane last showed, so returning with
    // equal inputs rebuilds nothing.
    if (m_controller->contentMode() != ContentRouting::ContentMode::findings)
        return;
    const FindingsPresenter::Inputs in = inputs();
    if (!m_shown || !sameInputs(*m_shown, in)) {
        m_shown = in;
        // Moving needs a finished scan and something to move: 0 bytes, or any amount while
        // scanning, leaves the button disabled.
        showHeader(FindingsPresenter::header(in), !in.isScanning && in.safeJunkBytes > 0);
        showRows(FindingsPresenter::content(in));
    }
    // Follows the rows, since rowOf searches the model, and runs without a rebuild too, because
    // the selection is not part of the inputs.
    selectFromState();
}

void FindingsPane::showHeader(const FindingsPresenter::Header &plan, bool moveEnabled)
{
    if (m_header) {
        // "Move safe junk to Trash" pressed from the keyboard: the focus
        // stays in this list, not in the next control Qt would choose once
        // the old header is gone (the Find field). The window's own focus is
        // asked: a confirmation may still hold the application's.
        if (m_header->isAncestorOf(window()->focusWidget()))
            m_list->setFocus(Qt::OtherFocusReason);
        // The header's own button may have led here, so it is destroyed later, from the event
        // loop. Until then it must be hidden, or it would take up space beside its replacement.
        m_header->hide();
        m_header->deleteLater();
        m_header = nullptr;
    }
    if (plan.panel == FindingsPresenter::Header::Panel::none)
        return;
    FindingsHeader::Actions actions;
    actions.moveSafeJunkEnabled = moveEnabled;
    actions.moveSafeJunk = m_moveSafeJunk;
    WindowController *controller = m_controller;
    actions.reviewSafeJunk = [controller] { SafeJunkActions::reviewSafeJunk(*controller); };
    m_header = new FindingsHeader(plan, actions, this);
    // Index 0 keeps the header above the list.
    m_layout->insertWidget(0, m_header);
}

void FindingsPane::showRows(const QList<FindingsPresenter::Row> &rows)
{
    // The rows go in first: the reset discards the old index widgets, and the new ones need valid
    // indexes. The flag keeps selection changes during the swap out of the window state.
    m_syncing = true;
    m_model->setRows(rows);
    m_syncing = false;
    const bool scanning = m_controller->scan().isScanning();
    for (int i = 0; i < rows.size(); ++i) {
        const QModelIndex index = m_model->index(i);
        if (rows[i].kind == Kind::placeholder) {
            auto *empty = new QBEmptyState(rows[i].title, rows[i].symbol, rows[i].message, std::nullopt, nullptr);
            empty->setObjectName(QStringLiteral("findingsPlaceholder"));
            // The view takes ownership of an index widget, so neither this one nor the start-scan
            // holder needs a parent here.
            m_list->setIndexWidget(index, empty);
        } else if (rows[i].kind == Kind::startScan) {
            auto *holder = new QWidget;
            holder->setObjectName(QStringLiteral("findingsStartScanRow"));
            auto *layout = new QVBoxLayout(holder);
            layout->setContentsMargins(24, 8, 24, 8);
            auto *button = new QPushButton(QBSymbols::icon(QStringLiteral("play.fill"), Qt::white), rows[i].title, holder);
            button->setObjectName(QStringLiteral("findingsStartScanButton"));
            FindingsHeader::makeProminent(button, palette().color(QPalette::Highlight));
            // Set once for each build. A scan starting or ending changes the inputs, which
            // rebuilds this row with the right state.
            button->setEnabled(!scanning);
            // The action belongs to someone else and may be gone before the button is clicked; the
            // guarded pointer then reads as null.
            QPointer<QAction> start = m_startScan;
            connect(button, &QPushButton::clicked, this, [start] {
                if (start)
                    start->trigger();
            });
            layout->addWidget(button);
            m_list->setIndexWidget(index, holder);
        }
    }
}

// A selected finding that the filter hides gives row -1, the same as no selection. The state
// itself is left as it is.
void FindingsPane::selectFromState()
{
    const std::optional<QUuid> &selection = m_controller->state().selection;
    m_syncing = true;
    ListSelection::show(m_list, selection ? m_model->rowOf(*selection) : -1);
    m_syncing = false;
}

void FindingsPane::selectionChangedInList()
{
    if (m_syncing)
        return;
    ListSelection::writeFindingSelection(*m_controller, m_list, FindingsModel::IdRole);
}

// Uses the findings of the snapshot on screen, not the scan's latest, so the menu matches the row
// clicked. Before the first build the list is empty.
QMenu *FindingsPane::contextMenuFor(const QUuid &id)
{
    return FindingContextMenu::buildFor(*m_controller, m_shown ? m_shown->findings : QList<Finding>(), id, this);
}
