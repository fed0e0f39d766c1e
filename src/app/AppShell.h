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
} // namespace AppShell
