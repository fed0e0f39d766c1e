#include "platform/WorkerPriority.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

// A worker lowered once stays at one level below the main thread: lowering
// again, or a thread that inherited the level from a lowered creator, goes no
// further. The main thread is never touched.
TEST(WorkerPriority, AWorkerRunsBelowTheMainThreadAndLoweringDoesNotCompound)
{
    const int main = WorkerPriority::mainThreadNice();
    const int expected = std::min(19, main + WorkerPriority::kNiceSteps);
    int first = 0, second = 0, child = 0;
    std::thread worker([&] {
        WorkerPriority::lowerCurrentThread();
        first = WorkerPriority::currentThreadNice();
        WorkerPriority::lowerCurrentThread();
        second = WorkerPriority::currentThreadNice();
        // A thread started by a lowered worker starts at its level.
        std::thread inner([&] {
            WorkerPriority::lowerCurrentThread();
            child = WorkerPriority::currentThreadNice();
        });
        inner.join();
    });
    worker.join();
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
    EXPECT_EQ(child, expected);
    EXPECT_EQ(WorkerPriority::mainThreadNice(), main);
    EXPECT_EQ(WorkerPriority::currentThreadNice(), main);
}
