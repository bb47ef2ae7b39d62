#include "files/ImageLib.h"

#include "platform/FileSystem.h"
#include "platform/J2kCodec.h"
#include "files/DataTree.h"
#include "files/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using imagetest::FixtureBytes;
using imagetest::GifBytes;
using imagetest::Pixel;
using imagetest::ReferencePixels;
using imagetest::TgaBytes;

std::unique_ptr<ImageLib::Image> Load(const std::string& name, bool withAlpha = true)
{
    return std::unique_ptr<ImageLib::Image>(ImageLib::LoadImageFile(name, withAlpha));
}

class ImageLibTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(tree.Root().empty());
        gJ2kCodecModule = plat::J2kLoadCodecModule();
        ImageLib::AlphaImageColor = 0x00FFFFFF;
    }
    void TearDown() override
    {
        ImageLib::ReleaseJ2kCodec();
        ImageLib::AlphaImageColor = 0x00FFFFFF;
    }

    // Copies fixtures into the data folder (under "images\") and indexes it.
    void Index(std::initializer_list<const char*> fixtures)
    {
        for (const char* name : fixtures)
            tree.Write(std::string("images/") + name, FixtureBytes(name));
        BuildFileIndex(tree.Root());
    }

    DataTree tree;
};

TEST_F(ImageLibTest, EveryFormatDecodesToThePixelsTheToolSees)
{
    struct Case {
        const char* file;
        // Largest difference allowed per channel (lossy files may round differently).
        int tolerance;
        // The reader drops the file's alpha (JPEG, JPEG 2000) or makes a transparent pixel 0 (GIF).
        enum { Keep, Opaque, GifTransparent } alpha;
    } cases[] = {
        {"rgba32.tga", 0, Case::Keep},       {"rgb.png", 0, Case::Keep},          {"rgba.png", 0, Case::Keep},
        {"grey8.png", 0, Case::Keep},        {"grey2.png", 0, Case::Keep},        {"greyalpha.png", 0, Case::Keep},
        {"palette.png", 0, Case::Keep},      {"palette-trns.png", 0, Case::Keep}, {"rgba16.png", 0, Case::Keep},
        {"interlaced.png", 0, Case::Keep},   {"baseline.jpg", 2, Case::Opaque},   {"progressive.jpg", 2, Case::Opaque},
        {"grey.jpg", 2, Case::Opaque},       {"plain.gif", 0, Case::GifTransparent},
        {"interlaced.gif", 0, Case::GifTransparent}, {"transparent.gif", 0, Case::GifTransparent},
        {"rgb.j2k", 0, Case::Opaque},        {"rgb.jp2", 0, Case::Opaque},        {"grey.j2k", 0, Case::Opaque},
    };
    for (const Case& c : cases)
        tree.Write(std::string("images/") + c.file, FixtureBytes(c.file));
    BuildFileIndex(tree.Root());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto image = Load(std::string("images\\") + c.file, false);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->m_width, 7);
        ASSERT_EQ(image->m_height, 5);
        const std::vector<uint32_t> expected = ReferencePixels(c.file);
        ASSERT_EQ(expected.size(), 35u);
        for (size_t i = 0; i < expected.size(); ++i) {
            uint32_t want = expected[i];
            if (c.alpha == Case::Opaque)
                want |= 0xFF000000;
            if (c.alpha == Case::GifTransparent && (want >> 24) == 0)
                want = 0;
            const uint32_t got = image->GetBits()[i];
            for (int shift = 0; shift < 32; shift += 8) {
                const int difference = std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF));
                EXPECT_LE(difference, c.tolerance) << "pixel " << i << " got " << std::hex << got << " want " << want;
            }
        }
    }
}

