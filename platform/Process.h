#pragma once
// The process's command line and its end, in place of GetCommandLine and the C library's exit.
//
// The command line is one Windows-style text, as the game's own parser reads it: the program name
// and the arguments separated by blanks, every argument that holds a blank (or is empty) in double
// quotes. The entry function hands argv in; until it does, the line is read from /proc/self/cmdline.
#include <functional>
#include <string>
#include <string_view>

namespace plat {

// Rebuilds the command line from argv (arguments with blanks quoted).
void SetCommandLineArgs(int argc, const char* const* argv);
// Sets the whole line as it stands (tests, tools).
void SetCommandLine(std::string_view line);
// The line (GetCommandLineA).
std::string GetCommandLine();
// The same quoting for one list of arguments.
std::string JoinCommandLine(int argc, const char* const* argv);

// Ends the process through the C library's exit (global objects are destroyed). While an
// interceptor is set it is called instead; it must not return (a test throws from it), and when it
// does the process ends all the same.
[[noreturn]] void ExitProcess(int code);
// Null removes it.
void SetExitInterceptor(std::function<void(int)> interceptor);

} // namespace plat
