/*
 * Builds a finding's detail pane and connects it to the window's operations, so the pane itself
 * needs no WindowController. Callbacks that act on the window carry a controller pointer, and
 * those that act on the finding carry their own copy of it. Window state reaches the pane in two
 * ways: some values are read once while it is built, and child refusals are looked up again at
 * each call.
 */
#include "views/shared/FindingDetailWiring.h"

#include "views/shared/FindingCommands.h"
#include "views/shared/FindingDetailView.h"
#include "views/window/WindowController.h"

#include <QPointer>

namespace FindingDetailWiring {

FindingDetailView *findingDetailView(WindowController &controller, FindingDetailController *state,
                                     const Finding &finding, std::function<void()> afterIgnore, QWidget *parent)
{
    // The controller outlives every pane it builds; the finding is copied
    // so each callback acts on what the pane showed.
    WindowController *c = &controller;
    FindingDetailView::Callbacks callbacks;
    callbacks.onReveal = [finding] { FindingCommands::revealFinding(finding); };
    callbacks.onIgnore = [c, finding, afterIgnore] { ignoreFindingFromDetail(*c, finding, afterIgnore); };
    callbacks.onTrash = [c, finding] { FindingCommands::requestTrashFinding(*c, finding); };
    callbacks.onTrashChildren = [c, finding](const QStringList &paths) {
        FindingCommands::requestTrashChildren(*c, paths, finding);
    };
    callbacks.onReclaimShell = [c, finding] { FindingCommands::requestFindingReclaimShell(*c, finding); };
    callbacks.onReclaimSelectedChildren = [c, finding](const QList<FindingChild> &children) {
        FindingCommands::requestNativeReclaim(*c, children, finding);
    };
    callbacks.onEmulatorItemRemoved = [c, finding](const QString &path, qint64 bytes, const QList<TrashedItem> &trashed,
                                                   bool uninstalled) {
        FindingCommands::emulatorItemRemoved(*c, path, bytes, trashed, uninstalled, finding);
    };
    // Reads the refusal table when the pane asks, not when it is built, so an answer that arrives
    // later for a child's path is still seen.
    callbacks.childTrashRefusal = [c](const QString &path) { return refusalAt(c->state().trashRefusals, path); };
    // The running flag and the finding's own refusal are snapshots: a later change in the window
    // state does not reach the pane through them.
    return new FindingDetailView(finding, std::move(callbacks), controller.state().reclaimShellRunning, state, parent,
                                 trashRefusalOf(controller, finding));
}

std::optional<TrashRefusal> trashRefusalOf(const WindowController &controller, const Finding &finding)
{
    return refusalAt(controller.state().trashRefusals, finding.path);
}

void ignoreFindingFromDetail(WindowController &controller, const Finding &finding,
                             const std::function<void()> &afterIgnore)
{
    FindingCommands::ignoreFinding(controller, finding);
    // An empty std::function throws when called, so a caller with no follow-up can pass none.
    if (afterIgnore)
        afterIgnore();
}

void clearFindingSelection(WindowController &controller)
{
    controller.update([](WindowState &state) { state.selection.reset(); });
}

} // namespace FindingDetailWiring
