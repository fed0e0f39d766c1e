#pragma once
#include "views/shared/ProjectPresentation.h"

class WindowController;

// The project detail's operations on the window: the desktop's file manager
// and launcher, the jump into the space map, and the Trash request of the
// whole project folder (which only raises a confirmation).
namespace ProjectCommands {

void revealProject(const Project &project);
void openProject(const Project &project);
// `browse` also lists the project folder for the space map.
void showProjectInSpaceMap(WindowController &controller, const ProjectFacts &facts, bool browse);
void requestTrashProject(WindowController &controller, const ProjectFacts &facts);
// Whether the Trash guard lets the folder go at all (reads the file system).
bool trashAllowed(const Project &project);

} // namespace ProjectCommands
