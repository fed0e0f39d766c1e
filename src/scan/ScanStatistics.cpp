/*
 * Condenses the lists of a finished scan into byte and count figures and stores them as
 * preferences. The caller moves the data along: totals() adds up the lists, completion() joins
 * that result with the per-bucket split from categoryTotals(), and record() writes the outcome.
 * The steps before record() are plain calculations without stored results, whereas each record()
 * call raises the saved scan count.
 */
#include "scan/ScanStatistics.h"

#include "platform/Preferences.h"
#include "scan/FullScanPipeline.h"

#include <QSet>
#include <QVariantMap>
#include <algorithm>

namespace {
// Entries must be lower case, because bucket() lowers a category before looking it up here. The
// set is built on the first call and then reused.
const QSet<QString> &developerCategories()
{
    static const QSet<QString> categories = {
        QStringLiteral("xcode"), QStringLiteral("flutter"), QStringLiteral("dart"),   QStringLiteral("android"),
        QStringLiteral("node"),  QStringLiteral("ml"),      QStringLiteral("database"), QStringLiteral("python"),
        QStringLiteral("ruby"),  QStringLiteral("rust"),    QStringLiteral("java"),   QStringLiteral("go"),
        QStringLiteral("docker"), QStringLiteral("homebrew"),
    };
    return categories;
}
} // namespace

namespace ScanStatistics {

// Installed items add to scanBytes but not to lastReclaimableBytes, not even with their
// reclaimable part. A safe finding of 100 bytes, a review finding of 50, an installed item of 200
// plus 30 reclaimable and 10 photo bytes give scanBytes 390 and lastReclaimableBytes 110.
Totals totals(const QList<Finding> &findings, const QList<InstalledItem> &installed,
              const QList<UnusedFile> &unused, const QList<SimilarPhotoGroup> &groups)
{
    Totals t;
    for (const SimilarPhotoGroup &group : groups)
        t.photoBytes += group.reclaimableBytes();
    for (const UnusedFile &file : unused)
        t.unusedBytes += file.size;
    t.unusedCount = int(unused.size());
    qint64 findingBytes = 0;
    qint64 safeBytes = 0;
    for (const Finding &finding : findings) {
        findingBytes += finding.size;
        if (finding.safety == Safety::safeRegenerable)
            safeBytes += finding.size;
    }
    qint64 installedBytes = 0;
    for (const InstalledItem &item : installed)
        installedBytes += item.primarySize + item.reclaimableBytes();
    t.scanBytes = findingBytes + installedBytes + t.unusedBytes + t.photoBytes;
    t.lastReclaimableBytes = safeBytes + t.photoBytes;
    return t;
}

QString bucket(const QString &category)
{
    // "Xcode" becomes "xcode" and lands in "developer"; a category that no test matches ends in
    // "other", which is kept apart from "unknown".
    const QString key = category.toLower();
    if (key == QLatin1String("system"))
        return QStringLiteral("systemJunk");
    if (key == QLatin1String("browser"))
        return QStringLiteral("browserCaches");
    if (key == QLatin1String("unknown"))
        return QStringLiteral("unknown");
    if (developerCategories().contains(key))
        return QStringLiteral("developer");
    return QStringLiteral("other");
}

CategoryTotals categoryTotals(const QList<Finding> &findings, qint64 unusedBytes, qint64 unusedCount,
                              qint64 photoBytes, qint64 photoCount)
{
    CategoryTotals totals;
    for (const Finding &finding : findings) {
        const QString key = bucket(finding.category);
        // A missing bucket starts at 0, so categories add up in one entry: "node" with 5 bytes and
        // "rust" with 7 give "developer" 12 bytes and a count of 2.
        totals.bytes[key] += finding.size;
        totals.counts[key] += 1;
    }
    // One positive figure is enough, so files of zero bytes still appear through their count.
    // bucket() never returns these two names, so insert() replaces no finding's sum.
    if (unusedBytes >= 1 || unusedCount >= 1) {
        totals.bytes.insert(QStringLiteral("unusedFiles"), unusedBytes);
        totals.counts.insert(QStringLiteral("unusedFiles"), unusedCount);
    }
    if (photoBytes >= 1 || photoCount >= 1) {
        totals.bytes.insert(QStringLiteral("similarPhotos"), photoBytes);
        totals.counts.insert(QStringLiteral("similarPhotos"), photoCount);
    }
    return totals;
}

qint64 durationMs(const std::optional<QDateTime> &startedAt, const QDateTime &now)
{
    if (!startedAt || !startedAt->isValid())
        return 0;
    // Negative if the clock was set back during the scan; record() stores that as 0.
    return startedAt->msecsTo(now);
}

ScanCompletionStatistics completion(const QList<Finding> &findings, const Totals &totals, qint64 similarGroupCount,
                                    qint64 durationMs)
{
    // The photo count passed on is the number of similar groups, not of photos.
    const CategoryTotals categories =
        categoryTotals(findings, totals.unusedBytes, totals.unusedCount, totals.photoBytes, similarGroupCount);
    ScanCompletionStatistics statistics;
    statistics.durationMs = durationMs;
    statistics.lastReclaimableBytes = totals.lastReclaimableBytes;
    statistics.categoryBytes = categories.bytes;
    statistics.categoryCounts = categories.counts;
    return statistics;
}

void record(const ScanCompletionStatistics &statistics)
{
    Preferences::setBoolean(QStringLiteral("Analytics.scanCompleted"), true);
    // A count not stored yet reads as 0, so the first scan writes 1.
    const qint64 count = Preferences::integer(QStringLiteral("Analytics.scanCount")).value_or(0);
    Preferences::setInteger(QStringLiteral("Analytics.scanCount"), count + 1);
    Preferences::setInteger(QStringLiteral("Analytics.lastScanDurationMs"), std::max<qint64>(statistics.durationMs, 0));
    Preferences::setInteger(QStringLiteral("Analytics.lastReclaimableBytes"), statistics.lastReclaimableBytes);
    saveDictionary(QStringLiteral("Analytics.categoryBytes"), statistics.categoryBytes, false);
    saveDictionary(QStringLiteral("Analytics.categoryCounts"), statistics.categoryCounts, true);
}

void saveDictionary(const QString &key, const QHash<QString, qint64> &values, bool clampNegative)
{
    QVariantMap map;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        map.insert(it.key().left(48), clampNegative ? std::max<qint64>(it.value(), 0) : it.value());
    Preferences::setValue(key, map);
}

} // namespace ScanStatistics
