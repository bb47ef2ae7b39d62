#pragma once
// Run-time libraries in place of LoadLibrary / GetProcAddress / FreeLibrary, over dlopen. A library
// that is missing or does not load gives null, never a crash.
//
// Names: a name with a "/" is loaded as that path. A bare name is looked for in the executable's
// folder first (its name matched there without regard to case), then where the system looks; a Windows name "x.dll" is also tried as "libx.so" and
// "x.so" (so "editor.dll" finds "libeditor.so" beside the executable).
#include <string>
#include <string_view>

namespace plat {

struct Module;
using HMODULE = Module*;

HMODULE LoadLibrary(std::string_view name);
// An entry point by name; null when the module is null or lacks it.
void* GetProcAddress(HMODULE module, const char* name);
// Releases a module from LoadLibrary; false for null.
bool FreeLibrary(HMODULE module);
// Why the last LoadLibrary or GetProcAddress of this thread failed ("" when it did not).
std::string DynLibLastError();

// Typed look-up: auto fn = GetProc<int (*)(int)>(module, "name");
template <typename F>
F GetProc(HMODULE module, const char* name)
{
    return reinterpret_cast<F>(GetProcAddress(module, name));
}

} // namespace plat
