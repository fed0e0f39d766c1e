#pragma once
#include "reclaim/ReclaimError.h"

#include <QStringList>
#include <optional>

// The one safety guard of every move to the Trash and every removal: never
// "/", the home folder or a folder that holds it, a mount point, a Trash
// (or anything in it or holding it), our own application-data folder (or
// anything in it or holding it), a system folder (SystemFolders), anything
// the system's package manager installed (PackageOwnership), anything
// another account owns, wherever it lies (the refusal names the owner), or,
// as root, anything in a system folder outside root's home. Each path is judged as given
// (standardised) and with its parent folder resolved, so that no link in
// the path can aim the move at a protected folder. The item itself may be a
// link: moving a link moves only the link.
//
// Touches the file system (realpath, lstat, the mount table) and may read
// the package database: call it on a worker thread.
namespace TrashGuard {

// Why `path` must not be moved; none when it may.
std::optional<ReclaimError> refusal(const QString &path);
bool isProtected(const QString &path);
// The refusal of the first protected path of `paths`, in order.
std::optional<ReclaimError> firstRefusal(const QStringList &paths);
// The reason a refusal gives for an item the account `owner` owns: "owned
// by OWNER, not by you".
QString notYoursReason(const QString &owner);

} // namespace TrashGuard
