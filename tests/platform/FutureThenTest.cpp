/*
 * Checks that a continuation chained with thenOn runs from the event loop of its context's thread,
 * wherever the parent future was finished. The tests finish a promise, often from a worker thread,
 * then process events until the chained future is done. Results, cancellation and exceptions must
 * all arrive in that chained future, and a destroyed context must cancel it without a call.
 */
#include "platform/FutureThen.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPromise>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>

namespace {

// The continuations arrive as events for this thread, so a plain blocking wait would hold up the
// very thing it waits for. The time limit turns a hang into a failed test.
bool waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < kHangGuardMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more, since the last round of events may have completed it.
    return done();
}

} // namespace

TEST(FutureThen, RunsLaterOnTheContextsThreadWithTheResult)
{
    QObject context;
    QPromise<int> promise;
    promise.start();
    QThread *ranOn = nullptr;
    int seen = 0;
    // Captures locals by reference, so the test must see the chained future finish before it
    // returns.
    QFuture<QString> chained = thenOn(promise.future(), &context, [&](int value) {
        ranOn = QThread::currentThread();
        seen = value;
        return QString::number(value * 2);
    });

    // Finished from a worker; the continuation still runs on the context's thread.
    std::thread worker([&] {
        promise.addResult(21);
        promise.finish();
    });
    // Joining first makes `seen` free of races, and no events have been processed yet, so a value
    // other than 0 would mean a direct call.
    worker.join();
    EXPECT_EQ(seen, 0) << "never inside the worker or the call";
    ASSERT_TRUE(waitUntil([&] { return chained.isFinished(); }));
    EXPECT_EQ(seen, 21);
    EXPECT_EQ(ranOn, context.thread());
    EXPECT_EQ(chained.result(), QStringLiteral("42"));

    // A future already finished is still continued from the event loop.
    bool ran = false;
    QFuture<void> ready = thenOn(QtFuture::makeReadyFuture(5), &context, [&](int) { ran = true; });
    EXPECT_FALSE(ran);
    ASSERT_TRUE(waitUntil([&] { return ready.isFinished(); }));
    EXPECT_TRUE(ran);

    // A void parent calls a continuation without arguments.
    QPromise<void> done;
    done.start();
    int calls = 0;
    // The returned future is dropped, and the continuation must run all the same.
    thenOn(done.future(), &context, [&] { ++calls; });
    done.finish();
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
}

TEST(FutureThen, AContextDestroyedFirstMeansNoCallAndACancelledFuture)
{
    auto context = std::make_unique<QObject>();
    QPromise<int> promise;
    promise.start();
    bool ran = false;
    QFuture<void> chained = thenOn(promise.future(), context.get(), [&](int) { ran = true; });
    // The context goes after the chaining but before the parent has a result, so the call has
    // nowhere left to run.
    context.reset();
    std::thread worker([&] {
        promise.addResult(1);
        promise.finish();
    });
    worker.join();
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return chained.isFinished(); }));
    EXPECT_TRUE(chained.isCanceled());
    EXPECT_FALSE(ran);
}

TEST(FutureThen, CancellationAndExceptionsPassThrough)
{
    QObject context;
    // A parent that ends without a result: cancelled, or failed.
    const auto endedWithoutResult = [&](const std::function<void(QPromise<int> &)> &end) {
        QPromise<int> promise;
        promise.start();
        bool ran = false;
        QFuture<int> chained = thenOn(promise.future(), &context, [&](int value) {
            ran = true;
            return value;
        });
        end(promise);
        // Neither cancelling nor setting an exception finishes a promise; without this the parent
        // would stay unfinished.
        promise.finish();
        EXPECT_TRUE(waitUntil([&] { return chained.isFinished(); }));
        EXPECT_FALSE(ran);
        return chained;
    };
    EXPECT_TRUE(endedWithoutResult([](QPromise<int> &p) { p.future().cancel(); }).isCanceled());
    QFuture<int> failed = endedWithoutResult(
        [](QPromise<int> &p) { p.setException(std::make_exception_ptr(std::runtime_error("parent failed"))); });
    // Waiting on the chained future rethrows the parent's own exception, type included.
    EXPECT_THROW(failed.waitForFinished(), std::runtime_error);

    // The return type is spelled out because a body that only throws would be deduced as void.
    QFuture<int> throwing = thenOn(QtFuture::makeReadyFuture(1), &context, [](int) -> int {
        throw std::runtime_error("continuation failed");
    });
    ASSERT_TRUE(waitUntil([&] { return throwing.isFinished(); }));
    EXPECT_THROW(throwing.waitForFinished(), std::runtime_error);
}
