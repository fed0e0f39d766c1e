/*
 * Turns the terms, the scan's state and the presence of results into the flags and title the menus
 * show, keeping no state, so callers must ask again after a change.
 */
#include "app/AppCommandStates.h"

#include "scan/ScanService.h"

AppCommandStates AppCommandStates::make(bool termsAccepted, bool isScanning, bool isPaused, bool hasExportableResults)
{
    AppCommandStates states;
    states.checkForUpdates = termsAccepted;
    states.exportReports = termsAccepted && hasExportableResults;
    states.startScan = termsAccepted && !isScanning;
    // isPaused plays no part here: it changes only the title, so one item serves both to pause and
    // to resume.
    states.pauseScan = termsAccepted && isScanning;
    states.stopScan = termsAccepted && isScanning;
    states.fdaHelp = termsAccepted;
    states.otherCommands = termsAccepted;
    states.pauseTitle = isPaused ? QStringLiteral("Resume Scan") : QStringLiteral("Pause Scan");
    return states;
}

bool AppCommandStates::hasExportableResults(const ScanService &scan)
{
    return !scan.findings().isEmpty() || !scan.largeUnknown().isEmpty() || !scan.toolInventory().entries.isEmpty()
        || !scan.installedItems().isEmpty() || !scan.unusedFiles().isEmpty() || !scan.similarPhotoGroups().isEmpty()
        || !scan.spaceMap().roots.isEmpty();
}
