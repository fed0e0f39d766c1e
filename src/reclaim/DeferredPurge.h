#pragma once
#include <QByteArray>
#include <QString>

// The private staging folder for simulator iCloud folders that are deleted
// for good instead of going to the Trash with their device. Every entry in
// it is due for deletion. No state; `stage` and `purgeAll` run on the
// caller's thread. Nothing here follows a symbolic link: entries are moved
// and removed relative to open folders, so a link is moved or removed as
// the link itself, never what it names.
namespace DeferredPurge {

// "$XDG_DATA_HOME/Sweepstead/DeferredPurge", else "DeferredPurge" in our
// private temporary folder; created (mode 0700) on every call.
QString stagingDirectory();
// Moves the entry `name` of the folder open at `folderFd` into the staging
// folder under "CoreSimulator-MobileDocuments-<UUID>" and returns the new
// path. `shownPath` names the entry in errors. Throws ReclaimError: 71 when
// nothing is there, POSIX when the move fails.
QString stage(int folderFd, const QByteArray &name, const QString &shownPath);
// Deletes every entry of the staging folder, following no link, and only
// when the folder is a real folder of ours. Never fails.
void purgeAll();
// Takes staged trees found in the Trash's "files" folder into the staging
// folder (removing their .trashinfo), then purges. Never fails.
void adoptTrashLeftovers();
// Runs `adoptTrashLeftovers` on a worker and returns at once.
void scheduleLaunchPurge();

} // namespace DeferredPurge
