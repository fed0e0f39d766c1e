#pragma once
#include "model/Finding.h"
#include "model/Insight.h"
#include "model/InstalledItem.h"
#include "model/PersonalFiles.h"
#include "model/SpaceMap.h"
#include "views/window/WindowState.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The window's builders for the actions on one Biggest win: the official
// remover, the move to the Trash and the jump to the list the win came from.
// Pure functions of the window state and the results they are given; the
// commands (InsightCommands) add the pin guard, the photo removal and the
// desktop calls.
namespace InsightActions {

// Where a win's Trash goes: nowhere (a win marked Do not touch, or a
// similar-photo win whose group is gone: its path names the photo to keep),
// the removable photos of its similar-photo group, or its path.
enum class TrashRoute { none, similarGroup, path };
TrashRoute trashRoute(const ReclaimInsight &insight, const QList<SimilarPhotoGroup> &visibleGroups);
// The group a similar-photo win names, first match by id.
std::optional<SimilarPhotoGroup> similarGroup(const ReclaimInsight &insight,
                                              const QList<SimilarPhotoGroup> &visibleGroups);
// The group's photo ids other than the kept one, in the group's order.
QStringList removablePhotoIds(const SimilarPhotoGroup &group);

// The note of the official remover's confirmation.
QString reclaimShellNote(const ReclaimShellAction &action, const ReclaimInsight &insight);
void prepareReclaimShell(WindowState &state, const ReclaimShellAction &action, const ReclaimInsight &insight);

// "Move to Trash:\n" + path + size line + (Review sentence) + verdict.
QString trashNote(const ReclaimInsight &insight);
inline const QString kReviewSentence = QStringLiteral("This is marked Review \u2014 confirm it is not unique data.");
// Resets the Trash group and raises "Move to Trash?" for the win's path;
// false, state unchanged, for a win marked Do not touch.
bool prepareTrashPath(WindowState &state, const ReclaimInsight &insight);

// What the related-list jump reads of the results.
struct RelatedSources {
    QList<Finding> findings;
    QList<SimilarPhotoGroup> visibleSimilarPhotoGroups;
    QList<InstalledItem> visibleInstalledItems;
    QList<SpaceBucket> spaceRoots;
};
// Opens the list the win came from; always ends with no insight selected.
void openRelatedList(WindowState &state, const ReclaimInsight &insight, const RelatedSources &sources);

} // namespace InsightActions
