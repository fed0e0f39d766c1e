// The window's Trash figures follow the Trash: what another program emptied
// from it after a move no longer counts as "Moved to Trash" once a look at
// the Trash sees it go, and the journal says it is gone.
#include "scan/ScanServiceTestSupport.h"

#include "model/SessionReclaim.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"
#include "reclaim/FreedesktopTrash.h"
#include "reclaim/Reclaimer.h"
#include "support/BusyPool.h"
#include "views/shared/PaneTestFixtures.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class TrashFiguresTest : public MainWindowJournalTest {
protected:
    // Opens the window and moves one file to the Trash, its record filed.
    TrashedItem openWindowAndMoveOne()
    {
        openWindow();
        EXPECT_TRUE(waitUntil([&] { return scan->volumeStats().trashBytes == 8192; }));
        const QString file = env.makeFile("home/Downloads/big.iso", 40960);
        const QList<TrashedItem> moved = Reclaimer::moveToTrash({file});
        EXPECT_EQ(moved.size(), 1);
        QCoreApplication::processEvents(); // the journal's record
        return moved.value(0);
    }
};

} // namespace

TEST_F(TrashFiguresTest, WhatAnotherProgramEmptiedLeavesTheMovedToTrashFigure)
{
    const QList<TrashedItem> moved = {openWindowAndMoveOne()};
    ASSERT_TRUE(moved.first().trashPath);
    const qint64 bytes = moved.first().bytes;
    volume.trashBytes = 8192 + bytes;
    scan->recordReclaimed(bytes, ScanService::ReclaimedTo::trash, moved);
    ASSERT_TRUE(waitUntil([&] { return scan->volumeStats().trashBytes == 8192 + bytes; }));
    EXPECT_EQ(scan->sessionTrashedBytes(), bytes);
    EXPECT_EQ(sessionReclaimedLabel(scan->sessionDeletedBytes(), scan->sessionTrashedBytes()), "Moved to Trash");

    // Another program empties the Trash; the disk panel's next look at it.
    ASSERT_TRUE(QFile::remove(*moved.first().trashPath));
    ASSERT_TRUE(QFile::remove(*FreedesktopTrash::infoPathFor(*moved.first().trashPath)));
    volume.trashBytes = 8192;
    scan->refreshVolumeStats(true);
    ASSERT_TRUE(waitUntil([&] { return scan->sessionTrashedBytes() == 0; }));
    EXPECT_EQ(scan->sessionDeletedBytes(), bytes);
    EXPECT_EQ(sessionReclaimedLabel(scan->sessionDeletedBytes(), scan->sessionTrashedBytes()), "Deleted");
    ASSERT_EQ(journal->entries().size(), 1);
    EXPECT_EQ(journal->entries().first().status, ReclaimJournalEntry::Status::Gone);
}

// A change of the Trash's size has the journal look at its entries' Trash
// copies on the file-system pool, not on the GUI thread: what the Trash holds
// when the pool gets to it is what counts.
TEST_F(TrashFiguresTest, TheLookATrashSizeChangeAsksForIsTakenOffTheGuiThread)
{
    const TrashedItem moved = openWindowAndMoveOne();
    ASSERT_TRUE(moved.trashPath);
    ASSERT_EQ(journal->entries().size(), 1);
    {
        BusyPool busy;
        emit scan->trashSizeChanged();
        EXPECT_EQ(journal->entries().first().status, ReclaimJournalEntry::Status::Restorable);
        ASSERT_TRUE(QFile::remove(*moved.trashPath));
        ASSERT_TRUE(QFile::remove(*FreedesktopTrash::infoPathFor(*moved.trashPath)));
    }
    ASSERT_TRUE(waitUntil([&] { return journal->entries().first().status == ReclaimJournalEntry::Status::Gone; }));
}
