/*
 * Loads libraries through dlopen by trying a list of candidate paths until one loads. LoadLibrary
 * wraps the dlopen handle in a heap-allocated Module, which GetProcAddress reads and FreeLibrary
 * deletes. Failure texts go into a per-thread string, so one thread's error does not overwrite
 * another's.
 */
#include "platform/DynLib.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"

#include <vector>

#include <dlfcn.h>

namespace plat {

struct Module {
    void* handle;
};

namespace {

thread_local std::string tLastError;

// The order is the priority. "Editor.DLL" gives the names "Editor.DLL", "libEditor.so" and
// "Editor.so", first in the executable's folder, then bare: six candidates. Only the extension
// test ignores case.
std::vector<std::string> Candidates(std::string_view name)
{
    std::string n(name);
    for (char& c : n)
        if (c == '\\')
            c = '/';
    if (n.find('/') != std::string::npos)
        return {n};
    std::vector<std::string> names{n};
    if (n.size() > 4) {
        std::string ext = n.substr(n.size() - 4);
        for (char& c : ext)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        if (ext == ".dll") {
            const std::string stem = n.substr(0, n.size() - 4);
            names.push_back("lib" + stem + ".so");
            names.push_back(stem + ".so");
        }
    }
    std::vector<std::string> out;
    const std::string folder = GetExecutableFolder();
    for (const std::string& each : names)
        out.push_back(ResolvePathCase(folder + "/" + each)); // Windows names come in any case
    for (const std::string& each : names)
        out.push_back(each); // the system's search
    return out;
}

} // namespace

HMODULE LoadLibrary(std::string_view name)
{
    tLastError.clear();
    if (name.empty()) {
        tLastError = "empty library name";
        return nullptr;
    }
    for (const std::string& candidate : Candidates(name)) {
        if (void* h = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            tLastError.clear();
            return new Module{h};
        }
        const char* e = dlerror();
        tLastError = e ? e : "cannot load library";
    }
    return nullptr;
}

void* GetProcAddress(HMODULE module, const char* name)
{
    if (!module || !name) {
        tLastError = "no module";
        return nullptr;
    }
    // A symbol's value may itself be null, so only dlerror tells a failure apart; this call clears
    // any older message first.
    dlerror();
    void* p = dlsym(module->handle, name);
    const char* e = dlerror();
    tLastError = e ? e : "";
    return e ? nullptr : p;
}

bool FreeLibrary(HMODULE module)
{
    if (!module)
        return false;
    const bool ok = dlclose(module->handle) == 0;
    // Freed even when dlclose fails, so the HMODULE is dead after this call either way.
    delete module;
    return ok;
}

std::string DynLibLastError() { return tLastError; }

} // namespace plat
