/*
 * Carries a removal request from the pane to the window: it reads the removal facts, stops where a
 * condition or the pin guard objects, and otherwise runs the matching ToolActions builder inside
 * WindowController::update. Revealing a folder skips all this and goes straight to the desktop
 * shell.
 */
#include "views/panes/tools/ToolCommands.h"

#include "reclaim/DesktopShell.h"
#include "reclaim/ToolUninstall.h"
#include "views/panes/tools/ToolActions.h"
#include "views/shared/TrashPinGuard.h"
#include "views/window/WindowController.h"

namespace ToolCommands {

using ToolEntryPresenter::EntryFacts;
using ToolEntryPresenter::RuntimeFacts;

namespace {

RuntimeFacts runtimeFacts(const InstalledRuntime &runtime, const ToolInventoryEntry &entry)
{
    return RuntimeFacts{ToolUninstall::isRemovable(runtime, entry), ToolUninstall::uninstallCommand(runtime, entry)};
}

} // namespace

void reveal(const QString &path) { DesktopShell::shared().reveal(path); }

void requestToolUninstall(WindowController &controller, const ToolPreferredUninstall &uninstall,
                          const ToolInventoryEntry &entry)
{
    controller.update([&](WindowState &state) { ToolActions::requestToolUninstall(state, uninstall, entry); });
}

void requestTrashToolData(WindowController &controller, const ToolInventoryEntry &entry)
{
    EntryFacts facts;
    facts.trashablePaths = ToolUninstall::trashablePaths(entry);
    const std::optional<QStringList> paths = ToolActions::trashDataPaths(entry, facts);
    // The guard is asked only once there are paths to ask about, and before the state is touched.
    // The builder then derives the same paths again from the same facts.
    if (!paths || TrashPinGuard::blockTrashIfPinned(controller, *paths))
        return;
    controller.update([&](WindowState &state) { ToolActions::requestTrashToolData(state, entry, facts); });
}

void requestRemoveToolRuntime(WindowController &controller, const InstalledRuntime &runtime,
                              const ToolInventoryEntry &entry)
{
    const RuntimeFacts facts = runtimeFacts(runtime, entry);
    // Needed before the fallback below, or a version in use that has no command would be passed on
    // to the Trash request.
    if (entry.isRuntimeInUse(runtime))
        return;
    if (!facts.command) {
        requestTrashToolRuntime(controller, runtime, entry);
        return;
    }
    // Both tests above ran on the same facts the builder gets, so its only possible answer is
    // raised and the result is dropped.
    controller.update([&](WindowState &state) { ToolActions::requestRemoveToolRuntime(state, runtime, entry, facts); });
}

void requestTrashToolRuntime(WindowController &controller, const InstalledRuntime &runtime,
                             const ToolInventoryEntry &entry)
{
    const RuntimeFacts facts = runtimeFacts(runtime, entry);
    if (!ToolActions::canTrashToolRuntime(runtime, entry, facts)
        || TrashPinGuard::blockTrashIfPinned(controller, {runtime.path}))
        return;
    controller.update([&](WindowState &state) { ToolActions::requestTrashToolRuntime(state, runtime, entry, facts); });
}

} // namespace ToolCommands
