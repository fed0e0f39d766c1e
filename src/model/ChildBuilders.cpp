/*
 * Converts simulator runtime entries into finding children and totals the reclaimable bytes of
 * similar-photo groups.
 */
#include "model/Finding.h"
#include "model/PersonalFiles.h"

QList<FindingChild> FindingChild::makeFromRuntimeEntries(const QList<SimulatorRuntimeInventory::RuntimeEntry> &entries)
{
    QList<FindingChild> children;
    children.reserve(entries.size());
    for (const SimulatorRuntimeInventory::RuntimeEntry &entry : entries)
        children.append(
            make(entry.path, entry.size, entry.name, entry.mtime, entry.detail, entry.reclaimToken, std::nullopt));
    return children;
}

// Counting begins at start, so a caller can carry on an earlier total; an empty list returns start
// unchanged.
qint64 SimilarPhotoGroup::sumRemovableBytes(qint64 start, const QList<SimilarPhotoGroup> &groups)
{
    qint64 total = start;
    for (const SimilarPhotoGroup &group : groups)
        total += group.reclaimableBytes();
    return total;
}
