/*
 * Removes chosen photos from two places, the file system and the photo library, and returns the
 * ids of those that went. removeSimilarPhotos splits the photos by source, moves the files first
 * and then passes the library identifiers to deleteLibraryAssets. An error in one half is held
 * back so that the other half still runs. Deleted library assets are handed to the journal through
 * the application's event loop.
 */
#include "reclaim/PhotoReclaimer.h"

#include "platform/PhotoLibrary.h"
#include "platform/SystemPaths.h"
#include "reclaim/DesktopShell.h"
#include "reclaim/ReclaimError.h"
#include "reclaim/ReclaimJournal.h"
#include "reclaim/Reclaimer.h"

#include <QCoreApplication>
#include <QSet>
#include <stdexcept>

namespace PhotoReclaimer {

namespace {

QString photosApplication() { return SystemPaths::location(SystemPaths::SystemApplications) + "/Photos.app"; }

// The journal store asserts the GUI thread, while a deletion runs off it, so the call is queued on
// the application object. The lambda holds copies of the lists, which outlive the caller's.
// Without an application object nothing is recorded.
void handToJournal(const QStringList &identifiers, const QStringList &names, qint64 total)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app, [identifiers, names, total] { ReclaimJournalStore::shared().recordPhotos(identifiers, names, total); },
        Qt::QueuedConnection);
}

} // namespace

QStringList deleteLibraryAssets(const QStringList &localIdentifiers)
{
    // Repeated identifiers are dropped and the order of first appearance is kept.
    QStringList wanted;
    for (const QString &identifier : localIdentifiers)
        if (!identifier.isEmpty() && !wanted.contains(identifier))
            wanted.append(identifier);
    if (wanted.isEmpty())
        return {};
    PhotoLibrary &library = PhotoLibrary::current();
    const auto status = library.authorizationStatus();
    if (status != PhotoLibrary::AuthorizationStatus::authorized
        && status != PhotoLibrary::AuthorizationStatus::limited)
        throw ReclaimError::app(ReclaimError::PhotosAccess, kPhotosAccessText);
    QStringList known;
    // Identifiers the library does not know are left out without an error; when none is known the
    // answer is an empty list.
    for (const QString &identifier : wanted)
        if (library.asset(identifier))
            known.append(identifier);
    if (known.isEmpty())
        return {};
    QStringList deleted;
    try {
        deleted = library.deleteAssets(known);
    } catch (const std::runtime_error &error) {
        // The library's exception becomes a ReclaimError because removeSimilarPhotos catches that
        // type alone; another type would pass through it and lose the ids of files already moved.
        throw ReclaimError(QStringLiteral("Photos"), 1, QString::fromUtf8(error.what()));
    }
    QStringList ids;
    for (const QString &identifier : deleted)
        ids.append(kPhotosIdPrefix + identifier);
    return ids;
}

QStringList removeSimilarPhotos(const QList<SimilarPhoto> &photos)
{
    QStringList removed;
    std::optional<ReclaimError> trashError;
    std::optional<ReclaimError> libraryError;

    QList<SimilarPhoto> files;
    QList<SimilarPhoto> libraryPhotos;
    for (const SimilarPhoto &photo : photos)
        (photo.source == SimilarPhotoSource::file ? files : libraryPhotos).append(photo);

    if (!files.isEmpty()) {
        QStringList paths;
        for (const SimilarPhoto &photo : files)
            paths.append(photo.path);
        try {
            // The move may report fewer items than it was given, so a photo counts as removed when
            // its own path is among the reported ones.
            QSet<QString> moved;
            for (const TrashedItem &item : Reclaimer::moveToTrash(paths))
                moved.insert(item.originalPath);
            for (const SimilarPhoto &photo : files)
                if (moved.contains(photo.path))
                    removed.append(photo.id);
        } catch (const ReclaimError &error) {
            trashError = error;
        }
    }

    QStringList identifiers;
    for (const SimilarPhoto &photo : libraryPhotos)
        if (photo.assetLocalIdentifier && !photo.assetLocalIdentifier->isEmpty())
            identifiers.append(*photo.assetLocalIdentifier);
    if (!identifiers.isEmpty()) {
        try {
            const QStringList deleted = deleteLibraryAssets(identifiers);
            removed.append(deleted);
            QStringList deletedIdentifiers;
            QStringList names;
            for (const QString &id : deleted) {
                const QString identifier = id.mid(kPhotosIdPrefix.size());
                deletedIdentifiers.append(identifier);
                // recordPhotos pairs names with identifiers by position. The break adds one name
                // per identifier even when the same asset was chosen twice.
                for (const SimilarPhoto &photo : libraryPhotos)
                    if (photo.assetLocalIdentifier == identifier) {
                        names.append(photo.displayName);
                        break;
                    }
            }
            qint64 total = 0;
            for (const SimilarPhoto &photo : libraryPhotos)
                if (photo.assetLocalIdentifier && deleted.contains(kPhotosIdPrefix + *photo.assetLocalIdentifier))
                    total += photo.size;
            if (!deleted.isEmpty())
                handToJournal(deletedIdentifiers, names, total);
        } catch (const ReclaimError &error) {
            libraryError = error;
        }
    }

    if (!removed.isEmpty())
        return removed;
    if (trashError)
        throw *trashError;
    if (libraryError)
        throw *libraryError;
    return {};
}

void reveal(const SimilarPhoto &photo)
{
    if (photo.source == SimilarPhotoSource::photosLibrary)
        DesktopShell::shared().open(photosApplication());
    else
        DesktopShell::shared().reveal(photo.path);
}

} // namespace PhotoReclaimer