TEST_F(ImageLibTest, BrokenFilesAreRefusedOrDecodedAsFarAsTheyGoWithoutCrashing)
{
    struct Case {
        const char* file;
        bool gives; // true: a 7 x 5 picture of what could be read; false: null
    } cases[] = {
        // A cut TGA lacks pixel bytes: refused, not half read.
        {"trunc-rgba32.tga", false},
        // Overwritten pixel bytes are still pixels.
        {"bad-rgba32.tga", true},
        {"trunc-rgba.png", false},
        {"bad-rgba.png", false},
        // Cut inside its tables: the library refuses it.
        {"trunc-baseline.jpg", false},
        // Cut inside the scan: it ends as if the end-of-image code followed.
        {"trunc-progressive.jpg", true},
        // Its start-of-scan marker overwritten.
        {"bad-baseline.jpg", false},
        {"bad-progressive.jpg", true},
        // Cut inside its colour table.
        {"trunc-interlaced.gif", false},
        // Its image descriptor overwritten: a negative size.
        {"bad-interlaced.gif", false},
        {"trunc-rgb.j2k", false},
        {"trunc-rgb.jp2", false},
        {"bad-rgb.j2k", false},
        {"bad-rgb.jp2", false},
    };
    for (const Case& c : cases)
        tree.Write(std::string("images/") + c.file, FixtureBytes(c.file));
    const std::string baseline = FixtureBytes("baseline.jpg");
    tree.Write("images/cut-scan.jpg", baseline.substr(0, baseline.size() - 40));
    const std::string gif = FixtureBytes("interlaced.gif");
    tree.Write("images/cut-data.gif", gif.substr(0, gif.size() - 12));
    BuildFileIndex(tree.Root());
    // A GIF cut inside its image data stops at the first missing block; the rest stays transparent
    // black.
    auto cutData = Load("images\\cut-data.gif", false);
    ASSERT_NE(cutData, nullptr);
    EXPECT_EQ(cutData->GetBits()[0], ReferencePixels("interlaced.gif")[0]);
    // Row 3 comes last in an interlaced file.
    EXPECT_EQ(cutData->GetBits()[3 * 7 + 6], 0u);
    // The scan cut short: what is missing decodes as if the end-of-image code followed.
    auto cutScan = Load("images\\cut-scan.jpg", false);
    ASSERT_NE(cutScan, nullptr);
    EXPECT_EQ(cutScan->m_width * 100 + cutScan->m_height, 705);
    for (const Case& c : cases) {
        auto image = Load(std::string("images\\") + c.file, false);
        if (!c.gives) {
            EXPECT_EQ(image, nullptr) << c.file;
            continue;
        }
        ASSERT_NE(image, nullptr) << c.file;
        EXPECT_EQ(image->m_width * 100 + image->m_height, 705) << c.file;
    }
}

TEST_F(ImageLibTest, HeadersThatClaimMoreThanTheFileHoldsAreRefused)
{
    std::string hugeTga = TgaBytes(65535, 65535, 0x28, 32, {});
    std::string shortTga = TgaBytes(4, 4, 0x28, 32, std::vector<uint32_t>(15, 0xFF102030));
    // 30000 x 2000 pixels cannot come out of a dozen bytes of LZW data.
    std::string bigGif = GifBytes(30000, 2000, false, -1, {4, 0, 5});
    std::string wideGif = GifBytes(40000, 1, false, -1, {4, 0, 5});
    // An LZW minimum code size whose clear code lies beyond the 4096-entry tables.
    std::string deepGif = GifBytes(1, 1, false, -1, {4, 0, 5}, 12);
    tree.Write("big.tga", hugeTga);
    tree.Write("short.tga", shortTga);
    tree.Write("big.gif", bigGif);
    tree.Write("wide.gif", wideGif);
    tree.Write("deep.gif", deepGif);
    // A PNG header of 100000 x 100000 pixels followed by nothing else.
    tree.Write("big.png", imagetest::PngHeaderOnly(100000, 100000));
    BuildFileIndex(tree.Root());
    for (const char* name : {"big.tga", "short.tga", "big.gif", "wide.gif", "deep.gif", "big.png"})
        EXPECT_EQ(Load(name, false), nullptr) << name;
}

