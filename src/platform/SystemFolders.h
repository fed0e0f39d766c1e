#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The folders of the file-system hierarchy that belong to the system, not to
// the user: the top-level folders of the volume root that Linux and its
// package managers keep (/bin, /boot, /etc, /opt, /srv, /usr, /var, /snap,
// /nix, …) and /usr/local. Under SystemPaths' volume root, so tests re-root
// them. What lies inside them is the system's too, unless the user owns it.
namespace SystemFolders {

// Standardised, in a fixed order.
QStringList all();
// `path` (standardised) is one of them.
bool isSystemFolder(const QString &path);
// The system folder `path` (standardised) lies strictly inside; none when it
// lies in none, or when the folder holds the home folder (the user's place).
std::optional<QString> enclosingFolder(const QString &path);
// The item at `path` itself (a link as the link) belongs to the user this
// process runs as; false when it cannot be read.
bool isOwnedByUser(const QString &path);
// The application runs as root, which owns every system file: nothing in a
// system folder is then the user's by owning it.
bool runsAsRoot();
void setRunsAsRootForTesting(std::optional<bool> runsAsRoot); // none: as the process does

} // namespace SystemFolders
