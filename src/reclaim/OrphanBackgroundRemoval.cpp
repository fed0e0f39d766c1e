/*
 * Turns "kind:value" tokens into removals of login items, user agents and helper files, and folds
 * the outcomes into one result. removeOrphanBackgroundItems sorts the tokens into three lists,
 * then handles login items, agents and helpers in that order, collecting successes and failures in
 * a RemovalSummary. Login items go through removeLoginItems, which can also be called by itself
 * and reports a partial failure as a completed result that names what failed. An agent is stopped
 * before its file is moved, and a helper's login items are removed before the helper itself.
 */
#include "reclaim/OrphanBackgroundRemoval.h"

#include "platform/PathUtils.h"
#include "reclaim/BackgroundItems.h"
#include "reclaim/RemovalSummary.h"

namespace {
// A token of a kind missing here counts as no token. The first four kinds pass this check but
// match no branch below, so a selection made up of them reaches the summary instead of the "No
// orphan background items selected." failure.
const QStringList kTokenKinds{
    QStringLiteral("simctl-runtime"), QStringLiteral("simctl-device"), QStringLiteral("avdmanager"),
    QStringLiteral("huawei-emu"),     QStringLiteral("login-item"),    QStringLiteral("launch-agent"),
    QStringLiteral("trash-helper"),
};

void appendOnce(QStringList &list, const QString &value)
{
    if (!list.contains(value))
        list.append(value);
}
} // namespace

namespace OrphanBackgroundRemoval {

UninstallerActionResult removeLoginItems(const QStringList &names)
{
    QStringList distinct;
    for (const QString &name : names) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            appendOnce(distinct, trimmed);
    }
    if (distinct.isEmpty())
        return UninstallerActionResult::failed(QStringLiteral("No autostart entries selected."));

    QStringList failed;
    for (const QString &name : distinct)
        if (!BackgroundItems::shared().removeLoginItem(name))
            failed.append(name);

    // Two names with two failures give a failed result; two names with one failure give a
    // completed one.
    if (failed.size() == distinct.size())
        return UninstallerActionResult::failed(QStringLiteral("Could not trash autostart entries: ")
                                               + failed.join(QStringLiteral(", ")));
    if (!failed.isEmpty())
        return UninstallerActionResult::completedInProcess(QStringLiteral("Moved some autostart entries to Trash; failed: ")
                                                           + failed.join(QStringLiteral(", ")));
    if (distinct.size() == 1)
        return UninstallerActionResult::completedInProcess(QStringLiteral("Moved ") + distinct.first()
                                                           + QStringLiteral(" to Trash"));
    return UninstallerActionResult::completedInProcess(QStringLiteral("Moved ") + QString::number(distinct.size())
                                                       + QStringLiteral(" autostart entries to Trash"));
}

UninstallerActionResult removeOrphanBackgroundItems(const QStringList &tokens)
{
    QStringList loginItems, agents, helpers;
    bool anyToken = false;
    for (const QString &token : tokens) {
        // The first colon splits the token, so a path with colons of its own stays whole:
        // "launch-agent:/a:b" gives the value "/a:b".
        const qsizetype colon = token.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString kind = token.left(colon);
        const QString value = token.mid(colon + 1).trimmed();
        if (!kTokenKinds.contains(kind) || value.isEmpty())
            continue;
        anyToken = true;
        // Login item names may repeat here, as removeLoginItems drops duplicates. Paths are
        // standardized before the comparison, so two spellings of one path count once.
        if (kind == QLatin1String("login-item"))
            loginItems.append(value);
        else if (kind == QLatin1String("launch-agent"))
            appendOnce(agents, standardizePath(value));
        else if (kind == QLatin1String("trash-helper"))
            appendOnce(helpers, standardizePath(value));
    }
    if (!anyToken)
        return UninstallerActionResult::failed(QStringLiteral("No orphan background items selected."));

    BackgroundItems &items = BackgroundItems::shared();
    RemovalSummary summary;
    if (!loginItems.isEmpty()) {
        const UninstallerActionResult removed = removeLoginItems(loginItems);
        (removed.kind == UninstallerActionResult::Kind::completedInProcess ? summary.done : summary.errors)
            .append(removed.message());
    }
    for (const QString &agent : agents) {
        const QString name = lastPathComponent(agent);
        // Only the user's own agents: a system unit is never stopped or moved.
        if (!items.isUserAgent(agent)) {
            summary.errors.append(QStringLiteral("Could not trash ") + name
                                  + QStringLiteral(": it is not one of your own background items."));
            continue;
        }
        items.stopAgent(agent);
        summary.trash(agent, name);
    }
    for (const QString &helper : helpers) {
        items.removeLoginItemsOf(helper);
        summary.trash(helper, lastPathComponent(helper));
    }
    return summary.result(QStringLiteral("Nothing was removed."));
}

} // namespace OrphanBackgroundRemoval
