/*
 * Drives the TerminalRunner waits, which watch for a marker file holding an exit status or for a
 * path to disappear, without real time passing. The fixture installs a fake clock and delayed
 * calls that are run by hand, so a started wait goes on only when a test polls. Between polls a
 * test can change the file and look at the future, which makes the moment of each read and each
 * time-out exact.
 */
#include "platform/Clock.h"
#include "platform/DelayedCalls.h"
#include "reclaim/TerminalRunner.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>

using namespace TerminalRunner;

// Waits polled by hand: each `poll()` moves the fake clock on by one
// interval and fires the pending delayed calls.
class CompletionWaitTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        Clock::setCurrentForTesting(&clock);
        DelayedCalls::setSharedForTesting(&calls);
        marker = env.path("run/x-done-1.status");
    }
    void TearDown() override
    {
        // Queued events are delivered while the fakes are still installed. The fakes are then
        // taken out before the members they point to are destroyed.
        QCoreApplication::processEvents();
        DelayedCalls::setSharedForTesting(nullptr);
        Clock::setCurrentForTesting(nullptr);
    }
    void poll()
    {
        // 750 ms equals the 0.75 s interval given to the marker waits, so four polls bring the
        // clock to 3 s.
        clock.advanceMs(750);
        calls.runAll();
    }
    template <typename T>
    void pollUntilFinished(const QFuture<T> &future, int limit = 10)
    {
        // The limit turns a wait that never ends into a failed assertion instead of a hang.
        for (int i = 0; i < limit && !future.isFinished(); ++i)
            poll();
    }
    bool markerExists() const { return QFile::exists(marker); }

    FakeClock clock;
    ManualDelayedCalls calls;
    QObject context;
    QString marker;
};

