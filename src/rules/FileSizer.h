#pragma once
#include "platform/Cancel.h"
#include "model/ScanProgress.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct stat;
class PathSizeCache;

// Every size the application shows: allocated bytes (st_blocks * 512) of
// regular files. Symbolic links are never followed, hidden files count, and
// in a tree each link of a file with n hard links carries 1/n of its blocks:
// a file shared by a package store and the projects linked to it counts once
// across them, and a folder is the sum of its entries. Linux has no
// packages: no folder is skipped, whatever its name. No state; safe on any
// thread.
namespace FileSizer {

// The size values of one item, as far as the file system reports them.
// Folders report none.
struct ResourceValues {
    std::optional<qint64> totalFileAllocatedSize;
    std::optional<qint64> fileAllocatedSize;
    std::optional<qint64> fileSize;

    static ResourceValues fromStat(const struct stat &st);
};

struct Measurement {
    qint64 bytes = 0;
    qint64 fileCount = 0;
    bool operator==(const Measurement &) const = default;
};

// One entry of a folder listing.
struct ChildRecord {
    QString name;
    QString path;
    qint64 size = 0;
    QDateTime modified; // the distant past when unreadable
    bool operator==(const ChildRecord &) const = default;
};

using ProgressCallback = std::function<void(const ScanProgress &)>;

// The share of one link of a regular file: its allocated bytes divided by its
// number of hard links.
qint64 allocatedShare(const struct stat &st);

// The first reported of the total allocated, allocated and logical sizes;
// read from the item itself (without following a link) when `values` is
// absent; 0 when nothing can be read.
qint64 allocatedSize(const QString &path, const std::optional<ResourceValues> &values = std::nullopt);

// The allocated bytes and the number of regular files below `path`, which
// is standardised first. Unreadable folders are left out; a path that is no
// folder gives (0, 0). `progress` is called on this thread each time the file
// count reaches a multiple of 2500. Throws CancelledError when an entry is met
// after `cancel` was cancelled.
Measurement directorySize(const QString &path, const ProgressCallback &progress = {},
                          const CancelToken &cancel = CancelToken::never());

// What removing some items frees when files in them have hard links: a file
// is freed only when every one of its links lies inside the items.
struct HardLinkSplit {
    qint64 freed = 0;  // allocated bytes of the files whose every link is inside
    qint64 shared = 0; // the items' share of the files that keep a link outside
    bool operator==(const HardLinkSplit &) const = default;
};
// Walks the items (folders or files, never following a link; each path
// once). Throws CancelledError when `cancel` is raised.
HardLinkSplit hardLinkSplit(const QStringList &paths, const CancelToken &cancel = CancelToken::never());

// The folder's entries in listing order, symbolic links left out; empty when
// the folder cannot be listed. Subfolders are sized from `cache` when it
// holds a valid size, else measured (and the completed measurement stored).
// Never throws: a subfolder whose measurement is cancelled counts 0.
QList<ChildRecord> listFolder(const QString &folderPath, PathSizeCache *cache = nullptr,
                              const CancelToken &cancel = CancelToken::never());

// The size of a subfolder of a listing; none leaves it out of the listing.
using SubfolderSize = std::function<std::optional<qint64>(const QString &path)>;
// The same listing with every subfolder sized by `subfolderSize`; files
// at their allocated size, unreadable entries by their path's values and the
// distant past.
QList<ChildRecord> listFolder(const QString &folderPath, const SubfolderSize &subfolderSize);

// childRecord of each path, in order, dropping those that give none.
QList<ChildRecord> childRecords(const QStringList &entryPaths, PathSizeCache *cache = nullptr,
                                const CancelToken &cancel = CancelToken::never());

// The record of one entry; none for a symbolic link.
std::optional<ChildRecord> childRecord(const QString &entryPath, PathSizeCache *cache = nullptr,
                                       const CancelToken &cancel = CancelToken::never());

} // namespace FileSizer
