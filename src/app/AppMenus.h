#pragma once
#include <functional>

class MainWindow;
class ScanService;

// The menu bar of the main window, as desktop applications here lay it out:
// File (exports, Quit), Edit (Find, Settings), Scan and Help (updates, What's
// New, the folder access help, About); there is no menu named after the
// application. The Scan menu drives the scan service (Start Scan is the
// window's own action); the export and help items post the application's
// notifications. The exports, the scan commands, the update check and the
// folder access help follow the scan and the terms store, and stay disabled
// until the current terms are accepted.
struct AppMenuActions {
    std::function<void()> openSettings;
    std::function<void()> quit;
};
void installAppMenus(MainWindow &window, ScanService &scan, AppMenuActions actions = {});
