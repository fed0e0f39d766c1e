/*
 * Turns the scan results, the window state and the journal into a flat list of entries and keeps
 * the tree view's items in step with it. Change signals are merged by scheduleRebuild() into one
 * rebuildNow(), which builds the sections and touches the items only as far as needed. Disk probes
 * run on a worker, and their answers feed the next rebuild. Clicks and arrow keys change the
 * window state through SidebarActions, and the rows follow once that change is signalled. The
 * delegate shares m_entries by pointer, and each item carries its index into that list.
 */
#include "views/sidebar/SidebarView.h"

#include "design/QBColor.h"
#include "design/QBIconCache.h"
#include "design/QBMotion.h"
#include "design/QBText.h"
#include "model/ProjectSearchRoots.h"
#include "reclaim/ReclaimJournal.h"
#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/sidebar/DiskStatsPanel.h"
#include "views/sidebar/SidebarActions.h"
#include "views/window/WindowController.h"

#include <QEvent>
#include <QFutureWatcher>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QtConcurrent/QtConcurrentRun>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <utility>

namespace {

// Nested project rows open and close with a short ease-in-out.
QBMotion::Animation nestedProjectsAnimation() { return QBMotion::easeInOut(180); }

// What the worker finds for one project list: the Flutter probes, the
// project search roots (folders that may or may not exist) and every
// project's icon, left in the shared icon cache.
struct ProjectListAnswers {
    ProjectProbes::Answers probes;
    QStringList searchRoots;
};

// Runs on a worker thread, so it works on its own copy of the list and touches no member of the
// view. The icon paths returned in the loop are dropped: the call matters for what it leaves in
// the cache, where rebuildNow() looks it up.
ProjectListAnswers answerProjectList(const QList<Project> &projects)
{
    ProjectListAnswers answers{ProjectProbes::probe(projects), ProjectSearchRoots::effective()};
    QBIconCache &icons = QBIconCache::shared();
    for (const Project &project : projects)
        icons.projectIconPath(project);
    return answers;
}

} // namespace

