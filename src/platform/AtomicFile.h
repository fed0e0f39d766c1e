#pragma once
#include <QByteArray>
#include <QString>

// Replaces `path` with `data` atomically (write a sibling through our own
// descriptor, fsync, rename, fsync the folder), creating missing parent
// folders. A read-only file is replaced too when its folder lets us, and a
// link at the path is replaced, never written through. Returns false, fills
// `error` and logs one line on failure (a full disk included); the old file
// is then untouched, except when only the folder's fsync failed after the
// rename: the new file is then in place without the promise that it
// survives a crash.
bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);

// Writes all of `data` to the descriptor `fd`, going on after interruptions
// and short writes. False with errno set when a write fails.
bool writeAllToDescriptor(int fd, const QByteArray &data);
