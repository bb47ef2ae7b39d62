#include "render/DDImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/DisplayTestSupport.h"
#include "render/Graphics.h"

namespace {

using VyrnTest::DisplayFixture;
using VyrnTest::PixelFormat;
using VyrnTest::SurfaceAt;
using Vyrn::DDImage;
using Vyrn::Rect;

class DDImageTest : public DisplayFixture {
protected:
    static plat::DDCOLORKEY KeyOf(DDImage& image)
    {
        plat::DDCOLORKEY key;
        EXPECT_EQ(image.m_pSurface->GetColorKey(plat::DDCKEY_SRCBLT, &key), plat::DD_OK);
        return key;
    }
};

// Each format keeps the top bits of each channel on the way in and reads them back with low bits 0.
TEST_F(DDImageTest, PixelsConvertIntoEachFormatAndBack)
{
    struct Case {
        const char* name;
        plat::DDPIXELFORMAT format;
        uint32_t in;
        uint32_t surface;
        uint32_t back;
    };
    const Case cases[] = {
        {"X8R8G8B8", PixelFormat(32, 0xFF0000, 0xFF00, 0xFF), 0xFF123456, 0x00123456, 0xFF123456},
        {"X8B8G8R8", PixelFormat(32, 0xFF, 0xFF00, 0xFF0000), 0xFF123456, 0x00563412, 0xFF123456},
        {"R5G6B5 white", PixelFormat(16, 0xF800, 0x07E0, 0x001F), 0xFFFFFFFF, 0xFFFF, 0xFFF8FCF8},
        {"R5G6B5 red", PixelFormat(16, 0xF800, 0x07E0, 0x001F), 0xFFFF0000, 0xF800, 0xFFF80000},
        {"R5G6B5 mixed", PixelFormat(16, 0xF800, 0x07E0, 0x001F), 0xFF8CC63F, (17u << 11) | (49u << 5) | 7u,
         0xFF88C438},
        {"X1R5G5B5", PixelFormat(16, 0x7C00, 0x03E0, 0x001F), 0xFF8CC63F, (17u << 10) | (24u << 5) | 7u, 0xFF88C038},
        {"B5G6R5", PixelFormat(16, 0x001F, 0x07E0, 0xF800), 0xFF8CC63F, 17u | (49u << 5) | (7u << 11), 0xFF88C438},
        {"X4R4G4B4", PixelFormat(16, 0x0F00, 0x00F0, 0x000F), 0xFF8CC63F, 0x8C3, 0xFF80C030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitOn(c.format);
        DDImage image(m_display.get());
        std::vector<uint32_t> bits(6 * 3, c.in);
        image.SetBits(bits.data(), 6, 3);
        ASSERT_TRUE(image.CreateSurfaceFromBits());
        EXPECT_TRUE(image.m_bWantSurface);
        EXPECT_EQ(SurfaceAt(image, 5, 2), c.surface);
        // The surface becomes the only copy: the bits come back from it.
        image.DeleteMemoryCopies();
        ASSERT_NE(image.GetBits(), nullptr);
        EXPECT_EQ(image.GetBits()[17], c.back);
        EXPECT_EQ(image.GetBits()[18], Vyrn::MEMORYIMAGE_GUARD_WORD);
    }
}

TEST_F(DDImageTest, TranslucentImageNeverGetsASurface)
{
    InitOn(PixelFormat(32, 0xFF0000, 0xFF00, 0xFF));
    DDImage image(m_display.get());
    std::vector<uint32_t> bits(4, 0xFF000000);
    bits[2] = 0x80FFFFFF;
    image.SetBits(bits.data(), 2, 2);
    EXPECT_FALSE(image.CreateSurfaceFromBits());
    EXPECT_FALSE(image.LockSurface());
    EXPECT_FALSE(image.HasSurface());
    EXPECT_FALSE(image.m_bWantSurface);
    EXPECT_EQ(image.GetBits()[2], 0x80FFFFFFu);
}

// Transparent pixels become a source colour key that no visible pixel uses.
TEST_F(DDImageTest, TransparencyBecomesAColourKey)
{
    struct Case {
        const char* name;
        plat::DDPIXELFORMAT format;
        std::vector<uint32_t> bits;
        uint32_t key;
        std::vector<uint32_t> surface;
    };
    const plat::DDPIXELFORMAT f565 = PixelFormat(16, 0xF800, 0x07E0, 0x001F);
    const plat::DDPIXELFORMAT f32 = PixelFormat(32, 0xFF0000, 0xFF00, 0xFF);
    const Case cases[] = {
        // Every pixel transparent: all become the first one's value, which is the key.
        {"all transparent 565", f565, {0x00FF0000, 0x0000FF00, 0x000000FF}, 0xF800, {0xF800, 0xF800, 0xF800}},
        // Black candidate collides with opaque black: the lowest value no visible pixel uses.
        {"black on black 565", f565, {0xFF000000, 0x00000000, 0xFF000000}, 1, {0, 1, 0}},
        {"black and blue 565", f565, {0xFF000000, 0x00000000, 0xFF000008}, 2, {0, 2, 1}},
        // 32 bits: the key is the first transparent pixel's whole value, written as it is.
        {"no collision 32", f32, {0xFF102030, 0x00123456, 0x00FFFFFF}, 0x00123456, {0x102030, 0x123456, 0x123456}},
        {"collision 32", f32, {0xFF000000, 0x00000000, 0xFF000001}, 2, {0, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitOn(c.format);
        DDImage image(m_display.get());
        image.SetBits(c.bits.data(), static_cast<int32_t>(c.bits.size()), 1);
        ASSERT_TRUE(image.HasTrans());
        ASSERT_TRUE(image.CreateSurfaceFromBits());
        EXPECT_EQ(KeyOf(image).dwColorSpaceLowValue, c.key);
        EXPECT_EQ(KeyOf(image).dwColorSpaceHighValue, c.key);
        for (size_t i = 0; i < c.surface.size(); ++i)
            EXPECT_EQ(SurfaceAt(image, static_cast<int32_t>(i), 0), c.surface[i]) << i;
    }
}

// A canvas made by Create has no bits: a 16-bit surface still takes key 0, a 32-bit one none.
TEST_F(DDImageTest, CanvasWithoutBitsGetsASurfaceAsDirectDrawGivesIt)
{
    InitOn(PixelFormat(16, 0xF800, 0x07E0, 0x001F));
    DDImage canvas(m_display.get());
    canvas.Create(5, 4);
    ASSERT_TRUE(canvas.CreateSurfaceFromBits());
    EXPECT_EQ(KeyOf(canvas).dwColorSpaceLowValue, 0u);

    InitOn(PixelFormat(32, 0xFF0000, 0xFF00, 0xFF));
    DDImage canvas32(m_display.get());
    canvas32.Create(5, 4);
    ASSERT_TRUE(canvas32.CreateSurfaceFromBits());
    plat::DDCOLORKEY key;
    EXPECT_EQ(canvas32.m_pSurface->GetColorKey(plat::DDCKEY_SRCBLT, &key), plat::DDERR_NOTFOUND);
}

TEST_F(DDImageTest, LockIsCountedAndOnlyTheOutermostPairReachesTheSurface)
{
    InitOn(PixelFormat(32, 0xFF0000, 0xFF00, 0xFF));
    DDImage image(m_display.get());
    VyrnTest::Fill(image, 4, 4, 0xFF336699);
    EXPECT_FALSE(image.UnlockSurface()); // nothing to unlock
    ASSERT_TRUE(image.LockSurface());
    ASSERT_TRUE(image.m_pSurface->IsLocked());
    void* pixels = image.m_LockDesc.lpSurface;
    ASSERT_TRUE(image.LockSurface());
    EXPECT_EQ(image.m_nLockCount, 2);
    EXPECT_EQ(image.m_LockDesc.lpSurface, pixels);
    EXPECT_TRUE(image.UnlockSurface());
    EXPECT_TRUE(image.m_pSurface->IsLocked());
    EXPECT_TRUE(image.UnlockSurface());
    EXPECT_FALSE(image.m_pSurface->IsLocked());
    EXPECT_EQ(image.m_nLockCount, 0);

    // A failed lock leaves the count alone.
    image.m_pSurface->MarkLost();
    EXPECT_FALSE(image.LockSurface());
    EXPECT_EQ(image.m_nLockCount, 0);
}

// Which copy of the pixels is current through the memory operations.
TEST_F(DDImageTest, MemoryCopiesFollowEveryChange)
{
    InitOn(PixelFormat(32, 0xFF0000, 0xFF00, 0xFF));
    DDImage image(m_display.get());
    VyrnTest::Fill(image, 3, 2, 0xFF0000FF);
    ASSERT_TRUE(image.CreateSurfaceFromBits());

    // Changing the bits drops the surface without reading it.
    std::vector<uint32_t> green(6, 0xFF00FF00);
    image.SetBits(green.data(), 3, 2);
    EXPECT_FALSE(image.HasSurface());
    const int32_t changes = image.m_bitsChangedCount;

    // The surface as the only copy survives its release: it is read back first.
    ASSERT_TRUE(image.CreateSurfaceFromBits());
    image.DeleteMemoryCopies();
    image.ReleaseSurface();
    EXPECT_FALSE(image.HasSurface());
    ASSERT_NE(image.mBits, nullptr);
    EXPECT_EQ(image.mBits[5], 0xFF00FF00u);

    // Same memory kind: nothing happens; the other kind keeps the pixels in the bits, drops the surface.
    ASSERT_TRUE(image.CreateSurfaceFromBits());
    image.SetVideoMemory(false);
    EXPECT_TRUE(image.HasSurface());
    image.DeleteMemoryCopies();
    image.SetVideoMemory(true);
    EXPECT_FALSE(image.HasSurface());
    EXPECT_EQ(image.mBits[0], 0xFF00FF00u);
    ASSERT_TRUE(image.CreateSurfaceFromBits());
    plat::DDSURFACEDESC desc;
    desc.dwSize = plat::kDDSurfaceDescSize;
    ASSERT_EQ(image.m_pSurface->GetSurfaceDesc(&desc), plat::DD_OK);
    EXPECT_TRUE(desc.ddsCaps.dwCaps & plat::DDSCAPS_VIDEOMEMORY);
    EXPECT_EQ(image.m_bitsChangedCount, changes);

    // Create forgets the pixels and the surface.
    image.Create(7, 1);
    EXPECT_FALSE(image.HasSurface());
    EXPECT_EQ(image.m_width, 7);
    EXPECT_EQ(image.mBits, nullptr);
}

TEST_F(DDImageTest, PurgingKeepsOnlyTheSurfaceAndMemoryOptionsRemakeIt)
{
    InitOn(PixelFormat(16, 0xF800, 0x07E0, 0x001F));
    DDImage image(m_display.get());
    VyrnTest::Fill(image, 4, 4, 0xFFF80000);
    ASSERT_TRUE(image.CreateSurfaceFromBits());
    image.PurgeBits();
    EXPECT_TRUE(image.m_purgeBits);
    EXPECT_TRUE(image.HasSurface());
    EXPECT_EQ(image.mBits, nullptr);

    // A display change: the native data goes, the surface is read back first.
    image.DeleteNativeData();
    EXPECT_FALSE(image.HasSurface());
    ASSERT_NE(image.mBits, nullptr);
    EXPECT_EQ(image.mBits[3], 0xFFF80000u);

    // After the display is made again the options bring the purged surface back.
    image.ApplyMemoryOptions();
    EXPECT_TRUE(image.HasSurface());
    EXPECT_EQ(image.mBits, nullptr);
    EXPECT_EQ(SurfaceAt(image, 1, 1), 0xF800u);

    // Without a wanted surface purging falls back to the memory image's display-format copy.
    DDImage plain(m_display.get());
    VyrnTest::Fill(plain, 2, 2, 0xFF00FF00);
    plain.PurgeBits();
    EXPECT_FALSE(plain.HasSurface());
    EXPECT_EQ(plain.mBits, nullptr);
    EXPECT_NE(plain.m_nativeAlphaData, nullptr);
}

TEST_F(DDImageTest, ScreenImageKeepsItsSurfaceThroughTheMemoryOperations)
{
    InitOn(PixelFormat(32, 0xFF0000, 0xFF00, 0xFF));
    DDImage* screen = m_display->m_pScreenImage;
    plat::DirectDrawSurface* surface = screen->m_pSurface;
    screen->DeleteNativeData();
    screen->DeleteExtraBuffers();
    screen->PurgeBits();
    EXPECT_EQ(screen->m_pSurface, surface);
    EXPECT_FALSE(screen->m_purgeBits);

    // A surface marked no-lock cannot be read back.
    screen->m_bNoLock = true;
    screen->DeleteMemoryCopies();
    EXPECT_EQ(screen->GetBits(), nullptr);
    screen->m_bNoLock = false;
    EXPECT_NE(screen->GetBits(), nullptr);
}

TEST_F(DDImageTest, SurfaceThatCannotBeMadeLeavesTheBits)
{
    InitOn(PixelFormat(32, 0xFF0000, 0xFF00, 0xFF));
    plat::DirectDrawTestConfig config;
    config.failSurfaceCaps = plat::DDSCAPS_SYSTEMMEMORY;
    config.failSurfaceWidth = 9;
    plat::SetDirectDrawTestConfig(config);
    DDImage image(m_display.get());
    VyrnTest::Fill(image, 9, 2, 0xFF445566);
    EXPECT_FALSE(image.CreateSurfaceFromBits());
    EXPECT_FALSE(image.HasSurface());
    EXPECT_TRUE(image.m_bWantSurface);
    EXPECT_EQ(image.GetBits()[0], 0xFF445566u);
    // Nothing is drawn onto it, and its bits stay current.
    Vyrn::MemoryImage red;
    VyrnTest::Fill(red, 2, 2, 0xFFFF0000);
    Vyrn::Graphics(&image).DrawImage(&red, 0, 0);
    EXPECT_EQ(image.GetBits()[0], 0xFF445566u);
}

TEST_F(DDImageTest, TextGoesStraightOntoTheSurface)
{
    InitOn(PixelFormat(32, 0xFF0000, 0xFF00, 0xFF));
    DDImage image(m_display.get());
    VyrnTest::Fill(image, 8, 8, 0xFF000000);
    ASSERT_TRUE(image.CreateSurfaceFromBits());
    plat::TextSurface dc;
    ASSERT_TRUE(image.GetSurfaceDC(dc));
    EXPECT_EQ(dc.m_width, 8);
    EXPECT_EQ(dc.m_bytesPerPixel, 4);
    static_cast<uint32_t*>(dc.mBits)[0] = 0x00ABCDEF;
    image.ReleaseSurfaceDC();
    image.DeleteMemoryCopies();
    EXPECT_EQ(image.GetBits()[0], 0xFFABCDEFu);
    EXPECT_FALSE(image.Is3DDrawSurface());
    EXPECT_FALSE(image.TryFillPolygon3D(nullptr, 0, nullptr, Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL, 0, 0, 0));
}

// ---- Straight blits onto the surface ----

TEST_F(DDImageTest, OpaqueBlitsCopyNativeValuesAndDropTheMemoryCopies)
{
    for (const plat::DDPIXELFORMAT& format :
         {PixelFormat(32, 0xFF0000, 0xFF00, 0xFF), PixelFormat(16, 0xF800, 0x07E0, 0x001F)}) {
        SCOPED_TRACE(format.dwRGBBitCount);
        InitOn(format);
        DDImage canvas(m_display.get());
        VyrnTest::Fill(canvas, 6, 6, 0xFF000000);
        Vyrn::MemoryImage picture;
        std::vector<uint32_t> bits = {0xFFFF0000, 0x00000000, 0xFF0000FF, 0xFFFFFFFF};
        picture.SetBits(bits.data(), 2, 2);
        canvas.Blt(&picture, 1, 2, Rect(0, 0, 2, 2), Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL);
        EXPECT_TRUE(picture.m_drawn);
        EXPECT_EQ(canvas.mBits, nullptr);
        const uint32_t* out = canvas.GetBits();
        const uint32_t white = format.dwRGBBitCount == 16 ? 0xFFF8FCF8 : 0xFFFFFFFF;
        EXPECT_EQ(out[2 * 6 + 1], 0xFFFF0000u & (format.dwRGBBitCount == 16 ? 0xFFF8FCF8 : 0xFFFFFFFF));
        EXPECT_EQ(out[2 * 6 + 2], 0xFF000000u); // transparent: left alone
        EXPECT_EQ(out[3 * 6 + 1], format.dwRGBBitCount == 16 ? 0xFF0000F8u : 0xFF0000FFu);
        EXPECT_EQ(out[3 * 6 + 2], white);
        EXPECT_EQ(out[0], 0xFF000000u);
    }
}

// R5G6B5, alpha 128 in white onto white: (256 - 128) >> 3 = 16 keeps half of each field (0x7BEF),
// and the premultiplied source is added.
TEST_F(DDImageTest, TranslucentPixelsBlendThroughTheAlphaRuns)
{
    InitOn(PixelFormat(16, 0xF800, 0x07E0, 0x001F));
    DDImage canvas(m_display.get());
    VyrnTest::Fill(canvas, 4, 1, 0xFFFFFFFF);
    Vyrn::MemoryImage picture;
    std::vector<uint32_t> bits = {0x80000000, 0x80FFFFFF, 0x00FFFFFF, 0xFF00FF00};
    picture.SetBits(bits.data(), 4, 1);
    canvas.Blt(&picture, 0, 0, Rect(0, 0, 4, 1), Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL);
    EXPECT_EQ(SurfaceAt(canvas, 0, 0), 0x7BEFu);
    // White at alpha 128 premultiplies to (255 x 129) >> 8 = 128 per channel: 16, 32, 16.
    EXPECT_EQ(SurfaceAt(canvas, 1, 0), 0x7BEFu + ((16u << 11) | (32u << 5) | 16u));
    EXPECT_EQ(SurfaceAt(canvas, 2, 0), 0xFFFFu);
    EXPECT_EQ(SurfaceAt(canvas, 3, 0), 0x07E0u);

    // A colour of alpha 0 leaves everything as it was.
    canvas.Blt(&picture, 0, 0, Rect(0, 0, 4, 1), Vyrn::Color{10, 200, 30, 0}, Vyrn::DRAWMODE_NORMAL);
    EXPECT_EQ(SurfaceAt(canvas, 3, 0), 0x07E0u);
    EXPECT_EQ(SurfaceAt(canvas, 0, 0), 0x7BEFu);
}

TEST_F(DDImageTest, AdditiveBlitsSaturateAndSkipBlackRuns)
{
    InitOn(PixelFormat(16, 0xF800, 0x07E0, 0x001F));
    DDImage canvas(m_display.get());
    std::vector<uint32_t> start = {0xFFFFFFFF, 0xFF808080};
    canvas.SetBits(start.data(), 2, 1);
    Vyrn::MemoryImage picture;
    std::vector<uint32_t> bits = {0xFFFFFFFF, 0xFF000000};
    picture.SetBits(bits.data(), 2, 1);
    canvas.Blt(&picture, 0, 0, Rect(0, 0, 2, 1), Vyrn::gColorWhite, Vyrn::DRAWMODE_ADDITIVE);
    EXPECT_EQ(SurfaceAt(canvas, 0, 0), 0xFFFFu);
    EXPECT_EQ(SurfaceAt(canvas, 1, 0), (16u << 11) | (32u << 5) | 16u);
    EXPECT_EQ(canvas.m_nLockCount, 0);
}

TEST_F(DDImageTest, OpaqueDirectDrawSourceUsesDirectDrawsBlitWithItsColourKey)
{
    InitOn(PixelFormat(32, 0xFF0000, 0xFF00, 0xFF));
    DDImage canvas(m_display.get());
    VyrnTest::Fill(canvas, 4, 1, 0xFF111111);
    canvas.SetVideoMemory(true);
    DDImage sprite(m_display.get());
    std::vector<uint32_t> bits = {0xFFAA0000, 0x00000000};
    sprite.SetBits(bits.data(), 2, 1);
    sprite.SetVideoMemory(true);
    ASSERT_TRUE(sprite.CreateSurfaceFromBits());
    // Inside an outer lock the blit still happens; the lock is taken again afterwards.
    ASSERT_TRUE(canvas.LockSurface());
    canvas.Blt(&sprite, 1, 0, Rect(0, 0, 2, 1), Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL);
    EXPECT_TRUE(canvas.m_pSurface->IsLocked());
    canvas.UnlockSurface();
    EXPECT_EQ(SurfaceAt(canvas, 1, 0), 0xAA0000u);
    EXPECT_EQ(SurfaceAt(canvas, 2, 0), 0x111111u); // the key's pixel left alone
    // The sprite keeps its memory copies.
    EXPECT_NE(sprite.mBits, nullptr);

    // A video-memory source onto a system-memory destination goes through software.
    DDImage systemCanvas(m_display.get());
    VyrnTest::Fill(systemCanvas, 4, 1, 0xFF111111);
    ASSERT_TRUE(systemCanvas.CreateSurfaceFromBits());
    systemCanvas.Blt(&sprite, 0, 0, Rect(0, 0, 2, 1), Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL);
    EXPECT_EQ(SurfaceAt(systemCanvas, 0, 0), 0xFFAA0000u); // native value with its alpha byte
    EXPECT_EQ(SurfaceAt(systemCanvas, 1, 0), 0x111111u);
}

TEST_F(DDImageTest, DestinationWithAlphaOfItsOwnDrawsIntoItsBits)
{
    InitOn(PixelFormat(32, 0xFF0000, 0xFF00, 0xFF));
    DDImage canvas(m_display.get());
    VyrnTest::Fill(canvas, 2, 1, 0x00000000);
    Vyrn::MemoryImage picture;
    VyrnTest::Fill(picture, 1, 1, 0xFF00FF00);
    canvas.Blt(&picture, 1, 0, Rect(0, 0, 1, 1), Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL);
    Vyrn::MemoryImage reference;
    VyrnTest::Fill(reference, 2, 1, 0x00000000);
    reference.Blt(&picture, 1, 0, Rect(0, 0, 1, 1), Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL);
    EXPECT_FALSE(canvas.HasSurface());
    EXPECT_EQ(canvas.GetBits()[1], reference.GetBits()[1]);
    EXPECT_EQ(canvas.GetBits()[1] >> 24, 0xFFu);
    EXPECT_EQ(canvas.GetBits()[0], 0x00000000u);
}

} // namespace
