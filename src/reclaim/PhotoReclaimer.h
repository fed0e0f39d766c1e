#pragma once
#include "model/PersonalFiles.h"

#include <QStringList>

// Removing similar photos the user chose: image files go to the Trash (with
// their journal entries), assets of the photo library to its Recently
// Deleted album (with one journal entry each). No state.
namespace PhotoReclaimer {

inline const QString kPhotosIdPrefix = QStringLiteral("photos:");
inline const QString kPhotosAccessText = QStringLiteral(
    "Photos access is required to delete library photos. Enable Sweepstead in System Settings → Privacy & Security → "
    "Photos.");

// The ids of the photos actually removed, files first. Throws (a
// ReclaimError) only when nothing was removed: the Trash's error before the
// library's. Moves files and waits for the library: call it off the GUI
// thread. The library's journal entries reach the journal by a queued call.
QStringList removeSimilarPhotos(const QList<SimilarPhoto> &photos);

// "photos:" ids of the deleted assets; empty without identifiers (no access
// check then). Throws code 40 without read-write access, and the library's
// own error when its change fails.
QStringList deleteLibraryAssets(const QStringList &localIdentifiers);

// A library photo opens the photos application; a file is shown selected in
// the file manager.
void reveal(const SimilarPhoto &photo);

} // namespace PhotoReclaimer
