/*
 * Checks what a removal request leaves in the window state: a confirmation flag, the pending
 * targets and the text of the note, or nothing at all when it is refused. The first tests call the
 * ToolActions functions on a bare WindowState, with the folders and commands handed in as facts.
 * The last ones go through ToolCommands with a controller and folders that exist, where a pin of
 * another manager on the same folder counts too and a refusal is told in the status line. One
 * state can serve several requests in turn, so what an earlier one left pending must not leak into
 * the next.
 */
#include "reclaim/RemoverFixture.h"
#include "ToolTestData.h"
#include "platform/DelayedCalls.h"
#include "platform/PathUtils.h"
#include "scan/ScanServiceTestSupport.h"
#include "views/panes/tools/ToolActions.h"
#include "views/panes/tools/ToolCommands.h"
#include "views/shared/PaneTestFixtures.h"
#include "views/window/WindowController.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace ToolActions;
using namespace ToolTestData;
using ToolEntryPresenter::EntryFacts;
using ToolEntryPresenter::RuntimeFacts;

namespace {

// The size is 768 times 1024 squared, but the notes count in decimal units: 805,306,368 bytes read
// as 805.3 MB, not 768 MB.
InstalledRuntime node18()
{
    return runtime(ToolManager::nvm, QStringLiteral("node"), QStringLiteral("18.19.0"),
                   QStringLiteral("/home/u/.nvm/versions/node/v18.19.0"), 805'306'368);
}

// The first argument is the text the notes and buttons quote. nvm is a shell function and not a
// program, so what runs is a login bash that sources it first.
ToolPreferredUninstall nvmUninstall()
{
    return ToolPreferredUninstall::shell(QStringLiteral("nvm uninstall 18.19.0"), QStringLiteral("/bin/bash"),
                                         {QStringLiteral("-lc"), QStringLiteral("source x && nvm uninstall '18.19.0'")});
}

} // namespace

TEST(ToolUninstallRequest, WholeManagerNoteAndRefusals)
{
    // Declared before the request because the expected note names the terminal, Konsole, that will
    // run the command.
    const NamedTerminal terminal;
    WindowState state{};
    // What the removal of a single version would have left behind. A request for the whole manager
    // has to clear both fields, or its confirmation would still carry that version's folder and
    // size.
    state.pendingToolUninstallRuntimePath = QStringLiteral("/left/over");
    state.pendingToolUninstallRuntimeSize = 5;
    // The command is rustup's while the entry is nvm: the request does not compare them. The
    // command goes into the state as given, and the entry supplies the id and the name in the
    // note.
    ASSERT_TRUE(requestToolUninstall(state, rustupSelfUninstall(), orphanNvm()));
    EXPECT_TRUE(state.confirmToolUninstall);
    ASSERT_TRUE(state.pendingToolUninstall);
    EXPECT_EQ(*state.pendingToolUninstall, rustupSelfUninstall());
    EXPECT_EQ(state.pendingToolUninstallEntryId, QStringLiteral("nvm"));
    EXPECT_FALSE(state.pendingToolUninstallRuntimePath);
    EXPECT_EQ(state.pendingToolUninstallRuntimeSize, 0);
    EXPECT_EQ(state.toolUninstallNote,
              QStringLiteral("Sweepstead will open Konsole and run:\n\nrustup self uninstall\n\nNo discovered project "
                             "pins nvm \u2014 confirm nothing else needs it. The list updates when the install is "
                             "gone."));

    // The entry accepted above with nothing but pins added, so the pins alone must be what refuses
    // it.
    ToolInventoryEntry pinnedInstalled = orphanNvm();
    pinnedInstalled.pins = pinnedPyenv().pins;
    // Four separate grounds: pinned and not installed, pinned though present, named environments
    // without a pin, and a manager that is not installed at all.
    for (const ToolInventoryEntry &refused : {pinnedPyenv(), pinnedInstalled, condaWithEnvs(), entry(ToolManager::nvm, false)}) {
        WindowState untouched;
        EXPECT_FALSE(requestToolUninstall(untouched, rustupSelfUninstall(), refused)) << refused.id.toStdString();
        // Comparing the whole state also catches a field written before the refusal was decided.
        EXPECT_EQ(untouched, WindowState());
    }
}