// The delegate gets the address of m_entries, which is declared after m_delegate and so is not
// constructed yet at that point. The delegate's constructor may store the pointer but must not
// read through it.
SidebarView::SidebarView(WindowController *controller, ReclaimJournalStore *journal, QAction *startScan,
                         QWidget *parent)
    : QWidget(parent),
      m_controller(controller),
      m_journal(journal),
      m_panel(new DiskStatsPanel(&controller->scan(), startScan,
                                 [controller] { SidebarActions::showRecentlyReclaimed(*controller); }, this)),
      m_list(new QTreeView(this)),
      m_model(new QStandardItemModel(this)),
      m_delegate(new SidebarDelegate(&m_entries, this))
{
    setObjectName(QStringLiteral("sidebarView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *inset = new QWidget(this);
    inset->setObjectName(QStringLiteral("sidebarStatsInset"));
    inset->setAutoFillBackground(true);
    inset->setBackgroundRole(QPalette::Window);
    auto *insetLayout = new QVBoxLayout(inset);
    insetLayout->setContentsMargins(12, 8, 12, 8);
    insetLayout->addWidget(m_panel);
    layout->addWidget(inset);

    m_list->setObjectName(QStringLiteral("sidebarList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    // Uniform heights would let the view measure one row and reuse the result, which wrapped
    // subtitles rule out.
    m_list->setUniformRowHeights(false);
    // The chosen row is the window state's filter, so the view keeps no selection of its own that
    // could disagree with it.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Reached by Tab; the arrow keys move the chosen row (stepRow).
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->installEventFilter(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMouseTracking(true);
    m_list->setIndentation(0);
    m_list->viewport()->setAutoFillBackground(false);
    // Key presses go to the list itself but resizes of the row area to its viewport, so both carry
    // the filter.
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list, 1);
    connect(m_delegate, &SidebarDelegate::rowClicked, this, &SidebarView::clickRow);

    ScanService *scan = &controller->scan();
    connect(controller, &WindowController::stateChanged, this, &SidebarView::scheduleRebuild);
    // The end of a scan is shown at once: a rebuild still gathering the
    // scan's last changes would otherwise leave the finished sidebar waiting.
    connect(scan, &ScanService::isScanningChanged, this, [this] {
        if (m_controller->scan().isScanning())
            scheduleRebuild();
        else
            rebuildNow();
    });
    // The braced list deduces one member pointer type, so a signal added here needs the same
    // signature as the others.
    for (auto signal : {&ScanService::findingsChanged, &ScanService::projectsChanged,
                        &ScanService::installedItemsChanged, &ScanService::unusedFilesChanged,
                        &ScanService::similarPhotoGroupsChanged, &ScanService::toolInventoryChanged,
                        &ScanService::insightsChanged, &ScanService::ignoreStoreChanged,
                        &ScanService::unusedPreferencesChanged})
        connect(scan, signal, this, &SidebarView::scheduleRebuild);
    // A new project list thus leads to two rebuilds: one from the connection above with what is
    // known so far, and one when the probes finish.
    connect(scan, &ScanService::projectsChanged, this, &SidebarView::probeProjects);
    // Without a journal the sidebar still works, and sources() counts zero reclaimed bytes.
    if (journal)
        connect(journal, &ReclaimJournalStore::changed, this, &SidebarView::scheduleRebuild);
    probeProjects();
    rebuildNow();
}

void SidebarView::probeProjects()
{
    // The probes look for bin/flutter beside every project, the search roots
    // and the icons for folders and files: on a slow disk that is no work for
    // the GUI thread.
    // The watcher goes with the view, so an answer never reaches a view
    // that is gone.
    m_probes.clear();
    // Each call takes a new number, and an answer is kept only while its number is the newest. If
    // rounds 1 and 2 overlap, round 1 finishes with m_probeRound at 2 and is dropped; round 2 is
    // adopted and sets m_probedRound to 2, so hasProjectProbesInFlight() turns false.
    const quint64 round = ++m_probeRound;
    const QList<Project> projects = m_controller->scan().projects();
    auto *watcher = new QFutureWatcher<ProjectListAnswers>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, round] {
        watcher->deleteLater();
        if (round != m_probeRound)
            return; // a newer project list is being probed
        const ProjectListAnswers answers = watcher->result();
        m_probes.adopt(answers.probes);
        m_searchRoots = answers.searchRoots;
        m_probedRound = round;
        // Shown before the answers came: the sample groups fold now.
        if (std::exchange(m_collapseSamplesWhenProbed, false) && isVisible())
            collapseSampleGroups();
        // The answers change no window state by themselves, so the rows have to be asked for again
        // here.
        scheduleRebuild();
    });
    // The future is set after the connection, so a quick finish is not missed. The worker gets the
    // list by value because it may still be running when this call, or the view, is gone.
    watcher->setFuture(QtConcurrent::run([projects] { return answerProjectList(projects); }));
}

void SidebarView::scheduleRebuild()
{
    // The first request sets the timer and later ones join it without pushing it back. A steady
    // stream of changes during a scan therefore still gives a rebuild about every 150 ms instead
    // of waiting for a pause.
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    // A running scan publishes often: its changes are gathered a little longer.
    const int delay = m_controller->scan().isScanning() ? 150 : 0;
    // A direct rebuildNow() may have lowered the flag by the time this fires, and then there is
    // nothing left to do. If a later request raised it again, this older timer serves that request
    // early and the newer timer finds the flag down.
    QTimer::singleShot(delay, this, [this] {
        if (m_rebuildQueued)
            rebuildNow();
    });
}

// The result holds plain pointers to the service's results and, inside its two functions, to
// m_probes. It is meant for use within one rebuild and must not be kept.
SidebarSources SidebarView::sources() const
{
    const ScanService &scan = m_controller->scan();
    const WindowState &state = m_controller->state();
    SidebarSources sources;
    sources.results = &scan.results();
    sources.isScanning = scan.isScanning();
    sources.journalBytes = m_journal ? SidebarRows::reclaimedJournalBytes(m_journal->entries()) : 0;
    sources.filter = state.filter;
    sources.collapsedSidebarGroups = state.collapsedSidebarGroups;
    sources.expandedNestedProjects = state.expandedNestedProjects;
    sources.searchRoots = m_searchRoots;
    const ProjectProbes *probes = &m_probes;
    sources.insideFlutterSDK = [probes](const Project &project) { return probes->knownInsideFlutterSDK(project); };
    sources.flutterSDKRoot = [probes](const QString &rootPath) { return probes->knownFlutterSDKRoot(rootPath); };
    return sources;
}

// Does as little as the change allows. Equal sections end the work early, equal row ids keep the
// items and refresh their data, and a different set or order of rows makes new items.
void SidebarView::rebuildNow()
{
    m_rebuildQueued = false;
    // Spent before the early return below, so a toggle that changed no rows cannot set a later,
    // unrelated rebuild in motion.
    const bool toggled = std::exchange(m_nestedToggled, false);
    const SidebarSources input = sources();
    QList<SidebarSection> sections = SidebarRows::buildSidebarRows(input);
    QBIconCache &icons = QBIconCache::shared();
    for (SidebarSection &section : sections)
        for (SidebarRow &row : section.rows) {
            // Icons go in before the sections are stored, as the entries below are copies of these
            // rows.
            if (row.toolEntryId)
                if (const auto entry = ResultQueries::toolEntry(*input.results, *row.toolEntryId))
                    row.iconReference = icons.toolIconReference(*entry);
            if (row.project)
                row.iconReference = icons.knownProjectIconPath(row.project->project);
        }
    // An empty entry list does not count as up to date, so the first build goes through even if
    // there are no sections to show.
    if (sections == m_sections && !m_entries.isEmpty())
        return;
    m_sections = sections;

    QList<SidebarEntry> entries;
    for (const SidebarSection &section : m_sections) {
        SidebarEntry header;
        header.isHeader = true;
        header.header = section.header;
        // Headers need an id too: it matches them between rebuilds and lets them be the anchor for
        // a leaving row in addMovingRows().
        header.row.id = QStringLiteral("header:") + section.id;
        entries.append(header);
        for (const SidebarRow &row : section.rows)
            entries.append({false, QString(), row});
    }

    // A rebuild settles rows still moving; only a nested toggle moves rows,
    // and nothing in the sidebar moves while a scan runs.
    stopNestedMotion();
    // addMovingRows() stands last because it changes `entries`, putting the leaving rows back in.
    // When an earlier condition fails, the list stays as built. It also fills m_movingRows, which
    // the stop above has just emptied.
    const bool moving = toggled && QBMotion::enabled() && !input.isScanning && !m_entries.isEmpty()
                        && addMovingRows(m_entries, entries);

    // The same rows with new sizes or highlight: repaint, keep the items.
    bool sameRows = entries.size() == m_entries.size();
    for (qsizetype i = 0; sameRows && i < entries.size(); ++i)
        sameRows = entries[i].row.id == m_entries[i].row.id && entries[i].isHeader == m_entries[i].isHeader;
    m_entries = entries;
    if (!sameRows) {
        // Clearing the model loses the scroll position, so it is read first and set again once the
        // items are back.
        const int scroll = m_list->verticalScrollBar()->value();
        m_model->clear();
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            m_model->appendRow(new QStandardItem);
        m_list->verticalScrollBar()->setValue(scroll);
    }
    // Kept items go through this as well: the same id may now have another title, tooltip or
    // disabled state.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const SidebarEntry &entry = m_entries[i];
        QStandardItem *item = m_model->item(int(i));
        item->setData(int(i), SidebarDelegate::EntryRole);
        item->setData(entry.row.id, SidebarDelegate::RowIdRole);
        if (entry.isHeader) {
            item->setFlags(Qt::ItemIsEnabled);
            item->setAccessibleText(entry.header);
            continue;
        }
        const SidebarRow &row = entry.row;
        item->setFlags(row.disabled ? Qt::NoItemFlags : Qt::ItemIsEnabled);
        const QString tooltip = row.project ? row.project->tooltip : row.tooltip;
        item->setToolTip(QBText::plainToolTip(tooltip));
        item->setAccessibleText(row.title);
        // The capsule is drawn, not a widget: its toggle is described on the row.
        item->setAccessibleDescription(row.project ? row.project->toggleAccessibleName : QString());
    }
    // Setting an unchanged index and id emits nothing, so the view is told by hand to measure and
    // paint kept rows again.
    if (sameRows) {
        m_list->doItemsLayout();
        m_list->viewport()->update();
    }
    // Only now does m_entries hold the leaving rows whose presence the animation will change.
    if (moving)
        startNestedMotion();
}

// Compares the two lists by row id. Going from P, a, b, Q to P, Q, row a is put back after P, and
// then b after a, which is in the list again by then, giving P, a, b, Q. Working from front to
// back is what makes the second step possible.
bool SidebarView::addMovingRows(const QList<SidebarEntry> &previous, QList<SidebarEntry> &entries)
{
    QSet<QString> before, after;
    for (const SidebarEntry &entry : previous)
        before.insert(entry.row.id);
    for (const SidebarEntry &entry : entries)
        after.insert(entry.row.id);
    QHash<QString, bool> moving;
    for (SidebarEntry &entry : entries)
        if (!entry.isHeader && !before.contains(entry.row.id)) {
            // Entering rows start at 0 and grow to 1; leaving rows go the other way.
            entry.presence = 0;
            moving.insert(entry.row.id, true);
        }
    // A leaving row goes back after the row it followed.
    for (qsizetype i = 1; i < previous.size(); ++i) {
        // The loop may start at 1 because the first entry is a section header, and headers take no
        // part in the motion.
        const SidebarEntry &entry = previous[i];
        if (entry.isHeader || after.contains(entry.row.id))
            continue;
        // The row before has either stayed or was put back one turn earlier. If it is a header
        // that has gone, no entry matches and the row vanishes without motion.
        const QString &anchor = previous[i - 1].row.id;
        for (qsizetype at = 0; at < entries.size(); ++at)
            if (entries[at].row.id == anchor) {
                SidebarEntry leaving = entry;
                leaving.presence = 1;
                entries.insert(at + 1, leaving);
                moving.insert(entry.row.id, false);
                break;
            }
    }
    m_movingRows = moving;
    return !moving.isEmpty();
}

void SidebarView::startNestedMotion()
{
    const QBMotion::Animation timing = nestedProjectsAnimation();
    m_nestedMotion = new QVariantAnimation(this);
    m_nestedMotion->setObjectName(QStringLiteral("sidebar.nestedMotion"));
    m_nestedMotion->setStartValue(0.0);
    m_nestedMotion->setEndValue(1.0);
    m_nestedMotion->setDuration(timing.milliseconds);
    m_nestedMotion->setEasingCurve(timing.curve);
    // The value arrives already eased. At t = 0.25 an entering row has presence 0.25 and a leaving
    // one 0.75. The layout is redone at each step because the row sizes have to be asked for
    // again.
    connect(m_nestedMotion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal t = value.toReal();
        for (SidebarEntry &entry : m_entries)
            if (const auto moving = m_movingRows.constFind(entry.row.id); moving != m_movingRows.cend())
                entry.presence = *moving ? t : 1 - t;
        m_list->doItemsLayout();
        m_list->viewport()->update();
    });
    connect(m_nestedMotion, &QAbstractAnimation::finished, this, [this] {
        stopNestedMotion();
        // Leaving rows go for good: rebuild from the state.
        m_sections.clear();
        // m_sections already matched the new state when the motion began. Had it not been cleared,
        // rebuildNow() would return early and the leaving rows would stay in m_entries.
        rebuildNow();
    });
    m_nestedMotion->start();
}

