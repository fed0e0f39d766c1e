#pragma once
#include "platform/DirectoryReader.h"
#include "reclaim/ReclaimError.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <map>
#include <optional>

// Our freedesktop.org Trash. A move reserves a free name by creating its
// ".trashinfo" exclusively (so two movers never pick the same name), then
// renames the item into "files/"; a failed rename takes the ".trashinfo"
// back. Items on the home Trash's device go to the home Trash; items on
// another device go to the Trash at the top of their mount as the other
// Trash clients keep it: "$topdir/.Trash/$uid" where the administrator
// provides "$topdir/.Trash" (a real folder with the sticky bit), else
// ".Trash-$uid"; the folder of ours made with mode 0700. A disk that allows
// neither is refused. Nothing is ever copied.
namespace FreedesktopTrash {

// One Trash: its top folder with "files" and "info" inside.
struct Location {
    QString top;
    // The top folder of the disk whose Trash this is (its mount point); empty
    // for the home Trash. A disk's ".trashinfo" names its item relative to it.
    QString topdir;
    QString files() const { return top + QStringLiteral("/files"); }
    QString info() const { return top + QStringLiteral("/info"); }
};

// A name taken in a Trash: the ".trashinfo" exists, the item is not there yet.
struct Reservation {
    QString trashPath; // <files>/<name>
    QString infoPath;  // <info>/<name>.trashinfo

    bool operator==(const Reservation &) const = default;
};

// Picks (and creates when needed) the Trash for items, remembering one per
// device for the life of the batch.
class Batch {
public:
    // The Trash for the existing item at `path` (standardised) on `device`
    // (as TrashMounts::deviceFrom gives it). Throws a ReclaimError
    // (NoTrashOnDevice) when that device has no Trash we can use.
    Location locationFor(const QString &path, quint64 device);
    // A Trash folder ("files" or "info") held open for the batch, -1 when
    // it cannot be opened: a batch takes its names and moves its items in
    // relative to it instead of walking the whole path again for each item.
    int folderFd(const QString &folder);

private:
    QHash<quint64, Location> m_byDevice;
    std::optional<quint64> m_homeDevice;
    std::map<QString, DirectoryReader> m_folders;
};

// Which item a move put in the Trash: the DeletionDate of its ".trashinfo"
// and the item's device and inode at the move. A Trash name and an original
// path alone also fit a later item from the same place that took the name
// once the first left the Trash.
struct ItemIdentity {
    QString deletionDate; // as the ".trashinfo" says it
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const ItemIdentity &) const = default;
};

// The ".trashinfo" DeletionDate for a move at `when`: local time, no zone.
QString deletionDateText(const QDateTime &when);
// The ".trashinfo" text for an item that was at `originalPath` (absolute, or
// relative to the top folder of a disk's Trash), deleted at `when`.
QByteArray infoText(const QString &originalPath, const QDateTime &when);
// The original path as the ".trashinfo" in `location` names it: relative to
// the disk's top folder in a disk's Trash, so that the item goes back to its
// place on the disk wherever the disk is mounted next; absolute in the home
// Trash and for an item that is not inside the top folder as named.
QString infoPathText(const Location &location, const QString &originalPath);
// The absolute original path a ".trashinfo" text names, decoded; none when
// it names none or a relative one that `top` cannot complete (`top` is not a
// disk's Trash: "$topdir/.Trash-$uid" or "$topdir/.Trash/$uid").
std::optional<QString> originalPathFromInfo(const QByteArray &text, const QString &top);

// The name `reserve` would take for `name` in `location` now (neither a
// ".trashinfo" nor an item has it, nor is its Trash path among `planned`),
// without taking it: a batch records where its items will go before it
// reserves anything.
// With `taken` (`takenNames` of the location, read before), the names are
// judged by it instead of by a look at each: a large batch reads its Trash
// once. A name taken since is found when it is reserved.
Reservation freeName(const Location &location, const QString &name, const QSet<QString> &planned = {},
                     const QSet<QString> *taken = nullptr);
// The names the Trash at `location` holds now: its items' and its records'.
QSet<QString> takenNames(const Location &location);
// Takes exactly `reservation` (a name `freeName` gave) for the item at
// `originalPath`: false when another Trash client holds the name by now.
// Throws a ReclaimError (POSIX) when the info folder cannot be written.
// With `batch`, through the Trash folders it holds open.
bool tryReserve(const Location &location, const Reservation &reservation, const QString &originalPath,
                const QDateTime &when, Batch *batch = nullptr);
// Renames the item into the reserved place; on failure removes the
// ".trashinfo" and throws a ReclaimError (POSIX) with the rename's errno.
// With `batch`, into the "files" folder it holds open.
void moveInto(const QString &path, const Reservation &reservation, Batch *batch = nullptr);
// Gives a reservation up (removes its ".trashinfo").
void release(const Reservation &reservation);
// Gives up the reservation a batch that ended early made at `trashPath`
// for the item at `originalPath` (standardised) with `deletionDate`: its
// ".trashinfo" is removed when no item arrived there and it names exactly
// that item and date, or holds only the start of that text (the batch was
// killed while writing it), so no Trash client lists an item that is not
// there. Anything else is left alone. True when it was removed.
bool releaseUnarrived(const QString &trashPath, const QString &originalPath, const QString &deletionDate);

// When `trashPath` (standardised) is a direct child of a Trash's "files"
// folder (the home Trash or a disk's "$topdir/.Trash-$uid" or
// "$topdir/.Trash/$uid"), the path of its ".trashinfo"; else none.
std::optional<QString> infoPathFor(const QString &trashPath);
// The original path that the ".trashinfo" of `trashPath` names; none when
// `trashPath` is no Trash item or its ".trashinfo" is missing or unreadable.
std::optional<QString> recordedOriginalPath(const QString &trashPath);
// Whether the item at `trashPath` is the one `identity` names: the same
// device and inode, and a ".trashinfo" with the same DeletionDate.
bool isSameItem(const QString &trashPath, const ItemIdentity &identity);

// Whether the item at `trashPath` (a Trash item's place) is the one
// `identity` names (its device and inode) while its ".trashinfo" is gone: no
// Trash client lists it, yet it is still there, whole or in part.
bool isUnlistedItem(const QString &trashPath, const ItemIdentity &identity);

// What the Trash holds of one item, read with one look at the item (without
// following a link) and one read of its ".trashinfo": the original path it
// names and the item's identity (its DeletionDate empty when it has none).
// None when the item is missing, or its ".trashinfo" is missing, unreadable
// or names no original path.
struct ItemRecord {
    QString originalPath;
    ItemIdentity identity;
};
std::optional<ItemRecord> itemRecord(const QString &trashPath);

} // namespace FreedesktopTrash