TEST_F(ImageLibTest, OnlyTopLeftThirtyTwoBitTgaFilesAreRead)
{
    const std::vector<uint32_t> pixels = {0x80112233, 0xFF445566, 0x00778899, 0x01AABBCC};
    tree.Write("top.tga", TgaBytes(2, 2, 0x28, 32, pixels));
    tree.Write("bottom.tga", TgaBytes(2, 2, 0x08, 32, pixels));
    tree.Write("rgb24.tga", TgaBytes(2, 2, 0x20, 24, pixels));
    tree.Write("tiny.tga", "\x00\x00\x02");
    Index({"rgba32-bottomleft.tga", "rgb24.tga"});
    auto top = Load("top.tga", false);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(top->GetBits(), top->GetBits() + 4), pixels);
    for (const char* name : {"bottom.tga", "rgb24.tga", "tiny.tga", "images\\rgba32-bottomleft.tga", "images\\rgb24.tga"})
        EXPECT_EQ(Load(name, false), nullptr) << name;
}

TEST_F(ImageLibTest, GifRowsTransparencyAndTheFullTable)
{
    // Codes of a 2-bit GIF (clear 4, end 5): one pixel per code, indexes 0, 1, 2.
    const std::vector<int> threePixels = {4, 0, 1, 2, 5};
    tree.Write("interlaced.gif", GifBytes(1, 3, true, -1, threePixels));
    tree.Write("transparent.gif", GifBytes(3, 1, false, 1, threePixels));
    // Codes that fill the table to 4096 entries without a clear code, then one more.
    std::vector<int> endless = {4};
    for (int i = 0; i < 4090; ++i)
        endless.push_back(i % 2);
    endless.push_back(0);
    endless.push_back(1);
    tree.Write("full.gif", GifBytes(64, 128, false, -1, endless));
    tree.Write("notgif.gif", "GIF88a" + std::string(20, '\0'));
    tree.Write("noimage.gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;");
    BuildFileIndex(tree.Root());

    const uint32_t c0 = imagetest::kGifPalette[0], c1 = imagetest::kGifPalette[1], c2 = imagetest::kGifPalette[2];
    auto interlaced = Load("interlaced.gif", false);
    ASSERT_NE(interlaced, nullptr);
    // Rows arrive in the order 0, 2, 1.
    EXPECT_EQ(interlaced->GetBits()[0], c0);
    EXPECT_EQ(interlaced->GetBits()[1], c2);
    EXPECT_EQ(interlaced->GetBits()[2], c1);

    auto transparent = Load("transparent.gif", false);
    ASSERT_NE(transparent, nullptr);
    EXPECT_EQ(transparent->GetBits()[0], c0);
    EXPECT_EQ(transparent->GetBits()[1], 0u);
    EXPECT_EQ(transparent->GetBits()[2], c2);

    auto full = Load("full.gif", false);
    ASSERT_NE(full, nullptr);
    const uint32_t* bits = full->GetBits();
    // Every code up to the full table gave a pixel; decoding stopped there, the rest is left 0.
    for (int i = 0; i < 4090; ++i)
        ASSERT_EQ(bits[i], i % 2 ? c1 : c0) << i;
    for (int i = 64 * 64; i < 64 * 128; ++i)
        ASSERT_EQ(bits[i], 0u) << i;

    EXPECT_EQ(Load("notgif.gif", false), nullptr);
    EXPECT_EQ(Load("noimage.gif", false), nullptr);
}

