/*
 * Reads start-up text as plain strings: the command line is searched whole, without splitting it
 * into arguments, and a path is cut after its last separator.
 */
#include "hogame/StartSwitches.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

bool HasStartSwitch(const std::string& commandLine, const char* name)
{
    return commandLine.find(name) != std::string::npos;
}

int ReadStartScreenCode(const std::string& commandLine)
{
    static constexpr char kSwitch[] = "-screen";
    const size_t at = commandLine.find(kSwitch);
    if (at == std::string::npos)
        return 0;
    // sizeof counts the closing null, hence the minus 1: "-screen203" leaves "203".
    const std::string rest = commandLine.substr(at + sizeof(kSwitch) - 1);
    errno = 0;
    const long code = std::strtol(rest.c_str(), nullptr, 10);
    // Where long is as narrow as int, only ERANGE reveals an overflow.
    if (errno == ERANGE || code > INT_MAX || code < INT_MIN)
        return 0;
    return static_cast<int>(code);
}

std::string ProgramFolder(const std::string& modulePath)
{
    const size_t cut = modulePath.find_last_of("/\\");
    if (cut == std::string::npos)
        return "./";
    return modulePath.substr(0, cut + 1);
}
