#pragma once
#include <QString>

// The private staging folder for simulator iCloud folders that are deleted
// for good instead of going to the Trash with their device. Every entry in
// it is due for deletion. No state; `stage` and `purgeAll` run on the
// caller's thread.
namespace DeferredPurge {

// "$XDG_DATA_HOME/Sweepstead/DeferredPurge", else "DeferredPurge" in our
// private temporary folder; created (mode 0700) on every call.
QString stagingDirectory();
// Moves what exists at `path` into the staging folder under
// "CoreSimulator-MobileDocuments-<UUID>" and returns the new path. Throws
// ReclaimError: 71 when nothing is there, POSIX when the move fails.
QString stage(const QString &path);
// Deletes every entry of the staging folder, following no link, and only
// when the folder is a real folder of ours. Never fails.
void purgeAll();
// Takes staged trees found in the Trash's "files" folder into the staging
// folder (removing their .trashinfo), then purges. Never fails.
void adoptTrashLeftovers();
// Runs `adoptTrashLeftovers` on a worker and returns at once.
void scheduleLaunchPurge();

// Removes the tree at `path` without following any link: a link is removed
// as a link, never its target. False when something stayed.
bool removeTreeNoFollow(const QString &path);

} // namespace DeferredPurge
