#pragma once
#include "model/PersonalFiles.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct WindowState;
class WindowController;

// The removal of similar photos and the selection that follows the groups,
// shared by the similar-photos panes and the Biggest-wins pane.
namespace SimilarPhotoActions {

// The photos of the visible groups, in group and photo order, whose id is
// among `ids`; each id once, the first occurrence wins.
QList<SimilarPhoto> pendingPhotos(const QList<SimilarPhotoGroup> &visibleGroups, const QStringList &ids);

// The confirmation's note for the pending photos.
QString removeNote(const QList<SimilarPhoto> &pending);

// Fills the pending Trash with the photos of `ids` and raises the alert;
// false, and nothing changed, when none of them is in a visible group.
bool prepareRemoveSimilar(WindowState &state, const QList<SimilarPhotoGroup> &visibleGroups, const QStringList &ids);

// The pane's request: the pinned-toolchain guard on the file copies first,
// then `prepareRemoveSimilar` on the service's visible groups.
void requestRemoveSimilar(WindowController &controller, const QStringList &ids);

// Moves the group selection to the first visible group that holds `keepId`
// with that group's suggested ticks, or clears both selections.
void repointSelection(WindowState &state, const QList<SimilarPhotoGroup> &visibleGroups,
                      const std::optional<QString> &keepId);

// Ignores the photo (by its id) and re-points the selection to the group
// that still holds the shown group's kept photo.
void ignoreSimilarPhoto(WindowController &controller, const SimilarPhoto &photo, const SimilarPhotoGroup &shownGroup);

// The detail's Remove: nothing while no photo is ticked.
void trashSelectedSimilarPhotos(WindowController &controller);

} // namespace SimilarPhotoActions
