/*
 * Drives the pane that lists reclaimed items and its detail as live widgets, which meet only
 * through a shared journal and the window's state. Each test first moves a freshly written file to
 * the Trash, which leaves an entry in the journal, then selects that entry, clicks a button and
 * checks the disk, the journal and the widgets. Delayed calls and the desktop shell are replaced
 * by test doubles while a test runs. Events have to be flushed after a change before the widgets
 * are looked at again.
 */
#include "reclaim/ReclaimFixture.h"
#include "scan/ScanFixture.h"
#include "scan/ScanServiceTestSupport.h"

#include "platform/DelayedCalls.h"
#include "platform/PathUtils.h"
#include "reclaim/DesktopShell.h"
#include "reclaim/Reclaimer.h"
#include "views/panes/recentlyReclaimed/RecentlyReclaimedDetail.h"
#include "views/panes/recentlyReclaimed/RecentlyReclaimedPane.h"
#include "views/shared/PaneTestFixtures.h"
#include "views/window/WindowController.h"

#include <QDir>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class RecentlyReclaimedPaneTest : public ReclaimTest {
protected:
    void SetUp() override
    {
        // The window is built last, so that its constructor already finds both doubles installed.
        ReclaimTest::SetUp();
        DelayedCalls::setSharedForTesting(&delays);
        DesktopShell::setSharedForTesting(&shell);
        window = std::make_unique<WindowController>(&scan);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the window is destroyed while the doubles it may call are still
        // in place.
        window.reset();
        DesktopShell::setSharedForTesting(nullptr);
        DelayedCalls::setSharedForTesting(nullptr);
        ReclaimTest::TearDown();
    }
    // Returns the place the file had before the move, not the place of its copy in the Trash.
    QString trashFile(const QString &name)
    {
        const QString path = appendingPath(homeFolderPath(), name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        Reclaimer::moveToTrash({path});
        QCoreApplication::processEvents();
        return path;
    }
    // processEvents does not deliver deferred deletes here, so a widget dropped with deleteLater
    // would still be found by findChild. Sending those events by hand removes it.
    static void flush()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ManualDelayedCalls delays;
    RecordingShell shell;
    FakeVolume volume;
    // Declared after the volume whose environment it uses and before the window that points to it.
    // Members are destroyed in reverse, so each outlives its user.
    ScanService scan{volume.environment(), {}};
    std::unique_ptr<WindowController> window;
};

} // namespace

TEST_F(RecentlyReclaimedPaneTest, PutBackRestoresAndClearFinishedDropsTheRestoredEntry)
{
    const QString path = trashFile("notes.txt");
    RecentlyReclaimedPane pane(journal.get(), window.get());
    RecentlyReclaimedDetail detail(journal.get(), window.get());
    ASSERT_EQ(pane.list()->count(), 1);
    EXPECT_TRUE(pane.clearFinishedButton()->isHidden());

    // Selecting the row writes the entry's id into the window state, and the detail builds its
    // button from there.
    pane.list()->item(0)->setSelected(true);
    EXPECT_EQ(window->state().reclaimJournalSelection, journal->entries().first().id);
    flush();
    QPushButton *putBack = detail.findChild<QPushButton *>("putBackButton");
    ASSERT_TRUE(putBack);
    // Read before the click, so that only a measurement made afterwards can end the wait below.
    const int trashMeasurements = volume.trashMeasurements;
    putBack->click();
    flush();
    EXPECT_TRUE(QFileInfo::exists(path));
    // The disk panel's Trash figure is measured again.
    EXPECT_TRUE(waitUntil([&] { return volume.trashMeasurements > trashMeasurements; }));
    EXPECT_EQ(journal->entries().first().status, ReclaimJournalEntry::Status::Restored);
    EXPECT_EQ(detail.statusMessage(), RecentlyReclaimedPresenter::kRestoredMessage);
    EXPECT_TRUE(detail.findChild<QWidget *>("reclaimDetailVerdict"));
    EXPECT_FALSE(pane.clearFinishedButton()->isHidden());

    // The restored entry is the only one, so clearing empties the journal, drops the selection
    // that named it and brings the detail back to its general text.
    pane.clearFinishedButton()->click();
    flush();
    EXPECT_TRUE(journal->entries().isEmpty());
    EXPECT_FALSE(window->state().reclaimJournalSelection);
    EXPECT_TRUE(detail.findChild<QWidget *>("restoreLimitsTitle"));
}

TEST_F(RecentlyReclaimedPaneTest, PutBackOntoATakenPlaceAlertsAndRevealsTheTrashCopy)
{
    const QString path = trashFile("report.pdf");
    // An empty file now holds the original path, which is what makes the restore fail.
    QFile taken(path);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    // The host must be declared before the detail. The detail is then destroyed first and leaves
    // its parent, which would otherwise delete a child that lives on the stack.
    QWidget host;
    RecentlyReclaimedDetail detail(journal.get(), window.get(), &host);
    // There is no list in this test, so the selection is set directly in the state.
    window->update([&](WindowState &s) { s.reclaimJournalSelection = journal->entries().first().id; });
    flush();

    detail.findChild<QPushButton *>("putBackButton")->click();
    flush();
    ASSERT_TRUE(detail.restoreErrorAlert());
    EXPECT_EQ(detail.restoreErrorAlert()->windowTitle(), RecentlyReclaimedPresenter::kRestoreErrorTitle);
    EXPECT_TRUE(detail.restoreErrorAlert()->text().contains(path));
    // The failed restore shows the user the copy in the Trash and leaves the entry's status as it
    // was.
    EXPECT_EQ(shell.revealed, QStringList{*journal->entries().first().trashPath});
    EXPECT_EQ(journal->entries().first().status, ReclaimJournalEntry::Status::Restorable);
    detail.restoreErrorAlert()->close();
}
