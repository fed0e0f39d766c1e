#pragma once
#include "scan/ScanService.h"

// The phase texts of a full scan, in order.
namespace ScanPhases {
const QStringList &all();
}

// A pipeline that announces every phase with a checkpoint after each and
// ends in "Done", doing no work. Drives the service until the real
// pipeline is plugged in.
ScanPipeline phaseWalkPipeline();
