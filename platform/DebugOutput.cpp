/*
 * Sends developer text to stderr, to an optional log file and to the live captures. The one
 * DebugState holds all three targets behind a mutex; the printf form and the C string form both
 * end in the string_view overload, which does the writing.
 */
#include "platform/DebugOutput.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace plat {
namespace {

struct DebugState {
    std::mutex mutex;
    FILE* log = nullptr;
    bool toStderr = true;
    DebugOutputCapture* capture = nullptr; // the innermost; each links to the one outside it

    DebugState()
    {
        const char* quiet = std::getenv("VYRN_QUIET_DEBUG");
        toStderr = !(quiet && std::strcmp(quiet, "1") == 0);
    }
};

DebugState& State()
{
    // Never destroyed: threads and static destructors may still report on the way out.
    static DebugState* state = new DebugState;
    return *state;
}

} // namespace

// The lock is held across all targets, so texts sent from several threads do not mix, and each
// write is flushed so that it is not left in a buffer if the process dies.
void OutputDebugString(std::string_view text)
{
    DebugState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.toStderr) {
        fwrite(text.data(), 1, text.size(), stderr);
        fflush(stderr);
    }
    if (s.log) {
        fwrite(text.data(), 1, text.size(), s.log);
        fflush(s.log);
    }
    for (DebugOutputCapture* c = s.capture; c; c = c->m_previous)
        c->m_text.append(text);
}

void OutputDebugString(const char* text)
{
    if (text)
        OutputDebugString(std::string_view(text));
}

void OutputDebugStringF(const char* format, ...)
{
    char small[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so the second pass needs its own copy.
    va_copy(copy, args);
    const int n = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(copy);
        return;
    }
    // n leaves out the terminating zero: 511 characters still fit in small, 512 go to a heap
    // buffer of 513 bytes.
    if (static_cast<size_t>(n) < sizeof small) {
        va_end(copy);
        OutputDebugString(std::string_view(small, static_cast<size_t>(n)));
        return;
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    vsnprintf(big.data(), big.size(), format, copy);
    va_end(copy);
    OutputDebugString(std::string_view(big.data(), static_cast<size_t>(n)));
}

bool SetDebugLogFile(std::string_view path)
{
    DebugState& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed before the new one is opened, so a failed open leaves no log at all.
    if (s.log) {
        fclose(s.log);
        s.log = nullptr;
    }
    if (path.empty())
        return true;
    s.log = fopen(std::string(path).c_str(), "ae");
    return s.log != nullptr;
}

void SetDebugOutputToStderr(bool on)
{
    DebugState& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

DebugOutputCapture::DebugOutputCapture()
{
    DebugState& s = State();
    std::lock_guard lock(s.mutex);
    m_previous = s.capture;
    s.capture = this;
}

DebugOutputCapture::~DebugOutputCapture()
{
    DebugState& s = State();
    std::lock_guard lock(s.mutex);
    // Captures end in the reverse order of their start (they live on the stack).
    s.capture = m_previous;
}

std::string DebugOutputCapture::Text() const
{
    // Locked because another thread may be appending to m_text during the copy.
    DebugState& s = State();
    std::lock_guard lock(s.mutex);
    return m_text;
}

} // namespace plat
