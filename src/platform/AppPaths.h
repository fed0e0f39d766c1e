#pragma once
#include <QString>

// The application's own folders. Every location follows the XDG variables and
// $HOME at the moment of the call, so tests point them at temporary folders.
namespace AppPaths {
// $XDG_DATA_HOME/Sweepstead (not created).
QString applicationDataFolder();
// Creates the application-data folder when missing; empty on failure.
QString ensureApplicationDataFolder();
// $XDG_CACHE_HOME/Sweepstead (not created): what we keep only to go faster,
// and what libraries we load would otherwise keep in the home's cache
// folder (the media backend's plugin registry).
QString applicationCacheFolder();
// The freedesktop.org Trash of the home volume: $XDG_DATA_HOME/Trash, with
// its "files" and "info" folders.
QString trashFolder();
QString trashFilesFolder();
QString trashInfoFolder();
// A private 0700 folder of ours inside the temporary folder, created on
// demand and refused (empty result) when someone else owns it.
QString privateTempFolder();
// Where scripts we hand to a terminal and their markers live:
// $XDG_RUNTIME_DIR/sweepstead under the same checks, else the private
// temporary folder. Empty when neither can be used.
QString privateRuntimeFolder();
// The installed resources beside the executable (…/share/sweepstead).
QString resourceFolder();
void setResourceFolderForTesting(const QString &path);
} // namespace AppPaths
