/*
 * Measures named spans in processor cycles and totals them per name. ProfilerBegin and ProfilerEnd
 * append to gProfilerEvents; ProfilerFlush replays that buffer into gProfilerRegistry.
 * ProfilerStop flushes and then converts to milliseconds, so the report's times are ready only
 * after it. FpsTimer uses the performance counter instead and shares no state with the spans.
 */
#include "core/Profiler.h"

#include <chrono>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/Thread.h"

std::map<std::string, ProfilerRecord> gProfilerRegistry;
std::vector<ProfilerEvent> gProfilerEvents;
bool gProfilerActive = false;
uint64_t gProfilerStartCycles = 0;
uint64_t gProfilerOverheadCycles = 0;
double gProfilerTotalMs = 0.0;

namespace {
// 0 means not measured yet. GetCpuTicksPerSecond stores at least 1, so the measurement is not
// repeated and dividing by the rate is defined.
uint64_t gCpuTicksPerSecond = 0;
} // namespace

uint64_t ReadCpuCycles()
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_ia32_rdtsc();
#else
    // Nanoseconds stand in for cycles here. The conversion still holds, because the rate is
    // measured through this same function.
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
#endif
}

uint64_t MeasureCpuTicksPerSecond()
{
    const int64_t frequency = plat::QueryPerformanceFrequency();
    if (frequency <= 0)
        return 0;
    // Raised only for the 10 ms of the measurement, so that a switch away does not skew it.
    const int previousPriority = plat::GetThreadPriority();
    plat::SetThreadPriority(plat::THREAD_PRIORITY_HIGHEST);
    const uint64_t cyclesBefore = ReadCpuCycles();
    const int64_t countBefore = plat::QueryPerformanceCounter();
    // At 10,000,000 counter ticks per second this waits for 100,000 ticks.
    while (plat::QueryPerformanceCounter() - countBefore < frequency / 100) {
    }
    const uint64_t cyclesAfter = ReadCpuCycles();
    plat::SetThreadPriority(previousPriority);
    return (cyclesAfter - cyclesBefore) * 100;
}

uint64_t GetCpuTicksPerSecond()
{
    if (gCpuTicksPerSecond == 0) {
        const uint64_t measured = MeasureCpuTicksPerSecond();
        gCpuTicksPerSecond = measured < 1 ? 1 : measured;
    }
    return gCpuTicksPerSecond;
}

void ProfilerStart()
{
    gProfilerRegistry.clear();
    gProfilerEvents.clear();
    gProfilerOverheadCycles = 0;
    gProfilerActive = true;
    // Read last, so that emptying the records does not count towards the run.
    gProfilerStartCycles = ReadCpuCycles();
}

void ProfilerStop()
{
    const uint64_t now = ReadCpuCycles();
    ProfilerFlush();
    gProfilerActive = false;

    // The first use may busy-wait for the measurement; the end count is already taken, so the wait
    // does not lengthen the run.
    const double perSecond = static_cast<double>(GetCpuTicksPerSecond());
    const uint64_t spent = now - gProfilerStartCycles;
    // The unsigned subtraction would wrap to a huge number if the overhead were larger, so that
    // case gives 0.
    const uint64_t run = spent > gProfilerOverheadCycles ? spent - gProfilerOverheadCycles : 0;
    gProfilerTotalMs = static_cast<double>(run) * 1000.0 / perSecond;
    for (auto& [name, record] : gProfilerRegistry) {
        // At 3,000,000,000 cycles per second, 3,000,000 cycles become 1 ms.
        record.m_totalMs = static_cast<double>(record.m_totalCycles) * 1000.0 / perSecond;
        record.m_longest = record.m_longest * 1000.0 / perSecond;
    }
}

std::string ProfilerReport()
{
    char line[512];
    std::snprintf(line, sizeof line, "Total Time: %.2f\n", gProfilerTotalMs);
    std::string report = line;
    for (const auto& [name, record] : gProfilerRegistry) {
        // Nested spans count in full under each name, so the shares can add up to more than 100.
        const double share = gProfilerTotalMs > 0.0 ? record.m_totalMs / gProfilerTotalMs * 100.0 : 0.0;
        const double average = record.m_calls > 0 ? record.m_totalMs / record.m_calls : 0.0;
        // Lines longer than the buffer are cut.
        std::snprintf(line, sizeof line, "%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n",
                      name.c_str(), record.m_calls, share, record.m_totalMs, average, record.m_longest);
        report += line;
    }
    return report;
}

void ProfilerFlush()
{
    const uint64_t before = ReadCpuCycles();
    for (const ProfilerEvent& event : gProfilerEvents)
        ProfilerProcessEvent(event);
    gProfilerEvents.clear();
    gProfilerOverheadCycles += ReadCpuCycles() - before;
}

void ProfilerProcessEvent(const ProfilerEvent& event)
{
    if (!event.m_name)
        return;
    if (event.m_begin) {
        ProfilerRecord& record = gProfilerRegistry[event.m_name];
        ++record.m_calls;
        // Only the outermost begin sets the start, so recursion is not timed twice: begins at 100
        // and 150 with ends at 180 and 300 give two calls and one span of 200.
        if (++record.m_depth == 1)
            record.m_startCount = event.m_cycles;
        return;
    }
    auto found = gProfilerRegistry.find(event.m_name);
    if (found == gProfilerRegistry.end())
        return;
    ProfilerRecord& record = found->second;
    if (--record.m_depth == 0) {
        const uint64_t span = event.m_cycles - record.m_startCount;
        record.m_totalCycles += span;
        if (static_cast<double>(span) > record.m_longest)
            record.m_longest = static_cast<double>(span);
    }
}

void ProfilerBegin(const char* name)
{
    // Just the pointer, cycle count and kind are stored; the lookup by name waits for the flush,
    // which keeps the marker cheap inside measured code.
    if (gProfilerActive)
        gProfilerEvents.push_back(ProfilerEvent{name, ReadCpuCycles(), 1});
}

void ProfilerEnd(const char* name)
{
    if (gProfilerActive)
        gProfilerEvents.push_back(ProfilerEvent{name, ReadCpuCycles(), 0});
}

void FpsTimer::Start()
{
    startCount = plat::QueryPerformanceCounter();
    elapsedMs = 0.0;
    running = true;
}

void FpsTimer::Stop()
{
    // A second Stop keeps elapsedMs, since only a running timer is read again.
    if (running)
        UpdateFpsTimer(*this);
    running = false;
}

void UpdateFpsTimer(FpsTimer& timer)
{
    const int64_t frequency = plat::QueryPerformanceFrequency();
    // Without a usable frequency elapsedMs keeps its last value.
    if (frequency <= 0)
        return;
    timer.elapsedMs =
        static_cast<double>(plat::QueryPerformanceCounter() - timer.startCount) * 1000.0 / static_cast<double>(frequency);
}
