#pragma once
#include "reclaim/ReclaimError.h"

#include <QStringList>
#include <memory>
#include <optional>

// The one safety guard of every move to the Trash and every removal: never
// "/", the home folder or a folder that holds it, a mount point or a folder
// that holds one, a Trash (or anything in it or holding it), our own
// application-data folder (or anything in it or holding it), a system folder
// (SystemFolders), anything the system's package manager installed
// (PackageOwnership), anything another account owns, wherever it lies (the
// refusal names the owner), or, as root, anything in a system folder outside
// root's home; nor what the system would refuse to move: an item on a disk
// mounted read-only, in a folder the user may not change (no write or search
// permission on it), or a folder without write permission of its own (a
// folder's move rewrites its link to its parent). Each path is judged as
// given (standardised) and with its parent folder resolved, so that no link
// in the path can aim the move at a protected folder. The item itself may be
// a link: moving a link moves only the link.
//
// Touches the file system (realpath, lstat, statvfs, the mount table) and
// may read the package database: call it on a worker thread.
namespace TrashGuard {

// What a refusal is about, for the advice that goes with it.
enum class Kind {
    place,           // never moved: the root, the home folder, a Trash, our data, a system folder, …
    mountPoint,      // a disk is mounted at it
    holdsMountPoint, // a disk is mounted inside it (`folder`)
    packaged,        // installed by the system's package manager
    notYours,        // another account owns it (`owner`)
    readOnlyDisk,    // its disk is mounted read-only
    lockedFolder,    // the folder that holds it (`folder`, owned by `owner`) may not be changed by the user
    lockedItem,      // a folder of the user's without write permission of its own
};

struct Verdict {
    Kind kind = Kind::place;
    QString description; // "Sweepstead will not move “…” to the Trash: it is …."
    QString folder;
    std::optional<uint> owner;
    ReclaimError error() const;
};

// Judges the paths of one batch against what it works out once: the
// protected folders, the mount table, and the values of each folder that
// holds a judged item (its owner and modes, its disk, whether the user may
// change it). Keep one only while those stand still: for the items of one
// move, or one pass over what the window may offer.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

    // Why `path` must not be moved, with what it is about; none when it may.
    std::optional<Verdict> verdict(const QString &path);

    struct Known;

private:
    std::unique_ptr<Known> m_known;
};

// Why `path` must not be moved, with what it is about; none when it may.
std::optional<Verdict> verdict(const QString &path);
// Why `path` must not be moved; none when it may.
std::optional<ReclaimError> refusal(const QString &path);
bool isProtected(const QString &path);
// The refusal of the first protected path of `paths`, in order.
std::optional<ReclaimError> firstRefusal(const QStringList &paths);
// The reason a refusal gives for an item the account `owner` owns: "owned
// by OWNER, not by you".
QString notYoursReason(const QString &owner);

} // namespace TrashGuard
