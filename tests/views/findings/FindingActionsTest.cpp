/*
 * Covers the step between choosing something to remove and the confirmation shown for it. The
 * prepare functions fill a plain WindowState with a note and the pending paths or command, and
 * return false without raising a confirmation when they refuse. FindingCommands does the same
 * through a real controller, where refusals and results become status messages with timers. The
 * state tests need no controller; the command tests use the fixture's scan, controller and
 * hand-run delays.
 */
#include "reclaim/RemoverFixture.h"
#include "FindingTestData.h"
#include "platform/DelayedCalls.h"
#include "reclaim/NativeReclaim.h"
#include "scan/ScanServiceTestSupport.h"
#include "views/shared/EditorStorage.h"
#include "views/shared/FindingActions.h"
#include "views/shared/FindingCommands.h"
#include "views/shared/PaneTestFixtures.h"
#include "views/shared/PinnedToolFixture.h"
#include "views/window/ReclaimStatusTexts.h"
#include "views/window/WindowController.h"

#include <gtest/gtest.h>

using namespace FindingActions;
using FindingTestData::child;
using FindingTestData::Shape;

namespace {

// Child i is named "Device i", lives at "/di" and has size 1000 * i, so three children add up to
// 6000. The children carry no removal token and the finding has no shell action, which later tests
// rely on for their refusals.
Finding withChildren(int n, Safety safety = Safety::safeRegenerable)
{
    Shape shape;
    shape.path = homeFolderPath() + QStringLiteral("/Library/Devices");
    shape.safety = safety;
    for (int i = 1; i <= n; ++i)
        shape.children.append(child(shape.path + QStringLiteral("/d%1").arg(i), 1000 * i, QStringLiteral("Device %1").arg(i)));
    return FindingTestData::make(shape);
}

QStringList pathsOf(const Finding &finding)
{
    QStringList paths;
    for (const FindingChild &c : finding.children)
        paths.append(c.path);
    return paths;
}

} // namespace

TEST(FindingTrash, OneFindingNoteBySafetyAndRefusals)
{
    Shape shape;
    shape.path = QStringLiteral("/home/test/.cache/pip");
    shape.size = 1'500'000;
    struct Case {
        Safety safety;
        QString ruleId;
        bool raised;
        QString note;
    };
    // The extra sentence comes with review and is absent for safeRegenerable. doNotTouch is
    // refused by its safety, while the last two rows are refused by rule id although their safety
    // is review.
    const QList<Case> cases{
        {Safety::review, "pip.cache", true,
         "Move to Trash:\n/home/test/.cache/pip\n(1.5 MB)\n\nThis item is marked Review — confirm it is not unique "
         "data."},
        {Safety::safeRegenerable, "pip.cache", true, "Move to Trash:\n/home/test/.cache/pip\n(1.5 MB)"},
        {Safety::doNotTouch, "pip.cache", false, ""},
        {Safety::review, "system.orphan_background_items", false, ""},
        {Safety::review, "brew.orphan_etc", false, ""},
    };
    for (const Case &c : cases) {
        shape.safety = c.safety;
        shape.ruleId = c.ruleId;
        const Finding finding = FindingTestData::make(shape);
        WindowState state;
        // A cancelled one-click Trash of the safe junk left its fields behind.
        state.pendingOneClickSafe = true;
        state.pendingTrashRemovesUnused = true;
        state.pendingFindingId = QUuid::createUuid();
        state.pendingInstalledItemId = QStringLiteral("app");
        // A refusal must leave the whole state as it was, including the stale fields set above, so
        // a full copy is compared.
        const WindowState before = state;
        EXPECT_EQ(prepareTrashFinding(state, finding), c.raised);
        if (!c.raised) {
            EXPECT_EQ(state, before);
            continue;
        }
        EXPECT_TRUE(state.confirmTrash);
        EXPECT_EQ(state.trashNote, c.note);
        EXPECT_EQ(state.pendingTrash, QStringList{shape.path});
        // These four must be cleared on success, or the new confirmation would still carry the id
        // and flags of the cancelled request.
        EXPECT_FALSE(state.pendingOneClickSafe);
        EXPECT_FALSE(state.pendingTrashRemovesUnused);
        EXPECT_FALSE(state.pendingFindingId);
        EXPECT_FALSE(state.pendingInstalledItemId);
    }
}

