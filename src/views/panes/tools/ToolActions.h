#pragma once
#include "model/ToolInventory.h"
#include "model/ToolRemoval.h"
#include "views/panes/tools/ToolEntryPresenter.h"
#include "views/window/WindowState.h"

#include <QStringList>
#include <optional>

// The window's builders for removing a version manager or one of its
// versions: each checks its preconditions, fills the pending fields and the
// note, and raises the confirmation; nothing runs from here. Pure functions
// of the state and of the removal facts, so the commands (ToolCommands) add
// only the pin guard.
namespace ToolActions {

// False, state unchanged, unless the entry is an orphan.
bool requestToolUninstall(WindowState &state, const ToolPreferredUninstall &uninstall,
                          const ToolInventoryEntry &entry);

// The folders a whole-manager Trash moves: none unless the entry is an
// orphan with at least one such folder.
std::optional<QStringList> trashDataPaths(const ToolInventoryEntry &entry,
                                          const ToolEntryPresenter::EntryFacts &facts);
bool requestTrashToolData(WindowState &state, const ToolInventoryEntry &entry,
                          const ToolEntryPresenter::EntryFacts &facts);

enum class RemoveRuntime {
    refused,      // a project pins the version, or it is the default: nothing changed
    raised,       // the official-command confirmation is up
    trashInstead, // no command: the caller asks for the Trash instead
};
RemoveRuntime requestRemoveToolRuntime(WindowState &state, const InstalledRuntime &runtime,
                                       const ToolInventoryEntry &entry, const ToolEntryPresenter::RuntimeFacts &facts);

// Removable and held by no pin.
bool canTrashToolRuntime(const InstalledRuntime &runtime, const ToolInventoryEntry &entry,
                         const ToolEntryPresenter::RuntimeFacts &facts);
bool requestTrashToolRuntime(WindowState &state, const InstalledRuntime &runtime, const ToolInventoryEntry &entry,
                             const ToolEntryPresenter::RuntimeFacts &facts);

} // namespace ToolActions
