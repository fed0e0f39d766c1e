#pragma once
#include "scan/FullScanRun.h"

#include "rules/RuleSet.h"

#include <QDateTime>
#include <QSet>

// The bodies of the full scan's phases, each run on the scan's worker by the
// pipeline, in this order.

// Known caches: every absolute rule target measured or listed and turned
// into findings.
namespace KnownCacheTargets {
void scan(FullScanRun &run, const QList<RuleTarget> &targets);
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

// Project artifacts: every project-relative rule tried on every project.
namespace ProjectArtifacts {
void scan(FullScanRun &run, const QList<RuleDefinition> &rules);
} // namespace ProjectArtifacts

// The inventories of installed software, leftovers, tool homes, personal
// files and photos, and the merging of their findings into the run's list.
namespace InventoryPhases {
void run(FullScanRun &run);
} // namespace InventoryPhases

// How findings of the leftover inventories enter the run's list. Paths are
// compared standardised on both sides. Each answers whether the list changed.
namespace ResultMerging {
// A finding whose path is already seen replaces the first finding with that
// path (or is dropped when none has it); a new path is appended.
bool mergeByPath(QList<Finding> &findings, QSet<QString> &seenPaths, const Finding &finding);
// Replaces the first finding with the same rule id or the same path; appends
// when there is none. The seen paths follow the replacement.
bool mergeByRuleOrPath(QList<Finding> &findings, QSet<QString> &seenPaths, const Finding &finding);
} // namespace ResultMerging

// The home folder's top level: large entries that nothing else explains.
namespace HomeTopLevel {
void scan(FullScanRun &run);
// The names of home entries that are never sized.
QSet<QString> skipNames(const QStringList &projectSearchRoots);
} // namespace HomeTopLevel

// Small file-system questions of the phases; none follows a symbolic link
// unless it says so.
namespace ScanFiles {
// Something exists at the path (a link is followed, as an existence test does).
bool exists(const QString &path);
bool isFolder(const QString &path);
bool isSymbolicLink(const QString &path);
// The content-modification date; the distant past when it cannot be read.
QDateTime modificationDate(const QString &path);
} // namespace ScanFiles
