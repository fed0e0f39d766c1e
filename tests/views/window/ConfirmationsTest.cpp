/*
 * Checks the step between a removal request and its start: a request fills the pending fields and
 * the note in a WindowState, the alert text is built from that state, and confirming or cancelling
 * empties the fields again. The tests drive the Confirmations functions on a plain WindowState, so
 * no window opens and no command runs. Within a test the order of calls often matters, because one
 * state is passed through several requests and must not carry values from one into the next.
 * Wording is compared as whole strings, which makes a changed word, blank line or typographic
 * quote a failure.
 */
#include "reclaim/RemoverFixture.h"

#include "reclaim/NativeReclaim.h"
#include "reclaim/NpmOpenClawRemovers.h"
#include "views/shared/FindingActions.h"
#include "views/window/Confirmations.h"

#include <gtest/gtest.h>

using Kind = ConfirmationPresenter::Kind;

namespace {

// Each paragraph starts with its own blank line because the expected note is plain concatenation:
// kRun, the command, then the paragraph. The escapes stand for curly apostrophes and dashes, so an
// ASCII quote in the real text would not compare equal.
const QString kFormulaParagraph = QStringLiteral(
    "\n\nHomebrew may also autoremove unused dependencies. Config files under Homebrew\u2019s etc folder that brew "
    "would leave behind are removed automatically. Associated Library leftovers are not included. The list updates "
    "when the install is gone.");
const QString kCaskParagraph = QStringLiteral(
    "\n\nEnter your password if prompted (some casks like MacTeX need sudo). Associated Library leftovers are not "
    "included. The list updates when the install is gone.");
const QString kCleanupParagraph = QStringLiteral("\n\nThis removes old kegs for this formula; the active install "
                                                 "stays. Sweepstead verifies the kegs are gone and updates Safe "
                                                 "reclaim.");
// Stands last in an upgrade note. When a latest version is set, a sentence about that version goes
// between the command and this paragraph.
const QString kUpgradeParagraph = QStringLiteral(
    "\n\nAfter upgrade, old kegs may remain \u2014 use brew cleanup (or Trash selected old versions) to reclaim. "
    "Sweepstead refreshes when Cellar changes.");
// The terminal the notes name (NamedTerminal's).
const QString kRun = QStringLiteral("Sweepstead will open Konsole and run:\n\n");

// The version is optional so that a test can tell "not known" from "known but empty"; the upgrade
// cases expect different notes for the two. The id equals the path and does not depend on the
// version, which lets a test compare with brewItem().id after passing another instance.
InstalledItem brewItem(std::optional<QString> latest = std::nullopt)
{
    InstalledItem item;
    item.id = item.primaryPath = QStringLiteral("/home/linuxbrew/.linuxbrew/Cellar/wget");
    item.displayName = QStringLiteral("wget");
    item.source = InstalledSource::homebrewFormula;
    item.brewLatestVersion = latest;
    return item;
}

// An application with a main path, three leftovers and three data buckets, one for each safety
// level used here. It gets no source and no uninstallers; tests that need those set them on their
// copy. The sizes add up to 1,000,000 for the install, 16,384 for the leftovers and 1,511,000 for
// the buckets, and the expected notes are worked out from them.
InstalledItem appItem()
{
    InstalledItem item;
    item.id = item.primaryPath = QStringLiteral("/opt/Editor");
    item.displayName = QStringLiteral("Editor");
    item.primarySize = 1'000'000;
    // The ids are short letters, unlike the paths, so the selection sets in the tests refer to ids
    // while the resulting pendingTrash lists hold paths.
    item.associatedFiles = {{QStringLiteral("a"), QStringLiteral("/h/.config/Editor"), 4096, AssociatedKind::preferences},
                            {QStringLiteral("b"), QStringLiteral("/h/.cache/Editor"), 8192, AssociatedKind::caches},
                            {QStringLiteral("c"), QStringLiteral("/h/.local/share/Editor"), 4096,
                             AssociatedKind::appSupport}};
    // The first bucket holds two paths, which separates counting buckets from counting paths. The
    // doNotTouch bucket is there to be refused by a Trash request even when it is selected.
    item.cleanupSuggestions = {
        CleanupSuggestion::make(QStringLiteral("cache"), QStringLiteral("Cache"), QString(), Safety::safeRegenerable,
                                1'500'000, {QStringLiteral("/h/.cache/Editor/Cache"),
                                            QStringLiteral("/h/.cache/Editor/GPUCache")}),
        CleanupSuggestion::make(QStringLiteral("logs"), QStringLiteral("Logs"), QString(), Safety::review, 2000,
                                {QStringLiteral("/h/.config/Editor/logs")}),
        CleanupSuggestion::make(QStringLiteral("db"), QStringLiteral("Database"), QString(), Safety::doNotTouch,
                                9000, {QStringLiteral("/h/.config/Editor/db")}),
    };
    return item;
}

} // namespace

