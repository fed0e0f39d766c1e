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
    // Edit → Find, Help → What's New and About: like every command but
    // Settings… and Quit, they wait for the terms.
    bool otherCommands = false;
    QString pauseTitle;

    static AppCommandStates make(bool termsAccepted, bool isScanning, bool isPaused, bool hasExportableResults);
    // Any result list an export would write (projects alone don't count).
    static bool hasExportableResults(const ScanService &scan);
};
