/*
 * Connects a win's actions to the window: it gathers the current scan results, lets InsightActions
 * choose the route or fill the state, and applies changes through the controller. Reveal and open
 * go straight to the desktop shell. The detail view gets remover and Trash callbacks only if those
 * actions are available when it is built, while the Trash and related-list callbacks read the
 * results afresh when they run.
 */
#include "views/shared/InsightCommands.h"

#include "reclaim/DesktopShell.h"
#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/shared/BiggestWinDetailPresenter.h"
#include "views/shared/BiggestWinDetailView.h"
#include "views/shared/InsightActions.h"
#include "views/shared/SimilarPhotoActions.h"
#include "views/shared/TrashPinGuard.h"
#include "views/window/WindowController.h"

namespace InsightCommands {

void revealInsightPath(const ReclaimInsight &insight) { DesktopShell::shared().reveal(insight.path); }

void openInsightPath(const ReclaimInsight &insight) { DesktopShell::shared().open(insight.path); }

void requestInsightReclaimShell(WindowController &controller, const ReclaimShellAction &action,
                                const ReclaimInsight &insight)
{
    controller.update([&](WindowState &state) { InsightActions::prepareReclaimShell(state, action, insight); });
}

bool offersTrash(const WindowController &controller, const ReclaimInsight &insight)
{
    // A refused path rules out the Trash for every kind of win, before its route is looked at.
    if (controller.state().trashRefusals.contains(insight.path))
        return false;
    const auto route = InsightActions::trashRoute(
        insight, ResultQueries::visibleSimilarPhotoGroups(controller.scan().results()));
    return route != InsightActions::TrashRoute::none;
}

void requestTrashInsight(WindowController &controller, const ReclaimInsight &insight)
{
    // One list serves both the route and the group lookup below, so on the similarGroup route the
    // lookup is sure to find a group and can be dereferenced. The route is worked out again here
    // because the results may have changed since the action was offered.
    const QList<SimilarPhotoGroup> groups = ResultQueries::visibleSimilarPhotoGroups(controller.scan().results());
    switch (InsightActions::trashRoute(insight, groups)) {
    case InsightActions::TrashRoute::none:
        return;
    case InsightActions::TrashRoute::similarGroup:
        SimilarPhotoActions::requestRemoveSimilar(
            controller, InsightActions::removablePhotoIds(*InsightActions::similarGroup(insight, groups)));
        return;
    case InsightActions::TrashRoute::path:
        // The pin check comes before the update, so a blocked path raises no Trash confirmation.
        if (TrashPinGuard::blockTrashIfPinned(controller, {insight.path}))
            return;
        controller.update([&](WindowState &state) { InsightActions::prepareTrashPath(state, insight); });
        return;
    }
}

void openInsightRelatedList(WindowController &controller, const ReclaimInsight &insight)
{
    const ScanService &scan = controller.scan();
    // The results are collected before the update, so the state change itself needs no access to
    // the scan.
    InsightActions::RelatedSources sources;
    sources.findings = scan.findings();
    sources.visibleSimilarPhotoGroups = ResultQueries::visibleSimilarPhotoGroups(scan.results());
    sources.visibleInstalledItems = ResultQueries::visibleInstalledItems(scan.results());
    sources.spaceRoots = scan.spaceMap().roots;
    controller.update([&](WindowState &state) { InsightActions::openRelatedList(state, insight, sources); });
}

void clearInsightSelection(WindowController &controller)
{
    controller.update([](WindowState &state) { state.insightSelection.reset(); });
}

BiggestWinDetailView *detailView(WindowController &controller, const ReclaimInsight &insight, QWidget *parent)
{
    WindowController *c = &controller;
    BiggestWinDetailView::Callbacks callbacks;
    callbacks.onReveal = [insight] { revealInsightPath(insight); };
    callbacks.onOpenRelatedList = [c, insight] { openInsightRelatedList(*c, insight); };
    // The lambda dereferences reclaimShell in its own copy of the win, which this test has shown
    // to hold one.
    if (insight.reclaimShell)
        callbacks.onReclaimShell = [c, insight] { requestInsightReclaimShell(*c, *insight.reclaimShell, insight); };
    if (offersTrash(controller, insight))
        callbacks.onTrash = [c, insight] { requestTrashInsight(*c, insight); };
    // The running flag is read once here, so the view starts with the value at build time.
    return new BiggestWinDetailView(insight, BiggestWinDetailPresenter::tint(insight.safety), std::move(callbacks),
                                    controller.state().reclaimShellRunning, parent);
}

} // namespace InsightCommands
