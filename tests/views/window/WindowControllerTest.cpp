/*
 * Drives a window controller through its public calls and checks the state it ends in, with no
 * window built. State goes in through update() or a named action and is read back through state()
 * or a query derived from it, such as the selected project or the search hits. Time and scanning
 * are under the tests' control: delayed calls are held in a list until run by hand, and the scan
 * pipeline waits at a step until released. Tests that need scan results fill the scan service from
 * a JSON fixture before they use the controller.
 */
#include "scan/ScanFixture.h"
#include "scan/GlobalSearch.h"
#include "scan/ResultQueries.h"
#include "scan/ScanServiceTestSupport.h"
#include "views/shared/PaneTestFixtures.h"
#include "views/window/WindowController.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class WindowControllerTest : public ControllerTest {};

} // namespace

TEST_F(WindowControllerTest, ShowStatusClearsOnlyItsOwnMessage)
{
    controller->showStatus(QStringLiteral("Moved 1 item to Trash"), 25);
    EXPECT_EQ(controller->state().statusMessage, QStringLiteral("Moved 1 item to Trash"));
    // Asserted, not expected, because first() on an empty list is invalid. The 25 seconds are only
    // read from the held call, and runAll() stands in for their passing.
    ASSERT_EQ(delays.pending().size(), 1);
    EXPECT_DOUBLE_EQ(delays.pending().first().seconds, 25);
    delays.runAll();
    EXPECT_FALSE(controller->state().statusMessage.has_value());

    // A newer message outlives the older message's delay, and is cleared by its own.
    controller->showStatus(QStringLiteral("first"), 4);
    // A copy of the list keeps the first callback reachable after the second message cancels its
    // delay, so it can still be called by hand below.
    const QList<ManualDelayedCalls::Pending> first = delays.pending();
    controller->showStatus(QStringLiteral("second"), 30);
    ASSERT_EQ(delays.pending().size(), 1); // the first one's was cancelled
    first.first().callback();              // and would clear nothing had it run
    EXPECT_EQ(controller->state().statusMessage, QStringLiteral("second"));
    EXPECT_DOUBLE_EQ(delays.pending().first().seconds, 30);
    delays.runAll();
    EXPECT_FALSE(controller->state().statusMessage.has_value());
}

TEST_F(WindowControllerTest, OneChangeSignalPerUpdateAndNoneWithoutChange)
{
    QSignalSpy changed(controller.get(), &WindowController::stateChanged);
    // Two fields change inside one update, yet one signal is counted, so a listener sees both new
    // values together.
    controller->update([](WindowState &s) {
        s.filter = SidebarFilter::unusedFiles();
        s.unusedFocus = QStringLiteral("u");
    });
    EXPECT_EQ(changed.count(), 1);
    // Assigns the filter it already has: the count stays at 1 because the state is equal before
    // and after.
    controller->update([](WindowState &s) { s.filter = SidebarFilter::unusedFiles(); });
    EXPECT_EQ(changed.count(), 1);
}

// A scan ends on the pane it was started from (Installed apps here); the
// first win is chosen for Biggest wins.
TEST_F(WindowControllerTest, ScanEndFromTheServiceSignalSelectsTheFirstWin)
{
    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    controller->update([](WindowState &s) { s.filter = SidebarFilter::installedApps(); });
    // Both scans below run through this one step, so each can be held midway while the test looks
    // at the state.
    SteppedPipeline steps({QStringLiteral("Step")});
    scan->setPipeline(steps.pipeline());
    controller->startScan();
    EXPECT_TRUE(scan->isScanning());
    EXPECT_EQ(controller->state().filter, SidebarFilter::installedApps()); // a start changes nothing
    // Stopping only after the step is reached makes sure the pipeline is really running, not
    // merely requested.
    ASSERT_TRUE(steps.waitReached());
    scan->stop(); // a stopped scan ends too, but it is not complete
    ASSERT_TRUE(waitUntil([&] { return !scan->isScanning(); }));
    EXPECT_EQ(controller->state().filter, SidebarFilter::installedApps());
    ASSERT_FALSE(scan->insights().isEmpty());
    // The win is selected even though the scan was stopped and the pane shown is another one; only
    // the card depends on completion.
    EXPECT_EQ(controller->state().insightSelection, scan->insights().first().id);
    EXPECT_FALSE(controller->state().showScanCompleteCard);

    // A scan that reaches "Done" raises the card.
    controller->update([](WindowState &s) { s.filter = SidebarFilter::installedApps(); });
    controller->startScan();
    ASSERT_TRUE(steps.waitReached());
    // With a single release the stopped scan could take it and leave the new one waiting, so that
    // "Done" is never reached.
    steps.release(2); // the stopped scan still waits at its step too
    ASSERT_TRUE(waitUntil([&] { return !scan->isScanning(); }));
    EXPECT_EQ(scan->progress().phase, "Done");
    EXPECT_EQ(controller->state().filter, SidebarFilter::installedApps());
    EXPECT_TRUE(controller->state().showScanCompleteCard);
    EXPECT_EQ(controller->state().scanCompleteInsightBytes, ResultQueries::insightsTotalBytes(scan->results()));

    // Starting the next scan hides the card first.
    controller->startScan();
    EXPECT_FALSE(controller->state().showScanCompleteCard);
    scan->stop();
}

TEST_F(WindowControllerTest, SelectedProjectAndSearchHits)
{
    ScanFixture::fill(*scan, ScanFixture::load(QStringLiteral("developer-home.json")));
    // A copy, so its id stays usable whatever happens to the service's list; the fixture must hold
    // at least two projects.
    const Project shop = scan->projects().at(1);
    controller->update([&](WindowState &s) { s.filter = SidebarFilter::project(shop.id); });
    ASSERT_TRUE(controller->selectedProject().has_value());
    EXPECT_EQ(controller->selectedProject()->id, shop.id);
    // The id with a slash added matches no project, so the lookup gives nothing rather than a near
    // match.
    controller->update([&](WindowState &s) { s.filter = SidebarFilter::project(shop.id + "/"); });
    EXPECT_FALSE(controller->selectedProject().has_value());
    controller->update([](WindowState &s) { s.filter = SidebarFilter::allLarge(); });
    EXPECT_FALSE(controller->selectedProject().has_value());

    // Trimmed, this is one character, which is too short to search and gives no hits; the next
    // text trims to "shop" and must equal a direct search for that word.
    controller->setFindText(QStringLiteral(" s "));
    EXPECT_TRUE(controller->globalSearchHits().isEmpty());
    controller->setFindText(QStringLiteral("\tshop \n"));
    const QList<GlobalSearchHit> hits = controller->globalSearchHits();
    EXPECT_FALSE(hits.isEmpty());
    EXPECT_EQ(hits, GlobalSearch::search(scan->results(), QStringLiteral("shop"), 60));
}

TEST_F(WindowControllerTest, OpenUnusedFilesUsesTheHomeDownloads)
{
    UnusedFile file;
    // Built from the current home folder, since the downloads filter is chosen by where the file
    // lies.
    file.path = homeFolderPath() + QStringLiteral("/Downloads/setup.iso");
    file.id = file.path;
    controller->openUnusedFiles({file});
    EXPECT_EQ(controller->state().filter, SidebarFilter::unusedDownloads());
}