TEST(ToolUninstallRequest, WholeManagerTrashNoteBySizeListsEveryPath)
{
    // The folders to move come from the facts, not from the entry's data path, so a manager can
    // have more than one.
    EntryFacts facts;
    facts.trashablePaths = {QStringLiteral("/home/u/.rustup"), QStringLiteral("/home/u/.cargo")};
    WindowState state;
    // Left by a Trash request for a finding. Both fields must be reset, or the confirmation for
    // the tool would also count as one for that finding.
    state.pendingFindingId = QUuid::createUuid();
    state.pendingTrashRemovesInstall = true;
    // The program counts as present until programMissing is set below, so the first request fails
    // despite the folders. The size is rounded to three figures in the note: 1,234,567,890 bytes
    // give 1.23 GB.
    ToolInventoryEntry rustup = entry(ToolManager::rustup, true, 1'234'567'890);
    // Only what a manager left behind goes whole.
    EXPECT_FALSE(requestTrashToolData(state, rustup, facts));
    rustup.programMissing = true;
    ASSERT_TRUE(requestTrashToolData(state, rustup, facts));
    EXPECT_TRUE(state.confirmTrash);
    // The same folders in the same order as the note lists them, so the user confirms exactly what
    // is pending.
    EXPECT_EQ(state.pendingTrash, facts.trashablePaths);
    EXPECT_TRUE(state.pendingTrashRemovesTool);
    EXPECT_EQ(state.pendingToolEntryId, QStringLiteral("rustup"));
    EXPECT_FALSE(state.pendingFindingId);
    EXPECT_FALSE(state.pendingTrashRemovesInstall);
    EXPECT_EQ(state.trashNote,
              QStringLiteral("Move rustup data to Trash (1.23 GB).\n\nNo discovered project pins this manager \u2014 "
                             "confirm nothing else on this computer needs it.\n\n/home/u/.rustup\n/home/u/.cargo"));

    // A size of zero drops the brackets from the first line instead of showing an empty amount.
    rustup.dataSize = 0;
    ASSERT_TRUE(requestTrashToolData(state, rustup, facts));
    EXPECT_TRUE(state.trashNote.startsWith(QStringLiteral("Move rustup data to Trash.\n\n")));

    struct Refusal {
        const char *name;
        ToolInventoryEntry entry;
        EntryFacts facts;
    };
    // The first entry would pass if it had folders. The other two are given folders, so only the
    // pins or the named environments can refuse them.
    for (const Refusal &r : QList<Refusal>{{"no folders", orphanNvm(), EntryFacts()},
                                           {"pinned", pinnedPyenv(), facts},
                                           {"conda with named envs", condaWithEnvs(), facts}}) {
        WindowState untouched;
        EXPECT_FALSE(requestTrashToolData(untouched, r.entry, r.facts)) << r.name;
        EXPECT_EQ(untouched, WindowState()) << r.name;
    }
}

TEST(ToolRuntimeRequest, OfficialRemoverNoteOrHandOverAndPinRefusal)
{
    const NamedTerminal terminal;
    ToolInventoryEntry nvm = orphanNvm();
    nvm.runtimes = {node18()};
    WindowState state;
    // The facts say that the version can be removed and by which command. With both, the uninstall
    // confirmation is raised, not the Trash one.
    EXPECT_EQ(requestRemoveToolRuntime(state, node18(), nvm, RuntimeFacts{true, nvmUninstall()}), RemoveRuntime::raised);
    EXPECT_TRUE(state.confirmToolUninstall);
    EXPECT_EQ(state.pendingToolUninstallEntryId, QStringLiteral("nvm"));
    EXPECT_EQ(state.pendingToolUninstallRuntimePath, node18().path);
    EXPECT_EQ(state.pendingToolUninstallRuntimeSize, 805'306'368);
    EXPECT_EQ(state.toolUninstallNote,
              QStringLiteral("Sweepstead will open Konsole and run:\n\nnvm uninstall 18.19.0\n\nThis is the official "
                             "remover \u2014 not Move to Trash. It updates the manager\u2019s registry and deletes:\n"
                             "/home/u/.nvm/versions/node/v18.19.0\n(805.3 MB)"));

    // Without a command this function changes nothing and only tells the caller to ask for the
    // Trash. ToolCommands does that second step, as a test further down shows.
    WindowState untouched;
    EXPECT_EQ(requestRemoveToolRuntime(untouched, node18(), nvm, RuntimeFacts{true, std::nullopt}),
              RemoveRuntime::trashInstead);
    EXPECT_EQ(untouched, WindowState());

    // The pin says 18 and the version is 18.19.0, so it is held. The command is on hand again,
    // which leaves the pin as the only ground for refusal.
    nvm.pins = {pin(ToolManager::nvm, QStringLiteral("node"), QStringLiteral("18"), QStringLiteral("blog"))};
    EXPECT_EQ(requestRemoveToolRuntime(untouched, node18(), nvm, RuntimeFacts{true, nvmUninstall()}),
              RemoveRuntime::refused);
    EXPECT_EQ(untouched, WindowState());
}

TEST(ToolRuntimeRequest, TrashNotesWithAndWithoutCommandAndRefusals)
{
    ToolInventoryEntry nvm = orphanNvm();
    nvm.runtimes = {node18()};
    WindowState state;
    ASSERT_TRUE(requestTrashToolRuntime(state, node18(), nvm, RuntimeFacts{true, std::nullopt}));
    EXPECT_TRUE(state.confirmTrash);
    EXPECT_EQ(state.pendingTrash, QStringList{node18().path});
    EXPECT_FALSE(state.pendingTrashRemovesTool);
    EXPECT_EQ(state.pendingToolEntryId, QStringLiteral("nvm"));
    EXPECT_EQ(state.trashNote,
              QStringLiteral("Move node 18.19.0 to Trash (805.3 MB).\n\nThis moves the folder to Trash (no "
                             "package-manager uninstall command). The nvm manager itself stays installed.\n\n"
                             "/home/u/.nvm/versions/node/v18.19.0"));

    // Asked again on the same state: the new note replaces the old one. Since a command exists
    // now, the note has to say that the Trash does not run it.
    ASSERT_TRUE(requestTrashToolRuntime(state, node18(), nvm, RuntimeFacts{true, nvmUninstall()}));
    EXPECT_EQ(state.trashNote,
              QStringLiteral("LAST RESORT: Move node 18.19.0 to Trash (805.3 MB).\n\nThis only moves the folder \u2014 "
                             "it does NOT run nvm uninstall 18.19.0. Prefer that official command when available.\n\n"
                             "/home/u/.nvm/versions/node/v18.19.0\n\nThe nvm manager itself stays installed."));

    // Refused first because the facts call the version not removable, then because of a pin. That
    // pin names no version, so it holds 18.19.0 as well.
    WindowState untouched;
    EXPECT_FALSE(requestTrashToolRuntime(untouched, node18(), nvm, RuntimeFacts{false, std::nullopt}));
    nvm.pins = {pin(ToolManager::nvm, QStringLiteral("node"), std::nullopt, QStringLiteral("blog"))};
    EXPECT_FALSE(requestTrashToolRuntime(untouched, node18(), nvm, RuntimeFacts{true, std::nullopt}));
    EXPECT_EQ(untouched, WindowState());
}

namespace {

// rbenv, pinned by nobody, keeps its rubies where chruby also finds them;
// a project pins chruby's ruby 3.2, which is the same folder.
class ToolCommandsTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        const QString home = homeFolderPath();
        ruby = runtime(ToolManager::rbenv, QStringLiteral("ruby"), QStringLiteral("3.2.2"),
                       home + QStringLiteral("/.rbenv/versions/3.2.2"), 4096);
        oldRuby = runtime(ToolManager::rbenv, QStringLiteral("ruby"), QStringLiteral("2.7.8"),
                          home + QStringLiteral("/.rbenv/versions/2.7.8"), 8192);
        // The folders have to exist, since ToolCommands takes a version whose folder is gone as
        // not removable.
        ASSERT_TRUE(QDir().mkpath(ruby.path));
        ASSERT_TRUE(QDir().mkpath(oldRuby.path));
        // The sum of its two versions, 4096 and 8192 bytes.
        rbenv = entry(ToolManager::rbenv, true, 12288);
        rbenv.dataPath = home + QStringLiteral("/.rbenv");
        rbenv.runtimes = {ruby, oldRuby};
        rbenv.programMissing = true; // its data left behind: offered whole

        chruby = entry(ToolManager::chruby, true);
        // Only the manager is changed in the copy, so the path is still the folder under rbenv.
        InstalledRuntime shared = ruby;
        shared.manager = ToolManager::chruby;
        chruby.runtimes = {shared};
        // The pin sits on chruby alone. Judged by its own entry, rbenv is an unpinned leftover
        // that could go whole, so a refusal has to come from the full inventory.
        chruby.pins = {pin(ToolManager::chruby, QStringLiteral("ruby"), QStringLiteral("3.2"), QStringLiteral("shop"))};
        scan->setToolInventory(ToolInventoryReport{{rbenv, chruby}, chruby.pins});
    }
    InstalledRuntime ruby, oldRuby;
    ToolInventoryEntry rbenv, chruby;
};

} // namespace

