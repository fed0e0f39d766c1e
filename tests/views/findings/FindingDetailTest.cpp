/*
 * Covers the detail pane of one finding and the insight row: which facts and reclaim buttons a
 * finding gets, which finding a selection resolves to, how the pane's state moves from one finding
 * to the next, and how an insight's kind and safety choose symbol, colour and chips. Presenter
 * functions turn a finding into plain plan values that are compared directly, so no widget is
 * created. The life cycle test feeds each state returned by next() into the following call, so its
 * steps depend on their order.
 */
#include "FindingTestData.h"
#include "design/QBColor.h"
#include "views/shared/FindingDetailController.h"
#include "views/shared/FindingDetailPresenter.h"
#include "views/shared/ReclaimInsightRow.h"

#include <gtest/gtest.h>

using namespace FindingDetailPresenter;
using FindingTestData::child;
using FindingTestData::Shape;

// Runs the facts plan over combinations of category, project and number of children, then checks
// the safety and hint texts on a finding of its own.
TEST(FindingDetailFacts, RowsPerCategoryProjectAndChildren)
{
    struct Case {
        QString category;
        std::optional<QString> project;
        int children;
        QStringList labels;
    };
    // Category and Rule appear for node but not for xcode or android. The number of listed items
    // follows the same split: xcode has two children here and still shows just its size. A project
    // name is shown for android as well.
    const QList<Case> cases{
        {"node", std::nullopt, 0, {"Size", "Category", "Rule"}},
        {"node", QString("web"), 2, {"Size", "Category", "Rule", "Project", "Listed items"}},
        {"xcode", std::nullopt, 2, {"Size"}},
        {"android", QString("app"), 3, {"Size", "Project"}},
    };
    for (const Case &c : cases) {
        Shape shape;
        shape.category = c.category;
        shape.projectName = c.project;
        // Shown as 1.23 GB: decimal units, rounded to two places.
        shape.size = 1'234'567'890;
        for (int i = 0; i < c.children; ++i)
            shape.children.append(child(shape.path + QStringLiteral("/c%1").arg(i), 10, QStringLiteral("c")));
        const Plan p = plan(FindingTestData::make(shape));
        QStringList labels;
        for (const Fact &fact : p.facts)
            labels.append(fact.label);
        EXPECT_EQ(labels, c.labels) << c.category.toStdString();
        EXPECT_EQ(p.facts.first().value, QStringLiteral("1.23 GB"));
        // The count is the last fact whenever it is present, so its value can be read from the end
        // of the list.
        if (c.labels.contains("Listed items")) {
            EXPECT_EQ(p.facts.last().value, QString::number(c.children));
        }
        // The list of children itself depends on their number alone, also for categories that
        // leave out the count.
        EXPECT_EQ(p.showsChildren, c.children > 0);
    }
    Shape shape;
    shape.safety = Safety::doNotTouch;
    shape.hint = QStringLiteral("Run the tool.");
    const Plan p = plan(FindingTestData::make(shape));
    EXPECT_EQ(p.safetyText, QStringLiteral("Do not touch"));
    EXPECT_EQ(p.safetySymbol, QStringLiteral("hand.raised"));
    EXPECT_EQ(p.howToReclaim, QStringLiteral("Run the tool."));
}

