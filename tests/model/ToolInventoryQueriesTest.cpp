/*
 * Checks the questions asked of a tool inventory: which projects pin a manager, which pins hold a
 * given runtime, and which folders must not be removed because a pinned runtime lies at, above or
 * below them. It also checks the summary, homepage and label texts. The parts build on each other:
 * a pin holds a runtime when manager, tool and version agree, and a removal block names the
 * projects whose pins hold it. The helpers build records in memory from made-up paths, so the
 * cases depend on text alone.
 */
#include "model/ToolInventory.h"
#include "model/ToolRemoval.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {
// The project folder serves as both project id and path. The pin's own id adds manager and
// evidence file, so one project can have two pins that stay distinct.
ProjectToolPin pinOf(ToolManager manager, const QString &project, const QString &tool,
                     std::optional<QString> version, const QString &evidence = QStringLiteral(".nvmrc"))
{
    const QString projectId = QStringLiteral("/w/") + project;
    return ProjectToolPin{projectId + "|" + rawValue(manager) + "|" + evidence, manager, tool, version, evidence,
                          projectId, project, projectId};
}

// The path is a parameter because the removal tests compare folders, while the matching tests can
// pass any value.
InstalledRuntime runtimeOf(ToolManager manager, const QString &tool, const QString &version, const QString &path)
{
    return InstalledRuntime{rawValue(manager) + "|" + tool + "|" + version, manager, tool, version, path, 4096};
}

// The entry counts as installed in each test, with no program path or version, so pins and
// runtimes are what vary.
ToolInventoryEntry entryOf(ToolManager manager, const QList<ProjectToolPin> &pins,
                           const QList<InstalledRuntime> &runtimes)
{
    return ToolInventoryEntry{rawValue(manager), manager, true, std::nullopt, std::nullopt, 0, pins, runtimes};
}
} // namespace

TEST(ToolManagerTexts, SummariesAndHomepages)
{
    EXPECT_EQ(ToolManagers::summary(ToolManager::mise),
              QString::fromUtf8("Polyglot version manager (Ruby, Node, Python, \u2026)."));
    // The size is in bytes: 46 up to and including the space before the ellipsis, 3 for that one
    // character in UTF-8, and 2 for the closing bracket and full stop.
    EXPECT_EQ(ToolManagers::summary(ToolManager::mise).toUtf8().size(), 51);
    EXPECT_EQ(ToolManagers::summary(ToolManager::java), "JDKs under /usr/lib/jvm (system packages) or installed with Homebrew.");
    EXPECT_EQ(ToolManagers::summary(ToolManager::fnm), "Fast Node Manager (.node-version / .nvmrc).");
    // Collecting the texts in sets exposes duplicates: if two managers shared a summary or page,
    // the set would hold fewer than 13.
    QSet<QString> summaries, pages;
    for (ToolManager m : allCases<ToolManager>()) {
        summaries.insert(ToolManagers::summary(m));
        const QUrl page = ToolManagers::homepage(m);
        EXPECT_TRUE(page.isValid() && page.scheme() == "https" && !page.host().isEmpty()) << rawValue(m).toStdString();
        pages.insert(page.toString());
    }
    // This is the number of managers in the enumeration, so adding one means changing both counts.
    EXPECT_EQ(summaries.size(), 13);
    EXPECT_EQ(pages.size(), 13);
}

TEST(ToolInventoryQueries, DisplayLabels)
{
    EXPECT_EQ(pinOf(ToolManager::nvm, "a", "node", "20").displayLabel(), "node 20");
    EXPECT_EQ(pinOf(ToolManager::nvm, "a", "node", std::nullopt).displayLabel(), "node");
    // An empty version is treated like a missing one, so the label has no trailing space.
    EXPECT_EQ(pinOf(ToolManager::nvm, "a", "node", QString("")).displayLabel(), "node");
    EXPECT_EQ(pinOf(ToolManager::mise, "a", "(declared)", std::nullopt).displayLabel(), "(declared)");
}

