#pragma once
#include "reclaim/ReclaimError.h"
#include "reclaim/ReclaimJournal.h"
#include "reclaim/TrashOccupancy.h"

#include <QList>
#include <QStringList>
#include <optional>

// The Trash and Put Back operations. No state; every function runs on the
// caller's thread, and those that touch many files or run tools belong on
// workers. Errors are ReclaimErrors.
namespace Reclaimer {

enum class StagingOutcome { NothingStaged, Staged, StagingFailed };

// Moves the items at `paths` to the Trash, in order, and returns what was
// moved. First the safety guard (a protected path stops the whole batch),
// then the busy check (an item in use stops it: code 70), then the
// batch's intent file is written with the Trash name each item is to take
// (when it cannot be, nothing is reserved, staged or moved: code 74), then
// the names are reserved, then the simulator iCloud folders are staged and
// purged;
// a path whose staging failed is not moved and its error counts like a
// failed move. The moved items are handed to the journal on the GUI thread
// at once (a queued call); the intent file covers the time in between. A
// partial batch is a success; when nothing moved, the in-use error that
// stopped the loop, else the first error, is thrown.
// `asOne`: the paths are one item's parts (an application and the desktop
// entries that start it); their journal entries are put back together.
QList<TrashedItem> moveToTrash(const QStringList &paths, const std::optional<QString> &note = std::nullopt,
                               bool asOne = false);

// Stages the "data/Library/Mobile Documents" folders of the simulator device
// folder `path` (or of every device, for the devices folder itself).
StagingOutcome stageSimulatorMobileDocuments(const QString &path, std::optional<ReclaimError> *error = nullptr);

ReclaimError inUseError(const TrashOccupancy::Report &report);
bool isInUseError(const ReclaimError &error);

// Moves a Trash item back to `originalPath` without ever replacing anything
// there. The Trash item must be a direct child of a Trash "files" folder
// whose .trashinfo names `originalPath`, and the item the move recorded
// when `identity` is given (else code 61), and the original place must be
// free (else 62). Missing parent folders are made. Every folder from the
// home folder (or the mount point) down to the original place is reached
// without a link: one that became a link refuses the Put Back (60), naming
// it. The .trashinfo is removed after the move.
void putBack(const QString &trashPath, const QString &originalPath,
             const std::optional<FreedesktopTrash::ItemIdentity> &identity = std::nullopt);
// The Trash item exists (a dangling link counts), its .trashinfo names
// `originalPath`, and it is the item `identity` names, when given.
bool trashCopyMatches(const QString &trashPath, const QString &originalPath,
                      const std::optional<FreedesktopTrash::ItemIdentity> &identity = std::nullopt);

} // namespace Reclaimer