TEST_F(ToolCommandsTest, TrashOfAPinnedFolderIsRefusedBeforeAnyConfirmation)
{
    ToolCommands::requestTrashToolData(*controller, rbenv);
    // A reference and not a copy, so the checks after the second request read the state as it is
    // then.
    const WindowState &state = controller->state();
    EXPECT_FALSE(state.confirmTrash);
    EXPECT_TRUE(state.pendingTrash.isEmpty());
    ASSERT_TRUE(state.statusMessage);
    EXPECT_TRUE(state.statusMessage->startsWith(QStringLiteral("Blocked \u2014 ruby 3.2.2 under this folder")));
    // The refusal also schedules one delayed call, with the time set for failures. It is run
    // before the next request so that none is left over from this one.
    ASSERT_EQ(delays.pending().size(), 1);
    EXPECT_EQ(delays.pending().first().seconds, StatusTimes::failure);
    delays.runAll();

    // The version itself is blocked by the same foreign pin, and here the message names the
    // project that holds it.
    ToolCommands::requestTrashToolRuntime(*controller, ruby, rbenv);
    EXPECT_FALSE(state.confirmTrash);
    ASSERT_TRUE(state.statusMessage);
    EXPECT_TRUE(state.statusMessage->startsWith(QStringLiteral("Blocked \u2014 ruby 3.2.2 is still pinned by shop.")));
}

