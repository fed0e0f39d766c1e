#pragma once
class QWidget;

// Tells the user what an update check found: a newer release (with its web
// page to open), "up to date" or a failure. A quiet check (the updater's
// start) speaks only about a newer release.
namespace UpdateNotice {
void install(QWidget *window);
} // namespace UpdateNotice
