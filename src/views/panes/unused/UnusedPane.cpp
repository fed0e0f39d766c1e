/*
 * Builds the list column and keeps it in step with the window state and the scan. Their signals
 * lead to render, which gathers the inputs, stops when none of them changed, and otherwise puts
 * the texts, flags and rows worked out by the presenter into the widgets. The user's selection
 * travels the other way, from the list into the window state. m_syncing is raised while the pane
 * itself changes the rows or the selection, so that those changes are not written back as if the
 * user had made them.
 */
#include "views/panes/unused/UnusedPane.h"

#include "design/QBAppearance.h"
#include "design/QBButtonStyle.h"
#include "design/QBColor.h"
#include "design/QBEmptyState.h"
#include "design/QBFont.h"
#include "design/QBPaint.h"
#include "design/QBSymbols.h"
#include "platform/PlatformTerms.h"
#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/panes/unused/UnusedCommands.h"
#include "views/panes/unused/UnusedDelegate.h"
#include "views/panes/unused/UnusedModel.h"
#include "views/shared/ListSelection.h"
#include "views/shared/PaneButtons.h"
#include "views/shared/PaneOperations.h"
#include "views/window/ContentRouting.h"
#include "views/window/WindowController.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Covers each field that inputs() fills. A new input has to be compared here as well, or a change
// in it alone would make render return early and leave the pane stale.
bool sameInputs(const UnusedPresenter::Inputs &a, const UnusedPresenter::Inputs &b)
{
    return a.filter == b.filter && a.files == b.files && a.isScanning == b.isScanning && a.notKept == b.notKept
        && a.preferences == b.preferences && a.selection == b.selection && a.refused == b.refused;
}

// The colour comes as a function rather than a value, so it can be asked for again when the scheme
// changes. Plain text format keeps characters such as "<" in a text from being read as markup.
QLabel *captionLabel(const QString &objectName, QWidget *parent, QColor (*color)())
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFont(QBFont::caption());
    label->setTextFormat(Qt::PlainText);
    QBPaint::followTextColor(label, color);
    return label;
}

} // namespace

