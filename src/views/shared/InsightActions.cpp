/*
 * Fills the window state for the actions on one win: confirming an official remover, confirming a
 * move to the Trash, or jumping to the related list. Preparing an action stores the pending values
 * and a note, then sets the confirm flag. Wins refer to groups, items and findings by optional id,
 * so a lookup scans the given results and the caller falls back when nothing matches. The Trash
 * route has to be asked before a path is prepared, since preparing checks the safety but not the
 * kind of win.
 */
#include "views/shared/InsightActions.h"

#include "platform/Format.h"
#include "views/shared/FindingActions.h"
#include "views/window/Confirmations.h"
#include "views/window/WindowReactions.h"

namespace InsightActions {

std::optional<SimilarPhotoGroup> similarGroup(const ReclaimInsight &insight,
                                              const QList<SimilarPhotoGroup> &visibleGroups)
{
    if (!insight.similarGroupId)
        return std::nullopt;
    for (const SimilarPhotoGroup &group : visibleGroups)
        if (group.id == *insight.similarGroupId)
            return group;
    return std::nullopt;
}

TrashRoute trashRoute(const ReclaimInsight &insight, const QList<SimilarPhotoGroup> &visibleGroups)
{
    // Safety is tested before the kind, so a Do not touch win gets no route even when its photo
    // group is still visible.
    if (insight.safety == Safety::doNotTouch)
        return TrashRoute::none;
    if (insight.kind == ReclaimInsightKind::similarPhotos)
        return similarGroup(insight, visibleGroups) ? TrashRoute::similarGroup : TrashRoute::none;
    return TrashRoute::path;
}

QStringList removablePhotoIds(const SimilarPhotoGroup &group)
{
    QStringList ids;
    // For photos a, b and c with keepId b, the result is a, c.
    for (const SimilarPhoto &photo : group.photos)
        if (photo.id != group.keepId)
            ids.append(photo.id);
    return ids;
}

QString reclaimShellNote(const ReclaimShellAction &action, const ReclaimInsight &insight)
{
    return FindingActions::officialRemoverNote(action, insight.path);
}

void prepareReclaimShell(WindowState &state, const ReclaimShellAction &action, const ReclaimInsight &insight)
{
    // The path, finding id and size are stored with the action, so the confirmation does not
    // depend on the win staying selected.
    state.pendingReclaimShell = action;
    state.pendingReclaimShellPath = insight.path;
    state.pendingReclaimShellFindingId = insight.findingId;
    state.pendingReclaimShellPreviousSize = insight.size;
    state.reclaimShellNote = reclaimShellNote(action, insight);
    state.confirmReclaimShell = true;
}

QString trashNote(const ReclaimInsight &insight)
{
    // The tail ends in a blank line either way, so the verdict stands in its own paragraph; a
    // Review win gets its sentence between two such breaks.
    const QString tail = insight.safety == Safety::review
                           ? QStringLiteral("\n\n") + kReviewSentence + QStringLiteral("\n\n")
                           : QStringLiteral("\n\n");
    return QStringLiteral("Move to Trash:\n") + insight.path + QStringLiteral("\n(") + formatByteCount(insight.size)
         + QLatin1Char(')') + tail + insight.safetyVerdict;
}

bool prepareTrashPath(WindowState &state, const ReclaimInsight &insight)
{
    if (insight.safety == Safety::doNotTouch)
        return false;
    // The reset has to come before the assignments below, or it could wipe the new request.
    Confirmations::resetPendingTrash(state);
    state.pendingOneClickSafe = false;
    state.pendingTrash = {insight.path};
    state.trashNote = trashNote(insight);
    state.confirmTrash = true;
    return true;
}

void openRelatedList(WindowState &state, const ReclaimInsight &insight, const RelatedSources &sources)
{
    auto showSpace = [&state](const QString &selection) {
        state.filter = SidebarFilter::spaceMap();
        state.spaceSelection = selection;
    };
    switch (insight.kind) {
    case ReclaimInsightKind::idleProject:
        // A project id takes precedence over a space bucket. With neither, the filter stays as it
        // is and only the insight selection is cleared.
        if (insight.projectId) {
            state.filter = SidebarFilter::project(*insight.projectId);
            state.selection.reset();
        } else if (insight.spaceBucketId) {
            showSpace(*insight.spaceBucketId);
        }
        break;
    case ReclaimInsightKind::similarPhotos:
        if (const auto group = similarGroup(insight, sources.visibleSimilarPhotoGroups))
            WindowReactions::openSimilarGroups(state, {*group});
        else
            state.filter = SidebarFilter::similarPhotos();
        break;
    case ReclaimInsightKind::installedCleanup: {
        const InstalledItem *match = nullptr;
        if (insight.installedItemId)
            for (const InstalledItem &item : sources.visibleInstalledItems)
                if (item.id == *insight.installedItemId) {
                    match = &item;
                    break;
                }
        // An item that is no longer in the visible list, or a win without an item id, still leads
        // to the installed apps, just with no item opened.
        if (match)
            WindowReactions::openInstalledItem(state, {*match});
        else
            state.filter = SidebarFilter::installedApps();
        break;
    }
    case ReclaimInsightKind::regenerableBuild:
    case ReclaimInsightKind::safeFinding:
    case ReclaimInsightKind::reviewFinding: {
        const Finding *match = nullptr;
        if (insight.findingId)
            for (const Finding &finding : sources.findings)
                if (finding.id == *insight.findingId) {
                    match = &finding;
                    break;
                }
        // The list follows the finding's own safety, not the win's kind: safeRegenerable opens the
        // safe list, anything else, Do not touch included, the Review list. Without a matching
        // finding the space map takes over, at the win's bucket if the current roots still hold
        // it, otherwise at the win's path.
        if (match)
            WindowReactions::openFindingsList(state, {*match},
                                              SidebarFilter::safety(match->safety == Safety::safeRegenerable
                                                                        ? Safety::safeRegenerable
                                                                        : Safety::review));
        else if (insight.spaceBucketId && SpaceBucket::find(sources.spaceRoots, *insight.spaceBucketId))
            showSpace(*insight.spaceBucketId);
        else
            showSpace(insight.path);
        break;
    }
    }
    state.insightSelection.reset();
}

} // namespace InsightActions
