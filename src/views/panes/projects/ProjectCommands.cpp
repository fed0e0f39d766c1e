/*
 * Joins the project page's actions to the desktop shell, the scan service and the window's state.
 * The project functions in ProjectActions compute the buckets and state changes, and the functions
 * here supply the live objects.
 */
#include "views/panes/projects/ProjectCommands.h"

#include "reclaim/DesktopShell.h"
#include "scan/ScanService.h"
#include "views/panes/projects/ProjectActions.h"
#include "views/shared/SpaceBucketTrash.h"
#include "views/window/WindowController.h"

namespace ProjectCommands {

void revealProject(const Project &project) { DesktopShell::shared().reveal(project.rootPath); }

void openProject(const Project &project) { DesktopShell::shared().open(project.rootPath); }

void showProjectInSpaceMap(WindowController &controller, const ProjectFacts &facts, bool browse)
{
    // The report is fetched before the update, so the state change works from one local report.
    const SpaceMapReport spaceMap = controller.scan().spaceMap();
    controller.update([&](WindowState &state) { ProjectActions::showInSpaceMap(state, facts, spaceMap); });
    // Browsing starts only after the state already points at the project.
    if (browse)
        controller.scan().browse(facts.project.rootPath);
}

void requestTrashProject(WindowController &controller, const ProjectFacts &facts)
{
    SpaceBucketTrash::requestTrashSpaceBucket(
        controller, ProjectActions::projectFolderBucket(facts, ProjectActions::FolderUse::trash));
}

bool trashAllowed(const Project &project) { return !SpaceBucketTrash::isRefusedByTrashGuard(project.rootPath); }

} // namespace ProjectCommands
