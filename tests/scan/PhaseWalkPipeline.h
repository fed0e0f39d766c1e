#pragma once
#include "scan/ScanPhases.h"
#include "scan/ScanService.h"

// A pipeline that announces every phase with a checkpoint after each and
// ends in "Done", doing no work: drives the service's control in tests.
ScanPipeline phaseWalkPipeline();