TEST(ConfirmationsTest, HomebrewNotesLabelsAndMessagesPerKind)
{
    // Has to live as long as notes or status messages are being built, since the expected strings
    // name Konsole whatever terminal the machine running the test has.
    const NamedTerminal terminal;
    struct Case {
        const char *name;
        UninstallerKind kind;
        std::optional<QString> latest;
        QString note;
        QString label;
    };
    // Every row uses the token wget, so the note differs only by command and paragraph. Cleanup
    // shares the label "Upgrade" with the upgrade rows, while the two uninstall rows say "Remove".
    // An empty latest version still produces the version sentence, with two spaces where the
    // number would be; only nullopt drops it.
    const QList<Case> cases{
        {"formula", UninstallerKind::brewFormula, std::nullopt, kRun + "brew uninstall wget" + kFormulaParagraph,
         "Remove"},
        {"cask", UninstallerKind::brewCask, std::nullopt, kRun + "brew uninstall --cask wget" + kCaskParagraph,
         "Remove"},
        {"cleanup", UninstallerKind::brewCleanup, std::nullopt, kRun + "brew cleanup wget" + kCleanupParagraph,
         "Upgrade"},
        {"upgrade to a known version", UninstallerKind::brewUpgrade, QStringLiteral("1.25.0"),
         kRun + "brew upgrade wget" + QStringLiteral("\n\nHomebrew\u2019s current version \u2192 1.25.0 is not "
                                                     "installed yet.")
             + kUpgradeParagraph,
         "Upgrade"},
        {"upgrade with an empty latest version", UninstallerKind::brewUpgrade, QString(),
         kRun + "brew upgrade wget" + QStringLiteral("\n\nHomebrew\u2019s current version \u2192  is not installed "
                                                     "yet.")
             + kUpgradeParagraph,
         "Upgrade"},
        {"upgrade without a latest version", UninstallerKind::brewUpgrade, std::nullopt,
         kRun + "brew upgrade wget" + kUpgradeParagraph, "Upgrade"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowState state;
        const Uninstaller uninstaller = Uninstaller::make(c.kind, QStringLiteral("wget"), QStringLiteral("x"));
        // The request only prepares the alert: it stores the uninstaller, the item's id and the
        // note, and sets confirmBrew. The command itself is taken later by takeBrewCommand, which
        // looks the item up again by that id.
        EXPECT_EQ(Confirmations::requestUninstaller(state, uninstaller, brewItem(c.latest)),
                  Confirmations::UninstallerRequest::alertRaised);
        EXPECT_TRUE(state.confirmBrew);
        EXPECT_EQ(state.pendingBrewUninstaller, uninstaller);
        EXPECT_EQ(state.pendingBrewItemId, brewItem().id);
        EXPECT_EQ(state.brewConfirmNote, c.note);
        // The permanence line is added when the message is built and is not part of the stored
        // note. Putting it into brewConfirmNote as well would show it twice.
        EXPECT_EQ(Confirmations::brewAlertMessage(state),
                  c.note + QStringLiteral("\n\nPermanent \u2014 cannot be restored by Sweepstead."));
        EXPECT_EQ(Confirmations::destructiveLabel(Kind::brew, state), c.label);
        EXPECT_EQ(ConfirmationPresenter::title(Kind::brew, state), "Run Homebrew command?");
    }
}

// Bundle and script uninstallers bring no alert. The return value alone tells the caller to open
// them, so the state must stay exactly as it was; a pending field left behind here could be picked
// up by a later confirmation.
TEST(ConfirmationsTest, VendorUninstallersOpenAtOnceWithoutAnAlert)
{
    for (UninstallerKind kind : {UninstallerKind::bundle, UninstallerKind::script}) {
        WindowState state;
        const WindowState before = state;
        EXPECT_EQ(Confirmations::requestUninstaller(
                      state, Uninstaller::make(kind, QStringLiteral("/opt/Editor/uninstall"), QString()), appItem()),
                  Confirmations::UninstallerRequest::openAtOnce);
        EXPECT_EQ(state, before);
    }
}

TEST(ConfirmationsTest, TrashRequestsWriteTheirNotesAndPendingFields)
{
    // Changing the source to localTool is what makes this item acceptable to requestTrashInstall;
    // appItem() as it comes is refused in a later test. The leftovers and buckets are kept on
    // purpose, to show that they count in the size but are not moved.
    InstalledItem tool = appItem();
    tool.source = InstalledSource::localTool;
    tool.id = tool.primaryPath = QStringLiteral("/h/.local/share/tool");
    tool.displayName = QStringLiteral("tool");
    tool.relatedPaths = {QStringLiteral("/h/.local/bin/tool"), QStringLiteral("/h/.local/bin/toolctl")};

    WindowState state;
    // Values left by other kinds of request. A new Trash request has to clear them, or the
    // confirmed move would be credited to the old finding or tool entry as well as to this
    // install.
    state.pendingOneClickSafe = true;
    state.pendingFindingId = QUuid::createUuid();
    state.pendingTrashRemovesTool = true;
    state.pendingToolEntryId = QStringLiteral("nvm");
    ASSERT_TRUE(Confirmations::requestTrashInstall(state, tool));
    EXPECT_TRUE(state.confirmTrash);
    // The install's own path comes first and the related paths follow in their stored order. The
    // three leftovers of the item are absent, which agrees with the last sentence of the note.
    EXPECT_EQ(state.pendingTrash, (QStringList{tool.primaryPath, "/h/.local/bin/tool", "/h/.local/bin/toolctl"}));
    EXPECT_EQ(state.pendingInstalledItemId, tool.id);
    EXPECT_TRUE(state.pendingTrashRemovesInstall);
    EXPECT_FALSE(state.pendingTrashRemovesTool);
    EXPECT_FALSE(state.pendingFindingId);
    EXPECT_FALSE(state.pendingToolEntryId);
    EXPECT_FALSE(state.pendingOneClickSafe) << "an earlier one-click request must not word this move";
    // 1,000,000 + leftovers 16,384 + buckets 1,511,000
    EXPECT_EQ(state.trashNote, QStringLiteral("Move tool to Trash (2.5 MB).\n\n/h/.local/share/tool\n\nAlso removing 2 "
                                              "related shims under ~/.local/bin.\n\nAssociated Library leftovers "
                                              "are not included \u2014 trash those separately if needed."));
    EXPECT_EQ(Confirmations::destructiveLabel(Kind::trash, state), "Move to Trash");

    // Leftovers: the item's order, not the selection's.
    state.leftoverSelection = {QStringLiteral("c"), QStringLiteral("a")};
    // Runs on the state the install request just filled. pendingTrash is replaced and not appended
    // to, and pendingTrashRemovesInstall goes back to false, since the main path stays on disk
    // this time.
    ASSERT_TRUE(Confirmations::requestTrashLeftovers(state, appItem()));
    EXPECT_EQ(state.pendingTrash, (QStringList{"/h/.config/Editor", "/h/.local/share/Editor"}));
    EXPECT_FALSE(state.pendingTrashRemovesInstall);
    EXPECT_EQ(state.trashNote,
              QStringLiteral("Move 2 associated leftovers to Trash.\n\nThese paths are attributed heuristically "
                             "\u2014 confirm they belong to Editor and are not unique data.\n\nThe main install at "
                             "/opt/Editor will not be deleted."));

    state.cleanupSelection = {QStringLiteral("cache"), QStringLiteral("logs"), QStringLiteral("db")};
    // All three buckets are selected but the doNotTouch one is dropped. That leaves two buckets
    // with three paths: the note counts buckets, the pending list holds paths. The size is
    // 1,500,000 + 2,000 = 1,502,000 bytes, shown as 1.5 MB.
    ASSERT_TRUE(Confirmations::requestTrashCleanup(state, appItem()));
    EXPECT_EQ(state.pendingTrash, (QStringList{"/h/.cache/Editor/Cache", "/h/.cache/Editor/GPUCache",
                                               "/h/.config/Editor/logs"}));
    EXPECT_EQ(state.trashNote,
              QStringLiteral("Move 2 Editor data buckets to Trash (1.5 MB).\n\nQuit Editor first if it is "
                             "running.\n\n\u2022 Cache (1.5 MB)\n\u2022 Logs (2 KB)\n\nIncludes Review items \u2014 "
                             "confirm you are OK losing that data.\n\nThe app at /opt/Editor will not be deleted."));

    // With only a safeRegenerable bucket selected the sentence about Review items has to
    // disappear, so it depends on the buckets chosen for this move and not on those the item has.
    state.cleanupSelection = {QStringLiteral("cache")};
    ASSERT_TRUE(Confirmations::requestTrashCleanup(state, appItem()));
    EXPECT_FALSE(state.trashNote.contains(QStringLiteral("Review")));
}

// Flatpak's own uninstall goes through the same confirmation; the command
// it will run is in the message word for word.
TEST(ConfirmationsTest, FlatpakRemoversAreConfirmedWithTheirCommand)
{
    const NamedTerminal terminal;
    struct Case {
        const char *name;
        UninstallerKind kind;
        QString token;
        QString note;
    };
    // For the two applications the token is the application id and the kind supplies --user or
    // --system. For unused runtimes the token names the installation instead: "user" becomes
    // --user in the command.
    const QList<Case> cases{
        {"user application", UninstallerKind::flatpakUser, "org.example.Writer",
         kRun + "flatpak uninstall --user org.example.Writer\n\nflatpak asks before it removes anything. The "
                "application\u2019s data in ~/.var/app/org.example.Writer is not included. The list updates when "
                "the install is gone."},
        {"system application", UninstallerKind::flatpakSystem, "org.example.Viewer",
         kRun + "flatpak uninstall --system org.example.Viewer\n\nflatpak asks before it removes anything. The "
                "application\u2019s data in ~/.var/app/org.example.Viewer is not included. The list updates when "
                "the install is gone."},
        {"unused runtimes", UninstallerKind::flatpakUnused, "user",
         kRun + "flatpak uninstall --user --unused\n\nflatpak lists the runtimes no installed application needs "
                "and asks before it removes them; pinned runtimes stay. The list updates when they are gone."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InstalledItem item = appItem();
        item.uninstallers = {Uninstaller::make(c.kind, c.token, QStringLiteral("x"))};
        WindowState state;
        EXPECT_EQ(Confirmations::requestUninstaller(state, item.uninstallers.first(), item),
                  Confirmations::UninstallerRequest::alertRaised);
        EXPECT_EQ(state.brewConfirmNote, c.note);
        // These removers share Kind::brew with Homebrew, yet the title differs from "Run Homebrew
        // command?". The presenter therefore has to look at the pending uninstaller, and the check
        // must come before takeBrewCommand, which clears it.
        EXPECT_EQ(ConfirmationPresenter::title(Kind::brew, state), "Remove with official command?");
        EXPECT_EQ(Confirmations::destructiveLabel(Kind::brew, state), "Remove");
        EXPECT_TRUE(Confirmations::brewAlertMessage(state).endsWith(Confirmations::kPermanentLine));

        const auto run = Confirmations::takeBrewCommand(state, {item});
        ASSERT_TRUE(run);
        // Cuts the command out of the expected note: mid() skips the kRun prefix and section()
        // keeps the text up to the first line break, for example "flatpak uninstall --user
        // org.example.Writer". What runs is thus held to what the user was shown.
        EXPECT_EQ(run->label, c.note.mid(kRun.size()).section('\n', 0, 0));
        EXPECT_FALSE(run->isRefresh);
    }
}

// An AppImage goes to the Trash with the desktop entries that start it.
TEST(ConfirmationsTest, AnAppImageIsTrashedWithItsDesktopEntries)
{
    InstalledItem item;
    item.id = item.primaryPath = QStringLiteral("/h/Applications/Krita-5.2.2-x86_64.AppImage");
    item.displayName = QStringLiteral("Krita · 5.2.2");
    item.primarySize = 200'000'000;
    // The desktop entry is an ordinary associated file, but for an AppImage it moves along with
    // the install, whereas the local tool above leaves its associated files behind. The item has
    // no source set, just like appItem(), so the source is not what lets this request through.
    item.associatedFiles = {{QStringLiteral("/h/.local/share/applications/krita.desktop"),
                             QStringLiteral("/h/.local/share/applications/krita.desktop"), 4096,
                             AssociatedKind::other}};
    WindowState state;
    ASSERT_TRUE(Confirmations::requestTrashInstall(state, item));
    EXPECT_EQ(state.pendingTrash, (QStringList{item.primaryPath, "/h/.local/share/applications/krita.desktop"}));
    EXPECT_TRUE(state.pendingTrashRemovesInstall);
    // The size is 200,000,000 bytes plus 4,096 for the entry, which still rounds to 200 MB. The
    // note lists the entry's path, so both files that will move are visible before confirming.
    EXPECT_EQ(state.trashNote, QStringLiteral("Move Krita · 5.2.2 to Trash (200 MB).\n\n"
                                              "/h/Applications/Krita-5.2.2-x86_64.AppImage\n\nAlso moving 1 desktop "
                                              "entry that starts it:\n/h/.local/share/applications/krita.desktop"));

    // Without entries the paragraph about them has to vanish completely, with no "0 desktop
    // entries" and no trailing blank line. Using the same state again also shows that the earlier
    // entry does not stay in pendingTrash.
    item.associatedFiles.clear();
    ASSERT_TRUE(Confirmations::requestTrashInstall(state, item));
    EXPECT_EQ(state.pendingTrash, QStringList{item.primaryPath});
    EXPECT_EQ(state.trashNote, QStringLiteral("Move Krita · 5.2.2 to Trash (200 MB).\n\n"
                                              "/h/Applications/Krita-5.2.2-x86_64.AppImage"));
}

TEST(ConfirmationsTest, TrashRequestsWithNothingToMoveChangeNothing)
{
    // The state starts with an earlier note and path so that a refused request which clears or
    // overwrites them is noticed; on an empty state such a change would go unseen. The selection
    // "gone" matches none of the item's leftover ids.
    WindowState state;
    state.trashNote = QStringLiteral("earlier");
    state.pendingTrash = {QStringLiteral("/earlier")};
    state.leftoverSelection = {QStringLiteral("gone")};
    state.cleanupSelection = {QStringLiteral("db")}; // doNotTouch only
    // Taken after the setup and before the first request. Comparing whole states at the end covers
    // every field that takes part in the comparison, including confirmTrash, without naming them
    // one by one.
    const WindowState before = state;
    EXPECT_FALSE(Confirmations::requestTrashInstall(state, appItem())); // not a local tool
    InstalledItem brew = brewItem();
    EXPECT_FALSE(Confirmations::requestTrashInstall(state, brew));
    InstalledItem flatpak = appItem();
    // An install that has a flatpak uninstaller is removed through flatpak's own command, as
    // checked in the flatpak test, so moving its path to the Trash is refused.
    flatpak.uninstallers = {Uninstaller::make(UninstallerKind::flatpakUser, QStringLiteral("org.example.A"), {})};
    EXPECT_FALSE(Confirmations::requestTrashInstall(state, flatpak)); // never to the Trash
    EXPECT_FALSE(Confirmations::requestTrashLeftovers(state, appItem()));
    EXPECT_FALSE(Confirmations::requestTrashCleanup(state, appItem()));
    EXPECT_EQ(state, before);
}

TEST(ConfirmationsTest, TrashMessageInformationLines)
{
    const QString trash = Confirmations::kTrashRestoreLine;
    const QString photos = Confirmations::kPhotosLine;
    SimilarPhoto file;
    file.source = SimilarPhotoSource::file;
    SimilarPhoto library;
    library.source = SimilarPhotoSource::photosLibrary;
    struct Case {
        const char *name;
        bool similar;
        QList<SimilarPhoto> photos;
        QString lines;
    };
    // The photo sources matter only when the move removes similar photos: the first row has a
    // library photo in the list but the flag is off, so it gets the plain Trash line. With the
    // flag on, files give the Trash line and library photos the Photos line, each once however
    // many there are. A mixed selection gets both, Trash first, and an empty one falls back to the
    // Trash line.
    const QList<Case> cases{
        {"plain move", false, {library}, trash},
        {"similar, files only", true, {file, file}, trash},
        {"similar, none", true, {}, trash},
        {"similar, library and a file", true, {library, library, file}, trash + "\n" + photos},
        {"similar, library only", true, {library}, photos},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowState state;
        state.trashNote = QStringLiteral("Move 3 photos.");
        state.pendingTrashRemovesSimilar = c.similar;
        state.pendingSimilarPhotos = c.photos;
        EXPECT_EQ(Confirmations::trashConfirmationText(state), "Move 3 photos.\n\n" + c.lines);
        // alertMessage picks the text by kind; for a Trash alert it has to match
        // trashConfirmationText exactly, so the two ways of asking cannot drift apart.
        EXPECT_EQ(Confirmations::alertMessage(Kind::trash, state), "Move 3 photos.\n\n" + c.lines);
    }
}

TEST(ConfirmationsTest, CancelsAndResetClearTheirGroupsOnly)
{
    // Fills the brew, tool, shell and Trash groups at once. Each call below may clear only its own
    // group, and a call that reached too far would be hard to see on a state with one group
    // filled.
    WindowState state;
    state.pendingBrewUninstaller = Uninstaller::make(UninstallerKind::brewFormula, "wget", "x");
    state.pendingBrewItemId = QStringLiteral("wget");
    state.brewConfirmNote = QStringLiteral("note");
    state.pendingToolUninstall = std::make_shared<const ToolPreferredUninstall>(ToolPreferredUninstall::brew("nvm"));
    state.pendingToolUninstallEntryId = QStringLiteral("nvm");
    state.pendingToolUninstallRuntimePath = QStringLiteral("/h/.nvm/versions/node/v20");
    state.pendingToolUninstallRuntimeSize = 77;
    state.pendingReclaimShell = ReclaimShellAction{QStringLiteral("remove"), QStringLiteral("/bin/x"), {}};
    state.pendingReclaimShellPath = QStringLiteral("/h/x");
    state.pendingReclaimShellFindingId = QUuid::createUuid();
    state.pendingReclaimShellPreviousSize = 99;
    state.pendingTrash = {QStringLiteral("/h/a")};
    state.trashNote = QStringLiteral("trash note");
    state.pendingOneClickSafe = true;
    state.pendingSimilarPhotos = {SimilarPhoto()};
    state.pendingTrashRemovesSimilar = true;
    state.confirmTrashInUse = true;
    state.trashInUseReport = std::make_shared<const TrashOccupancy::Report>();

    Confirmations::cancelBrewCommand(state);
    EXPECT_FALSE(state.pendingBrewUninstaller);
    EXPECT_FALSE(state.pendingBrewItemId);
    // The note outlives the cancel. Only the uninstaller and the item id decide whether something
    // is pending, and each brew request writes a new note.
    EXPECT_EQ(state.brewConfirmNote, "note");

    Confirmations::cancelToolUninstall(state);
    EXPECT_FALSE(state.pendingToolUninstall);
    EXPECT_FALSE(state.pendingToolUninstallEntryId);
    EXPECT_FALSE(state.pendingToolUninstallRuntimePath);
    // The runtime size goes back to zero along with its path, unlike the previous size of the
    // shell group below, which keeps its value after a cancel.
    EXPECT_EQ(state.pendingToolUninstallRuntimeSize, 0);

    Confirmations::cancelReclaimShell(state);
    EXPECT_FALSE(state.pendingReclaimShell);
    EXPECT_FALSE(state.pendingReclaimShellPath);
    EXPECT_FALSE(state.pendingReclaimShellFindingId);
    EXPECT_EQ(state.pendingReclaimShellPreviousSize, 99) << "every request writes it";

    // Read before the reset because the reset raises the serial by one. The expected state is
    // built from this value, since a default WindowState would otherwise differ in that field.
    const quint64 serial = state.pendingTrashSerial;
    Confirmations::resetPendingTrash(state);
    // Starts from a default state and sets only what is meant to survive: both notes, the previous
    // shell size and the raised serial. Everything else that was filled above, such as the in-use
    // flag and its report, must be back at its default. A new field that outlives the reset has to
    // be added here.
    WindowState expected;
    expected.brewConfirmNote = state.brewConfirmNote;
    expected.pendingReclaimShellPreviousSize = 99;
    expected.trashNote = QStringLiteral("trash note");
    expected.pendingTrashSerial = serial + 1;
    EXPECT_EQ(state, expected);
}

TEST(ConfirmationsTest, ConfirmingTakesThePendingFieldsOut)
{
    const NamedTerminal terminal;
    InstalledItem item = appItem();
    item.id = item.primaryPath = QStringLiteral("/h/.linuxbrew/Cellar/editor");
    WindowState state;
    // An item in the results is not enough to start anything. Without a pending uninstaller the
    // call returns nothing and leaves the state at its defaults, so brewRunning is not set either.
    EXPECT_FALSE(Confirmations::takeBrewCommand(state, {item})) << "nothing pending: no effect";
    EXPECT_EQ(state, WindowState());

    state.pendingBrewUninstaller = Uninstaller::make(UninstallerKind::brewCleanup, "editor", "x");
    state.pendingBrewItemId = item.id;
    // The matching item stands second in the list, behind another brew item, so the path and size
    // below prove that the lookup goes by id and does not take the first entry.
    std::optional<BrewUninstallRun> brew = Confirmations::takeBrewCommand(state, {brewItem(), item});
    ASSERT_TRUE(brew);
    // A cleanup keeps the active install and only refreshes it, so the run is marked as a refresh;
    // the cask and flatpak runs in these tests are not.
    EXPECT_TRUE(brew->isRefresh);
    EXPECT_EQ(brew->primaryPath, item.primaryPath);
    EXPECT_EQ(brew->primarySize, 1'000'000);
    // The run lists the paths of all buckets in the item's order, including the doNotTouch one
    // that a Trash request would leave out.
    EXPECT_EQ(brew->cleanupPaths, (QStringList{"/h/.cache/Editor/Cache", "/h/.cache/Editor/GPUCache",
                                               "/h/.config/Editor/logs", "/h/.config/Editor/db"}));
    EXPECT_EQ(brew->label, "brew cleanup editor");
    EXPECT_TRUE(state.brewRunning);
    EXPECT_FALSE(state.pendingBrewUninstaller);
    EXPECT_EQ(state.statusMessage, QStringLiteral("Opening Konsole for brew cleanup editor\u2026"));

    // The item left the results meanwhile: no path, size 0.
    state.pendingBrewUninstaller = Uninstaller::make(UninstallerKind::brewCask, "editor", "x");
    state.pendingBrewItemId = QStringLiteral("/gone");
    brew = Confirmations::takeBrewCommand(state, {item});
    // The command still runs when its item has vanished, since the stored uninstaller is enough to
    // build it. What is lost is the path and size of the item.
    ASSERT_TRUE(brew);
    EXPECT_FALSE(brew->isRefresh);
    EXPECT_FALSE(brew->primaryPath);
    EXPECT_EQ(brew->primarySize, 0);
    EXPECT_TRUE(brew->cleanupPaths.isEmpty());

    ToolInventoryEntry nvm;
    nvm.id = QStringLiteral("nvm");
    nvm.dataSize = 5000;
    // Stands in for the caller's way of finding an entry's data paths. It takes an optional
    // because the entry may be gone by the time the user confirms; in that case it gives an empty
    // list.
    const auto paths = [](const std::optional<ToolInventoryEntry> &entry) {
        return entry ? QStringList{"/data/" + entry->id} : QStringList();
    };
    state.pendingToolUninstall = std::make_shared<const ToolPreferredUninstall>(
        ToolPreferredUninstall::shell(QStringLiteral("nvm uninstall 20"), QStringLiteral("/bin/bash"), {}));
    state.pendingToolUninstallEntryId = QStringLiteral("nvm");
    state.pendingToolUninstallRuntimePath = QStringLiteral("/h/.nvm/versions/node/v20");
    state.pendingToolUninstallRuntimeSize = 300;
    // A pending runtime narrows the removal to one version: the run carries that runtime's path
    // and its 300 bytes, not the "/data/nvm" from the callback or the entry's 5,000 bytes.
    std::optional<ToolUninstallRun> tool = Confirmations::takeToolUninstall(state, {nvm}, paths);
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->paths, QStringList{"/h/.nvm/versions/node/v20"});
    EXPECT_EQ(tool->previousSize, 300);
    EXPECT_EQ(tool->label, "nvm uninstall 20");
    EXPECT_EQ(tool->runtimePath, QStringLiteral("/h/.nvm/versions/node/v20"));
    EXPECT_FALSE(state.pendingToolUninstall);
    EXPECT_EQ(state.pendingToolUninstallRuntimeSize, 0);

    // The runtime fields are not set again here and rely on the previous take having cleared them.
    // If they had stayed, removing the whole manager would report only the old runtime's path and
    // size.
    state.pendingToolUninstall = std::make_shared<const ToolPreferredUninstall>(ToolPreferredUninstall::brew("nvm"));
    state.pendingToolUninstallEntryId = QStringLiteral("nvm");
    tool = Confirmations::takeToolUninstall(state, {nvm}, paths);
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->paths, QStringList{"/data/nvm"});
    EXPECT_EQ(tool->previousSize, 5000);
    EXPECT_EQ(tool->label, "brew uninstall nvm");
    EXPECT_FALSE(tool->runtimePath);
    EXPECT_EQ(state.statusMessage, QStringLiteral("Opening Konsole for brew uninstall nvm\u2026"));

    state.pendingToolUninstall = std::make_shared<const ToolPreferredUninstall>(ToolPreferredUninstall::brew("nvm"));
    // An id that is not in the inventory does not stop the uninstall. The callback receives no
    // entry and returns no paths, and the previous size falls to 0.
    state.pendingToolUninstallEntryId = QStringLiteral("gone");
    tool = Confirmations::takeToolUninstall(state, {nvm}, paths);
    ASSERT_TRUE(tool);
    EXPECT_TRUE(tool->paths.isEmpty());
    EXPECT_EQ(tool->previousSize, 0);

    const ReclaimShellAction action{QStringLiteral("sdkmanager --uninstall"), QStringLiteral("/bin/sdk"), {}};
    state.pendingReclaimShell = action;
    // The refused take must also leave the action in place: the next lines add only the path and
    // the size, and the second take succeeds with the same pending action.
    EXPECT_FALSE(Confirmations::takeReclaimShell(state)) << "a remover needs its path";
    state.pendingReclaimShellPath = QStringLiteral("/h/Android/Sdk/ndk");
    state.pendingReclaimShellPreviousSize = 4096;
    std::optional<ReclaimShellRun> shell = Confirmations::takeReclaimShell(state);
    ASSERT_TRUE(shell);
    EXPECT_EQ(*shell, (ReclaimShellRun{action, "/h/Android/Sdk/ndk", std::nullopt, 4096}));
    EXPECT_TRUE(state.reclaimShellRunning);
    EXPECT_FALSE(state.pendingReclaimShell);
    EXPECT_EQ(state.statusMessage, QStringLiteral("Opening Konsole for sdkmanager --uninstall\u2026"));
}

