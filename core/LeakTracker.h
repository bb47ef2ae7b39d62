#pragma once
// The memory-leak tracker: blocks recorded with their size and source place, and a report of what is
// still recorded ("mem_leaks.txt"). Its global instance writes the report at process exit only when
// gLeakDumpEnabled is set; nothing in the game records blocks or sets the flag, so normally no file
// appears.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

struct LeakRecord {
    uint32_t size = 0;
    std::string file;
    uint32_t line = 0;
};

class LeakTracker {
public:
    LeakTracker();
    // The exit action: the report when asked for, then tracking ends.
    ~LeakTracker();
    LeakTracker(const LeakTracker&) = delete;
    LeakTracker& operator=(const LeakTracker&) = delete;

    void Record(const void* block, uint32_t size, const char* file, uint32_t line);
    void Forget(const void* block);
    size_t Count() const;

    // Writes the report to the file and the debugger output: a dated header, a line per block in
    // address order, a separator and the total. False when the file cannot be opened (nothing written).
    bool WriteReport(const std::string& path) const;

private:
    mutable std::recursive_mutex m_lock;
    std::map<uintptr_t, LeakRecord> m_blocks;
};

extern bool gLeakTrackingActive;
extern bool gLeakDumpEnabled;
extern LeakTracker gLeakTracker;

// The report of the global tracker into "mem_leaks.txt" in the working folder, while tracking is on.
void WriteLeakReport();
