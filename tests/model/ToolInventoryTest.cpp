/*
 * Checks the inventory records themselves: the status line of a manager, when it counts as in use
 * or left over, names, equality with hashes, the placeholder volume figures and the choice of a
 * Java icon. Most tests are tables that run one row at a time through a single call. The status
 * depends on installation, pins, runtimes and the environments made from those runtimes, so the
 * entries are built with just the parts a case needs.
 */
#include "model/ToolInventory.h"
#include "model/VolumeStats.h"
#include "platform/Json.h"

#include <gtest/gtest.h>

namespace {
// The project name is the last part of the id, so /w/a gives a. Two pins for one project get the
// same pin id, whatever their versions.
ProjectToolPin pin(const QString &projectId, std::optional<QString> version = std::nullopt)
{
    return ProjectToolPin{projectId + "|nvm", ToolManager::nvm, "node", version, ".nvmrc", projectId,
                          projectId.section('/', -1), projectId};
}

// The version is the last part of the path, so a conda path ending in envs/ml yields an
// environment called ml.
InstalledRuntime runtime(ToolManager manager, const QString &path)
{
    return InstalledRuntime{rawValue(manager) + "|x|" + path, manager, "x", path.section('/', -1), path, 4096};
}
} // namespace

// Without an installation the text depends on pins alone. With one, a pinned manager is in use or
// lacks a runtime, and an unpinned one is reported as not needed unless it is conda with named
// environments.
TEST(ToolInventory, StatusTextByInstallPinsAndRuntimes)
{
    struct Case {
        ToolManager manager;
        bool installed;
        QList<ProjectToolPin> pins;
        QList<InstalledRuntime> runtimes;
        const char *text;
    };
    const ToolManager nvm = ToolManager::nvm, conda = ToolManager::conda;
    // Projects are counted, not pins: two pins of /w/a make 1 project. A runtime under envs raises
    // the conda count and the installation folder does not, so miniconda3 with envs/ml gives 1.
    // The folder name must be in small letters, which is why the ENVS row falls back to the
    // general text.
    const Case cases[] = {
        {nvm, false, {}, {}, "Not installed"},
        {nvm, false, {pin("/w/a")}, {}, "Needed — not installed"},
        {nvm, true, {pin("/w/a"), pin("/w/a", "20")}, {runtime(nvm, "/n/20")}, "In use by 1 project"},
        {nvm, true, {pin("/w/a"), pin("/w/b")}, {runtime(nvm, "/n/18")}, "In use by 2 projects"},
        {nvm, true, {pin("/w/a")}, {}, "Pinned by 1 project — runtime missing"},
        {nvm, true, {pin("/w/a"), pin("/w/b"), pin("/w/c")}, {}, "Pinned by 3 projects — runtime missing"},
        {nvm, true, {}, {runtime(nvm, "/n/20")}, "Installed — no project needs it"},
        {conda, true, {}, {runtime(conda, "/opt/miniconda3")}, "Installed — no project needs it"},
        {conda, true, {}, {runtime(conda, "/opt/miniconda3"), runtime(conda, "/opt/miniconda3/envs/ml")},
         "Installed — 1 named env (no project environment.yml)"},
        {conda, true, {}, {runtime(conda, "/opt/m/envs/ml"), runtime(conda, "/opt/m/envs/web")},
         "Installed — 2 named envs (no project environment.yml)"},
        // Runtimes of other managers pass the named-environment count.
        {conda, true, {}, {runtime(conda, "/opt/m/envs/ml"), runtime(nvm, "/n/20")},
         "Installed — 2 named envs (no project environment.yml)"},
        {conda, true, {}, {runtime(conda, "/opt/m/ENVS/ml")}, "Installed — no project needs it"},
    };
    for (const Case &c : cases) {
        ToolInventoryEntry entry{rawValue(c.manager), c.manager, c.installed, std::nullopt, std::nullopt, 0,
                                 c.pins, c.runtimes};
        EXPECT_EQ(entry.statusText(), QString::fromUtf8(c.text)) << c.text;
    }
}

// A manager a version of which an environment was made from is in use, not
// a leftover; each environment counts once.
TEST(ToolInventory, AnEnvironmentMadeFromAVersionKeepsItsManagerInUse)
{
    // One environment belongs to a project name and the other has none; both count when deciding
    // whether a version is in use.
    const RuntimeEnvironment etl{"/w/etl/.venv", QStringLiteral("etl"), false};
    const RuntimeEnvironment tool{"/t/black", std::nullopt, false};
    ToolInventoryEntry entry{"pyenv", ToolManager::pyenv, true, std::nullopt, std::nullopt, 0, {},
                             {runtime(ToolManager::pyenv, "/p/3.8"), runtime(ToolManager::pyenv, "/p/3.9"),
                              runtime(ToolManager::pyenv, "/p/3.10")}};
    // With its program missing, no pins and no environments, the manager is a leftover although
    // three versions are still there.
    entry.programMissing = true;
    EXPECT_TRUE(entry.isLeftover());
    // The two lists hold three items, but the black environment appears in both, so the status
    // line counts 2.
    entry.runtimes[0].environments = {etl, tool};
    entry.runtimes[1].environments = {tool}; // made again from another version
    EXPECT_EQ(entry.statusText(), QString::fromUtf8("Installed \u2014 in use by 2 environments"));
    EXPECT_FALSE(entry.isLeftover());
    EXPECT_TRUE(entry.isRuntimeInUse(entry.runtimes[1]));
    // Use is judged per runtime: the third version has no environment and the entry has no pins,
    // although the manager as a whole is in use.
    EXPECT_FALSE(entry.isRuntimeInUse(entry.runtimes[2]));
}