TEST_F(CompletionWaitTest, MarkerValuesAreReadAndTheMarkerRemoved)
{
    // White space around the number and a leading sign are accepted. The row of twenty nines is
    // beyond the qint64 maximum of about 9.2e18, so it counts as no status, just like text that is
    // not a number.
    const struct {
        QByteArray text;
        std::optional<qint64> status;
    } cases[] = {
        {"0\n", 0},           {"127\n", 127}, {"-2", -2},           {"+4\n", 4},
        {" \n\t", std::nullopt}, {"abc\n", std::nullopt}, {"1 2", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto &c : cases) {
        env.writeText("run/x-done-1.status", c.text);
        auto future = waitForCompletionMarker(marker, 10, 0.75, &context);
        // Ten polls make 7.5 s, short of the 10 s time-out, so an empty result here comes from
        // reading the marker and not from running out of time.
        pollUntilFinished(future);
        ASSERT_TRUE(future.isFinished()) << c.text.constData();
        EXPECT_EQ(future.result(), c.status) << c.text.constData();
        EXPECT_FALSE(markerExists()) << c.text.constData();
    }
}

TEST_F(CompletionWaitTest, MarkerAppearingLaterIsPickedUpAtAPoll)
{
    auto future = waitForCompletionMarker(marker, 10, 0.75, &context);
    poll();
    poll();
    EXPECT_FALSE(future.isFinished());
    env.writeText("run/x-done-1.status", "0\n");
    poll();
    ASSERT_TRUE(future.isFinished());
    EXPECT_EQ(future.result(), 0);
}

TEST_F(CompletionWaitTest, ZeroByteMarkerIsReadAgainBeforeItCountsAsEmpty)
{
    // Caught between the redirection creating the file and printf writing.
    env.writeText("run/x-done-1.status", "");
    // The wait looks once as it starts. It finds zero bytes, which may mean a write in progress,
    // so it neither finishes nor removes the file.
    auto writing = waitForCompletionMarker(marker, 10, 0.75, &context);
    EXPECT_FALSE(writing.isFinished());
    EXPECT_TRUE(markerExists());
    env.writeText("run/x-done-1.status", "2\n");
    poll();
    ASSERT_TRUE(writing.isFinished());
    EXPECT_EQ(writing.result(), 2);

    // Still empty at the next poll: an empty marker.
    env.writeText("run/x-done-1.status", "");
    auto empty = waitForCompletionMarker(marker, 10, 0.75, &context);
    // The look at the start was the first empty reading and this poll is the second, which settles
    // it.
    poll();
    ASSERT_TRUE(empty.isFinished());
    EXPECT_EQ(empty.result(), std::nullopt);
    EXPECT_FALSE(markerExists());
}

TEST_F(CompletionWaitTest, UnreadableMarkerStaysUntilTheTimeOut)
{
    // 0xff and 0xfe cannot occur in UTF-8. Unlike "abc", which is readable text without a number
    // and gets removed, such a marker is kept and the wait goes on: after two polls only 1.5 s of
    // the 3 s have passed.
    env.writeText("run/x-done-1.status", QByteArray("\xff\xfe\n", 3));
    auto future = waitForCompletionMarker(marker, 3, 0.75, &context);
    poll();
    poll();
    EXPECT_FALSE(future.isFinished());
    EXPECT_TRUE(markerExists());
    pollUntilFinished(future);
    ASSERT_TRUE(future.isFinished());
    EXPECT_EQ(future.result(), std::nullopt);
    EXPECT_TRUE(markerExists());
}

TEST_F(CompletionWaitTest, ZeroTimeOutLooksAtNothingWhileThePathWaitChecksOnce)
{
    env.writeText("run/x-done-1.status", "0\n");
    // With no time allowed the marker wait ends before its first look, so even a valid "0" gives
    // no status and stays on disk. The path wait below looks first and then checks the time, so it
    // can still answer true or false.
    auto markerWait = waitForCompletionMarker(marker, 0, 0.75, &context);
    ASSERT_TRUE(markerWait.isFinished());
    EXPECT_EQ(markerWait.result(), std::nullopt);
    EXPECT_TRUE(markerExists());

    auto present = waitForPathToDisappear(marker, 0, 1, &context);
    ASSERT_TRUE(present.isFinished());
    EXPECT_FALSE(present.result());
    auto gone = waitForPathToDisappear(env.path("nothing"), 0, 1, &context);
    ASSERT_TRUE(gone.isFinished());
    EXPECT_TRUE(gone.result());
    EXPECT_TRUE(calls.pending().isEmpty());
}

TEST_F(CompletionWaitTest, CancellingEndsAWaitAtOnceAndLeavesTheMarker)
{
    auto markerWait = waitForCompletionMarker(marker, 1800, 0.75, &context);
    auto pathWait = waitForPathToDisappear(env.home(), 90, 1, &context);
    // Each unfinished wait holds one pending delayed call; both must be gone after the cancel.
    EXPECT_EQ(calls.pending().size(), 2);
    markerWait.cancel();
    pathWait.cancel();
    // Lets any reaction to the cancel that is queued in the event loop run before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(markerWait.isFinished());
    EXPECT_TRUE(pathWait.isFinished());
    EXPECT_TRUE(markerWait.isCanceled());
    EXPECT_TRUE(calls.pending().isEmpty());

    // A marker written after the cancel stays for whoever looks next.
    env.writeText("run/x-done-1.status", "0\n");
    poll();
    EXPECT_TRUE(markerExists());
}

TEST_F(CompletionWaitTest, PathWaitSeesRemovalAndDanglingLinksAsGone)
{
    const QString item = env.makeFile("item", 10);
    auto future = waitForPathToDisappear(item, 90, 1, &context);
    poll();
    EXPECT_FALSE(future.isFinished());
    QFile::remove(item);
    poll();
    ASSERT_TRUE(future.isFinished());
    EXPECT_TRUE(future.result());

    // An existence check that follows links finds no target here, so the wait is over at its first
    // look, without a poll.
    QFile::link(env.path("missing"), env.path("dangling"));
    auto dangling = waitForPathToDisappear(env.path("dangling"), 90, 1, &context);
    ASSERT_TRUE(dangling.isFinished());
    EXPECT_TRUE(dangling.result());

    const QString kept = env.makeFile("kept", 10);
    // The file is never removed, so the 2 s run out and the answer is false.
    auto stays = waitForPathToDisappear(kept, 2, 1, &context);
    pollUntilFinished(stays);
    ASSERT_TRUE(stays.isFinished());
    EXPECT_FALSE(stays.result());
}