TEST(FindingDetailControls, ReclaimButtonsPerFinding)
{
    // The first field is the label that appears in the button title and help text; the program
    // name in the second appears in neither.
    const ReclaimShellAction shell{QStringLiteral("simctl delete unavailable"), QStringLiteral("xcrun"), {}};
    struct Case {
        Safety safety;
        QString ruleId;
        bool withShell;
        int children;
        bool running;
        bool showTrash;
        QString alone;
    };
    // The title speaks of the entire folder as soon as the finding has a child. The Trash is
    // withheld for a protected finding and for two particular rules, each of which is otherwise an
    // ordinary finding in this table. The row with running set is the one that has both a remover
    // and a visible Trash, so it alone reaches the check of the combined controls.
    const QList<Case> cases{
        {Safety::review, "r", false, 0, false, true, "Move to Trash…"},
        {Safety::review, "r", false, 1, false, true, "Move entire folder to Trash…"},
        {Safety::review, "r", true, 0, true, true, "Move to Trash…"},
        {Safety::doNotTouch, "r", true, 0, false, false, "Move to Trash…"},
        {Safety::review, "brew.orphan_etc", false, 0, false, false, "Move to Trash…"},
        {Safety::review, "system.orphan_background_items", false, 2, false, false, "Move entire folder to Trash…"},
    };
    for (const Case &c : cases) {
        Shape shape;
        shape.safety = c.safety;
        shape.ruleId = c.ruleId;
        if (c.withShell)
            shape.shell = shell;
        for (int i = 0; i < c.children; ++i)
            shape.children.append(child(shape.path + QStringLiteral("/c%1").arg(i), 10, QStringLiteral("c")));
        const Finding finding = FindingTestData::make(shape);
        // Both callbacks are passed for each row, so an empty onPreferred in the result means that
        // the plan dropped it for want of a remover.
        const ReclaimControlsConfig config = reclaimControls(finding, c.running, [] {}, [] {});
        EXPECT_EQ(config.showTrash, c.showTrash) << c.ruleId.toStdString();
        EXPECT_EQ(config.trashTitleAlone, c.alone);
        EXPECT_EQ(config.preferredDisabled, c.running);
        // A protected finding is handled by leaving the Trash out, not by disabling it, so this
        // stays false there and also while the remover runs.
        EXPECT_FALSE(config.trashDisabled);
        EXPECT_EQ(config.preferredIsDefault, c.withShell);
        EXPECT_EQ(bool(config.onPreferred), c.withShell);
        if (c.withShell) {
            EXPECT_EQ(config.preferredTitle, QStringLiteral("Remove… (simctl delete unavailable)"));
            EXPECT_EQ(config.preferredHelp, QStringLiteral("Official reclaim — runs simctl delete unavailable in a terminal"));
        }
        EXPECT_EQ(plan(finding).offersOpenLoginItems, c.ruleId == "system.orphan_background_items");
        // With a remover the Trash hides behind "More" and stays enabled while it runs.
        const ReclaimControlsPlan controls = planReclaimControls(config);
        if (c.withShell && c.showTrash) {
            // Stops the test if a control is absent, because both are read by index below: the
            // remover first, the menu second.
            ASSERT_EQ(controls.controls.size(), 2);
            EXPECT_TRUE(controls.controls[0].disabled);
            EXPECT_EQ(controls.controls[1].menuItemTitle, QStringLiteral("Move folder to Trash…"));
            EXPECT_FALSE(controls.controls[1].disabled);
        }
    }
    // This action is described as running inside the app, whereas the help text above speaks of a
    // terminal.
    EXPECT_EQ(reclaimShellCaption({QStringLiteral("leftovers"), QStringLiteral("sweepstead-openclaw-leftovers"), {}}),
              QStringLiteral("Runs leftover cleanup in Sweepstead — leftovers"));
}

TEST(FindingDetailColumn, PlaceholderForNoSelectionAndForAFindingThatIsGone)
{
    const Finding a = FindingTestData::make(Shape());
    const Finding b = FindingTestData::make(Shape());
    EXPECT_FALSE(selectedFinding(std::nullopt, {a, b}));
    // An id that matches no finding, as after the selected one has gone, gives nothing instead of
    // falling back to the first in the list.
    EXPECT_FALSE(selectedFinding(QUuid::createUuid(), {a, b}));
    EXPECT_EQ(selectedFinding(b.id, {a, b}), b);
    EXPECT_EQ(placeholderTitle(), QStringLiteral("Select a finding"));
}