TEST(ConfirmationsTest, RemoverAlertsTitlesAndMessages)
{
    WindowState state;
    // Only the notes are set at first, so the titles below show the defaults: with no runtime path
    // a tool uninstall concerns the version manager itself, and with no pending action a shell
    // remover is called an official command.
    state.toolUninstallNote = QStringLiteral("Removes nvm.");
    state.reclaimShellNote = QStringLiteral("Runs the remover.");
    EXPECT_EQ(ConfirmationPresenter::title(Kind::toolUninstall, state), "Remove version manager?");
    // A runtime path means that one version is removed and not the manager, so the title changes
    // while the label stays "Remove".
    state.pendingToolUninstallRuntimePath = QStringLiteral("/h/.nvm/versions/node/v20");
    EXPECT_EQ(ConfirmationPresenter::title(Kind::toolUninstall, state), "Remove with official command?");
    EXPECT_EQ(ConfirmationPresenter::title(Kind::reclaimShell, state), "Remove with official command?");
    EXPECT_EQ(Confirmations::toolUninstallAlertMessage(state),
              QStringLiteral("Removes nvm.\n\nPermanent \u2014 cannot be restored by Sweepstead."));
    EXPECT_EQ(Confirmations::reclaimShellAlertMessage(state),
              QStringLiteral("Runs the remover.\n\nPermanent \u2014 cannot be restored by Sweepstead."));
    EXPECT_EQ(Confirmations::destructiveLabel(Kind::toolUninstall, state), "Remove");
    EXPECT_EQ(Confirmations::destructiveLabel(Kind::reclaimShell, state), "Remove");

    // Orphan autostart entries and user units are not removed by an official
    // command: they go to the Trash, and the alert says so.
    for (const QStringList &tokens : {QStringList{"login-item:ghost.desktop"},
                                      QStringList{"login-item:ghost.desktop",
                                                  "launch-agent:/h/.config/systemd/user/ghost.service"}}) {
        state.pendingReclaimShell = ReclaimShellAction{"Remove selected…", NativeReclaim::kExecutableName, tokens};
        EXPECT_EQ(ConfirmationPresenter::title(Kind::reclaimShell, state), "Move to Trash?");
        EXPECT_EQ(Confirmations::destructiveLabel(Kind::reclaimShell, state), "Move to Trash");
    }
    // One token outside the Trash group is enough to turn the title and label back to the
    // official-command wording, even though the autostart entry beside it is still present.
    // Otherwise the alert would promise a Trash move for the emulator too.
    state.pendingReclaimShell = ReclaimShellAction{"Delete", NativeReclaim::kExecutableName,
                                                   {"login-item:ghost.desktop", "avdmanager:Pixel"}};
    EXPECT_EQ(ConfirmationPresenter::title(Kind::reclaimShell, state), "Remove with official command?");
    EXPECT_EQ(Confirmations::destructiveLabel(Kind::reclaimShell, state), "Remove");

    // The in-use sheet without a held report.
    const TrashOccupancy::Report fallback = Confirmations::trashInUseReport(state);
    EXPECT_TRUE(fallback.appsToQuit.isEmpty());
    EXPECT_TRUE(fallback.samplePaths.isEmpty());
    EXPECT_FALSE(fallback.involvesICloud);
    EXPECT_TRUE(fallback.hasOpaqueSystemHold);
}

