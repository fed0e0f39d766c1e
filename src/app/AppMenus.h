#pragma once
#include <functional>

class MainWindow;
class ScanService;

// The menu bar of the main window. This platform has no application menu,
// so its items open a first menu "Sweepstead"; the Scan menu drives the scan
// service (Start Scan is the window's own action); the export and help items
// post the application's notifications. Every command follows the scan and
// the terms store, and stays disabled until the current terms are accepted.
struct AppMenuActions {
    std::function<void()> openSettings;
    std::function<void()> quit;
};
void installAppMenus(MainWindow &window, ScanService &scan, AppMenuActions actions = {});
