#pragma once
#include "model/SidebarFilter.h"
#include "views/window/WindowState.h"

class WindowController;

// What a click in the sidebar changes in the window. Every filter change
// goes through `applySidebarFilter`.
namespace SidebarActions {

// The state part of a filter change: the panes' selections cleared, the
// filter set, the Find text cleared (its selection goes with it). The
// leftover and cleanup choices, pending confirmations and the tree sets stay.
void applySidebarFilter(WindowState &state, const SidebarFilter &filter);

// Applies the change and closes a live folder listing on the next turn of
// the event loop, after the new filter is in place.
void applySidebarFilter(WindowController &controller, const SidebarFilter &filter);
// Recently Reclaimed is refused while a scan runs.
void selectSidebarFilter(WindowController &controller, const SidebarFilter &filter);
void showRecentlyReclaimed(WindowController &controller);
// No scanning guard.
void selectManager(WindowController &controller, const QString &entryId);
void selectProject(WindowController &controller, const QString &projectId);
void toggleNestedProjects(WindowController &controller, bool wasExpanded, const QString &projectId);
void setProjectGroupExpanded(WindowController &controller, const QString &key, bool expanded);

} // namespace SidebarActions
