/*
 * Keeps the phase texts of a full scan in one list indexed by the Phase enum, with the photo
 * step's library wording held apart. The texts are function statics built on first use, so the
 * returned references stay valid between calls.
 */
#include "scan/ScanPhases.h"

namespace ScanPhases {
const QStringList &all()
{
    // Order must match the Phase enum, since text() uses the enumerator as index: done is 19 and
    // reads the twentieth entry. An entry added here alone shifts the later ones.
    static const QStringList phases = {
        QStringLiteral("Reading disk capacity"),
        QStringLiteral("Mapping entire volume"),
        QStringLiteral("Volume map ready — scanning reclaimable junk"),
        QStringLiteral("Checking folder access"),
        QStringLiteral("Loading rule packs"),
        QStringLiteral("Discovering projects"),
        QStringLiteral("Attributing version managers to projects"),
        QStringLiteral("Scanning known caches"),
        QStringLiteral("Scanning project artifacts"),
        QStringLiteral("Scanning installed apps"),
        QStringLiteral("Checking Homebrew etc leftovers"),
        QStringLiteral("Checking autostart entries & user services"),
        QStringLiteral("Checking tool homes"),
        QStringLiteral("Scanning personal files"),
        QStringLiteral("Checking for a photo library"),
        QStringLiteral("Finding similar photos (folders)"),
        QStringLiteral("Scanning home top-level for large unknowns"),
        QStringLiteral("Checking conda clean reclaim"),
        QStringLiteral("Ranking biggest reclaim wins"),
        QStringLiteral("Done"),
    };
    return phases;
}

const QString &text(Phase phase) { return all().at(int(phase)); }

const QString &similarPhotosWithLibrary()
{
    static const QString text = QStringLiteral("Finding similar photos (folders + photo library)");
    return text;
}

const QString &similarPhotos(bool includesLibrary)
{
    // The library wording is not in all(), so searching that list for it finds nothing.
    return includesLibrary ? similarPhotosWithLibrary() : text(findingSimilarPhotos);
}
} // namespace ScanPhases
