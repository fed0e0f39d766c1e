/*
 * Checks the rows and sections of the sidebar, built by one call from a set of scan results and
 * view settings. SetUp() loads a fixture into results and points sources at it; a test then edits
 * either one and calls build() again to see the effect. Sections are found by position or header
 * and rows by id. Adding a section or a group therefore shifts the positions that several checks
 * rely on.
 */
#include "views/sidebar/SidebarRows.h"

#include "design/QBColor.h"
#include "scan/ResultQueries.h"
#include "scan/ScanFixture.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The fixture keeps the results and the settings side by side, so a test can change one while the
// other keeps its defaults.
class SidebarRowsTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        // The results are copied out of the loaded fixture, so what one test edits does not reach
        // the next.
        const ScanFixture::Results fixture = ScanFixture::load(QStringLiteral("developer-home.json"));
        results.findings = fixture.findings;
        results.projects = fixture.projects;
        results.spaceMap = fixture.spaceMap;
        results.installedItems = fixture.installedItems;
        results.unusedFiles = fixture.unusedFiles;
        results.similarPhotoGroups = fixture.similarPhotoGroups;
        results.toolInventory = fixture.toolInventory;
        results.insights = fixture.insights;
        // Shows all unused files, so the expected sizes do not depend on the default display
        // limits.
        results.unusedPreferences.showAllFiles = true;
        // A pointer, not a copy: later edits to results are seen by the next build().
        sources.results = &results;
        // A single root keeps the group names predictable; the Research project lies outside it.
        sources.searchRoots = {env.home() + QStringLiteral("/Developer")};
        sources.filter = SidebarFilter::biggestWins();
        // No project counts as lying in an SDK until a test says so, which keeps sample folds out
        // of the other cases.
        sources.insideFlutterSDK = [](const Project &) { return false; };
    }

    // Builds anew on each call, so sections taken from an earlier call do not change with later
    // edits.
    QList<SidebarSection> build() const { return SidebarRows::buildSidebarRows(sources); }

    static QStringList headers(const QList<SidebarSection> &sections)
    {
        QStringList out;
        for (const SidebarSection &section : sections)
            out.append(section.header);
        return out;
    }
    static QStringList titles(const SidebarSection &section)
    {
        QStringList out;
        for (const SidebarRow &row : section.rows)
            out.append(row.title);
        return out;
    }
    // The pointer leads into the list passed in, so that list has to be kept in a variable for as
    // long as the row is used. An unknown id gives nullptr, which lets a test check that a row is
    // absent.
    static const SidebarRow *row(const QList<SidebarSection> &sections, const QString &id)
    {
        for (const SidebarSection &section : sections)
            for (const SidebarRow &candidate : section.rows)
                if (candidate.id == id)
                    return &candidate;
        return nullptr;
    }

    // Declared before sources, so it is destroyed after it and the pointer held there does not
    // outlive its target.
    ScanResults results;
    SidebarSources sources;
};

} // namespace

