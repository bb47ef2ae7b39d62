/*
 * Checks that a string is a web address and starts a helper program with it as a separate process.
 * ShellOpenUrl filters through IsWebAddress, copies the opener's name, collects children that have
 * ended, then spawns. The name is shared state that SetUrlOpener may replace from another thread,
 * so both touch it under gOpenerLock.
 */
#include "platform/Shell.h"

#include <mutex>
#include <string>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace plat {

namespace {

std::mutex gOpenerLock;
std::string gOpener = "xdg-open";

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
        // Only `text` is lowered, so `prefix` must be given in lower case.
        if (c != prefix[i])
            return false;
    }
    return true;
}

// The opener is not waited for; a reaper thread would be more than this needs, so children that
// ended are collected at the next open.
void ReapOpeners()
{
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

} // namespace

bool IsWebAddress(std::string_view url)
{
    const bool scheme = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
    if (!scheme)
        return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return url.find("://") + 3 < url.size();
}

intptr_t ShellOpenUrl(std::string_view url)
{
    if (!IsWebAddress(url))
        return SE_ERR_NOASSOC;
    std::string program;
    {
        // Working from a copy lets the spawn run without holding the lock.
        std::lock_guard<std::mutex> lock(gOpenerLock);
        program = gOpener;
    }
    ReapOpeners();
    std::string address(url);
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return SE_ERR_FNF;
    return SE_OPENED;
}

void SetUrlOpener(std::string_view program)
{
    std::lock_guard<std::mutex> lock(gOpenerLock);
    gOpener = program.empty() ? std::string("xdg-open") : std::string(program);
}

} // namespace plat