TEST(ToolInventoryQueries, PinningProjectsOnceEachByNameIgnoringCase)
{
    // Five pins from four projects: web is pinned by two files and must be listed once.
    const ToolInventoryEntry entry
        = entryOf(ToolManager::nvm,
                  {pinOf(ToolManager::nvm, "web", "node", "20"), pinOf(ToolManager::nvm, "beta", "node", "18"),
                   pinOf(ToolManager::nvm, "web", "node", "20", ".tool-versions"),
                   pinOf(ToolManager::nvm, "Alpha", "node", std::nullopt),
                   pinOf(ToolManager::nvm, "ALPHA2", "node", std::nullopt)},
                  {});
    QStringList names;
    for (const PinningProject &project : entry.pinningProjects())
        names.append(project.projectName);
    // Ignoring case, Alpha is a prefix of ALPHA2 and comes first; by character code the two would
    // be the other way round.
    EXPECT_EQ(names, QStringList({"Alpha", "ALPHA2", "beta", "web"}));
    EXPECT_EQ(entry.pinningProjects().at(3), (PinningProject{"/w/web", "web", "/w/web"}));
    EXPECT_TRUE(entryOf(ToolManager::nvm, {}, {}).pinningProjects().isEmpty());

    // Names that differ only in case keep their first-seen order.
    ToolInventoryEntry twins = entryOf(ToolManager::nvm, {}, {});
    twins.pins = {pinOf(ToolManager::nvm, "Web", "node", "20"), pinOf(ToolManager::nvm, "web", "node", "20")};
    // A separate project id makes the second pin clearly another project, so both must be listed
    // and the sort has to leave them as they came.
    twins.pins[1].projectId = "/other/web";
    EXPECT_EQ(twins.pinningProjects().at(0).projectName, "Web");
    EXPECT_EQ(twins.pinningProjects().at(1).projectName, "web");
}

