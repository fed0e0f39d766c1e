/*
 * Carries out what the user asks of unused files by combining the scan service, the window's state
 * and the desktop shell. Trash requests go through one path that matches, filters and checks the
 * files and then prepares the pending request in the state; no file is moved here.
 */
#include "views/panes/unused/UnusedCommands.h"

#include "reclaim/DesktopShell.h"
#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/panes/unused/UnusedPresenter.h"
#include "views/shared/TrashPinGuard.h"
#include "views/window/WindowController.h"

namespace UnusedCommands {

void requestTrashUnusedFiles(WindowController &controller, const QStringList &paths)
{
    // Paths that are no longer among the visible files drop out here, so an outdated selection
    // cannot bring them back.
    QList<UnusedFile> matched =
        UnusedPresenter::matchedFiles(ResultQueries::visibleUnusedFiles(controller.scan().results()), paths);
    if (matched.isEmpty())
        return;
    // What the Trash guard refuses stays out of a request for several: the
    // confirmation names only what will move. Alone, it is asked for, and
    // the status line says why it stays.
    const TrashRefusalTable &refusals = controller.state().trashRefusals;
    QList<UnusedFile> allowed = matched;
    allowed.removeIf([&](const UnusedFile &file) { return refusals.contains(file.path); });
    // Three files with one refused become a request for two. If all three are refused, the list
    // stays at three so that the refusal can be explained.
    if (!allowed.isEmpty())
        matched = allowed;
    QStringList matchedPaths;
    for (const UnusedFile &file : matched)
        matchedPaths.append(file.path);
    // Pins are checked after the filter, so a refused file that was dropped cannot block the
    // others.
    if (TrashPinGuard::blockTrashIfPinned(controller, matchedPaths))
        return;
    controller.update([&](WindowState &state) { UnusedPresenter::prepareTrashUnusedFiles(state, matched); });
}

void requestTrashSelection(WindowController &controller)
{
    const QSet<QString> &selection = controller.state().unusedSelection;
    // The selection holds ids, which can be passed as paths because a file's id is its path.
    if (!selection.isEmpty())
        requestTrashUnusedFiles(controller, QStringList(selection.begin(), selection.end()));
}

void ignoreUnusedFile(WindowController &controller, const UnusedFile &file)
{
    controller.scan().ignore(file.path);
    controller.update([&](WindowState &state) { UnusedPresenter::forgetIgnored(state, file.id); });
}

void setShowAllFiles(WindowController &controller, bool showAllFiles)
{
    ScanService &scan = controller.scan();
    // Choosing the current setting again returns early and so keeps the selection.
    if (scan.unusedPreferences().showAllFiles == showAllFiles)
        return;
    scan.setUnusedPreferences(UnusedPresenter::withShowAllFiles(scan.unusedPreferences(), showAllFiles));
    controller.update([](WindowState &state) { UnusedPresenter::setSelection(state, {}); });
}

void open(const UnusedFile &file) { DesktopShell::shared().open(file.path); }

void reveal(const UnusedFile &file) { DesktopShell::shared().reveal(file.path); }

} // namespace UnusedCommands
