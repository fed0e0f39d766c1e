#pragma once
#include "views/shell/AppUpdateController.h"

class QMessageBox;
class QWidget;

// Tells the user what an update check found: a newer release (with its web
// page to open), "up to date" or a failure. A quiet check (the updater's
// start) speaks only about a newer release.
namespace UpdateNotice {
void install(QWidget *window);
// The alert for one result, not yet shown; it deletes itself when closed.
QMessageBox *alert(QWidget *window, const AppUpdateController::Result &result);
} // namespace UpdateNotice