// A remover's confirmation never promises that the Trash undoes a step it
// cannot: its last line names the permanent steps, or says that everything
// can be put back only when every step is a Trash move.
TEST(ConfirmationsTest, EachRemoversLastLineSaysWhatTheTrashCannotUndo)
{
    const QString restorable = Confirmations::kTrashRestoreLine;
    const QString permanent = Confirmations::kPermanentLine;
    // Builds the action for native removers from the tokens alone, with a fixed size of 8,192
    // bytes for the button title. The executable name marks the action as native, and the tokens
    // then decide the wording.
    auto native = [](const QStringList &tokens) {
        return ReclaimShellAction{NativeReclaim::buttonTitle(tokens, 8192), NativeReclaim::kExecutableName, tokens};
    };
    const QString entry = QStringLiteral("login-item:ghost.desktop");
    const QString unit = QStringLiteral("launch-agent:/h/.config/systemd/user/ghost.service");
    const QString helper = QStringLiteral("trash-helper:/h/.local/share/ghost/helper");
    struct Case {
        const char *remover;
        ReclaimShellAction action;
        QString lastLine;
    };
    // Entries and helpers alone can be put back. Adding a user unit changes the last line although
    // its file goes to the Trash as well, and adding an emulator makes it the general permanent
    // line. A remover with its own executable is permanent whatever its arguments are.
    const QList<Case> cases = {
        {"OpenClaw leftovers", ReclaimShellAction{"OpenClaw leftovers", OpenClawRemover::kExecutableName, {}},
         Confirmations::kOpenClawPermanentLine},
        {"autostart entries only", native({entry}), restorable},
        {"leftover helpers only", native({entry, helper}), restorable},
        {"a user unit", native({entry, unit}), Confirmations::kUserUnitsPermanentLine},
        {"an emulator's remover", native({"avdmanager:Pixel"}), permanent},
        {"background items with an emulator", native({entry, "avdmanager:Pixel"}), permanent},
        {"a tool's own remover", ReclaimShellAction{"rustup self uninstall", "/h/.cargo/bin/rustup", {"self", "uninstall"}},
         permanent},
    };
    for (const Case &c : cases) {
        WindowState state;
        state.pendingReclaimShell = c.action;
        // The real OpenClaw note has several lines, so this row also checks that a long note with
        // line breaks of its own stays whole at the start of the message.
        state.reclaimShellNote = c.action.executable == OpenClawRemover::kExecutableName
                                     ? FindingActions::openClawLeftoversNote()
                                     : QStringLiteral("Runs the remover.");
        const QString message = Confirmations::reclaimShellAlertMessage(state);
        // section() with -1 returns the text after the last line break. The closing line must
        // therefore be a single line with nothing after it; a trailing line break would make this
        // an empty string.
        EXPECT_EQ(message.section(QLatin1Char('\n'), -1), c.lastLine) << c.remover;
        EXPECT_TRUE(message.startsWith(state.reclaimShellNote + "\n\n")) << c.remover;
        // Where some steps go to the Trash and others cannot be undone, both are said.
        if (c.lastLine != restorable && c.lastLine != permanent)
            EXPECT_TRUE(message.contains(Confirmations::kTrashedStepsLine)) << c.remover;
        else
            EXPECT_FALSE(message.contains(restorable) && message.contains(QLatin1String("Permanent"))) << c.remover;
    }
    // The OpenClaw steps it names as permanent are the ones its note lists.
    EXPECT_TRUE(Confirmations::kOpenClawPermanentLine.contains("systemctl --user disable --now"));
    EXPECT_TRUE(Confirmations::kOpenClawPermanentLine.contains("npm rm -g openclaw"));
    // The step number is part of the match, so inserting or reordering steps in the note fails
    // here and is a reminder to compare the permanent line with the list again.
    EXPECT_TRUE(FindingActions::openClawLeftoversNote().contains("5. npm rm -g openclaw"));

    // Tool and brew alerts have no Trash variant to choose from: they end with the permanent line
    // even when the state holds a note and nothing else.
    WindowState state;
    state.toolUninstallNote = QStringLiteral("Removes nvm.");
    state.brewConfirmNote = QStringLiteral("Runs brew.");
    EXPECT_EQ(Confirmations::toolUninstallAlertMessage(state).section(QLatin1Char('\n'), -1), permanent);
    EXPECT_EQ(Confirmations::brewAlertMessage(state).section(QLatin1Char('\n'), -1), permanent);
}
