#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// Replaces `path` with `data` atomically (write a sibling through our own
// descriptor, fsync, rename, fsync the folder), creating missing parent
// folders. A read-only file is replaced too when its folder lets us, and a
// link at the path is replaced, never written through. Returns false, fills
// `error` and logs one line on failure (a full disk included); the old file
// is then untouched, except when only the folder's fsync failed after the
// rename: the new file is then in place without the promise that it
// survives a crash.
//
// `rebuildable` is for a file whose loss costs only time (a cache that is
// made again when it cannot be read): it is replaced in one step all the
// same, but the write does not wait for the disk, so after a crash the old
// contents or a cut-short file may be found in its place.
enum class WriteDurability { durable, rebuildable };
bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr,
                         WriteDurability durability = WriteDurability::durable);

// Writes all of `data` to the descriptor `fd`, going on after interruptions
// and short writes. False with errno set when a write fails.
bool writeAllToDescriptor(int fd, const QByteArray &data);

// Removes what writes cut short left in `folder` (the process ended between
// making the sibling and the rename): plain files named ".<name>.XXXXXX" as
// `writeFileAtomically` names its siblings, for the names `isOwnFile`
// accepts. Links, folders and what lies below the folder are left alone.
// Returns how many were removed. Only for a folder no other process of ours
// writes into at the moment.
int removeLeftoverSiblings(const QString &folder, const std::function<bool(const QString &name)> &isOwnFile);
