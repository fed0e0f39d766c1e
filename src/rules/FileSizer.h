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
// regular files. Symbolic links are never followed, hidden files count, and a
// file with several hard links counts once per link. No state; safe on any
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

// The first reported of the total allocated, allocated and logical sizes;
// read from the item itself (without following a link) when `values` is
// absent; 0 when nothing can be read.
qint64 allocatedSize(const QString &path, const std::optional<ResourceValues> &values = std::nullopt);

// The allocated bytes and the number of regular files below `path`, which
// is standardised first. Unreadable folders are left out; a path that is no
// folder gives (0, 0). With `skipsPackageDescendants`, packages below the
// folder are not entered (the folder itself always is). `progress` is called
// on this thread each time the file count reaches a multiple of 2500.
// Throws CancelledError when an entry is met after `cancel` was cancelled.
Measurement directorySize(const QString &path, bool skipsPackageDescendants, const ProgressCallback &progress = {},
                          const CancelToken &cancel = CancelToken::never());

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
