#pragma once
#include "scan/FullScanRun.h"

#include <QSet>

// Phases of the full scan, run on the scan's worker by the pipeline.
// The inventories of installed software, leftovers, tool homes, personal
// files and photos, and the merging of their findings into the run's list.
namespace InventoryPhases {
void readInventories(FullScanRun &run);
} // namespace InventoryPhases

// How findings of the leftover inventories enter the run's list. Paths are
// compared standardised on both sides. Each answers whether the list changed.
namespace ResultMerging {
// A finding whose path is already seen replaces the first finding with that
// path (or is dropped when none has it); a new path is appended.
bool mergeByPath(QList<Finding> &findings, QSet<QString> &seenPaths, const Finding &finding);
// Replaces the first finding with the same rule id or the same path; appends
// when there is none. The seen paths follow the replacement.
bool mergeByRuleOrPath(QList<Finding> &findings, QSet<QString> &seenPaths, const Finding &finding);
} // namespace ResultMerging
