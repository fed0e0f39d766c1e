/*
 * Keeps the detail column in step with the selected project. Signals from the window, the scan and
 * the project facts all lead to render(), which shows the placeholder, keeps the current page or
 * replaces it with a new one. A page is never edited in place: m_answer and m_findings remember
 * what it was built from, and a difference in either causes a rebuild.
 */
#include "views/panes/projects/ProjectDetailPane.h"

#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/panes/projects/ProjectCommands.h"
#include "views/shared/FindingCommands.h"
#include "views/window/ContentRouting.h"
#include "views/window/PlaceholderPage.h"
#include "views/window/WindowController.h"

#include <QScrollBar>
#include <QVBoxLayout>

ProjectDetailPane::ProjectDetailPane(WindowController *controller, QWidget *parent)
    : QStackedWidget(parent), m_controller(controller), m_selected(new SelectedProjectFacts(this))
{
    setObjectName(QStringLiteral("projectDetailPane"));
    m_placeholder = new PlaceholderPage(this);
    m_placeholder->setObjectName(QStringLiteral("projectDetail.placeholder"));
    m_placeholder->setContent(ProjectDetailPresenter::placeholderTitle(), ProjectDetailPresenter::placeholderSymbol(),
                              ProjectDetailPresenter::placeholderMessage());
    addWidget(m_placeholder);
    m_holder = new QWidget(this);
    auto *layout = new QVBoxLayout(m_holder);
    layout->setContentsMargins(0, 0, 0, 0);
    addWidget(m_holder);

    connect(controller, &WindowController::stateChanged, this, &ProjectDetailPane::render);
    ScanService *scan = &controller->scan();
    // Qt runs direct connections in the order they were made, so on projectsChanged the held facts
    // are cleared before the render connected below asks for them again.
    connect(scan, &ScanService::projectsChanged, m_selected, &SelectedProjectFacts::clear);
    connect(m_selected, &SelectedProjectFacts::answered, this, &ProjectDetailPane::render);
    for (auto signal : {&ScanService::findingsChanged, &ScanService::projectsChanged, &ScanService::ignoreStoreChanged})
        connect(scan, signal, this, &ProjectDetailPane::render);
    // Runs last because render() needs both the placeholder and the holder to exist.
    render();
}

ProjectDetailView::Callbacks ProjectDetailPane::callbacks(const ProjectFacts &facts, bool trashAllowed)
{
    WindowController *controller = m_controller;
    // The callbacks outlive the render() call whose local answer `facts` refers to, so they
    // capture copies. They hold the controller as a plain pointer, which must outlive the page.
    const Project project = facts.project;
    ProjectDetailView::Callbacks out;
    out.onReveal = [project] { ProjectCommands::revealProject(project); };
    out.onOpen = [project] { ProjectCommands::openProject(project); };
    out.onShowInSpaceMap = [controller, facts] { ProjectCommands::showProjectInSpaceMap(*controller, facts, false); };
    out.onBrowseInSpaceMap = [controller, facts] { ProjectCommands::showProjectInSpaceMap(*controller, facts, true); };
    // A folder the Trash would refuse (home, a mount point, …) is not offered.
    if (trashAllowed)
        out.onTrashProject = [controller, facts] { ProjectCommands::requestTrashProject(*controller, facts); };
    out.onTrashFinding = [controller](const Finding &finding) {
        FindingCommands::requestTrashFinding(*controller, finding);
    };
    return out;
}

void ProjectDetailPane::render()
{
    // In other content modes the pane is left as it is, and a later signal brings it up to date
    // once the mode is back.
    if (m_controller->contentMode() != ContentRouting::ContentMode::projectFindings)
        return;
    const std::optional<Project> project = m_controller->selectedProject();
    if (!project) {
        if (m_view)
            m_view->deleteLater();
        // deleteLater() leaves the view alive until the event loop runs, so the pointer is cleared
        // by hand; otherwise the next render could take the dying page for the current one.
        m_view.clear();
        m_answer.reset();
        setCurrentWidget(m_placeholder);
        return;
    }
    const SelectedProjectFacts::Answer answer = m_selected->answerFor(*project);
    const ProjectFacts &facts = answer.facts;
    const QList<Finding> findings =
        ResultQueries::findingsFor(m_controller->scan().results(), m_controller->state().filter);
    // Many signals change nothing on this page. Keeping the view then preserves its scroll
    // position and avoids rebuilding its widgets.
    if (m_view && m_answer == answer && m_findings == findings) {
        setCurrentWidget(m_holder);
        return;
    }
    int scroll = 0;
    if (m_view) {
        // m_answer still describes the old page here, so the offset carries over only when the
        // same project is rebuilt; another project starts at the top.
        if (m_answer && m_answer->facts.project.id == project->id)
            scroll = m_view->verticalScrollBar()->value();
        m_view->hide();
        m_view->deleteLater();
    }
    m_answer = answer;
    m_findings = findings;
    const bool trashAllowed = answer.trashAllowed;
    ProjectDetailPresenter::Plan plan = ProjectDetailPresenter::plan(facts, findings, trashAllowed);
    // plan() has no icon path among its inputs, so it is filled in before the view copies the
    // hero.
    plan.hero.iconPath = answer.iconPath;
    m_view = new ProjectDetailView(plan, callbacks(facts, trashAllowed), m_holder);
    m_holder->layout()->addWidget(m_view);
    m_view->verticalScrollBar()->setValue(scroll);
    setCurrentWidget(m_holder);
}
