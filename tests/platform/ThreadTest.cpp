/*
 * Checks the thread wrapper: starting and joining, waiting on destruction, priority levels, and
 * running one function on several threads at once. Atomics carry results from the worker back to
 * the test, and events set the order where it matters. Waits and spins are bounded, so a broken
 * wrapper shows up as a failed expectation rather than an endless wait.
 */
#include "platform/Thread.h"

#include "platform/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(Thread, RunsTheFunctionOnItsOwnThreadAndJoins)
{
    std::atomic<uint32_t> seenId{0};
    plat::Thread thread;
    EXPECT_EQ(thread.Id(), 0u);
    ASSERT_TRUE(thread.Start([&] { seenId = plat::GetCurrentThreadId(); }));
    // Refused even if the first function has already returned: the thread counts as taken until
    // Join.
    EXPECT_FALSE(thread.Start([] {})); // one function at a time
    EXPECT_NE(thread.Id(), 0u);
    thread.Join();
    EXPECT_TRUE(thread.Finished());
    // The id outlives Join, so it can still be compared here.
    EXPECT_EQ(seenId.load(), thread.Id());
    EXPECT_NE(seenId.load(), plat::GetCurrentThreadId());
    // Joined: it can run again.
    ASSERT_TRUE(thread.Start([] {}));
    thread.Join();
}

TEST(Thread, DestroyingWaitsForTheFunction)
{
    std::atomic<bool> done{false};
    plat::Event go(true, false);
    {
        // The inner scope ends right after go is set, so the destructor usually meets a function
        // that is still running. Only a destructor that waits guarantees that done is true below.
        plat::Thread thread;
        thread.Start([&] {
            go.Wait(10000);
            done = true;
        });
        go.Set();
    }
    EXPECT_TRUE(done.load());
}

TEST(Thread, PriorityLevelsAreClampedAndRememberedEvenWhenRefused)
{
    // Levels between the extremes are held to -2..2, so -7 becomes -2 and 9 becomes 2. Far values
    // go to the end levels instead: -40 becomes -15 and 99 becomes 15.
    struct Case {
        int asked;
        int level;
    } cases[] = {
        {plat::THREAD_PRIORITY_IDLE, -15}, {-40, -15}, {-7, -2}, {-2, -2}, {-1, -1}, {0, 0},
        {1, 1}, {2, 2}, {9, 2}, {15, 15}, {99, 15},
    };
    plat::Thread thread;
    plat::Event step(false, false);
    plat::Event answered(false, false);
    std::atomic<int> asked{0};
    std::atomic<int> remembered{-100};
    std::atomic<bool> stop{false};
    thread.Start([&] {
        while (step.Wait(10000) == plat::WaitResult::Signaled && !stop) {
            plat::SetThreadPriority(asked); // may be refused without privileges: silent
            remembered = plat::GetThreadPriority();
            answered.Set();
        }
    });
    for (const Case& c : cases) {
        // Stored before the event is set, so the worker wakes to the new value.
        asked = c.asked;
        step.Set();
        ASSERT_EQ(answered.Wait(10000), plat::WaitResult::Signaled);
        EXPECT_EQ(remembered.load(), c.level) << c.asked;
    }
    // Lowering the priority of another thread is always allowed.
    EXPECT_TRUE(thread.SetPriority(plat::THREAD_PRIORITY_IDLE));
    // Set before the last step, or the worker would run another round and wait again.
    stop = true;
    step.Set();
    thread.Join();
    EXPECT_FALSE(thread.SetPriority(plat::THREAD_PRIORITY_NORMAL)); // nothing runs any more
}

} // namespace

TEST(Thread, RunOnThreadsReturnsOnceEveryThreadHasDoneItsWork)
{
    for (const size_t helpers : {size_t{0}, size_t{1}, size_t{7}}) {
        std::atomic<int> started{0};
        std::atomic<int> finished{0};
        const uint32_t caller = plat::GetCurrentThreadId();
        std::atomic<int> onCaller{0};
        // The caller takes part, so 7 helpers make 8 runs and 0 helpers make a single run on the
        // caller.
        plat::RunOnThreads(helpers, [&] {
            ++started;
            onCaller += plat::GetCurrentThreadId() == caller ? 1 : 0;
            // Every thread waits (bounded) for all of them, so none can finish before the rest start.
            for (int spin = 0; spin < 2000000 && started.load() < static_cast<int>(helpers) + 1; ++spin)
                std::this_thread::yield();
            ++finished;
        });
        EXPECT_EQ(finished.load(), static_cast<int>(helpers) + 1) << helpers << " helpers";
        EXPECT_EQ(onCaller.load(), 1) << "the caller works too";
    }
}
