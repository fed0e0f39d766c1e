// Sizes after the application changes the disk: a Trash move, Put Back and
// an official remover, each followed by a rescan. Every folder of the space
// map is the space its files take, as the file system counts it.
#include "WalkthroughFixture.h"

#include "platform/PathUtils.h"
#include "reclaim/RemoverFixture.h"
#include "rules/FileSizer.h"
#include "scan/FolderQueries.h"

#include <QDir>

namespace {

class ReclaimedSizesTest : public WalkthroughFixture {
protected:
    bool upkeepDone()
    {
        return waitUntil([&] { return !scan->hasUpkeepInFlight(); }, 20000);
    }
};

} // namespace

TEST_F(ReclaimedSizesTest, TrashThenPutBackCountTheFolderOnceBeforeAndAfterARescan)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    expectMapMatchesDisk("after the scan");
    const QString modules = home.home + "/Projects/webshop/node_modules";
    const QString project = home.home + "/Projects/webshop";
    const std::optional<SpaceBucket> before = bucketAt(project);
    ASSERT_TRUE(before);

    // The finding's detail asks to move one of its children, as a user does.
    std::optional<QUuid> holder;
    for (const Finding &finding : scan->findings())
        for (const FindingChild &child : finding.children)
            if (child.path == modules)
                holder = finding.id;
    ASSERT_NO_FATAL_FAILURE(trashAsConfirmed(modules, [&](WindowState &s) { s.pendingFindingId = holder; }));
    expectMapMatchesDisk("after the Trash");

    // Put Back from Recently Reclaimed.
    ASSERT_NO_FATAL_FAILURE(putBackNewest(modules));
    expectMapMatchesDisk("after Put Back");
    EXPECT_EQ(bucketAt(project)->size, before->size);

    ASSERT_NO_FATAL_FAILURE(rescan());
    expectMapMatchesDisk("after a rescan");
    EXPECT_EQ(bucketAt(project)->size, before->size);
}

// As on a real desktop, the Trash lies inside the home (~/.local/share/Trash):
// the item leaves its folder and arrives in the Trash's, so the home and
// every folder holding both keep their size.
TEST_F(ReclaimedSizesTest, ATrashInsideTheHomeKeepsTheHomesSizeThroughTrashAndPutBack)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    const QString dataHome = home.home + "/.local/share";
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    const QString modules = home.home + "/Projects/webshop/node_modules";
    const std::optional<SpaceBucket> homeBefore = bucketAt(home.home);
    ASSERT_TRUE(homeBefore);
    // What the desktop's data folder held when the map measured it: the
    // Trash's and the application's own records written there since are
    // not the map's to count.
    const qint64 dataBefore = FileSizer::directorySize(dataHome).bytes;
    const auto written = [&] {
        return FileSizer::directorySize(dataHome).bytes - FileSizer::directorySize(dataHome + "/Trash/files").bytes
             - dataBefore;
    };

    ASSERT_NO_FATAL_FAILURE(trashAsConfirmed(modules));
    ASSERT_TRUE(journal->entries().first().trashPath);
    ASSERT_TRUE(journal->entries().first().trashPath->startsWith(dataHome + "/Trash/files/"));
    EXPECT_EQ(bucketAt(home.home)->size, homeBefore->size);
    expectMapMatchesDisk("after the Trash", dataHome, written());

    ASSERT_NO_FATAL_FAILURE(putBackNewest(modules));
    EXPECT_EQ(bucketAt(home.home)->size, homeBefore->size);
    expectMapMatchesDisk("after Put Back", dataHome, written());
}

// Put Back after a restart: the saved map lacks the item at its place, and
// this session has no record of the move, yet the folders around it grow.
TEST_F(ReclaimedSizesTest, PutBackAfterARestartCountsTheFolderAgain)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    const QString modules = home.home + "/Projects/webshop/node_modules";
    const qint64 before = bucketAt(home.home + "/Projects/webshop")->size;
    ASSERT_NO_FATAL_FAILURE(trashAsConfirmed(modules));
    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_LT(bucketAt(home.home + "/Projects/webshop")->size, before);
    ASSERT_NO_FATAL_FAILURE(putBackNewest(modules));
    EXPECT_EQ(bucketAt(home.home + "/Projects/webshop")->size, before);
    expectMapMatchesDisk("after Put Back");
}

