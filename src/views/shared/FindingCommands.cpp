/*
 * Carries out what a user picks for a finding. Reveal and ignore act at once, while the other
 * requests go through controller.update, where a FindingActions builder writes the pending step
 * into the window state. The Trash requests first drop what cannot be trashed and then ask the pin
 * guard, so a blocked request leaves the state as it was.
 */
#include "views/shared/FindingCommands.h"

#include "platform/Format.h"
#include "reclaim/DesktopShell.h"
#include "scan/ScanService.h"
#include "views/shared/FindingActions.h"
#include "views/shared/FindingRowPresenter.h"
#include "views/shared/TrashPinGuard.h"
#include "views/window/ReclaimStatusTexts.h"
#include "views/window/WindowController.h"

namespace FindingCommands {

void revealFinding(const Finding &finding) { DesktopShell::shared().reveal(finding.path); }

void ignoreFinding(WindowController &controller, const Finding &finding) { controller.scan().ignore(finding.path); }

void requestTrashFinding(WindowController &controller, const Finding &finding)
{
    // The detail pane uses the same test to decide whether its Trash button is shown. A request
    // that fails it ends here without a message.
    if (!FindingRowPresenter::offersWholeTrash(finding))
        return;
    if (TrashPinGuard::blockTrashIfPinned(controller, {finding.path}))
        return;
    controller.update([&](WindowState &state) { FindingActions::prepareTrashFinding(state, finding); });
}

void requestOfficialRemover(WindowController &controller, const ReclaimShellAction &action, const Finding &finding)
{
    controller.update([&](WindowState &state) { FindingActions::prepareOfficialRemover(state, action, finding); });
}

void requestFindingReclaimShell(WindowController &controller, const Finding &finding)
{
    // The remover is optional, so it is tested before it is dereferenced; a finding without one
    // makes this a no-op.
    if (finding.reclaimShell)
        requestOfficialRemover(controller, *finding.reclaimShell, finding);
}

void requestTrashChildren(WindowController &controller, const QStringList &paths, const Finding &finding)
{
    // The raw paths are matched to child records first. The pin guard and the builder then work
    // from that same list, so what was checked is what gets prepared.
    const QList<FindingChild> selected = FindingActions::childrenToTrash(paths, finding);
    if (selected.isEmpty())
        return;
    QStringList selectedPaths;
    for (const FindingChild &child : selected)
        selectedPaths.append(child.path);
    if (TrashPinGuard::blockTrashIfPinned(controller, selectedPaths))
        return;
    controller.update([&](WindowState &state) { FindingActions::prepareTrashChildren(state, selected, finding); });
}

void requestNativeReclaim(WindowController &controller, const QList<FindingChild> &children, const Finding &finding)
{
    // Written by the lambda through a reference and read below, which relies on update running the
    // lambda before it returns.
    bool prepared = false;
    controller.update(
        [&](WindowState &state) { prepared = FindingActions::prepareNativeReclaim(state, children, finding); });
    if (!prepared)
        controller.showStatus(FindingActions::noOfficialRemoverMessage(), FindingActions::noOfficialRemoverSeconds);
}

void emulatorItemRemoved(WindowController &controller, const QString &devicePath, qint64 bytes,
                         const QList<TrashedItem> &trashed, bool uninstalled, const Finding &finding)
{
    // Done for an uninstall and for a move to the Trash alike; only the status text depends on
    // which of them it was.
    controller.scan().remeasureChild(finding.id, devicePath, trashed);
    // An item that only went to the Trash frees its space once it is emptied.
    controller.showStatus(uninstalled ? QStringLiteral("Reclaimed ") + formatByteCount(bytes)
                                      : ReclaimStatusTexts::trashMoved(1, bytes, false),
                          reclaimedStatusSeconds);
}

} // namespace FindingCommands
