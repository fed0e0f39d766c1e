/*
 * Checks the sort orders used for the tool inventory: managers, entries, pins, runtimes and conda
 * environments. The sorts work in place, so the tests build a shuffled list, sort it and compare
 * names or ids with the expected sequence. Case counts when managers are ordered by display name
 * but not for projects, tools or environments. Several inputs contain items that compare equal,
 * which shows that these keep the order they arrived in.
 */
#include "model/ToolInventoryOrder.h"

#include <gtest/gtest.h>

namespace {
// Two calls with the same arguments give the same id and path, so a test that must tell twins
// apart has to change one of them afterwards.
InstalledRuntime runtimeOf(const QString &tool, const QString &version, ToolManager manager = ToolManager::mise)
{
    return InstalledRuntime{rawValue(manager) + "|" + tool + "|" + version, manager, tool, version,
                            "/r/" + tool + "/" + version, 0};
}

QStringList labels(const QList<InstalledRuntime> &runtimes)
{
    QStringList out;
    for (const InstalledRuntime &r : runtimes)
        out.append(r.toolName + " " + r.version);
    return out;
}

// The id joins project and evidence file, so a sorted list of ids shows both the order of the
// projects and the order within one project. The manager is fixed, even where the pin is attached
// to another manager's entry.
ProjectToolPin pinOf(const QString &project, const QString &evidence)
{
    return ProjectToolPin{project + "|" + evidence, ToolManager::rbenv, "ruby", std::nullopt, evidence,
                          "/w/" + project, project, "/w/" + project};
}
} // namespace

// Display names compare by character code, which puts capitals before small letters: SDKMAN comes
// before asdf. The raw name plays no part, so java leads the list as JDK installs.
TEST(ToolInventoryOrder, ManagersByDisplayNameCapitalsFirst)
{
    QList<ToolManager> managers = allCases<ToolManager>();
    ToolInventoryOrder::sortManagers(managers);
    QStringList names;
    for (ToolManager m : managers)
        names.append(ToolManagers::displayName(m));
    EXPECT_EQ(names, QStringList({"JDK installs", "RVM", "SDKMAN", "asdf", "chruby", "conda / mamba", "fnm", "jenv",
                                  "mise", "nvm", "pyenv", "rbenv", "rustup"}));
}

// Group 0 is installed and pinned, 1 is pinned but not installed, 2 is installed without pins, and
// 3 holds the rest, including an unpinned conda that has named environments. Display names decide
// within a group.
TEST(ToolInventoryOrder, EntriesByGroupThenName)
{
    const auto entry = [](ToolManager manager, bool installed, bool pinned,
                          const QList<InstalledRuntime> &runtimes = {}) {
        ToolInventoryEntry e{rawValue(manager), manager, installed, std::nullopt, std::nullopt, 0, {}, runtimes};
        if (pinned)
            e.pins = {pinOf("web", ".ruby-version")};
        return e;
    };
    // The named environment lies under envs, while base is the installation folder itself. Having
    // the first moves an unpinned conda from group 2 to group 3.
    const InstalledRuntime namedEnv{"c", ToolManager::conda, "env", "ml", "/opt/m/envs/ml", 0};
    const InstalledRuntime baseEnv{"b", ToolManager::conda, "env", "base", "/opt/m", 0};
    QList<ToolInventoryEntry> entries = {
        entry(ToolManager::pyenv, true, false),
        entry(ToolManager::conda, true, false, {baseEnv, namedEnv}), // group 3: named environments
        entry(ToolManager::jenv, false, false),                       // group 3
        entry(ToolManager::nvm, false, true),                         // group 1
        entry(ToolManager::rbenv, true, true),                        // group 0
        entry(ToolManager::rvm, true, true),                          // group 0, "RVM" before "rbenv"
        entry(ToolManager::fnm, false, true),
        entry(ToolManager::asdf, true, false),
    };
    // Its display name, JDK installs, puts it ahead of asdf and pyenv, although its id would fall
    // between them.
    entries.append(entry(ToolManager::java, true, false, {baseEnv})); // group 2
    ToolInventoryOrder::sortEntries(entries);
    QStringList ids;
    for (const ToolInventoryEntry &e : entries)
        ids.append(e.id);
    EXPECT_EQ(ids, QStringList({"rvm", "rbenv", "fnm", "nvm", "java", "asdf", "pyenv", "conda", "jenv"}));
    // A conda entry with only its base environment is an ordinary installed one.
    EXPECT_EQ(ToolInventoryOrder::entryGroup(entry(ToolManager::conda, true, false, {baseEnv})), 2);
}

