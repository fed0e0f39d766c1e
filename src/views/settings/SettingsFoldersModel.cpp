/*
 * Turns stored folder settings into rows for the Folders tab and writes the user's changes back.
 * Project roots go through ProjectSearchRoots, and both editing functions return the list as
 * reloaded from storage. Ignored paths go through the ScanService's store instead.
 */
#include "views/settings/SettingsFoldersModel.h"

#include "model/FolderAccess.h"
#include "model/ProjectSearchRoots.h"
#include "platform/PathUtils.h"
#include "scan/ScanService.h"


namespace SettingsFoldersModel {

QList<ProjectRow> projectRows(const QString &home, const QStringList &customRoots)
{
    QList<ProjectRow> rows;
    for (const QString &folder : ProjectSearchRoots::defaultFolders(home)) {
        const QString path = standardizePath(folder);
        // A default folder also stored as custom is listed once, as the custom row, which can be
        // removed.
        if (!customRoots.contains(path))
            rows.append({path, true});
    }
    for (const QString &path : customRoots)
        rows.append({path, false});
    return rows;
}

QStringList addProjectFolders(const QStringList &chosen)
{
    for (const QString &folder : chosen) {
        const QString path = standardizePath(folder);
        // Reloaded on each pass, so a folder chosen twice in one go is found the second time and
        // skipped.
        QStringList stored = ProjectSearchRoots::loadCustom();
        if (path.isEmpty() || stored.contains(path))
            continue;
        stored.append(path);
        ProjectSearchRoots::saveCustom(stored);
    }
    return ProjectSearchRoots::loadCustom();
}

QStringList removeProjectFolder(const QString &path)
{
    ProjectSearchRoots::removeCustom(path);
    return ProjectSearchRoots::loadCustom();
}

QString ignoredHeader(int count)
{
    return QStringLiteral("Ignored paths (") + QString::number(count) + QLatin1Char(')');
}

void addIgnoredPaths(ScanService &scan, const QStringList &chosen)
{
    for (const QString &path : chosen)
        scan.ignore(path);
}

void removeIgnoredPath(ScanService &scan, const QString &path)
{
    IgnoreStore store = scan.ignoreStore();
    store.remove(path); // saves when an entry went
    // Hands the copy back just when the removal changed it; an unlisted path leaves the service
    // untouched.
    if (store != scan.ignoreStore())
        scan.setIgnoreStore(store);
}

void clearIgnoredPaths(ScanService &scan)
{
    const IgnoreStore empty;
    empty.save();
    scan.setIgnoreStore(empty);
}

void resetFolderAccessDecisions() { FolderAccess::reset(); }

} // namespace SettingsFoldersModel
