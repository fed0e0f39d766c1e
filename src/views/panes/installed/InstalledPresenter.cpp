/*
 * Works out what the list says, without drawing anything or keeping state between calls. content()
 * chooses between an empty state, a no-matches row and grouped item rows; the items come from
 * shownItems(), which filters and sorts before the grouping, so the sort applies inside each
 * section. row() turns one item into display values, joining its chips and hint, and scales its
 * bar against a maximum that barMaximum() takes from the shown list.
 */
#include "views/panes/installed/InstalledPresenter.h"

#include "design/QBColor.h"
#include "model/RuntimeFamily.h"
#include "platform/Format.h"
#include "platform/PlatformTerms.h"
#include "views/shared/InstalledItemPresenter.h"
#include "views/shared/ListOrderings.h"
#include "views/shared/NotKeptState.h"

#include <map>

namespace InstalledPresenter {

namespace {

// Sets the order of the language sections and of the summary. An item whose family isn't listed
// here would get no section under the interpreters scope and wouldn't be counted.
constexpr InstalledRuntimeFamily families[] = {
    InstalledRuntimeFamily::python, InstalledRuntimeFamily::r,    InstalledRuntimeFamily::ruby,
    InstalledRuntimeFamily::node,   InstalledRuntimeFamily::java, InstalledRuntimeFamily::go,
    InstalledRuntimeFamily::rust,   InstalledRuntimeFamily::php,  InstalledRuntimeFamily::otherLang};

struct SourceSection {
    InstalledSource source;
    const char16_t *title;
};
// Section order for the scopes other than interpreters; an item whose source has no entry here
// would be left out of the rows.
constexpr SourceSection sourceSections[] = {{InstalledSource::application, u"Applications"},
                                            {InstalledSource::homebrewCask, u"Homebrew Casks"},
                                            {InstalledSource::homebrewFormula, u"Homebrew Formulas"},
                                            {InstalledSource::localTool, u"Local tools"}};

bool kept(const InstalledItem &item, InstalledListScope scope)
{
    // There is no default, so a compiler can warn about a scope that isn't handled; the last case
    // breaks to the final return, which gives every path a value. The other switches here follow
    // the same pattern.
    switch (scope) {
    case InstalledListScope::all: return true;
    case InstalledListScope::interpreters: return item.runtimeFamily().has_value();
    case InstalledListScope::reclaimable: break;
    }
    return item.safeCleanupBytes() > 0;
}

QString noMatchesMessage(InstalledListScope scope)
{
    switch (scope) {
    case InstalledListScope::interpreters:
        return QStringLiteral("No Python / Ruby / Node / Java (etc.) installs in this list. Use Find in the sidebar "
                              "for a name search.");
    case InstalledListScope::reclaimable:
        return QStringLiteral("No installs with Safe regenerable reclaim right now. Try All, or Find an app by name in "
                              "the sidebar.");
    case InstalledListScope::all: break;
    }
    return QStringLiteral("Try All, or use Find in the sidebar for a name / path search.");
}

} // namespace

QString scopeLabel(InstalledListScope scope)
{
    switch (scope) {
    case InstalledListScope::all: return QStringLiteral("All");
    case InstalledListScope::interpreters: return QStringLiteral("Interpreters");
    case InstalledListScope::reclaimable: break;
    }
    return QStringLiteral("Safe reclaim");
}

QString sortLabel(InstalledListSort sort)
{
    switch (sort) {
    case InstalledListSort::size: return QStringLiteral("Size");
    case InstalledListSort::name: return QStringLiteral("Name");
    case InstalledListSort::reclaimable: break;
    }
    return QStringLiteral("Reclaim");
}

QList<InstalledItem> shownItems(const QList<InstalledItem> &visible, InstalledListScope scope, InstalledListSort sort)
{
    QList<InstalledItem> shown;
    for (const InstalledItem &item : visible)
        if (kept(item, scope))
            shown.append(item);
    ListOrderings::sortInstalledItems(shown, sort);
    return shown;
}

qint64 barMaximum(const QList<InstalledItem> &shown)
{
    qint64 largest = 0;
    for (const InstalledItem &item : shown)
        largest = std::max(largest, ListOrderings::installedFootprint(item));
    // The floor of 1 keeps the result usable as a divisor for an empty list or one whose
    // footprints are all zero.
    return largest < 2 ? 1 : largest;
}

QString languageSummary(const QList<InstalledItem> &visible)
{
    std::map<InstalledRuntimeFamily, int> counts;
    for (const InstalledItem &item : visible)
        if (const auto family = item.runtimeFamily())
            ++counts[*family];
    QStringList parts;
    // Walks the fixed family order rather than the map's, which would follow the enum values, and
    // skips families without a count.
    for (const InstalledRuntimeFamily family : families)
        if (const auto it = counts.find(family); it != counts.end())
            parts.append(QString::number(it->second) + QLatin1Char(' ') + InstalledRuntimeFamilies::label(family));
    return parts.join(QStringLiteral(" · "));
}

QString countText(qsizetype shown) { return QString::number(shown) + QStringLiteral(" shown"); }

QList<Chip> chips(const InstalledItem &item)
{
    QList<Chip> list;
    // An unknown value counts as false, so it brings neither the dependency chip nor the
    // dependency tooltip.
    const bool dependency = item.brewInstalledAsDependency.value_or(false);
    if (const auto family = item.runtimeFamily()) {
        const QString f = InstalledRuntimeFamilies::label(*family);
        list.append({f, Tone::accent,
                     dependency ? QStringLiteral("Homebrew ") + f
                                      + QStringLiteral(" formula — usually a dependency of another brew package, not "
                                                       "your project version manager")
                                : QStringLiteral("Homebrew ") + f
                                      + QStringLiteral(" formula (Cellar). Project versions may still be managed by "
                                                       "mise / nvm / etc. under Version managers.")});
    }
    // Dependency wins when both flags are set, so a row never carries both this chip and the
    // requested one.
    if (dependency)
        list.append({QStringLiteral("dependency"), Tone::review,
                     QStringLiteral("Brew installed this to satisfy another formula — not the same as mise/rbenv/nvm "
                                    "managing project runtimes")});
    else if (item.brewInstalledOnRequest.value_or(false))
        list.append({QStringLiteral("requested"), Tone::accent,
                     QStringLiteral("Installed on request (brew install), not only as a dependency")});
    if (!item.brewDependents.isEmpty())
        list.append({QStringLiteral("needed by %1").arg(item.brewDependents.size()), Tone::review,
                     QStringLiteral("Still required by other Homebrew formulas")});
    if (item.brewLatestVersion)
        list.append({QStringLiteral("update ") + *item.brewLatestVersion, Tone::review,
                     QStringLiteral("Homebrew current version is not installed")});
    // One pin reads "1 pin", three read "3 pins", and none gives no chip.
    if (const auto pins = item.brewProjectPins.size(); pins > 0)
        list.append({QStringLiteral("%1 pin%2").arg(pins).arg(pins == 1 ? QString() : QStringLiteral("s")),
                     Tone::accent, QStringLiteral("Projects appear to pin this tool / version family")});
    if (const auto parts = item.cleanupSuggestions.size(); parts > 0)
        list.append({countedWord(parts, QStringLiteral("part")) + QStringLiteral(" to reclaim"), Tone::safe,
                     item.source == InstalledSource::homebrewFormula || item.source == InstalledSource::homebrewCask
                         ? QStringLiteral("Older Homebrew versions you can pick to reclaim")
                         : QStringLiteral("Parts of its data you can pick to reclaim")});
    return list;
}

// Picks one line by priority: safe reclaim, the brew reason, an available update, the last use,
// then the source's title. An item with 1 safe byte and a newer brew version therefore shows the
// reclaim, while the update still appears as a chip. The last two cases return early, as there the
// last use is either the text itself or unknown.
Hint hint(const InstalledItem &item)
{
    Hint h;
    if (const qint64 safe = item.safeCleanupBytes(); safe >= 1) {
        h = {QStringLiteral("Safe reclaim ") + formatByteCount(safe), Tone::safe, std::nullopt};
    } else if (const auto reason = item.brewReasonText()) {
        h = {*reason, Tone::secondary, std::nullopt};
    } else if (item.brewLatestVersion) {
        h = {QStringLiteral("Update available ") + *item.brewLatestVersion, Tone::review, std::nullopt};
    } else if (const auto label = item.lastUsedLabel()) {
        return {*label, Tone::secondary, std::nullopt};
    } else {
        return {InstalledItemPresenter::sourceLook(item.source).title, Tone::tertiary, std::nullopt};
    }
    // Only the first three hints leave room for the last use.
    h.lastUsed = item.lastUsedLabel();
    return h;
}

RowPlan row(const InstalledItem &item, qint64 maxBytes, QBIconCache &icons)
{
    RowPlan plan;
    plan.id = item.id;
    plan.title = item.displayName;
    // An empty description is treated like a missing one, so the plan's optional stays unset.
    if (item.brewDescription && !item.brewDescription->isEmpty())
        plan.description = item.brewDescription;
    plan.path = item.primaryPath;
    plan.iconPath = InstalledItemPresenter::iconPath(item, icons);
    plan.symbol = InstalledItemPresenter::sourceLook(item.source).symbol;
    plan.hasRemover = !item.uninstallers.isEmpty();
    plan.chips = chips(item);
    plan.hint = hint(item);
    const qint64 footprint = ListOrderings::installedFootprint(item);
    plan.sizeText = formatByteCount(footprint);
    // Converted to double first, since integer division would give 0 for any row below the
    // maximum: a footprint of 300 against 1200 gives 0.25. The result stays at or below 1 as long
    // as maxBytes is the barMaximum() of a list containing this item.
    plan.fraction = double(footprint) / double(maxBytes >= 2 ? maxBytes : 1);
    plan.barTone = item.safeCleanupBytes() >= 1 ? Tone::safe : Tone::accent;
    return plan;
}

QList<Row> content(const Inputs &in)
{
    using Kind = Row::Kind;
    // The message is chosen in order: a list not kept from the last scan says so even if a scan
    // has finished, then a finished scan reports finding nothing, and only without either is the
    // user asked to scan. With notKept false and scanned true, for instance, the last field is
    // false and no button is offered.
    if (in.visible.isEmpty() && !in.isScanning)
        return {Row{Kind::emptyState, QStringLiteral("Installed apps"), QStringLiteral("app.badge.checkmark"),
                    in.notKept  ? NotKeptState::kMessage
                    : in.scanned ? nothingFoundMessage(in.searchedPlaces)
                                 : QStringLiteral("Start a scan to list Applications, Homebrew installs, and local "
                                                  "tools with reclaimable leftovers."),
                    {}, !in.notKept && !in.scanned}};
    const QList<InstalledItem> shown = shownItems(in.visible, in.scope, in.sort);
    if (shown.isEmpty())
        return {Row{Kind::noMatches, QStringLiteral("No matches"), QStringLiteral("line.3.horizontal.decrease.circle"),
                    noMatchesMessage(in.scope), {}}};
    QList<Row> rows;
    // A group without members is left out; `title` gets the member count.
    auto group = [&](const auto &title, const auto &keep) {
        QList<Row> members;
        // Each group goes through the whole sorted list again, which keeps the sort order within
        // the group at the cost of one pass per section.
        for (const InstalledItem &item : shown)
            if (keep(item))
                members.append(Row{Kind::item, {}, {}, {}, item});
        if (members.isEmpty())
            return;
        // Added only after the members are collected, since the title may need their count.
        rows.append(Row{Kind::section, title(members.size()), {}, {}, {}});
        rows.append(members);
    };
    if (in.scope == InstalledListScope::interpreters) {
        // Items A (Python), B (Node) and C (Python), sorted in that order, become a Python header
        // ending in "(2)", A, C, a Node header ending in "(1)" and B, so the family order outranks
        // the sort. kept() has already dropped items without a family.
        for (const InstalledRuntimeFamily family : families)
            group([family](qsizetype n) { return InstalledRuntimeFamilies::label(family) + QStringLiteral(" (%1)").arg(n); },
                  [family](const InstalledItem &item) { return item.runtimeFamily() == family; });
    } else {
        // These titles ignore the count, and items with a language sit under their source like the
        // others.
        for (const SourceSection &section : sourceSections)
            group([&section](qsizetype) { return QString::fromUtf16(section.title); },
                  [&section](const InstalledItem &item) { return item.source == section.source; });
    }
    return rows;
}

QString nothingFoundMessage(const QStringList &places)
{
    return QStringLiteral("No Flatpak applications, AppImages, Homebrew installs or local tools were found in ")
         + places.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QList<MenuItem> menu(const InstalledItem &item, bool brewRunning)
{
    using Action = MenuItem::Action;
    // Reveal and ignore are offered for each item; the entries after them depend on it. A new
    // action also needs a case in the pane's contextMenuFor(), or its run function stays empty.
    QList<MenuItem> items{{Action::reveal, PlatformTerms::showInFileManager, QStringLiteral("installed.menu.reveal")},
                          {Action::ignore, QStringLiteral("Ignore"), QStringLiteral("installed.menu.ignore")}};
    const bool remover = !item.uninstallers.isEmpty();
    // A running brew disables the entry but leaves it in the menu, whichever uninstaller comes
    // first.
    if (remover)
        items.append({Action::uninstaller, QStringLiteral("Remove… (") + item.uninstallers.first().label
                                               + QStringLiteral(")"),
                      QStringLiteral("installed.menu.remove"), !brewRunning});
    // The last argument is true only when a remove entry stands above this one.
    if (InstalledItemPresenter::installTrash(item) != InstalledItemPresenter::InstallTrash::none)
        items.append({Action::trashInstall, InstalledItemPresenter::trashInstallTitle,
                      QStringLiteral("installed.menu.trashInstall"), true, true, remover});
    return items;
}

QColor color(Tone tone)
{
    switch (tone) {
    case Tone::safe: return QBColor::safe();
    case Tone::secondary: return QBColor::secondaryText();
    case Tone::review: return QBColor::review();
    // Derived from the secondary text colour at 70% opacity, so this tone follows any change to
    // that colour.
    case Tone::tertiary: return QBColor::withOpacity(QBColor::secondaryText(), 0.7);
    case Tone::accent: break;
    }
    return QBColor::accent();
}

} // namespace InstalledPresenter
