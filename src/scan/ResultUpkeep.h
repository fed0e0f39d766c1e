#pragma once
#include "model/Finding.h"
#include "model/IgnoreStore.h"
#include "model/InstalledItem.h"
#include "model/PathSize.h"
#include "model/PersonalFiles.h"
#include "model/Project.h"
#include "model/SpaceMap.h"
#include "scan/InventoryServices.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What keeping the results right after an ignore or a reclaim computes: list
// work on the results (pure), and the measurements and inventory reads the
// upkeep worker makes before the scan service applies a change (these read
// the disk or run tools: worker threads only).
namespace ResultUpkeep {

// A reclaimed path and, when the caller knows them, the bytes it freed and
// its share of the disk (the space map's measure; when unknown, its freed
// bytes stand for it).
struct ReclaimedPath {
    QString path;
    std::optional<qint64> bytes;
    std::optional<qint64> mapBytes;
};

// The reclaimed paths standardised, each once, without those that lie
// inside another (their bytes are part of it).
QList<ReclaimedPath> outermost(const QList<ReclaimedPath> &reclaimed);
// A finding that contains a reclaimed path: its children and purge
// candidates there go, and it shrinks by the bytes removed.
Finding shrinkContaining(const Finding &finding, const QString &path, qint64 bytes);
// What the results held at a path: a finding there, else a space-map
// folder, else a child of a finding; 0 when none.
qint64 knownBytesAt(const QString &path, const QList<Finding> &findings, const QList<SpaceBucket> &roots);
// Each group without its ignored photos, rebuilt, in list order; fewer than
// two left drops it.
QList<SimilarPhotoGroup> groupsWithoutIgnored(const QList<SimilarPhotoGroup> &groups, const IgnoreStore &store);
// The space-map folders without those at or inside a reclaimed path; a
// folder around one shrinks by its share, and what removing the folder
// frees by its freed bytes (neither below 0, nor the latter above the size).
QList<SpaceBucket> pruneBuckets(const QList<SpaceBucket> &buckets, const QList<ReclaimedPath> &reclaimed);

// What a reclaim took out of the results at one path, kept so that Put Back
// can list it again as the scan had it.
struct ReclaimedResults {
    qint64 bytes = 0;                // what the move measured
    QList<Finding> findings;         // at or inside the path
    QList<Finding> containing;       // around it, as they were (their children there included)
    std::optional<SpaceBucket> bucket; // the space-map folder at the path
    QString bucketParent;            // the folder holding it; empty for a top-level folder
    qsizetype bucketIndex = 0;       // its place among its siblings
    QList<PathSize> largeUnknown;    // at or inside the path
    QList<Project> projects;         // at or inside the path
    QList<UnusedFile> unusedFiles;   // at or inside the path
    // Installed items the path belongs to (their install, a leftover, a
    // data bucket or a related file), as they were.
    QList<InstalledItem> installedItems;
    bool mapShrunk = false;          // the space map lost the path's bytes when it went
};
// Takes from the results what a reclaim of `path` (standardised) removes.
ReclaimedResults reclaimedAt(const QString &path, const QList<Finding> &findings, const QList<SpaceBucket> &roots,
                             const QList<PathSize> &largeUnknown, const QList<Project> &projects,
                             const QList<UnusedFile> &unusedFiles, const QList<InstalledItem> &installedItems);
// Whether `path` (standardised) is an installed item's install, one of its
// leftovers, data buckets or related files, or lies inside one.
bool belongsToInstalledItem(const QString &path, const InstalledItem &item);
// The installed items with what was put back at `path` listed again, as the
// remembered items had it: an item whose install came back returns whole;
// one still listed gets back its leftovers and data buckets there. An item
// whose install is still gone is not listed for a leftover of it.
QList<InstalledItem> installedItemsPutBack(const QList<InstalledItem> &items, const QString &path,
                                           const QList<InstalledItem> &remembered);
// The projects with each one around `path` (not at it) resized by `delta`
// bytes (never below 0); projects without a size stay without one.
QList<Project> projectsResizedAround(const QList<Project> &projects, const QString &path, qint64 delta);
// The space-map folders with each folder around `path` grown by `share`
// and what removing it frees by `freed` (what arrived there, a Trash move's
// item in the Trash); no folder is added.
QList<SpaceBucket> growAround(const QList<SpaceBucket> &roots, const QString &path, qint64 share, qint64 freed);
// The space-map folders with a restored path back: each folder around it
// grows by `bytes`, and the remembered folder (when there is one and its
// parent is still listed) returns to its place with `bytes` as its size.
QList<SpaceBucket> restoreBuckets(const QList<SpaceBucket> &roots, const QString &path, qint64 bytes,
                                  const ReclaimedResults &remembered);

bool isStrictlyInside(const QString &path, const QString &folder);
qint64 freedBetween(qint64 before, qint64 after);
// What is at the path now, a folder or a file; nothing there, a link, or a
// measurement that fails, is 0.
qint64 measureNow(const QString &path);
// A path measured now and, when something is there, each of the paths
// `inside` it on its own (findings inside are sized by their own measure).
struct PathMeasurement {
    qint64 size = 0;
    QHash<QString, qint64> inside;
};
PathMeasurement measureWithInside(const QString &path, const QStringList &inside);

// What an official remover left of one finding, worked out on the upkeep thread.
struct NativeRefresh {
    bool keep = false;
    Finding finding; // the refreshed finding when kept
    qint64 remaining = 0;
    qint64 freed = 0;
};
// Measured again: the children and purge candidates that still exist stay
// with their old sizes, the finding takes the new measurement.
NativeRefresh remeasured(const Finding &old);
// Rebuilt from the inventory that made the finding, or measured again when
// no inventory does (or its tool could not run).
NativeRefresh refreshedFromInventories(const Finding &old, const QStringList &ignoredPaths,
                                       const InventoryServices &services);

struct DeviceChildren {
    QList<FindingChild> children;
    QStringList purgeCandidates;
};
// The device folders of a simulator-devices, virtual-devices or Huawei
// emulators finding, listed afresh. Reads the disk and may run the
// simulator tool: worker threads only.
DeviceChildren relistDeviceChildren(const Finding &finding);
// The simulator devices worth purging: those the simulator tool reports
// unavailable, then the tiny ones and the small ones without a readable
// name (named only by their UUID).
QStringList simulatorDevicePurgeCandidates(const QList<FindingChild> &children);

} // namespace ResultUpkeep
