// Renames that never replace a file and files created only where none is: a player's saved game is
// never overwritten by a rename or by making a new player's file.
#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/PlatformTestSupport.h"

namespace {

class FileNoReplaceTest : public ::testing::Test {
protected:
    std::string Read(const std::string& name)
    {
        std::string text;
        if (!plat::ReadWholeFile(home.Path(name), &text))
            return "<missing>";
        return text;
    }
    plattest::ScopedTempHome home;
};

TEST_F(FileNoReplaceTest, RenameMovesOnlyOntoAFreeName)
{
    ASSERT_TRUE(plat::WriteFileAtomic(home.Path("a.xml"), "a"));
    ASSERT_TRUE(plat::WriteFileAtomic(home.Path("b.xml"), "b"));
    EXPECT_FALSE(plat::MoveFileNoReplace(home.Path("a.xml"), home.Path("b.xml")));
    EXPECT_EQ(Read("a.xml"), "a");
    EXPECT_EQ(Read("b.xml"), "b");
    EXPECT_TRUE(plat::MoveFileNoReplace(home.Path("a.xml"), home.Path("c.xml")));
    EXPECT_EQ(Read("a.xml"), "<missing>");
    EXPECT_EQ(Read("c.xml"), "a");
    EXPECT_FALSE(plat::MoveFileNoReplace(home.Path("none.xml"), home.Path("d.xml")));
    EXPECT_EQ(Read("d.xml"), "<missing>");
}

TEST_F(FileNoReplaceTest, CreateNewFileNeverTruncates)
{
    EXPECT_TRUE(plat::CreateNewFile(home.Path("new.xml")));
    EXPECT_EQ(Read("new.xml"), "");
    ASSERT_TRUE(plat::WriteFileAtomic(home.Path("kept.xml"), "saved game"));
    EXPECT_FALSE(plat::CreateNewFile(home.Path("kept.xml")));
    EXPECT_EQ(Read("kept.xml"), "saved game");
    EXPECT_FALSE(plat::CreateNewFile(home.Path("no/such/folder.xml")));
}

} // namespace