// Uses next(), which takes the old state with the previous and the new finding and returns the new
// state, so the transitions can be checked without a controller. A real controller is used at the
// end, for the change signal.
TEST(FindingDetailLifeCycle, SelectionFollowsTheFindingAndItsChildren)
{
    using State = FindingDetailController::PaneState;
    Shape shape;
    shape.children = {child("/home/test/x/a", 1, "a"), child("/home/test/x/b", 1, "b"), child("/home/test/x/c", 1, "c")};
    shape.purgeCandidates = {"/home/test/x/a", "/home/test/x/b"};
    const Finding first = FindingTestData::make(shape);
    // Reuses the shape, so both findings have the same children and differ in their candidates. A
    // selection carried over by path would therefore go unnoticed if the candidates were equal
    // too.
    shape.purgeCandidates = {"/home/test/x/c"};
    const Finding second = FindingTestData::make(shape);

    // Coming on screen: the purge candidates.
    State state = FindingDetailController::next(State(), std::nullopt, first);
    EXPECT_EQ(state.selectedChildren, (QSet<QString>{"/home/test/x/a", "/home/test/x/b"}));

    // Another finding: its own candidates, even where paths are shared; the
    // listings go, work under way stays.
    state.selectedChildren.insert("/home/test/x/c");
    state.expandedDevices.insert("/home/test/x/a");
    state.showEmptySimulatorShells = true;
    state.loadingDevices.insert("/home/test/x/b");
    state.removingItemId = QStringLiteral("item");
    // Before this step the selection holds a, b and c. All three paths exist in the second
    // finding, so a plain pruning would keep them; the result of c alone shows a fresh start from
    // its candidates.
    state = FindingDetailController::next(state, first, second);
    EXPECT_EQ(state.selectedChildren, QSet<QString>{"/home/test/x/c"});
    EXPECT_TRUE(state.expandedDevices.isEmpty());
    EXPECT_FALSE(state.showEmptySimulatorShells);
    EXPECT_EQ(state.loadingDevices, QSet<QString>{"/home/test/x/b"});
    EXPECT_EQ(state.removingItemId, QStringLiteral("item"));

    // Children removed by a reclaim leave the selection; the rest stay, and
    // nothing is added.
    state.selectedChildren = {"/home/test/x/a", "/home/test/x/c"};
    // Takes out c, the second finding's single candidate. The selection is set to a and c, so
    // keeping a shows pruning: starting afresh would leave nothing selected, and re-adding
    // candidates could not bring a.
    const auto pruned = second.removingPaths({"/home/test/x/c"});
    ASSERT_TRUE(pruned);
    // The pruned finding still counts as the same one, although its children differ, which is why
    // the selection is trimmed and not replaced.
    state = FindingDetailController::next(state, second, *pruned);
    EXPECT_EQ(state.selectedChildren, QSet<QString>{"/home/test/x/a"});

    // The placeholder drops the pane; a new one starts empty.
    state = FindingDetailController::next(state, *pruned, std::nullopt);
    EXPECT_TRUE(state.selectedChildren.isEmpty());

    FindingDetailController controller;
    int changes = 0;
    QObject::connect(&controller, &FindingDetailController::changed, [&] { ++changes; });
    controller.show(first);
    // Showing the same finding again changes nothing and must stay silent, so the count below is 1
    // and not 2.
    controller.show(first);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(controller.state().selectedChildren.size(), 2);
}

// Symbol and first chip follow the kind, the colour follows the safety.
TEST(InsightRow, KindPicksTheSymbolAndChipSafetyTheColour)
{
    struct Case {
        ReclaimInsightKind kind;
        Safety safety;
        QString symbol;
        QColor color;
        QStringList chips;
    };
    // The safeRegenerable rows come from two different kinds and both gain the second chip, "Safe
    // to remove", so it hangs on the safety. The doNotTouch row takes the danger colour in the
    // same way.
    const QList<Case> cases{
        {ReclaimInsightKind::safeFinding, Safety::safeRegenerable, "checkmark.shield", QBColor::safe(),
         {"Safe regenerable", "Safe to remove"}},
        {ReclaimInsightKind::idleProject, Safety::review, "moon.zzz", QBColor::review(), {"Idle project"}},
        {ReclaimInsightKind::regenerableBuild, Safety::review, "hammer", QBColor::review(), {"Build cache"}},
        {ReclaimInsightKind::reviewFinding, Safety::doNotTouch, "exclamationmark.triangle", QBColor::danger(),
         {"Needs review"}},
        {ReclaimInsightKind::similarPhotos, Safety::review, "photo.on.rectangle.angled", QBColor::review(),
         {"Similar photos"}},
        {ReclaimInsightKind::installedCleanup, Safety::safeRegenerable, "app.badge", QBColor::safe(),
         {"App data", "Safe to remove"}},
    };
    for (const Case &c : cases) {
        ReclaimInsight insight;
        insight.kind = c.kind;
        insight.safety = c.safety;
        insight.size = 2'000'000;
        insight.headline = QStringLiteral("Headline");
        insight.path = homeFolderPath() + QStringLiteral("/Library/Caches");
        const auto plan = ReclaimInsightRow::plan(insight);
        EXPECT_EQ(plan.wellSymbol, c.symbol);
        EXPECT_EQ(plan.color, c.color);
        EXPECT_EQ(plan.sizeText, QStringLiteral("2 MB"));
        // The expected path comes from the insight itself, so the row must pass it on without
        // formatting of its own.
        EXPECT_EQ(plan.path, insight.displayPath());
        QStringList chips;
        for (const auto &chip : plan.chips)
            chips.append(chip.title);
        EXPECT_EQ(chips, c.chips);
        // The first chip repeats the row's colour at 0.85 opacity and has no symbol; the second,
        // where there is one, uses the full safe colour with a checkmark.
        EXPECT_EQ(plan.chips.first().color, QBColor::withOpacity(c.color, 0.85));
        EXPECT_TRUE(plan.chips.first().symbol.isEmpty());
        // With a single chip, first and last are the same, so the check for the extra chip has to
        // be limited to rows that have two.
        if (plan.chips.size() == 2) {
            EXPECT_EQ(plan.chips.last(), (ReclaimInsightRow::Chip{"Safe to remove", "checkmark", QBColor::safe()}));
        }
    }
}
