/*
 * Keeps the findings list and the summary above it in step with the window's state and the scan.
 * Signals from the controller, the scan and the project facts all lead to render, which gathers
 * inputs, rebuilds the content when they differ from what was last shown, and then applies the
 * window's selection to the list. A selection the user makes travels the other way, through
 * selectionChangedInList to the controller. m_syncing is set while the pane itself changes the
 * list, so that such changes are not written back.
 */
#include "views/panes/projects/ProjectFindingsPane.h"

#include "design/QBEmptyState.h"
#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/panes/projects/ProjectFindingsDelegate.h"
#include "views/panes/projects/ProjectFindingsModel.h"
#include "views/panes/projects/ProjectSummaryView.h"
#include "views/shared/FindingContextMenu.h"
#include "views/shared/ListSelection.h"
#include "views/window/ContentRouting.h"
#include "views/window/WindowController.h"

#include <QListView>
#include <QMenu>
#include <QVBoxLayout>

using Kind = ProjectFindingsModel::Kind;

namespace {

// The icon path is not part of Inputs, so render compares it on its own.
bool sameInputs(const ProjectFindingsPresenter::Inputs &a, const ProjectFindingsPresenter::Inputs &b)
{
    return a.project == b.project && a.findings == b.findings && a.isScanning == b.isScanning;
}

} // namespace

ProjectFindingsPane::ProjectFindingsPane(WindowController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_selected(new SelectedProjectFacts(this))
{
    setObjectName(QStringLiteral("projectFindingsPane"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_model = new ProjectFindingsModel(this);
    m_list = ListSelection::makeList(QStringLiteral("projectFindings.list"), m_model, this);
    m_list->setItemDelegate(new ProjectFindingsDelegate(m_list));
    m_layout->addWidget(m_list, 1);

    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ProjectFindingsPane::selectionChangedInList);
    ListSelection::onContextMenu(m_list, ProjectFindingsModel::IdRole,
                                 [this](const QVariant &id) { return contextMenuFor(id.toUuid()); });

    connect(controller, &WindowController::stateChanged, this, &ProjectFindingsPane::render);
    ScanService *scan = &controller->scan();
    // This has to be connected before render is connected to the same signal further down: Qt
    // calls slots in the order of connection, so the facts are cleared first and render then asks
    // for them anew.
    connect(scan, &ScanService::projectsChanged, m_selected, &SelectedProjectFacts::clear);
    connect(m_selected, &SelectedProjectFacts::answered, this, &ProjectFindingsPane::render);
    for (auto signal : {&ScanService::findingsChanged, &ScanService::projectsChanged, &ScanService::isScanningChanged,
                        &ScanService::ignoreStoreChanged})
        connect(scan, signal, this, &ProjectFindingsPane::render);
    render();
}

// Besides returning the inputs this sets m_iconPath, so render has to call it before comparing
// icon paths. The path is reset first; without a selected project it stays empty rather than
// keeping that of the previous one.
ProjectFindingsPresenter::Inputs ProjectFindingsPane::inputs()
{
    const ScanService &scan = m_controller->scan();
    ProjectFindingsPresenter::Inputs in;
    m_iconPath.reset();
    if (const std::optional<Project> project = m_controller->selectedProject()) {
        const SelectedProjectFacts::Answer answer = m_selected->answerFor(*project);
        in.project = answer.facts;
        m_iconPath = answer.iconPath;
    }
    in.findings = ResultQueries::findingsFor(scan.results(), m_controller->state().filter);
    in.isScanning = scan.isScanning();
    return in;
}

void ProjectFindingsPane::render()
{
    // In another content mode nothing is rebuilt and m_shown keeps its value, so the next render
    // in this mode compares against what the list still holds.
    if (m_controller->contentMode() != ContentRouting::ContentMode::projectFindings)
        return;
    const ProjectFindingsPresenter::Inputs in = inputs();
    // A rebuild resets the model and replaces the summary widget, so it is skipped while the
    // inputs are equal. The selection is applied either way because it can change without them.
    if (!m_shown || !sameInputs(*m_shown, in) || m_shownIconPath != m_iconPath) {
        m_shown = in;
        m_shownIconPath = m_iconPath;
        showContent(ProjectFindingsPresenter::content(in),
                    in.project ? std::optional<Project>(in.project->project) : std::nullopt, m_iconPath);
    }
    selectFromState();
}

void ProjectFindingsPane::showContent(const ProjectFindingsPresenter::Content &content,
                                      const std::optional<Project> &project,
                                      const std::optional<QString> &iconPath)
{
    if (m_summary) {
        // The old summary is hidden at once because deleteLater leaves it alive until the event
        // loop runs. Clearing the pointer makes summary() return null from here on, even if no new
        // one follows.
        m_summary->hide();
        m_summary->deleteLater();
        m_summary.clear();
    }
    if (content.summary && project) {
        m_summary = new ProjectSummaryView(*content.summary, content.summaryHeader, content.footer,
                                           iconPath, this);
        m_layout->insertWidget(0, m_summary);
    }
    // Without the guard, a selection change caused by replacing the rows could be written to the
    // window as if the user had made it.
    m_syncing = true;
    m_model->setContent(content);
    m_syncing = false;
    if (content.placeholder) {
        // This has to follow setContent, since a model reset removes index widgets. The view takes
        // ownership of the widget, which is why it is created without a parent.
        const QModelIndex index = m_model->index(m_model->rowCount() - 1);
        auto *empty = new QBEmptyState(content.placeholder->title, content.placeholder->symbol,
                                       content.placeholder->message, std::nullopt, nullptr);
        empty->setObjectName(QStringLiteral("projectFindings.placeholder"));
        m_list->setIndexWidget(index, empty);
    }
}

void ProjectFindingsPane::selectFromState()
{
    const std::optional<QUuid> &selection = m_controller->state().selection;
    m_syncing = true;
    // rowOf also gives -1 for a selected id that is not among the rows, for example a finding the
    // current filter leaves out.
    ListSelection::show(m_list, selection ? m_model->rowOf(*selection) : -1);
    m_syncing = false;
}

void ProjectFindingsPane::selectionChangedInList()
{
    if (m_syncing)
        return;
    ListSelection::writeFindingSelection(*m_controller, m_list, ProjectFindingsModel::IdRole);
}

QMenu *ProjectFindingsPane::contextMenuFor(const QUuid &id)
{
    // The menu is built from the findings last shown, not from a new query, so it matches the rows
    // on screen. Before the first content there are none and the list passed is empty.
    return FindingContextMenu::buildFor(*m_controller, m_shown ? m_shown->findings : QList<Finding>(), id, this);
}
