/*
 * Holds the executor parts that need no window state: opening a vendor uninstaller, checking on a
 * worker who holds paths open, and listing a tool's removal paths without repeats.
 */
#include "views/window/ReclaimExecutors.h"

#include "platform/PathUtils.h"
#include "reclaim/HomebrewUninstall.h"
#include "reclaim/ToolUninstall.h"

#include <QThreadPool>
#include <QtConcurrent>

UninstallerActionResult ReclaimExecutors::openUninstaller(const Uninstaller &uninstaller)
{
    return UninstallerActions::run(uninstaller);
}

// The list is captured by value, so the worker reads its own copy after this call has returned.
QFuture<std::optional<TrashOccupancy::Report>> ReclaimExecutors::busyReportOnWorker(const QStringList &paths)
{
    // lsof and ps run here: never on the GUI thread.
    return QtConcurrent::run(QThreadPool::globalInstance(), [paths] { return TrashOccupancy::report(paths); });
}

QStringList ReclaimExecutors::defaultToolUninstallPaths(const std::optional<ToolInventoryEntry> &entry)
{
    if (!entry)
        return {};
    QStringList paths;
    for (const QString &path : ToolUninstall::trashablePaths(*entry)) {
        // Comparing after standardising keeps two spellings of one folder to a single entry, in
        // first-seen order.
        const QString standard = standardizePath(path);
        if (!paths.contains(standard))
            paths.append(standard);
    }
    if (entry->binaryPath && !entry->binaryPath->isEmpty()) {
        const QString binary = standardizePath(*entry->binaryPath);
        if (!paths.contains(binary))
            paths.append(binary);
    }
    return paths;
}
