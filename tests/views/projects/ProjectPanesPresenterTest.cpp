/*
 * Checks what the project panes show and what a project's actions do to the window state, without
 * building widgets. Facts about a project and its findings go into the presenters, and the
 * returned content or plan is compared field by field. The later tests turn to the space map:
 * finding the bucket for a project folder, or making one when the map has none. Paths lie under a
 * Developer folder in the test's own home.
 */
#include "support/TestEnvironment.h"
#include "views/panes/projects/ProjectActions.h"
#include "views/panes/projects/ProjectDetailPresenter.h"
#include "views/panes/projects/ProjectFindingsPresenter.h"
#include "ProjectTestData.h"

#include <gtest/gtest.h>

using namespace ProjectTestData;
using ProjectActions::FolderUse;

namespace {

class ProjectPanesPresenterTest : public IsolatedTest {
protected:
    FixedClock fixed;
    // An empty name gives the Developer folder with a slash at its end, which a caller has to cut
    // off.
    QString root(const QString &name) const { return env.home() + QStringLiteral("/Developer/") + name; }
};

TEST_F(ProjectPanesPresenterTest, ListContentWhileScanningAfterAndForAnUnknownProject)
{
    const ProjectFacts shop = facts(project(root("shop"), {ProjectKind::node}));
    // The same inputs are carried through the whole test and changed one field at a time, so each
    // new result comes from that one change.
    ProjectFindingsPresenter::Inputs in;
    in.project = shop;
    in.isScanning = true;
    auto content = ProjectFindingsPresenter::content(in);
    ASSERT_TRUE(content.summary);
    EXPECT_EQ(content.summaryHeader, QStringLiteral("Project"));
    EXPECT_EQ(content.footer, QStringLiteral("Developer/shop"));
    EXPECT_TRUE(content.findingsHeader.isEmpty());
    ASSERT_TRUE(content.placeholder);
    EXPECT_EQ(content.placeholder->title, QStringLiteral("Scanning\u2026"));
    EXPECT_EQ(content.placeholder->symbol, QStringLiteral("antenna.radiowaves.left.and.right"));

    // With the scan over and still no findings, the placeholder stays but changes its message and
    // symbol.
    in.isScanning = false;
    content = ProjectFindingsPresenter::content(in);
    ASSERT_TRUE(content.placeholder);
    EXPECT_EQ(content.placeholder->title, QStringLiteral("No reclaim findings for this project"));
    EXPECT_EQ(content.placeholder->symbol, QStringLiteral("folder"));

    // Findings replace the placeholder. The header counts them, and the larger one, 900, sets the
    // scale for the bars.
    in.findings = {finding(root("shop/node_modules"), 900), finding(root("shop/dist"), 300)};
    content = ProjectFindingsPresenter::content(in);
    EXPECT_FALSE(content.placeholder);
    EXPECT_EQ(content.findingsHeader, QStringLiteral("Attributed reclaim (2)"));
    ASSERT_EQ(content.rows.size(), 2);
    EXPECT_EQ(content.rows[0].id, in.findings[0].id);
    EXPECT_EQ(content.maxBytes, 900);
    EXPECT_EQ(content.rows[0].chips.size(), 2); // safety and category under this filter

    // Summary and footer come from the project and vanish with it, while the two rows come from
    // the findings and stay.
    in.project.reset(); // the scan no longer knows the id
    content = ProjectFindingsPresenter::content(in);
    EXPECT_FALSE(content.summary);
    EXPECT_TRUE(content.footer.isEmpty());
    EXPECT_EQ(content.rows.size(), 2);
}

TEST_F(ProjectPanesPresenterTest, BarScaleIsOneBelowTwoBytes)
{
    // The scale has a floor of 1, so that dividing a size by it cannot meet zero. No findings give
    // 1, sizes 0 and 1 give 1, and sizes 2 and 1 give 2.
    EXPECT_EQ(ProjectFindingsPresenter::maxBytes({}), 1);
    EXPECT_EQ(ProjectFindingsPresenter::maxBytes({finding("/a", 0), finding("/b", 1)}), 1);
    EXPECT_EQ(ProjectFindingsPresenter::maxBytes({finding("/a", 2), finding("/b", 1)}), 2);
}

TEST_F(ProjectPanesPresenterTest, FactsAndRoleSentences)
{
    // The kinds are passed as xcode, dart but shown as dart, xcode, so their order does not follow
    // the argument. The markers keep the order given.
    Project plain = project(root("clientA/app"), {ProjectKind::xcode, ProjectKind::dart},
                            {QStringLiteral("pubspec.yaml"), QStringLiteral("ios/Runner.xcodeproj")});
    // Twelve days bring no idle note, while the 365 days of the workspace below do. The limit
    // between them is not fixed by this test.
    plain.lastModified = daysAgo(12);
    const auto plainPlan = ProjectDetailPresenter::plan(facts(plain, false, false, QStringLiteral("clientA/app")), {}, true);
    EXPECT_EQ(plainPlan.facts, (QList<ProjectDetailPresenter::Fact>{{"Belongs under", "Developer/clientA"},
                                                                     {"Under search root", "clientA/app"},
                                                                     {"Activity", "Touched 12d ago"},
                                                                     {"Kinds", "dart, xcode"}}));
    EXPECT_EQ(plainPlan.roleSentence,
              QStringLiteral("Discovered as a dart/xcode project from markers (pubspec.yaml, ios/Runner.xcodeproj)."));
    EXPECT_EQ(plainPlan.livesAt, QStringLiteral("It lives at Developer/clientA/app. Nested services under a workspace "
                                                "appear as expandable children of the top-level folder."));
    EXPECT_FALSE(plainPlan.idleNote);
    EXPECT_FALSE(plainPlan.about);
    EXPECT_FALSE(plainPlan.flutterWarning);
    EXPECT_EQ(plainPlan.hero.subtitle, QStringLiteral("Developer/clientA/app"));
    EXPECT_EQ(plainPlan.fullPath, root("clientA/app"));

    Project ws = workspace(root("clients"));
    ws.lastModified = daysAgo(365);
    ws.readmeSummary = QStringLiteral("All client work");
    const auto wsPlan = ProjectDetailPresenter::plan(facts(ws), {}, true);
    EXPECT_EQ(wsPlan.facts.size(), 3); // under no search root
    EXPECT_EQ(wsPlan.facts.last(), (ProjectDetailPresenter::Fact{"Kinds", "workspace"}));
    EXPECT_TRUE(wsPlan.roleSentence.startsWith(QStringLiteral("Workspace folder that contains nested projects.")));
    EXPECT_TRUE(wsPlan.idleNote);
    EXPECT_EQ(wsPlan.about, QStringLiteral("All client work"));
    // A readme summary takes the place of the path in the subtitle; the plain project above has
    // none and shows its path.
    EXPECT_EQ(wsPlan.hero.subtitle, QStringLiteral("All client work"));

    // The first flag passed to facts marks the SDK folder itself, the second a project inside an
    // SDK tree. Each has its own warning, and the plain project with both flags false has none.
    const auto sdkPlan = ProjectDetailPresenter::plan(facts(project(root("flutter"), {ProjectKind::flutter}), true), {}, true);
    EXPECT_TRUE(sdkPlan.roleSentence.startsWith(QStringLiteral("Recognized as the Flutter SDK checkout (bin/flutter).")));
    EXPECT_TRUE(sdkPlan.flutterWarning->startsWith(QStringLiteral("Flutter SDK (runtime)")));
    const auto samplePlan =
        ProjectDetailPresenter::plan(facts(project(root("flutter/examples/hello"), {ProjectKind::flutter}), false, true), {}, true);
    EXPECT_TRUE(samplePlan.flutterWarning->startsWith(QStringLiteral("Under a Flutter SDK tree")));
}

TEST_F(ProjectPanesPresenterTest, ReclaimPanelListsTwelveOfFifteenAndNoTrashOnProtected)
{
    // Sizes fall from 1000 to 986, so the findings are already in descending order. Only the one
    // at index 1 is protected.
    QList<Finding> findings;
    for (int i = 0; i < 15; ++i)
        findings.append(finding(root(QStringLiteral("shop/cache%1").arg(i)), 1000 - i,
                                i == 1 ? Safety::doNotTouch : Safety::review));
    const ProjectFacts shop = facts(project(root("shop"), {ProjectKind::node}));
    const auto plan = ProjectDetailPresenter::plan(shop, findings, true);
    EXPECT_EQ(plan.reclaimTitle, QStringLiteral("Reclaim under this project (15)"));
    // The title counts all 15 findings, but only the first twelve get a row. Row 11 is finding 11,
    // so the order is kept and the protected finding is not skipped.
    ASSERT_EQ(plan.reclaimRows.size(), 12);
    EXPECT_EQ(plan.reclaimRows[11].finding.id, findings[11].id);
    EXPECT_TRUE(plan.reclaimRows[0].offersTrash);
    // The protected finding is listed without a Trash button. It does not stop the offer to trash
    // the project as a whole.
    EXPECT_FALSE(plan.reclaimRows[1].offersTrash);
    EXPECT_TRUE(plan.offersTrashProject);

    // Without findings the title is empty too, rather than a heading that counts zero.
    const auto empty = ProjectDetailPresenter::plan(shop, {}, false);
    EXPECT_TRUE(empty.reclaimTitle.isEmpty());
    EXPECT_TRUE(empty.reclaimRows.isEmpty());
    EXPECT_FALSE(empty.offersTrashProject);
}

// Id and path are the same text, and the title is what follows the last slash, so "/stale" is
// titled "stale".
SpaceBucket bucket(const QString &path, QList<SpaceBucket> children = {})
{
    SpaceBucket b;
    b.id = b.path = path;
    b.title = path.section(QLatin1Char('/'), -1);
    b.children = std::move(children);
    return b;
}

TEST_F(ProjectPanesPresenterTest, SpaceMapSearch)
{
    const QString dev = root(QString()).chopped(1);
    const QString shop = root("shop");
    SpaceMapReport map;
    // Three levels, home, Developer and shop, so a search has to go down the tree and can meet
    // more than one enclosing folder.
    map.roots = {bucket(env.home(), {bucket(dev, {bucket(shop)})})};

    struct Case {
        const char *name;
        QList<SpaceBucket> roots;
        QString rootPath;
        std::optional<QString> selection;
        bool live;
        QString reason;
    };
    // A project with a bucket of its own selects it and needs no live bucket. Without one a live
    // bucket is made, and the selection goes to the deepest folder that encloses the project: for
    // blog both home and Developer do, and Developer wins. If no folder encloses it, the selection
    // is empty and the reason is the shorter sentence. "sho" is a text prefix of "shop" but not a
    // folder above it, so it must not match.
    const QList<Case> cases{
        {"exact", map.roots, shop, shop, false, ""},
        {"unstandardised root finds its own bucket", map.roots, shop + QStringLiteral("/"), shop, false, ""},
        {"dotted root", map.roots, dev + QStringLiteral("/x/../shop"), shop, false, ""},
        {"deepest enclosing", map.roots, root("blog"), dev, true,
         "Discovered project \u2014 open Browse all contents to inspect children."},
        {"a text prefix does not enclose", {bucket(root("sho"))}, shop, std::nullopt, true, "Discovered project."},
        {"none", {}, shop, std::nullopt, true, "Discovered project."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SpaceMapReport report;
        report.roots = c.roots;
        Project p = project(c.rootPath, {ProjectKind::node});
        WindowState state;
        // Both fields start with stale values, so a call that leaves one alone is noticed. The
        // exact matches must clear the live bucket, and the cases with no enclosing folder must
        // clear the selection.
        state.spaceSelection = QStringLiteral("stale");
        state.liveBrowseBucket = bucket(QStringLiteral("/stale"));
        ProjectActions::showInSpaceMap(state, facts(p), report);
        EXPECT_EQ(state.filter, SidebarFilter::spaceMap());
        EXPECT_EQ(state.spaceSelection, c.selection);
        EXPECT_EQ(state.liveBrowseBucket.has_value(), c.live);
        // Guards the dereferences below, since the exact matches have no live bucket.
        if (c.live) {
            EXPECT_EQ(state.liveBrowseBucket->reason, c.reason);
            EXPECT_EQ(state.liveBrowseBucket->id, standardizePath(c.rootPath));
        }
    }
    // Equal stored path lengths: the first met in flattening order.
    const auto tie = ProjectActions::enclosingBucket(
        {bucket(env.home(), {bucket(dev + QStringLiteral("/.")), bucket(dev + QStringLiteral("//"))})}, shop);
    // Both stored paths add two characters to the Developer path and stand for that same folder,
    // so length cannot decide between them. Home encloses shop as well but is shorter and loses.
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->path, dev + QStringLiteral("/."));
}

TEST_F(ProjectPanesPresenterTest, ProjectFolderBucketPerUse)
{
    // The slash at the end makes the stored root differ from its standardised form, so the checks
    // of id and path below would notice a raw path being copied.
    Project shop = project(root("shop") + QStringLiteral("/"), {ProjectKind::node});
    shop.name = QStringLiteral("shop");
    shop.size = 4096;
    const Project sdk = project(root("flutter"), {ProjectKind::flutter});
    const QString sdkReason =
        QStringLiteral("Flutter SDK \u2014 Dart/Flutter toolchain, engine, packages, and bundled examples.");
    // An ordinary folder has a different reason for each use. The SDK has a short one for the
    // Trash and one sentence for both map uses, whether or not a folder encloses it.
    const QList<std::tuple<ProjectFacts, FolderUse, QString>> cases{
        {facts(shop), FolderUse::trash, "Project folder"},
        {facts(shop), FolderUse::spaceMapEnclosed, "Discovered project \u2014 open Browse all contents to inspect children."},
        {facts(shop), FolderUse::spaceMapAlone, "Discovered project."},
        {facts(sdk, true), FolderUse::trash, "Flutter SDK"},
        {facts(sdk, true), FolderUse::spaceMapEnclosed, sdkReason},
        {facts(sdk, true), FolderUse::spaceMapAlone, sdkReason},
    };
    for (const auto &[f, use, reason] : cases) {
        const SpaceBucket b = ProjectActions::projectFolderBucket(f, use);
        EXPECT_EQ(b.reason, reason);
        EXPECT_EQ(b.guidance, SpaceGuidance::lookIntoMove);
        EXPECT_EQ(b.id, standardizePath(f.project.rootPath));
        EXPECT_EQ(b.path, b.id);
        EXPECT_FALSE(b.actionHint);
        EXPECT_FALSE(b.lastModified);
        EXPECT_TRUE(b.children.isEmpty());
        // The SDK is titled by what it is, not by its folder name "flutter".
        EXPECT_EQ(b.title, f.isFlutterSDKRoot ? QStringLiteral("Flutter SDK") : QStringLiteral("shop"));
        EXPECT_EQ(b.systemImage, f.isFlutterSDKRoot ? QStringLiteral("bird") : QStringLiteral("folder"));
        // The SDK project is given no size above, and its bucket carries 0.
        EXPECT_EQ(b.size, f.isFlutterSDKRoot ? 0 : 4096);
    }
}

} // namespace
