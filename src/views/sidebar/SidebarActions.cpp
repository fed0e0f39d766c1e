/*
 * Carries out the sidebar's clicks as changes to the window state. Picking a row, a manager or a
 * project ends in the same filter change, which drops the selections made under the old filter
 * before the new one is shown. The two expansion functions bypass that path and leave filter and
 * selections alone.
 */
#include "views/sidebar/SidebarActions.h"

#include "scan/ScanService.h"
#include "views/window/WindowController.h"

#include <QPointer>
#include <QTimer>

namespace SidebarActions {

void applySidebarFilter(WindowState &state, const SidebarFilter &filter)
{
    state.selection.reset();
    state.toolSelection.reset();
    state.installedSelection.reset();
    state.unusedSelection.clear();
    state.unusedFocus.reset();
    state.spaceSelection.reset();
    state.liveBrowseBucket.reset();
    state.similarGroupSelection.reset();
    state.similarPhotoSelection.clear();
    state.insightSelection.reset();
    state.reclaimJournalSelection.reset();
    state.filter = filter;
    // Find shows before any filter: a row the user picks ends it, or the
    // row would be highlighted while the Find results stay.
    state.globalSearch.clear();
}

void applySidebarFilter(WindowController &controller, const SidebarFilter &filter)
{
    controller.update([&](WindowState &state) { applySidebarFilter(state, filter); });
    // The call runs a turn later, when the service may be gone. As the timer's context the service
    // cancels the call by being destroyed, and the guarded pointer keeps the lambda from holding a
    // dangling one.
    QPointer<ScanService> scan(&controller.scan());
    QTimer::singleShot(0, scan, [scan] {
        if (scan)
            scan->closeBrowse();
    });
}

void selectSidebarFilter(WindowController &controller, const SidebarFilter &filter)
{
    // A refused click returns before any state is touched, so the current filter and selections
    // stay.
    if (filter == SidebarFilter::recentlyReclaimed() && controller.scan().isScanning())
        return;
    applySidebarFilter(controller, filter);
}

void showRecentlyReclaimed(WindowController &controller)
{
    if (controller.scan().isScanning())
        return;
    applySidebarFilter(controller, SidebarFilter::recentlyReclaimed());
}

void selectManager(WindowController &controller, const QString &entryId)
{
    applySidebarFilter(controller, SidebarFilter::tool(entryId));
}

void selectProject(WindowController &controller, const QString &projectId)
{
    applySidebarFilter(controller, SidebarFilter::project(projectId));
}

void toggleNestedProjects(WindowController &controller, bool wasExpanded, const QString &projectId)
{
    // `wasExpanded` is the state before the click, so true collapses. This set names the expanded
    // projects, which makes collapsed the default; the group set below names the collapsed ones,
    // so a new group starts open.
    controller.update([&](WindowState &state) {
        if (wasExpanded)
            state.expandedNestedProjects.remove(projectId);
        else
            state.expandedNestedProjects.insert(projectId);
    });
}

void setProjectGroupExpanded(WindowController &controller, const QString &key, bool expanded)
{
    controller.update([&](WindowState &state) {
        if (expanded)
            state.collapsedSidebarGroups.remove(key);
        else
            state.collapsedSidebarGroups.insert(key);
    });
}

} // namespace SidebarActions
