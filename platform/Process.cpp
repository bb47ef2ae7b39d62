/*
 * Builds and keeps one command line text for the process, and ends the process. The text comes
 * from argv, from a caller's finished line or, when neither was set before the first request, from
 * the kernel's list, which is then kept. One lock guards the text, and both routes that start from
 * separate arguments quote them alike.
 */
#include "platform/Process.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/FileSystem.h"

namespace plat {

namespace {

std::mutex gLineLock;
std::optional<std::string> gLine;
std::function<void(int)> gExitInterceptor;

std::string QuoteArgument(std::string_view arg)
{
    if (!arg.empty() && arg.find_first_of(" \t") == std::string_view::npos)
        return std::string(arg);
    return "\"" + std::string(arg) + "\"";
}

// argv of this process as the kernel keeps it: zero-separated.
std::string LineFromProc()
{
    std::string bytes;
    if (!ReadWholeFile("/proc/self/cmdline", &bytes))
        return {};
    std::string line;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        // An empty argument adds two quote marks, so after the first argument the line is no
        // longer empty and the blank is due.
        if (!line.empty())
            line += ' ';
        line += QuoteArgument(std::string_view(bytes).substr(start, end - start));
        // Steps past the zero; after a closing zero start equals the size, so no extra empty
        // argument follows.
        start = end + 1;
    }
    return line;
}

} // namespace

std::string JoinCommandLine(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 0; i < argc && argv; ++i) {
        if (i > 0)
            line += ' ';
        line += QuoteArgument(argv[i] ? argv[i] : "");
    }
    return line;
}

void SetCommandLineArgs(int argc, const char* const* argv)
{
    std::lock_guard<std::mutex> lock(gLineLock);
    gLine = JoinCommandLine(argc, argv);
}

void SetCommandLine(std::string_view line)
{
    std::lock_guard<std::mutex> lock(gLineLock);
    gLine = std::string(line);
}

std::string GetCommandLine()
{
    std::lock_guard<std::mutex> lock(gLineLock);
    if (!gLine)
        gLine = LineFromProc();
    return *gLine;
}

void ExitProcess(int code)
{
    if (gExitInterceptor)
        gExitInterceptor(code);
    std::exit(code);
}

void SetExitInterceptor(std::function<void(int)> interceptor) { gExitInterceptor = std::move(interceptor); }

} // namespace plat
