#pragma once
#include "model/ToolInventory.h"
#include "model/ToolRemoval.h"

class WindowController;

// The version-manager operations of the main window: reveals run at once;
// the others read the removal facts, ask the pin guard before any Trash and
// raise a confirmation through the builders of ToolActions.
namespace ToolCommands {

void reveal(const QString &path);
void requestToolUninstall(WindowController &controller, const ToolPreferredUninstall &uninstall,
                          const ToolInventoryEntry &entry);
void requestTrashToolData(WindowController &controller, const ToolInventoryEntry &entry);
void requestRemoveToolRuntime(WindowController &controller, const InstalledRuntime &runtime,
                              const ToolInventoryEntry &entry);
void requestTrashToolRuntime(WindowController &controller, const InstalledRuntime &runtime,
                             const ToolInventoryEntry &entry);

} // namespace ToolCommands
