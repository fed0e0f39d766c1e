/*
 * Checks which space map folders may go to the Trash and what asking for it does to the window
 * state. The note text, the Flutter warning and the editor database test are plain functions
 * called directly. requestTrashSpaceBucket() goes through a controller and gets its answer from a
 * worker, so tests pump the event loop with settle() before they read the state. It ends either in
 * a pending confirmation or in a refusal, which may leave a status message. The mount table is a
 * shared object that a test can swap and the fixture restores.
 */
#include "platform/DelayedCalls.h"
#include "platform/PathUtils.h"
#include "reclaim/TrashMounts.h"
#include "scan/ScanServiceTestSupport.h"
#include "views/shared/PaneTestFixtures.h"
#include "views/shared/PinnedToolFixture.h"
#include "views/shared/SpaceBucketTrash.h"
#include "views/window/WindowController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace SpaceBucketTrash;

namespace {

// The default size is chosen to read as "1.5 MB" in the expected notes.
SpaceBucket bucket(const QString &path, SpaceGuidance guidance, qint64 size = 1'500'000)
{
    SpaceBucket b;
    b.id = path;
    b.path = path;
    b.title = lastPathComponent(path);
    b.size = size;
    b.guidance = guidance;
    return b;
}

// Adds one fixture folder to the mount table.
class ExtraMount : public TrashMounts {
public:
    explicit ExtraMount(QString root) : m_root(std::move(root)) {}
    // Adds to the real table instead of replacing it, so the machine's own mount points still
    // count as such.
    QStringList mountPoints() const override { return TrashMounts::mountPoints() << m_root; }

private:
    QString m_root;
};

class SpaceBucketTrashTest : public ControllerTest {
protected:
    void TearDown() override
    {
        ControllerTest::TearDown();
        // A test installs a table that is local to its own body, so the shared pointer must not
        // stay set for the next test.
        TrashMounts::setSharedForTesting(nullptr);
    }
    // The probe runs on a worker; wait for its answer (or for nothing).
    void settle()
    {
        QElapsedTimer timer;
        timer.start();
        // Runs for the full 300 ms instead of returning early, because a case that expects no
        // change has no event to wait for. Queued answers from the worker are delivered by
        // processEvents on this thread.
        while (timer.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

} // namespace

TEST(SpaceBucketTrashNote, ByGuidanceAndFlutterWarning)
{
    const QString path = QStringLiteral("/data/Sync");
    // The guidance picks the closing sentence. A warning, when there is one, leads the note and
    // takes the place of that sentence, as the third check shows with the same bucket as the
    // second.
    EXPECT_EQ(trashNote(bucket(path, SpaceGuidance::lookIntoMove), std::nullopt),
              QStringLiteral("Move to Trash:\n/data/Sync\n(1.5 MB)\n\nThis looks like personal/synced data, not "
                             "regenerable cache."));
    EXPECT_EQ(trashNote(bucket(path, SpaceGuidance::lookIntoRemove), std::nullopt),
              QStringLiteral("Move to Trash:\n/data/Sync\n(1.5 MB)\n\nConfirm nothing you need lives only here."));
    EXPECT_EQ(trashNote(bucket(path, SpaceGuidance::lookIntoRemove), QStringLiteral("W")),
              QStringLiteral("W\n\nStill move to Trash?\n/data/Sync\n(1.5 MB)"));
}

TEST_F(SpaceBucketTrashTest, FlutterWarningsCheckoutSamplesAndSubstringMatches)
{
    const QString sdk = env.makeFolder("home/dev/flutter");
    // The checkout warning depends on the disk: this folder holds bin/flutter and gets it, while
    // src/flutter below was never created and gets no warning.
    env.makeFile("home/dev/flutter/bin/flutter", 4096);
    const QString checkout = QStringLiteral(
        "This looks like a Flutter SDK checkout. Deleting it breaks flutter/dart until you reinstall the SDK.");
    const QString samples = QStringLiteral("This sits under a Flutter SDK tree (examples/packages). Prefer leaving it — "
                                           "reclaim project build/ folders instead of the SDK samples.");
    const QString home = env.home();
    struct Case {
        QString path;
        std::optional<QString> warning;
    };
    // The sample paths don't exist either, so their warning rests on the text of the path alone.
    // "Flutter/Examples" shows that case is ignored, and the second row that a trailing slash
    // makes no difference.
    const QList<Case> cases{
        {sdk, checkout},
        {sdk + "/", checkout},
        {home + "/src/flutter/packages/foo", samples},
        {home + "/src/Flutter/Examples", samples},
        // A plain substring test: "myflutter/devtools" contains "flutter/dev".
        {home + "/myflutter/devtools", samples},
        {home + "/src/flutter", std::nullopt},
        {home + "/projects/app", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(flutterSdkWarning(c.path), c.warning) << c.path.toStdString();
}

TEST_F(SpaceBucketTrashTest, EditorStateDatabasesOfBothPlatformsAreRefused)
{
    const QString home = env.home();
    EXPECT_TRUE(isEditorStateDatabase(home + "/Library/Application Support/Code/User/globalStorage/state.vscdb"));
    EXPECT_TRUE(isEditorStateDatabase(env.configHome() + "/Cursor/User/globalStorage/state.vscdb"));
    EXPECT_TRUE(isEditorStateDatabase(env.configHome() + "/Code/User/state.vscdb"));
    // Both parts are needed: the file name outside an editor's folder is not enough, and neither
    // is an editor's folder without that file name.
    EXPECT_FALSE(isEditorStateDatabase(home + "/notes/state.vscdb"));
    EXPECT_FALSE(isEditorStateDatabase(env.configHome() + "/Code/User/workspaceStorage"));
}

TEST_F(SpaceBucketTrashTest, RefusalsLeaveTheStateUntouchedAndTheRestRaisesTheConfirmation)
{
    const QString home = env.home();
    const QString mount = env.makeFolder("home/mnt-disk");
    const QString plain = env.makeFolder("home/Downloads/big");
    // The folder itself is ordinary; only its entry in this table makes it a mount point. The
    // object has to live as long as the shared pointer is in use, hence a local of the whole test.
    ExtraMount mounts(mount);
    TrashMounts::setSharedForTesting(&mounts);
    struct Case {
        QString name;
        SpaceBucket bucket;
        bool offered;
    };
    // Two pairs isolate one cause each: "leaveAlone" and "plain folder" share a path and differ in
    // guidance, while the two state.vscdb rows share their guidance and differ in where the file
    // lies.
    const QList<Case> cases{
        {"leaveAlone", bucket(plain, SpaceGuidance::leaveAlone), false},
        {"state.vscdb", bucket(env.configHome() + "/Code/User/state.vscdb", SpaceGuidance::lookIntoRemove), false},
        {"home", bucket(home, SpaceGuidance::lookIntoMove), false},
        {"ancestor of home", bucket(deletingLastPathComponent(home), SpaceGuidance::lookIntoMove), false},
        {"root", bucket("/", SpaceGuidance::lookIntoRemove), false},
        {"mount point", bucket(mount, SpaceGuidance::lookIntoRemove), false},
        {"Trash", bucket(env.dataHome() + "/Trash", SpaceGuidance::lookIntoRemove), false},
        {"application data", bucket(env.dataHome() + "/Sweepstead", SpaceGuidance::lookIntoRemove), false},
        {"plain folder", bucket(plain, SpaceGuidance::lookIntoRemove), true},
        {"state.vscdb elsewhere", bucket(home + "/notes/state.vscdb", SpaceGuidance::lookIntoRemove), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // offersTrash() takes the guard's answer as an argument, so the offer is checked here on
        // its own, before the request below goes through the controller.
        EXPECT_EQ(offersTrash(c.bucket, isRefusedByTrashGuard(c.bucket.path)), c.offered);

        // Each case starts from a blank state, or a status message or confirmation from the case
        // before would spoil the comparison.
        controller->update([](WindowState &state) { state = WindowState(); });
        const WindowState before = controller->state();
        requestTrashSpaceBucket(*controller, c.bucket);
        settle();
        const WindowState &after = controller->state();
        if (!c.offered) {
            // No confirmation; where the Trash guard refused, the status
            // line says why instead.
            WindowState expected = before;
            // Protected folders and editor databases are turned down without a word, so for these
            // two the state must stay exactly as it was.
            const bool guardRefused = c.bucket.guidance != SpaceGuidance::leaveAlone
                                   && !isEditorStateDatabase(c.bucket.path);
            if (guardRefused) {
                ASSERT_TRUE(after.statusMessage);
                EXPECT_TRUE(after.statusMessage->startsWith(QStringLiteral("Sweepstead will not move")));
                // The actual message is copied into the expected state, so the comparison of whole
                // states proves that no other field changed.
                expected.statusMessage = after.statusMessage;
            }
            EXPECT_EQ(after, expected);
            continue;
        }
        EXPECT_TRUE(after.confirmTrash);
        EXPECT_EQ(after.pendingTrash, QStringList{c.bucket.path});
        // A plain folder is described by its path and note alone. The ids and flags that belong to
        // other kinds of removal must stay unset.
        EXPECT_FALSE(after.pendingFindingId || after.pendingInstalledItemId || after.pendingToolEntryId);
        EXPECT_FALSE(after.pendingTrashRemovesInstall || after.pendingTrashRemovesUnused
                     || after.pendingTrashRemovesSimilar || after.pendingTrashRemovesTool);
        EXPECT_EQ(after.trashNote, trashNote(c.bucket, std::nullopt));
    }
}

TEST_F(SpaceBucketTrashTest, PinnedToolchainFolderShowsTheBlockAndNoConfirmation)
{
    // The inventory goes in before the request, because the pins it holds are what blocks the
    // folder. The message starts with "Blocked", unlike that of a Trash guard refusal.
    scan->setToolInventory(PinnedToolFixture::pinnedNode());

    requestTrashSpaceBucket(*controller, bucket(homeFolderPath() + "/.nvm/versions", SpaceGuidance::lookIntoRemove));
    settle();
    EXPECT_FALSE(controller->state().confirmTrash);
    ASSERT_TRUE(controller->state().statusMessage);
    EXPECT_TRUE(controller->state().statusMessage->startsWith(QStringLiteral("Blocked")));
}
