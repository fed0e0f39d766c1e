/*
 * Checks how one set of project facts turns into the texts, symbols and colours of the sidebar
 * row, the summary row and the detail hero, without building a widget. The tests make a Project,
 * wrap it in ProjectFacts and hand the same facts to several presenters, so a case fails when one
 * of them drifts from the others. Ages are counted back from the fixed clock that the fixture
 * installs. The last test covers the probes, which get the SDK flag from disk and remember their
 * answers until cleared.
 */
#include "design/QBColor.h"
#include "support/TestEnvironment.h"
#include "views/panes/projects/ProjectSummaryRow.h"
#include "views/panes/projects/ProjectDetailPresenter.h"
#include "views/shared/ProjectPresentation.h"
#include "views/sidebar/ProjectSidebarRow.h"
#include "ProjectTestData.h"

#include <gtest/gtest.h>

using namespace ProjectTestData;
using ProjectPresentation::kindColor;
using ProjectPresentation::kindSymbol;

namespace {

class ProjectPresentationTest : public IsolatedTest {
protected:
    // As a member it takes effect before the test body and is withdrawn when the fixture is
    // destroyed, so the idle labels don't depend on the day of the run.
    FixedClock fixed;
    // Builds a path under the isolated home without creating the folder. That is enough where the
    // SDK answer is passed in with the facts.
    QString root(const QString &name) const { return env.home() + QStringLiteral("/Developer/") + name; }
};

TEST_F(ProjectPresentationTest, SymbolTintAndChipByProject)
{
    Project idleWorkspace = workspace(root("clients"));
    idleWorkspace.lastModified = daysAgo(400);
    Project idleSDK = project(root("flutter"), {ProjectKind::flutter, ProjectKind::dart});
    idleSDK.lastModified = daysAgo(200);
    // kinds is a QSet and keeps no order, so the choice of node over python for symbol, tint and
    // chip has to come from a ranking, not from the order written here.
    Project plain = project(root("shop"), {ProjectKind::node, ProjectKind::python});
    plain.lastModified = daysAgo(3);
    Project nearlyIdle = project(root("api"), {ProjectKind::rust});
    // 179 days still counts as active while the 200-day projects in this test are idle, so the
    // limit lies after day 179 and no later than day 200.
    nearlyIdle.lastModified = daysAgo(179);

    // The tint is shared by the three outputs and sidebarSymbol also covers the hero. The summary
    // needs a symbol of its own because an idle workspace keeps its folder in the sidebar but gets
    // the moon in the summary.
    struct Case {
        const char *name;
        ProjectFacts facts;
        QString sidebarSymbol, summarySymbol;
        QColor tint;
        QString chip, displayName;
    };
    // Being idle changes the tint, yet the workspace and the SDK root keep their own chip texts.
    // For the SDK root the fixed title also replaces the folder name, so "flutter" is shown as
    // "Flutter SDK".
    const QList<Case> cases{
        {"idle workspace", facts(idleWorkspace), "folder.fill", "moon.zzz", QBColor::review(), "Workspace", "clients"},
        {"idle Flutter SDK root", facts(idleSDK, true), "moon.zzz", "moon.zzz", QBColor::review(), "Flutter SDK",
         "Flutter SDK"},
        {"plain node and python", facts(plain), "shippingbox", "shippingbox", kindColor(ProjectKind::node), "node",
         "shop"},
        {"179 days is not idle", facts(nearlyIdle), "gearshape.2.fill", "gearshape.2.fill",
         kindColor(ProjectKind::rust), "rust", "api"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectSidebarRow sidebar = ProjectSidebarRow::make(c.facts, 0, false, false);
        const ProjectSummaryRow summary = ProjectSummaryRow::make(c.facts);
        const auto detail = ProjectDetailPresenter::plan(c.facts, {}, true);
        EXPECT_EQ(sidebar.symbol, c.sidebarSymbol);
        EXPECT_EQ(detail.hero.systemImage, c.sidebarSymbol);
        EXPECT_EQ(summary.symbol, c.summarySymbol);
        EXPECT_EQ(sidebar.tint, c.tint);
        EXPECT_EQ(summary.tint, c.tint);
        EXPECT_EQ(detail.hero.chipColor, c.tint);
        EXPECT_EQ(detail.hero.chip, c.chip);
        EXPECT_EQ(sidebar.displayName, c.displayName);
        EXPECT_EQ(summary.displayName, c.displayName);
        EXPECT_EQ(detail.hero.title, c.displayName);
    }
    // An idle plain project's chip is its activity label.
    Project idle = project(root("old"), {ProjectKind::ruby});
    // 200 days is a little over six and a half months and reads as 6, so the label rounds down.
    idle.lastModified = daysAgo(200);
    EXPECT_EQ(ProjectDetailPresenter::chipText(facts(idle)), QStringLiteral("Idle ~6 months"));
}

TEST_F(ProjectPresentationTest, EveryKindHasItsSymbolAndColour)
{
    // flutter and dart share one symbol and one colour. A new kind has to be added to this table
    // by hand, because the loop can't notice an entry that isn't there.
    const QList<std::tuple<ProjectKind, QString, QColor>> kinds{
        {ProjectKind::flutter, "bird", QBColor::forCategory("flutter")},
        {ProjectKind::dart, "bird", QBColor::forCategory("flutter")},
        {ProjectKind::node, "shippingbox", QBColor::forCategory("node")},
        {ProjectKind::python, "chevron.left.forwardslash.chevron.right", QColor::fromRgbF(0.28f, 0.52f, 0.78f)},
        {ProjectKind::ruby, "diamond.fill", QColor::fromRgbF(0.78f, 0.28f, 0.28f)},
        {ProjectKind::ml, "brain", QBColor::forCategory("ml")},
        {ProjectKind::rust, "gearshape.2.fill", QColor::fromRgbF(0.78f, 0.42f, 0.18f)},
        {ProjectKind::xcode, "hammer.fill", QBColor::forCategory("xcode")},
        {ProjectKind::unknown, "folder.fill", QBColor::accent()},
    };
    for (const auto &[kind, symbol, color] : kinds) {
        SCOPED_TRACE(ProjectKinds::rawValue(kind).toStdString());
        EXPECT_EQ(kindSymbol(kind), symbol);
        // rgb() holds eight bits per channel, so colours that differ just in their finer internal
        // components still match.
        EXPECT_EQ(kindColor(kind).rgb(), color.rgb());
        // A project of that kind alone draws it everywhere.
        const ProjectFacts f = facts(project(root("p"), {kind}));
        EXPECT_EQ(ProjectSidebarRow::make(f, 0, false, false).symbol, symbol);
        // value(0) gives a default chip when the list is empty, so a missing chip fails the
        // comparison instead of reading out of bounds.
        EXPECT_EQ(ProjectSummaryRow::make(f).chips.value(0).symbol, symbol);
    }
}

TEST_F(ProjectPresentationTest, SizeTexts)
{
    Project p = project(root("p"), {ProjectKind::node});
    // An unknown size and a zero size read the same: a dash in both rows and "Measuring…" in the
    // hero. One byte is the first size with a text of its own. Units are decimal, so 1,500,000
    // bytes is 1.5 MB.
    const QList<std::pair<std::optional<qint64>, QString>> cases{
        {std::nullopt, "\u2014"}, {0, "\u2014"}, {1, "1 byte"}, {1'500'000, "1.5 MB"}};
    for (const auto &[size, text] : cases) {
        p.size = size;
        EXPECT_EQ(ProjectSidebarRow::make(facts(p), 0, false, false).sizeText, text);
        EXPECT_EQ(ProjectSummaryRow::make(facts(p)).sizeText, text);
        EXPECT_EQ(ProjectDetailPresenter::plan(facts(p), {}, true).hero.sizeText,
                  size.value_or(0) >= 1 ? text : QStringLiteral("Measuring\u2026"));
    }
}

TEST_F(ProjectPresentationTest, SummaryChipsFollowTheKindOrder)
{
    // Asked both ways round, the comparison holds in one direction and not in the other, as a sort
    // needs.
    EXPECT_TRUE(ProjectSummaryRow::kindOrder(ProjectKind::dart, ProjectKind::xcode));
    EXPECT_FALSE(ProjectSummaryRow::kindOrder(ProjectKind::xcode, ProjectKind::dart));
    auto titles = [](const ProjectSummaryRow &row) {
        QStringList out;
        for (const auto &chip : row.chips)
            out.append(chip.title);
        return out;
    };
    // The kinds are written against the expected order, and the set they go into keeps none, so
    // the row has to sort its chips itself.
    EXPECT_EQ(titles(ProjectSummaryRow::make(facts(project(root("a"), {ProjectKind::xcode, ProjectKind::dart})))),
              (QStringList{"dart", "xcode"}));
    EXPECT_EQ(titles(ProjectSummaryRow::make(facts(project(
                  root("b"), {ProjectKind::unknown, ProjectKind::rust, ProjectKind::ml, ProjectKind::flutter})))),
              (QStringList{"flutter", "ml", "rust", "unknown"}));
    // A workspace has an empty set of kinds, yet it gets one chip and not a bare row.
    EXPECT_EQ(titles(ProjectSummaryRow::make(facts(workspace(root("w"))))), QStringList{"workspace"});
}

TEST_F(ProjectPresentationTest, SummaryOfAnSDKRootAndOfAnIdleProject)
{
    Project sdk = project(root("flutter"), {ProjectKind::flutter});
    // An ordinary project of this age would be idle. The SDK root shows its SDK chip and no idle
    // capsule.
    sdk.lastModified = daysAgo(400);
    const ProjectSummaryRow sdkRow = ProjectSummaryRow::make(facts(sdk, true));
    ASSERT_TRUE(sdkRow.sdkChip);
    EXPECT_EQ(sdkRow.sdkChip->title, QStringLiteral("SDK"));
    EXPECT_EQ(sdkRow.sdkChip->symbol, QStringLiteral("bird"));
    EXPECT_FALSE(sdkRow.idleCapsule);
    EXPECT_EQ(sdkRow.subtitle,
              QStringLiteral("Flutter runtime with engine, packages, and examples \u00b7 in Developer"));
    // The sidebar uses a shorter description than the summary, with the same parent folder at the
    // end.
    EXPECT_EQ(ProjectSidebarRow::make(facts(sdk, true), 0, false, false).subtitle,
              QStringLiteral("Flutter runtime \u00b7 in Developer"));

    // Path, kind and date are those of the SDK; leaving out the SDK flag when the facts are made
    // is what brings the idle capsule back. 400 days reads as about one year.
    Project idle = sdk;
    idle.readmeSummary = QStringLiteral("An <b>old</b> app");
    const ProjectSummaryRow idleRow = ProjectSummaryRow::make(facts(idle));
    EXPECT_FALSE(idleRow.sdkChip);
    EXPECT_EQ(idleRow.idleCapsule, QStringLiteral("Idle ~1 year"));
    // The markup passes through unaltered. The row neither strips nor escapes it, so whatever
    // draws the subtitle receives the text as the README has it.
    EXPECT_EQ(idleRow.subtitle, QStringLiteral("An <b>old</b> app"));
}

TEST_F(ProjectPresentationTest, SidebarCapsule)
{
    const ProjectFacts f = facts(project(root("clients"), {ProjectKind::node}));
    // In these cases the capsule follows nested, the rotation and opacity follow expanded, and the
    // two texts also need toggle: the last case shows an open capsule with no tooltip and no
    // accessible name.
    struct Case {
        const char *name;
        int nested;
        bool expanded, toggle;
        bool capsule;
        double rotation, opacity;
        QString tooltip, accessible;
    };
    const QList<Case> cases{
        {"no nested projects", 0, false, false, false, 0, 0.12, "", ""},
        {"collapsed", 3, false, true, true, 0, 0.12, "Show nested projects", "Show 3 nested projects"},
        {"expanded", 2, true, true, true, 90, 0.18, "Hide nested projects", "Hide 2 nested projects"},
        {"without an action", 2, true, false, true, 90, 0.18, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectSidebarRow row = ProjectSidebarRow::make(f, c.nested, c.expanded, c.toggle);
        EXPECT_EQ(row.showsCapsule, c.capsule);
        EXPECT_EQ(row.chevronRotation, c.rotation);
        EXPECT_EQ(row.capsuleOpacity, c.opacity);
        EXPECT_EQ(row.toggleTooltip, c.tooltip);
        EXPECT_EQ(row.toggleAccessibleName, c.accessible);
    }
    // A copy, so f stays without a summary for the final check, where the tooltip is the path
    // alone.
    Project withSummary = f.project;
    withSummary.readmeSummary = QStringLiteral("Client work");
    EXPECT_EQ(ProjectSidebarRow::make(facts(withSummary), 0, false, false).tooltip,
              QStringLiteral("Client work\nDeveloper/clients"));
    EXPECT_EQ(ProjectSidebarRow::make(f, 0, false, false).tooltip, QStringLiteral("Developer/clients"));
}

TEST_F(ProjectPresentationTest, ProbesAreAskedOncePerPathUntilCleared)
{
    const QString sdk = env.makeFolder(QStringLiteral("home/Developer/flutter"));
    ProjectProbes probes;
    // The folder exists but has no bin/flutter yet. The answer is no, and it is this no that gets
    // remembered.
    EXPECT_FALSE(probes.isFlutterSDKRoot(sdk));
    env.makeFile(QStringLiteral("home/Developer/flutter/bin/flutter"), 0);
    // The trailing slash has to lead to the same remembered entry. A key made from the raw text
    // would miss it, probe again and find the file just created.
    EXPECT_FALSE(probes.isFlutterSDKRoot(sdk + QStringLiteral("/"))); // remembered, same folder
    probes.clear();
    // The same question now gets a new answer from disk; an empty file at bin/flutter is enough
    // for a yes.
    EXPECT_TRUE(probes.isFlutterSDKRoot(sdk));
    // facts() fills its flag from the probe, so the caller does not pass it in.
    EXPECT_TRUE(probes.facts(project(sdk, {ProjectKind::flutter}), {}).isFlutterSDKRoot);
}

} // namespace
