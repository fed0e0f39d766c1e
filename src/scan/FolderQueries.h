#pragma once
#include "scan/ScanResults.h"
#include "scan/SpaceReclaimSummary.h"

#include <QList>
#include <QString>

// What a scan matched under one folder of the space map, read from its
// results with the ignore list applied. Every path is standardised before it
// is compared, and "inside" always means a whole path component further
// down, never a shared text prefix.
namespace FolderQueries {

// Largest first.
QList<Project> projectsUnder(const ScanResults &results, const QString &folder);
// Findings at, inside or around the folder (a rule may match a folder above
// the one opened), or with a child inside it; largest first.
QList<Finding> findingsUnder(const ScanResults &results, const QString &folder);
QList<InstalledItem> installedItemsUnder(const ScanResults &results, const QString &folder);
QList<UnusedFile> unusedFilesUnder(const ScanResults &results, const QString &folder);
// Groups with a photo file inside the folder.
QList<SimilarPhotoGroup> similarGroupsUnder(const ScanResults &results, const QString &folder);
SpaceReclaimSummary reclaimSummary(const ScanResults &results, const QString &folder);

} // namespace FolderQueries
