#pragma once
// The debugger output (OutputDebugString): text for developers, sent to stderr and, on request, appended
// to a log file. Thread-safe; each call's text is written whole.
#include <string>
#include <string_view>

namespace plat {

// Sends the text as it is (callers put in their own line ends).
void OutputDebugString(std::string_view text);
void OutputDebugString(const char* text); // null sends nothing
// printf-style convenience: formats and sends.
void OutputDebugStringF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Also appends every text to this file from now on (created when missing); an empty path stops it.
// False when the file cannot be opened (the output then goes to stderr only).
bool SetDebugLogFile(std::string_view path);
// Turns the copy to stderr on or off (on at start; $VYRN_QUIET_DEBUG=1 turns it off at start).
void SetDebugOutputToStderr(bool on);

// While one lives, every text sent is also collected here (tests read what a service reported).
// Captures may nest: each one collects everything sent during its life.
class DebugOutputCapture {
public:
    DebugOutputCapture();
    ~DebugOutputCapture();
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    // Everything sent since the capture began.
    std::string Text() const;

private:
    friend void OutputDebugString(std::string_view text);
void OutputDebugString(const char* text); // null sends nothing
    DebugOutputCapture* m_previous;
    std::string m_text;
};

} // namespace plat