TEST(FindingTrash, ChildrenListFiveNamesThenCountTheRest)
{
    struct Case {
        int n;
        QString names;
    };
    // The cut is strict at five: a sixth name is replaced by "…and 1 more" even though it would
    // take up just as much room.
    const QList<Case> cases{
        {1, "Device 1"},
        {5, "Device 1\nDevice 2\nDevice 3\nDevice 4\nDevice 5"},
        {6, "Device 1\nDevice 2\nDevice 3\nDevice 4\nDevice 5\n…and 1 more"},
        {7, "Device 1\nDevice 2\nDevice 3\nDevice 4\nDevice 5\n…and 2 more"},
    };
    for (const Case &c : cases) {
        const Finding finding = withChildren(c.n);
        WindowState state;
        ASSERT_TRUE(prepareTrashChildren(state, childrenToTrash(pathsOf(finding), finding), finding));
        // Sizes are shown in units of 1000 bytes. Seven children give 28000, hence "28 KB", and
        // the division is exact for each case.
        qint64 total = 0;
        for (int i = 1; i <= c.n; ++i)
            total += 1000 * i;
        EXPECT_EQ(state.trashNote, QStringLiteral("Move %1 %2 to Trash (%3 KB).\n\n").arg(c.n).arg(c.n == 1 ? "item" : "items").arg(total / 1000)
                                       + c.names + QStringLiteral("\n\nParent folder ") + finding.path
                                       + QStringLiteral(" is kept."));
        EXPECT_EQ(state.pendingTrash, pathsOf(finding));
        // Trashing children records the parent finding's id, whereas trashing the whole finding
        // leaves that field empty.
        EXPECT_EQ(state.pendingFindingId, finding.id);
        EXPECT_TRUE(state.confirmTrash);
    }
    // The review sentence is plural even for a single child, and it comes after the line about the
    // parent folder.
    const Finding review = withChildren(1, Safety::review);
    WindowState state;
    ASSERT_TRUE(prepareTrashChildren(state, review.children, review));
    EXPECT_TRUE(state.trashNote.endsWith(
        QStringLiteral(" is kept.\n\nThese are marked Review — confirm they are not unique data.")));
}

TEST(FindingTrash, ChildPathsAreStandardisedAndStrangersDropped)
{
    const Finding finding = withChildren(3);
    const QString home = homeFolderPath();
    // "x/../d3" reduces to d3 and "~" expands to the home folder, so both match a child. d9 lies
    // in the right folder but is not a child of this finding, so it is dropped just like the path
    // elsewhere.
    const QStringList given{home + QStringLiteral("/Library/Devices/x/../d3"), QStringLiteral("~/Library/Devices/./d1"),
                            home + QStringLiteral("/Library/Devices/d9"), QStringLiteral("/elsewhere")};
    const QList<FindingChild> selected = childrenToTrash(given, finding);
    // In the finding's order, not the order given.
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected[0].name, QStringLiteral("Device 1"));
    EXPECT_EQ(selected[1].name, QStringLiteral("Device 3"));

    EXPECT_TRUE(childrenToTrash({QStringLiteral("/elsewhere")}, finding).isEmpty());
    WindowState state;
    // An empty selection returns false, so no confirmation with nothing in it can open.
    EXPECT_FALSE(prepareTrashChildren(state, {}, finding));
    EXPECT_FALSE(state.confirmTrash);
    // Protection applies at both steps: the selection comes back empty, and preparing refuses even
    // when it is handed the children directly.
    const Finding protectedOne = withChildren(2, Safety::doNotTouch);
    EXPECT_TRUE(childrenToTrash(pathsOf(protectedOne), protectedOne).isEmpty());
    EXPECT_FALSE(prepareTrashChildren(state, protectedOne.children, protectedOne));
}

