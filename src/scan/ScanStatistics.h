#pragma once
#include "model/Finding.h"
#include "model/InstalledItem.h"
#include "model/PersonalFiles.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <optional>

struct ScanCompletionStatistics;

// What a completed scan found, in the totals the window and the install
// statistics show. The lists are the scan's own, unfiltered.
namespace ScanStatistics {

struct Totals {
    qint64 scanBytes = 0;            // findings + installed items + unused files + removable photos
    qint64 photoBytes = 0;           // removable similar photos
    qint64 unusedBytes = 0;
    int unusedCount = 0;
    qint64 lastReclaimableBytes = 0; // safe findings + removable photos
};

Totals totals(const QList<Finding> &findings, const QList<InstalledItem> &installed,
              const QList<UnusedFile> &unused, const QList<SimilarPhotoGroup> &groups);

// The statistics bucket of a finding category (compared in lower case).
QString bucket(const QString &category);

// Bytes and counts per bucket, with "unusedFiles" and "similarPhotos"
// entries when there is anything of them.
struct CategoryTotals {
    QHash<QString, qint64> bytes;
    QHash<QString, qint64> counts;
};
CategoryTotals categoryTotals(const QList<Finding> &findings, qint64 unusedBytes, qint64 unusedCount,
                              qint64 photoBytes, qint64 photoCount);

// Whole milliseconds from the start of the scan to `now`; 0 without a start.
qint64 durationMs(const std::optional<QDateTime> &startedAt, const QDateTime &now);

// The statistics of a completed scan.
ScanCompletionStatistics completion(const QList<Finding> &findings, const Totals &totals, qint64 similarGroupCount,
                                    qint64 durationMs);

// Writes the "Analytics." keys of a completed scan to the preferences.
void record(const ScanCompletionStatistics &statistics);

// Stores a totals dictionary under `key`, every key cut to its first 48
// characters; `clampNegative` stores negative values as 0.
void saveDictionary(const QString &key, const QHash<QString, qint64> &values, bool clampNegative);

} // namespace ScanStatistics
