/*
 * Tries every project against every rule and turns each artifact folder found on disk into a
 * finding tied to its project. The pair loop stops at a checkpoint before each try, and cheap
 * tests run before the costly folder measurement. Progress, sizes, findings and the record of
 * paths already seen live in the shared run.
 */
#include "platform/PathUtils.h"
#include "scan/ProjectArtifacts.h"
#include "scan/ScanFiles.h"

#include <QUuid>

namespace {
bool projectHasRequiredKind(const Project &project, const RuleDefinition &rule)
{
    // An absent or empty list accepts every project; otherwise one shared kind is enough.
    const std::optional<QList<ProjectKind>> &required = rule.match.requiresProjectKinds;
    if (!required || required->isEmpty())
        return true;
    return std::any_of(required->cbegin(), required->cend(),
                       [&](ProjectKind kind) { return project.kinds.contains(kind); });
}

void scanPair(FullScanRun &run, const Project &project, const RuleDefinition &rule)
{
    if (!projectHasRequiredKind(project, rule))
        return;
    const QString relativePath = rule.match.relativePath.value_or(QString());
    const QString artifact = appendingPath(project.rootPath, relativePath);
    if (!ScanFiles::exists(artifact))
        return;
    if (run.currentIgnoreStore().isIgnored(artifact))
        return;
    // A folder an earlier rule already reported is not measured again.
    if (run.hasSeen(artifact))
        return;

    run.publishProgress(run.runningProgress(
        artifact, QStringLiteral("Measuring ") + project.name + QLatin1Char('/') + relativePath));
    const qint64 size = run.folderSize(artifact);
    // The size floor spares safely regenerable artifacts, which are reported even at 0 bytes.
    // Others need at least the large threshold; a size equal to it passes.
    if (rule.safety != Safety::safeRegenerable && size < run.inputs.largeThreshold)
        return;
    const Finding finding = Finding::make(QUuid::createUuid(), artifact, size, rule.id, rule.category, rule.safety,
                                          rule.reason, rule.reclaimHint, rule.reclaimShell, std::nullopt,
                                          project.id, project.name, std::nullopt, {}, {});
    // Listeners are told only when the list really grew.
    if (run.appendIfNew(finding))
        run.publishLiveFindings();
}
} // namespace

namespace ProjectArtifacts {
void findInProjects(FullScanRun &run, const QList<RuleDefinition> &rules)
{
    for (const Project &project : run.projects) {
        for (const RuleDefinition &rule : rules) {
            run.checkpoint();
            scanPair(run, project, rule);
        }
    }
}
} // namespace ProjectArtifacts