TEST(FindingOfficialRemover, NotesForTerminalCommandsAndOpenClaw)
{
    // Not used by name again, but it has to live to the end of the test, where the expected note
    // names Konsole.
    const NamedTerminal terminal;
    Shape shape;
    shape.path = QStringLiteral("/home/test/.openclaw");
    shape.size = 4096;
    // The executable selects the OpenClaw note. The label "anything at all" has no effect on it,
    // as the comparison with openClawLeftoversNote() shows.
    shape.shell = ReclaimShellAction{QStringLiteral("anything at all"), QString::fromLatin1(openClawExecutable), {}};
    const Finding openClaw = FindingTestData::make(shape);
    WindowState state;
    ASSERT_TRUE(prepareFindingReclaimShell(state, openClaw));
    EXPECT_TRUE(state.confirmReclaimShell);
    EXPECT_EQ(state.reclaimShellNote, openClawLeftoversNote());
    EXPECT_TRUE(state.reclaimShellNote.startsWith(
        QStringLiteral("Sweepstead will remove OpenClaw leftovers (CLI already gone):\n\n1. Stop any leftover gateway")));
    EXPECT_TRUE(state.reclaimShellNote.endsWith(QStringLiteral("\n\nSee ") + QString::fromLatin1(openClawUninstallAddress)));
    EXPECT_EQ(state.pendingReclaimShellFindingId, openClaw.id);
    // The finding's size before removal is kept with the request; here it is the 4096 set in the
    // shape.
    EXPECT_EQ(state.pendingReclaimShellPreviousSize, 4096);

    // Another in-process remover keeps the Terminal wording.
    const ReclaimShellAction other{QStringLiteral("npm cache clean"), QStringLiteral("sweepstead-other"), {}};
    state = WindowState();
    // This call takes the action as an argument, so the finding's own OpenClaw action does not
    // influence the note. The finding still supplies the path.
    prepareOfficialRemover(state, other, openClaw);
    EXPECT_EQ(state.reclaimShellNote,
              QStringLiteral("Sweepstead will open Konsole and run:\n\nnpm cache clean\n\nThis is the official remover "
                             "(safer than Move to Trash on /home/test/.openclaw). Sweepstead refreshes the size when "
                             "the command finishes."));
    EXPECT_EQ(state.pendingReclaimShell, other);
    EXPECT_EQ(state.pendingReclaimShellPath, QStringLiteral("/home/test/.openclaw"));

    state = WindowState();
    // A finding without a shell action is refused, and the state stays equal to a fresh one.
    EXPECT_FALSE(prepareFindingReclaimShell(state, withChildren(0)));
    EXPECT_EQ(state, WindowState());
}

