/*
 * Shows the list of wins, with an optional card for a completed scan above it. State and scan
 * signals all lead to render(), which gathers plain inputs, has the presenter turn them into rows,
 * and rebuilds just the card or the list if what it depends on differs from the last drawn
 * snapshot. The selection lives in the window state: a click writes it there, and render() copies
 * it back to the list. The m_syncing flag marks changes made by the pane itself, so that they are
 * not taken for clicks.
 */
#include "views/panes/biggestWins/BiggestWinsPane.h"

#include "design/QBChip.h"
#include "design/QBColor.h"
#include "design/QBEmptyState.h"
#include "design/QBFont.h"
#include "design/QBIconWell.h"
#include "design/QBMotion.h"
#include "design/QBPaint.h"
#include "design/QBSymbols.h"
#include "platform/PathUtils.h"
#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/panes/biggestWins/SafeJunkCard.h"
#include "views/panes/biggestWins/ScanCompleteCard.h"
#include "views/shared/InsightCommands.h"
#include "views/shared/ReclaimInsightRow.h"
#include "views/shared/RowMenu.h"
#include "views/shared/SafeJunkActions.h"
#include "views/window/ContentRouting.h"
#include "views/window/WindowController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using Kind = BiggestWinsPresenter::Row::Kind;

namespace {

// Compares the ten fields that cardInputs() fills. A field added there must be added here too, or
// render() will take a changed card for an unchanged one.
bool sameCardInputs(const ScanCompleteCardPresenter::Inputs &a, const ScanCompleteCardPresenter::Inputs &b)
{
    return a.safeJunkBytes == b.safeJunkBytes && a.hasSafeJunk == b.hasSafeJunk
        && a.storedSafeBytes == b.storedSafeBytes && a.storedInsightBytes == b.storedInsightBytes
        && a.safeInsightsBytes == b.safeInsightsBytes && a.devCacheBytes == b.devCacheBytes
        && a.reviewBytes == b.reviewBytes && a.safeBytes == b.safeBytes && a.hasInsights == b.hasInsights
        && a.isScanning == b.isScanning;
}

// The functions hold the controller pointer and not the pane, so the controller must outlive the
// cards that use them.
BiggestWinsCardParts::Actions cardActions(WindowController *c)
{
    BiggestWinsCardParts::Actions actions;
    actions.reviewSafeJunk = [c] { SafeJunkActions::reviewSafeJunk(*c); };
    actions.openSafeRegenerable = [c] { SafeJunkActions::openSafeRegenerableList(*c); };
    actions.openNeedsReview = [c] { SafeJunkActions::openNeedsReviewList(*c); };
    actions.dismiss = [c] { SafeJunkActions::dismissScanCompleteCard(*c); };
    return actions;
}

// The home drill-in row: a flat button holding the well, the two lines and
// the "Drill down" chip.
QPushButton *homeRow(const BiggestWinsPresenter::Row &row, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("biggestWins.homeRow"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; }"));
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->setSpacing(12);
    layout->addWidget(new QBIconWell(QStringLiteral("house.fill"), QBColor::info(), 30, button), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Title and caption stay together in the middle of a row made taller
    // for a caption that wraps.
    texts->addStretch(1);
    auto *title = new QLabel(row.title, button);
    title->setObjectName(QStringLiteral("biggestWins.homeTitle"));
    title->setFont(QBFont::style(QBTextStyle::body, QFont::DemiBold));
    texts->addWidget(title);
    auto *caption = new QLabel(row.subtitle, button);
    caption->setWordWrap(true);
    caption->setObjectName(QStringLiteral("biggestWins.homeCaption"));
    caption->setFont(QBFont::style(QBTextStyle::caption2));
    QBPaint::followTextColor(caption, QBColor::secondaryText);
    texts->addWidget(caption);
    texts->addStretch(1);
    layout->addLayout(texts, 1);
    layout->addWidget(new QBChip(QStringLiteral("Drill down"), QStringLiteral("chevron.right"), QBColor::info(), button),
                      0, Qt::AlignVCenter);
    // The labels and the chip cover the button, so they let mouse events through; otherwise a
    // click on the title would not reach the button.
    for (QWidget *child : button->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A push button works out its size hint from its own text and icon, not from a layout placed
    // inside it. The minimum height carries the layout's need, and fitRowHeights() reads it.
    button->setMinimumHeight(layout->sizeHint().height());
    return button;
}

} // namespace

BiggestWinsPane::BiggestWinsPane(WindowController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("biggestWinsPane"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("biggestWinsList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setSpacing(0);
    // A faint accent behind the selected win keeps its chips readable.
    QPalette listPalette = m_list->palette();
    listPalette.setColor(QPalette::Highlight, QBColor::withOpacity(QBColor::accent(), 0.18));
    listPalette.setColor(QPalette::HighlightedText, QBColor::primaryText());
    m_list->setPalette(listPalette);
    m_layout->addWidget(m_list, 1);

    // The list keeps this selection model when its items are cleared, so one connection serves for
    // each later rebuild.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BiggestWinsPane::selectionChangedInList);
    connect(m_list, &QListWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        const QListWidgetItem *item = m_list->itemAt(point);
        // Headers, cards and the home row carry no id, so a right click on them opens nothing.
        if (!item || !item->data(idRole).isValid())
            return;
        if (QMenu *menu = contextMenuFor(item->data(idRole).toString()))
            RowMenu::popup(menu, m_list->viewport()->mapToGlobal(point));
    });
    connect(controller, &WindowController::stateChanged, this, &BiggestWinsPane::render);
    ScanService *scan = &controller->scan();
    // One handler serves all these signals, since render() compares with the last snapshot and
    // does little when nothing relevant has changed.
    for (auto signal : {&ScanService::insightsChanged, &ScanService::isScanningChanged, &ScanService::spaceMapChanged,
                        &ScanService::findingsChanged, &ScanService::ignoreStoreChanged,
                        &ScanService::similarPhotoGroupsChanged})
        connect(scan, signal, this, &BiggestWinsPane::render);
    render();
}

// Collects what decides which rows exist. The values are taken fresh on each render, so they can
// be compared with the previous ones.
BiggestWinsPresenter::Inputs BiggestWinsPane::inputs() const
{
    const ScanService &scan = m_controller->scan();
    const ScanResults &results = scan.results();
    BiggestWinsPresenter::Inputs in;
    in.insights = scan.insights();
    in.isScanning = scan.isScanning();
    in.homeBucket = ResultQueries::homeBucket(results);
    in.hasSpaceRoots = !scan.spaceMap().roots.isEmpty();
    in.showScanCompleteCard = m_controller->state().showScanCompleteCard;
    // Existing space roots also count as scanned, even if the scan state is not finished.
    in.scanned = scan.scanState() == ScanState::finished || in.hasSpaceRoots;
    in.safeJunkBytes = ResultQueries::safeJunkBytes(results);
    in.safeInsightsBytes = ResultQueries::safeInsightsBytes(results);
    return in;
}

// Mixes two sources: the stored amounts come from the window state, and the other values from the
// current results. The same inputs feed both the top card and the safe-junk row in the list.
ScanCompleteCardPresenter::Inputs BiggestWinsPane::cardInputs() const
{
    const ScanService &scan = m_controller->scan();
    const ScanResults &results = scan.results();
    const WindowState &state = m_controller->state();
    ScanCompleteCardPresenter::Inputs in;
    in.safeJunkBytes = ResultQueries::safeJunkBytes(results);
    in.hasSafeJunk = !ResultQueries::safeJunkFindings(results).isEmpty();
    in.storedSafeBytes = state.scanCompleteSafeBytes;
    in.storedInsightBytes = state.scanCompleteInsightBytes;
    in.safeInsightsBytes = ResultQueries::safeInsightsBytes(results);
    in.devCacheBytes = ResultQueries::safeDevCacheBytes(results);
    in.reviewBytes = ResultQueries::reviewBytes(results);
    in.safeBytes = ResultQueries::safeBytes(results);
    in.hasInsights = !scan.insights().isEmpty();
    in.isScanning = scan.isScanning();
    return in;
}

// Redraws what has changed since m_shown. The comparisons for the card and the rows both need the
// previous snapshot, so it is replaced after them; the selection comes last because rebuilding the
// list loses it.
void BiggestWinsPane::render()
{
    // Leaves m_shown untouched while another mode is active, so the first render after coming back
    // compares with what the list still holds.
    if (m_controller->contentMode() != ContentRouting::ContentMode::biggestWins)
        return;
    const BiggestWinsPresenter::Inputs in = inputs();
    const ScanCompleteCardPresenter::Inputs cardIn = cardInputs();
    const QList<BiggestWinsPresenter::Row> rows = BiggestWinsPresenter::rows(in);
    const bool running = m_controller->state().reclaimShellRunning;
    const bool cardShown = in.showScanCompleteCard;
    // False on the first render, as there is no earlier snapshot. A card that is there from the
    // start therefore appears without a bounce; one whose flag goes from off to on gets it.
    const bool cardFlagChanged = m_shown && m_shown->cardShown != cardShown;
    if (!m_shown || cardFlagChanged || !sameCardInputs(m_shown->card, cardIn))
        showCard(cardShown, cardIn, cardFlagChanged);
    // The rows alone are not enough: a row widget is built from the full insight, which can change
    // while its row stays equal, and the safe-junk row is built from the card inputs.
    if (!m_shown || m_shown->rows != rows || m_shown->insights != in.insights
        || !sameCardInputs(m_shown->card, cardIn) || m_shown->reclaimShellRunning != running)
        showRows(rows, cardIn);
    m_shown = Shown{rows, in.insights, cardShown, cardIn, running};
    selectFromState();
}

// Replaces the card rather than updating it: any current one is removed, then a new one is made if
// shown is true. flagChanged tells a real appearance or dismissal from a redraw with new numbers.
void BiggestWinsPane::showCard(bool shown, const ScanCompleteCardPresenter::Inputs &in, bool flagChanged)
{
    if (m_card) {
        // Hidden by the user: the card leaves as the change asks; hidden by
        // a new scan, or redrawn with new numbers: at once.
        const std::optional<QBMotion::Animation> &animation = m_controller->animation();
        if (!shown && flagChanged && animation) {
            QBMotion::collapseOut(m_card, *animation);
        } else {
            m_card->hide();
            m_card->deleteLater();
        }
        // Cleared at once, even if the old card is still collapsing, so a later call does not act
        // on a card that is already leaving.
        m_card.clear();
    }
    if (!shown)
        return;
    auto *card = new ScanCompleteCard(in, cardActions(m_controller), this);
    m_card = card;
    // Index 0 puts the card above the list, which the constructor added first.
    m_layout->insertWidget(0, card);
    if (flagChanged)
        card->bounceBadge();
}

// Builds the widget for one row, mostly without a parent, because setItemWidget() in showRows()
// hands it to the list. Insight rows leave the switch and are looked up by id below.
QWidget *BiggestWinsPane::rowWidget(const BiggestWinsPresenter::Row &row,
                                    const ScanCompleteCardPresenter::Inputs &cardIn)
{
    WindowController *controller = m_controller;
    switch (row.kind) {
    case Kind::emptyState: {
        auto *holder = new QWidget;
        holder->setObjectName(QStringLiteral("biggestWins.emptyState"));
        auto *column = new QVBoxLayout(holder);
        column->setContentsMargins(16, 24, 16, 16);
        column->setSpacing(12);
        auto *empty = new QBEmptyState(BiggestWinsPresenter::kEmptyTitle, BiggestWinsPresenter::kEmptySymbol,
                                       row.subtitle, row.action,
                                       [controller] { controller->scan().startScan(); }, holder);
        // The empty state may come without an action, and then there is no button to name.
        if (empty->actionButton())
            empty->actionButton()->setObjectName(QStringLiteral("biggestWins.emptyStartScan"));
        column->addWidget(empty);
        if (row.browseHome) {
            auto *browse = new QPushButton(QBSymbols::icon(QStringLiteral("house.fill"), QBColor::primaryText()),
                                           QStringLiteral("Browse home folder"), holder);
            browse->setObjectName(QStringLiteral("biggestWins.browseHome"));
            browse->setAutoDefault(false);
            connect(browse, &QPushButton::clicked, this, [controller] { browseHomeFolder(*controller); });
            column->addWidget(browse, 0, Qt::AlignHCenter);
        }
        return holder;
    }
    case Kind::header: {
        auto *label = new QLabel(row.title);
        label->setObjectName(QStringLiteral("biggestWins.sectionHeader"));
        label->setTextFormat(Qt::PlainText);
        label->setFont(QBFont::style(QBTextStyle::caption, QFont::DemiBold));
        label->setContentsMargins(14, 12, 14, 4);
        QBPaint::followTextColor(label, QBColor::secondaryText);
        return label;
    }
    case Kind::home: {
        QPushButton *button = homeRow(row, nullptr);
        connect(button, &QPushButton::clicked, this, [controller] { browseHomeFolder(*controller); });
        return button;
    }
    case Kind::safeJunkCard:
        return new SafeJunkCard(cardIn, cardActions(controller));
    case Kind::insight:
        break;
    }
    for (const ReclaimInsight &insight : m_controller->scan().insights())
        if (insight.id == row.insightId) {
            auto *widget = new ReclaimInsightRow(insight);
            widget->setObjectName(QStringLiteral("biggestWins.row"));
            // Clicks pass through the row to the list below, which does the selecting and opens
            // the context menu.
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The list draws edge to edge; keep the well and the size badge
            // off the column's edges, as the section headers are.
            widget->layout()->setContentsMargins(12, 6, 12, 6);
            return widget;
        }
    // If the id is not among the current insights, the item still gets a plain widget, so the
    // caller has something to install.
    return new QWidget;
}

// Rebuilds the whole list. Clearing it also clears the selection, and m_syncing keeps that from
// being written to the window state as if the user had deselected the win; selectFromState() then
// restores it.
void BiggestWinsPane::showRows(const QList<BiggestWinsPresenter::Row> &rows,
                               const ScanCompleteCardPresenter::Inputs &cardIn)
{
    m_syncing = true;
    m_list->clear();
    for (const BiggestWinsPresenter::Row &row : rows) {
        auto *item = new QListWidgetItem(m_list);
        if (row.kind == Kind::insight) {
            // Insight items alone carry an id and can be selected. Elsewhere in this class a valid
            // idRole is the test for a win, so other rows must not set it.
            item->setData(idRole, row.insightId);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        } else {
            item->setFlags(Qt::ItemIsEnabled);
        }
        // The item has no text of its own, since a widget draws the row; this gives assistive
        // tools the title.
        item->setData(Qt::AccessibleTextRole, row.title);
        m_list->setItemWidget(item, rowWidget(row, cardIn));
    }
    m_syncing = false;
    fitRowHeights();
}

// Sets each item's size from its widget at the current viewport width. For a win with a hint of 44
// whose wrapped headline needs 60, the height is max(44, 60) + 8 = 68. Other rows get no extra 8.
void BiggestWinsPane::fitRowHeights()
{
    const int width = m_list->viewport()->width();
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        QWidget *widget = m_list->itemWidget(item);
        if (!widget)
            continue;
        const bool win = item->data(idRole).isValid();
        const bool home = widget->objectName() == QLatin1String("biggestWins.homeRow");
        // The minimum height matters for the home row, whose size hint does not cover the layout
        // inside it.
        int height = std::max(widget->sizeHint().height(), widget->minimumHeight());
        // A win's headline, and the Home row's caption, may take a second line at this width.
        if ((win || home) && widget->hasHeightForWidth())
            height = std::max(height, widget->heightForWidth(width));
        if (win)
            height += 8;
        item->setSizeHint(QSize(width, height));
    }
}

// A new width can change how many lines a headline or caption takes, so the heights are worked out
// again without rebuilding the rows.
void BiggestWinsPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitRowHeights();
}

// Makes the list match the selection in the window state. If that id has no row, the list shows no
// selection, but the state keeps the id, so the win is selected again if it returns.
void BiggestWinsPane::selectFromState()
{
    const std::optional<QString> &selection = m_controller->state().insightSelection;
    int row = -1;
    // Without a selection in the state the loop does not run, and row stays -1.
    for (int i = 0; selection && i < m_list->count(); ++i)
        if (m_list->item(i)->data(idRole).toString() == *selection) {
            row = i;
            break;
        }
    const QList<QListWidgetItem *> current = m_list->selectedItems();
    // Stops when the list already agrees. Besides saving work, this avoids scrollToItem(), so a
    // render for some other reason does not pull the list away from where the user scrolled.
    if (row < 0 ? current.isEmpty() : (current.size() == 1 && m_list->row(current.first()) == row))
        return;
    m_syncing = true;
    if (row < 0) {
        m_list->clearSelection();
    } else {
        m_list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        m_list->scrollToItem(m_list->item(row));
    }
    m_syncing = false;
}

// Carries a selection made in the list to the window state. An empty selection becomes no value,
// which clears the state's selection.
void BiggestWinsPane::selectionChangedInList()
{
    if (m_syncing)
        return;
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    std::optional<QString> id;
    if (!selected.isEmpty() && selected.first()->data(idRole).isValid())
        id = selected.first()->data(idRole).toString();
    // Skips the update when the state already holds this id, so no needless state change is sent
    // round.
    if (id == m_controller->state().insightSelection)
        return;
    m_controller->update([id](WindowState &state) { state.insightSelection = id; });
}

// Builds the menu for a win as it is now, or returns null if the id is no longer among the
// insights. The pane is the menu's parent; the caller shows it.
QMenu *BiggestWinsPane::contextMenuFor(const QString &insightId)
{
    for (const ReclaimInsight &insight : m_controller->scan().insights()) {
        if (insight.id != insightId)
            continue;
        WindowController *c = m_controller;
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("biggestWins.menu"));
        using Role = BiggestWinsPresenter::MenuItem::Role;
        // Trash and the running flag are read when the menu opens, and the entries keep that state
        // while it is up.
        const auto items = BiggestWinsPresenter::menu(insight, InsightCommands::offersTrash(*c, insight),
                                                      c->state().reclaimShellRunning);
        for (const auto &entry : items) {
            // Dividers end here, so they do not reach the switch that chooses an action.
            if (entry.role == Role::divider) {
                menu->addSeparator();
                continue;
            }
            QAction *action = menu->addAction(entry.title);
            action->setEnabled(entry.enabled);
            action->setProperty("destructive", entry.destructive);
            if (entry.destructive)
                action->setIcon(QBSymbols::icon(QStringLiteral("trash"), QBColor::danger()));
            std::function<void()> run;
            switch (entry.role) {
            // The actions capture the insight by value, so they still work on the win that was
            // clicked if a scan replaces the list while the menu is open.
            case Role::reveal: run = [insight] { InsightCommands::revealInsightPath(insight); }; break;
            case Role::open: run = [insight] { InsightCommands::openInsightPath(insight); }; break;
            case Role::reclaimShell:
                // Dereferences reclaimShell without a check, so the presenter must offer this role
                // just for insights that have one.
                run = [c, insight] { InsightCommands::requestInsightReclaimShell(*c, *insight.reclaimShell, insight); };
                break;
            case Role::trash: run = [c, insight] { InsightCommands::requestTrashInsight(*c, insight); }; break;
            case Role::relatedList: run = [c, insight] { InsightCommands::openInsightRelatedList(*c, insight); }; break;
            case Role::divider: break;
            }
            connect(action, &QAction::triggered, menu, [run] { run(); });
        }
        return menu;
    }
    return nullptr;
}

// Switches the window to the space map at the home folder, and serves both the home row and the
// button of the empty state. The home bucket may be missing, for instance before its sizes are
// known; then nothing is selected and browsing starts from homeFolderPath().
void BiggestWinsPane::browseHomeFolder(WindowController &controller)
{
    const std::optional<SpaceBucket> home = ResultQueries::homeBucket(controller.scan().results());
    // The filter, live bucket and selection change in one update. The lambda refers to the local
    // home by reference, so it has to run before this function returns.
    controller.update([&](WindowState &state) {
        state.filter = SidebarFilter::spaceMap();
        state.liveBrowseBucket.reset();
        state.spaceSelection = home ? std::optional<QString>(home->id) : std::nullopt;
    });
    controller.scan().browse(home ? home->path : homeFolderPath());
}
