/*
 * Prepares the one-click Trash request for safe junk and opens the lists related to it. The
 * builders change only the window state they are given; the commands read the scan results, then
 * run a builder inside the controller's update. Nothing is moved here: the request ends with the
 * confirmation being raised.
 */
#include "views/shared/SafeJunkActions.h"

#include "platform/Format.h"
#include "scan/ResultQueries.h"
#include "scan/ScanService.h"
#include "views/shared/TrashPinGuard.h"
#include "views/window/Confirmations.h"
#include "views/window/WindowController.h"

namespace SafeJunkActions {

namespace {
// A known reclaimable size counts even when it is 0; the full size stands in only when there is
// none.
qint64 bytesOf(const Finding &finding) { return finding.reclaimableBytes.value_or(finding.size); }
qint64 totalBytes(const QList<Finding> &items)
{
    qint64 total = 0;
    for (const Finding &finding : items)
        total += bytesOf(finding);
    return total;
}
} // namespace

QString oneClickNote(const QList<Finding> &items, qint64 devCacheBytes, qint64 reviewBytes)
{
    const qint64 total = totalBytes(items);
    const qsizetype count = items.size();
    QStringList titles;
    // Names at most five items, in the order given.
    for (qsizetype i = 0; i < std::min<qsizetype>(count, 5); ++i)
        titles.append(items[i].displayTitle());
    // Seven items give five titles and "…and 2 more"; exactly five give no such line.
    const QString more = count >= 6 ? QStringLiteral("\n\u2026and ") + QString::number(count - 5) + QStringLiteral(" more")
                                    : QString();
    QString note = QStringLiteral("Move ") + countedWord(count, QStringLiteral("Safe System Junk / browser item"))
                 + QStringLiteral(" to Trash (") + formatByteCount(total)
                 + QStringLiteral(").\n\nThese are regenerable caches and logs \u2014 apps recreate them as needed.\n\n")
                 + titles.join(QLatin1Char('\n')) + more
                 + QStringLiteral("\n\nNot included: developer caches, review items, personal files \u2014 remove "
                                  "those manually from their lists.");
    // An amount of 0 is left out, and with both at 0 the whole sentence goes.
    QStringList parts;
    if (devCacheBytes >= 1)
        parts.append(formatByteCount(devCacheBytes) + QStringLiteral(" other Safe regenerable (dev)"));
    if (reviewBytes >= 1)
        parts.append(formatByteCount(reviewBytes) + QStringLiteral(" Needs review"));
    if (!parts.isEmpty())
        note += QStringLiteral("\n\nAlso available to clean manually: ") + parts.join(QStringLiteral(" \u00b7 "))
              + QLatin1Char('.');
    return note;
}

bool prepareOneClickSafeTrash(WindowState &state, const QList<Finding> &listed, qint64 devCacheBytes,
                              qint64 reviewBytes)
{
    // The one click moves only what the Trash guard lets go: one refused
    // item would stop the whole move.
    QList<Finding> items;
    for (const Finding &finding : listed)
        if (!state.trashRefusals.contains(finding.path))
            items.append(finding);
    // Checked before the reset, so a call with nothing to move leaves an earlier request as it
    // was.
    if (items.isEmpty())
        return false;
    // Must come before the assignments below, or it could wipe what they set up.
    Confirmations::resetPendingTrash(state);
    state.pendingOneClickSafe = true;
    QStringList paths;
    for (const Finding &finding : items)
        paths.append(finding.path);
    // Paths, note and headline bytes all come from the filtered `items` and not from `listed`, so
    // the confirmation's count and size agree with what is moved.
    state.pendingTrash = paths;
    state.trashNote = oneClickNote(items, devCacheBytes, reviewBytes);
    state.pendingTrashHeadlineBytes = totalBytes(items);
    state.confirmTrash = true;
    return true;
}

void reviewSafeJunk(WindowState &state)
{
    state.showScanCompleteCard = false;
    state.filter = SidebarFilter::safeJunk();
    // A selection from the previous list need not occur in this one.
    state.selection.reset();
}

void openSafetyList(WindowState &state, Safety safety, const QList<Finding> &listed)
{
    state.filter = SidebarFilter::safety(safety);
    // An empty list clears the selection, so none is carried over from the list before.
    state.selection = listed.isEmpty() ? std::nullopt : std::optional<QUuid>(listed.first().id);
}

void prepareOneClickSafeTrash(WindowController &controller)
{
    const ScanResults &results = controller.scan().results();
    const QList<Finding> items = ResultQueries::safeJunkFindings(results);
    if (items.isEmpty())
        return;
    QStringList paths;
    for (const Finding &finding : items)
        paths.append(finding.path);
    // Gets the paths of all the findings, before refused ones are filtered out. When it blocks,
    // the state is not touched.
    if (TrashPinGuard::blockTrashIfPinned(controller, paths))
        return;
    const qint64 dev = ResultQueries::safeDevCacheBytes(results);
    const qint64 review = ResultQueries::reviewBytes(results);
    // Calls the overload on the state. Its result is not needed: when each item is refused, it
    // changes nothing and no question appears.
    controller.update([&](WindowState &state) { prepareOneClickSafeTrash(state, items, dev, review); });
}

void dismissScanCompleteCard(WindowController &controller)
{
    controller.updateAnimated(cardHideAnimation(), [](WindowState &state) { state.showScanCompleteCard = false; });
}

void reviewSafeJunk(WindowController &controller)
{
    // The card's hiding and the jump to the list share one animated update; the inner call picks
    // the overload on the state.
    controller.updateAnimated(cardHideAnimation(), [](WindowState &state) { reviewSafeJunk(state); });
}

namespace {
void openList(WindowController &controller, Safety safety)
{
    // Uses the same filter that `openSafetyList` sets, so the selected first finding belongs to
    // the list being opened.
    const QList<Finding> listed =
        ResultQueries::findingsFor(controller.scan().results(), SidebarFilter::safety(safety));
    controller.update([&](WindowState &state) { openSafetyList(state, safety, listed); });
}
} // namespace

void openSafeRegenerableList(WindowController &controller) { openList(controller, Safety::safeRegenerable); }
void openNeedsReviewList(WindowController &controller) { openList(controller, Safety::review); }

} // namespace SafeJunkActions
