/*
 * Turns a snapshot of the scan state into the plain rows of the list, and one insight into the
 * entries of its menu. No state is kept between calls and no widget is touched here. `rows`
 * returns either a lone empty-state row or the list from top to bottom, taking titles and captions
 * from the small helpers before it.
 */
#include "views/panes/biggestWins/BiggestWinsPresenter.h"

#include "model/ProjectSearchRoots.h"
#include "platform/Format.h"
#include "platform/PathUtils.h"
#include "platform/PlatformTerms.h"

namespace BiggestWinsPresenter {

QString homeTitle(const SpaceBucket &home) { return QStringLiteral("Home \u2014 ") + formatByteCount(home.size); }

QString homeCaption(const SpaceBucket &home)
{
    QStringList synced;
    // Names come out in the order of `home.children`, which is not sorted here, so that order
    // decides which three are kept. Children with the same last path component count once.
    for (const SpaceBucket &child : home.children) {
        const QString name = lastPathComponent(child.path);
        if (ProjectSearchRoots::cloudSyncFolderNames().contains(name) && !synced.contains(name) && synced.size() < 3)
            synced.append(name);
    }
    if (synced.isEmpty())
        return QStringLiteral("Walk every folder yourself");
    return QStringLiteral("Walk ") + synced.join(QStringLiteral(", ")) + QStringLiteral(" and every folder yourself");
}

QString rankedHeader(qsizetype count)
{
    return QStringLiteral("Ranked by size (") + QString::number(count) + QLatin1Char(')');
}

QList<Row> rows(const Inputs &in)
{
    using Kind = Row::Kind;
    // An empty list during a scan does not stop here: it goes on to the ranked header, which then
    // reads "Ranked by size (0)".
    if (in.insights.isEmpty() && !in.isScanning) {
        Row empty;
        empty.kind = Kind::emptyState;
        empty.browseHome = in.homeBucket.has_value() || in.hasSpaceRoots;
        empty.subtitle = in.scanned ? kEmptyAfterScanMessage : kEmptyMessage;
        empty.action = in.scanned ? QStringLiteral("Scan Again") : QStringLiteral("Start Scan");
        return {empty};
    }
    QList<Row> rows;
    if (in.homeBucket) {
        rows.append({Kind::header, kHomeHeader, {}, {}, false});
        rows.append({Kind::home, homeTitle(*in.homeBucket), homeCaption(*in.homeBucket), {}, false});
    }
    // Either total is enough to bring up the compact card, but not while the scan-complete card is
    // raised.
    if (!in.showScanCompleteCard && (in.safeJunkBytes > 0 || in.safeInsightsBytes > 0))
        rows.append({Kind::safeJunkCard, {}, {}, {}, false});
    rows.append({Kind::header, rankedHeader(in.insights.size()), {}, {}, false});
    for (const ReclaimInsight &insight : in.insights)
        rows.append({Kind::insight, insight.headline, {}, insight.id, false});
    return rows;
}

QList<MenuItem> menu(const ReclaimInsight &insight, bool offersTrash, bool reclaimShellRunning)
{
    using Role = MenuItem::Role;
    QList<MenuItem> items{{Role::reveal, PlatformTerms::showInFileManager, false, true},
                          {Role::open, QStringLiteral("Open"), false, true}};
    // With a shell reclaim, Trash is the second choice, set apart by a divider; without one it
    // takes that place itself. A running reclaim disables the shell entry but leaves it in the
    // menu.
    if (insight.reclaimShell) {
        items.append({Role::reclaimShell, QStringLiteral("Remove\u2026 (") + insight.reclaimShell->label + QLatin1Char(')'),
                      false, !reclaimShellRunning});
        if (offersTrash) {
            items.append({Role::divider, {}, false, true});
            items.append({Role::trash, QStringLiteral("Move folder to Trash\u2026"), true, true});
        }
    } else if (offersTrash) {
        items.append({Role::trash, QStringLiteral("Move to Trash\u2026"), true, true});
    }
    items.append({Role::relatedList, QStringLiteral("Open related list"), false, true});
    return items;
}

} // namespace BiggestWinsPresenter
