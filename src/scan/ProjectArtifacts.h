#pragma once
#include "scan/FullScanRun.h"

#include "rules/RuleSet.h"

// A phase of the full scan, run on the scan's worker by the pipeline.
// Project artifacts: every project-relative rule tried on every project.
namespace ProjectArtifacts {
void findInProjects(FullScanRun &run, const QList<RuleDefinition> &rules);
} // namespace ProjectArtifacts
