// The worker thread of the real programs: one task at a time, its results
// visible once WaitIdle says it has ended, its exceptions handed back.
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "platform/kit/ThreadWorker.h"

namespace tess::platform {
namespace {

TEST(ThreadWorkerTest, ATaskIsInFlightUntilItEnds)
{
    ThreadWorker worker;
    EXPECT_TRUE(worker.WaitIdle(0)) << "nothing was started";
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    int result = 0;
    worker.Start([&result, released] {
        released.wait();
        result = 42;
    });
    EXPECT_FALSE(worker.WaitIdle(0));
    EXPECT_THROW(worker.Start([] {}), std::logic_error) << "a second task while one is in flight";
    release.set_value();
    while (!worker.WaitIdle(1000)) {
    }
    EXPECT_EQ(result, 42);
}

// Many tasks one after the other, each writing what the next reads: the
// thread sanitizer sees every hand-over.
TEST(ThreadWorkerTest, EachTaskSeesWhatTheCallerWroteAndTheCallerSeesWhatItWrote)
{
    ThreadWorker worker;
    int shared = 0;
    for (int i = 0; i < 500; ++i) {
        shared = i;
        worker.Start([&shared] { shared = shared * 2 + 1; });
        while (!worker.WaitIdle(1000)) {
        }
        ASSERT_EQ(shared, i * 2 + 1);
    }
}

TEST(ThreadWorkerTest, AnExceptionFromATaskIsThrownByTheWaitAndTheWorkerGoesOn)
{
    ThreadWorker worker;
    worker.Start([] { throw std::runtime_error("disk gone"); });
    try {
        while (!worker.WaitIdle(1000)) {
        }
        ADD_FAILURE() << "the task's exception was lost";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "disk gone");
    }
    EXPECT_TRUE(worker.WaitIdle(0)) << "thrown once only";
    bool ran = false;
    worker.Start([&ran] { ran = true; });
    while (!worker.WaitIdle(1000)) {
    }
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace tess::platform
