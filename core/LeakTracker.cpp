/*
 * Keeps a locked map of recorded blocks and reports what is still in it. Record adds an entry,
 * Forget removes it, and WriteReport lists the rest. Building a tracker switches
 * gLeakTrackingActive on; only the destruction of the global one switches it off.
 */
#include "core/LeakTracker.h"

#include <cstdio>
#include <ctime>

#include "platform/DebugOutput.h"

bool gLeakTrackingActive = false;
bool gLeakDumpEnabled = false;
LeakTracker gLeakTracker;

LeakTracker::LeakTracker()
{
    gLeakTrackingActive = true;
}

LeakTracker::~LeakTracker()
{
    if (this == &gLeakTracker) {
        // The report has to come before the flag is cleared, because WriteLeakReport returns at
        // once when tracking is off.
        if (gLeakDumpEnabled)
            WriteLeakReport();
        gLeakTrackingActive = false;
    }
}

void LeakTracker::Record(const void* block, uint32_t size, const char* file, uint32_t line)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Recording an address again replaces its entry. A null file name becomes empty text, since a
    // std::string cannot be built from a null pointer.
    m_blocks[reinterpret_cast<uintptr_t>(block)] = LeakRecord{size, file ? file : "", line};
}

void LeakTracker::Forget(const void* block)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // An address that was not recorded is ignored, as erasing by key then removes nothing.
    m_blocks.erase(reinterpret_cast<uintptr_t>(block));
}

size_t LeakTracker::Count() const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_blocks.size();
}

bool LeakTracker::WriteReport(const std::string& path) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;

    char line[1024];
    const std::time_t now = std::time(nullptr);
    // The text from ctime ends in its own newline, so an empty line follows the header.
    const char* date = std::ctime(&now);
    std::snprintf(line, sizeof line, "Memory Leak Report for %s\n", date ? date : "");
    std::fputs(line, file);
    plat::OutputDebugString("\n");
    plat::OutputDebugString(line);

    uint64_t total = 0;
    for (const auto& [address, record] : m_blocks) {
        std::snprintf(line, sizeof line, "%s(%u) : Leak %u byte%s\n", record.file.c_str(), record.line,
                      record.size, "");
        plat::OutputDebugString(line);
        std::fputs(line, file);
        total += record.size;
    }

    const std::string separator = std::string(59, '-') + "\n";
    std::fputs(separator.c_str(), file);
    plat::OutputDebugString(separator);

    // The KB figure rounds down: 1536 bytes show as 1KB.
    std::snprintf(line, sizeof line, "Total Unfreed: %llu bytes (%lluKB)\n\n", static_cast<unsigned long long>(total),
                  static_cast<unsigned long long>(total / 1024));
    plat::OutputDebugString(line);
    std::fputs(line, file);
    std::fclose(file);
    return true;
}

void WriteLeakReport()
{
    if (!gLeakTrackingActive)
        return;
    gLeakTracker.WriteReport("mem_leaks.txt");
}
