// The helper that the scan tests run worker-only code through.
#include "UpkeepTestSupport.h"

#include "platform/Cancel.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <utility>

namespace {

TEST(OnWorkerThread, RunsOffTheGuiThreadWhileTheGuiThreadServesEvents)
{
    QThread *const gui = QThread::currentThread();
    // The work waits for an answer from the GUI thread: it ends only when the
    // work is not running on the GUI thread and that thread keeps serving events.
    const auto [ranOn, answer] = onWorkerThread([] {
        int value = 0;
        QMetaObject::invokeMethod(qApp, [&value] { value = 42; }, Qt::BlockingQueuedConnection);
        return std::pair(QThread::currentThread(), value);
    });
    EXPECT_NE(ranOn, gui);
    EXPECT_EQ(answer, 42);
}

TEST(OnWorkerThread, HandsOnWhatTheWorkThrew)
{
    EXPECT_THROW(onWorkerThread([]() -> int { throw CancelledError(); }), CancelledError);
    bool ran = false;
    onWorkerThread([&ran] { ran = true; });
    EXPECT_TRUE(ran);
}

} // namespace
