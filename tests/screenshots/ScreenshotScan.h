#pragma once
// What the screenshot states of the window and the sidebar share: fixed
// volume figures and a scan that stays on one phase until it is stopped.
#include "platform/PathUtils.h"
#include "scan/ScanService.h"

#include <QThread>

namespace ScreenshotScan {

// A 494 GB volume whose file system keeps 5% for root, as ext4 does by
// default; the Trash is "measured" at once.
inline ScanServiceEnvironment fixedVolume(qint64 availableImportant = 131'000'000'000,
                                          qint64 trashBytes = 2'147'483'648)
{
    ScanServiceEnvironment environment;
    environment.currentVolumeStats = [availableImportant] {
        VolumeStats stats = VolumeStats::empty();
        // The root file system as the window names an unlabelled one here.
        stats.volumeName = QStringLiteral("File System");
        stats.totalCapacity = 494'384'795'648;
        stats.availableCapacity = 118'111'600'640;
        stats.availableImportant = availableImportant;
        stats.reservedCapacity = 24'719'239'782;
        return stats;
    };
    environment.trashSize = [trashBytes] { return trashBytes; };
    environment.recordScanStarted = [] {};
    environment.clearSimulatorAvailability = [] {};
    return environment;
}

// A scan that shows one phase and path until it is stopped.
inline void endlessScan(ScanRun &run, const ScanInputs &)
{
    run.apply([](ScanService &s) {
        ScanProgress progress = s.progress();
        progress.phase = QStringLiteral("Scanning developer caches");
        // Underscores sit lowest of all: a path of them shows a cut descent.
        progress.currentPath = homeFolderPath() + QStringLiteral("/Projects/ml-notebooks/.venv/lib/python3.12/"
                                                                 "site-packages/torch/__pycache__");
        progress.bytesSeen = 48'318'382'080;
        s.setProgress(progress);
    });
    while (!run.isCancelled()) {
        run.waitIfPaused();
        QThread::msleep(5);
    }
}

} // namespace ScreenshotScan
