#pragma once
#include "model/InstalledItem.h"
#include "model/PersonalFiles.h"
#include "model/ReclaimShellAction.h"
#include "model/ToolRemoval.h"
#include "reclaim/TrashOccupancy.h"
#include "reclaim/ReclaimJournal.h"
#include "reclaim/UninstallerActionResult.h"
#include "scan/ResultUpkeep.h"
#include "views/window/ReclaimExecutors.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

class WindowController;

// Carries out what the window's confirmations decided: the Trash of the
// pending paths (busy check, estimate and move on a worker, then the upkeep
// of the results and selections in one step on the GUI thread), the removal
// of similar photos, and the official removers (finding commands, version
// managers and runtimes, Homebrew commands) with their waits. It reports on
// the window's status line and keeps the journal and the statistics.
// Lives on the GUI thread; every public function is called there.
class ReclaimController : public QObject, public ReclaimExecutors {
    Q_OBJECT
public:
    // Counts a reclaim for the install statistics (bytes, kind: "trash",
    // "similar", "shell", "tool", "brew", "flatpak", "orphan-background",
    // "tool-leftovers"). A no-op until the application sets it.
    using RecordReclaim = std::function<void(qint64 bytes, const QString &kind)>;

    explicit ReclaimController(WindowController *window, QObject *parent = nullptr);

    void setRecordReclaim(RecordReclaim hook);

    // The Trash of the pending paths (the confirmations ran the busy check).
    void performTrash() override;

    // The executors' interface the confirmations call.
    QFuture<std::optional<TrashOccupancy::Report>> busyReport(const QStringList &paths) override;
    void runBrewUninstaller(const BrewUninstallRun &run) override;
    void runToolUninstall(const ToolUninstallRun &run) override;
    void runReclaimShell(const ReclaimShellRun &run) override;
    // True from the start of a move until its result is applied; the
    // window's Trash actions are off meanwhile.
    bool isTrashRunning() const { return m_trashRunning; }
    // Ends a Trash attempt: nothing pending, no confirmation or sheet up.
    void resetPendingTrash();

    // The official removers. Each launches its remover on a worker and
    // follows a command run in the terminal until it has finished.
    void runReclaimShell(const ReclaimShellAction &action, const QString &path, const std::optional<QUuid> &findingId,
                         qint64 previousSize);
    void runToolUninstall(const ToolPreferredUninstall &uninstall, const std::optional<QString> &entryId,
                          const QStringList &paths, const QString &label,
                          const std::optional<QString> &runtimePath, qint64 size);
    struct BrewCommand {
        Uninstaller uninstaller;
        QString label;
        std::optional<QString> itemId;
        std::optional<QString> itemPath; // none when the item was not listed
        qint64 size = 0;
        QSet<QString> kegSnapshot;
        QStringList cleanupPaths;
        bool maintenance = false; // cleanup or upgrade
        QStringList removedPaths; // when not empty, what must be gone (else the install)
        // What the command may change on disk, measured just before it runs
        // (the space map moves by what it removed).
        QList<ResultUpkeep::ChangedPath> before;
    };
    // The values of a confirmed Homebrew command, taken from the listed item.
    static BrewCommand prepareBrewCommand(const Uninstaller &uninstaller, const std::optional<QString> &itemId,
                                          const QList<InstalledItem> &installedItems);
    void runBrewUninstaller(const BrewCommand &command);

    // How a removal judged by its item ended: the marker's exit status
    // decides at once, the item's presence tells a success from a command
    // that left it; no status (the marker never came) counts as done only
    // when the item is gone.
    enum class RemovalOutcome { removed, stillThere, failed, timedOut };
    static RemovalOutcome judgeRemoval(std::optional<qint64> status, bool gone);

    // Stops following a command run in the terminal (the status line's
    // Cancel): nothing more is measured or recorded for it, and the command
    // goes on in its terminal window.
    void cancelWait(quint64 id);

