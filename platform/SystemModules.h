#pragma once
// The system libraries the game loads by name at run time ("user32.dll", "version.dll",
// "shell32.dll", "ddraw.dll", "dsound.dll") and the entry points it looks up in them. None exists
// here: each is a built-in module of this layer, a table of our own functions by their exported
// names, so loading one always works. Tests may hide a module or change its table, to stand for a
// system that lacks it. (A real library beside the program, such as the screen editor, is loaded
// with DynLib instead.)
//
// Entry points, with the signatures below:
//   user32.dll   "SetProcessDPIAware" (nothing to do), "GetLastInputInfo"
//   version.dll  "GetFileVersionInfoSizeA", "GetFileVersionInfoA", "VerQueryValueA": the program's
//                own file carries the product version compiled in; every other file has none
//   shell32.dll  "SHGetFolderPathA": CSIDL_COMMON_APPDATA is the data folder (GetDataFolder)
//   dsound.dll   "DirectSoundCreate8" (DirectSound.h)
//   ddraw.dll    the display adds its entry points
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

struct SystemModule;

// Null when the name is not one of ours (or a test hid it). Names match without regard to case.
SystemModule* LoadSystemLibrary(std::string_view name);
void* GetSystemProcAddress(SystemModule* module, const char* name);
template <typename F>
F GetSystemProc(SystemModule* module, const char* name)
{
    return reinterpret_cast<F>(GetSystemProcAddress(module, name));
}
// False for null.
bool FreeSystemLibrary(SystemModule* module);

// Tests and later parts of this layer: hide a module, or set an entry point (null removes it).
// Handles already given out see the change.
void SetSystemLibraryHidden(std::string_view name, bool hidden);
void SetSystemProc(std::string_view module, const char* name, void* entry);

// ---- Records and constants of the entry points ----
struct LASTINPUTINFO {
    uint32_t cbSize = sizeof(LASTINPUTINFO);
    uint32_t dwTime = 0;
};
using SetProcessDPIAwareFn = int (*)();
using GetLastInputInfoFn = int (*)(LASTINPUTINFO* info);
using GetFileVersionInfoSizeAFn = uint32_t (*)(const char* path, uint32_t* handle);
using GetFileVersionInfoAFn = int (*)(const char* path, uint32_t handle, uint32_t size, void* data);
using VerQueryValueAFn = int (*)(const void* block, const char* subBlock, void** buffer, uint32_t* size);
using SHGetFolderPathAFn = int32_t (*)(void* window, int folder, void* token, uint32_t flags, char* path);

constexpr int CSIDL_COMMON_APPDATA = 0x23;
constexpr uint32_t kMaxPath = 260;
constexpr int32_t S_OK_RESULT = 0;
constexpr int32_t E_FAIL_RESULT = static_cast<int32_t>(0x80004005u);

// The tick count of the last user input the window saw (GetLastInputInfo answers it); the start
// of the process until the window notes one.
void NoteLastInputTime(uint32_t tick);
// The product version the program's own file reports.
std::string CompiledProductVersion();

} // namespace plat
