#pragma once

class MainWindow;
class ScanService;

// The menu bar of the main window: the Scan menu drives the scan service
// (Start Scan is the window's own action), the export and help items post
// the application's notifications.
void installAppMenus(MainWindow &window, ScanService &scan);