TEST_F(ImageLibTest, NamesFindTheirFormatByExtensionOrSearchInOrder)
{
    const std::string png = FixtureBytes("rgba.png");
    const std::string jpg = FixtureBytes("baseline.jpg");
    const std::string tga = TgaBytes(1, 1, 0x28, 32, {0xFF010203});
    tree.Write("Images/X.jpg", jpg);
    tree.Write("Images/X.png", png);
    tree.Write("both/x.png", png);
    tree.Write("both/x.tga", tga);
    tree.Write("maps.old/sky.png", png);
    tree.Write("other/sky.png", png);
    BuildFileIndex(tree.Root());

    struct Case {
        const char* name;
        int width; // 0 for no image
        uint32_t firstPixel;
    } cases[] = {
        {"Images\\X.JPG", 7, 0},        // only the JPEG reader, with "Images\X.jpg"
        {"Images\\X", 7, 0},            // ".jpg" comes before ".png"
        {"both\\x", 1, 0xFF010203},     // ".tga" wins over ".png"
        {"both\\x.PNG", 7, 0},
        {"maps.old\\sky", 7, 0},        // the dot of a folder is no extension
        {"other/sky.bmp", 0, 0},        // an extension of no format tries nothing
        {"missing", 0, 0},
    };
    const std::vector<uint32_t> jpgPixels = ReferencePixels("baseline.jpg");
    for (const Case& c : cases) {
        auto image = Load(c.name);
        if (c.width == 0) {
            EXPECT_EQ(image, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->m_width, c.width) << c.name;
        if (c.firstPixel) {
            EXPECT_EQ(image->GetBits()[0], c.firstPixel) << c.name;
        }
    }
    // The JPEG, not the PNG: opaque where the PNG is transparent.
    auto x = Load("Images\\X");
    EXPECT_EQ(x->GetBits()[7 + 2] >> 24, 0xFFu);
}

TEST_F(ImageLibTest, AlphaImagesJoinTheColourImage)
{
    const uint32_t red = 0xFFFF0000;
    const std::string colour = TgaBytes(2, 1, 0x28, 32, {red, red});
    const std::string alphaA = TgaBytes(2, 1, 0x28, 32, {0xFF000040, 0xFF0000C0});
    const std::string alphaB = TgaBytes(2, 1, 0x28, 32, {0xFF000011, 0xFF000022});
    const std::string wrongSize = TgaBytes(3, 1, 0x28, 32, {0xFF000011, 0xFF000022, 0xFF000033});
    tree.Write("a/x.tga", colour);
    tree.Write("a/_x.tga", alphaA);
    tree.Write("a/x_.tga", alphaB);
    tree.Write("b/x.tga", colour);
    tree.Write("b/x_.tga", alphaB);
    tree.Write("c/_x.tga", alphaA);
    tree.Write("d/x.tga", colour);
    tree.Write("d/_x.tga", wrongSize);
    tree.Write("e/x.tga", colour);
    tree.Write("e/_x.tga", alphaA);
    BuildFileIndex(tree.Root());

    auto a = Load("a\\x");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetBits()[0], 0x40FF0000u);
    EXPECT_EQ(a->GetBits()[1], 0xC0FF0000u);

    auto b = Load("b/x");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetBits()[1], 0x22FF0000u);

    auto alone = Load("c\\x");
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->GetBits()[0], 0x40FFFFFFu);
    ImageLib::AlphaImageColor = 0x00123456;
    alone = Load("c\\x");
    EXPECT_EQ(alone->GetBits()[1], 0xC0123456u);

    auto mismatch = Load("d\\x");
    ASSERT_NE(mismatch, nullptr);
    EXPECT_EQ(mismatch->GetBits()[0], red);

    // With an extension, the alpha image is looked for with the same extension.
    auto withExtension = Load("e\\x.tga");
    ASSERT_NE(withExtension, nullptr);
    EXPECT_EQ(withExtension->GetBits()[0], 0x40FF0000u);
    // Without withAlpha, no alpha image is joined.
    EXPECT_EQ(Load("a\\x", false)->GetBits()[0], red);
}

TEST_F(ImageLibTest, AbsolutePathsOpenOnlyInsideTheBaseFolder)
{
    Index({"rgba.png"});
    EXPECT_NE(Load(gBaseFolder + "images\\rgba.png"), nullptr);
    EXPECT_NE(Load(gBaseFolder + "images/rgba"), nullptr);
    // A path of the same length outside the base folder must not open the data file its tail names.
    const std::string outside = "/" + std::string(gBaseFolder.size() - 1, 'q') + "images\\rgba.png";
    EXPECT_EQ(Load(outside), nullptr);
    EXPECT_EQ(Load("C:\\images\\rgba.png"), nullptr);
}

