#pragma once
#include "model/Finding.h"
#include "model/IgnoreStore.h"
#include "model/Insight.h"
#include "model/InstalledItem.h"
#include "model/PathSize.h"
#include "model/PersonalFiles.h"
#include "model/Project.h"
#include "model/SpaceMap.h"
#include "model/ToolInventory.h"

#include <QList>

// The published results of a scan with the user's settings that filter them:
// what the scan service holds and what the result queries, the folder
// summaries and the search read. A plain value; the service changes it only
// on the GUI thread.
struct ScanResults {
    QList<Finding> findings;
    QList<Project> projects;
    QList<PathSize> largeUnknown;
    QList<InstalledItem> installedItems;
    QList<UnusedFile> unusedFiles;
    QList<SimilarPhotoGroup> similarPhotoGroups;
    ToolInventoryReport toolInventory;
    SpaceMapReport spaceMap;
    QList<ReclaimInsight> insights;
    IgnoreStore ignoreStore;
    UnusedFilePreferences unusedPreferences;
};
