/*
 * Checks that the report's plain records are built correctly from the scan's own types. Each test
 * fills a source value, hands it to the static make of the matching record and compares the result
 * with expected values written out by hand. Many of the comparisons cover a whole record or list
 * at once, so a changed field or a changed order fails them. The tests share no state and can run
 * in any order.
 */
#include "reclaim/ReportExport.h"

#include <gtest/gtest.h>

using namespace ReportExport;

namespace {

TEST(ReportRecordsTest, UsedCapacityNeverBelowZero)
{
    struct Case {
        qint64 total, important, used;
    };
    // Used space is the total less the important-use capacity, held at zero: 1000 - 400 gives 600,
    // while 1000 - 1500 would give -500 and must come out as 0.
    for (const Case &c : {Case{1000, 400, 600}, Case{1000, 999, 1}, Case{1000, 1000, 0}, Case{1000, 1500, 0}}) {
        VolumeStats stats = VolumeStats::empty();
        stats.volumeName = QStringLiteral("Disk");
        stats.totalCapacity = c.total;
        stats.availableImportant = c.important;
        // Differs from the important-use figure on purpose: taking used space from this one would
        // give 993 in the first case, not 600.
        stats.availableCapacity = 7;
        stats.trashBytes = 9;
        EXPECT_EQ(VolumeDTO::make(stats), (VolumeDTO{"Disk", c.total, c.used, c.important, 7, 9}))
            << c.total << " - " << c.important;
    }
}

TEST(ReportRecordsTest, FindingCarriesItsSizeAndCaseNames)
{
    // The 4096, "p1" and 2 have no counterpart in the expected record. The last two paths are
    // given b before a, so sorting them on the way would fail the comparison.
    const Finding finding = Finding::make(QUuid::createUuid(), "/h/.cache/x", 8192, "rule.x", "caches",
                                          Safety::doNotTouch, "why", std::nullopt, std::nullopt, 4096, "p1",
                                          "Project", 2, {"/h/.cache/x/b", "/h/.cache/x/a"}, {});
    EXPECT_EQ(FindingDTO::make(finding),
              (FindingDTO{"/h/.cache/x", 8192, "rule.x", "caches", "doNotTouch", "why", std::nullopt, "Project",
                          {"/h/.cache/x/b", "/h/.cache/x/a"}}));
}

TEST(ReportRecordsTest, ProjectKindsSortedMarkersInOrder)
{
    Project project;
    project.name = "shop";
    project.rootPath = "/h/shop";
    // Given out of alphabetical order; the record must list the kinds sorted by their case names,
    // so that its text does not depend on how they were collected.
    project.kinds = {ProjectKind::node, ProjectKind::flutter, ProjectKind::rust};
    // Markers keep the order given here; sorting would move Cargo.toml to the front.
    project.markers = {"package.json", "pubspec.yaml", "Cargo.toml"};
    EXPECT_EQ(ProjectDTO::make(project), (ProjectDTO{"shop", "/h/shop", {"flutter", "node", "rust"},
                                                     {"package.json", "pubspec.yaml", "Cargo.toml"}}));
    project.kinds.clear();
    EXPECT_TRUE(ProjectDTO::make(project).kinds.isEmpty());
}

TEST(ReportRecordsTest, UninstallerBrewCommandByKind)
{
    struct Case {
        UninstallerKind kind;
        const char *text;
        std::optional<QString> command;
    };
    // Only the brew kinds yield a command, built from the token "tok" and not from the label. For
    // a bundle or a script the command is absent, not an empty text.
    const QList<Case> cases = {
        {UninstallerKind::bundle, "bundle", std::nullopt},
        {UninstallerKind::script, "script", std::nullopt},
        {UninstallerKind::brewFormula, "brewFormula", "brew uninstall tok"},
        {UninstallerKind::brewCask, "brewCask", "brew uninstall --cask tok"},
        {UninstallerKind::brewCleanup, "brewCleanup", "brew cleanup tok"},
        {UninstallerKind::brewUpgrade, "brewUpgrade", "brew upgrade tok"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UninstallerDTO::make(Uninstaller::make(c.kind, "tok", "Label")),
                  (UninstallerDTO{c.text, "tok", "Label", c.command}))
            << c.text;
}

TEST(ReportRecordsTest, InstalledItemTotalsEveryLeftoverAndSuggestion)
{
    InstalledItem item;
    item.id = item.primaryPath = "/opt/App";
    item.displayName = "App";
    item.source = InstalledSource::homebrewCask;
    item.primarySize = 1000;
    // An explicit false must reach the record as false, while the dependency flag, left unset,
    // must stay nullopt: unknown and no are different answers.
    item.brewInstalledOnRequest = false;
    item.manualRemovalHint = "hint";
    item.uninstallers = {Uninstaller::make(UninstallerKind::brewCask, "app", "Uninstall")};

    // With no leftovers or suggestions attached, the total is just the primary size.
    InstalledDTO bare = InstalledDTO::make(item);
    EXPECT_EQ(bare.totalSize, 1000);
    EXPECT_EQ(bare.source, "homebrewCask");
    EXPECT_EQ(bare.brewInstalledAsDependency, std::nullopt);
    EXPECT_EQ(bare.brewInstalledOnRequest, false);
    EXPECT_EQ(bare.bundleId, std::nullopt);
    EXPECT_EQ(bare.uninstallers, (QList<UninstallerDTO>{{"brewCask", "app", "Uninstall", "brew uninstall --cask app"}}));

    // Safety and default selection do not matter for the total.
    const InstalledItem full =
        item.withAssociatedFiles({AssociatedPath{"/h/a", "/h/a", 30, AssociatedKind::savedState}})
            .withCleanupSuggestions({CleanupSuggestion::make("s", "Safe", "d", Safety::safeRegenerable, 200, {"/h/s"}),
                                     CleanupSuggestion::make("r", "Review", "d", Safety::review, 4000, {}, false)});
    const InstalledDTO dto = InstalledDTO::make(full);
    EXPECT_EQ(dto.primarySize, 1000);
    // The sum is 5230: the review suggestion's 4000 counts although it is created with false as
    // its last argument.
    EXPECT_EQ(dto.totalSize, 1000 + 30 + 200 + 4000);
    EXPECT_EQ(dto.associatedFiles, (QList<AssociatedDTO>{{"/h/a", 30, "savedState"}}));
    // List comparison depends on order: Safe was attached first, yet Review with 4000 is expected
    // ahead of Safe with 200.
    EXPECT_EQ(dto.cleanupSuggestions,
              (QList<CleanupDTO>{{"r", "Review", "d", "review", 4000, {}},
                                 {"s", "Safe", "d", "safeRegenerable", 200, {"/h/s"}}}));
}

TEST(ReportRecordsTest, ToolPinsAndRuntimes)
{
    ToolInventoryEntry entry;
    entry.id = "pyenv";
    entry.manager = ToolManager::pyenv;
    entry.isInstalled = true;
    entry.dataPath = "/h/.pyenv";
    entry.dataSize = 5000;
    // One short name supplies the pin's id, project name and paths, so "a" gives "pin-a" and
    // "/h/a". The QString wrappers are needed because two C strings cannot be added.
    const auto pin = [](const char *project, std::optional<QString> version) {
        return ProjectToolPin{QString("pin-") + project, ToolManager::pyenv, "python", version, ".python-version",
                              QString("/h/") + project, project, QString("/h/") + project};
    };
    // Covers a missing version, a version that is present but null, and a real one. The first two
    // must both read "python", with no trailing blank.
    entry.pins = {pin("a", std::nullopt), pin("b", QString()), pin("c", "3.12.1")};
    entry.runtimes = {InstalledRuntime{"r1", ToolManager::pyenv, "python", "3.12.1", "/h/.pyenv/versions/3.12.1", 10}};

    const ToolDTO dto = ToolDTO::make(entry);
    EXPECT_EQ(dto.manager, "pyenv");
    EXPECT_TRUE(dto.installed);
    // Compared with the entry's own text, so this test does not fix the wording.
    EXPECT_EQ(dto.status, entry.statusText());
    EXPECT_EQ(dto.binaryPath, std::nullopt);
    EXPECT_EQ(dto.dataPath, "/h/.pyenv");
    EXPECT_EQ(dto.projects, (QList<ToolProjectDTO>{{"a", "/h/a", ".python-version", "python"},
                                                  {"b", "/h/b", ".python-version", "python"},
                                                  {"c", "/h/c", ".python-version", "python 3.12.1"}}));
    EXPECT_EQ(dto.runtimes, QStringList{"python 3.12.1"});
}

} // namespace
