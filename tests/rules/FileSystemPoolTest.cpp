#include "rules/FileSystemPool.h"

#include <QSemaphore>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 10'000; // only a broken pool takes this long

class SmallPool {
public:
    explicit SmallPool(int threads) : m_saved(FileSystemPool::shared()->maxThreadCount())
    {
        FileSystemPool::shared()->waitForDone();
        FileSystemPool::shared()->setMaxThreadCount(threads);
    }
    ~SmallPool()
    {
        FileSystemPool::shared()->waitForDone();
        FileSystemPool::shared()->setMaxThreadCount(m_saved);
    }

private:
    int m_saved;
};

// Starts `count` tasks that each hold a thread of the pool until `release`
// is released for them; returns how many of them started within a moment.
int holdThreads(int count, QSemaphore &release)
{
    QSemaphore started;
    for (int i = 0; i < count; ++i) {
        FileSystemPool::shared()->start([&started, &release] {
            started.release();
            release.acquire();
        });
    }
    int running = 0;
    while (running < count && started.tryAcquire(1, running == 0 ? kWaitMs : 200))
        ++running;
    return running;
}

} // namespace

TEST(FileSystemPool, AThreadWaitingForOtherWorkLendsItsPlaceAndTakesItBack)
{
    const int threads = 2;
    SmallPool pool(threads);

    // Every thread of the pool waits for work queued behind it: with their
    // places lent, that work runs.
    QSemaphore answered;
    QSemaphore done;
    for (int i = 0; i < threads; ++i) {
        FileSystemPool::shared()->start([&] {
            const bool got = FileSystemPool::lendWhileWaiting([&] { return answered.tryAcquire(1, kWaitMs); });
            EXPECT_TRUE(got);
            done.release();
        });
    }
    FileSystemPool::shared()->start([&] { answered.release(threads); });
    ASSERT_TRUE(done.tryAcquire(threads, kWaitMs));
    FileSystemPool::shared()->waitForDone();

    // The places are back: the pool runs no more than its count at once.
    QSemaphore release;
    EXPECT_EQ(holdThreads(threads + 1, release), threads);
    release.release(threads + 1);
    FileSystemPool::shared()->waitForDone();

    // Off the pool, nothing is lent.
    EXPECT_EQ(FileSystemPool::lendWhileWaiting([] { return 7; }), 7);
    EXPECT_EQ(FileSystemPool::shared()->activeThreadCount(), 0);
}
