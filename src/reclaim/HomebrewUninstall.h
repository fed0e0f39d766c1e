#pragma once
#include "model/InstalledItem.h"
#include "model/ToolRemoval.h"
#include "reclaim/UninstallerActionResult.h"

#include <QString>
#include <QStringList>
#include <optional>

// Finds the `brew` program: Homebrew's Linux prefixes, then /opt/homebrew
// and /usr/local, then what "env which brew" prints. Looks at the file
// system and may run one child: call it off the GUI thread.
namespace BrewLocator {
QStringList fixedCandidates();
std::optional<QString> find();
} // namespace BrewLocator

// Finds the `flatpak` program: `SystemPaths::Flatpak`, else what "env which
// flatpak" prints. Looks at the file system and may run one child: call it
// off the GUI thread.
namespace FlatpakLocator {
std::optional<QString> find();
} // namespace FlatpakLocator

// An installed item's official uninstaller, and a version manager's or
// tool's own uninstall, turned into an action that returns at once.
namespace UninstallerActions {

inline const QString kBrewNotFound
    = QStringLiteral("Homebrew not found (expected /opt/homebrew/bin/brew or /usr/local/bin/brew)");
inline const QString kFlatpakNotFound = QStringLiteral("flatpak not found (expected /usr/bin/flatpak or on PATH)");

// An uninstaller application is opened; an uninstaller script is only
// revealed in the file manager (opening it may run it); Homebrew kinds go to
// `runBrewCommand`.
UninstallerActionResult run(const Uninstaller &uninstaller);
// The Homebrew command of the uninstaller, run in the terminal; a Flatpak
// uninstaller goes to `runFlatpakCommand`.
UninstallerActionResult runBrewCommand(const Uninstaller &uninstaller);
// flatpak's own uninstall of the uninstaller, run in the terminal. The
// application id must be one flatpak accepts: nothing else reaches it.
UninstallerActionResult runFlatpakCommand(const Uninstaller &uninstaller);

// A tool's own uninstall command (an absolute program and its arguments,
// unchanged) in the terminal. Never looks for brew.
UninstallerActionResult runToolCommandInTerminal(const QString &label, const QString &executable,
                                                 const QStringList &arguments);
// "brew uninstall <token>" in the terminal, with the etc clean-up.
UninstallerActionResult runToolBrewUninstallInTerminal(const QString &token);
// A version manager's or runtime's official uninstall, by its form.
UninstallerActionResult runInTerminal(const ToolPreferredUninstall &uninstall);

} // namespace UninstallerActions
