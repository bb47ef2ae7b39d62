/*
 * Checks that the folder functions follow the XDG environment variables and fall back to places
 * below the home folder when a variable can't be used. The temporary home must come first in those
 * tests, since it supplies the folders that the expected paths are built from.
 */
#include "platform/Folders.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(Folders, XdgVariablesChooseTheFolders)
{
    plattest::ScopedTempHome home;
    EXPECT_EQ(plat::GetConfigFolder(), home.Path("config"));
    EXPECT_EQ(plat::GetDataFolder(), home.Path("data"));
    EXPECT_EQ(plat::GetAppDataFolder(), home.Path("data"));
    EXPECT_EQ(plat::GetCacheFolder(), home.Path("cache"));
    EXPECT_EQ(plat::GetRuntimeFolder(), home.Path("run"));
    EXPECT_EQ(plat::GetHomeFolder(), home.Path("home"));
}

TEST(Folders, MissingOrRelativeVariablesFallBackBelowHome)
{
    plattest::ScopedTempHome home;
    // The variables are made unusable in three ways: one unset, one relative, one empty.
    unsetenv("XDG_CONFIG_HOME");
    setenv("XDG_DATA_HOME", "relative/data", 1); // not absolute: ignored, as the XDG rules say
    setenv("XDG_CACHE_HOME", "", 1);
    EXPECT_EQ(plat::GetConfigFolder(), home.Path("home/.config"));
    EXPECT_EQ(plat::GetDataFolder(), home.Path("home/.local/share"));
    EXPECT_EQ(plat::GetCacheFolder(), home.Path("home/.cache"));
    setenv("XDG_CONFIG_HOME", (home.Path("cfg") + "///").c_str(), 1);
    EXPECT_EQ(plat::GetConfigFolder(), home.Path("cfg")); // no trailing separator
}

TEST(Folders, ExecutableFolderHoldsTheTestProgram)
{
    const std::string folder = plat::GetExecutableFolder();
    // Depends on the test binary being named platform_tests.
    EXPECT_TRUE(plat::FileExists(folder + "/platform_tests"));
}

} // namespace
