#pragma once
class QWidget;

// What runs each time the main content comes on screen (after the terms
// were accepted): the updater starts (once per process), the statistics
// store exists and a forced upload is requested, the deferred-purge folder is
// swept on a worker, and the What's New sheet opens over `window` when there
// are notes the user has not seen.
namespace StartupSequence {
void run(QWidget *window);
} // namespace StartupSequence
