#pragma once
#include "model/SidebarFilter.h"
#include "model/ToolInventory.h"
#include "views/panes/tools/ToolEntryPresenter.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The version managers list and its detail column: which entries show, in
// which sections, which rows carry a menu, and which entry the detail shows.
namespace ToolsPresenter {

// The inventory's entries in its order; under a `tool` filter only that one.
QList<ToolInventoryEntry> visibleToolEntries(const QList<ToolInventoryEntry> &entries, const SidebarFilter &filter);

enum class Group { needed, inUse, notNeeded };
// None for an entry that is neither installed nor pinned.
std::optional<Group> groupOf(const ToolInventoryEntry &entry);
QString groupTitle(Group group, int count);

struct Row {
    enum class Kind { section, entry };
    Kind kind = Kind::entry;
    QString title;            // section: its counted title
    ToolInventoryEntry entry; // kind entry
    Group group = Group::needed;
};

struct ListPlan {
    bool showsEmptyState = false;
    bool notKept = false; // the empty state says the last scan did not keep the entries
    QList<Row> rows;
};
// `notKept`: the last scan was restored and its entries were not kept.
ListPlan content(const QList<ToolInventoryEntry> &visible, bool isScanning, bool notKept = false);

QString emptyTitle();
QString emptySymbol();
QString emptyMessage();

// The menu of a "no project needs them" row: the official uninstall, and for
// an orphan its folders to trash; empty for the other rows and for an entry
// offering neither.
struct MenuItem {
    enum class Action { uninstall, trashData, divider };
    Action action = Action::divider;
    QString title;

    bool operator==(const MenuItem &) const = default;
};
QList<MenuItem> menu(const ToolInventoryEntry &entry, const ToolEntryPresenter::EntryFacts &facts);

// The detail column: the selected entry, else the `tool` filter's, else the
// placeholder.
using EntryLookup = std::function<std::optional<ToolInventoryEntry>(const QString &id)>;
std::optional<ToolInventoryEntry> detailEntry(const std::optional<QString> &toolSelection,
                                              const SidebarFilter &filter, const EntryLookup &lookup);
QString placeholderTitle();
QString placeholderSymbol();
QString placeholderMessage();

// Which of the detail's four callbacks the window gives.
struct CallbacksGiven {
    bool uninstall = false;
    bool trashData = false;
    bool removeRuntime = true;
    bool trashRuntime = true;

    bool operator==(const CallbacksGiven &) const = default;
};
CallbacksGiven callbacksGiven(const ToolInventoryEntry &entry, const ToolEntryPresenter::EntryFacts &facts);

} // namespace ToolsPresenter
