#pragma once
#include "reclaim/ReportExport.h"

class ScanService;

namespace ReportSnapshot {

// The report of the service's results as they are now, generated at `now`.
// The volume is always filled (the placeholder reading before the first);
// `findings` lists every finding, ignored ones included, while the totals and
// the installed items and unused files are the visible ones.
ReportExport::Report make(const ScanService &service, const QDateTime &now);

} // namespace ReportSnapshot
