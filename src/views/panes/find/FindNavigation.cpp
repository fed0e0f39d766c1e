/*
 * Carries a Find hit over to the list it belongs to. openInList edits only the WindowState it is
 * given and returns any scan action still to be done as a BrowseFollowUp. openFindHitInList
 * supplies the sources, applies that edit through the controller and then carries out the
 * follow-up on the scan service. The remaining functions reveal a hit or drop the Find selection.
 */
#include "views/panes/find/FindNavigation.h"

#include "platform/PathUtils.h"
#include "reclaim/DesktopShell.h"
#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/window/WindowController.h"
#include "views/window/WindowReactions.h"

#include <QPointer>
#include <QTimer>

namespace FindNavigation {

namespace {

// Gives a list of at most one item, the shape the WindowReactions calls take. A missing id and an
// id no longer in the list both give an empty list, so callers need one test for both.
template <typename Item, typename Id>
QList<Item> withId(const QList<Item> &items, const std::optional<Id> &id)
{
    if (!id)
        return {};
    for (const Item &item : items)
        if (item.id == *id)
            return {item};
    return {};
}

} // namespace

BrowseFollowUp openInList(WindowState &state, const GlobalSearchHit &hit, const Sources &sources)
{
    // Leaving Find comes first and applies to every kind, even a project hit without an id, which
    // changes nothing else.
    state.globalSearch.clear();
    state.searchSelection.reset();

    using Kind = GlobalSearchHit::Kind;
    switch (hit.kind) {
    case Kind::finding: {
        const QList<Finding> found = withId(sources.findings, hit.findingId);
        if (!found.isEmpty()) {
            WindowReactions::openFindingsList(state, found, SidebarFilter::allLarge());
        } else {
            // The finding is gone, so the list opens with no selection rather than a stale one.
            state.filter = SidebarFilter::allLarge();
            state.selection.reset();
        }
        break;
    }
    case Kind::insight:
        state.filter = SidebarFilter::biggestWins();
        state.insightSelection = hit.insightId;
        // insightSelection is always overwritten, but the finding selection only when the hit
        // names one; otherwise the earlier selection stays.
        if (hit.findingId)
            state.selection = hit.findingId;
        break;
    case Kind::space: {
        state.filter = SidebarFilter::spaceMap();
        state.liveBrowseBucket.reset();
        // The path serves as the key when there is no bucket id: a hit with only the path /a/b is
        // looked up as /a/b. A folder found in the map is selected and any live browse is to be
        // closed; otherwise the selection is cleared and the path is browsed.
        const QString key = hit.spaceBucketId.value_or(hit.path);
        if (SpaceBucket::find(sources.spaceRoots, key)) {
            state.spaceSelection = key;
            return {BrowseFollowUp::Kind::closeBrowse, QString()};
        }
        state.spaceSelection.reset();
        return {BrowseFollowUp::Kind::browse, hit.path};
    }
    case Kind::installed: {
        const QList<InstalledItem> found = withId(sources.visibleInstalledItems, hit.installedItemId);
        // When the install is no longer visible, only the filter changes, so the user still
        // reaches the right list.
        if (!found.isEmpty())
            WindowReactions::openInstalledItem(state, found);
        else
            state.filter = SidebarFilter::installedApps();
        break;
    }
    case Kind::unused: {
        const QList<UnusedFile> found = withId(sources.visibleUnusedFiles, hit.unusedFileId);
        if (!found.isEmpty())
            WindowReactions::openUnusedFiles(state, found);
        else
            state.filter = SidebarFilter::unusedFiles();
        break;
    }
    case Kind::tool:
        if (hit.toolEntryId) {
            state.filter = SidebarFilter::tool(*hit.toolEntryId);
            state.toolSelection = hit.toolEntryId;
        } else {
            state.filter = SidebarFilter::tools();
        }
        break;
    case Kind::project:
        if (hit.projectId) {
            state.filter = SidebarFilter::project(*hit.projectId);
            state.selection.reset();
        }
        break;
    }
    return {};
}

Sources currentSources(const WindowController &controller)
{
    // The lists are copied into Sources before the state edit, so openInList can work without the
    // controller.
    const ScanResults &results = controller.scan().results();
    Sources sources;
    sources.findings = results.findings;
    sources.spaceRoots = results.spaceMap.roots;
    sources.visibleInstalledItems = ResultQueries::visibleInstalledItems(results);
    sources.visibleUnusedFiles = ResultQueries::visibleUnusedFiles(results);
    return sources;
}

void openFindHitInList(WindowController &controller, const GlobalSearchHit &hit)
{
    const Sources sources = currentSources(controller);
    BrowseFollowUp followUp;
    // followUp starts as none and is filled by the edit; the scan is touched only afterwards,
    // outside the state update.
    controller.update([&](WindowState &state) { followUp = openInList(state, hit, sources); });
    ScanService *scan = &controller.scan();
    switch (followUp.kind) {
    case BrowseFollowUp::Kind::none:
        break;
    case BrowseFollowUp::Kind::browse:
        scan->browse(followUp.path);
        break;
    case BrowseFollowUp::Kind::closeBrowse: {
        QPointer<ScanService> guarded(scan);
        // Closing waits for the next turn of the event loop and goes ahead only if the browse path
        // is still the one noted here. If it was /a and has become /b by then, the newer browse
        // stays open. Using scan as the timer's context also drops the call if the service is
        // destroyed first.
        const std::optional<QString> live = scan->browsePath();
        QTimer::singleShot(0, scan, [guarded, live] {
            if (guarded && guarded->browsePath() == live)
                guarded->closeBrowse();
        });
        break;
    }
    }
}

void revealFindHit(const GlobalSearchHit &hit) { DesktopShell::shared().reveal(hit.path); }

} // namespace FindNavigation

namespace FindNavigation {

void clearFindSelection(WindowController &controller)
{
    // Only the selection is reset; the search text stays, so the hits remain listed while the
    // detail returns to its placeholder.
    controller.update([](WindowState &state) { state.searchSelection.reset(); });
}

void ignoreInstalledFromFind(WindowController &controller, const InstalledItem &item)
{
    controller.scan().ignore(item.primaryPath);
    // Without this the selection would still name the hit of the install just ignored.
    clearFindSelection(controller);
}

} // namespace FindNavigation
