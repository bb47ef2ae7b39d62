/*
 * Loads shared libraries through the platform layer's Windows-style calls, looks up functions in
 * them and calls them, and checks that failures come back as null or false with an error text.
 */
#include "platform/DynLib.h"

#include <gtest/gtest.h>

namespace {

TEST(DynLib, AWindowsNameFindsTheLibraryBesideTheProgram)
{
    // All three spellings must lead to a library that has ProbeAdd: a Windows name in either case,
    // and the system's own form with "lib" and ".so".
    for (const char* name : {"vyrnprobe.dll", "VYRNPROBE.DLL", "libvyrnprobe.so"}) {
        plat::HMODULE module = plat::LoadLibrary(name);
        ASSERT_NE(module, nullptr) << name << ": " << plat::DynLibLastError();
        auto add = plat::GetProc<int (*)(int, int)>(module, "ProbeAdd");
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add(2, 3), 5);
        EXPECT_EQ(plat::GetProcAddress(module, "NoSuchEntry"), nullptr);
        // The failed lookup just before must leave an error text.
        EXPECT_NE(plat::DynLibLastError(), "");
        EXPECT_TRUE(plat::FreeLibrary(module));
    }
}

TEST(DynLib, SystemLibrariesLoadByName)
{
    plat::HMODULE module = plat::LoadLibrary("libm.so.6");
    ASSERT_NE(module, nullptr) << plat::DynLibLastError();
    auto cosine = plat::GetProc<double (*)(double)>(module, "cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_TRUE(plat::FreeLibrary(module));
}

TEST(DynLib, AMissingLibraryGivesNullNeverACrash)
{
    for (const char* name : {"ddraw.dll", "PASSWORD.CPL", "", "/no/such/lib.so", "..\\editor.dll"}) {
        EXPECT_EQ(plat::LoadLibrary(name), nullptr) << name;
        EXPECT_NE(plat::DynLibLastError(), "") << name;
    }
    EXPECT_EQ(plat::GetProcAddress(nullptr, "x"), nullptr);
    EXPECT_FALSE(plat::FreeLibrary(nullptr));
}

} // namespace