TEST_F(SidebarRowsTest, SectionsAndRowsOfTheFixture)
{
    // The reclaimed row takes its size from the journal total, not from the scan results.
    sources.journalBytes = 7000;
    const QList<SidebarSection> sections = build();
    // The four fixed sections come first and the project groups follow in alphabetical order, with
    // their project counts in brackets.
    EXPECT_EQ(headers(sections),
              (QStringList{"Browse", "Unused by type", "Managers", "Categories", "Developer (2)", "Research (1)",
                           "shop-app (1)"}));
    EXPECT_EQ(titles(sections[0]),
              (QStringList{"Biggest wins", "Orphans", "Recently Reclaimed", "Space", "All matched", "System Junk",
                           "Safe junk", "Safe regenerable", "Needs review", "Unused files", "Similar photos",
                           "Installed apps", "Version managers"}));
    EXPECT_EQ(titles(sections[2]), (QStringList{"nvm", "pyenv", "rustup"}));

    // A sample of rows covers the standard, plain and manager kinds. An invalid colour means no
    // tint of its own, and an absent size differs from a size of zero.
    const struct {
        QString id;
        QString symbol;
        QColor tint;
        std::optional<qint64> bytes;
        SidebarFilter target;
        SidebarRow::Kind kind;
    } expected[] = {
        {"browse:biggestWins", "bolt.circle", QBColor::safe(), ResultQueries::safeInsightsBytes(results),
         SidebarFilter::biggestWins(), SidebarRow::Kind::standard},
        {"browse:recentlyReclaimed", "arrow.uturn.backward.circle", QBColor::accent(), 7000,
         SidebarFilter::recentlyReclaimed(), SidebarRow::Kind::standard},
        {"browse:spaceMap", "globe.americas", QColor(), std::nullopt, SidebarFilter::spaceMap(),
         SidebarRow::Kind::plain},
        {"browse:safeRegenerable", "checkmark.shield", QBColor::safe(), ResultQueries::safeBytes(results),
         SidebarFilter::safety(Safety::safeRegenerable), SidebarRow::Kind::standard},
        {"browse:tools", "shippingbox", QColor(), std::nullopt, SidebarFilter::tools(), SidebarRow::Kind::plain},
        {"unused:downloads", "arrow.down.circle", QBColor::review(), 4'831'838'208 + 3'145'728,
         SidebarFilter::unusedDownloads(), SidebarRow::Kind::standard},
        {"unused:document", "doc", QBColor::review(), 3'145'728 + 12'582'912 + 5'242'880,
         SidebarFilter::unusedKind("document"), SidebarRow::Kind::standard},
        {"managers:nvm", "chevron.left.forwardslash.chevron.right", QBColor::accent(), std::nullopt,
         SidebarFilter::tool("nvm"), SidebarRow::Kind::manager},
        {"categories:android", "smartphone", QBColor::forCategory("android"), 2'147'483'648,
         SidebarFilter::category("android"), SidebarRow::Kind::standard},
        {"categories:homebrew", "folder", QBColor::forCategory("homebrew"), 1'048'576,
         SidebarFilter::category("homebrew"), SidebarRow::Kind::standard},
    };
    for (const auto &e : expected) {
        const SidebarRow *found = row(sections, e.id);
        // Stops before the lookup result is dereferenced, and names the missing row.
        ASSERT_NE(found, nullptr) << e.id.toStdString();
        EXPECT_EQ(found->symbol, e.symbol) << e.id.toStdString();
        EXPECT_EQ(found->tint, e.tint) << e.id.toStdString();
        // Both sides are optional, so a row without a size must have none; zero would not match.
        EXPECT_EQ(found->bytes, e.bytes) << e.id.toStdString();
        EXPECT_EQ(found->target, e.target) << e.id.toStdString();
        EXPECT_EQ(found->kind, e.kind) << e.id.toStdString();
        EXPECT_FALSE(found->disabled);
        EXPECT_TRUE(found->tooltip.isEmpty());
    }
    // The default filter is Biggest wins: its row alone is highlighted.
    int highlighted = 0;
    // Adding the flags up catches a second highlighted row that a look at the expected one alone
    // would miss.
    for (const SidebarSection &section : sections)
        for (const SidebarRow &r : section.rows)
            highlighted += r.highlighted;
    EXPECT_EQ(highlighted, 1);
    EXPECT_TRUE(row(sections, "browse:biggestWins")->highlighted);
}

TEST_F(SidebarRowsTest, RecentlyReclaimedIsDisabledWhileScanning)
{
    sources.isScanning = true;
    const QList<SidebarSection> sections = build();
    // The row stays in place during a scan and is disabled with a reason, so the list does not
    // jump.
    const SidebarRow *reclaimed = row(sections, "browse:recentlyReclaimed");
    ASSERT_NE(reclaimed, nullptr);
    EXPECT_TRUE(reclaimed->disabled);
    EXPECT_EQ(reclaimed->tooltip, QStringLiteral("Available when the scan finishes"));
    // A running scan does not disable the rows as a whole: the manager row can still be chosen.
    EXPECT_FALSE(row(sections, "managers:nvm")->disabled);
}

