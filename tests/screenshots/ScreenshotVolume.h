#pragma once
// Fixed volume figures for the window's states; the Trash is "measured" at
// once at the given size.
#include "scan/ScanService.h"

inline ScanServiceEnvironment screenshotVolume(qint64 trashBytes)
{
    ScanServiceEnvironment environment;
    environment.currentVolumeStats = [] {
        VolumeStats stats = VolumeStats::empty();
        stats.volumeName = QStringLiteral("Macintosh HD");
        stats.totalCapacity = 494'384'795'648;
        stats.availableCapacity = 118'111'600'640;
        stats.availableImportant = 131'000'000'000;
        return stats;
    };
    environment.trashSize = [trashBytes] { return trashBytes; };
    environment.recordScanStarted = [] {};
    environment.clearSimulatorAvailability = [] {};
    return environment;
}
