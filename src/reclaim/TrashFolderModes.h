#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// Folders whose owner may not write them (a module cache makes its folders
// 0555, a build may leave 0500 trees) cannot be emptied from the Trash by
// the other Trash clients: they remove the files they may and leave the
// rest in the Trash with no record. A folder moved to the Trash therefore
// has every folder of it that the user owns and may not read, enter or
// write made so for its owner, and the modes they had are kept for Put Back.
//
// Everything is reached by descriptors from the item down, one name at a
// time, never through a link; only folders the user this process runs as
// owns, on the item's own device, are changed.
namespace TrashFolderModes {

// A folder's mode before it was opened up: its path relative to the item
// ("" for the item itself, names joined by "/") and its permission bits.
struct FolderMode {
    QString path;
    quint32 mode = 0;
    bool operator==(const FolderMode &) const = default;
};

// Opens up the folders of the item `name` in the folder open at `parentFd`
// when it is the folder with this device and inode; returns the modes of the
// folders it changed, in the order it met them. A folder that cannot be
// reached or changed is left as it is.
QList<FolderMode> openUp(int parentFd, const QByteArray &name, quint64 device, quint64 inode);

// Gives the folders of the item `name` in the folder open at `parentFd` (the
// folder with this device and inode) their recorded modes back, the deepest
// first. A folder that is no longer there, or is no longer a folder of the
// user's, is left alone. False when the item itself could not be reached.
bool restore(int parentFd, const QByteArray &name, quint64 device, quint64 inode, const QList<FolderMode> &modes);

} // namespace TrashFolderModes
