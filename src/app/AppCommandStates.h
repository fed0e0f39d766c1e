#pragma once
#include <QString>

class ScanService;

// What the menu commands show: enabled flags and the pause item's title.
// Every command is off until the current terms are accepted.
struct AppCommandStates {
    bool checkForUpdates = false;
    bool exportReports = false;
    bool startScan = false;
    bool pauseScan = false;
    bool stopScan = false;
    bool fdaHelp = false;
    QString pauseTitle;

    static AppCommandStates make(bool termsAccepted, bool isScanning, bool isPaused, bool hasExportableResults);
    // Any result list an export would write (projects alone don't count).
    static bool hasExportableResults(const ScanService &scan);
};
