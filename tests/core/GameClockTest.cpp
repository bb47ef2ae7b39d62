/*
 * Checks real time, which runs from the start of the clock, and game time, which leaves out paused
 * spans. The tests move a hand-driven clock forward, pause and resume, then compare both times
 * with the globals that hold the pause state. Those globals are shared by the whole process, so
 * each test depends on the reset in the fixture.
 */
#include "core/GameClock.h"

#include <gtest/gtest.h>

#include "GameClockSupport.h"
#include "platform/Clock.h"

namespace {

// Every test starts the clock afresh under a hand-driven clock and leaves the globals as it found them.
class GameClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGameClockGlobals();
        StartGameClock();
    }
    // The member clock outlives TearDown, so this restart still runs under it.
    void TearDown() override { SetUp(); }

    plat::TestClock m_clock{50000};
};

TEST_F(GameClockTest, RealTimeCountsSecondsSinceStart)
{
    EXPECT_DOUBLE_EQ(GetRealTime(), 0.0);
    m_clock.AdvanceMs(2500);
    EXPECT_NEAR(GetRealTime(), 2.5, 1e-9);
    EXPECT_NEAR(GetGameTime(), 2.5, 1e-9);
}

TEST_F(GameClockTest, RealTimeAppliesBaseRateAndBiasInThatOrder)
{
    m_clock.AdvanceMs(10000);
    gClockBase = 4.0;
    gClockRate = 0.5f;
    gClockBias = 100.0;
    // (10 - 4) * 0.5 + 100
    EXPECT_NEAR(GetRealTime(), 103.0, 1e-9);
}

TEST_F(GameClockTest, GameTimeStandsStillWhilePausedAndResumesWithoutThePausedSpan)
{
    m_clock.AdvanceMs(3000);
    PauseGameTime(true);
    EXPECT_FLOAT_EQ(gPausedAt, 3.0f);

    m_clock.AdvanceMs(5000);
    EXPECT_DOUBLE_EQ(GetGameTime(), 3.0);
    m_clock.AdvanceMs(1000);
    EXPECT_DOUBLE_EQ(GetGameTime(), 3.0);

    PauseGameTime(false);
    EXPECT_EQ(gPausedAt, 0.0f);
    EXPECT_EQ(gPauseStart, 0.0f);
    // Paused from 3 s to 9 s, so 6 s are taken off: 9 - 6 = 3.
    EXPECT_NEAR(gPausedTotal, 6.0, 1e-6);
    EXPECT_NEAR(GetGameTime(), 3.0, 1e-6);

    m_clock.AdvanceMs(500);
    EXPECT_NEAR(GetGameTime(), 3.5, 1e-6);
    EXPECT_NEAR(GetRealTime(), 9.5, 1e-9);
}

TEST_F(GameClockTest, PausingTwiceKeepsTheFirstPauseAndResumingTwiceCountsOnce)
{
    m_clock.AdvanceMs(1000);
    PauseGameTime(true);
    m_clock.AdvanceMs(2000);
    PauseGameTime(true);
    EXPECT_FLOAT_EQ(gPausedAt, 1.0f);
    EXPECT_FLOAT_EQ(gPauseStart, 1.0f);

    // Resuming at 3 s adds 3 - 1 = 2 s. The second resume, at 7 s, must add nothing, which leaves
    // 7 - 2 = 5.
    PauseGameTime(false);
    m_clock.AdvanceMs(4000);
    PauseGameTime(false);
    EXPECT_NEAR(gPausedTotal, 2.0, 1e-6);
    EXPECT_NEAR(GetGameTime(), 5.0, 1e-6);
}

TEST_F(GameClockTest, TheInPlaceRuleOfOtherSubsystemsGivesTheSameValue)
{
    m_clock.AdvanceMs(1200);
    PauseGameTime(true);
    m_clock.AdvanceMs(700);
    for (int paused = 0; paused < 2; ++paused) {
        // A gPausedAt of zero means running. The first pass compares the frozen 1.2 s, the second
        // 2.2 - 0.7 = 1.5 s.
        const double inPlace = gPausedAt != 0.0f ? gPausedAt : GetRealTime() - gPausedTotal;
        EXPECT_DOUBLE_EQ(inPlace, GetGameTime());
        PauseGameTime(false);
        m_clock.AdvanceMs(300);
    }
}

} // namespace
