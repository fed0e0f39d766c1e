#pragma once
#include "scan/FullScanRun.h"

#include "rules/RuleSet.h"

// A phase of the full scan, run on the scan's worker by the pipeline.
// Known caches: every absolute rule target measured or listed and turned
// into findings.
namespace KnownCacheTargets {
void findInTargets(FullScanRun &run, const QList<RuleTarget> &targets);
void scanTarget(FullScanRun &run, const RuleTarget &target);

// The folder a plain listing lists: the target, or the target joined with
// the rule's `childrenRelativePath` when that is present and not empty.
QString listingPath(const RuleDefinition &rule, const QString &targetPath);
// An Android SDK component as a finding child (its date read from disk).
FindingChild makeFromSdkComponent(const AndroidSdkComponent &component);
// The child with the token its official remover deletes it by, for the
// emulator rules; any other child unchanged.
FindingChild withNativeReclaimToken(const FindingChild &child, const QString &ruleId, FullScanRun &run);
} // namespace KnownCacheTargets
