/*
 * Runs the sheet against real child processes while the test controls its delayed calls. A click
 * on a quit button signals the child and queues a recheck; runAll performs the queued rechecks,
 * and the sheet then drops the targets whose process has gone. Buttons must be looked up again
 * after each change, because the sheet rebuilds its rows.
 */
#include "platform/DelayedCalls.h"
#include "platform/RunningApps.h"
#include "support/TestEnvironment.h"
#include "views/dialogs/TrashInUseSheet.h"

#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TrashInUseSheetTest : public IsolatedTest {
protected:
    // The replacement goes in before a test creates its sheet, so the sheet's delayed calls land
    // in delays and wait for runAll.
    void SetUp() override
    {
        IsolatedTest::SetUp();
        DelayedCalls::setSharedForTesting(&delays);
    }
    void TearDown() override
    {
        // kill also ends a child that ignores SIGTERM, and the wait lets it finish before its
        // QProcess is deleted.
        for (QProcess *child : children) {
            child->kill();
            child->waitForFinished(5000);
            delete child;
        }
        DelayedCalls::setSharedForTesting(nullptr);
        IsolatedTest::TearDown();
    }
    TrashOccupancy::QuitTarget spawn(const QString &script)
    {
        auto *child = new QProcess;
        child->start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), script});
        EXPECT_TRUE(child->waitForStarted(5000));
        children.append(child);
        QTest::qWait(100); // let bash set its traps
        return TrashOccupancy::QuitTarget::make(QStringLiteral("Child %1").arg(child->processId()),
                                                qint32(child->processId()), std::nullopt);
    }
    // The sheet renders afresh after each change; the old rows go at the
    // next deferred delete.
    static QPushButton *button(QWidget *sheet, const QString &name, const QString &row = QString())
    {
        // Without this flush, findChild could return a button from a row that is already replaced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget *scope = row.isEmpty() ? sheet : sheet->findChild<QWidget *>(QStringLiteral("inUseRow:") + row);
        return scope ? scope->findChild<QPushButton *>(name) : nullptr;
    }

    ManualDelayedCalls delays;
    QList<QProcess *> children;
};

} // namespace

TEST_F(TrashInUseSheetTest, QuitRemovesAnApplicationThatExitsAndKeepsOneThatIgnoresIt)
{
    // exec replaces bash with sleep, so the pid in the target is the one that SIGTERM ends.
    const auto obedient = spawn(QStringLiteral("exec sleep 30"));
    // bash ignores SIGTERM, and the loop starts a new sleep whenever one ends, so this pid stays.
    const auto stubborn = spawn(QStringLiteral("trap '' TERM; while true; do sleep 0.1; done"));
    TrashOccupancy::Report report;
    report.appsToQuit = {obedient, stubborn};
    TrashInUseSheet sheet(report, {}, {});
    EXPECT_EQ(sheet.height(), 304);
    ASSERT_TRUE(button(&sheet, "quitAllButton"));

    button(&sheet, "quitButton", obedient.id)->click();
    button(&sheet, "quitButton", stubborn.id)->click();
    EXPECT_FALSE(button(&sheet, "quitButton", obedient.id)->isEnabled());
    EXPECT_FALSE(button(&sheet, "forceQuitButton", stubborn.id)->isEnabled());
    // One recheck is queued for each clicked row.
    ASSERT_EQ(delays.pending().size(), 2);
    EXPECT_DOUBLE_EQ(delays.pending().first().seconds, 0.45);

    // An exited child keeps its pid until its parent reaps it, so the recheck has to come after
    // this wait.
    ASSERT_TRUE(children[0]->waitForFinished(5000)); // exits on SIGTERM (and is reaped)
    QTest::qWait(200);
    EXPECT_EQ(children[1]->state(), QProcess::Running);
    delays.runAll();
    ASSERT_EQ(sheet.targets().size(), 1);
    EXPECT_EQ(sheet.targets().first().id, stubborn.id);
    EXPECT_TRUE(button(&sheet, "quitButton", stubborn.id)->isEnabled());
    // With one target left, Quit All goes and the height falls from 304 to 252.
    EXPECT_FALSE(button(&sheet, "quitAllButton"));
    EXPECT_EQ(sheet.height(), 252);

    // Force Quit is the next step; with the last one gone the no-app wording shows.
    button(&sheet, "forceQuitButton", stubborn.id)->click();
    // The trap covers just TERM, so this child ending shows that Force Quit does more than repeat
    // Quit.
    ASSERT_TRUE(children[1]->waitForFinished(5000));
    delays.runAll();
    EXPECT_TRUE(sheet.targets().isEmpty());
    EXPECT_EQ(sheet.height(), 260);
    // The lookup below does not go through button(), so the old rows are flushed by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.findChild<QWidget *>("trashInUseNoAppText"));
}

TEST_F(TrashInUseSheetTest, ReturnChecksAgainAndEscapeCancels)
{
    int cancels = 0;
    int checks = 0;
    TrashOccupancy::Report report;
    report.hasOpaqueSystemHold = true;
    TrashInUseSheet sheet(report, [&] { ++cancels; }, [&] { ++checks; });
    sheet.show();
    // The key goes to the sheet itself, with no button clicked.
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(checks, 1);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    button(&sheet, "checkAgainButton")->click();
    button(&sheet, "cancelButton")->click();
    // One call came from the key and one from the click, so both routes reach the same callback.
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(cancels, 2);
    EXPECT_TRUE(button(&sheet, "checkAgainButton")->isDefault());
}
