// The play-through harness's data folder: each test plays a copy of the built data, and whatever a
// test or the game does to that copy never reaches the folder the game plays (the copy's files may be
// hard links to it).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "PlayHarness.h"
#include "platform/FileSystem.h"

using namespace hotest;

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path)
{
    std::string bytes;
    plat::ReadWholeFile(path.string(), &bytes);
    return bytes;
}

class PlayHarnessDataTest : public PlayHarness {};

TEST_F(PlayHarnessDataTest, ChangesToTheCopyNeverReachTheGamesFolder)
{
    struct Case {
        const char* what;
        const char* file;
        std::function<void(DataTree&, const std::string&)> change;
        bool goneFromCopy;
    };
    const Case cases[] = {
        {"written by the test", "loc.xml",
         [](DataTree& d, const std::string& f) { d.Write(f, "changed"); }, false},
        {"replaced as the game writes", "code_resources.xml",
         [](DataTree& d, const std::string& f) { ASSERT_TRUE(plat::WriteFileAtomic(d.Path(f), "<resources />")); },
         false},
        {"deleted", "screen/MainMenu/fadeout.xml",
         [](DataTree& d, const std::string& f) { ASSERT_TRUE(plat::DeleteFile(d.Path(f))); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path original = fs::path(VYRN_GAME_DATA_DIR) / c.file;
        const std::string before = ReadBytes(original);
        ASSERT_FALSE(before.empty()) << original;
        ASSERT_EQ(ReadBytes(data.Path(c.file)), before) << "the copy starts as the game's own file";
        c.change(data, c.file);
        EXPECT_EQ(ReadBytes(original), before) << "the game's folder kept its file";
        EXPECT_EQ(fs::exists(data.Path(c.file)), !c.goneFromCopy);
        if (!c.goneFromCopy) {
            EXPECT_NE(ReadBytes(data.Path(c.file)), before) << "the copy changed";
        }
    }
}

} // namespace