TEST(ToolInventoryQueries, WhichPinsHoldARuntime)
{
    // The pin's manager is also used for the entry, so a row with two different managers puts a
    // foreign runtime into that entry.
    struct Case {
        ToolManager pinManager;
        const char *tool;
        std::optional<QString> pinVersion;
        ToolManager runtimeManager;
        const char *runtimeTool;
        const char *runtimeVersion;
        bool holds;
    };
    const ToolManager nvm = ToolManager::nvm, fnm = ToolManager::fnm, conda = ToolManager::conda;
    const ToolManager pyenv = ToolManager::pyenv;
    // One leading v, small or capital, is dropped on both sides, then either text may be the start
    // of the other. Pin 20 holds v20.11.0 because 20.11.0 starts with 20, while vv20 becomes v20
    // and matches nothing. The prefix is plain text, so 3.1 also holds 3.12.0. A pin without a
    // version holds any version of its tool, except for conda, where a name is required. Conda
    // pins and runtimes use different tool names, conda-env and env, and still match.
    const Case cases[] = {
        {nvm, "node", std::nullopt, nvm, "node", "v20.11.0", true},
        {nvm, "node", QString(""), nvm, "node", "v20.11.0", true},
        {nvm, "node", QString("20.11.0"), nvm, "node", "20.11.0", true},
        // nvm and fnm name their folders with a "v" that version files leave out.
        {nvm, "node", QString("20"), nvm, "node", "v20.11.0", true},
        {fnm, "node", QString("v20"), fnm, "node", "20.11.1", true},
        {nvm, "node", QString("V20.11"), nvm, "node", "v20.11.0", true},
        {nvm, "node", QString("18"), nvm, "node", "v20.11.0", false},
        {nvm, "node", QString("lts/iron"), nvm, "node", "v20.11.0", false},
        // Only one "v" is set aside, and only at the start.
        {nvm, "node", QString("vv20"), nvm, "node", "v20.11.0", false},
        // The plain prefix rule, either way round and across dots.
        {pyenv, "python", QString("3.1"), pyenv, "python", "3.12.0", true},
        {pyenv, "python", QString("3.11.4"), pyenv, "python", "3.11", true},
        {pyenv, "python", QString("3.12"), pyenv, "python", "3.11.4", false},
        // Tool names match exactly and managers must agree.
        {nvm, "Node", std::nullopt, nvm, "node", "v20.11.0", false},
        {fnm, "node", std::nullopt, nvm, "node", "v20.11.0", false},
        // Conda environments are held by their exact name only.
        {conda, "conda-env", QString("ml"), conda, "env", "ml", true},
        {conda, "conda-env", QString("m"), conda, "env", "ml", false},
        {conda, "conda-env", QString("vml"), conda, "env", "ml", false},
        {conda, "conda-env", std::nullopt, conda, "env", "ml", false},
        {conda, "conda-env", QString(""), conda, "env", "ml", false},
    };
    for (const Case &c : cases) {
        const ProjectToolPin pin = pinOf(c.pinManager, "p", c.tool, c.pinVersion);
        const InstalledRuntime runtime = runtimeOf(c.runtimeManager, c.runtimeTool, c.runtimeVersion, "/r");
        const ToolInventoryEntry entry = entryOf(c.pinManager, {pin}, {runtime});
        // With one pin in the entry the result is either that pin or an empty list, so the size
        // alone gives the answer.
        EXPECT_EQ(entry.pinsMatching(runtime).size(), c.holds ? 1 : 0)
            << c.tool << " " << c.pinVersion.value_or("(none)").toStdString() << " vs " << c.runtimeVersion;
    }

    // The pins' own order, two of one project included.
    const ProjectToolPin a = pinOf(nvm, "web", "node", "20"), b = pinOf(nvm, "api", "node", "18"),
                         c = pinOf(nvm, "web", "node", std::nullopt, ".tool-versions");
    // For v20.1.0, a matches through its 20 and c because it names no version; b asks for 18 and
    // is left out.
    const InstalledRuntime runtime = runtimeOf(nvm, "node", "v20.1.0", "/r");
    EXPECT_EQ(entryOf(nvm, {a, b, c}, {runtime}).pinsMatching(runtime), (QList<ProjectToolPin>{a, c}));
    // Pins keep their text as written.
    EXPECT_EQ(entryOf(nvm, {a}, {runtime}).pinsMatching(runtime).at(0).version, "20");
}

