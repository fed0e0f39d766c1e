#pragma once
#include "model/InstalledItem.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The Cursor editor's data folder split into named reclaim buckets (caches,
// logs, histories, the chat database). Only lists, tests and measures; never
// throws; a cancelled or failed measurement counts 0 bytes.
namespace CursorCleanup {

// The editor's bundle identifiers; built once, safe on any thread.
const QSet<QString> &bundleIDs();

// The buckets of the editor's data folder, largest first (equal sizes in
// table order); empty when the folder does not exist. The folder's total is
// taken from the item's leftover entry for it when there is one.
QList<CleanupSuggestion> suggestions(const InstalledItem &item);

// Appends a bucket of the paths that exist when they hold at least one byte,
// and adds its size to `claimedBytes`. Without `defaultSelected`, a bucket is
// selected when it is safe to regenerate.
void addBucket(const QString &id, const QString &title, const QString &detail, Safety safety,
               const QStringList &candidates, std::optional<bool> defaultSelected, qint64 &claimedBytes,
               QList<CleanupSuggestion> &buckets);
// The version folders of `folder` except the `keep` newest (by version order,
// so "10.0" is newer than "9.0"); none when there is nothing to offer.
std::optional<QStringList> foldersBeyondNewest(const QString &folder, int keep);
// The size of what is at `path`; 0 when nothing is there.
qint64 sizeIfExists(const QString &path);
// Every bucket's paths, in bucket order.
QStringList claimedPaths(const QList<CleanupSuggestion> &buckets);

struct OtherChildren {
    QStringList paths;
    qint64 total = 0;
};
// The direct children of `root` that hold no claimed path and lie in none.
OtherChildren otherChildren(const QString &root, const QStringList &claimed);

} // namespace CursorCleanup