// An official remover deletes a runtime two levels below the manager's
// folder, whose own modification time stays as it was.
TEST_F(ReclaimedSizesTest, ARemoverThatDeletesAGrandchildShrinksTheMapNowAndAfterARescan)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    const QString pyenv = home.home + "/.pyenv";
    const QString runtime = pyenv + "/versions/3.11.9";
    const std::optional<SpaceBucket> before = bucketAt(pyenv);
    ASSERT_TRUE(before);
    const qint64 runtimeBytes = FileSizer::directorySize(runtime).bytes;
    ASSERT_GT(runtimeBytes, 0);

    // What the remover's completion does once its command has exited.
    ASSERT_TRUE(QDir(runtime).removeRecursively());
    scan->removeFromSpaceMap({{runtime, runtimeBytes}});
    ASSERT_TRUE(upkeepDone());
    EXPECT_EQ(bucketAt(pyenv)->size, before->size - runtimeBytes);
    expectMapMatchesDisk("after the remover");

    ASSERT_NO_FATAL_FAILURE(rescan());
    EXPECT_EQ(bucketAt(pyenv)->size, FileSizer::directorySize(pyenv).bytes);
    expectMapMatchesDisk("after a rescan");
}

// A version manager's remover deletes a runtime; the application quits and
// starts again: the map it shows is the one the remover left, not the one
// of the scan before it.
TEST_F(ReclaimedSizesTest, ARemoversResultIsShownAgainAfterAQuitAndAStart)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    HeadlessLauncher launcher;
    TerminalLauncher::setSharedForTesting(&launcher);
    const QString pyenv = home.home + "/.pyenv";
    const QString runtime = pyenv + "/versions/3.11.9";
    const qint64 before = bucketAt(pyenv)->size;
    const qint64 runtimeBytes = FileSizer::directorySize(runtime).bytes;
    ASSERT_GT(runtimeBytes, 0);

    // What the confirmed removal runs: the command in a terminal, then the
    // wait for its completion marker.
    const QString label = QStringLiteral("pyenv uninstall -f 3.11.9");
    const QString tool = env.writeScript(QStringLiteral("tools/pyenv-uninstall"), "rm -rf \"$1\"\n");
    window->reclaim().runToolUninstall(ToolPreferredUninstall::shell(label, tool, {runtime}), QStringLiteral("pyenv"),
                                       {runtime}, label, runtime, runtimeBytes);
    ASSERT_TRUE(waitUntil([&] {
        delays.runAll();
        return !QFileInfo::exists(runtime) && bucketAt(pyenv)->size == before - runtimeBytes;
    }, 20000));
    ASSERT_TRUE(upkeepDone());
    TerminalLauncher::setSharedForTesting(nullptr);

    // Quit and start again.
    ASSERT_NO_FATAL_FAILURE(restart());
    ASSERT_TRUE(scan->showingCachedResults());
    EXPECT_EQ(bucketAt(pyenv)->size, before - runtimeBytes);
    EXPECT_FALSE(bucketAt(runtime));
    expectMapMatchesDisk("after a restart");
}

// A project's figure follows the folder trashed inside it (Space → Home →
// Discovered projects, the sidebar's project rows), and Put Back restores it.
TEST_F(ReclaimedSizesTest, AProjectShrinksWithAFolderTrashedInsideItAndGrowsBackOnPutBack)
{
    ASSERT_NO_FATAL_FAILURE(scanHome());
    const QString project = home.home + "/Projects/webshop";
    const QString modules = project + "/node_modules";
    const std::optional<Project> before = projectAt(project);
    ASSERT_TRUE(before && before->size);
    ASSERT_EQ(*before->size, FileSizer::directorySize(project).bytes);
    const auto discovered = [&] {
        for (const Project &p : FolderQueries::projectsUnder(scan->results(), home.home))
            if (p.rootPath == project)
                return p.size.value_or(-1);
        return qint64(-1);
    };

    ASSERT_NO_FATAL_FAILURE(trashAsConfirmed(modules));
    EXPECT_EQ(projectAt(project)->size, FileSizer::directorySize(project).bytes);
    EXPECT_EQ(discovered(), FileSizer::directorySize(project).bytes);
    EXPECT_LT(discovered(), *before->size);

    ASSERT_NO_FATAL_FAILURE(putBackNewest(modules));
    EXPECT_EQ(projectAt(project)->size, before->size);
    EXPECT_EQ(discovered(), *before->size);
}