// A selected folder is blocked when it is a pinned runtime, lies inside one or contains one. Paths
// are compared by whole components, so v20.11.0-old is not inside v20.11.0.
TEST(PinnedToolchainRemoval, BlocksPinnedRuntimesAtInsideOrBelowTheSelection)
{
    const QString nodes = "/h/.nvm/versions/node";
    const InstalledRuntime v20 = runtimeOf(ToolManager::nvm, "node", "v20.11.0", nodes + "/v20.11.0");
    const InstalledRuntime v18 = runtimeOf(ToolManager::nvm, "node", "v18.19.0", nodes + "/v18.19.0");
    const InstalledRuntime v16 = runtimeOf(ToolManager::nvm, "node", "v16.0.0", nodes + "/v16.0.0");
    // Pins 20, v20 and 20.11 all hold v20.11.0, 18 holds v18.19.0, and nothing holds v16.0.0.
    // Although web pins the first one from two files, the message names it once. Projects appear
    // in pin order, so web comes before docs.
    const ToolInventoryEntry nvm
        = entryOf(ToolManager::nvm,
                  {pinOf(ToolManager::nvm, "web", "node", "20"), pinOf(ToolManager::nvm, "web", "node", "v20", ".node-version"),
                   pinOf(ToolManager::nvm, "api", "node", "18"), pinOf(ToolManager::nvm, "docs", "node", "20.11")},
                  {v20, v18, v16});
    // This runtime lies under the same folder but has no pins, so selecting that folder must not
    // produce a block for it.
    const ToolInventoryEntry unpinned = entryOf(ToolManager::pyenv, {}, {runtimeOf(ToolManager::pyenv, "python",
                                                                                   "3.12.0", nodes + "/py")});
    const QString tail = QString::fromUtf8(". Change or remove those project pins first (Version managers).");
    // The message shows the installed version with its v, not the shorter text of the pin.
    const QString blocked20 = QString::fromUtf8("Blocked \u2014 node v20.11.0");
    const QString blocked18 = QString::fromUtf8("Blocked \u2014 node v18.19.0");

    // The runtime itself, and a folder inside it: the same block.
    EXPECT_EQ(PinnedToolchainRemovalBlock::blocks({v20.path}, {nvm, unpinned}),
              (QList<PinnedToolchainRemovalBlock>{{v20.path, blocked20 + " is still pinned by web, docs" + tail}}));
    // The block carries the folder that was selected, not the path of the runtime, so a caller can
    // match it to its own selection.
    EXPECT_EQ(PinnedToolchainRemovalBlock::blocks({v20.path + "/bin"}, {nvm}),
              (QList<PinnedToolchainRemovalBlock>{
                  {v20.path + "/bin", blocked20 + " is still pinned by web, docs" + tail}}));

    // The folder of every version: one block per pinned runtime, none for the
    // unpinned one; the same folder again, or with a trailing slash, is judged once.
    EXPECT_EQ(PinnedToolchainRemovalBlock::blocks({nodes, nodes + "/", "/h/.nvm/versions/./node"}, {nvm, unpinned}),
              (QList<PinnedToolchainRemovalBlock>{
                  {nodes, blocked20 + " under this folder is still pinned by web, docs" + tail},
                  {nodes, blocked18 + " under this folder is still pinned by api" + tail}}));

    // A sibling that only shares a text prefix, an unpinned runtime, no paths.
    EXPECT_TRUE(PinnedToolchainRemovalBlock::blocks({v20.path + "-old", nodes + "/v20"}, {nvm}).isEmpty());
    // The entry has four pins, but none holds this version: protection is per runtime, not per
    // manager.
    EXPECT_TRUE(PinnedToolchainRemovalBlock::blocks({v16.path}, {nvm}).isEmpty());
    EXPECT_TRUE(PinnedToolchainRemovalBlock::blocks({}, {nvm}).isEmpty());
    // Being above a runtime is not enough for a block; some pin has to hold it.
    EXPECT_TRUE(PinnedToolchainRemovalBlock::blocks({"/"}, {unpinned}).isEmpty());
    // Selecting "/" lies above everything.
    EXPECT_EQ(PinnedToolchainRemovalBlock::blocks({"/"}, {nvm}).size(), 2);
}

// The selected folder is the path of base and also the parent of ml. No pin names base, and the
// pin of other has no environment name and so holds nothing. That leaves one block, for ml, which
// mentions lab alone.
TEST(PinnedToolchainRemoval, CondaEnvironmentsByName)
{
    const InstalledRuntime ml = runtimeOf(ToolManager::conda, "env", "ml", "/opt/m/envs/ml");
    const InstalledRuntime base = runtimeOf(ToolManager::conda, "env", "base", "/opt/m");
    const ToolInventoryEntry conda
        = entryOf(ToolManager::conda,
                  {pinOf(ToolManager::conda, "lab", "conda-env", "ml", "environment.yml"),
                   pinOf(ToolManager::conda, "other", "conda-env", std::nullopt, "environment.yml")},
                  {base, ml});
    EXPECT_EQ(PinnedToolchainRemovalBlock::blocks({"/opt/m"}, {conda}),
              (QList<PinnedToolchainRemovalBlock>{
                  {"/opt/m", QString::fromUtf8("Blocked \u2014 env ml under this folder is still pinned by lab. "
                                               "Change or remove those project pins first (Version managers).")}}));
}