void SidebarView::stopNestedMotion()
{
    if (m_nestedMotion) {
        // Disconnected first, so nothing emitted by the stop can start a rebuild from inside a
        // rebuild.
        m_nestedMotion->disconnect(this);
        m_nestedMotion->stop();
        // This may run inside the animation's own finished signal, so the object must not be
        // deleted on the spot.
        m_nestedMotion->deleteLater();
        m_nestedMotion.clear();
    }
    m_movingRows.clear();
    // Leaving rows get full presence too, so a caller has to replace m_entries right afterwards,
    // as both callers do.
    for (SidebarEntry &entry : m_entries)
        entry.presence = 1;
}

void SidebarView::clickRow(int entry, bool onToggle)
{
    if (entry < 0 || entry >= m_entries.size())
        return;
    // A copy, because the actions below change the window state, and a rebuild during the call
    // would replace the entry under a reference.
    const SidebarRow row = m_entries.at(entry).row;
    if (row.disabled)
        return;
    WindowController &controller = *m_controller;
    switch (row.kind) {
    case SidebarRow::Kind::disclosure:
        SidebarActions::setProjectGroupExpanded(controller, row.groupKey, !row.expanded);
        break;
    case SidebarRow::Kind::project:
        if (onToggle && row.project->hasToggle) {
            // Raised before the action, whose state change leads to the rebuild that reads it.
            m_nestedToggled = true;
            SidebarActions::toggleNestedProjects(controller, row.project->isExpanded, row.project->project.id);
        }
        else
            SidebarActions::selectProject(controller, row.project->project.id);
        break;
    case SidebarRow::Kind::manager:
        SidebarActions::selectManager(controller, *row.toolEntryId);
        break;
    default:
        if (row.target)
            SidebarActions::selectSidebarFilter(controller, *row.target);
        break;
    }
}

