#pragma once

// Creates the application object, the one scan service and the main window,
// and runs the event loop.
int runSweepstead(int argc, char **argv);
