#pragma once
#include "reclaim/TrashOccupancy.h"

// The busy-file report the window carries to its in-use sheet.
struct TrashOccupancyReport : TrashOccupancy::Report {
    TrashOccupancyReport() = default;
    TrashOccupancyReport(const TrashOccupancy::Report &report) : TrashOccupancy::Report(report) {}
};