TEST_F(SidebarRowsTest, ConditionalRowsAndSections)
{
    // remove_if just moves the kept findings to the front, and the outer erase cuts off the rest.
    // What stays are the findings of one category.
    results.findings.erase(std::remove_if(results.findings.begin(), results.findings.end(),
                                          [](const Finding &f) { return f.category != QLatin1String("xcode"); }),
                           results.findings.end());
    results.unusedFiles.clear();
    results.toolInventory.entries.clear();
    results.projects.clear();
    // The rest depends on there being no safe junk, so a fixture change that breaks this is
    // reported here.
    ASSERT_EQ(ResultQueries::safeJunkBytes(results), 0);

    QList<SidebarSection> sections = build();
    // Sections without rows disappear, while Browse and Categories remain.
    EXPECT_EQ(headers(sections), (QStringList{"Browse", "Categories"}));
    // With no bytes and another filter chosen, there is no reason to show the row.
    EXPECT_EQ(row(sections, "browse:safeJunk"), nullptr);
    // Unused files, none in Downloads: the kinds without the Downloads row.
    UnusedFile movie;
    // The path lies outside Downloads, so the file counts for its kind alone.
    movie.path = env.home() + QStringLiteral("/Movies/a.mov");
    movie.size = 4096;
    movie.kind = UnusedFileKind::video;
    results.unusedFiles = {movie};
    // Choosing this filter is what brings the empty row back; otherwise the selection would point
    // at a row that does not exist.
    sources.filter = SidebarFilter::safeJunk();
    sections = build();
    ASSERT_EQ(headers(sections), (QStringList{"Browse", "Unused by type", "Categories"}));
    EXPECT_EQ(titles(sections[1]), QStringList{"Video"});
    // The chosen Safe junk row stays, highlighted, with no size to show.
    const SidebarRow *safeJunk = row(sections, "browse:safeJunk");
    ASSERT_NE(safeJunk, nullptr);
    EXPECT_TRUE(safeJunk->highlighted);
    // The size is present and zero, which is different from a row that never has one.
    EXPECT_EQ(safeJunk->bytes, 0);

    results.findings.clear();
    sections = build();
    // Categories keeps its header even when no finding is left to list under it.
    EXPECT_EQ(headers(sections).last(), QStringLiteral("Categories"));
    EXPECT_TRUE(sections.last().rows.isEmpty());
}

// The key has to match letter for letter: "xcode" has its own symbol, but "Xcode" and an empty key
// fall back to the folder. "unknown" is a key with a symbol of its own and not the fallback.
TEST_F(SidebarRowsTest, CategorySymbolsMatchExactly)
{
    const struct {
        const char *key, *symbol;
    } cases[] = {{"xcode", "hammer"},          {"flutter", "bird"},   {"android", "smartphone"},
                 {"ml", "brain"},              {"node", "shippingbox"}, {"database", "cylinder.split.1x2"},
                 {"system", "trash.circle"},  {"browser", "globe"},  {"unknown", "questionmark.folder"},
                 {"Xcode", "folder"},          {"", "folder"}};
    for (const auto &c : cases)
        EXPECT_EQ(SidebarRows::categorySymbol(QString::fromUtf8(c.key)), QString::fromUtf8(c.symbol)) << c.key;
}

