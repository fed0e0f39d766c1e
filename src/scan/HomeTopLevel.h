#pragma once
#include "scan/FullScanRun.h"

#include <QSet>

// A phase of the full scan, run on the scan's worker by the pipeline.
// The home folder's top level: large entries that nothing else explains.
namespace HomeTopLevel {
void findUnexplainedItems(FullScanRun &run);
// The names of home entries that are never sized.
QSet<QString> skipNames(const QStringList &projectSearchRoots);
} // namespace HomeTopLevel
