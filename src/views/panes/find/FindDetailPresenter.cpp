/*
 * Decides which detail a selected hit gets and composes the texts for it, working on plain values
 * without widgets or stored state. choose tries the cases in a fixed order and falls through
 * whenever the item a hit names is no longer in its list. generic then describes a hit from its
 * own fields, adding the folder's explanation for space hits.
 */
#include "views/panes/find/FindDetailPresenter.h"

#include "design/QBColor.h"

namespace FindDetailPresenter {

namespace {

// Returns a copy of the first match, so the result does not point into the list.
template <typename Item, typename Id>
std::optional<Item> itemWithId(const QList<Item> &items, const Id &id)
{
    for (const Item &item : items)
        if (item.id == id)
            return item;
    return std::nullopt;
}

} // namespace

Choice choose(const Inputs &inputs)
{
    Choice choice;
    if (!inputs.searchSelection)
        return choice;
    // A selection whose id is no longer among the hits counts as no selection and yields the
    // placeholder.
    const std::optional<GlobalSearchHit> hit = itemWithId(inputs.hits, *inputs.searchSelection);
    if (!hit)
        return choice;
    choice.hit = hit;

    // This test ignores the hit's kind, so any hit naming a present finding shows that finding. If
    // the finding is gone the later cases still get their turn: an insight hit can go on to show
    // its insight.
    if (hit->findingId) {
        if (const auto finding = itemWithId(inputs.findings, *hit->findingId)) {
            choice.kind = Choice::Kind::finding;
            choice.finding = finding;
            return choice;
        }
    }
    using Kind = GlobalSearchHit::Kind;
    // The function is tested last and called only inside, so the list of installs is built for
    // install hits alone.
    if (hit->kind == Kind::installed && hit->installedItemId && inputs.visibleInstalledItems) {
        if (const auto item = itemWithId(inputs.visibleInstalledItems(), *hit->installedItemId)) {
            choice.kind = Choice::Kind::installed;
            choice.item = item;
            return choice;
        }
    }
    if (hit->kind == Kind::insight && hit->insightId) {
        if (const auto insight = itemWithId(inputs.insights, *hit->insightId)) {
            if (inputs.findingForInsight) {
                if (const auto finding = inputs.findingForInsight(*insight)) {
                    // An insight backed by a finding is reported purely as a finding;
                    // choice.insight stays empty.
                    choice.kind = Choice::Kind::finding;
                    choice.finding = finding;
                    return choice;
                }
            }
            choice.kind = Choice::Kind::insight;
            choice.insight = insight;
            return choice;
        }
    }
    // The hit exists but no case above found its item.
    choice.kind = Choice::Kind::generic;
    return choice;
}

FindPresenter::Placeholder placeholder()
{
    return {QStringLiteral("Select a Find result"), QStringLiteral("magnifyingglass"),
            QStringLiteral("Matches cover findings, Biggest wins, Space map, installs, personal files, tools, and "
                           "projects.")};
}

QString stripText(GlobalSearchHit::Kind kind)
{
    return QStringLiteral("Find \u00B7 ") + FindPresenter::kindStyle(kind).label;
}

GenericPlan generic(const GlobalSearchHit &hit, const QList<SpaceBucket> &spaceRoots)
{
    const FindPresenter::KindStyle style = FindPresenter::kindStyle(hit.kind);
    GenericPlan plan;
    plan.hero.title = hit.title;
    plan.hero.subtitle = hit.subtitle;
    plan.hero.systemImage = style.symbol;
    plan.hero.color = QBColor::accent();
    plan.hero.sizeText = FindPresenter::sizeText(hit.size);
    plan.hero.chip = style.label;
    plan.hero.chipImage = QStringLiteral("magnifyingglass");
    plan.hero.chipColor = QBColor::accent();
    plan.path = hit.path;
    // Both texts stay unset for other kinds and for a folder missing from the map, and
    // FindHitDetail then leaves out their panels.
    if (hit.kind == GlobalSearchHit::Kind::space && hit.spaceBucketId) {
        if (const auto bucket = SpaceBucket::find(spaceRoots, *hit.spaceBucketId)) {
            plan.why = bucket->reason;
            plan.how = bucket->actionHint;
        }
    }
    return plan;
}

} // namespace FindDetailPresenter
