#pragma once
#include <QString>
#include <QStringList>

// The phase texts of a full scan, in order. Phase 16 has two texts: which one
// shows depends on whether the Photos library may be read.
namespace ScanPhases {
enum Phase {
    readingDiskCapacity,
    mappingVolume,
    volumeMapReady,
    checkingFolderAccess,
    loadingRulePacks,
    discoveringProjects,
    attributingVersionManagers,
    scanningKnownCaches,
    scanningProjectArtifacts,
    scanningInstalledApps,
    checkingHomebrewLeftovers,
    checkingBackgroundItems,
    checkingToolHomes,
    scanningPersonalFiles,
    requestingPhotosAccess,
    findingSimilarPhotos,
    scanningHomeTopLevel,
    checkingCondaClean,
    rankingBiggestWins,
    done,
};

// The texts of the twenty phases; phase 16 in its folders-only form.
const QStringList &all();
const QString &text(Phase phase);
// Phase 16 when the Photos library is included.
const QString &similarPhotosWithLibrary();
const QString &similarPhotos(bool includesLibrary);
} // namespace ScanPhases
