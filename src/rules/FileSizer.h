#pragma once
#include "platform/Cancel.h"
#include "model/ScanProgress.h"
#include "rules/HardLinkLedger.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct stat;

// Every size the application shows: allocated bytes (st_blocks * 512) of
// regular files. Symbolic links are never followed, hidden files count.
// Linux has no packages: no folder is skipped, whatever its name. No state;
// safe on any thread.
//
// A file with n hard links is told two ways. Its share: each link carries
// 1/n of its blocks, so a file shared by a package store and the projects
// linked to it counts once across them, and a folder is the sum of its
// entries (the space map's measure: its folders add up to the disk). What
// removing frees: a file counts, whole, only when every link of it lies in
// what is removed together (every reclaim figure: offers, totals, the
// confirmations' sizes, freed bytes).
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
    qint64 bytes = 0; // what removing the tree frees
    qint64 fileCount = 0;
    qint64 share = 0; // the tree's share of the disk
    bool operator==(const Measurement &) const = default;
};

// Which of the two sizes a listing gives its entries.
enum class Figure { freed, share };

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
// What removing one link of a regular file alone frees: its allocated bytes
// when it has no other link, else nothing.
qint64 allocatedFreed(const struct stat &st);

// The first reported of the total allocated, allocated and logical sizes;
// read from the item itself (without following a link) when `values` is
// absent; 0 when nothing can be read.
qint64 allocatedSize(const QString &path, const std::optional<ResourceValues> &values = std::nullopt);

// What removing the tree below `path` (standardised first) frees, its share
// and the number of its regular files. Unreadable folders are left out; a
// path that is no folder gives (0, 0, 0). `progress` is called on this thread
// each time the file count reaches a multiple of 2500 (with the share seen so
// far). Throws CancelledError when an entry is met after `cancel` was
// cancelled.
Measurement directorySize(const QString &path, const ProgressCallback &progress = {},
                          const CancelToken &cancel = CancelToken::never());

// `directorySize` with the multi-link files of the tree that keep a link
// outside it, and the links of each the tree holds.
struct LinkedMeasurement {
    Measurement measurement;
    HardLinkLedger openLinks;
};
LinkedMeasurement measureWithOpenLinks(const QString &path, const CancelToken &cancel = CancelToken::never());

// What removing the item at `path` alone frees: a folder's tree (0 when its
// walk is cancelled), a regular file its blocks unless it has another link,
// anything else its allocated size; 0 for nothing there.
qint64 removalSize(const QString &path, const CancelToken &cancel = CancelToken::never());
// The same for an item that is no folder, from its values.
qint64 removalSize(const QString &path, const struct stat &st);

// What removing some items together frees.
struct RemovalSizes {
    // Per given path, in order: its part of what removing them all frees. A
    // file whose links all lie in the items counts once, split among the
    // items that hold its links by their number of links; a path given twice,
    // or inside another given path, counts 0 (it goes with the other).
    QList<qint64> freed;
    QList<qint64> share; // per given path: its share of the disk (0 where `freed` is 0 for that reason)
    qint64 shared = 0;   // the items' share of the files that keep a link outside them all
    qint64 stays = 0;    // those files' allocated bytes, each once: what stays on disk of them
    qint64 totalFreed() const;
};
// Walks the items (folders or files, never following a link). Throws
// CancelledError when `cancel` is raised.
RemovalSizes removalSizes(const QStringList &paths, const CancelToken &cancel = CancelToken::never());

// The same in short: what removing the items frees, and what of them stays.
struct HardLinkSplit {
    qint64 freed = 0; // allocated bytes of the files whose every link is inside
    qint64 stays = 0; // allocated bytes of the files that keep a link outside, each once
    bool operator==(const HardLinkSplit &) const = default;
};
HardLinkSplit hardLinkSplit(const QStringList &paths, const CancelToken &cancel = CancelToken::never());

// The size of a subfolder of a listing; none leaves it out of the listing.
using SubfolderSize = std::function<std::optional<qint64>(const QString &path)>;
// The folder's entries in listing order, symbolic links left out; empty
// when the folder cannot be listed. Every subfolder is sized by
// `subfolderSize`; files by `figure` (what removing the file alone frees,
// or its share); unreadable entries by their path's values and the distant
// past.
QList<ChildRecord> listFolder(const QString &folderPath, const SubfolderSize &subfolderSize,
                              Figure figure = Figure::freed);
// The same with every subfolder measured now, by what removing it frees.
// Never throws: a subfolder whose measurement is cancelled counts 0.
QList<ChildRecord> listFolder(const QString &folderPath, const CancelToken &cancel = CancelToken::never());

// childRecord of each path, in order, dropping those that give none.
QList<ChildRecord> childRecords(const QStringList &entryPaths, const CancelToken &cancel = CancelToken::never());

// The record of one entry, sized by what removing it frees; none for a
// symbolic link.
std::optional<ChildRecord> childRecord(const QString &entryPath, const CancelToken &cancel = CancelToken::never());

} // namespace FileSizer
