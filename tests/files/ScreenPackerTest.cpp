/*
 * Runs the screen packer on a temporary data folder and checks what it writes below SCREEN_PACKED.
 * Pictures are turned into JPEGs, with a second image for transparency, and other files are copied
 * under upper-case names. The tests write sources into the tree, call Pack and then look at the
 * output as files and as loaded images.
 */
#include "files/ScreenPacker.h"

#include "platform/FileSystem.h"
#include "files/DataTree.h"
#include "files/ImageLib.h"
#include "files/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Takes ownership of the raw pointer the loader returns; a null result means that no image was
// loaded.
std::unique_ptr<ImageLib::Image> Load(const std::string& name, bool withAlpha = true)
{
    return std::unique_ptr<ImageLib::Image>(ImageLib::LoadImageFile(name, withAlpha));
}

// Runs the tool with the data folder as the current folder, as the game runs it.
class ScreenPackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(tree.Root().empty());
        m_saved = plat::GetCurrentDirectory();
        ASSERT_TRUE(plat::SetCurrentDirectory(tree.Root()));
    }
    void TearDown() override { plat::SetCurrentDirectory(m_saved); }

    // The index is built before the run so that the tool finds the sources, and again afterwards
    // so that it covers the files just written.
    void Pack()
    {
        BuildFileIndex(tree.Root());
        PackScreenImages();
        BuildFileIndex(tree.Root());
    }

    DataTree tree;

private:
    std::string m_saved;
};

TEST_F(ScreenPackerTest, PicturesBecomeAJpegAndAnAlphaImageThatLoadAsOne)
{
    const uint32_t opaque = 0xFF3366CC;
    tree.Write("screen/MainMenu/back.png", imagetest::FixtureBytes("rgb.png"));
    tree.Write("screen/MainMenu/button.png", imagetest::FixtureBytes("rgba.png"));
    // An opaque picture in another format: the checks below expect it to be copied as it is, not
    // converted.
    tree.Write("screen/MainMenu/flat.tga", imagetest::TgaBytes(2, 1, 0x28, 32, {opaque, opaque}));
    tree.Write("screen/MainMenu/layout.xml", "<Screen/>");
    tree.Write("screen/Sub/Deep/anim.txt", "frames");
    tree.Write("other/skip.png", imagetest::FixtureBytes("rgb.png"));
    Pack();

    // Opaque: a JPEG only.
    EXPECT_TRUE(plat::FileExists(tree.Path("SCREEN_PACKED/MAINMENU/BACK.JPG")));
    EXPECT_FALSE(plat::FileExists(tree.Path("SCREEN_PACKED/MAINMENU/BACK_.PNG")));
    EXPECT_FALSE(plat::FileExists(tree.Path("SCREEN_PACKED/MAINMENU/BACK.PNG")));

    // Transparent: a JPEG and a grey PNG of the alpha.
    auto alpha = Load("SCREEN_PACKED\\MAINMENU\\BUTTON_.PNG", false);
    ASSERT_NE(alpha, nullptr);
    const std::vector<uint32_t> source = imagetest::ReferencePixels("rgba.png");
    // Multiplying by 0x010101 repeats the alpha in all three colour bytes: an alpha of 0x80 gives
    // the opaque grey 0xFF808080.
    for (size_t i = 0; i < source.size(); ++i)
        EXPECT_EQ(alpha->GetBits()[i], 0xFF000000u | ((source[i] >> 24) * 0x010101u)) << i;
    // Loaded without extension, the pair joins again: the alpha is exact, the colour near.
    auto joined = Load("SCREEN_PACKED\\MAINMENU\\BUTTON");
    ASSERT_NE(joined, nullptr);
    // Just the alpha is compared, since JPEG loses detail and the colours cannot be expected to
    // match exactly.
    for (size_t i = 0; i < source.size(); ++i)
        EXPECT_EQ(joined->GetBits()[i] >> 24, source[i] >> 24) << i;

    // Everything else is copied unchanged, folders and all; nothing outside "screen\" is touched.
    EXPECT_EQ(tree.Read("SCREEN_PACKED/MAINMENU/LAYOUT.XML"), "<Screen/>");
    EXPECT_EQ(tree.Read("SCREEN_PACKED/SUB/DEEP/ANIM.TXT"), "frames");
    EXPECT_EQ(tree.Read("SCREEN_PACKED/MAINMENU/FLAT.TGA"), tree.Read("screen/MainMenu/flat.tga"));
    EXPECT_FALSE(plat::DirectoryExists(tree.Path("SCREEN_PACKED/OTHER")));
}

TEST_F(ScreenPackerTest, RunningAgainReplacesTheEarlierOutputAndSkipsBrokenPictures)
{
    tree.Write("screen/a/layout.xml", "first");
    // A picture that cannot be decoded yields no JPEG, and the files beside it must still be
    // packed.
    tree.Write("screen/a/broken.png", "not a png");
    Pack();
    EXPECT_EQ(tree.Read("SCREEN_PACKED/A/LAYOUT.XML"), "first");
    EXPECT_FALSE(plat::FileExists(tree.Path("SCREEN_PACKED/A/BROKEN.JPG")));

    tree.Write("screen/a/layout.xml", "second");
    // The second run finds the earlier output in place and must overwrite it, or "first" would
    // remain.
    Pack();
    EXPECT_EQ(tree.Read("SCREEN_PACKED/A/LAYOUT.XML"), "second");
}

} // namespace
