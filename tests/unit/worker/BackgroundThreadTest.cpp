// The thread behind both platforms' RunInBackground: the task runs on a
// thread of its own, `ended` comes once after it on that thread (the
// platform's loop waits for it, then joins), and what the task wrote or threw
// is the caller's after the join. Under the thread sanitizer every hand-over
// is seen.
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>

#include "platform/kit/BackgroundThread.h"

namespace tess::platform {
namespace {

TEST(BackgroundThreadTest, TheTaskRunsOnItsOwnThreadAndEndedComesAfterIt)
{
    struct Case {
        const char* what;
        bool throws;
    };
    const Case cases[] = {{"a task that returns", false}, {"a task that throws", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::thread::id caller = std::this_thread::get_id();
        std::thread::id taskThread;
        int written = 0;
        int endedCount = 0;
        bool taskDoneAtEnd = false;
        std::promise<void> endedSignal;
        const std::function<void()> task = [&] {
            taskThread = std::this_thread::get_id();
            written = 42;
            if (c.throws)
                throw std::runtime_error("disk gone");
        };
        std::exception_ptr failure;
        std::thread thread = StartBackgroundThread(task, failure, [&] {
            ++endedCount;
            taskDoneAtEnd = written == 42;
            endedSignal.set_value();
        });
        // As the platforms' loops do: wait for `ended`, then join.
        endedSignal.get_future().wait();
        thread.join();
        EXPECT_NE(taskThread, caller);
        EXPECT_EQ(written, 42);
        EXPECT_EQ(endedCount, 1);
        EXPECT_TRUE(taskDoneAtEnd) << "ended came before the task was over";
        if (c.throws) {
            ASSERT_TRUE(failure);
            EXPECT_THROW(std::rethrow_exception(failure), std::runtime_error);
        } else {
            EXPECT_FALSE(failure);
        }
    }
}

// Many tasks one after the other, each reading what the caller wrote before
// it and writing what the caller reads after it.
TEST(BackgroundThreadTest, EachTaskSeesWhatTheCallerWroteAndTheCallerSeesWhatItWrote)
{
    int shared = 0;
    for (int i = 0; i < 200; ++i) {
        shared = i;
        std::promise<void> endedSignal;
        const std::function<void()> task = [&shared] { shared = shared * 2 + 1; };
        std::exception_ptr failure;
        std::thread thread = StartBackgroundThread(task, failure, [&endedSignal] { endedSignal.set_value(); });
        endedSignal.get_future().wait();
        thread.join();
        ASSERT_EQ(shared, i * 2 + 1);
    }
}

} // namespace
} // namespace tess::platform