    // The standardised paths that removing a version manager frees: its
    // trashable folders, then its binary.
    // Duplicates stay: each path is waited on as given.
    QStringList toolUninstallPaths(const std::optional<ToolInventoryEntry> &entry) const override;
    // The names in a folder that do not begin with ".", read without
    // following links; empty when the folder cannot be read.
    static QSet<QString> visibleChildNames(const QString &folder);

    // The status line.
    void clearStatus();
    // Opens the in-use sheet after a move failed because an item is in use:
    // the pending paths are checked again on a worker; when nobody can be
    // named, the sheet explains a system hold.
    void presentTrashInUse(const QString &errorText);
    // The report shown when no holder can be named.
    static TrashOccupancy::Report opaqueHoldReport(const QString &errorText);

    // After similar photos were removed: the groups without them, the
    // selection moved to the group that still holds the kept photo, the
    // bytes counted in proportion, the map moved by the copies that went to
    // the Trash (`trashed`), and the status line.
    void finishSimilarRemoval(const QStringList &removedIds, const std::optional<QString> &keepId,
                              const QList<SimilarPhoto> &pending, qint64 totalBytes,
                              const QList<TrashedItem> &trashed = {});

signals:
    void trashRunningChanged(bool running);
    // No terminal could be opened for a remover: the window tells the user
    // and offers the command to run by hand.
    void terminalMissing(const QString &label, const QString &command);

private:
    struct TrashOutcome;
    void applyTrash(const TrashOutcome &outcome);
    void setTrashRunning(bool running);
    void runSimilarRemoval(const QList<SimilarPhoto> &photos, const std::optional<QString> &keepId, qint64 total);
    void showTimed(const QString &text, double seconds);
    void showResultMessage(const UninstallerActionResult &result);
    // Shows the waiting text with its Cancel and keeps the marker's wait to
    // cancel; the wait's continuation calls `endWait` first.
    quint64 beginWait(const QString &label, QFuture<std::optional<qint64>> marker);
    void endWait(quint64 id);
    void recordPermanentReclaim(const QString &label, const std::optional<QString> &path, qint64 bytes,
                                const QString &kind, bool countStatistics);
    void fixInsightSelection();

    // `trashed`: what a remover that ran in process moved to the Trash.
    void handleReclaimShellResult(const UninstallerActionResult &result, const QList<TrashedItem> &trashed,
                                  const QString &path, const std::optional<QUuid> &findingId, qint64 previousSize,
                                  const ReclaimShellAction &action);
    void finishReclaimShellCommand(const QString &label, std::optional<qint64> status, const QString &path,
                                   const std::optional<QUuid> &findingId, qint64 previousSize);
    // `before`: the paths as they were measured just before the command ran.
    void handleToolUninstallResult(const UninstallerActionResult &result, const std::optional<QString> &entryId,
                                   const QList<ResultUpkeep::ChangedPath> &before, const QString &label,
                                   const std::optional<QString> &runtimePath, qint64 size);
    void finishToolRemoval(const QString &entryId, const QList<ResultUpkeep::ChangedPath> &before,
                           const QString &label, const std::optional<QString> &runtimePath, qint64 size,
                           std::optional<qint64> status);
    void handleBrewResult(const UninstallerActionResult &result, const BrewCommand &command);
    void finishBrewUninstall(const BrewCommand &command, std::optional<qint64> status);
    // After a Homebrew item was read again: the cleanup selection keeps what
    // is still offered, and an item no longer listed is deselected.
    void fixInstalledSelections(const BrewCommand &command);
    void finishBrewMaintenance(const BrewCommand &command, std::optional<qint64> status, bool unchanged,
                               bool allGone);
    WindowController *m_window;
    RecordReclaim m_recordReclaim;
    bool m_trashRunning = false;
    struct Wait {
        QString label;
        QFuture<std::optional<qint64>> marker;
    };
    QHash<quint64, Wait> m_waits;
    quint64 m_nextWait = 1;
};