TEST_F(ToolCommandsTest, RemovingAVersionWithoutCommandAsksForTheTrash)
{
    // rbenv has no command here (no executable): Remove opens the plain Trash note.
    ToolCommands::requestRemoveToolRuntime(*controller, oldRuby, rbenv);
    const WindowState &state = controller->state();
    EXPECT_FALSE(state.confirmToolUninstall);
    ASSERT_TRUE(state.confirmTrash);
    // Only the chosen version is pending; the pinned 3.2.2 beside it stays out. Its 8192 bytes
    // read as 8 KB in the note.
    EXPECT_EQ(state.pendingTrash, QStringList{oldRuby.path});
    EXPECT_TRUE(state.trashNote.startsWith(QStringLiteral("Move ruby 2.7.8 to Trash (8 KB).\n\nThis moves the folder "
                                                          "to Trash (no package-manager uninstall command).")));

    // A version whose folder is gone is not removable: nothing changes.
    controller->update([](WindowState &s) { s.confirmTrash = false; });
    // The entry still lists the version, so the request must look at the disk again. The flag was
    // cleared just before, so a raised confirmation could only come from this request.
    ASSERT_TRUE(QDir(oldRuby.path).removeRecursively());
    ToolCommands::requestTrashToolRuntime(*controller, oldRuby, rbenv);
    EXPECT_FALSE(state.confirmTrash);
}
