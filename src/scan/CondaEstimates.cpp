/*
 * Picks out the findings that run a conda clean and rewrites them with an estimate of the bytes it
 * would free. Estimates are kept per located executable for the duration of one call, and the
 * result has the same order and length as the input.
 */
#include "scan/CondaEstimates.h"

#include "reclaim/ExecutableLocator.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>

namespace CondaEstimates {

bool isCondaCleanFinding(const Finding &finding)
{
    if (!finding.reclaimShell)
        return false;
    // The whole string is compared, so "Conda" matches but a full path to conda does not.
    const QString executable = finding.reclaimShell->executable.toLower();
    if (executable != QLatin1String("conda") && executable != QLatin1String("mamba")
        && executable != QLatin1String("micromamba"))
        return false;
    return finding.reclaimShell->arguments.contains(QStringLiteral("clean"), Qt::CaseSensitive);
}

QList<Finding> applyCondaCleanEstimates(const QList<Finding> &findings, const QList<Project> &projects,
                                        const CancelToken &cancel)
{
    // Without an application object there is no GUI thread to compare with, and the check passes.
    Q_ASSERT_X(!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread(),
               "CondaEstimates::applyCondaCleanEstimates", "runs conda: never on the GUI thread");
    QStringList projectRoots;
    projectRoots.reserve(projects.size());
    for (const Project &project : projects)
        projectRoots.append(project.rootPath);

    // One dry run per installation, whichever of the three names a finding uses.
    QHash<QString, qint64> estimates;
    QList<Finding> result;
    result.reserve(findings.size());
    for (const Finding &finding : findings) {
        if (!isCondaCleanFinding(finding)) {
            result.append(finding);
            continue;
        }
        std::optional<QString> key = ExecutableLocator::find(QStringLiteral("conda"), finding.path, projectRoots);
        if (!key)
            key = ExecutableLocator::find(QStringLiteral("mamba"), finding.path, projectRoots);
        // Findings with neither tool nearby share this fallback key, so they also share one
        // estimate.
        const QString executableKey = key.value_or(QStringLiteral("conda"));
        auto known = estimates.constFind(executableKey);
        if (known == estimates.constEnd()) {
            // A missing value is stored as 0 too, so three findings with one key cause one
            // attempt, made with the first finding's path.
            const qint64 estimate
                = CondaLocator::cleanableBytes(finding.path, projectRoots, CondaLocator::kDryRunTimeoutMs, cancel)
                      .value_or(0);
            known = estimates.insert(executableKey, estimate);
        }
        result.append(finding.applyingCondaUnusedBytes(*known));
    }
    return result;
}

} // namespace CondaEstimates
