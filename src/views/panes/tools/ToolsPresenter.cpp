/*
 * Holds the rules of the version managers list and its detail column as functions of their
 * arguments, without widgets or stored state. The inventory is first narrowed by the sidebar
 * filter, then content() sorts the visible entries into sections with the help of groupOf. That
 * same grouping decides in menu() whether a row offers actions, so changing it affects both the
 * sections and the menus.
 */
#include "views/panes/tools/ToolsPresenter.h"

namespace ToolsPresenter {

using ToolEntryPresenter::EntryFacts;

QList<ToolInventoryEntry> visibleToolEntries(const QList<ToolInventoryEntry> &entries, const SidebarFilter &filter)
{
    if (filter.filterCase() != SidebarFilter::Case::tool)
        return entries;
    QList<ToolInventoryEntry> out;
    for (const ToolInventoryEntry &entry : entries)
        if (entry.id == filter.text())
            out.append(entry);
    return out;
}

// The order of the tests sets the priority. A pinned manager counts as needed even if it is not
// installed, and an installed one with both a pin and a runtime in use is still listed under
// needed.
std::optional<Group> groupOf(const ToolInventoryEntry &entry)
{
    if (!entry.pins.isEmpty())
        return Group::needed;
    if (!entry.isInstalled)
        return std::nullopt;
    if (entry.hasNamedCondaEnvironments() || entry.hasRuntimeInUse())
        return Group::inUse;
    return Group::notNeeded;
}

QString groupTitle(Group group, int count)
{
    const QString n = QString::number(count);
    switch (group) {
    case Group::needed: return QStringLiteral("Needed by projects (") + n + QLatin1Char(')');
    case Group::inUse: return QStringLiteral("Installed \u2014 envs / versions in use (") + n + QLatin1Char(')');
    case Group::notNeeded: return QStringLiteral("Installed \u2014 no project needs them (") + n + QLatin1Char(')');
    }
    return {};
}

ListPlan content(const QList<ToolInventoryEntry> &visible, bool isScanning, bool notKept)
{
    ListPlan plan;
    // An empty list during a scan shows neither empty page, since entries may still arrive. Once
    // the scan is over, notKept picks which of the two messages applies.
    if (visible.isEmpty()) {
        plan.showsEmptyState = !isScanning;
        plan.notKept = plan.showsEmptyState && notKept;
        return plan;
    }
    // Sections follow this fixed order, and entries keep the inventory's order within them. Two
    // pinned managers and one unneeded one give five rows: a header with (2), two entries, a
    // header with (1) and one entry. Entries without a group match no section and are left out.
    for (const Group group : {Group::needed, Group::inUse, Group::notNeeded}) {
        QList<Row> rows;
        for (const ToolInventoryEntry &entry : visible)
            if (groupOf(entry) == group)
                rows.append(Row{Row::Kind::entry, QString(), entry, group});
        if (rows.isEmpty())
            continue;
        plan.rows.append(Row{Row::Kind::section, groupTitle(group, int(rows.size())), {}, group});
        plan.rows.append(rows);
    }
    return plan;
}

QString emptyTitle() { return QStringLiteral("No version managers found"); }
QString emptySymbol() { return QStringLiteral("shippingbox"); }
QString emptyMessage()
{
    return QStringLiteral(
        "Looks for mise, asdf, nvm, rbenv, pyenv, rustup, and project pins like mise.toml or .ruby-version.");
}

QList<MenuItem> menu(const ToolInventoryEntry &entry, const EntryFacts &facts)
{
    QList<MenuItem> items;
    // An entry without a group also differs from notNeeded, so it gets an empty menu too.
    if (groupOf(entry) != Group::notNeeded)
        return items;
    if (ToolEntryPresenter::offersUninstall(entry, facts))
        items << MenuItem{MenuItem::Action::uninstall,
                          QStringLiteral("Remove\u2026 (") + facts.preferredUninstall->commandText() + QLatin1Char(')')};
    if (ToolEntryPresenter::offersTrashData(entry, facts)) {
        // The divider is added between two items, so a menu with the trash item alone does not
        // start with a line.
        if (!items.isEmpty())
            items << MenuItem{MenuItem::Action::divider, QString()};
        items << MenuItem{MenuItem::Action::trashData, QStringLiteral("Move data to Trash\u2026")};
    }
    return items;
}

std::optional<ToolInventoryEntry> detailEntry(const std::optional<QString> &toolSelection,
                                              const SidebarFilter &filter, const EntryLookup &lookup)
{
    // A selected id that the lookup no longer finds falls through to the filter instead of ending
    // in the placeholder at once.
    if (toolSelection)
        if (auto entry = lookup(*toolSelection))
            return entry;
    if (filter.filterCase() == SidebarFilter::Case::tool)
        if (auto entry = lookup(filter.text()))
            return entry;
    return std::nullopt;
}

QString placeholderTitle() { return QStringLiteral("Select a version manager"); }
QString placeholderSymbol() { return QStringLiteral("shippingbox"); }
QString placeholderMessage() { return QStringLiteral("See which projects pin mise, nvm, rbenv, and other toolchains."); }

CallbacksGiven callbacksGiven(const ToolInventoryEntry &entry, const EntryFacts &facts)
{
    CallbacksGiven given;
    given.uninstall = ToolEntryPresenter::offersUninstall(entry, facts);
    given.trashData = ToolEntryPresenter::offersTrashData(entry, facts);
    return given;
}

} // namespace ToolsPresenter
