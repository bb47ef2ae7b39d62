#pragma once
// The timing profiler behind the debug keys, and the frame-rate overlay's timer.
//
// Named spans are recorded as begin and end events with the processor's cycle count; start empties
// the records, stop turns cycles into milliseconds, and the report lists every name with its calls,
// share of the run, total, average and longest span. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ProfilerRecord {
    uint64_t m_startCount = 0;   // cycle count of the outermost open begin
    uint64_t m_totalCycles = 0;
    double m_totalMs = 0.0;
    double m_longest = 0.0;      // cycles while running, milliseconds after stop
    int m_depth = 0;             // nesting of open begins
    int m_calls = 0;
};

struct ProfilerEvent {
    const char* m_name = nullptr; // a text that lives as long as the run (a literal)
    uint64_t m_cycles = 0;
    uint8_t m_begin = 0;          // 1 begin, 0 end
};

extern std::map<std::string, ProfilerRecord> gProfilerRegistry;
extern std::vector<ProfilerEvent> gProfilerEvents;
extern bool gProfilerActive;
extern uint64_t gProfilerStartCycles;
extern uint64_t gProfilerOverheadCycles;
extern double gProfilerTotalMs;

void ProfilerStart();
void ProfilerStop();
std::string ProfilerReport();
// Applies the buffered events in order and empties the buffer; its own cost counts as overhead.
void ProfilerFlush();
void ProfilerProcessEvent(const ProfilerEvent& event);

// Span markers for code under study; they record only while the profiler runs.
void ProfilerBegin(const char* name);
void ProfilerEnd(const char* name);

// The processor's cycle counter.
uint64_t ReadCpuCycles();
// Cycles per second, measured once on first use (never below 1).
uint64_t GetCpuTicksPerSecond();
// Counts cycles over 10 ms of the performance counter, times 100. Busy-waits: keep it off test clocks.
uint64_t MeasureCpuTicksPerSecond();

// The frame-rate overlay's timer: milliseconds since its start count, taken while it runs.
struct FpsTimer {
    int64_t startCount = 0;
    double elapsedMs = 0.0;
    bool running = false;
    // Start count := now, elapsed 0, running.
    void Start();
    // The elapsed time taken once more when it runs, then stopped.
    void Stop();
};
// Elapsed := (performance counter now - start count) x 1000 / frequency.
void UpdateFpsTimer(FpsTimer& timer);