// Moves from the row that matches the filter and stops at either end without wrapping. With no
// match `at` stays -1: Down begins at index 0 and finds the first row that can be chosen, while Up
// begins at -2 and does nothing.
void SidebarView::stepRow(int step)
{
    // From the window's filter: the rows may not be rebuilt yet after the last step.
    const SidebarFilter &current = m_controller->state().filter;
    int at = -1;
    for (int i = 0; i < m_entries.size(); ++i)
        if (!m_entries.at(i).isHeader && m_entries.at(i).row.target && *m_entries.at(i).row.target == current)
            at = i;
    for (int i = at + step; i >= 0 && i < m_entries.size(); i += step) {
        const SidebarEntry &entry = m_entries.at(i);
        // A click on a disclosure row would fold or open its group instead of choosing something,
        // so the keys pass over it.
        if (entry.isHeader || entry.row.disabled || entry.row.kind == SidebarRow::Kind::disclosure)
            continue;
        clickRow(i, false);
        m_list->scrollTo(m_model->index(i, 0));
        return;
    }
}

void SidebarView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Sample groups fold away each time the sidebar comes on screen, and
    // again once the answers of a list still being probed are in.
    collapseSampleGroups();
    // Assigned rather than only raised, so a show with all answers in also drops an older request.
    m_collapseSamplesWhenProbed = hasProjectProbesInFlight();
}

void SidebarView::collapseSampleGroups()
{
    // Works on a copy of the set and updates the window state only if folding changed it.
    const QList<Project> projects = m_controller->scan().projects();
    QSet<QString> collapsed = m_controller->state().collapsedSidebarGroups;
    const ProjectProbes *probes = &m_probes;
    ProjectTree::collapseFlutterSampleGroups(collapsed, projects, m_searchRoots, [probes](const Project &project) {
        return probes->knownInsideFlutterSDK(project);
    });
    if (collapsed != m_controller->state().collapsedSidebarGroups)
        m_controller->update([&](WindowState &state) { state.collapsedSidebarGroups = collapsed; });
}

bool SidebarView::eventFilter(QObject *watched, QEvent *event)
{
    // Row heights follow the width (wrapped subtitles).
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        m_list->doItemsLayout();
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true keeps the keys from the tree view, which would otherwise move its own
        // current index.
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepRow(key == Qt::Key_Down ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
