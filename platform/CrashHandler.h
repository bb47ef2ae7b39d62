#pragma once
// The crash handler: on SIGSEGV, SIGABRT, SIGFPE, SIGILL or SIGBUS it appends a short report to a file
// (the signal, the note set below, a backtrace) using only calls that are safe inside a signal
// handler, then lets the signal end the process as it would have without the handler (core dump and
// exit status unchanged).
#include <string_view>

namespace plat {

// Installs the handlers (again: replaces the report path). The report is appended to reportPath
// (created when missing); paths longer than 1023 bytes are refused. Also gives the installing thread
// an alternate signal stack, so a stack overflow there is reported too. False when refused.
bool InstallCrashHandler(std::string_view reportPath);
// Text written into every report (a diagnostic summary: product, version, ...); at most 2047 bytes
// are kept. Set it from one thread at a time.
void SetCrashReportNote(std::string_view note);

} // namespace plat