UnusedPane::UnusedPane(WindowController *controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("unused.pane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The age row: "Show" [Old files | All files] ... the age note.
    auto *ageRow = new QWidget(this);
    ageRow->setObjectName(QStringLiteral("unused.agePicker"));
    auto *ageLayout = new QHBoxLayout(ageRow);
    ageLayout->setContentsMargins(12, 8, 12, 8);
    ageLayout->setSpacing(12);
    auto *show = new QLabel(QStringLiteral("Show"), ageRow);
    ageLayout->addWidget(show);
    auto *segments = new QWidget(ageRow);
    segments->setMaximumWidth(280);
    auto *segmentLayout = new QHBoxLayout(segments);
    segmentLayout->setContentsMargins(0, 0, 0, 0);
    segmentLayout->setSpacing(0);
    m_picker = new QButtonGroup(this);
    m_picker->setExclusive(true);
    const QList<std::pair<QString, QString>> options = {{QStringLiteral("Old files"), QStringLiteral("unused.showOld")},
                                                        {QStringLiteral("All files"), QStringLiteral("unused.showAll")}};
    for (int i = 0; i < options.size(); ++i) {
        auto *button = new QToolButton(segments);
        button->setText(options[i].first);
        button->setObjectName(options[i].second);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The group id is the position in `options`: 0 for old files, 1 for all files. The
        // idClicked handler below and render both rely on these numbers, so reordering the options
        // means changing them too.
        m_picker->addButton(button, i);
        segmentLayout->addWidget(button);
        // Which side is chosen shows in both schemes (again when the scheme changes).
        const bool first = i == 0, last = i == options.size() - 1;
        QBButtonStyle::segment(button, first, last);
        connect(&QBAppearance::instance(), &QBAppearance::changed, button,
                [button, first, last] { QBButtonStyle::segment(button, first, last); });
    }
    ageLayout->addWidget(segments);
    m_ageNote = captionLabel(QStringLiteral("unused.ageNote"), ageRow, &QBColor::secondaryText);
    // A narrow column wraps the note rather than cutting it.
    m_ageNote->setWordWrap(true);
    m_ageNote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ageLayout->addWidget(m_ageNote, 1);
    layout->addWidget(ageRow);
    WindowController *c = controller;
    // idClicked comes from clicks, not from setChecked, so render can set the picker from the
    // preferences without sending the preference out again.
    connect(m_picker, &QButtonGroup::idClicked, this, [c](int id) { UnusedCommands::setShowAllFiles(*c, id == 1); });

    m_stack = new QStackedWidget(this);
    m_emptyPage = new QWidget(m_stack);
    // The page only gets its layout here; render adds the empty state to it once there is a text
    // to show.
    new QVBoxLayout(m_emptyPage);
    m_stack->addWidget(m_emptyPage);

    auto *listPage = new QWidget(m_stack);
    m_listPage = listPage;
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    auto *header = new QWidget(listPage);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 8, 16, 4);
    m_sectionTitle = new QLabel(header);
    m_sectionTitle->setObjectName(QStringLiteral("unused.sectionTitle"));
    m_sectionTitle->setFont(QBFont::style(QBTextStyle::subheadline, QFont::DemiBold));
    headerLayout->addWidget(m_sectionTitle);
    headerLayout->addStretch(1);
    m_selectedCount = captionLabel(QStringLiteral("unused.selectedCount"), header, &QBColor::secondaryText);
    headerLayout->addWidget(m_selectedCount);
    listLayout->addWidget(header);

    m_model = new UnusedModel(this);
    m_list = ListSelection::makeList(QStringLiteral("unused.list"), m_model, listPage);
    m_list->setItemDelegate(new UnusedDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listLayout->addWidget(m_list, 1);
    m_footer = captionLabel(QStringLiteral("unused.footer"), listPage, &QBColor::secondaryText);
    m_footer->setWordWrap(true);
    m_footer->setContentsMargins(16, 6, 16, 6);
    listLayout->addWidget(m_footer);
    m_stack->addWidget(listPage);
    layout->addWidget(m_stack, 1);

    // The bar sits below the stack, not on the list page, so switching pages does not hide it;
    // render sets its visibility separately.
    m_bulkBar = new QWidget(this);
    m_bulkBar->setObjectName(QStringLiteral("unused.bulkBar"));
    auto *bulk = new QHBoxLayout(m_bulkBar);
    bulk->setContentsMargins(12, 12, 12, 12);
    m_selectAll = PaneButtons::plain(QStringLiteral("Select all"), QStringLiteral("unused.selectAll"), m_bulkBar);
    m_clear = PaneButtons::plain(QStringLiteral("Clear"), QStringLiteral("unused.clear"), m_bulkBar);
    m_trash = PaneButtons::destructive(QStringLiteral("Move selected to Trash…"), QStringLiteral("unused.trashSelected"),
                                       m_bulkBar);
    bulk->addWidget(m_selectAll);
    bulk->addWidget(m_clear);
    bulk->addStretch(1);
    bulk->addWidget(m_trash);
    layout->addWidget(m_bulkBar);

    // Reads m_files at the time of the click, so it selects the files render last took over. The
    // set replaces the whole selection, which also drops ids kept from another filter.
    connect(m_selectAll, &QPushButton::clicked, this, [this] {
        const QSet<QString> all = UnusedPresenter::allIds(m_files);
        m_controller->update([&](WindowState &state) { UnusedPresenter::setSelection(state, all); });
    });
    connect(m_clear, &QPushButton::clicked, this,
            [c] { c->update([](WindowState &state) { UnusedPresenter::setSelection(state, {}); }); });
    connect(m_trash, &QPushButton::clicked, this, [c] { UnusedCommands::requestTrashSelection(*c); });
    // This has to follow the creation of the list with its model: a view gets a new selection
    // model whenever another model is set on it, and the connection would stay with the old one.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &UnusedPane::selectionChangedInList);
    ListSelection::onContextMenu(m_list, UnusedModel::IdRole,
                                 [this](const QVariant &id) { return contextMenuFor(id.toString()); });

    connect(controller, &WindowController::stateChanged, this, &UnusedPane::render);
    ScanService *scan = &controller->scan();
    // The signals share one signature, which lets a single loop connect them; a signal with other
    // parameters would need its own connect. Several of them firing for one change costs little,
    // as render returns when the inputs are equal.
    for (auto signal : {&ScanService::unusedFilesChanged, &ScanService::isScanningChanged,
                        &ScanService::ignoreStoreChanged, &ScanService::unusedPreferencesChanged,
                        &ScanService::unkeptListsChanged})
        connect(scan, signal, this, &UnusedPane::render);
    // Nothing has been shown yet, so this first call fills every part of the pane if the window is
    // already in the unused files mode.
    render();
}

// Takes a fresh picture of state and scan on each call. Refusals are keyed by path but the
// selection by id, so the listed files are walked to join the two. `refused` therefore holds just
// the ids that are listed, selected and refused: with files a, b and c, a selection of a and b,
// and refusals for a and c, it is {a}.
UnusedPresenter::Inputs UnusedPane::inputs() const
{
    const ScanService &scan = m_controller->scan();
    UnusedPresenter::Inputs in;
    in.filter = m_controller->state().filter;
    in.files = ResultQueries::unusedFilesFor(scan.results(), in.filter);
    in.isScanning = scan.isScanning();
    in.notKept = scan.notKeptFromLastScan(ScanService::UnkeptList::unusedFiles);
    in.preferences = scan.unusedPreferences();
    in.selection = m_controller->state().unusedSelection;
    const TrashRefusalTable &refusals = m_controller->state().trashRefusals;
    for (const UnusedFile &file : std::as_const(in.files))
        if (in.selection.contains(file.id) && refusals.contains(file.path))
            in.refused.insert(file.id);
    return in;
}

// In another content mode this returns before touching m_shown, so the pane keeps its last picture
// and compares against it when the mode comes back.
void UnusedPane::render()
{
    if (m_controller->contentMode() != ContentRouting::ContentMode::unusedFiles)
        return;
    const UnusedPresenter::Inputs in = inputs();
    if (m_shown && sameInputs(*m_shown, in))
        return;
    // Worked out before m_shown is overwritten, since it compares old with new. A changed
    // selection alone leaves the rows in place, as a model reset would cost the view its selection
    // and current row. The filter counts too, because the same files get a kind chip under one
    // filter and none under another.
    const bool rowsChanged = !m_shown || m_shown->files != in.files || m_shown->filter != in.filter;
    m_shown = in;
    m_files = in.files;
    const UnusedPresenter::Content content = UnusedPresenter::content(in);

    // The group is exclusive, so checking one side unchecks the other.
    m_picker->button(in.preferences.showAllFiles ? 1 : 0)->setChecked(true);
    m_ageNote->setText(content.ageNote);
    if (content.emptyState) {
        // The texts go in through the constructor, so the empty state is rebuilt rather than
        // updated. Deleting the old widget also takes it out of the layout, and on the first pass
        // the pointer is null, which delete accepts. It stays on its hidden page while the list is
        // shown.
        delete m_empty;
        m_empty = new QBEmptyState(content.emptyTitle, UnusedPresenter::kEmptySymbol, content.emptyMessage,
                                   std::nullopt, nullptr, m_emptyPage);
        m_empty->setObjectName(QStringLiteral("unused.empty"));
        m_emptyPage->layout()->addWidget(m_empty);
        m_stack->setCurrentWidget(m_emptyPage);
    } else {
        m_stack->setCurrentWidget(m_listPage);
    }
    m_sectionTitle->setText(content.sectionTitle);
    m_selectedCount->setText(content.selectedText.value_or(QString()));
    m_selectedCount->setVisible(content.selectedText.has_value());
    m_footer->setText(content.footer);
    m_bulkBar->setVisible(content.bulkBar);
    m_selectAll->setEnabled(content.selectAllEnabled);
    m_clear->setEnabled(content.clearEnabled);
    m_trash->setEnabled(content.trashEnabled);
    // The flag keeps any selection change reported during the reset from being taken for the
    // user's. The reset clears the view's selection, so selectFromState has to run after it to
    // select the rows again.
    if (rowsChanged) {
        m_syncing = true;
        m_model->setRows(content.rows);
        m_syncing = false;
    }
    selectFromState();
}

// Brings the list's selection in line with the state. The state may hold ids that this filter does
// not list, so only the listed part is compared: with a and x wanted and just a and b listed, the
// target is {a}, and nothing happens if a is already the selected row.
void UnusedPane::selectFromState()
{
    const QSet<QString> &wanted = m_controller->state().unusedSelection;
    QSet<QString> shown;
    for (const QModelIndex &index : m_list->selectionModel()->selectedRows())
        shown.insert(index.data(UnusedModel::IdRole).toString());
    QSet<QString> listedWanted;
    for (const QString &id : wanted)
        if (m_model->rowOf(id) >= 0)
            listedWanted.insert(id);
    if (shown == listedWanted)
        return;
    m_syncing = true;
    // The rows are collected first and applied in one ClearAndSelect, so the view goes straight
    // from the old selection to the new one without passing through an empty or partial one.
    QItemSelection selection;
    for (const QString &id : listedWanted) {
        const QModelIndex index = m_model->index(m_model->rowOf(id));
        selection.select(index, index);
    }
    m_list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

// Carries a change made by the user into the state. What is written is exactly the rows selected
// in the list, so ids kept from another filter leave the selection at the first change made here.
void UnusedPane::selectionChangedInList()
{
    if (m_syncing)
        return;
    QSet<QString> selected;
    for (const QModelIndex &index : m_list->selectionModel()->selectedRows())
        selected.insert(index.data(UnusedModel::IdRole).toString());
    // An equal set is not written, which spares an update that would change nothing.
    if (selected == m_controller->state().unusedSelection)
        return;
    m_controller->update([&](WindowState &state) { UnusedPresenter::setSelection(state, selected); });
}

QMenu *UnusedPane::contextMenuFor(const QString &id)
{
    // Each action captures its own copy of the file, because m_files can be replaced by a render
    // while the menu is still open.
    for (const UnusedFile &file : m_files) {
        if (file.id != id)
            continue;
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("unused.menu"));
        WindowController *c = m_controller;
        menu->addAction(QStringLiteral("Open"), [file] { UnusedCommands::open(file); });
        menu->addAction(PlatformTerms::showInFileManager, [file] { UnusedCommands::reveal(file); });
        menu->addAction(QStringLiteral("Ignore"), [c, file] { UnusedCommands::ignoreUnusedFile(*c, file); });
        // Nothing the Trash guard refuses is offered.
        if (c->state().trashRefusals.contains(file.path))
            return menu;
        QAction *trash = menu->addAction(QBSymbols::icon(QStringLiteral("trash"), QBColor::danger()),
                                         QStringLiteral("Move to Trash…"),
                                         [c, file] { UnusedCommands::requestTrashUnusedFiles(*c, {file.path}); });
        trash->setProperty("destructive", true);
        return menu;
    }
    return nullptr;
}
