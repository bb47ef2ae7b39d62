/*
 * Tests the profiler's path from markers to report, and the separate FpsTimer. Markers queue
 * events while the profiler runs; flushing or stopping turns them into records in a registry, and
 * the report is written from that registry. Some tests skip the markers and hand in events with
 * chosen cycle counts, so the expected times are exact.
 */
#include "core/Profiler.h"

#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace {

class ProfilerTest : public ::testing::Test {
protected:
    // The profiler's state is global, so what one test leaves behind would show up in the next.
    void TearDown() override
    {
        gProfilerRegistry.clear();
        gProfilerEvents.clear();
        gProfilerActive = false;
        gProfilerTotalMs = 0.0;
    }
};

TEST_F(ProfilerTest, AReportWithoutEventsHasOnlyTheTotalLine)
{
    ProfilerStart();
    EXPECT_TRUE(gProfilerActive);
    ProfilerStop();
    EXPECT_FALSE(gProfilerActive);
    const std::string report = ProfilerReport();
    EXPECT_EQ(report.rfind("Total Time: ", 0), 0u) << report;
    // The first newline is also the last character, so the report is a single line.
    EXPECT_EQ(report.find('\n'), report.size() - 1) << report;
}

TEST_F(ProfilerTest, NestedBeginsCountCallsButTimeOnlyTheOutermostSpan)
{
    // An event is a name, a cycle count, and 1 for a begin or 0 for an end. The depth runs 1, 2,
    // 1, 0 here, so the span from 100 to 400 is timed once, as 300 cycles.
    ProfilerProcessEvent({"Draw", 100, 1});
    ProfilerProcessEvent({"Draw", 150, 1});
    ProfilerProcessEvent({"Draw", 180, 0});
    ProfilerProcessEvent({"Draw", 400, 0});
    ProfilerProcessEvent({"Draw", 1000, 1});
    ProfilerProcessEvent({"Draw", 1100, 0});

    const ProfilerRecord& draw = gProfilerRegistry.at("Draw");
    EXPECT_EQ(draw.m_calls, 3);
    EXPECT_EQ(draw.m_depth, 0);
    EXPECT_EQ(draw.m_totalCycles, 300u + 100u);
    EXPECT_EQ(draw.m_longest, 300.0);
}

TEST_F(ProfilerTest, AnEndWithoutItsBeginIsIgnored)
{
    ProfilerProcessEvent({"Update", 50, 0});
    EXPECT_TRUE(gProfilerRegistry.empty());
}

TEST_F(ProfilerTest, StopTurnsCyclesIntoMillisecondsAndTheReportListsNamesInOrder)
{
    ProfilerStart();
    const uint64_t perSecond = GetCpuTicksPerSecond();
    ASSERT_GE(perSecond, 1u);
    // Spans written as events with known cycle counts: 1/1000 s for Update, twice 1/500 s for Draw.
    const uint64_t t0 = gProfilerStartCycles;
    gProfilerEvents.push_back({"Update", t0, 1});
    gProfilerEvents.push_back({"Update", t0 + perSecond / 1000, 0});
    gProfilerEvents.push_back({"Draw", t0, 1});
    gProfilerEvents.push_back({"Draw", t0 + perSecond / 500, 0});
    gProfilerEvents.push_back({"Draw", t0, 1});
    gProfilerEvents.push_back({"Draw", t0 + perSecond / 500, 0});
    // Stopping also works off the queue. Until then the times are in cycles; afterwards m_longest
    // holds milliseconds.
    ProfilerStop();
    EXPECT_TRUE(gProfilerEvents.empty());

    EXPECT_NEAR(gProfilerRegistry.at("Update").m_totalMs, 1.0, 0.01);
    EXPECT_NEAR(gProfilerRegistry.at("Draw").m_totalMs, 4.0, 0.01);
    EXPECT_NEAR(gProfilerRegistry.at("Draw").m_longest, 2.0, 0.01);

    const std::string report = ProfilerReport();
    // The leading newline ties the match to the start of a line. Update was queued first, yet Draw
    // must be listed first.
    const size_t draw = report.find("\nDraw (2 calls, %");
    const size_t update = report.find("\nUpdate (1 calls, %");
    ASSERT_NE(draw, std::string::npos) << report;
    ASSERT_NE(update, std::string::npos) << report;
    EXPECT_LT(draw, update);
    EXPECT_NE(report.find("time): 4.00 (2.00 avg, 2.00 longest)\n"), std::string::npos) << report;
}

TEST_F(ProfilerTest, MarkersRecordOnlyWhileRunning)
{
    ProfilerBegin("Idle");
    ProfilerEnd("Idle");
    EXPECT_TRUE(gProfilerEvents.empty());
    ProfilerStart();
    ProfilerBegin("Busy");
    ProfilerEnd("Busy");
    EXPECT_EQ(gProfilerEvents.size(), 2u);
    // The markers only queue; the record for Busy is made by the flush.
    ProfilerFlush();
    EXPECT_EQ(gProfilerRegistry.at("Busy").m_calls, 1);
}

TEST_F(ProfilerTest, ALongNameIsCutToTheLineBuffer)
{
    const std::string name(700, 'n');
    gProfilerRegistry[name].m_calls = 1;
    gProfilerTotalMs = 1.0;
    const std::string report = ProfilerReport();
    // The name alone has 700 characters, so a report this short proves the cut.
    EXPECT_LT(report.size(), 600u);
}

TEST(FpsTimer, MeasuresMillisecondsOfThePerformanceCounter)
{
    plat::TestClock clock;
    FpsTimer timer;
    timer.Start();
    clock.AdvanceMs(250);
    UpdateFpsTimer(timer);
    EXPECT_NEAR(timer.elapsedMs, 250.0, 1e-6);
}

TEST(FpsTimer, StopTakesTheElapsedTimeOnlyWhileItRuns)
{
    plat::TestClock clock;
    FpsTimer never;
    clock.AdvanceMs(100);
    never.Stop();
    EXPECT_EQ(never.elapsedMs, 0.0);

    FpsTimer timer;
    timer.Start();
    clock.AdvanceMs(1200);
    timer.Stop();
    EXPECT_FALSE(timer.running);
    EXPECT_NEAR(timer.elapsedMs, 1200.0, 1e-6);
    clock.AdvanceMs(500);
    // The timer has already stopped, so the further 500 ms must not be added.
    timer.Stop();
    EXPECT_NEAR(timer.elapsedMs, 1200.0, 1e-6);
}

} // namespace
