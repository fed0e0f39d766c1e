#pragma once
#include "reclaim/UninstallerActionResult.h"

#include <QString>
#include <optional>

// A global npm package, removed with the user's npm ("npm rm -g"). Runs
// tools: call it off the GUI thread.
namespace NpmGlobalRemover {

UninstallerActionResult uninstall(const QString &package);
// The folder "npm root -g" reports; none when npm is missing or fails.
std::optional<QString> globalRoot();
// What "which <name>" prints, when it is an executable file.
std::optional<QString> which(const QString &name);

} // namespace NpmGlobalRemover

// The leftovers of the command-line AI tool OpenClaw when its own
// uninstaller is gone: its user agents (stopped, then moved to the Trash),
// its home folders, its application and its global npm package. Runs tools
// and moves files: call it off the GUI thread.
namespace OpenClawRemover {

inline const QString kExecutableName = QStringLiteral("sweepstead-openclaw-leftovers");
UninstallerActionResult removeLeftovers();

} // namespace OpenClawRemover
