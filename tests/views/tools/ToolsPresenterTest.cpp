/*
 * Checks the decisions behind the version manager list and its detail pane without any widgets:
 * which entries a filter lets through, how they are grouped, what a row's menu offers and which
 * entry the detail shows. describe() and titles() flatten the presenter's answers into string
 * lists, so one comparison covers order, grouping and wording. The menu and callback tests pair an
 * entry with separately built facts, since both together decide what is offered.
 */
#include "ToolTestData.h"
#include "views/panes/tools/ToolsPresenter.h"

#include <gtest/gtest.h>

using namespace ToolsPresenter;
using namespace ToolTestData;
using ToolEntryPresenter::EntryFacts;

namespace {

// The empty state comes first as "empty", then the rows in order: a section as "section:" plus its
// title, an entry as its id. notKept is not written out, so the tests read it from the plan
// itself.
QStringList describe(const ListPlan &plan)
{
    QStringList out;
    if (plan.showsEmptyState)
        out << QStringLiteral("empty");
    for (const Row &row : plan.rows)
        out << (row.kind == Row::Kind::section ? QStringLiteral("section:") + row.title : row.entry.id);
    return out;
}

QStringList titles(const QList<MenuItem> &items)
{
    QStringList out;
    for (const MenuItem &item : items)
        out << (item.action == MenuItem::Action::divider ? QStringLiteral("---") : item.title);
    return out;
}

// Differs from orphanNvm() only in its id and its pin, so a different menu or set of callbacks can
// only come from those.
ToolInventoryEntry pinnedInstalledNvm()
{
    ToolInventoryEntry e = orphanNvm();
    e.id = QStringLiteral("nvm-pinned");
    e.pins = {pin(ToolManager::nvm, QStringLiteral("node"), QStringLiteral("20"), QStringLiteral("blog"))};
    return e;
}

} // namespace

TEST(ToolsList, VisibleEntriesFollowTheToolFilter)
{
    const QList<ToolInventoryEntry> all = {orphanNvm(), pinnedPyenv(), condaWithEnvs()};
    EXPECT_EQ(visibleToolEntries(all, SidebarFilter::tools()), all);
    EXPECT_EQ(visibleToolEntries(all, SidebarFilter::allLarge()), all);
    // A tool filter narrows the list to the entry with that id; an id that matches nothing gives
    // an empty list, not the whole one.
    EXPECT_EQ(visibleToolEntries(all, SidebarFilter::tool(QStringLiteral("pyenv"))), QList{pinnedPyenv()});
    EXPECT_TRUE(visibleToolEntries(all, SidebarFilter::tool(QStringLiteral("mise"))).isEmpty());
}

TEST(ToolsList, GroupsWithCountedTitlesAndTheEmptyState)
{
    ToolInventoryEntry secondOrphan = entry(ToolManager::rbenv, true);
    // The input mixes the three groups. Each entry lands in one of them (2 + 1 + 2 = 5), and the
    // input order holds within a group: pyenv before nvm-pinned, nvm before rbenv.
    const QList<ToolInventoryEntry> all = {orphanNvm(), pinnedPyenv(), condaWithEnvs(), pinnedInstalledNvm(),
                                           secondOrphan};
    EXPECT_EQ(describe(content(all, false)),
              QStringList({"section:Needed by projects (2)", "pyenv", "nvm-pinned",
                           "section:Installed \u2014 envs / versions in use (1)", "conda",
                           "section:Installed \u2014 no project needs them (2)", "nvm", "rbenv"}));
    // An empty group shows no section.
    EXPECT_EQ(describe(content({condaWithEnvs()}, false)),
              QStringList({"section:Installed \u2014 envs / versions in use (1)", "conda"}));
    EXPECT_EQ(describe(content({}, false)), QStringList{"empty"});
    EXPECT_TRUE(describe(content({}, true)).isEmpty()); // a running scan keeps an empty list empty
    // The third argument says the last list was not kept. It counts only with nothing to show and
    // no scan running: a scan or a single entry turns it off.
    EXPECT_TRUE(content({}, false, true).notKept);
    EXPECT_FALSE(content({}, true, true).notKept);
    EXPECT_FALSE(content({condaWithEnvs()}, false, true).notKept);
    EXPECT_EQ(emptyTitle(), QStringLiteral("No version managers found"));
}

