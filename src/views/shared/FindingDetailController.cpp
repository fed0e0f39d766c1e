#include "views/shared/FindingDetailController.h"

namespace {

QStringList childPaths(const Finding &finding)
{
    QStringList paths;
    for (const FindingChild &child : finding.children)
        paths.append(child.path);
    return paths;
}

QSet<QString> purgeSelection(const Finding &finding)
{
    return QSet<QString>(finding.purgeCandidates.cbegin(), finding.purgeCandidates.cend());
}

} // namespace

FindingDetailController::FindingDetailController(QObject *parent) : QObject(parent) {}

void FindingDetailController::resetForFinding(PaneState &state, const Finding &finding)
{
    // Work under way (listings, a confirmed removal) finishes on its own.
    state.selectedChildren = purgeSelection(finding);
    state.contentsByDevice.clear();
    state.expandedDevices.clear();
    state.showSystemItems.clear();
    state.showEmptySimulatorShells = false;
    state.showSimulatorLeftovers = false;
}

void FindingDetailController::pruneSelection(PaneState &state, const Finding &finding)
{
    const QStringList paths = childPaths(finding);
    const QSet<QString> children(paths.cbegin(), paths.cend());
    state.selectedChildren.intersect(children);
}

FindingDetailController::PaneState FindingDetailController::next(const PaneState &state,
                                                                 const std::optional<Finding> &before,
                                                                 const std::optional<Finding> &now)
{
    if (!now)
        return PaneState(); // the placeholder; a new pane starts empty
    if (!before) {
        PaneState fresh;
        fresh.selectedChildren = purgeSelection(*now);
        return fresh;
    }
    PaneState result = state;
    if (before->id != now->id)
        resetForFinding(result, *now);
    else if (childPaths(*before) != childPaths(*now))
        pruneSelection(result, *now);
    return result;
}

void FindingDetailController::show(const std::optional<Finding> &finding)
{
    if (finding == m_finding)
        return;
    m_state = next(m_state, m_finding, finding);
    m_finding = finding;
    emit changed();
}

void FindingDetailController::setSelectedChildren(const QSet<QString> &paths)
{
    if (paths == m_state.selectedChildren)
        return;
    m_state.selectedChildren = paths;
    emit changed();
}