TEST(ToolInventory, ManagersAndTheirNames)
{
    // Both lists follow the order of the enumeration, so a reordering shows up here. Raw and shown
    // names differ for rvm, conda, sdkman and java.
    QStringList raw, shown;
    for (ToolManager m : allCases<ToolManager>()) {
        raw.append(rawValue(m));
        shown.append(ToolManagers::displayName(m));
    }
    EXPECT_EQ(raw, QStringList({"mise", "asdf", "nvm", "fnm", "rbenv", "chruby", "rvm", "pyenv", "conda", "rustup",
                                "sdkman", "jenv", "java"}));
    EXPECT_EQ(shown, QStringList({"mise", "asdf", "nvm", "fnm", "rbenv", "chruby", "RVM", "pyenv", "conda / mamba",
                                  "rustup", "SDKMAN", "jenv", "JDK installs"}));
    // Lookup takes the raw name in its exact case; a display name is not accepted.
    EXPECT_EQ(fromRaw<ToolManager>("RVM"), std::nullopt);
    // A default report equals one built from two empty lists.
    EXPECT_EQ(ToolInventoryReport(), ToolInventoryReport({{}, {}}));
}

TEST(ToolInventory, EntriesCompareEveryField)
{
    ToolInventoryEntry a{"nvm", ToolManager::nvm, true, "/bin/nvm", std::nullopt, 10, {pin("/w/a", "20")},
                         {runtime(ToolManager::nvm, "/n/20")}};
    ToolInventoryEntry b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Clearing a version inside a pin must make the entries differ, so equality has to reach into
    // the lists.
    b.pins[0].version = std::nullopt;
    EXPECT_NE(a, b);
    // Copying a again undoes the pin change, leaving the runtime size as the one difference.
    b = a;
    b.runtimes[0].size += 1;
    EXPECT_NE(a, b);
}

TEST(VolumeStatsRecord, EmptyIsThePlaceholder)
{
    const VolumeStats &empty = VolumeStats::empty();
    EXPECT_EQ(empty.volumeName, QString::fromUtf8("—"));
    EXPECT_EQ(empty.volumePath, "/");
    // One sum covers the four byte counts, which are zero in the placeholder.
    EXPECT_EQ(empty.totalCapacity + empty.availableCapacity + empty.availableImportant + empty.trashBytes, 0);
    EXPECT_EQ(empty.refreshedAt, Json::distantPast());
    // Repeated calls return a reference to one shared object, not a new record.
    EXPECT_EQ(&VolumeStats::empty(), &empty);
    // The placeholder is constant and shared, so a change needs a copy. The copy first hashes the
    // same and differs once its trash size is set.
    VolumeStats other = empty;
    EXPECT_EQ(qHash(other), qHash(empty));
    other.trashBytes = 1;
    EXPECT_NE(other, empty);
}

// Temurin or Adoptium in the version or path, in any case, selects the Temurin icon, but the short
// suffix tem does not. The general Java icon can come from the tool name, as with openjdk, or from
// the path alone, as with node in a folder ending in .jdk. The tool name java by itself gives no
// icon.
TEST(ToolInventory, JavaRuntimeIconNames)
{
    struct Case {
        const char *tool, *version, *path;
        std::optional<QString> expected;
    } cases[] = {
        {"jdk", "zulu-17.jdk", "/Library/Java/JavaVirtualMachines/zulu-17.jdk", QStringLiteral("ToolJava")},
        {"java", "17.0.2-tem", "/home/u/.sdkman/candidates/java/17.0.2-tem", std::nullopt},
        {"java", "21-TEMURIN", "/x", QStringLiteral("ToolTemurin")},
        {"java", "21", "/opt/Adoptium/jdk-21", QStringLiteral("ToolTemurin")},
        {"openjdk", "21.0.1", "/home/u/.local/share/mise/installs/java/21", QStringLiteral("ToolJava")},
        {"corretto", "11", "/x/corretto", QStringLiteral("ToolJava")},
        {"python", "3.12.1", "/x/python", std::nullopt},
        {"node", "20", "/x/jdk-like.jdk", QStringLiteral("ToolJava")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ToolInventory::javaRuntimeIconName(QString::fromUtf8(c.tool), QString::fromUtf8(c.version),
                                                     QString::fromUtf8(c.path)),
                  c.expected)
            << c.tool << " " << c.version << " " << c.path;
}
