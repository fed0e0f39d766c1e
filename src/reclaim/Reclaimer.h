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

// Keeps what every `moveToTrash` on this thread moves while it lives. An
// in-process remover (orphan autostart entries, an emulator's wiped images)
// answers only with its message; its caller learns this way what went to
// the Trash from where, so the results and the space map follow it as they
// follow the user's own Trash moves.
class MoveRecorder {
public:
    MoveRecorder();
    ~MoveRecorder();
    MoveRecorder(const MoveRecorder &) = delete;
    MoveRecorder &operator=(const MoveRecorder &) = delete;

    const QList<TrashedItem> &moved() const { return m_moved; }
    // Called by `moveToTrash`: every recorder alive on this thread keeps them.
    static void record(const QList<TrashedItem> &moved);

private:
    QList<TrashedItem> m_moved;
    MoveRecorder *m_outer = nullptr;
};

// Stages the "data/Library/Mobile Documents" folders of the simulator device
// folder `path` (or of every device, for the devices folder itself).
StagingOutcome stageSimulatorMobileDocuments(const QString &path, std::optional<ReclaimError> *error = nullptr);

ReclaimError inUseError(const TrashOccupancy::Report &report);
bool isInUseError(const ReclaimError &error);

// Moves a Trash item back to `originalPath` without ever replacing anything
// there. The Trash item must be a direct child of a Trash "files" folder
// whose .trashinfo names `originalPath`, and the item the move recorded
// when `identity` is given (else code 61), and the original place must be
// free (else 62). An item whose .trashinfo another client removed while it
// could not empty the item is put back too, what is left of it, when it is
// the very item `identity` names. Missing parent folders are made. Every
// folder from the home folder (or the mount point) down to the original
// place is reached without a link: one that became a link refuses the Put
// Back (60), naming it. The .trashinfo is removed after the move, and the
// folders the move opened up get their recorded `folderModes` again.
void putBack(const QString &trashPath, const QString &originalPath,
             const std::optional<FreedesktopTrash::ItemIdentity> &identity = std::nullopt,
             const QList<TrashFolderModes::FolderMode> &folderModes = {});
// The Trash item exists (a dangling link counts), its .trashinfo names
// `originalPath`, and it is the item `identity` names, when given.
bool trashCopyMatches(const QString &trashPath, const QString &originalPath,
                      const std::optional<FreedesktopTrash::ItemIdentity> &identity = std::nullopt);

} // namespace Reclaimer
