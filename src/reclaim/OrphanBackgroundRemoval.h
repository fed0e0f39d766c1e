#pragma once
#include "reclaim/UninstallerActionResult.h"

#include <QStringList>

// Removes the orphan login items, background agents and leftover helpers
// that a scan found, in the application's own process, through the
// platform's BackgroundItems. Runs tools and moves files: call it off the GUI
// thread.
namespace OrphanBackgroundRemoval {

// Tokens "login-item:<name>", "launch-agent:<path>" and "trash-helper:<path>";
// tokens of the other reclaim kinds are accepted and ignored, anything else
// is skipped. One summary of what was done and what failed.
UninstallerActionResult removeOrphanBackgroundItems(const QStringList &tokens);

// Removes the login items of these names (trimmed, each once).
UninstallerActionResult removeLoginItems(const QStringList &names);

} // namespace OrphanBackgroundRemoval
