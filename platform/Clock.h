#pragma once
// Millisecond and high-resolution clocks of the platform.
//
// Ticks are 32-bit and boot-relative like the system tick count: they never start at 0 and
// callers take unsigned differences, so a wrap-around is harmless. Tests swap in a manual clock
// (`plat::TestClock`) that only moves when the test advances it.
#include <cstdint>

namespace plat {

// Multimedia millisecond clock (timeGetTime).
uint32_t TimeGetTime();
// System tick count in milliseconds (GetTickCount); the same source as TimeGetTime.
uint32_t GetTickCount();
// High-resolution counter and its frequency in counts per second.
int64_t QueryPerformanceCounter();
int64_t QueryPerformanceFrequency();
// Sleeps the calling thread; under a test clock it advances the clock instead.
void Sleep(uint32_t ms);
// Timer resolution requests (timeBeginPeriod / timeEndPeriod); nothing to do here, kept for the callers.
void TimeBeginPeriod(uint32_t ms);
void TimeEndPeriod(uint32_t ms);

// While one of these lives, every clock above reads from it instead of the real clock.
// Only one may be active at a time (a second one aborts the program, saying so); it restores the
// real clock when destroyed.
class TestClock {
public:
    explicit TestClock(uint32_t startMs = 100000);
    ~TestClock();
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    void AdvanceMs(uint32_t ms);
    // Finer steps for the performance counter (counts of QueryPerformanceFrequency).
    void AdvanceCounts(int64_t counts);
    void SetMs(uint32_t ms);
};

} // namespace plat
