/*
 * Checks how a preferred removal action and a Trash action turn into one or two controls. The plan
 * tests pass a config to planReclaimControls() and compare the returned plan as plain data, with
 * no widget made. The widget tests build QBReclaimControls from a config with the same fields,
 * find its buttons by object name, then click, inspect and lay them out. A changed object name
 * therefore fails the widget tests even when the buttons still work.
 */
#include "design/QBReclaimControls.h"

#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {
using Kind = ReclaimControl::Kind;
using Action = ReclaimControl::Action;

// A false flag leaves its title or handler unset rather than empty, so a title without an action
// and an action without a title can both be tried. The handlers do nothing because the plan tests
// never run them.
ReclaimControlsConfig inputs(bool preferredTitle, bool preferredAction, bool showTrash, bool trashAction, bool iconOnly)
{
    ReclaimControlsConfig in;
    if (preferredTitle)
        in.preferredTitle = QStringLiteral("Uninstall");
    if (preferredAction)
        in.onPreferred = [] {};
    in.showTrash = showTrash;
    if (trashAction)
        in.onTrash = [] {};
    in.iconOnly = iconOnly;
    in.trashTitleWhenPreferred = QStringLiteral("Move to Trash instead");
    in.trashTitleAlone = QStringLiteral("Move to Trash");
    in.trashHelpWhenPreferred = QStringLiteral("More ways");
    // Set for each plan, so the isDefault checks further down show the effect of iconOnly alone:
    // true for the titled button, false for the icon.
    in.preferredIsDefault = true;
    return in;
}

// Keeps the kind and action of each control in plan order. Comparing two such lists checks the
// number, order and kind of controls at once and leaves titles and help to the next test.
QList<std::pair<Kind, Action>> shape(const ReclaimControlsPlan &plan)
{
    QList<std::pair<Kind, Action>> result;
    for (const ReclaimControl &c : plan.controls)
        result.append({c.kind, c.action});
    return result;
}
} // namespace

TEST(ReclaimControlsPlan, TheControlsTable)
{
    // The first five values of a row go to inputs() in the same order. Two controls come out only
    // when title, preferred action, showTrash and trash action are all true; one that is missing
    // leaves a single control or none.
    const struct {
        bool title, preferred, showTrash, trash, iconOnly;
        QList<std::pair<Kind, Action>> expected;
    } cases[] = {
        {true, true, true, true, false, {{Kind::button, Action::preferred}, {Kind::moreMenu, Action::trash}}},
        {true, true, false, true, false, {{Kind::button, Action::preferred}}},
        {true, true, true, false, false, {{Kind::button, Action::preferred}}},
        {true, true, true, true, true, {{Kind::iconButton, Action::preferred}, {Kind::moreMenu, Action::trash}}},
        // A title without an action is no preferred action: the Trash stands alone.
        {true, false, true, true, false, {{Kind::button, Action::trash}}},
        {false, true, true, true, false, {{Kind::button, Action::trash}}},
        {false, false, true, true, true, {{Kind::iconButton, Action::trash}}},
        {false, false, true, false, false, {}},
        {false, false, false, true, true, {}},
    };
    for (const auto &c : cases) {
        const ReclaimControlsPlan plan = planReclaimControls(inputs(c.title, c.preferred, c.showTrash, c.trash, c.iconOnly));
        // The flags are printed one after the other to tell which row failed, as in
        // "truetruetruetruefalse" for the first.
        EXPECT_EQ(shape(plan), c.expected) << c.title << c.preferred << c.showTrash << c.trash << c.iconOnly;
        // Spacing follows iconOnly alone, so it is 4 or 8 even for a plan with one control or
        // none.
        EXPECT_EQ(plan.spacing, c.iconOnly ? 4 : 8);
    }
}

// The controls are indexed without a size check. That relies on the table above, where these
// inputs give the preferred control at 0 and the menu at 1.
TEST(ReclaimControlsPlan, TitlesSymbolsAndHelp)
{
    ReclaimControlsPlan plan = planReclaimControls(inputs(true, true, true, true, false));
    EXPECT_EQ(plan.controls[0].title, "Uninstall");
    EXPECT_TRUE(plan.controls[0].isDefault);
    // The menu button has a title of its own; the Trash wording goes to the item inside it, and
    // trashHelpWhenPreferred becomes the button's help.
    EXPECT_EQ(plan.controls[1].title, "More");
    EXPECT_EQ(plan.controls[1].symbolName, "ellipsis.circle");
    EXPECT_EQ(plan.controls[1].menuItemTitle, "Move to Trash instead");
    EXPECT_EQ(plan.controls[1].help, "More ways");

    // Icon-only: symbols, help from the title when no help is given, and no
    // default key.
    plan = planReclaimControls(inputs(true, true, true, true, true));
    EXPECT_EQ(plan.controls[0].symbolName, "minus.circle");
    EXPECT_EQ(plan.controls[0].help, "Uninstall");
    EXPECT_TRUE(plan.controls[0].title.isEmpty());
    EXPECT_FALSE(plan.controls[0].isDefault);
    // inputs() sets nothing about this, so a preferred action counts as destructive unless told
    // otherwise.
    EXPECT_TRUE(plan.controls[0].destructive);
    EXPECT_TRUE(plan.controls[1].title.isEmpty());
    // With the Trash left out, the preferred control is the only one. Its own help text must win
    // over the title that filled in above.
    ReclaimControlsConfig withHelp = inputs(true, true, false, false, true);
    withHelp.preferredHelp = QStringLiteral("Runs the official remover");
    EXPECT_EQ(planReclaimControls(withHelp).controls[0].help, "Runs the official remover");

    // Alone, the Trash takes trashTitleAlone; the "instead" wording would make no sense without a
    // preferred action beside it.
    plan = planReclaimControls(inputs(false, false, true, true, false));
    EXPECT_EQ(plan.controls[0].title, "Move to Trash");
    EXPECT_TRUE(plan.controls[0].destructive);
    plan = planReclaimControls(inputs(false, false, true, true, true));
    EXPECT_EQ(plan.controls[0].symbolName, "trash");
    EXPECT_EQ(plan.controls[0].help, "Move to Trash");

    // A disabled action keeps its control in the plan and is only marked. The menu button takes
    // its mark from trashDisabled.
    ReclaimControlsConfig disabled = inputs(true, true, true, true, false);
    disabled.preferredDisabled = true;
    disabled.trashDisabled = true;
    plan = planReclaimControls(disabled);
    EXPECT_TRUE(plan.controls[0].disabled);
    EXPECT_TRUE(plan.controls[1].disabled);
}

