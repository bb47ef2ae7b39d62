#include "platform/Clock.h"

#include <cstdio>
#include <cstdlib>

#include <atomic>
#include <chrono>
#include <thread>

namespace plat {
namespace {

// Counter ticks are nanoseconds, so the frequency matches what the game expects of a fine counter.
constexpr int64_t kFrequency = 1000000000;

// An offset keeps the tick count away from 0, which game code reads as "not set".
constexpr uint64_t kBootOffsetMs = 0x10000;

std::atomic<bool> gTestClockActive{false};
std::atomic<int64_t> gTestCounter{0};

int64_t RealCounter()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

uint32_t CounterToMs(int64_t counter)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(counter / (kFrequency / 1000)) + kBootOffsetMs);
}

} // namespace

int64_t QueryPerformanceCounter()
{
    return gTestClockActive.load() ? gTestCounter.load() : RealCounter();
}

int64_t QueryPerformanceFrequency() { return kFrequency; }

uint32_t TimeGetTime() { return CounterToMs(QueryPerformanceCounter()); }

uint32_t GetTickCount() { return TimeGetTime(); }

void Sleep(uint32_t ms)
{
    if (gTestClockActive.load()) {
        gTestCounter += static_cast<int64_t>(ms) * (kFrequency / 1000);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void TimeBeginPeriod(uint32_t) {}
void TimeEndPeriod(uint32_t) {}

TestClock::TestClock(uint32_t startMs)
{
    // Two live test clocks would silently share one counter; a test that does so is wrong.
    if (gTestClockActive.exchange(true)) {
        std::fputs("plat::TestClock: a second test clock was created while one is live\n", stderr);
        std::abort();
    }
    SetMs(startMs);
}

TestClock::~TestClock() { gTestClockActive = false; }

void TestClock::AdvanceMs(uint32_t ms) { gTestCounter += static_cast<int64_t>(ms) * (kFrequency / 1000); }

void TestClock::AdvanceCounts(int64_t counts) { gTestCounter += counts; }

void TestClock::SetMs(uint32_t ms)
{
    // Chosen so that TimeGetTime() reads exactly `ms`.
    gTestCounter = (static_cast<int64_t>(ms) - static_cast<int64_t>(kBootOffsetMs)) * (kFrequency / 1000);
}

} // namespace plat
