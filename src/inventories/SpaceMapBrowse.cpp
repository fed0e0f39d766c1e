/*
 * Describes the protected system volumes and maps a single folder one level deep for browsing.
 * Both jobs size folders through a SpaceMapMeasure, which is built from the mount policy of the
 * volume root. The volume list can borrow a caller's measure or make its own; browsing makes one
 * for the chosen folder, walks it once, and then reads the child listing and the freed size from
 * that same measure.
 */
#include "inventories/SpaceMapMeasure.h"
#include "inventories/SpaceMapInventory.h"

#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"

#include <QFileInfo>

namespace SpaceMapInventory {

QList<ProtectedSystemVolume> protectedSystemVolumes(SpaceMapMeasure &measure)
{
    QList<ProtectedSystemVolume> volumes;
    // The sealed system and its sibling volumes exist only where the system
    // volumes folder does; a Linux root file system has none of them.
    if (!QFileInfo::exists(SystemPaths::location(SystemPaths::SystemVolumes)))
        return volumes;
    // Carries no size, so a caller summing `measuredBytes` adds nothing for the system volume.
    volumes.append(ProtectedSystemVolume{
        QStringLiteral("macOS System"),
        standardizePath(SystemPaths::location(SystemPaths::VolumeRoot)),
        std::nullopt,
        QStringLiteral("Sealed OS — not a separate reclaimable pile of files."),
        QStringLiteral("On modern Macs, System, Data, VM, and Preboot share one APFS container. Free space is shared; "
                       "the big “used” number on `/` is the whole disk, not something you can delete here. Sweepstead "
                       "never walks or trashes the sealed system."),
        QStringLiteral("apple.logo"),
    });

    struct Row {
        const char *folder;
        const char *title;
        const char *summary;
        const char *detail;
        const char *icon;
    };
    static const Row rows[] = {
        {"VM", "Virtual Memory", "Swap files + sleep image macOS uses when RAM is tight.",
         "Grows and shrinks with memory pressure. Deleting it yourself can break sleep/hibernate; leave it to macOS.",
         "memorychip"},
        {"Preboot", "Preboot", "Boot helpers for FileVault and local user accounts.",
         "Needed to unlock and start the Mac. Small relative to your Data volume; never delete by hand.",
         "lock.laptopcomputer"},
    };
    for (const Row &row : rows) {
        const QString path =
            appendingPath(SystemPaths::location(SystemPaths::SystemVolumes), QString::fromUtf8(row.folder));
        // A volume missing on this machine is left out rather than shown with an empty size.
        if (!QFileInfo::exists(path))
            continue;
        const qint64 size = measure.folderSize(path); // cut short: 0, listed as not measured
        volumes.append(ProtectedSystemVolume{
            QString::fromUtf8(row.title),
            path,
            size > 0 ? std::optional<qint64>(size) : std::nullopt,
            QString::fromUtf8(row.summary),
            QString::fromUtf8(row.detail),
            QString::fromUtf8(row.icon),
        });
    }
    return volumes;
}

// For callers without a measure of their own: it loads the mount policy of the volume root and
// passes a token that never cancels.
QList<ProtectedSystemVolume> protectedSystemVolumes()
{
    const QString root = standardizePath(SystemPaths::location(SystemPaths::VolumeRoot));
    SpaceMapMeasure measure(MountPolicy::load(root), CancelToken::never());
    return protectedSystemVolumes(measure);
}

MapResult browseFolder(const QString &ofPath, qint64 minimumSize)
{
    Context context(homeFolderPath());
    const QString folder = standardizePath(ofPath);
    const QString root = standardizePath(SystemPaths::location(SystemPaths::VolumeRoot));
    MountPolicy policy = MountPolicy::load(root);
    // Must be read before `policy` is moved into the measure below, because a moved-from policy
    // can no longer be relied on for the list.
    context.separateDisks = policy.separatePlaces();
    SpaceMapMeasure measure(std::move(policy), CancelToken::never(), folder, 1);
    // One walk of the folder keeps its children's totals for the listing,
    // and books a file linked from two of them at the folder.
    measure.freedSize(folder);
    const QList<ChildEntry> entries = measure.listFolder(folder);
    // The total is taken over all entries, before small ones are filtered out, so it can exceed
    // the sum of the returned buckets. Sizes 500, 20 and 5 with a minimum of 10 give a total of
    // 525 and two buckets.
    qint64 total = 0;
    for (const ChildEntry &entry : entries)
        total += entry.size;
    const qint64 freed = measure.freedOf(folder, total);

    QList<ChildEntry> kept;
    for (const ChildEntry &entry : entries) {
        if (entry.size >= minimumSize)
            kept.append(entry);
    }
    sortChildEntries(kept);
    MapResult result{total, {}, freed};
    // Runs after the sort, so the buckets keep the order sortChildEntries() gave.
    for (const ChildEntry &entry : std::as_const(kept))
        result.buckets.append(bucketFor(entry, context, measure));
    return result;
}

} // namespace SpaceMapInventory
