/*
 * Exercises the built-in counterparts of Windows system libraries. The tests load a module by
 * name, fetch typed procedures from it, call them and free the module. The answers are compared
 * with what the rest of the platform layer reports, such as the compiled product version and the
 * data folder. Hiding a library or replacing a procedure outlasts the call that does it, so a test
 * must undo either before it ends.
 */
#include "platform/SystemModules.h"

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads a version resource in three steps: ask for its size, read the block into a buffer of that
// size, look up one value in it. A file without version data reports size 0, which skips the
// reading and leaves the result empty.
std::string VersionOf(const std::string& path)
{
    plat::SystemModule* version = plat::LoadSystemLibrary("VERSION.DLL");
    EXPECT_NE(version, nullptr);
    auto size = plat::GetSystemProc<plat::GetFileVersionInfoSizeAFn>(version, "GetFileVersionInfoSizeA");
    auto info = plat::GetSystemProc<plat::GetFileVersionInfoAFn>(version, "GetFileVersionInfoA");
    auto query = plat::GetSystemProc<plat::VerQueryValueAFn>(version, "VerQueryValueA");
    EXPECT_TRUE(size && info && query);
    std::string result;
    uint32_t handle = 0;
    const uint32_t bytes = size(path.c_str(), &handle);
    if (bytes != 0) {
        std::vector<char> block(bytes);
        EXPECT_TRUE(info(path.c_str(), handle, bytes, block.data()));
        void* text = nullptr;
        uint32_t length = 0;
        // The value exists under one language block and not under the other, so a query has to
        // name the right one.
        EXPECT_FALSE(query(block.data(), "\\StringFileInfo\\040704B0\\ProductVersion", &text, &length));
        if (query(block.data(), "\\StringFileInfo\\040904E4\\ProductVersion", &text, &length))
            result = static_cast<const char*>(text);
    }
    plat::FreeSystemLibrary(version);
    return result;
}

TEST(SystemModules, TheProgramsOwnFileCarriesTheCompiledVersion)
{
    EXPECT_FALSE(plat::CompiledProductVersion().empty());
    EXPECT_EQ(VersionOf(plat::GetModuleFileName()), plat::CompiledProductVersion());
    EXPECT_EQ(VersionOf("/bin/sh"), "");
    EXPECT_EQ(VersionOf(""), "");
}

TEST(SystemModules, ModulesAreBuiltInAndTestsMayHideThem)
{
    for (const char* name : {"user32.dll", "ddraw.dll", "dsound.dll", "shell32.dll"}) {
        plat::SystemModule* module = plat::LoadSystemLibrary(name);
        EXPECT_NE(module, nullptr) << name;
        EXPECT_TRUE(plat::FreeSystemLibrary(module));
    }
    EXPECT_EQ(plat::LoadSystemLibrary("tarndebug.dll"), nullptr);
    EXPECT_FALSE(plat::FreeSystemLibrary(nullptr));
    // Hidden under one spelling and asked for under another: library names match regardless of
    // case.
    plat::SetSystemLibraryHidden("DDraw.dll", true);
    EXPECT_EQ(plat::LoadSystemLibrary("ddraw.dll"), nullptr);
    plat::SetSystemLibraryHidden("ddraw.dll", false);
    plat::SystemModule* user32 = plat::LoadSystemLibrary("user32.dll");
    void* saved = plat::GetSystemProcAddress(user32, "GetLastInputInfo");
    ASSERT_NE(saved, nullptr);
    // The handle was taken before this change, yet the next lookup through it already sees it.
    plat::SetSystemProc("user32.dll", "GetLastInputInfo", nullptr);
    EXPECT_EQ(plat::GetSystemProcAddress(user32, "GetLastInputInfo"), nullptr);
    // Without this, later tests in the same process would find no GetLastInputInfo.
    plat::SetSystemProc("user32.dll", "GetLastInputInfo", saved);
    EXPECT_EQ(plat::GetSystemProcAddress(user32, "GetLastInputInfo"), saved);
    plat::FreeSystemLibrary(user32);
}

TEST(SystemModules, DesktopQueriesAnswerFromThisLayer)
{
    plattest::ScopedTempHome home;
    plat::SystemModule* shell = plat::LoadSystemLibrary("shell32.dll");
    auto getFolder = plat::GetSystemProc<plat::SHGetFolderPathAFn>(shell, "SHGetFolderPathA");
    ASSERT_NE(getFolder, nullptr);
    char path[plat::kMaxPath] = {};
    EXPECT_EQ(getFolder(nullptr, plat::CSIDL_COMMON_APPDATA, nullptr, 0, path), plat::S_OK_RESULT);
    EXPECT_EQ(std::string(path), plat::GetDataFolder());
    EXPECT_NE(getFolder(nullptr, 0x05, nullptr, 0, path), plat::S_OK_RESULT);
    plat::FreeSystemLibrary(shell);

    plat::SystemModule* user32 = plat::LoadSystemLibrary("user32.dll");
    auto lastInput = plat::GetSystemProc<plat::GetLastInputInfoFn>(user32, "GetLastInputInfo");
    auto dpiAware = plat::GetSystemProc<plat::SetProcessDPIAwareFn>(user32, "SetProcessDPIAware");
    ASSERT_TRUE(lastInput && dpiAware);
    EXPECT_TRUE(dpiAware());
    plat::NoteLastInputTime(123456);
    plat::LASTINPUTINFO info;
    EXPECT_TRUE(lastInput(&info));
    EXPECT_EQ(info.dwTime, 123456u);
    // A fresh LASTINPUTINFO already holds a size the call accepts; a wrong cbSize makes it fail.
    info.cbSize = 4;
    EXPECT_FALSE(lastInput(&info));
    plat::FreeSystemLibrary(user32);
}

} // namespace
