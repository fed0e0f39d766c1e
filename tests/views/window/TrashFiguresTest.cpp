// The window's Trash figures follow the Trash: what another program emptied
// from it after a move no longer counts as "Moved to Trash" once a look at
// the Trash sees it go, and the journal says it is gone.
#include "scan/ScanServiceTestSupport.h"

#include "model/SessionReclaim.h"
#include "platform/PathUtils.h"
#include "platform/SystemPaths.h"
#include "reclaim/FreedesktopTrash.h"
#include "reclaim/Reclaimer.h"
#include "views/shared/PaneTestFixtures.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using TrashFiguresTest = MainWindowJournalTest;

} // namespace

TEST_F(TrashFiguresTest, WhatAnotherProgramEmptiedLeavesTheMovedToTrashFigure)
{
    openWindow();
    ASSERT_TRUE(waitUntil([&] { return scan->volumeStats().trashBytes == 8192; }));
    const QString file = env.makeFile("home/Downloads/big.iso", 40960);
    const QList<TrashedItem> moved = Reclaimer::moveToTrash({file});
    ASSERT_EQ(moved.size(), 1);
    QCoreApplication::processEvents(); // the journal's record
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