TEST(FindingNativeReclaim, LabelNoteAndTokens)
{
    const NamedTerminal terminal;
    Shape shape;
    shape.path = QStringLiteral("/home/test/Library/Developer/CoreSimulator/Devices");
    // A token is the raw name of its kind, a colon and then the argument, so the argument may
    // itself contain spaces or slashes.
    const QString loginToken = NativeReclaim::rawValue(NativeReclaim::Kind::loginItem) + QStringLiteral(":Helper App");
    const QString agentToken = NativeReclaim::rawValue(NativeReclaim::Kind::launchAgent)
                             + QStringLiteral(":~/Library/LaunchAgents/com.x.plist");
    const QString simToken = NativeReclaim::rawValue(NativeReclaim::Kind::simctlDevice)
                           + QStringLiteral(":11111111-2222-3333-4444-555555555555");
    const QString simToken2 = NativeReclaim::rawValue(NativeReclaim::Kind::simctlDevice)
                            + QStringLiteral(":AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
    // The third child has no token. It is left out of the arguments, the names and the size, so
    // the expected total is 1000 + 2000 = 3000 and not 6000.
    shape.children = {child(shape.path + "/a", 1000, "iPhone 15", simToken), child(shape.path + "/b", 2000, "iPad", simToken2),
                     child(shape.path + "/c", 3000, "Plain folder")};
    const Finding finding = FindingTestData::make(shape);

    WindowState state;
    ASSERT_TRUE(prepareNativeReclaim(state, finding.children, finding));
    EXPECT_EQ(state.pendingReclaimShell->executable, QStringLiteral("sweepstead-native"));
    EXPECT_EQ(state.pendingReclaimShell->arguments, (QStringList{simToken, simToken2}));
    EXPECT_FALSE(state.pendingReclaimShell->label.contains(QLatin1Char('(')));
    EXPECT_EQ(state.pendingReclaimShell->label, nativeReclaimLabel({simToken, simToken2}));
    EXPECT_EQ(state.pendingReclaimShellPreviousSize, 3000);
    // The Terminal sentence stands in front of the shared confirmation text, which gets the names
    // of the children with tokens, joined by a comma.
    EXPECT_EQ(state.reclaimShellNote,
              QStringLiteral("Sweepstead will open Konsole and run the official remover.\n\n")
                  + NativeReclaim::confirmationText({simToken, simToken2}, QStringLiteral("iPhone 15, iPad")));
    EXPECT_TRUE(state.confirmReclaimShell);

    // Login items and agents alone are removed in-process: no Terminal sentence.
    EXPECT_TRUE(nativeReclaimLoginOnly({loginToken, agentToken}));
    // A single simulator token among login items is enough to need the Terminal.
    EXPECT_FALSE(nativeReclaimLoginOnly({loginToken, simToken}));
    // A login item whose name is blank, together with an unknown kind, gives the same answer as an
    // empty list.
    EXPECT_FALSE(nativeReclaimLoginOnly({QStringLiteral("login-item:   "), QStringLiteral("bogus:x")}));
    EXPECT_FALSE(nativeReclaimLoginOnly({}));
    Shape loginShape;
    loginShape.children = {child("/home/test/a", 10, "Helper", loginToken), child("/home/test/b", 10, "Agent", agentToken)};
    const Finding logins = FindingTestData::make(loginShape);
    state = WindowState();
    ASSERT_TRUE(prepareNativeReclaim(state, logins.children, logins));
    // The whole note is the confirmation text, with no sentence about Konsole in front.
    EXPECT_EQ(state.reclaimShellNote, NativeReclaim::confirmationText({loginToken, agentToken}, "Helper, Agent"));

    // A token is carried exactly as the child holds it, one argument each.
    const QString odd = QStringLiteral("login-item:Name with spaces; $(x)");
    Shape oddShape;
    oddShape.children = {child("/home/test/o", 1, "Odd", odd)};
    const Finding oddFinding = FindingTestData::make(oddShape);
    state = WindowState();
    ASSERT_TRUE(prepareNativeReclaim(state, oddFinding.children, oddFinding));
    EXPECT_EQ(state.pendingReclaimShell->arguments, QStringList{odd});

    // Nothing to run: nothing pending.
    state = WindowState();
    // The last child is the plain folder without a token, so the request has nothing to run.
    EXPECT_FALSE(prepareNativeReclaim(state, {finding.children.last()}, finding));
    EXPECT_EQ(state, WindowState());
}

TEST(FindingNativeReclaim, LabelFallsBackWhenNothingIsLeft)
{
    EXPECT_EQ(nativeReclaimLabel({QStringLiteral("login-item:x")}), QStringLiteral("Remove selected…"));
    // Even a token of no known kind yields some text, so the label is not blank.
    EXPECT_FALSE(nativeReclaimLabel({QStringLiteral("nonsense")}).isEmpty());
}

// Adds nothing to ControllerTest, which supplies the controller, scan and delays used below; the
// name just groups the tests.
class FindingCommandsTest : public ControllerTest {};

TEST_F(FindingCommandsTest, APinnedFolderIsRefusedWithAStatusThatClearsAfterSixSeconds)
{
    // The inventory has to be in place before the request, since it is what marks the folder as
    // pinned.
    scan->setToolInventory(PinnedToolFixture::pinnedNode());

    Shape shape;
    shape.path = homeFolderPath() + QStringLiteral("/.nvm/versions");
    // Review alone would let the request through, so the refusal below comes from the pin.
    shape.safety = Safety::review;
    FindingCommands::requestTrashFinding(*controller, FindingTestData::make(shape));
    // A reference, not a copy: the later checks see each change the controller makes.
    const WindowState &state = controller->state();
    EXPECT_FALSE(state.confirmTrash);
    EXPECT_TRUE(state.pendingTrash.isEmpty());
    ASSERT_TRUE(state.statusMessage);
    EXPECT_TRUE(state.statusMessage->startsWith(QStringLiteral("Blocked")));
    ASSERT_EQ(delays.pending().size(), 1);
    EXPECT_EQ(delays.pending().first().seconds, StatusTimes::failure); // a refusal
    // Running the queued call stands for the time passing, and it must clear the message.
    delays.runAll();
    EXPECT_FALSE(state.statusMessage);

    // A newer message outlives the older one's timer.
    FindingCommands::requestTrashFinding(*controller, FindingTestData::make(shape));
    // The list is copied before the newer message queues its own timer, so first.first() is the
    // older message's timer. Firing it late must not clear a text it does not belong to.
    const auto first = delays.pending();
    controller->showStatus(QStringLiteral("Newer"), 6);
    first.first().callback();
    EXPECT_EQ(state.statusMessage, QStringLiteral("Newer"));

    // A folder beside it goes ahead.
    shape.path = homeFolderPath() + QStringLiteral("/.npm");
    FindingCommands::requestTrashFinding(*controller, FindingTestData::make(shape));
    EXPECT_TRUE(state.confirmTrash);
}

TEST_F(FindingCommandsTest, NoTokensShowTheStatusAndEmulatorRemovalsReportReclaimed)
{
    const Finding finding = withChildren(2);
    // None of these children has a token, so the user gets a status message instead of a
    // confirmation.
    FindingCommands::requestNativeReclaim(*controller, finding.children, finding);
    EXPECT_FALSE(controller->state().confirmReclaimShell);
    EXPECT_EQ(controller->state().statusMessage, noOfficialRemoverMessage());
    ASSERT_EQ(delays.pending().size(), 1);
    EXPECT_EQ(delays.pending().first().seconds, StatusTimes::failure);
    delays.runAll();

    // The scan is given the finding first, so that the removed path belongs to something it holds.
    scan->setFindings({finding});
    // The fifth argument selects the wording: true gives "Reclaimed", and 2'000'000 bytes read as
    // 2 MB because sizes are decimal.
    FindingCommands::emulatorItemRemoved(*controller, finding.children.first().path, 2'000'000, {}, true, finding);
    EXPECT_EQ(controller->state().statusMessage, QStringLiteral("Reclaimed 2 MB"));
    // Without the device's uninstall the item only went to the Trash.
    FindingCommands::emulatorItemRemoved(*controller, finding.children.first().path, 2'000'000, {}, false, finding);
    EXPECT_EQ(controller->state().statusMessage, ReclaimStatusTexts::trashMoved(1, 2'000'000, false));
    // More than one timer may be queued by now, so the loop searches for one with the note
    // duration and does not depend on its position.
    bool asANote = false;
    for (const auto &pending : delays.pending())
        asANote |= pending.seconds == StatusTimes::note;
    EXPECT_TRUE(asANote);
    // The removals can leave upkeep running in the scan. Waiting for it here keeps that work from
    // overlapping the teardown of the fixture.
    EXPECT_TRUE(waitUntil([&] { return !scan->hasUpkeepInFlight(); }));
}

TEST(EditorStorage, CaseSensitiveFolderNamesOfTheEditors)
{
    // Anything below the editor's User folder counts, not just the folder itself.
    EXPECT_TRUE(EditorStorage::isEditorStoragePath("/home/a/Library/Application Support/Cursor/User/state.vscdb"));
    // "x/.." is resolved before the comparison, which leaves Code/User.
    EXPECT_TRUE(EditorStorage::isEditorStoragePath("/home/a/Library/Application Support/x/../Code/User"));
    EXPECT_FALSE(EditorStorage::isEditorStoragePath("/home/a/Library/Application Support/code/User"));
    // The editor's folder without User below it does not count, even with the right letter case.
    EXPECT_FALSE(EditorStorage::isEditorStoragePath("/home/a/Library/Application Support/Code"));
}
