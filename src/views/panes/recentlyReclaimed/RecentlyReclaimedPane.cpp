/*
 * Shows the reclaim journal as a list of rows, or a placeholder when it is empty, and keeps the
 * highlighted row in step with the entry id in the window state. A journal change leads to
 * render(), which rebuilds the rows from the presenter's model, while a window state change leads
 * to syncSelection(), which only moves the highlight. A click goes the other way, from the list
 * into the window state. m_rendering keeps the two directions apart, so selection changes made by
 * the pane's own code are not written back as if the user had made them.
 */
#include "views/panes/recentlyReclaimed/RecentlyReclaimedPane.h"

#include "design/QBEmptyState.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "reclaim/ReclaimJournal.h"
#include "views/panes/recentlyReclaimed/RecentlyReclaimedTone.h"
#include "views/window/WindowController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace RecentlyReclaimedPresenter;

namespace {

QWidget *rowWidget(const Row &row, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QStringLiteral("reclaimRow"));
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(2);
    auto *title = new QLabel(row.title, widget);
    title->setObjectName(QStringLiteral("reclaimRowTitle"));
    // Plain text makes a name that contains markup appear as it is written.
    title->setTextFormat(Qt::PlainText);
    title->setFont(QBFont::rowTitle());
    // An explicit minimum replaces the label's own one, which is the full text width, so a long
    // title is cut off instead of widening the row.
    title->setMinimumWidth(1);
    column->addWidget(title);
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    auto *status = new QLabel(row.status.text, widget);
    status->setObjectName(QStringLiteral("reclaimRowStatus"));
    status->setFont(QBFont::caption());
    QBPaint::followTextColor(status, recentlyReclaimedColor(row.status.tone));
    line->addWidget(status);
    // An entry without a size gets no label, which also saves the 6 pixel gap before it.
    if (!row.sizeText.isEmpty()) {
        auto *size = new QLabel(row.sizeText, widget);
        size->setObjectName(QStringLiteral("reclaimRowSize"));
        size->setFont(QBFont::sizeBadge());
        QBPaint::followTextColor(size, QBColor::secondaryText);
        line->addWidget(size);
    }
    line->addStretch(1);
    column->addLayout(line);
    return widget;
}

} // namespace

RecentlyReclaimedPane::RecentlyReclaimedPane(ReclaimJournalStore *journal, WindowController *window, QWidget *parent)
    : QWidget(parent), m_journal(journal), m_window(window)
{
    setObjectName(QStringLiteral("recentlyReclaimedPane"));
    m_stack = new QStackedLayout(this);
    m_empty = new QBEmptyState(kEmptyTitle, kEmptySymbol, kEmptyMessage, std::nullopt, nullptr, this);
    m_empty->setObjectName(QStringLiteral("recentlyReclaimedEmpty"));
    m_stack->addWidget(m_empty);

    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(14, 10, 14, 10);
    auto *title = new QLabel(kTitle, m_content);
    title->setObjectName(QStringLiteral("recentlyReclaimedTitle"));
    title->setFont(QBFont::style(QBTextStyle::body, QFont::DemiBold));
    header->addWidget(title);
    header->addStretch(1);
    m_clearFinished = new QPushButton(QStringLiteral("Clear finished"), m_content);
    m_clearFinished->setObjectName(QStringLiteral("clearFinishedButton"));
    m_clearFinished->setFlat(true);
    m_clearFinished->setFont(QBFont::caption());
    m_clearFinished->setCursor(Qt::PointingHandCursor);
    header->addWidget(m_clearFinished);
    column->addLayout(header);
    m_list = new QListWidget(m_content);
    m_list->setObjectName(QStringLiteral("recentlyReclaimedList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_list, 1);
    m_stack->addWidget(m_content);

    // The window's selection is dropped after the journal is cleared, whichever entry it named, so
    // it cannot go on pointing at a removed one.
    connect(m_clearFinished, &QPushButton::clicked, this, [this] {
        m_journal->clearFinished();
        m_window->update([](WindowState &state) { state.reclaimJournalSelection.reset(); });
    });
    // Ignores the signals that render() and syncSelection() cause. For a user's click it turns the
    // selected row into an id, or into nullopt when nothing is selected, and writes it only if it
    // differs from the window's.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_rendering)
            return;
        const auto items = m_list->selectedItems();
        const std::optional<QString> id
            = items.isEmpty() ? std::nullopt : std::optional<QString>(items.first()->data(Qt::UserRole).toString());
        if (id != m_window->state().reclaimJournalSelection)
            m_window->update([&](WindowState &state) { state.reclaimJournalSelection = id; });
    });
    connect(m_journal, &ReclaimJournalStore::changed, this, &RecentlyReclaimedPane::render);
    connect(m_window, &WindowController::stateChanged, this, &RecentlyReclaimedPane::syncSelection);
    // The signals report later changes only, so the first fill is done by hand.
    render();
}

void RecentlyReclaimedPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_journal->refreshStatuses();
}

void RecentlyReclaimedPane::render()
{
    const List model = RecentlyReclaimedPresenter::list(m_journal->entries());
    m_stack->setCurrentWidget(model.empty ? static_cast<QWidget *>(m_empty) : m_content);
    m_clearFinished->setVisible(model.showsClearFinished);
    // Clearing the list also clears its selection and emits itemSelectionChanged. Without the flag
    // the handler would write nullopt to the window state, and the selection would be lost at each
    // rebuild.
    m_rendering = true;
    m_list->clear();
    for (const Row &row : model.rows) {
        auto *item = new QListWidgetItem(m_list);
        // The id stored here is the only link from a row back to its journal entry; the click
        // handler and syncSelection() both read it.
        item->setData(Qt::UserRole, row.id);
        QWidget *widget = rowWidget(row, m_list);
        // The list does not ask an item widget for its size, so the row height has to be handed
        // over through the item.
        item->setSizeHint(widget->sizeHint());
        m_list->setItemWidget(item, widget);
    }
    m_rendering = false;
    // The new rows start unselected, so the highlight is restored from the window state. If no row
    // has that id, none is highlighted and the state stays as it is.
    syncSelection();
}

void RecentlyReclaimedPane::syncSelection()
{
    const auto &selected = m_window->state().reclaimJournalSelection;
    m_rendering = true;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        // With no id in the window state this is false for each row, which clears the highlight.
        const bool want = selected && item->data(Qt::UserRole).toString() == *selected;
        if (item->isSelected() != want)
            item->setSelected(want);
    }
    // The flag is set to false, not to its former value, so render() must finish its own guarded
    // work before it calls this method.
    m_rendering = false;
}
