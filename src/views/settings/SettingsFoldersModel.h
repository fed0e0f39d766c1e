#pragma once
#include <QString>
#include <QStringList>

class ScanService;

// The Folders tab: project search roots, the ignore list and the remembered
// refusals of folder access. Every change is stored at once; none starts a
// scan.
namespace SettingsFoldersModel {

struct ProjectRow {
    QString path;
    bool isDefault = false; // "Default" tag; custom rows have "Remove"
};

// The home folder's default project roots that exist and are not listed as
// custom roots, then the custom roots in their stored order.
QList<ProjectRow> projectRows(const QString &home, const QStringList &customRoots);

// Adds each chosen folder (standardised) to the stored custom roots unless it
// is there already; returns the stored list afterwards.
QStringList addProjectFolders(const QStringList &chosen);
QStringList removeProjectFolder(const QString &path);

// "Ignored paths (3)".
QString ignoredHeader(int count);
void addIgnoredPaths(ScanService &scan, const QStringList &chosen);
void removeIgnoredPath(ScanService &scan, const QString &path);
// An empty list, stored as such.
void clearIgnoredPaths(ScanService &scan);

// Forgets the refusals in memory and removes their preference key.
void resetFolderAccessDecisions();

} // namespace SettingsFoldersModel
