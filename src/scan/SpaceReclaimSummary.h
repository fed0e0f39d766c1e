#pragma once
#include "model/Finding.h"
#include "model/InstalledItem.h"
#include "model/PersonalFiles.h"

#include <QList>

// What the scan matched under one folder of the space map, as the folder's
// pane shows it.
struct SpaceReclaimSummary {
    QList<Finding> safeFindings;       // safety safeRegenerable
    QList<Finding> reviewFindings;     // safety review
    QList<Finding> systemJunkFindings; // category "system" or "browser", any safety
    QList<InstalledItem> installedItems;
    QList<UnusedFile> unusedFiles;
    QList<SimilarPhotoGroup> similarGroups;
    // The installed items' leftovers and cleanup buckets that lie under the
    // folder; their primary sizes are not part of it.
    qint64 installedLeftoverBytes = 0;
    // The part of those cleanup buckets that is safe to clear: what the
    // sidebar's Installed apps figure counts, for the folder.
    qint64 installedSafeBytes = 0;

    bool operator==(const SpaceReclaimSummary &) const = default;

    // What removing all but the kept photo of every group frees.
    qint64 similarReclaimableBytes() const;
};