TEST(QBReclaimControls, WiresTheActions)
{
    int preferred = 0, trash = 0;
    QBReclaimControls::Config config;
    config.preferredTitle = QStringLiteral("Uninstall");
    config.onPreferred = [&] { ++preferred; };
    config.showTrash = true;
    config.trashTitleWhenPreferred = QStringLiteral("Move to Trash instead");
    config.trashTitleAlone = QStringLiteral("Move to Trash");
    config.onTrash = [&] { ++trash; };
    {
        // The inner block destroys this widget before the counts are read and before the config is
        // changed for the second one.
        QBReclaimControls controls(config);
        auto *button = controls.findChild<QPushButton *>(QStringLiteral("reclaimPreferred"));
        ASSERT_NE(button, nullptr);
        button->click();
        auto *more = controls.findChild<QToolButton *>(QStringLiteral("reclaimMore"));
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(more->property("symbolName").toString(), "ellipsis.circle");
        ASSERT_NE(more->menu(), nullptr);
        // value(0) gives a null pointer for an empty menu, where at(0) would be out of range, so
        // the assertion below can report it.
        QAction *item = more->menu()->actions().value(0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), "&Move to Trash instead"); // a mnemonic, as every menu item has
        item->trigger();
    }
    // One click and one trigger must give exactly one call each; crossed or doubled connections
    // would show as 0 or 2.
    EXPECT_EQ(preferred, 1);
    EXPECT_EQ(trash, 1);

    // Removing the title is enough to drop the preferred action although onPreferred is still set,
    // as in the table row with an action and no title.
    config.preferredTitle.reset();
    config.iconOnly = true;
    config.trashDisabled = true;
    QBReclaimControls alone(config);
    auto *button = alone.findChild<QToolButton *>(QStringLiteral("reclaimTrash"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("symbolName").toString(), "trash");
    // No help was configured for the Trash, so the tool tip falls back to the title that an icon
    // cannot show.
    EXPECT_EQ(button->toolTip(), "Move to Trash");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(alone.findChild<QToolButton *>(QStringLiteral("reclaimMore")), nullptr);
}

TEST(QBReclaimControls, InANarrowColumnTheMoreButtonGoesOnOntoALineOfItsOwnInsideTheColumn)
{
    QBReclaimControls::Config config;
    // The long title makes this button so wide that a column of its width has no room left for the
    // More button beside it.
    config.preferredTitle = QStringLiteral("Remove… (xcrun simctl delete unavailable)");
    config.onPreferred = [] {};
    config.showTrash = true;
    config.trashTitleWhenPreferred = QStringLiteral("Move to Trash instead");
    config.trashTitleAlone = QStringLiteral("Move to Trash");
    config.onTrash = [] {};
    QBReclaimControls controls(config);
    auto *preferred = controls.findChild<QPushButton *>(QStringLiteral("reclaimPreferred"));
    auto *more = controls.findChild<QToolButton *>(QStringLiteral("reclaimMore"));
    ASSERT_NE(preferred, nullptr);
    ASSERT_NE(more, nullptr);

    // Wide enough: one line. As narrow as the long button: two lines, both inside.
    const int oneLine = controls.sizeHint().width();
    const int narrow = preferred->sizeHint().width();
    // Since the controls can stand below each other, the smallest width is that of the widest one,
    // not the sum of both.
    EXPECT_EQ(controls.minimumSizeHint().width(), narrow);
    for (const int width : {oneLine, narrow}) {
        const int height = controls.heightForWidth(width);
        controls.resize(width, height);
        // The widget is never shown, and Qt holds back resize events for hidden widgets. Setting
        // the geometry on the layout places the buttons at once; without it the positions below
        // could be stale.
        controls.layout()->setGeometry(controls.rect());
        // QRect::right() is left + width - 1, so the last pixel inside a column of width w is w -
        // 1.
        EXPECT_LE(preferred->geometry().right(), width - 1) << width;
        EXPECT_LE(more->geometry().right(), width - 1) << width;
        // One comparison covers both widths: More must lie lower than the preferred button in the
        // narrow pass and must not in the wide one.
        EXPECT_EQ(more->y() > preferred->y(), width == narrow) << width;
    }
}
