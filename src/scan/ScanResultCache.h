#pragma once
#include "model/Finding.h"
#include "model/Insight.h"
#include "model/SpaceMap.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The last scan kept on disk so the window is not empty after a restart:
// "last-scan-cache.json" in the application-data folder, format version 4,
// bound to this machine and home folder, shown for 14 days.
namespace ScanResultCache {
inline constexpr int kVersion = 4;
inline constexpr qint64 kMaximumAgeSeconds = 1'209'600; // 14 days

struct Snapshot {
    std::optional<QDateTime> lastScanDate;
    SpaceMapReport spaceMap;
    QList<ReclaimInsight> insights;
    QList<Finding> findings;
};

// The file's location; the folder is not created here.
QString filePath();
// Never fails: every problem gives none. A file of another machine or home
// folder is deleted; one of another version, undecodable, too old, or not a
// regular file of sensible size is left.
std::optional<Snapshot> load();
// The same load on the background writer, so a large file is read and
// decoded off the GUI thread; where to read and for whom are taken now, and
// `done` gets the answer on the writer. It runs after every save posted
// before it and before every save posted after it, so it never deletes a
// file that a later save wrote.
void loadInBackground(std::function<void(std::optional<Snapshot>)> done);
// Keeps every finding, in their order. False when the file could not be
// written (the write logs why).
bool save(const SpaceMapReport &spaceMap, const QList<ReclaimInsight> &insights, const QList<Finding> &findings,
          const std::optional<QDateTime> &lastScanDate);
// The same save through the background writes: the values and the file's
// location are taken now, encoded and written on the writer, in call order.
// Never blocks the caller, so the GUI thread never waits for the disk.
void saveInBackground(const SpaceMapReport &spaceMap, const QList<ReclaimInsight> &insights,
                      const QList<Finding> &findings, const std::optional<QDateTime> &lastScanDate);
// Returns once every save and load (and other background write) posted so
// far is done.
void waitForBackgroundSaves();
void clear();
} // namespace ScanResultCache