TEST_F(SidebarRowsTest, ProjectGroupsWithNestedProjectsAndSampleFolds)
{
    const QString dev = env.home() + QStringLiteral("/Developer");
    // Adds a project below the Developer root to the results, behind those of the fixture. It
    // captures by reference, so the next build() sees the change.
    auto add = [&](const QString &relative, std::optional<qint64> size) {
        Project p;
        p.id = p.rootPath = dev + QLatin1Char('/') + relative;
        p.name = relative.section(QLatin1Char('/'), -1);
        p.size = size;
        results.projects.append(p);
    };
    // The order here is not the order of size: web comes before api although it is smaller, so the
    // sorting of nested rows can be seen later.
    add(QStringLiteral("clients/acme"), 9000);
    add(QStringLiteral("clients/acme/web"), 5000);
    add(QStringLiteral("clients/acme/web/widgets"), 100);
    add(QStringLiteral("clients/acme/api"), 7000);

    // A project directly in a root and its subprojects one folder deeper
    // land in different groups: shop-app has no toggle.
    QList<SidebarSection> sections = build();
    // mid(4) skips the four fixed sections. The header counts one project for clients, because the
    // three nested ones are not counted. From here on index 4 is clients, 5 is Developer and 6 is
    // Research.
    ASSERT_EQ(headers(sections).mid(4),
              (QStringList{"clients (1)", "Developer (2)", "Research (1)", "shop-app (1)"}));
    // The toggle depends on nested projects within the same group, and here they sit in the group
    // named "shop-app".
    EXPECT_FALSE(sections[5].rows[1].project->hasToggle);
    EXPECT_EQ(sections[5].rows[1].title, QStringLiteral("shop-app"));

    const QString acme = dev + QStringLiteral("/clients/acme");
    // The filter is set to the top project, so its row must be highlighted even while its nested
    // projects are hidden.
    sources.filter = SidebarFilter::project(acme);
    // The section is copied out of the temporary list, which is gone at the end of the statement.
    SidebarSection clients = build()[4];
    ASSERT_EQ(clients.rows.size(), 1);
    // This refers into clients.rows, so it must not be used after clients is assigned again below.
    const SidebarRow &top = clients.rows[0];
    EXPECT_EQ(top.id, QStringLiteral("project:") + acme);
    EXPECT_TRUE(top.highlighted);
    // web and api are direct children. widgets lies inside web and is not counted here.
    EXPECT_EQ(top.project->nestedCount, 2);
    EXPECT_TRUE(top.project->hasToggle);
    EXPECT_FALSE(top.project->isExpanded);
    EXPECT_EQ(top.project->toggleTooltip, QStringLiteral("Show nested projects"));

    // Expanded: the direct subprojects, largest first, indented; never
    // their own subprojects.
    sources.expandedNestedProjects = {acme};
    clients = build()[4];
    // One row for acme and two for its children; widgets stays out although web contains it.
    ASSERT_EQ(clients.rows.size(), 3);
    // api comes first because its 7000 bytes exceed the 5000 of web, although it was added last.
    EXPECT_EQ(clients.rows[1].title, QStringLiteral("api"));
    EXPECT_EQ(clients.rows[2].title, QStringLiteral("web"));
    EXPECT_EQ(clients.rows[1].indent, 14);
    // Nesting stops after one level, so web offers no toggle for the project inside it.
    EXPECT_FALSE(clients.rows[2].project->hasToggle);
    EXPECT_EQ(clients.rows[0].project->toggleAccessibleName, QStringLiteral("Hide 2 nested projects"));

    // Both projects of "Research" lie in an SDK: a sample group behind a fold.
    Project second = results.projects[3];
    // second is a separate copy of a fixture project. Its id and path change together, because the
    // id is the path and two equal ids would be confused.
    second.id = second.rootPath = env.home() + QStringLiteral("/Research/nb2");
    second.name = QStringLiteral("nb2");
    second.size = 4096;
    results.projects.append(second);
    // Both Research projects now match, and two of two inside an SDK is enough to make the group a
    // sample group.
    sources.insideFlutterSDK = [](const Project &p) { return p.rootPath.contains(QLatin1String("/Research/")); };
    SidebarSection research = build()[6];
    // The added 4096 bytes vanish in the rounding, so the 3.22 GB comes from the fixture's own
    // project. The word "small" is used for the whole group even so.
    EXPECT_EQ(research.header, QStringLiteral("Research \u00b7 2 small \u00b7 3.22 GB"));
    // The fold row comes first, followed by the two projects it controls.
    ASSERT_EQ(research.rows.size(), 3);
    EXPECT_EQ(research.rows[0].kind, SidebarRow::Kind::disclosure);
    EXPECT_EQ(research.rows[0].title, QStringLiteral("Show 2 projects"));
    EXPECT_EQ(research.rows[0].symbol, QStringLiteral("rectangle.compress.vertical"));
    EXPECT_TRUE(research.rows[0].expanded);
    // The fold is keyed by the plain group name, without the count and size that the header adds
    // to it.
    sources.collapsedSidebarGroups = {QStringLiteral("Research")};
    research = build()[6];
    // When folded, the disclosure row has to stay, or there would be no way to open the group
    // again.
    ASSERT_EQ(research.rows.size(), 1);
    EXPECT_FALSE(research.rows[0].expanded);
}
