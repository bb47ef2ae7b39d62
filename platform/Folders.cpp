/*
 * Finds the user's and the program's folders as plain path strings. The config, data and cache
 * getters share XdgFolder, which takes an absolute path from the environment or else builds one
 * below GetHomeFolder. Nothing is cached, so a changed variable counts from the next call.
 * GetExecutableFolder instead cuts the file name off the path that GetModuleFileName gives.
 */
#include "platform/Folders.h"

#include "platform/FileSystem.h"

#include <cstdlib>
#include <string_view>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

// An environment folder counts only when it is an absolute path (the XDG rule).
std::string EnvFolder(const char* name)
{
    const char* v = std::getenv(name);
    if (!v || v[0] != '/')
        return {};
    std::string s = v;
    // Stops at one character so that the root survives: "/data//" becomes "/data", and "//"
    // becomes "/".
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

std::string XdgFolder(const char* name, std::string_view fallbackBelowHome)
{
    std::string v = EnvFolder(name);
    if (!v.empty())
        return v;
    const std::string home = GetHomeFolder();
    // A home of "/" gets no second slash, giving "/.config" and not "//.config".
    return home == "/" ? "/" + std::string(fallbackBelowHome) : home + "/" + std::string(fallbackBelowHome);
}

} // namespace

std::string GetHomeFolder()
{
    std::string v = EnvFolder("HOME");
    if (!v.empty())
        return v;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return "/tmp";
}

std::string GetConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string GetDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string GetAppDataFolder() { return GetDataFolder(); }

std::string GetCacheFolder() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

std::string GetRuntimeFolder()
{
    std::string v = EnvFolder("XDG_RUNTIME_DIR");
    if (!v.empty())
        return v;
    std::string folder = GetTempFolder() + "/vyrn-runtime-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    return folder;
}

std::string GetTempFolder()
{
    std::string v = EnvFolder("TMPDIR");
    return v.empty() ? std::string("/tmp") : v;
}

std::string GetExecutableFolder()
{
    const std::string exe = GetModuleFileName();
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return GetCurrentDirectory();
    // For "/app" the slash is at 0, and cutting there would leave an empty string.
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

} // namespace plat