TEST_F(ImageLibTest, WrittenFilesReadBackAndReplaceTheOldOnes)
{
    BuildFileIndex(tree.Root());
    ImageLib::Image image(5, 3);
    for (int i = 0; i < 15; ++i)
        image.GetBits()[i] = (static_cast<uint32_t>(i * 17) << 24) | (static_cast<uint32_t>(i * 13) << 16) |
                             (static_cast<uint32_t>(200 - i * 9) << 8) | static_cast<uint32_t>(i * 5);
    const std::string pngPath = tree.Path("out/shot.png");
    const std::string jpgPath = tree.Path("out/shot.jpg");
    plat::CreateDirectoryPath(tree.Path("out"));
    tree.Write("out/shot.png", "old contents");
    ASSERT_TRUE(ImageLib::WritePngImage(pngPath, &image));
    ASSERT_TRUE(ImageLib::WriteJpegImage(jpgPath, &image, 100));
    ASSERT_TRUE(GroupFileRegister("out\\shot.png"));
    ASSERT_TRUE(GroupFileRegister("out\\shot.jpg"));

    auto png = Load("out\\shot.png");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(png->GetBits(), png->GetBits() + 15),
              std::vector<uint32_t>(image.GetBits(), image.GetBits() + 15));
    auto jpg = Load("out\\shot.jpg");
    ASSERT_NE(jpg, nullptr);
    ASSERT_EQ(jpg->m_width * 100 + jpg->m_height, 503);

    // One flat colour survives JPEG's rounding; the alpha is dropped.
    ImageLib::Image flat(9, 9);
    std::fill_n(flat.GetBits(), 81, 0x30C08040u);
    ASSERT_TRUE(ImageLib::WriteJpegImage(tree.Path("out/flat.jpg"), &flat, 90));
    ASSERT_TRUE(GroupFileRegister("out\\flat.jpg"));
    auto flatBack = Load("out\\flat.jpg");
    ASSERT_NE(flatBack, nullptr);
    for (int i = 0; i < 81; ++i) {
        EXPECT_EQ(flatBack->GetBits()[i] >> 24, 0xFFu);
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR((flatBack->GetBits()[i] >> shift) & 0xFF, (0x30C08040u >> shift) & 0xFF, 2) << i;
    }

    // The tool that made the fixtures reads them the same way.
    if (plat::FileExists("/usr/bin/convert")) {
        const std::string dump = tree.Path("out/shot.rgba");
        ASSERT_EQ(std::system(("/usr/bin/convert '" + pngPath + "' -depth 8 'rgba:" + dump + "'").c_str()), 0);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(plat::ReadWholeFile(dump, bytes));
        ASSERT_EQ(bytes.size(), 60u);
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(Pixel(bytes.data() + 4 * i), image.GetBits()[i]) << i;
        ASSERT_EQ(std::system(("/usr/bin/convert '" + jpgPath + "' -depth 8 'rgba:" + dump + "'").c_str()), 0);
        ASSERT_TRUE(plat::ReadWholeFile(dump, bytes));
        ASSERT_EQ(bytes.size(), 60u);
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(Pixel(bytes.data() + 4 * i), jpg->GetBits()[i]) << i;
    }

    EXPECT_FALSE(ImageLib::WritePngImage(tree.Path("no/such/folder/x.png"), &image));
    EXPECT_FALSE(ImageLib::WriteJpegImage(tree.Path("no/such/folder/x.jpg"), &image, 80));
    EXPECT_FALSE(ImageLib::WritePngImage(pngPath, nullptr));
}

TEST_F(ImageLibTest, Jpeg2000NeedsAUsableCodecModule)
{
    Index({"rgb.j2k"});
    EXPECT_NE(Load("images\\rgb.j2k"), nullptr);

    ImageLib::ReleaseJ2kCodec();
    EXPECT_EQ(Load("images\\rgb.j2k"), nullptr);

    // A library without one of the entry points is freed and stays unavailable.
    gJ2kCodecModule = plat::J2kLoadCodecModule();
    gJ2kCodecModule->entries.erase("_J2K_getErrorStr@4");
    EXPECT_EQ(Load("images\\rgb.j2k"), nullptr);
    EXPECT_EQ(gJ2kCodecModule, nullptr);
    EXPECT_EQ(Load("images\\rgb.j2k"), nullptr);

    // So is one older than the calls the reader makes.
    gJ2kCodecModule = plat::J2kLoadCodecModule();
    gJ2kCodecModule->entries["_J2K_getVersion@0"] = reinterpret_cast<void*>(+[]() -> int32_t { return 0x110000; });
    EXPECT_EQ(Load("images\\rgb.j2k"), nullptr);
    EXPECT_EQ(gJ2kCodecModule, nullptr);

    gJ2kCodecModule = plat::J2kLoadCodecModule();
    EXPECT_NE(Load("images\\rgb.j2k"), nullptr);
}

} // namespace
