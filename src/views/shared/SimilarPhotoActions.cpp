/*
 * Leads a removal of similar photos from a set of ids to a raised confirmation, and keeps the
 * selection on a group that still exists. A request turns the ids into photos of the visible
 * groups, passes the file copies by the pin guard and only then fills the pending Trash in the
 * window state; nothing is deleted here. Ignoring a photo takes the other path: it changes the
 * service's results first and then re-points the selection to them.
 */
#include "views/shared/SimilarPhotoActions.h"

#include "platform/Format.h"
#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/shared/TrashPinGuard.h"
#include "views/window/Confirmations.h"
#include "views/window/WindowController.h"

#include <QSet>

namespace SimilarPhotoActions {

QList<SimilarPhoto> pendingPhotos(const QList<SimilarPhotoGroup> &visibleGroups, const QStringList &ids)
{
    const QSet<QString> wanted(ids.begin(), ids.end());
    // Guards against a photo that sits in two groups, or twice in one: counted twice, it would
    // inflate the size and the count in the note and be queued twice for the Trash.
    QSet<QString> taken;
    QList<SimilarPhoto> pending;
    for (const SimilarPhotoGroup &group : visibleGroups)
        for (const SimilarPhoto &photo : group.photos)
            if (wanted.contains(photo.id) && !taken.contains(photo.id)) {
                taken.insert(photo.id);
                pending.append(photo);
            }
    return pending;
}

QString removeNote(const QList<SimilarPhoto> &pending)
{
    const qsizetype n = pending.size();
    qint64 bytes = 0;
    qsizetype library = 0;
    QStringList names;
    for (const SimilarPhoto &photo : pending) {
        bytes += photo.size;
        if (photo.source == SimilarPhotoSource::photosLibrary)
            ++library;
        // At most five names are listed, which keeps the alert short; the size and the library
        // count still cover all the photos.
        if (names.size() < 5)
            names.append(photo.displayName);
    }
    QString note = QStringLiteral("Remove ") + countedWord(n, QStringLiteral("similar photo")) + QStringLiteral(" (")
                 + formatByteCount(bytes)
                 + QStringLiteral(").\n\nThese were matched as near-duplicates — keep at least one copy of each shot. "
                                  "Confirm before continuing.\n\n")
                 + names.join(QLatin1Char('\n'));
    // Matches the cap of five names above: seven photos give five names and "…and 2 more", while
    // exactly five give no such line. The two numbers must change together.
    if (n >= 6)
        note += QStringLiteral("\n…and ") + QString::number(n - 5) + QStringLiteral(" more");
    if (library >= 1)
        note += QStringLiteral("\n\n") + QString::number(library)
              + QStringLiteral(" from the photo library go to its Recently Deleted album (not by deleting library files).");
    return note;
}

bool prepareRemoveSimilar(WindowState &state, const QList<SimilarPhotoGroup> &visibleGroups, const QStringList &ids)
{
    const QList<SimilarPhoto> pending = pendingPhotos(visibleGroups, ids);
    // Tested before the reset, so a request that matches nothing leaves a pending Trash as it was.
    if (pending.isEmpty())
        return false;
    // Must come before the fields below are filled: it clears leftovers of an earlier request,
    // which would otherwise be confirmed along with these photos, and run later it would wipe the
    // new ones.
    Confirmations::resetPendingTrash(state);
    state.pendingSimilarPhotos = pending;
    for (const SimilarPhoto &photo : pending)
        state.pendingTrash.append(photo.id);
    state.pendingTrashRemovesSimilar = true;
    state.trashNote = removeNote(pending);
    state.confirmTrash = true;
    return true;
}

void requestRemoveSimilar(WindowController &controller, const QStringList &ids)
{
    const QList<SimilarPhotoGroup> groups = ResultQueries::visibleSimilarPhotoGroups(controller.scan().results());
    // Worked out ahead of the state change because the pin guard needs the paths, and so that ids
    // outside the visible groups end here without a message from the guard.
    const QList<SimilarPhoto> pending = pendingPhotos(groups, ids);
    if (pending.isEmpty())
        return;
    // Library photos have no path on disk: only the file copies can be pinned.
    QStringList filePaths;
    for (const SimilarPhoto &photo : pending)
        if (photo.source == SimilarPhotoSource::file)
            filePaths.append(photo.path);
    if (!filePaths.isEmpty() && TrashPinGuard::blockTrashIfPinned(controller, filePaths))
        return;
    // Uses the same `groups` and `ids` as the check above, so the photos queued are the ones the
    // guard has seen.
    controller.update([&](WindowState &state) { prepareRemoveSimilar(state, groups, ids); });
}

void repointSelection(WindowState &state, const QList<SimilarPhotoGroup> &visibleGroups,
                      const std::optional<QString> &keepId)
{
    if (keepId)
        for (const SimilarPhotoGroup &group : visibleGroups)
            for (const SimilarPhoto &photo : group.photos)
                if (photo.id == *keepId) {
                    state.similarGroupSelection = group.id;
                    // Ticks made by hand are dropped: the group's removable photos become the new
                    // selection.
                    state.similarPhotoSelection.clear();
                    for (const SimilarPhoto &extra : group.removablePhotos())
                        state.similarPhotoSelection.insert(extra.id);
                    return;
                }
    // Reached without a `keepId` or when no visible group holds it any more; old ticks left here
    // could name photos that are no longer shown.
    state.similarGroupSelection.reset();
    state.similarPhotoSelection.clear();
}

void ignoreSimilarPhoto(WindowController &controller, const SimilarPhoto &photo, const SimilarPhotoGroup &shownGroup)
{
    controller.scan().ignore(photo.id);
    // Fetched after the ignore, since groups read earlier would not reflect it.
    const QList<SimilarPhotoGroup> groups = ResultQueries::visibleSimilarPhotoGroups(controller.scan().results());
    const QString keepId = shownGroup.keepId;
    controller.update([&](WindowState &state) { repointSelection(state, groups, keepId); });
}

void trashSelectedSimilarPhotos(WindowController &controller)
{
    const QSet<QString> &selection = controller.state().similarPhotoSelection;
    if (selection.isEmpty())
        return;
    // A set has no fixed order; `pendingPhotos` puts the photos back into group order, so the
    // names in the note follow the list.
    requestRemoveSimilar(controller, QStringList(selection.begin(), selection.end()));
}

} // namespace SimilarPhotoActions
