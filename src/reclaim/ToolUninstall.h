#pragma once
#include "model/ToolInventory.h"
#include "model/ToolRemoval.h"

#include <QString>
#include <QStringList>
#include <optional>

// How a version manager or one of its runtimes is removed: the manager's own
// uninstall command, Homebrew's uninstall of the formula that brought it, or
// the folders that may go to the Trash. Nothing here runs or removes
// anything; the queries only look at the file system (existence,
// executability, one link read) and are cheap enough for the GUI thread.
//
// Commands are argument lists. Where one must go through "bash -lc" (nvm and
// SDKMAN are shell functions), every value in the command text is single-
// quoted. A tool name or version that starts with "-" or holds a control
// character gets no command, and an executable is offered only when
// ExecutableLocator::isSafeToRun accepts it.
namespace ToolUninstall {

// The runtime belongs to the entry's manager, is not a conda base
// environment, was not installed by the system's package manager (that
// one removes it), and its folder still exists.
bool isRemovable(const InstalledRuntime &runtime, const ToolInventoryEntry &entry);

// The manager's own command that removes this one runtime; none for chruby
// and JDK installs, for a runtime that is not removable, and when the
// manager's command cannot be found or is not safe to run. A conda
// environment is removed by name, so the command is offered only when the
// name is unique in the entry and the environment lies where that conda
// looks for it (its own "<root>/envs" or ~/.conda/envs).
std::optional<ToolPreferredUninstall> uninstallCommand(const InstalledRuntime &runtime,
                                                       const ToolInventoryEntry &entry);

// The conda, mamba or micromamba that runs environment commands.
std::optional<QString> condaExecutable(const ToolInventoryEntry &entry);

// The Homebrew formula that installed the manager, judged from where its
// command lies (the Homebrew prefixes, the Linux ones first).
std::optional<QString> brewFormula(const ToolInventoryEntry &entry);

// The official removal of the whole manager.
std::optional<ToolPreferredUninstall> preferredUninstall(const ToolInventoryEntry &entry);

// Folders the user may move to the Trash to remove the manager's data. Only
// folders inside the home folder: system folders (JDKs under /usr/lib/jvm,
// an installation under /opt) belong to the package manager.
QStringList trashablePaths(const ToolInventoryEntry &entry);

// Installed, with no runtime in use (pinned by a project or the global
// default), without named conda environments, and with a preferred removal,
// or, for data its manager left behind, a folder to move to the Trash.
bool canRemoveManager(const ToolInventoryEntry &entry);

// The value quoted for a bash command text: wrapped in single quotes, each
// single quote written as '\''.
QString shellQuoted(const QString &value);

} // namespace ToolUninstall
