/*
 * Turns a Finding into what list rows and context menus show, with no painting and no state of its
 * own. A row takes its symbol, well colour and safety chip from one safety look, while the caller
 * says which chips to include. The menu relies on the whole-folder Trash test, so a finding that
 * fails it gets no Trash item.
 */
#include "views/shared/FindingRowPresenter.h"

#include "design/QBColor.h"
#include "platform/Format.h"
#include "platform/PlatformTerms.h"

namespace FindingRowPresenter {

SafetyLook safetyLook(Safety safety)
{
    switch (safety) {
    case Safety::safeRegenerable:
        return {QStringLiteral("checkmark.shield"), QStringLiteral("Safe"), QBColor::safe()};
    case Safety::review:
        return {QStringLiteral("exclamationmark.triangle"), QStringLiteral("Review"), QBColor::review()};
    case Safety::doNotTouch:
        // Do not touch leaves the switch and shares the return below, so a value outside the cases
        // would also show as Protected.
        break;
    }
    return {QStringLiteral("hand.raised"), QStringLiteral("Protected"), QBColor::danger()};
}

RowPlan row(const Finding &finding, qint64 maxBytes, bool showSafety, bool showCategory)
{
    const SafetyLook look = safetyLook(finding.safety);
    RowPlan plan;
    plan.id = finding.id;
    plan.title = finding.displayTitle();
    plan.summary = finding.childSummary();
    plan.symbol = look.symbol;
    plan.wellColor = look.color;
    if (showSafety)
        plan.chips.append({look.chipTitle, look.color});
    if (showCategory)
        plan.chips.append({Finding::categoryTitle(finding.category), QBColor::forCategory(finding.category)});
    // Keeps the divisor from being zero when maxBytes is 0. A 300-byte finding against a maxBytes
    // of 1200 gives 0.25; one larger than maxBytes gives more than 1.
    const double scale = maxBytes >= 2 ? double(maxBytes) : 1.0;
    plan.fraction = double(finding.size) / scale;
    plan.sizeText = formatByteCount(finding.size);
    return plan;
}

bool showsSafety(const SidebarFilter &filter)
{
    // A list filtered by safety would repeat the same chip on its rows; safeJunk drops it too.
    const auto c = filter.filterCase();
    return c != SidebarFilter::Case::safety && c != SidebarFilter::Case::safeJunk;
}

bool showsCategory(const SidebarFilter &filter) { return filter.filterCase() != SidebarFilter::Case::category; }

bool isWholeFolderKept(const QString &ruleId)
{
    return ruleId == QLatin1String("system.orphan_background_items") || ruleId == QLatin1String("brew.orphan_etc");
}

bool offersWholeTrash(const Finding &finding, const TrashRefusalTable &refusals)
{
    // All three tests must pass; with the default empty table only the safety and the rule id
    // decide.
    return finding.safety != Safety::doNotTouch && !isWholeFolderKept(finding.ruleId)
        && !refusals.contains(finding.path);
}

QList<MenuItem> menu(const Finding &finding, bool reclaimShellRunning, const TrashRefusalTable &refusals)
{
    QList<MenuItem> items;
    items.append({MenuItem::Action::reveal, PlatformTerms::showInFileManager, QStringLiteral("finding.menu.reveal")});
    items.append({MenuItem::Action::ignore, QStringLiteral("Ignore"), QStringLiteral("finding.menu.ignore")});
    const bool trash = offersWholeTrash(finding, refusals);
    // With an official remover, that comes first and Trash follows as a second choice with its own
    // wording; without one, Trash takes the plain title. The remover item stays in the menu while
    // a remover is running, but its last argument turns false.
    if (finding.reclaimShell) {
        items.append({MenuItem::Action::officialRemover,
                      QStringLiteral("Remove… (") + finding.reclaimShell->label + QLatin1Char(')'),
                      QStringLiteral("finding.menu.remove"), !reclaimShellRunning});
        if (trash)
            items.append({MenuItem::Action::trash, QStringLiteral("Move folder to Trash…"),
                           QStringLiteral("finding.menu.trash"), true, true, true});
    } else if (trash) {
        items.append({MenuItem::Action::trash, QStringLiteral("Move to Trash…"), QStringLiteral("finding.menu.trash"),
                       true, true});
    }
    return items;
}

} // namespace FindingRowPresenter
