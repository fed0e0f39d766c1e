#pragma once
#include "scan/FullScanPipeline.h"
#include "scan/ScanService.h"

#include <QIcon>

// Creates the application object, the one scan service and the main window,
// and runs the event loop.
int runSweepstead(int argc, char **argv);

namespace AppShell {
// The scan service's outside services, with the install statistics told of
// every scan start.
ScanServiceEnvironment scanEnvironment();
// The application's icon: the icon theme's "sweepstead" where it is
// installed, else the one built into the program.
QIcon windowIcon();
// The full pipeline's services; a completed scan also records its funnel
// event and asks for a forced upload on the GUI thread (`guiContext`).
ScanPipelineServices pipelineServices(QObject *guiContext);
// First thing at start: a write beyond the process's file-size limit
// (`ulimit -f`) then fails with EFBIG and its writer reports it, where the
// system would end the process (SIGXFSZ) in the middle of a save.
void ignoreFileSizeSignal();
// Removes the temporary siblings that saves cut short left beside our files
// in the data folder. Only while no other instance runs.
void removeLeftoverSaves();
// Removes, on the background writer, the files earlier versions kept in the
// data folder and nothing reads any more (the folder sizes once kept from
// one scan to the next).
void removeRetiredFiles();
} // namespace AppShell
