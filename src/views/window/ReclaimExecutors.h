#pragma once
#include "model/InstalledItem.h"
#include "model/ReclaimShellAction.h"
#include "model/ToolInventory.h"
#include "model/ToolRemoval.h"
#include "reclaim/TrashOccupancy.h"
#include "reclaim/UninstallerActionResult.h"

#include <QFuture>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

// What a confirmed Homebrew command hands to its executor.
struct BrewUninstallRun {
    Uninstaller uninstaller;
    bool isRefresh = false; // brew cleanup or brew upgrade: the item stays
    std::optional<QString> itemId;
    std::optional<QString> primaryPath;
    QString label;
    QSet<QString> kegSnapshot; // visible names in the install folder before the run
    QStringList cleanupPaths;
    qint64 primarySize = 0;
    // When not empty, the removal is done once these are gone (the unused
    // Flatpak runtimes); else once the install is.
    QStringList removedPaths;

    bool operator==(const BrewUninstallRun &) const = default;
};

// What a confirmed version-manager (or single runtime) removal hands over.
struct ToolUninstallRun {
    ToolPreferredUninstall uninstall;
    std::optional<QString> entryId;
    QStringList paths;
    QString label;
    std::optional<QString> runtimePath;
    qint64 previousSize = 0;

    bool operator==(const ToolUninstallRun &) const = default;
};

// What a confirmed official remover hands over.
struct ReclaimShellRun {
    ReclaimShellAction action;
    QString path;
    std::optional<QUuid> findingId;
    qint64 previousSize = 0;

    bool operator==(const ReclaimShellRun &) const = default;
};

// The window's reclaim executors: the confirmations decide, these carry
// out. Every function is called on the GUI thread; the executors work on the
// window's own state (pending fields, running flags, status message) through
// its controller, and report through the status message.
class ReclaimExecutors {
public:
    virtual ~ReclaimExecutors() = default;

    // Moves the pending Trash group (pendingTrash, or pendingSimilarPhotos for
    // a similar-photo removal) and ends with the pending Trash group reset;
    // a move refused as in use reopens the in-use sheet and keeps it; a path
    // the Trash guard refuses ends in its status message, never in a move.
    virtual void performTrash() = 0;

    // Who still holds the paths open; computed off the GUI thread, none when
    // nothing holds them. The caller applies the answer on the GUI thread.
    virtual QFuture<std::optional<TrashOccupancy::Report>> busyReport(const QStringList &paths) = 0;

    // The three Terminal runs. Each clears its running flag (brewRunning,
    // reclaimShellRunning) once the command is launched or has failed.
    virtual void runBrewUninstaller(const BrewUninstallRun &run) = 0;
    virtual void runToolUninstall(const ToolUninstallRun &run) = 0;
    virtual void runReclaimShell(const ReclaimShellRun &run) = 0;

    // The standardised paths that removing the manager frees: its trashable
    // folders plus its binary path; empty without an entry.
    virtual QStringList toolUninstallPaths(const std::optional<ToolInventoryEntry> &entry) const = 0;

    // A vendor's bundle or script uninstaller, opened at once (a script is
    // only revealed, never run). Defaults to the reclaim layer's action.
    virtual UninstallerActionResult openUninstaller(const Uninstaller &uninstaller);

    // The shared busy check on a worker of the shared pool.
    static QFuture<std::optional<TrashOccupancy::Report>> busyReportOnWorker(const QStringList &paths);
    // The default of toolUninstallPaths.
    static QStringList defaultToolUninstallPaths(const std::optional<ToolInventoryEntry> &entry);
};
