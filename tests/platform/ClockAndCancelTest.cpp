/*
 * Checks the replaceable clock, whose wall time and monotonic time a fake can move by hand, and
 * the cancel token, whose copies all see one flag.
 */
#include "platform/Cancel.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, TestsReplaceTheClockInForce)
{
    EXPECT_EQ(&Clock::current(), &Clock::system());
    const QDateTime start(QDate(2030, 5, 1), QTime(8, 0), Qt::UTC);
    FakeClock fake(start);
    Clock::setCurrentForTesting(&fake);
    EXPECT_EQ(Clock::current().now(), start);
    // The fake's starting value is not assumed; the difference of 1500 is what counts.
    const qint64 mono = Clock::current().monotonicMs();
    fake.advanceMs(1500);
    EXPECT_EQ(Clock::current().now(), start.addMSecs(1500));
    EXPECT_EQ(Clock::current().monotonicMs(), mono + 1500);
    fake.setNow(start.addDays(-3));
    EXPECT_EQ(Clock::current().now(), start.addDays(-3));
    // The fake lives on this test's stack, so the system clock must be back in force before the
    // test returns.
    Clock::setCurrentForTesting(nullptr);
    EXPECT_EQ(&Clock::current(), &Clock::system());
    EXPECT_EQ(Clock::system().now().timeSpec(), Qt::UTC);
}

TEST(CancelToken, CopiesShareOneFlag)
{
    const CancelToken token;
    const CancelToken copy = token;
    EXPECT_FALSE(copy.isCancelled());
    EXPECT_NO_THROW(copy.throwIfCancelled());
    // Cancelling works through a const token, since the flag is shared state.
    token.cancel();
    EXPECT_TRUE(copy.isCancelled());
    EXPECT_THROW(copy.throwIfCancelled(), CancelledError);
    EXPECT_FALSE(CancelToken().isCancelled()); // a new token starts clear
    EXPECT_FALSE(CancelToken::never().isCancelled());
}
