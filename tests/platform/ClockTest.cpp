/*
 * Checks the millisecond and performance-counter clocks, first on real time, then under a
 * TestClock that replaces both while it lives. Time then moves by explicit steps, which lets the
 * tests compare exact values.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(Clock, RealTicksAreNeverZeroAndCounterMovesForward)
{
    EXPECT_NE(plat::TimeGetTime(), 0u);
    const int64_t a = plat::QueryPerformanceCounter();
    const int64_t b = plat::QueryPerformanceCounter();
    EXPECT_LE(a, b);
    EXPECT_GT(plat::QueryPerformanceFrequency(), 1000);
}

TEST(Clock, TestClockMovesOnlyWhenAdvanced)
{
    plat::TestClock clock(5000);
    EXPECT_EQ(plat::TimeGetTime(), 5000u);
    EXPECT_EQ(plat::GetTickCount(), 5000u);
    clock.AdvanceMs(10);
    EXPECT_EQ(plat::TimeGetTime(), 5010u);
    plat::Sleep(25); // sleeping under the test clock moves it instead of waiting
    EXPECT_EQ(plat::TimeGetTime(), 5035u);
    const int64_t before = plat::QueryPerformanceCounter();
    clock.AdvanceCounts(plat::QueryPerformanceFrequency() / 2);
    EXPECT_EQ(plat::QueryPerformanceCounter() - before, plat::QueryPerformanceFrequency() / 2);
}

TEST(Clock, TickDifferencesSurviveWrapAround)
{
    // Starts 16 ms before the 32-bit count wraps: adding 0x20 gives 0x10, and the unsigned
    // subtraction still yields 0x20.
    plat::TestClock clock(0xFFFFFFF0u);
    const uint32_t start = plat::TimeGetTime();
    clock.AdvanceMs(0x20);
    EXPECT_EQ(plat::TimeGetTime() - start, 0x20u);
}

} // namespace

TEST(ClockDeathTest, ASecondLiveTestClockIsRefusedLoudly)
{
    // This style runs the test binary anew for the child instead of just forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            plat::TestClock first;
            plat::TestClock second;
        },
        "second test clock");
}
