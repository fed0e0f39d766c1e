#pragma once
#include "model/SpaceMap.h"
#include "model/TrashRefusal.h"
#include "views/window/WindowState.h"

#include <QString>
#include <optional>

class WindowController;

// The Trash of one space-map folder, shared by the space map, its folder
// detail and the project detail. A folder is never offered for the Trash when
// its guidance says leave it alone, when it is an editor's state database, or
// when the Trash executor's safety guard would refuse it anyway ("/", the home
// folder and the folders that hold it, mount points, the Trash, our own data,
// the system's folders and what its package manager installed).
namespace SpaceBucketTrash {

// The warning for a Flutter SDK checkout (a folder holding bin/flutter) or a
// folder below a Flutter SDK tree; none otherwise. The samples test is a plain
// substring test on the home-relative, lower-cased path, so a folder such as
// "myflutter/devtools" is warned about too. Checks the file system once.
std::optional<QString> flutterSdkWarning(const QString &path);

// A "state.vscdb" inside the storage of Cursor or VS Code, in their macOS
// folders or their Linux ones (~/.config/Code, ~/.config/Cursor).
bool isEditorStateDatabase(const QString &path);

// Whether the Trash executor's guard refuses `path`. Touches the file system
// (the real parent folder, the mount table, the package database): call it
// on a worker.
bool isRefusedByTrashGuard(const QString &path);

// Whether a row or action bar may show "Move to Trash…" for the bucket: not
// `leaveAlone`, not an editor state database, not refused by the guard. The
// guard verdict is passed in so that callers can compute it off the GUI thread.
bool offersTrash(const SpaceBucket &bucket, bool refusedByGuard);

// The note of the confirmation, with the Flutter warning when there is one.
QString trashNote(const SpaceBucket &bucket, const std::optional<QString> &flutterWarning);

// What the file system says about a bucket's path, worked out off the GUI thread.
struct Probe {
    bool refusedByGuard = false;
    std::optional<QString> flutterWarning;
    // Why the guard refuses it and what to do instead, when it does.
    std::optional<TrashRefusal> refusal;
};
Probe probe(const QString &path);

// Fills the pending Trash group for the one path and raises the confirmation.
// False, state unchanged, for a bucket that is not offered for the Trash.
bool prepareTrashSpaceBucket(WindowState &state, const SpaceBucket &bucket, const Probe &probe);

// After a Trash move took the items at `moved` (standardised) away: when the
// space map's detail shows one of them, or a folder inside one, it moves on
// to the folder that held the item, selected in the map where the map has
// it, else shown as a folder being listed. Returns that folder when it is to
// be listed anew (the detail was listing what left, or the map lacks it);
// the state is unchanged and none returned when the detail showed none.
std::optional<QString> followMovedAway(WindowState &state, const QStringList &moved, const QList<SpaceBucket> &roots,
                                       const std::optional<QString> &browsePath);

// The window's request: refuses leaveAlone and editor state databases at once,
// stops after the pin guard's message for a pinned toolchain, then probes the
// path on a worker and raises the confirmation when the answer arrives; where
// the guard refuses the path, the status line says why instead. Never blocks
// the GUI thread.
void requestTrashSpaceBucket(WindowController &controller, const SpaceBucket &bucket);

} // namespace SpaceBucketTrash
