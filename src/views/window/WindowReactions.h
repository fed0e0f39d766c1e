#pragma once
#include "model/Finding.h"
#include "model/Insight.h"
#include "model/InstalledItem.h"
#include "model/PersonalFiles.h"
#include "model/SidebarFilter.h"
#include "views/window/WindowState.h"

#include <QList>
#include <functional>
#include <optional>

// The window's reactions to its own changes and the operations that open the
// list holding some items. Plain bookkeeping on a `WindowState`: nothing here
// starts work or touches the scan results, which come in through `Sources`.
namespace WindowReactions {

// What the reactions read of the scan service, asked only when needed.
struct Sources {
    std::function<QList<ReclaimInsight>()> insights;
    std::function<qint64()> safeReclaimableBytes;
    std::function<qint64()> insightsTotalBytes;
    std::function<QList<InstalledItem>()> visibleInstalledItems;
    std::function<QList<SimilarPhotoGroup>()> visibleSimilarPhotoGroups;
};

enum class Reaction { scanning, findText, installedSelection, filter, similarGroupSelection, trashRefused };

// A change of the service's scanning flag, from its signal.
struct ScanningChange {
    bool wasScanning = false;
    bool isScanning = false;
    // The scan that ended reached "Done" (not stopped, not failed).
    bool finished = false;
};

// Runs, in order, the reactions whose observed value differs between
// `before` and `state` (the scanning reaction when `scanning` is given);
// each sees the changes of the ones before it. Answers the reactions run.
QList<Reaction> settle(const WindowState &before, WindowState &state, const Sources &sources,
                       std::optional<ScanningChange> scanning = std::nullopt);

// The single reactions.
void onFindTextChange(WindowState &state, const QString &newText);
void onScanningChanged(WindowState &state, const ScanningChange &change, const Sources &sources);
void onInstalledSelectionChanged(WindowState &state, const Sources &sources);
void onFilterChanged(WindowState &state);
void onSimilarGroupSelectionChanged(WindowState &state, const Sources &sources);
// A Trash request for a path the Trash guard refuses raises no
// confirmation that could only fail: the request is dropped and the status
// line says why and what to do instead. False when nothing is refused.
bool refuseGuardedTrash(WindowState &state);

// The navigation operations; each leaves the state untouched for an empty list.
void openFindingsList(WindowState &state, const QList<Finding> &findings, const SidebarFilter &filter);
void openInstalledItem(WindowState &state, const QList<InstalledItem> &items);
// Files all in the desktop's download folder open the Downloads row.
void openUnusedFiles(WindowState &state, const QList<UnusedFile> &files);
void openSimilarGroups(WindowState &state, const QList<SimilarPhotoGroup> &groups);

// The preselections both the reactions and the operations use.
QSet<QString> defaultCleanupSelection(const InstalledItem &item);
QSet<QString> photosOtherThanKeep(const SimilarPhotoGroup &group);

} // namespace WindowReactions