// Case is ignored, so Zeta comes last, where character codes would put it before web. Api and api
// count as equal and stay as read, as do the two pins of web, so the sort must be stable.
TEST(ToolInventoryOrder, PinsByProjectNameKeepingReadOrder)
{
    QList<ProjectToolPin> pins = {pinOf("web", ".ruby-version"), pinOf("Api", ".tool-versions"),
                                  pinOf("web", ".tool-versions"), pinOf("api", ".ruby-version"),
                                  pinOf("Zeta", ".ruby-version")};
    ToolInventoryOrder::sortPins(pins);
    QStringList ids;
    for (const ProjectToolPin &p : pins)
        ids.append(p.id);
    EXPECT_EQ(ids, QStringList({"Api|.tool-versions", "api|.ruby-version", "web|.ruby-version", "web|.tool-versions",
                                "Zeta|.ruby-version"}));
}

// Tools go up by name while versions go down, and the numbers in a version compare by value.
TEST(ToolInventoryOrder, RuntimesByToolThenNewestVersion)
{
    struct Case {
        QList<InstalledRuntime> input;
        QStringList expected;
    };
    // 20.11.0 beats 20.9.0 because 11 is more than 9, but java10 precedes java9 because tool names
    // compare as text. In the last row Node v9 holds index 1, and the three node entries share out
    // indexes 0, 2 and 3 as v2, V2, v1; the two equal versions stay in input order.
    const Case cases[] = {
        {{}, {}},
        {{runtimeOf("node", "18")}, {"node 18"}},
        {{runtimeOf("node", "18.19.1"), runtimeOf("node", "20.9.0"), runtimeOf("node", "20.11.0")},
         {"node 20.11.0", "node 20.9.0", "node 18.19.1"}},
        {{runtimeOf("python", "3.9.18"), runtimeOf("node", "18"), runtimeOf("python", "3.10.2")},
         {"node 18", "python 3.10.2", "python 3.9.18"}},
        // Tool names ignore case between tools; digits are not values there.
        {{runtimeOf("ruby", "3"), runtimeOf("Python", "3"), runtimeOf("java10", "x"), runtimeOf("java9", "x")},
         {"java10 x", "java9 x", "Python 3", "ruby 3"}},
        // Equal versions keep their order; a differently cased twin keeps its
        // place while the exact name's versions are ordered around it.
        {{runtimeOf("node", "v1"), runtimeOf("Node", "v9"), runtimeOf("node", "v2"), runtimeOf("node", "V2")},
         {"node v2", "Node v9", "node V2", "node v1"}},
    };
    for (const Case &c : cases) {
        // The sort changes its argument, so it works on a copy of the constant table row.
        QList<InstalledRuntime> runtimes = c.input;
        ToolInventoryOrder::sortRuntimes(runtimes);
        EXPECT_EQ(labels(runtimes), c.expected) << c.expected.join(", ").toStdString();
    }
}

// The exact name base goes first. Base with a capital is an ordinary name and is sorted with the
// others, ignoring case, between apple and ML.
TEST(ToolInventoryOrder, CondaEnvironmentsBaseFirst)
{
    QList<InstalledRuntime> environments = {runtimeOf("env", "web", ToolManager::conda),
                                            runtimeOf("env", "Base", ToolManager::conda),
                                            runtimeOf("env", "base", ToolManager::conda),
                                            runtimeOf("env", "ML", ToolManager::conda),
                                            runtimeOf("env", "apple", ToolManager::conda),
                                            runtimeOf("env", "base", ToolManager::conda)};
    // The last entry is otherwise identical to the one at index 2. A path of its own makes it
    // visible that the later twin still comes second after sorting.
    environments[5].path = "/second/base";
    ToolInventoryOrder::sortCondaEnvironments(environments);
    EXPECT_EQ(labels(environments), QStringList({"env base", "env base", "env apple", "env Base", "env ML", "env web"}));
    EXPECT_EQ(environments.at(1).path, "/second/base");
}
