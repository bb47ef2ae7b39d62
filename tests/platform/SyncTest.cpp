/*
 * Checks the locks, events and single-instance mutexes that threads and processes use to wait for
 * each other. Worker threads report through atomics, which are read for the final verdict after
 * Join. Waits that must succeed have a long bound, so a lost signal fails the test instead of
 * hanging it. The mutex tests run in a temporary home, where each name becomes a lock file in the
 * runtime folder.
 */
#include "platform/Sync.h"

#include "platform/Thread.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace {

constexpr uint32_t kLongWaitMs = 10000; // a bound for waits that must succeed

TEST(CriticalSection, IsReEntrantAndKeepsOtherThreadsOut)
{
    plat::CriticalSection section;
    section.Enter();
    section.Enter(); // the owner takes it again
    EXPECT_TRUE(section.TryEnter());
    // Starts at -1, so a thread that never ran is not mistaken for one that was refused.
    std::atomic<int> otherGotIt{-1};
    plat::Thread other;
    other.Start([&] {
        otherGotIt = section.TryEnter() ? 1 : 0;
        if (otherGotIt)
            section.Leave();
    });
    other.Join();
    EXPECT_EQ(otherGotIt.load(), 0);
    // Three Leaves answer two Enters and one successful TryEnter. With one fewer, the next thread
    // would wait for good.
    section.Leave();
    section.Leave();
    section.Leave();
    other.Start([&] {
        plat::CriticalSectionLock lock(section);
        otherGotIt = 1;
    });
    other.Join();
    EXPECT_EQ(otherGotIt.load(), 1);
    EXPECT_TRUE(section.TryEnter()); // the scoped lock let go
    section.Leave();
}

TEST(Event, ManualResetStaysSetUntilReset)
{
    // The first argument chooses manual reset, the second whether the event starts set.
    plat::Event e(true, false);
    EXPECT_EQ(e.Wait(0), plat::WaitResult::TimedOut);
    EXPECT_EQ(e.Wait(5), plat::WaitResult::TimedOut);
    e.Set();
    EXPECT_EQ(e.Wait(0), plat::WaitResult::Signaled);
    EXPECT_EQ(e.Wait(0), plat::WaitResult::Signaled);
    // The same wait, answered with the Win32 codes.
    EXPECT_EQ(e.WaitForSingleObject(0), plat::WAIT_OBJECT_0);
    e.Reset();
    EXPECT_EQ(e.WaitForSingleObject(0), plat::WAIT_TIMEOUT);
    EXPECT_TRUE(plat::Event(true, true).IsSet());
}

TEST(Event, AutoResetReleasesOneWaitAndClears)
{
    plat::Event e(false, true);
    EXPECT_EQ(e.Wait(0), plat::WaitResult::Signaled);
    EXPECT_EQ(e.Wait(0), plat::WaitResult::TimedOut);
    e.Set();
    EXPECT_TRUE(e.IsSet()); // looking does not clear it
    EXPECT_EQ(e.Wait(kLongWaitMs), plat::WaitResult::Signaled);
    EXPECT_FALSE(e.IsSet());
}

TEST(Event, ManualResetReleasesEveryWaiter)
{
    plat::Event gate(true, false);
    std::atomic<int> released{0};
    plat::Thread a, b;
    a.Start([&] { released += gate.Wait(kLongWaitMs) == plat::WaitResult::Signaled; });
    b.Start([&] { released += gate.Wait(kLongWaitMs) == plat::WaitResult::Signaled; });
    // It does not matter whether the workers are waiting yet: the event stays set, so a late one
    // still passes.
    gate.Set();
    a.Join();
    b.Join();
    EXPECT_EQ(released.load(), 2);
}

TEST(Event, AutoResetHandsEachSetToOneWaiter)
{
    plat::Event item(false, false);
    plat::Event done(false, false);
    std::atomic<int> taken{0};
    plat::Thread a, b;
    // Counts before it signals done, so the main thread sees the new count once its wait returns.
    // Done is set even after a timeout, and the count then shows the failure.
    const auto worker = [&] {
        if (item.Wait(kLongWaitMs) == plat::WaitResult::Signaled)
            ++taken;
        done.Set();
    };
    a.Start(worker);
    b.Start(worker);
    item.Set();
    // Done resets itself here, so the second wait below needs the other worker's signal.
    ASSERT_EQ(done.Wait(kLongWaitMs), plat::WaitResult::Signaled);
    EXPECT_EQ(taken.load(), 1);
    EXPECT_FALSE(item.IsSet()); // used up by the one waiter
    item.Set();
    ASSERT_EQ(done.Wait(kLongWaitMs), plat::WaitResult::Signaled);
    a.Join();
    b.Join();
    EXPECT_EQ(taken.load(), 2);
}

TEST(SingleInstanceMutex, ASecondHolderIsRefusedUntilTheFirstLetsGo)
{
    // Declared before the mutexes, so it is destroyed after them and its folder outlives their
    // locks.
    plattest::ScopedTempHome home;
    plat::SingleInstanceMutex first("GameMutex");
    plat::SingleInstanceMutex second("GameMutex");
    plat::SingleInstanceMutex other("OtherMutex");
    EXPECT_EQ(first.Acquire(), plat::SingleInstanceMutex::Result::Acquired);
    EXPECT_TRUE(first.IsHeld());
    // Refused although the holder is in the same process: each object counts as a holder of its
    // own.
    EXPECT_EQ(second.Acquire(), plat::SingleInstanceMutex::Result::AlreadyHeld);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(other.Acquire(), plat::SingleInstanceMutex::Result::Acquired); // names are independent
    EXPECT_EQ(first.Path(), home.Path("run/GameMutex.lock"));
    first.Release();
    EXPECT_EQ(second.Acquire(), plat::SingleInstanceMutex::Result::Acquired);
}

TEST(SingleInstanceMutex, AnotherProcessIsRefusedWhileHeld)
{
    plattest::ScopedTempHome home;
    plat::SingleInstanceMutex held("Quorvane Zef/Mutex"); // odd characters are made safe
    ASSERT_EQ(held.Acquire(), plat::SingleInstanceMutex::Result::Acquired);
    EXPECT_EQ(held.Path(), home.Path("run/Quorvane_Zef_Mutex.lock"));
    // The other style runs the test again from the start in the child, which would make its own
    // home and find the lock free.
    GTEST_FLAG_SET(death_test_style, "fast"); // a forked child: same runtime folder, a new process
    EXPECT_EXIT(
        {
            plat::SingleInstanceMutex mine("Quorvane Zef/Mutex");
            std::exit(mine.Acquire() == plat::SingleInstanceMutex::Result::AlreadyHeld ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST(SingleInstanceMutex, WithoutARuntimeFolderNothingIsHeld)
{
    plattest::ScopedTempHome home;
    // Set after the temporary home, so that this missing folder is the one in force.
    setenv("XDG_RUNTIME_DIR", home.Path("no/such/folder").c_str(), 1);
    plat::SingleInstanceMutex m("GameMutex");
    // Failed is kept apart from AlreadyHeld: no lock could be made, which does not mean another
    // copy is running.
    EXPECT_EQ(m.Acquire(), plat::SingleInstanceMutex::Result::Failed);
    EXPECT_FALSE(m.IsHeld());
}

} // namespace