TEST(ToolsList, MenusOnlyForRowsNoProjectNeeds)
{
    EntryFacts both;
    both.preferredUninstall = rustupSelfUninstall();
    both.trashablePaths = {QStringLiteral("/home/u/.cargo")};
    EntryFacts commandOnly;
    commandOnly.preferredUninstall = ToolPreferredUninstall::brew(QStringLiteral("nvm"));
    EntryFacts pathsOnly;
    pathsOnly.trashablePaths = {QStringLiteral("/home/u/.nvm")};

    struct Case {
        const char *name;
        ToolInventoryEntry entry;
        EntryFacts facts;
        QStringList items;
    };
    // The command's title comes from the facts, not the entry: orphanNvm() with the rustup facts
    // offers the rustup command. The divider appears only between two items, and a pin or named
    // envs empty the menu whatever the facts hold.
    const QList<Case> cases = {
        {"command and folders", orphanNvm(), both, {"Remove\u2026 (rustup self uninstall)", "---", "Move data to Trash\u2026"}},
        {"command only", orphanNvm(), commandOnly, {"Remove\u2026 (brew uninstall nvm)"}},
        {"folders only", orphanNvm(), pathsOnly, {"Move data to Trash\u2026"}},
        {"neither", orphanNvm(), {}, {}},
        {"pinned", pinnedInstalledNvm(), both, {}},
        {"pinned, not installed", pinnedPyenv(), both, {}},
        {"conda with named envs", condaWithEnvs(), both, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(titles(menu(c.entry, c.facts)), c.items);
    }
    EXPECT_EQ(menu(orphanNvm(), both).first().action, MenuItem::Action::uninstall);
    EXPECT_EQ(menu(orphanNvm(), both).last().action, MenuItem::Action::trashData);
}

TEST(ToolsDetailPane, FallsBackFromSelectionToFilterToPlaceholder)
{
    const QList<ToolInventoryEntry> all = {orphanNvm(), pinnedPyenv()};
    const EntryLookup lookup = [&](const QString &id) -> std::optional<ToolInventoryEntry> {
        for (const ToolInventoryEntry &e : all)
            if (e.id == id)
                return e;
        return std::nullopt;
    };
    const auto idOf = [&](const std::optional<QString> &selection, const SidebarFilter &filter) {
        const auto entry = detailEntry(selection, filter, lookup);
        return entry ? entry->id : QStringLiteral("placeholder");
    };
    // A selection that is found wins over the filter. A stale or absent one falls back to the
    // filter's tool, and if that is unknown too, or the filter names no tool, the placeholder
    // stays.
    EXPECT_EQ(idOf(QStringLiteral("nvm"), SidebarFilter::tool(QStringLiteral("pyenv"))), "nvm");
    EXPECT_EQ(idOf(QStringLiteral("gone"), SidebarFilter::tool(QStringLiteral("pyenv"))), "pyenv");
    EXPECT_EQ(idOf(std::nullopt, SidebarFilter::tool(QStringLiteral("pyenv"))), "pyenv");
    EXPECT_EQ(idOf(QStringLiteral("gone"), SidebarFilter::tool(QStringLiteral("gone too"))), "placeholder");
    EXPECT_EQ(idOf(std::nullopt, SidebarFilter::tools()), "placeholder");
    EXPECT_EQ(placeholderTitle(), QStringLiteral("Select a version manager"));
}

TEST(ToolsDetailPane, CallbacksGivenPerEntry)
{
    EntryFacts both;
    both.preferredUninstall = rustupSelfUninstall();
    both.trashablePaths = {QStringLiteral("/home/u/.cargo")};
    EntryFacts pathsOnly;
    pathsOnly.trashablePaths = both.trashablePaths;
    EntryFacts commandOnly;
    commandOnly.preferredUninstall = both.preferredUninstall;
    struct Case {
        const char *name;
        ToolInventoryEntry entry;
        EntryFacts facts;
        CallbacksGiven given;
    };
    // The first flag follows the uninstall command and the second the folders, and both are false
    // for a pinned entry or one with named envs. The last two stay true in all five cases.
    const QList<Case> cases = {
        {"orphan with command and folders", orphanNvm(), both, {true, true, true, true}},
        {"orphan with folders only", orphanNvm(), pathsOnly, {false, true, true, true}},
        {"orphan with command only", orphanNvm(), commandOnly, {true, false, true, true}},
        {"pinned", pinnedInstalledNvm(), both, {false, false, true, true}},
        {"conda with named envs", condaWithEnvs(), both, {false, false, true, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(callbacksGiven(c.entry, c.facts), c.given);
    }
}
