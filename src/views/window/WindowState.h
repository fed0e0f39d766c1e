#pragma once
#include "model/Insight.h"
#include "model/InstalledItem.h"
#include "model/PersonalFiles.h"
#include "model/ReclaimShellAction.h"
#include "model/SidebarFilter.h"
#include "model/SpaceMap.h"
#include "model/TrashRefusal.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <memory>
#include <optional>

// Records the window only carries from a request to its dialog.
namespace TrashOccupancy {
struct Report;
}
struct ToolPreferredUninstall;

// The state of one main window: the sidebar choice, one selection per pane,
// the Find text, the pending destructive action and the transient status
// message. Every field starts at its initial value; nothing is persisted.
// A plain value: the window controller owns the one live copy and changes it
// only on the GUI thread.
struct WindowState {
    SidebarFilter filter = SidebarFilter::biggestWins();
    std::optional<QUuid> selection;
    std::optional<QString> toolSelection;
    std::optional<QString> installedSelection;
    QSet<QString> unusedSelection;
    std::optional<QString> unusedFocus;
    // A space-map bucket id, or "protected:" + the path of a protected volume.
    std::optional<QString> spaceSelection;
    std::optional<QString> similarGroupSelection;
    QSet<QString> similarPhotoSelection;
    std::optional<QString> insightSelection;

    // What the Trash guard refuses among the results' paths, asked on a
    // worker as the results arrive: no Trash control is offered for them.
    TrashRefusalTable trashRefusals;

    bool confirmTrash = false;
    bool confirmTrashInUse = false;
    std::shared_ptr<const TrashOccupancy::Report> trashInUseReport;
    // Raised by every reset of the Trash group: a busy check answers only
    // the request it was started for.
    quint64 pendingTrashSerial = 0;
    QStringList pendingTrash;
    std::optional<QString> pendingInstalledItemId;
    bool pendingTrashRemovesInstall = false;
    bool pendingTrashRemovesUnused = false;
    bool pendingTrashRemovesSimilar = false;
    QList<SimilarPhoto> pendingSimilarPhotos;
    QString trashNote;
    // What stays on disk of the files of the pending paths that keep a hard
    // link outside them: each such file whole, once. Measured once the Trash
    // alert is up.
    std::optional<qint64> pendingTrashSharedBytes;
    // The figure the note's first line names, for a request of items whose
    // figures were added up (they may share files through hard links), and
    // what moving them together frees, measured with the shared bytes: the
    // alert's first line then names the latter.
    std::optional<qint64> pendingTrashHeadlineBytes;
    std::optional<qint64> pendingTrashFreedBytes;
    bool confirmBrew = false;
    std::optional<Uninstaller> pendingBrewUninstaller;
    std::optional<QString> pendingBrewItemId;
    QString brewConfirmNote;
    bool brewRunning = false;
    bool confirmToolUninstall = false;
    std::shared_ptr<const ToolPreferredUninstall> pendingToolUninstall;
    std::optional<QString> pendingToolUninstallEntryId;
    std::optional<QString> pendingToolUninstallRuntimePath;
    qint64 pendingToolUninstallRuntimeSize = 0;
    QString toolUninstallNote;
    bool confirmReclaimShell = false;
    std::optional<ReclaimShellAction> pendingReclaimShell;
    std::optional<QString> pendingReclaimShellPath;
    std::optional<QUuid> pendingReclaimShellFindingId;
    qint64 pendingReclaimShellPreviousSize = 0;
    QString reclaimShellNote;
    // The removal of one item inside an emulated device and its failure; the
    // pending item and the error stay with the finding detail's controller.
    bool confirmEmulatorRemoval = false;
    bool showEmulatorRemovalError = false;
    bool reclaimShellRunning = false;
    // A Trash move is under way: every Trash action waits for it.
    bool trashRunning = false;
    bool pendingTrashRemovesTool = false;
    std::optional<QString> pendingToolEntryId;
    std::optional<QString> statusMessage;
    // A wait for a command run in the terminal, offered to stop while the
    // status line still shows its waiting text (another message hides it).
    struct StatusWait {
        quint64 id = 0;
        QString text;
        bool operator==(const StatusWait &) const = default;
    };
    std::optional<StatusWait> statusWait;
    bool showFDAHelp = false;
    QSet<QString> leftoverSelection;
    QSet<QString> cleanupSelection;
    std::optional<QUuid> pendingFindingId;
    // A folder listed live by "Browse all contents" instead of taken from the map.
    std::optional<SpaceBucket> liveBrowseBucket;
    QSet<QString> collapsedSidebarGroups;
    QSet<QString> expandedNestedProjects;
    InstalledListSort installedSort = InstalledListSort::name;
    InstalledListScope installedScope = InstalledListScope::all;
    bool showScanCompleteCard = false;
    qint64 scanCompleteSafeBytes = 0;
    qint64 scanCompleteInsightBytes = 0;
    bool pendingOneClickSafe = false;
    // The Find text as typed.
    QString globalSearch;
    std::optional<QString> searchSelection;
    std::optional<QString> reclaimJournalSelection;

    bool operator==(const WindowState &) const = default;
};
