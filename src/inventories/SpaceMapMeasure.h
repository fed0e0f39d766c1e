#pragma once
#include "inventories/MountPolicy.h"
#include "model/ScanProgress.h"
#include "platform/Cancel.h"
#include "rules/FileSizer.h"
#include "rules/MeasuredFolders.h"

#include <QString>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

// The measurements of one space map (or one folder browse). Each folder has
// the two sizes of `FileSizer::directorySize`: its share of the disk (the
// map's sizes, which add up) and what removing it frees (for the scan's
// offers). Every size is walked afresh, so a map shows the disk as it is
// while it is made, but:
// - every walk records both totals of each folder it passes (down to a
//   depth limit), and a later question about such a folder is answered from
//   that record, so a map walks each file once however deep it lists; a file
//   with several hard links is booked, for what removing frees, at the lowest
//   folder that holds all its links the walk saw;
// - walks and listings stay out of the mounts the `MountPolicy` excludes and
//   out of the disks it makes places of their own (each is walked from its
//   own top only);
// - a walk spreads its subfolders over the shared file-system pool.
// Safe to use from several threads at once.
class SpaceMapMeasure {
public:
    // Folders deeper than `recordDepth` components below `recordRoot`, or
    // outside it, are walked but their totals are not kept; a negative depth
    // keeps every total.
    SpaceMapMeasure(MountPolicy policy, CancelToken cancel, const QString &recordRoot = QStringLiteral("/"),
                    int recordDepth = -1);
    ~SpaceMapMeasure();

    const MountPolicy &policy() const { return m_policy; }
    const CancelToken &cancel() const { return m_cancel; }

    // The share of the disk below `path` (standardised), from the totals of
    // this map when a walk passed it, else walked now. Throws CancelledError.
    // A walk opens every folder below its root by name from its parent, so
    // depth never meets the path-length limit.
    qint64 totalSize(const QString &path);

    // A folder's size as a listing gives it: `totalSize`, remembered for
    // `measuredFolders`. A cancelled measurement counts 0 and is not kept.
    qint64 folderSize(const QString &path);

    // What removing the folder or file at `path` alone frees: for a folder
    // the same walk's total (walked now when none passed it; a cancelled
    // walk counts 0), for a file its blocks unless it has another link.
    qint64 freedSize(const QString &path);
    // What removing the folder at `path` frees, told against `shownShare`,
    // the share a listing of it added up: that share less what its walk
    // found kept by hard links outside it. A file that changed between the
    // walk and the listing then changes both alike, so only links make the
    // two differ.
    qint64 freedOf(const QString &path, qint64 shownShare);

    // The folder's direct entries in listing order, hidden ones included,
    // symbolic links, excluded mount points and places of their own left out; files at their
    // share, folders at `folderSize`. Empty when it cannot be listed.
    QList<FileSizer::ChildRecord> listFolder(const QString &folder);

    // What the walks have counted so far: `filesVisited` and `bytesSeen` of
    // every walk of this measure together, and `currentPath` the folder one
    // of them has just read (the phase is left empty). Told for the first
    // folder read and then at most once per interval on the `Clock`, from
    // whichever walk thread read a folder then, so a long walk shows it
    // moving. Set it before the first walk.
    static constexpr qint64 kCountedProgressIntervalMs = 150;
    void setCountedProgress(std::function<void(const ScanProgress &)> progress);

    // What this map has measured, for the scan's later steps: what removing
    // each folder frees, of every total kept and every folder a listing
    // sized, except the folders that hold an excluded mount point (they
    // leave the mount out, which `FileSizer::directorySize` counts); and
    // every folder its walks found a Python environment's "pyvenv.cfg" in
    // (noted by name as the walk passes, at no cost of its own).
    MeasuredFolders measuredFolders() const;

    // Totals (shares) this map has kept (for tests and the benchmark).
    std::optional<qint64> recordedTotal(const QString &path) const;
    qint64 walkedFileCount() const;

private:
    struct Walk;
    struct Totals {
        qint64 share = 0;
        qint64 freed = 0;
    };
    // Both totals of a folder: kept, else walked now (throws CancelledError).
    Totals measureTree(const std::string &path);
    // One folder read by a walk: its files and their bytes.
    void counted(qint64 files, qint64 bytes, const std::string &folder);

    MountPolicy m_policy;
    CancelToken m_cancel;
    std::string m_recordRoot;
    int m_recordRootDepth = 0;
    int m_recordDepth = -1;
    std::unordered_set<std::string> m_excludedPoints;

    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Totals> m_totals;
    std::unordered_map<std::string, Totals> m_listedSizes; // folderSize's answers
    std::set<std::string> m_environmentFolders;            // guarded by m_mutex
    std::atomic<qint64> m_walkedFiles{0};

    std::function<void(const ScanProgress &)> m_countedProgress;
    std::atomic<qint64> m_countedFiles{0};
    std::atomic<qint64> m_countedBytes{0};
    std::atomic<qint64> m_nextCountedReportMs{std::numeric_limits<qint64>::min()};
};
