/*
 * Checks how images become device textures: the tile layout, the pixel format, reading pixels back
 * and the lifetime of the textures. A typical test makes a fixture with a software device, fills a
 * MemoryImage, calls PrepareImage, and then inspects the attached ImageTextures or reads the
 * pixels back. Device limits and offered formats are process-wide settings, set before Init so
 * that the device starts up with them. BitsChanged marks the textures as out of date, and the next
 * PrepareImage refills them.
 */
#include "render/D3DTexture.h"

#include <gtest/gtest.h>

#include "D3DTestSupport.h"

namespace Vyrn {
namespace {

using VyrnTest::D3DFixture;
using VyrnTest::MakeImage;
using VyrnTest::TexturesOf;

TEST(D3DTileSizeTest, TableGivesThePowerOfTwoThatWastesLeast)
{
    // The tile may be smaller than the length, with the rest going to further tiles: 640 takes 512
    // and leaves 128, where a single 1024 would waste 384. 1000 goes up to 1024, which wastes only
    // 24. A length of 0 still gives 1.
    const std::pair<int32_t, int32_t> cases[] = {{0, 1},     {1, 1},     {2, 2},     {64, 64},   {100, 128},
                                                 {129, 128}, {300, 256}, {480, 512}, {577, 64},  {640, 512},
                                                 {800, 256}, {1000, 1024}, {1023, 1024}};
    for (const auto& [size, tile] : cases)
        EXPECT_EQ(TileSizeForLength(size), tile) << size;
}

struct LayoutCase {
    const char* name;
    // Applied to width and height alike. A largest size of 0 stands for a device that reports
    // none, and an aspect of 0 sets no limit on the shape.
    uint32_t maxSize, minSize, aspect;
    int32_t width, height;
    uint32_t flags;
    int32_t tileW, tileH, across, down;
    int32_t rightW, bottomH; // texture width of the right column, height of the bottom row
};

TEST(D3DTextureLayoutTest, TilesFollowTheDeviceLimits)
{
    // In the 256 case, 640 needs three columns (256 + 256 + 128) and 480 two rows; the last row
    // has 224 lines left and uses a 256 texture. With aspect 1 the 16-line image gets a square
    // 1024 texture. The minsubdivide flag makes 300 x 100 one 512 x 128 texture, although the
    // table would pick 256 for a length of 300.
    const LayoutCase cases[] = {
        {"640x480 on 1024", 2048, 0, 0, 640, 480, 0, 512, 512, 2, 1, 128, 512},
        {"640x480 on 256", 256, 1, 0, 640, 480, 0, 256, 256, 3, 2, 128, 256},
        {"1024x16 with aspect 1", 1024, 1, 1, 1024, 16, 0, 1024, 1024, 1, 1, 1024, 1024},
        {"1x1", 1024, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1},
        {"1x1 with minimum 16", 1024, 16, 0, 1, 1, 0, 16, 16, 1, 1, 16, 16},
        {"64x64 tiles flag", 1024, 1, 0, 100, 70, D3DIMAGEFLAG_TILES64, 64, 64, 2, 2, 64, 64},
        {"minsubdivide", 1024, 1, 0, 300, 100, D3DIMAGEFLAG_MINSUBDIVIDE, 512, 128, 1, 1, 512, 128},
        {"no width reported", 0, 0, 0, 100, 100, 0, 64, 64, 2, 2, 64, 64},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The false leaves Init to the test, so that the limits below are in place before the
        // device is set up.
        D3DFixture f(8, 8, false);
        swdev::SoftwareDeviceSettings& s = swdev::GetSoftwareDeviceSettings();
        s.maxTextureWidth = s.maxTextureHeight = c.maxSize;
        s.minTextureWidth = s.minTextureHeight = c.minSize;
        s.maxTextureAspectRatio = c.aspect;
        ASSERT_TRUE(f.Init());
        // A device reporting no width still makes the 64 x 64 textures it is then asked for.
        s.maxTextureWidth = s.maxTextureHeight = std::max<uint32_t>(c.maxSize, 64);
        MemoryImage image(&f.m_app);
        MakeImage(image, c.width, c.height, [](int32_t, int32_t) { return 0xFF808080u; });
        // The flags influence the layout, so they are set before PrepareImage.
        image.m_d3DFlags = c.flags;
        ASSERT_TRUE(f.m_d3D.PrepareImage(&image));
        const ImageTextures* t = TexturesOf(image);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->m_tileWidth, c.tileW);
        EXPECT_EQ(t->m_tileHeight, c.tileH);
        EXPECT_EQ(t->m_tilesAcross, c.across);
        EXPECT_EQ(t->m_tilesDown, c.down);
        // The last tile is in both the right column and the bottom row, so it shows both edge
        // sizes.
        EXPECT_EQ(t->m_tiles.back().m_textureWidth, c.rightW);
        EXPECT_EQ(t->m_tiles.back().m_textureHeight, c.bottomH);
        // Measured in whole tiles, so it exceeds 1 when the image spans several: 640 / 512 = 1.25.
        EXPECT_FLOAT_EQ(t->m_maxU, static_cast<float>(c.width) / static_cast<float>(c.tileW));
        EXPECT_FLOAT_EQ(t->m_maxV, static_cast<float>(c.height) / static_cast<float>(c.tileH));
        for (const TextureTile& tile : t->m_tiles) {
            ASSERT_NE(tile.m_texture, nullptr);
            EXPECT_EQ(tile.m_texture->GetWidth(), tile.m_textureWidth);
            EXPECT_EQ(tile.m_texture->GetHeight(), tile.m_textureHeight);
        }
    }
}

TEST(D3DTextureLayoutTest, OpaqueVgaPictureUsesTwo16BitTextures)
{
    D3DFixture f(8, 8);
    MemoryImage image(&f.m_app);
    MakeImage(image, 640, 480, [](int32_t x, int32_t y) { return 0xFF000000u | static_cast<uint32_t>(x * 7 + y); });
    ASSERT_TRUE(f.m_d3D.PrepareImage(&image));
    const ImageTextures* t = TexturesOf(image);
    EXPECT_EQ(t->m_format, PixelFormat_R5G6B5);
    ASSERT_EQ(t->m_tiles.size(), 2u);
    EXPECT_EQ(t->m_tiles[0].m_textureWidth, 512);
    EXPECT_EQ(t->m_tiles[1].m_textureWidth, 128);
    EXPECT_EQ(t->m_tiles[1].m_textureHeight, 512);
    EXPECT_FLOAT_EQ(t->m_maxU, 1.25f);
    EXPECT_FLOAT_EQ(t->m_maxV, 0.9375f);
    // Two bytes a texel over the full texture sizes, unused lines included: 524288 + 131072 =
    // 655360 bytes.
    EXPECT_EQ(t->m_memorySize, 512 * 2 * 512 + 128 * 2 * 512);
    EXPECT_EQ(f.m_d3D.GetTexturedImageCount(), 1u);
}

struct FormatCase {
    const char* name;
    uint32_t pixel;      // every pixel but one
    // A single pixel with alpha below 0xFF is enough to rule out the opaque 16-bit format for the
    // whole image.
    uint32_t oddPixel;   // pixel (0, 0)
    uint32_t flags;
    bool offerA8;
    PixelFormat expected;
};

TEST(D3DTextureFormatTest, FormatFollowsTheAlphaTheFlagsAndTheDevice)
{
    const FormatCase cases[] = {
        {"opaque", 0xFF102030, 0xFF405060, 0, true, PixelFormat_R5G6B5},
        {"opaque, never 16-bit", 0xFF102030, 0xFF405060, D3DIMAGEFLAG_A8R8G8B8, true, PixelFormat_A8R8G8B8},
        {"translucent", 0xFF102030, 0x80405060, 0, true, PixelFormat_A8R8G8B8},
        {"transparent", 0xFF102030, 0x00000000, 0, true, PixelFormat_A8R8G8B8},
        {"translucent, a4r4g4b4 asked", 0xFF102030, 0x80405060, D3DIMAGEFLAG_A4R4G4B4, true, PixelFormat_A4R4G4B4},
        {"translucent, no 32-bit textures", 0xFF102030, 0x80405060, 0, false, PixelFormat_A4R4G4B4},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        D3DFixture f(8, 8, false);
        swdev::GetSoftwareDeviceSettings().formatA8R8G8B8 = c.offerA8;
        ASSERT_TRUE(f.Init());
        MemoryImage image(&f.m_app);
        MakeImage(image, 5, 3, [&](int32_t x, int32_t y) { return x == 0 && y == 0 ? c.oddPixel : c.pixel; });
        image.m_d3DFlags = c.flags;
        ASSERT_TRUE(f.m_d3D.PrepareImage(&image));
        EXPECT_EQ(TexturesOf(image)->m_format, c.expected);
    }
}

// Each format's texels as the image would read them back.
TEST(D3DTextureFormatTest, EachFormatReadsBackAsItWasStored)
{
    struct Case {
        const char* name;
        uint32_t flags;
        uint32_t pixel, alphaPixel;
        uint32_t back, alphaBack;
    } cases[] = {
        {"A8R8G8B8", 0, 0xFF123456, 0x80ABCDEF, 0xFF123456, 0x80ABCDEF},
        // Top four bits of each channel; alpha back in full (0x8 gives 0x88).
        {"A4R4G4B4", D3DIMAGEFLAG_A4R4G4B4, 0xFF123456, 0x80ABCDEF, 0xFF103050, 0x88A0C0E0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DFixture f(8, 8);
        MemoryImage image(&f.m_app);
        // The pixel with alpha is in the last column, at indices 69 and 2 * 70 + 69 = 209, so the
        // right edge is checked on the first and last rows.
        MakeImage(image, 70, 3, [&](int32_t x, int32_t) { return x == 69 ? c.alphaPixel : c.pixel; });
        image.m_d3DFlags = c.flags;
        ASSERT_TRUE(f.m_d3D.PrepareImage(&image));
        ASSERT_TRUE(f.m_d3D.ReadBackImage(&image));
        EXPECT_EQ(image.mBits[0], c.back);
        EXPECT_EQ(image.mBits[69], c.alphaBack);
        EXPECT_EQ(image.mBits[2 * 70 + 69], c.alphaBack);
    }
    // R5G6B5 keeps the top bits of each channel.
    D3DFixture f(8, 8);
    MemoryImage image(&f.m_app);
    MakeImage(image, 3, 2, [](int32_t, int32_t) { return 0xFFFF8844u; });
    ASSERT_TRUE(f.m_d3D.PrepareImage(&image));
    ASSERT_EQ(TexturesOf(image)->m_format, PixelFormat_R5G6B5);
    ASSERT_TRUE(f.m_d3D.ReadBackImage(&image));
    // Red 0xFF becomes 0xF8, green 0x88 fits its six bits unchanged and blue 0x44 becomes 0x40.
    // Alpha is not stored and reads back as 0xFF.
    EXPECT_EQ(image.mBits[5], 0xFFF88840u);
}

TEST(D3DTextureFormatTest, ConversionsMatchTheirBitLayouts)
{
    EXPECT_EQ(ConvertToA4R4G4B4(0x80ABCDEF), 0x8ACEu);
    EXPECT_EQ(ConvertToR5G6B5(0xFFFFFFFF), 0xFFFFu);
    // Each channel ends up as 1: 0x08 >> 3, 0x04 >> 2 and 0x0F >> 3, giving 0x0800 + 0x0020 +
    // 0x0001.
    EXPECT_EQ(ConvertToR5G6B5(0xFF08040F), 0x0821u);
    EXPECT_EQ(ReadBackA4R4G4B4(0xF8AC), 0xFF80A0C0u);
    // Colour nibbles move to the top half of the byte and are not repeated, so 0xF reads back as
    // 0xF0; only alpha is widened to the full range.
    EXPECT_EQ(ReadBackA4R4G4B4(0x0FFF), 0x00F0F0F0u);
    EXPECT_EQ(ReadBackR5G6B5(0xFFFF), 0xFFF8FCF8u);
    swdev::PixelFormatDesc desc;
    for (PixelFormat format : {PixelFormat_A8R8G8B8, PixelFormat_A4R4G4B4, PixelFormat_R5G6B5, PixelFormat_Palette8}) {
        DescribeTextureFormat(format, desc);
        EXPECT_EQ(desc.dwSize, 32u);
        // Describing a format and classifying the description must lead back to the same format.
        EXPECT_EQ(ClassifyTextureFormat(desc), format);
    }
    DescribeTextureFormat(PixelFormat_None, desc);
    EXPECT_EQ(desc.dwFlags, 0u);
    EXPECT_EQ(ClassifyTextureFormat(desc), PixelFormat_None);
    desc = swdev::TextureFormatR5G6B5();
    desc.dwGBitMask = 0x03E0; // 5-5-5 is no texture format of ours
    EXPECT_EQ(ClassifyTextureFormat(desc), PixelFormat_None);
}

class D3DPaletteTest : public ::testing::Test {
protected:
    D3DFixture m_f{8, 8};
    // Uses the application inside m_f, so it is declared after it and destroyed before it.
    MemoryImage m_image{&m_f.m_app};

    void SetUp() override
    {
        // Two colours only, so the image fits a palette. One is translucent, to show that alpha
        // survives in the palette entries.
        MakeImage(m_image, 4, 2, [](int32_t x, int32_t) { return x < 2 ? 0xFF0000FFu : 0x80FF0000u; });
        ASSERT_TRUE(m_image.ConvertToPalette());
        ASSERT_TRUE(m_image.IsPalletized());
    }
};

TEST_F(D3DPaletteTest, PalettisedImageUsesEightBitTexturesAndReadsBackThroughThePalette)
{
    ASSERT_TRUE(m_f.m_d3D.PrepareImage(&m_image));
    const ImageTextures* t = TexturesOf(m_image);
    EXPECT_EQ(t->m_format, PixelFormat_Palette8);
    ASSERT_NE(t->m_palette, nullptr);
    // 8 texels of one byte each, plus 256 palette entries of 4 bytes: 1032 in all.
    EXPECT_EQ(t->m_memorySize, 4 * 2 + 1024);
    // Gives ReadBackImage a 32-bit array to fill: 4 x 2 pixels and one element more.
    m_image.mBits = plat::MakePixelArray<uint32_t>(9);
    ASSERT_TRUE(m_f.m_d3D.ReadBackImage(&m_image));
    EXPECT_EQ(m_image.mBits[0], 0xFF0000FFu);
    EXPECT_EQ(m_image.mBits[7], 0x80FF0000u);
}

TEST_F(D3DPaletteTest, RefillChangesThePaletteInPlaceAndCountsItOnce)
{
    ASSERT_TRUE(m_f.m_d3D.PrepareImage(&m_image));
    const swdev::TexturePalette* first = TexturesOf(m_image)->m_palette;
    const int32_t memory = TexturesOf(m_image)->m_memorySize;
    for (int round = 0; round < 3; ++round) {
        m_image.m_colorTable[0] = 0xFF00FF00u + static_cast<uint32_t>(round);
        m_image.BitsChanged();
        ASSERT_TRUE(m_f.m_d3D.PrepareImage(&m_image));
    }
    const ImageTextures* t = TexturesOf(m_image);
    EXPECT_EQ(t->m_palette, first);
    // Refilling must not add the palette's 1024 bytes again in each round.
    EXPECT_EQ(t->m_memorySize, memory);
    const uint32_t index = m_image.m_colorIndices[0];
    // Goes through the index of the first pixel, so the test does not depend on the order in which
    // ConvertToPalette assigned the entries.
    EXPECT_EQ(t->m_tiles[0].m_texture->ConvertedTexel(0, 0), m_image.m_colorTable[index]);
}

TEST_F(D3DPaletteTest, APaletteTheDeviceRefusesFallsBackAndIsNotTriedAgain)
{
    swdev::GetSoftwareDeviceSettings().failCreatePalette = true;
    ASSERT_TRUE(m_f.m_d3D.PrepareImage(&m_image));
    EXPECT_EQ(TexturesOf(m_image)->m_format, PixelFormat_A8R8G8B8);
    // Clearing the bit in the shared limits is what keeps later images from asking for a palette
    // again. The empty failure text shows that the refusal is not treated as a Direct3D failure.
    EXPECT_EQ(gD3DTextureLimits.supportedFormats & PixelFormat_Palette8, 0u);
    EXPECT_TRUE(gDirect3DFailureText.empty());
}

TEST(D3DTextureLifeTest, StaleTexturesDoNotReadBack)
{
    D3DFixture f(8, 8);
    MemoryImage image(&f.m_app);
    MakeImage(image, 4, 4, [](int32_t, int32_t) { return 0xFF336699u; });
    ASSERT_TRUE(f.m_d3D.PrepareImage(&image));
    image.BitsChanged();
    EXPECT_FALSE(f.m_d3D.ReadBackImage(&image));
    // A purged image whose textures went stale comes back as zeros.
    image.mBits.reset();
    EXPECT_EQ(image.GetBits()[0], 0u);
}

TEST(D3DTextureLifeTest, PurgedImageKeepsItsPictureInTheTextures)
{
    D3DFixture f(8, 8);
    MemoryImage image(&f.m_app);
    // Alpha 0x80 leads to the 32-bit format, which keeps every bit. An opaque image would go to
    // R5G6B5 and lose the low bits that hold x and y.
    MakeImage(image, 100, 30, [](int32_t x, int32_t y) { return 0x80000000u | static_cast<uint32_t>(x << 8 | y); });
    image.m_purgeBits = true;
    ASSERT_TRUE(f.m_d3D.PrepareImage(&image));
    // The upload freed the pixels, so GetBits below has to rebuild them from the textures.
    EXPECT_EQ(image.mBits, nullptr);
    const uint32_t* bits = image.GetBits();
    EXPECT_EQ(bits[0], 0x80000000u);
    EXPECT_EQ(bits[29 * 100 + 99], 0x80000000u | (99u << 8) | 29u);
}

TEST(D3DTextureLifeTest, ReleaseForgetsTheImageAndReleaseAllEveryImage)
{
    D3DFixture f(8, 8);
    MemoryImage a(&f.m_app), b(&f.m_app);
    MakeImage(a, 4, 4, [](int32_t, int32_t) { return 0xFF000000u; });
    MakeImage(b, 4, 4, [](int32_t, int32_t) { return 0xFF000000u; });
    ASSERT_TRUE(f.m_d3D.PrepareImage(&a));
    ASSERT_TRUE(f.m_d3D.PrepareImage(&b));
    EXPECT_EQ(f.m_d3D.GetTexturedImageCount(), 2u);
    a.Delete3DTextures();
    EXPECT_EQ(a.m_d3DData, nullptr);
    EXPECT_EQ(f.m_d3D.GetTexturedImageCount(), 1u);
    f.m_d3D.ReleaseAll();
    // ReleaseAll also clears the pointer held by the image, so b is not left with textures that
    // are gone.
    EXPECT_EQ(b.m_d3DData, nullptr);
    EXPECT_EQ(f.m_d3D.GetTexturedImageCount(), 0u);
}

TEST(D3DTextureLifeTest, ImageWithoutApplicationTakesItselfOutOfTheSetWhenItDies)
{
    D3DFixture f(8, 8);
    {
        // The inner block makes the image die before the fixture. With no application to go
        // through, it must still leave the set, or ReleaseAll would reach a destroyed object.
        MemoryImage loose(nullptr);
        MakeImage(loose, 4, 4, [](int32_t, int32_t) { return 0xFF000000u; });
        ASSERT_TRUE(f.m_d3D.PrepareImage(&loose));
        EXPECT_EQ(f.m_d3D.GetTexturedImageCount(), 1u);
    }
    EXPECT_EQ(f.m_d3D.GetTexturedImageCount(), 0u);
    f.m_d3D.ReleaseAll(); // nothing left to touch
}

TEST(D3DTextureLifeTest, TexturesThatCannotBeMadeLeaveNothingToDrawAndAreTriedAgain)
{
    D3DFixture f(8, 8);
    MemoryImage image(&f.m_app);
    MakeImage(image, 4, 4, [](int32_t, int32_t) { return 0xFFFFFFFFu; });
    swdev::GetSoftwareDeviceSettings().failCreateTexture = true;
    EXPECT_FALSE(f.m_d3D.PrepareImage(&image));
    // The ImageTextures record exists even after the failure; the None format marks it as having
    // nothing to draw.
    EXPECT_EQ(TexturesOf(image)->m_format, PixelFormat_None);
    EXPECT_TRUE(gDirect3DFailureText.empty());
    swdev::GetSoftwareDeviceSettings().failCreateTexture = false;
    // The same image succeeds without BitsChanged, so a failed attempt is not remembered as up to
    // date.
    EXPECT_TRUE(f.m_d3D.PrepareImage(&image));
}

} // namespace
} // namespace Vyrn
