#pragma once
#include "model/Insight.h"
#include "scan/ScanResults.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The main window's search field: one query matched against every kind of
// result a scan holds, at most one hit per path, best first. Reads the
// results only; apart from the Flutter SDK test of each project it does not
// touch the disk.
namespace GlobalSearch {

// At most `limit` hits for a query of at least two characters (trimmed).
QList<GlobalSearchHit> search(const ScanResults &results, const QString &query, int limit);

// The best score of the query against the fields (0: no match).
int searchScore(const QString &query, const QStringList &fields);

// Hits gathered so far, one per path.
struct HitTable {
    QHash<QString, qsizetype> index; // standardised, lower-cased path -> position in `hits`
    QList<GlobalSearchHit> hits;
};
// Keeps the better of the hit and the one already held for its path: the
// higher score, then the kind that ranks first, then the larger size.
void mergeSearchHit(const GlobalSearchHit &hit, HitTable &table);

} // namespace GlobalSearch
