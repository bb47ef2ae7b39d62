#include "platform/DirectDraw.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <functional>
#include <string>
#include <new>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/Window.h"
#include "swraster/RowBands.h"
#include "swraster/SpanVectors.h"

namespace {

using namespace plat;

class DirectDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDirectDrawTestConfig();
        SetDesktopSizeOverride(200, 100);
        ASSERT_EQ(DirectDrawCreate(nullptr, &m_dD, nullptr), DD_OK);
        ASSERT_EQ(m_dD->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    }
    void TearDown() override
    {
        if (m_dD)
            m_dD->Release();
        ResetDirectDrawTestConfig();
        SetDesktopSizeOverride(0, 0);
        EXPECT_EQ(LiveDirectDrawObjects(), 0);
    }

    DirectDrawSurface* Offscreen(uint32_t w, uint32_t h, uint32_t caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY)
    {
        DDSURFACEDESC2 desc;
        desc.dwSize = kDDSurfaceDesc2Size;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = w;
        desc.dwHeight = h;
        desc.ddsCaps.dwCaps = caps;
        DirectDrawSurface* s = nullptr;
        EXPECT_EQ(m_dD->CreateSurface(&desc, &s, nullptr), DD_OK);
        return s;
    }
    // Writes (or reads) pixel values row by row through a lock.
    static void Put(DirectDrawSurface* s, const std::vector<uint32_t>& values)
    {
        DDSURFACEDESC desc;
        desc.dwSize = kDDSurfaceDescSize;
        ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        const uint32_t bytes = desc.ddpfPixelFormat.dwRGBBitCount / 8;
        for (size_t i = 0; i < values.size(); ++i) {
            auto* p = static_cast<uint8_t*>(desc.lpSurface) + (i / desc.dwWidth) * desc.lPitch + (i % desc.dwWidth) * bytes;
            std::memcpy(p, &values[i], bytes);
        }
        s->Unlock(nullptr);
    }
    static std::vector<uint32_t> Get(DirectDrawSurface* s)
    {
        DDSURFACEDESC desc;
        desc.dwSize = kDDSurfaceDescSize;
        EXPECT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
        const uint32_t bytes = desc.ddpfPixelFormat.dwRGBBitCount / 8;
        std::vector<uint32_t> out(desc.dwWidth * desc.dwHeight, 0);
        for (size_t i = 0; i < out.size(); ++i) {
            auto* p = static_cast<uint8_t*>(desc.lpSurface) + (i / desc.dwWidth) * desc.lPitch + (i % desc.dwWidth) * bytes;
            std::memcpy(&out[i], p, bytes);
        }
        s->Unlock(nullptr);
        return out;
    }

    // The windowed primary surface (the desktop) with a clipper on the window, as the display makes it.
    void OpenWindowedPrimary(HWND window, DirectDrawSurface*& primary)
    {
        DDSURFACEDESC2 desc;
        desc.dwSize = kDDSurfaceDesc2Size;
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        ASSERT_EQ(m_dD->CreateSurface(&desc, &primary, nullptr), DD_OK);
        DirectDrawClipper* clipper = nullptr;
        ASSERT_EQ(m_dD->CreateClipper(0, &clipper, nullptr), DD_OK);
        ASSERT_EQ(clipper->SetHWnd(0, window), DD_OK);
        ASSERT_EQ(primary->SetClipper(clipper), DD_OK);
        clipper->Release();
    }

    // A display whose modes really switch depth.
    static void EmulateModeDepth()
    {
        DirectDrawTestConfig config;
        config.emulateModeDepth = true;
        SetDirectDrawTestConfig(config);
    }
    // The description of a primary surface with one back buffer to flip with.
    static DDSURFACEDESC2 FlippingPrimary()
    {
        DDSURFACEDESC2 desc;
        desc.dwSize = kDDSurfaceDesc2Size;
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.dwBackBufferCount = 1;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        return desc;
    }

    // A full-screen window of 200 x 100 (or the size given, the desktop's) in a mode of that depth (with
    // the masks given, red, green, blue), its flipping primary and back buffer.
    struct FlipScreen {
        HWND window = nullptr;
        DirectDrawSurface* primary = nullptr;
        DirectDrawSurface* backBuffer = nullptr;
    };
    void OpenFlipScreen(const char* title, uint32_t bits, FlipScreen& s, int32_t width = 200, int32_t height = 100,
                        const uint32_t* masks = nullptr)
    {
        DirectDrawTestConfig config;
        config.emulateModeDepth = true;
        if (masks)
            std::copy(masks, masks + 3, bits == 16 ? config.mode16Masks : config.mode32Masks);
        SetDirectDrawTestConfig(config);
        s.window = CreateBareWindow(title, 0, 0, width, height, true);
        ASSERT_NE(s.window, nullptr);
        SetPresentCapture(s.window, true);
        ASSERT_EQ(m_dD->SetCooperativeLevel(s.window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
        ASSERT_EQ(m_dD->SetDisplayMode(static_cast<uint32_t>(width), static_cast<uint32_t>(height), bits), DD_OK);
        DDSURFACEDESC2 desc = FlippingPrimary();
        ASSERT_EQ(m_dD->CreateSurface(&desc, &s.primary, nullptr), DD_OK);
        DDSCAPS back;
        back.dwCaps = DDSCAPS_BACKBUFFER;
        ASSERT_EQ(s.primary->GetAttachedSurface(&back, &s.backBuffer), DD_OK);
    }
    void CloseFlipScreen(FlipScreen& s)
    {
        if (s.backBuffer)
            s.backBuffer->Release();
        if (s.primary)
            s.primary->Release();
        EXPECT_EQ(m_dD->SetCooperativeLevel(s.window, DDSCL_NORMAL), DD_OK);
        DestroyBareWindow(s.window);
    }

    DirectDraw* m_dD = nullptr;
};

TEST_F(DirectDrawTest, SurfacesTakeTheDisplaysFormatAndAPaddedPitch)
{
    DirectDrawSurface* s = Offscreen(3, 2);
    DDSURFACEDESC desc;
    desc.dwSize = kDDSurfaceDescSize;
    ASSERT_EQ(s->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.dwWidth, 3u);
    EXPECT_EQ(desc.dwHeight, 2u);
    EXPECT_EQ(desc.lPitch, 12);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 32u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, 0xFF0000u);
    EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY);
    // A record of the wrong size is refused.
    desc.dwSize = 100;
    EXPECT_EQ(s->GetSurfaceDesc(&desc), DDERR_INVALIDPARAMS);
    s->Release();

    // A 16-bit desktop: rows of odd widths are padded to 4 bytes.
    DirectDrawTestConfig config;
    config.desktopFormat.dwRGBBitCount = 16;
    config.desktopFormat.dwRBitMask = 0xF800;
    config.desktopFormat.dwGBitMask = 0x07E0;
    config.desktopFormat.dwBBitMask = 0x001F;
    SetDirectDrawTestConfig(config);
    s = Offscreen(3, 2);
    desc.dwSize = kDDSurfaceDescSize;
    ASSERT_EQ(s->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.lPitch, 8);
    EXPECT_EQ(desc.ddpfPixelFormat.dwGBitMask, 0x07E0u);
    s->Release();

    // Without a size an off-screen surface cannot be made.
    DDSURFACEDESC2 bad;
    bad.dwSize = kDDSurfaceDesc2Size;
    bad.dwFlags = DDSD_CAPS;
    bad.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    DirectDrawSurface* none = nullptr;
    EXPECT_EQ(m_dD->CreateSurface(&bad, &none, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(none, nullptr);
}

TEST_F(DirectDrawTest, LockIsExclusiveAndBlitsWaitForIt)
{
    DirectDrawSurface* a = Offscreen(2, 2);
    DirectDrawSurface* b = Offscreen(2, 2);
    DDSURFACEDESC desc;
    desc.dwSize = kDDSurfaceDescSize;
    ASSERT_EQ(a->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(a->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(b->Blt(nullptr, a, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(a->Unlock(nullptr), DD_OK);
    EXPECT_EQ(a->Unlock(nullptr), DDERR_NOTLOCKED);
    EXPECT_EQ(b->Blt(nullptr, a, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    a->MarkLost();
    EXPECT_EQ(b->Blt(nullptr, a, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(a->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(a->Restore(), DD_OK);
    EXPECT_EQ(a->IsLost(), DD_OK);
    a->Release();
    b->Release();
}

TEST_F(DirectDrawTest, BlitCopiesStretchesAndSkipsTheSourceColourKey)
{
    DirectDrawSurface* src = Offscreen(2, 2);
    DirectDrawSurface* dst = Offscreen(4, 4);
    Put(src, {0x111111, 0x222222, 0x333333, 0x000000});
    Put(dst, std::vector<uint32_t>(16, 0xEEEEEE));
    DDBLTFX fx;
    fx.dwSize = kDDBltFxSize;

    // Doubled in both directions.
    RECT whole{0, 0, 4, 4};
    ASSERT_EQ(dst->Blt(&whole, src, nullptr, DDBLT_WAIT, &fx), DD_OK);
    std::vector<uint32_t> out = Get(dst);
    EXPECT_EQ(out, (std::vector<uint32_t>{0x111111, 0x111111, 0x222222, 0x222222, 0x111111, 0x111111, 0x222222,
                                          0x222222, 0x333333, 0x333333, 0, 0, 0x333333, 0x333333, 0, 0}));

    // With the source key black: black pixels leave the destination alone.
    Put(dst, std::vector<uint32_t>(16, 0xEEEEEE));
    DDCOLORKEY key;
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    RECT corner{1, 1, 3, 3};
    ASSERT_EQ(dst->Blt(&corner, src, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, &fx), DD_OK);
    out = Get(dst);
    EXPECT_EQ(out[5], 0x111111u);
    EXPECT_EQ(out[6], 0x222222u);
    EXPECT_EQ(out[9], 0x333333u);
    EXPECT_EQ(out[10], 0xEEEEEEu);
    EXPECT_EQ(out[0], 0xEEEEEEu);

    // Rectangles outside their surfaces are refused; the fx record must carry its size.
    RECT outside{3, 3, 5, 5};
    EXPECT_EQ(dst->Blt(&outside, src, nullptr, DDBLT_WAIT, &fx), DDERR_INVALIDRECT);
    EXPECT_EQ(dst->Blt(nullptr, src, &outside, DDBLT_WAIT, &fx), DDERR_INVALIDRECT);
    DDBLTFX unsized;
    EXPECT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, &unsized), DDERR_INVALIDPARAMS);
    src->Release();
    dst->Release();
}

TEST_F(DirectDrawTest, BlitBetweenFormatsMovesEachChannelsTopBits)
{
    DirectDrawSurface* src = Offscreen(1, 1);
    Put(src, {0x8CC63F});
    DDSURFACEDESC2 desc;
    desc.dwSize = kDDSurfaceDesc2Size;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = desc.dwHeight = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
    desc.ddpfPixelFormat.dwRGBBitCount = 16;
    desc.ddpfPixelFormat.dwRBitMask = 0xF800;
    desc.ddpfPixelFormat.dwGBitMask = 0x07E0;
    desc.ddpfPixelFormat.dwBBitMask = 0x001F;
    DirectDrawSurface* dst = nullptr;
    ASSERT_EQ(m_dD->CreateSurface(&desc, &dst, nullptr), DD_OK);
    ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Get(dst)[0], (17u << 11) | (49u << 5) | 7u);
    ASSERT_EQ(src->Blt(nullptr, dst, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Get(src)[0], 0x88C438u);
    src->Release();
    dst->Release();
}

// The pixel formats the display and its surfaces come in.
struct NamedFormat {
    const char* name;
    uint32_t bits, r, g, b;
};
constexpr NamedFormat kFormats[] = {{"X8R8G8B8", 32, 0xFF0000, 0xFF00, 0xFF},
                                    {"X8B8G8R8", 32, 0xFF, 0xFF00, 0xFF0000},
                                    {"R5G6B5", 16, 0xF800, 0x07E0, 0x001F},
                                    {"X1R5G5B5", 16, 0x7C00, 0x03E0, 0x001F}};

// A blit as a pixel-by-pixel loop computes it: each destination pixel reads the source pixel its place
// maps to, is left alone when that lies in the colour key, and has each channel's top bits moved.
struct ReferenceBlit {
    static uint32_t Move(uint32_t v, uint32_t from, uint32_t to)
    {
        if (!from || !to)
            return 0;
        const int fs = __builtin_ctz(from), ts = __builtin_ctz(to);
        const int fb = 32 - __builtin_clz(from >> fs), tb = 32 - __builtin_clz(to >> ts);
        uint32_t c = (v & from) >> fs;
        c = tb >= fb ? c << (tb - fb) : c >> (fb - tb);
        return (c << ts) & to;
    }
    // `dst` holds the destination's pixels before the blit (dstW wide); `key` is null without a key.
    static void Run(const std::vector<uint32_t>& src, int32_t srcW, const NamedFormat& sf, std::vector<uint32_t>& dst,
                    int32_t dstW, const NamedFormat& df, const RECT& s, const RECT& d, const RECT& drawn,
                    const DDCOLORKEY* key)
    {
        const bool same = sf.bits == df.bits && sf.r == df.r && sf.g == df.g && sf.b == df.b;
        const int64_t sw = s.right - s.left, sh = s.bottom - s.top, dw = d.right - d.left, dh = d.bottom - d.top;
        for (int32_t y = drawn.top; y < drawn.bottom; ++y)
            for (int32_t x = drawn.left; x < drawn.right; ++x) {
                const int64_t sy = s.top + ((y - d.top) * sh) / dh, sx = s.left + ((x - d.left) * sw) / dw;
                const uint32_t v = src[static_cast<size_t>(sy * srcW + sx)];
                if (key && v >= key->dwColorSpaceLowValue && v <= key->dwColorSpaceHighValue)
                    continue;
                dst[static_cast<size_t>(y) * dstW + x] =
                    same ? v : Move(v, sf.r, df.r) | Move(v, sf.g, df.g) | Move(v, sf.b, df.b);
            }
    }
};

// A pixel as the window shows it: each channel scaled to 8 bits.
uint32_t Widened(uint32_t v, const NamedFormat& f)
{
    const auto channel = [v](uint32_t mask) { return ((v & mask) >> __builtin_ctz(mask)) * 255u / (mask >> __builtin_ctz(mask)); };
    return channel(f.r) << 16 | channel(f.g) << 8 | channel(f.b);
}

// Pixels from a small set of values of the format (so that a key range catches some of them), the
// unused top bits of a 32-bit pixel set in some.
std::vector<uint32_t> PalettePixels(size_t count, const NamedFormat& f, uint32_t seed)
{
    const uint32_t palette[] = {0x00000000, 0x12345678, 0xFFFFFFFF, 0x80C0E0F0, 0x01020304, 0x7F7F7F7F, 0xDEADBEEF};
    std::vector<uint32_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t v = palette[(seed >> 24) % 7];
        out[i] = f.bits == 16 ? v & 0xFFFF : v;
    }
    return out;
}

// An offscreen surface of the format.
DirectDrawSurface* FormatSurface(DirectDraw* dd, const NamedFormat& f, uint32_t w, uint32_t h)
{
    DDSURFACEDESC2 desc;
    desc.dwSize = kDDSurfaceDesc2Size;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = w;
    desc.dwHeight = h;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
    desc.ddpfPixelFormat.dwRGBBitCount = f.bits;
    desc.ddpfPixelFormat.dwRBitMask = f.r;
    desc.ddpfPixelFormat.dwGBitMask = f.g;
    desc.ddpfPixelFormat.dwBBitMask = f.b;
    DirectDrawSurface* out = nullptr;
    EXPECT_EQ(dd->CreateSurface(&desc, &out, nullptr), DD_OK);
    return out;
}

TEST_F(DirectDrawTest, BlitsGiveThePixelByPixelResultForEveryFormatPair)
{
    auto surface = [&](const NamedFormat& f, uint32_t w, uint32_t h) { return FormatSurface(m_dD, f, w, h); };
    struct Shape {
        const char* name;
        RECT s, d;
    };
    // Source 23 x 17, destination 41 x 37 (odd widths: 16-bit rows end short of their pitch).
    const Shape shapes[] = {
        {"straight", {3, 2, 20, 15}, {10, 11, 27, 24}},
        {"one pixel", {22, 16, 23, 17}, {0, 0, 1, 1}},
        {"stretched up by 4 / 3", {0, 0, 15, 12}, {1, 2, 21, 18}},
        {"stretched up unevenly", {2, 1, 9, 6}, {0, 0, 41, 37}},
        {"shrunk", {0, 0, 23, 17}, {5, 5, 16, 13}},
        {"wider, lower", {4, 0, 10, 17}, {0, 30, 40, 37}},
    };
    for (const NamedFormat& sf : kFormats)
        for (const NamedFormat& df : kFormats)
            for (const Shape& shape : shapes)
                for (const bool keyed : {false, true}) {
                    SCOPED_TRACE(std::string(sf.name) + " onto " + df.name + ", " + shape.name +
                                 (keyed ? ", keyed" : ""));
                    DirectDrawSurface* src = surface(sf, 23, 17);
                    DirectDrawSurface* dst = surface(df, 41, 37);
                    const std::vector<uint32_t> from = PalettePixels(23 * 17, sf, 7);
                    std::vector<uint32_t> expected = PalettePixels(41 * 37, df, 11);
                    Put(src, from);
                    Put(dst, expected);
                    // The key is a range: the palette's values from 0x01020304 to 0x12345678 (or their
                    // low halves), the lowest and highest included.
                    DDCOLORKEY key;
                    key.dwColorSpaceLowValue = sf.bits == 16 ? 0x0304 : 0x01020304;
                    key.dwColorSpaceHighValue = sf.bits == 16 ? 0x5678 : 0x12345678;
                    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
                    ASSERT_EQ(dst->Blt(&shape.d, src, &shape.s, DDBLT_WAIT | (keyed ? DDBLT_KEYSRC : 0), nullptr), DD_OK);
                    ReferenceBlit::Run(from, 23, sf, expected, 41, df, shape.s, shape.d, shape.d, keyed ? &key : nullptr);
                    EXPECT_EQ(Get(dst), expected);
                    src->Release();
                    dst->Release();
                }
    // Within one surface, overlapping: every pixel is read before any is written.
    for (const NamedFormat& f : kFormats) {
        SCOPED_TRACE(std::string(f.name) + " onto itself");
        DirectDrawSurface* s = surface(f, 23, 17);
        std::vector<uint32_t> pixels = PalettePixels(23 * 17, f, 5);
        Put(s, pixels);
        const RECT from{0, 0, 12, 9}, to{3, 2, 21, 17};
        ASSERT_EQ(s->Blt(&to, s, &from, DDBLT_WAIT, nullptr), DD_OK);
        const std::vector<uint32_t> before = pixels;
        ReferenceBlit::Run(before, 23, f, pixels, 23, f, from, to, to, nullptr);
        EXPECT_EQ(Get(s), pixels);
        s->Release();
    }
}

// Whole rows stretched as the screen is (the full-screen picture onto a larger desktop, the window's
// onto a smaller one, by a hair either way, doubled, a part of a row up to its source's edge) give the
// pixel-by-pixel stretch, eight pixels at a time or one by one; every source pixel differs from its
// neighbours, so a column taken one off shows; in 32 and 16 bits.
TEST_F(DirectDrawTest, ScreenWideStretchesGiveThePixelByPixelRows)
{
    struct Shape {
        const char* name;
        uint32_t srcW, dstW;
        RECT s, d;
    };
    const Shape shapes[] = {
        {"1024 onto 1280", 1024, 1280, {0, 0, 1024, 3}, {0, 0, 1280, 4}},
        {"1024 onto 985", 1024, 985, {0, 0, 1024, 3}, {0, 0, 985, 2}},
        {"1024 onto 1023", 1024, 1023, {0, 0, 1024, 3}, {0, 0, 1023, 3}},
        {"1024 onto 1025", 1024, 1025, {0, 0, 1024, 3}, {0, 0, 1025, 3}},
        {"doubled", 1024, 2048, {0, 0, 1024, 3}, {0, 0, 2048, 6}},
        {"eight onto nine", 8, 9, {0, 0, 8, 3}, {0, 0, 9, 3}},
        {"a part, to its source's edge", 40, 70, {13, 1, 29, 3}, {3, 0, 69, 4}},
    };
    const bool vectors = Vyrn::SpanVectorsInUse();
    for (const NamedFormat& f : {kFormats[0], kFormats[2]}) {
        for (const bool eightAtATime : {true, false}) {
            Vyrn::UseSpanVectors(eightAtATime);
            for (const Shape& shape : shapes) {
                SCOPED_TRACE(std::string(f.name) + ", " + shape.name + (eightAtATime ? ", eight at a time" : ", one by one"));
                DirectDrawSurface* src = FormatSurface(m_dD, f, shape.srcW, 3);
                DirectDrawSurface* dst = FormatSurface(m_dD, f, shape.dstW, 6);
                std::vector<uint32_t> from(shape.srcW * 3);
                for (size_t i = 0; i < from.size(); ++i)
                    from[i] = static_cast<uint32_t>(i * 2654435761u) & (f.bits == 16 ? 0xFFFF : 0xFFFFFF);
                std::vector<uint32_t> expected = PalettePixels(shape.dstW * 6, f, 3);
                Put(src, from);
                Put(dst, expected);
                ASSERT_EQ(dst->Blt(&shape.d, src, &shape.s, DDBLT_WAIT, nullptr), DD_OK);
                ReferenceBlit::Run(from, static_cast<int32_t>(shape.srcW), f, expected, static_cast<int32_t>(shape.dstW), f,
                                   shape.s, shape.d, shape.d, nullptr);
                EXPECT_EQ(Get(dst), expected);
                src->Release();
                dst->Release();
            }
        }
    }
    Vyrn::UseSpanVectors(vectors);
}

// Full screen, the draw surface is stretched onto the back buffer to fill the desktop (or a part of it,
// with bars) and flipped: the front holds the pixel-by-pixel stretch every frame, in every format, the
// window shows it, and a frame that changed nothing leaves the picture as it was. Filling the desktop of
// 400 x 200, the rows are compared in bands on the cores; between the bars, on the caller's thread.
TEST_F(DirectDrawTest, StretchedFramesFlipToThePixelByPixelPicture)
{
    struct Case {
        const char* name;
        RECT d;
    };
    const Case places[] = {{"filling the desktop", {0, 0, 400, 200}}, {"between bars", {50, 0, 350, 200}}};
    SetDesktopSizeOverride(400, 200);
    for (const NamedFormat& f : kFormats)
        for (const Case& place : places) {
            SCOPED_TRACE(std::string(f.name) + ", " + place.name);
            const uint32_t masks[3] = {f.r, f.g, f.b};
            FlipScreen screen;
            OpenFlipScreen("stretched", f.bits, screen, 400, 200, masks);
            if (HasFatalFailure())
                return;
            DirectDrawSurface* draw = Offscreen(300, 150);
            std::vector<uint32_t> picture = PalettePixels(300 * 150, f, 3), shown(400 * 200, 0);
            const RECT whole{0, 0, 300, 150};
            auto frame = [&] {
                Put(draw, picture);
                ASSERT_EQ(screen.backBuffer->Blt(&place.d, draw, nullptr, DDBLT_WAIT, nullptr), DD_OK);
                ASSERT_EQ(screen.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
                ReferenceBlit::Run(picture, 300, f, shown, 400, f, whole, place.d, place.d, nullptr);
                EXPECT_EQ(Get(screen.primary), shown);
                std::vector<uint32_t> window;
                int32_t w = 0, h = 0;
                ASSERT_TRUE(ReadPresentedFrame(screen.window, window, w, h));
                ASSERT_EQ(window.size(), shown.size());
                for (size_t i = 0; i < shown.size(); i += 101)
                    EXPECT_EQ(window[i] & 0xFFFFFF, Widened(shown[i], f)) << i;
            };
            frame();
            // Rows 30 to 44 of the draw surface change; then a frame with no change; then one with the
            // first and last rows changed.
            const std::vector<uint32_t> other = PalettePixels(300 * 150, f, 9);
            std::copy(other.begin() + 30 * 300, other.begin() + 45 * 300, picture.begin() + 30 * 300);
            frame();
            frame();
            std::copy(other.begin(), other.begin() + 300, picture.begin());
            std::copy(other.end() - 300, other.end(), picture.end() - 300);
            frame();
            frame();
            draw->Release();
            CloseFlipScreen(screen);
        }
}

// In a window, the draw surface is blitted onto the desktop where the window's client area lies, as it
// is or scaled to the client area: the window gets only the rows that changed, and shows the whole
// pixel-by-pixel picture after every frame, in every desktop format, also when a frame changed nothing
// and when a lock's unlock names the rows written (a part of them, or none).
TEST_F(DirectDrawTest, WindowedFramesShowThePixelByPixelPicture)
{
    struct Case {
        const char* name;
        int32_t drawW, drawH;
    };
    const Case sizes[] = {{"as it is", 120, 60}, {"scaled", 90, 45}};
    for (const NamedFormat& f : kFormats)
        for (const Case& size : sizes) {
            SCOPED_TRACE(std::string(f.name) + ", " + size.name);
            DirectDrawTestConfig config;
            config.desktopFormat.dwRGBBitCount = f.bits;
            config.desktopFormat.dwRBitMask = f.r;
            config.desktopFormat.dwGBitMask = f.g;
            config.desktopFormat.dwBBitMask = f.b;
            SetDirectDrawTestConfig(config);
            HWND window = CreateBareWindow("windowed", 30, 20, 120, 60, false);
            ASSERT_NE(window, nullptr);
            SetPresentCapture(window, true);
            DirectDrawSurface* primary = nullptr;
            OpenWindowedPrimary(window, primary);
            if (HasFatalFailure())
                return;
            DirectDrawSurface* draw = Offscreen(static_cast<uint32_t>(size.drawW), static_cast<uint32_t>(size.drawH));
            const size_t count = static_cast<size_t>(size.drawW) * size.drawH;
            std::vector<uint32_t> picture = PalettePixels(count, f, 13), desktop(200 * 100, 0);
            const RECT whole{0, 0, size.drawW, size.drawH}, client{30, 20, 150, 80};
            auto frame = [&] {
                Put(draw, picture);
                ASSERT_EQ(primary->Blt(&client, draw, nullptr, DDBLT_WAIT, nullptr), DD_OK);
                ReferenceBlit::Run(picture, size.drawW, f, desktop, 200, f, whole, client, client, nullptr);
                EXPECT_EQ(Get(primary), desktop);
                std::vector<uint32_t> shown;
                int32_t w = 0, h = 0;
                ASSERT_TRUE(ReadPresentedFrame(window, shown, w, h));
                ASSERT_EQ(w, 120);
                ASSERT_EQ(h, 60);
                for (int32_t y = 0; y < 60; ++y)
                    for (int32_t x = 0; x < 120; ++x)
                        ASSERT_EQ(shown[static_cast<size_t>(y) * 120 + x] & 0xFFFFFF,
                                  Widened(desktop[static_cast<size_t>(y + 20) * 200 + x + 30], f))
                            << x << ", " << y;
            };
            frame();
            const std::vector<uint32_t> other = PalettePixels(count, f, 17);
            const size_t row = static_cast<size_t>(size.drawW);
            std::copy(other.begin() + 10 * row, other.begin() + 20 * row, picture.begin() + 10 * row);
            frame();
            frame();
            std::copy(other.end() - row, other.end(), picture.end() - row);
            frame();
            // Rows written through a lock whose unlock names them, as a software drawing says them: a part
            // of rows 30-32, then of the last row, then nothing.
            const RECT parts[] = {{size.drawW - 7, 30, size.drawW - 2, 33}, {0, size.drawH - 1, 3, size.drawH}, {5, 7, 5, 7}};
            for (const RECT& part : parts) {
                SCOPED_TRACE(part.top);
                DDSURFACEDESC desc;
                desc.dwSize = kDDSurfaceDescSize;
                ASSERT_EQ(draw->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
                for (int32_t y = part.top; y < part.bottom; ++y)
                    for (int32_t x = part.left; x < part.right; ++x) {
                        const size_t at = static_cast<size_t>(y) * row + static_cast<size_t>(x);
                        picture[at] = other[at] ^ (f.bits == 16 ? 0x5555u : 0x555555u);
                        std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * (f.bits / 8), &picture[at],
                                    f.bits / 8);
                    }
                ASSERT_EQ(draw->Unlock(&part), DD_OK);
                ASSERT_EQ(primary->Blt(&client, draw, nullptr, DDBLT_WAIT, nullptr), DD_OK);
                ReferenceBlit::Run(picture, size.drawW, f, desktop, 200, f, whole, client, client, nullptr);
                EXPECT_EQ(Get(primary), desktop);
            }
            frame();
            draw->Release();
            primary->Release();
            DestroyBareWindow(window);
        }
}

// A frame that differs from the picture shown in one pixel of a row, anywhere along it (either side of
// eight, sixteen, 32 and 256 pixels, the last), reaches the front and the window: on a flipping screen, whose
// back buffer still holds the picture before last, and on a windowed desktop; stretched up, shrunk by a
// hair and by more than half, straight; in 32 and 16 bits; eight at a time or one by one.
TEST_F(DirectDrawTest, APixelChangedAnywhereInARowReachesTheScreen)
{
    struct Shape {
        const char* name;
        int32_t drawW, screenW;
    };
    const Shape shapes[] = {{"1 straight", 1, 1},     {"7 onto 9", 7, 9},       {"8 straight", 8, 8},
                            {"9 onto 7", 9, 7},       {"15 onto 16", 15, 16},   {"16 onto 15", 16, 15},
                            {"17 straight", 17, 17},  {"52 onto 50", 52, 50},   {"48 onto 60", 48, 60},
                            {"70 onto 33", 70, 33},   {"120 straight", 120, 120}, {"300 straight", 300, 300}};
    constexpr int32_t kDrawH = 4, kScreenH = 5, kChangedRow = 2;
    const int32_t firstDiffering[] = {0, 6, 7, 8, 9, 15, 16, 17, 31, 32, 33, 255, 256, 257, 1000};
    const bool vectors = Vyrn::SpanVectorsInUse();
    for (const NamedFormat& f : {kFormats[0], kFormats[2]})
        for (const bool flipping : {true, false})
            for (const Shape& shape : shapes)
                for (const bool eightAtATime : {true, false}) {
                    SCOPED_TRACE(std::string(f.name) + (flipping ? ", flipping, " : ", windowed, ") + shape.name +
                                 (eightAtATime ? ", eight at a time" : ", one by one"));
                    Vyrn::UseSpanVectors(eightAtATime);
                    const uint32_t flip = f.bits == 16 ? 0xFFFFu : 0xFFFFFFu;
                    // The screen: the flipping primary of a desktop of the shape's size, or the desktop of
                    // 400 x 100 under a window of 320 x 60 at (30, 20), drawn in its top-left corner.
                    FlipScreen screen;
                    HWND window = nullptr;
                    DirectDrawSurface* primary = nullptr;
                    int32_t desktopW = 400;
                    RECT d{30, 20, 30 + shape.screenW, 20 + kScreenH};
                    if (flipping) {
                        SetDesktopSizeOverride(shape.screenW, kScreenH);
                        const uint32_t masks[3] = {f.r, f.g, f.b};
                        OpenFlipScreen("one pixel", f.bits, screen, shape.screenW, kScreenH, masks);
                        window = screen.window;
                        primary = screen.primary;
                        desktopW = shape.screenW;
                        d = RECT{0, 0, shape.screenW, kScreenH};
                    } else {
                        SetDesktopSizeOverride(400, 100);
                        ASSERT_EQ(m_dD->RestoreDisplayMode(), DD_OK);
                        DirectDrawTestConfig config;
                        config.desktopFormat = DDPIXELFORMAT{kDDPixelFormatSize, DDPF_RGB, 0, f.bits, f.r, f.g, f.b, 0};
                        SetDirectDrawTestConfig(config);
                        window = CreateBareWindow("one pixel", d.left, d.top, 320, 60, false);
                        ASSERT_NE(window, nullptr);
                        SetPresentCapture(window, true);
                        OpenWindowedPrimary(window, primary);
                    }
                    if (HasFatalFailure())
                        return;
                    const int32_t desktopH = flipping ? kScreenH : 100;
                    DirectDrawSurface* draw = FormatSurface(m_dD, f, static_cast<uint32_t>(shape.drawW), kDrawH);
                    const RECT whole{0, 0, shape.drawW, kDrawH};
                    std::vector<uint32_t> picture = PalettePixels(static_cast<size_t>(shape.drawW) * kDrawH, f, 3);
                    std::vector<uint32_t> expected(static_cast<size_t>(desktopW) * desktopH, 0);
                    auto frame = [&](const std::string& what) {
                        SCOPED_TRACE(what);
                        Put(draw, picture);
                        if (flipping) {
                            ASSERT_EQ(screen.backBuffer->Blt(&d, draw, nullptr, DDBLT_WAIT, nullptr), DD_OK);
                            ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
                        } else {
                            ASSERT_EQ(primary->Blt(&d, draw, nullptr, DDBLT_WAIT, nullptr), DD_OK);
                        }
                        ReferenceBlit::Run(picture, shape.drawW, f, expected, desktopW, f, whole, d, d, nullptr);
                        ASSERT_EQ(Get(primary), expected);
                        std::vector<uint32_t> shown;
                        int32_t w = 0, h = 0;
                        ASSERT_TRUE(ReadPresentedFrame(window, shown, w, h));
                        ASSERT_EQ(w, flipping ? shape.screenW : 320);
                        ASSERT_EQ(h, flipping ? kScreenH : 60);
                        for (int32_t y = 0; y < h; ++y)
                            for (int32_t x = 0; x < w; ++x)
                                ASSERT_EQ(shown[static_cast<size_t>(y * w + x)] & 0xFFFFFF,
                                          Widened(expected[static_cast<size_t>((y + d.top) * desktopW + x + d.left)], f))
                                    << x << ", " << y;
                    };
                    frame("the first picture");
                    for (uint32_t& v : picture)
                        v ^= flip;
                    frame("every pixel changed");
                    for (const int32_t at : firstDiffering) {
                        // The screen's pixel `at` (the last, past the row's end) takes its source column.
                        const int32_t x = std::min(at, shape.screenW - 1);
                        picture[static_cast<size_t>(kChangedRow * shape.drawW + x * shape.drawW / shape.screenW)] ^= flip;
                        frame("a pixel changed from " + std::to_string(x));
                    }
                    frame("nothing changed");
                    draw->Release();
                    if (flipping) {
                        CloseFlipScreen(screen);
                    } else {
                        primary->Release();
                        DestroyBareWindow(window);
                    }
                    if (HasFatalFailure()) {
                        Vyrn::UseSpanVectors(vectors);
                        return; // one case's failure is enough to read
                    }
                }
    Vyrn::UseSpanVectors(vectors);
}

// A drawing the software device holds back for its band threads: it writes one pixel when drawn.
struct HeldPixel {
    uint8_t* pixel;
    uint32_t value;
    static void Draw(const void* room, int32_t, int32_t)
    {
        const auto& h = *static_cast<const HeldPixel*>(room);
        std::memcpy(h.pixel, &h.value, 2);
    }
    // Held over the surface's first pixel, which the device finds as it does (a lock that keeps what
    // is held).
    static void Hold(DirectDrawSurface* s, uint32_t value)
    {
        DDSURFACEDESC desc;
        desc.dwSize = kDDSurfaceDescSize;
        ASSERT_EQ(s->LockForDevice(&desc), DD_OK);
        EXPECT_FALSE(s->IsLocked());
        new (Vyrn::HoldRows(0, 1, 1, &Draw, sizeof(HeldPixel))) HeldPixel{static_cast<uint8_t*>(desc.lpSurface), value};
    }
};

// Every way into a surface's pixels draws what the device holds back first, so that each sees the
// drawing, or lands over it; the device's own way in keeps it held.
TEST_F(DirectDrawTest, EveryWayIntoThePixelsDrawsWhatIsHeldFirst)
{
    EmulateModeDepth();
    FlipScreen screen;
    OpenFlipScreen("held", 16, screen);
    DirectDrawSurface* other = Offscreen(4, 4);
    Put(other, std::vector<uint32_t>(16, 0x07E0));
    struct Case {
        const char* name;
        std::function<uint32_t(DirectDrawSurface*)> in; // the first pixel as that way in leaves it
        uint32_t expected;
    };
    const Case cases[] = {
        {"a lock", [](DirectDrawSurface* s) { return Get(s)[0]; }, 0xF800},
        {"a device context",
         [](DirectDrawSurface* s) {
             TextSurface dc;
             EXPECT_EQ(s->GetDC(&dc), DD_OK);
             uint32_t v = 0;
             std::memcpy(&v, dc.mBits, 2);
             s->ReleaseDC(&dc);
             return v;
         },
         0xF800},
        {"a blit from it",
         [other](DirectDrawSurface* s) {
             const RECT part{0, 0, 4, 4};
             EXPECT_EQ(other->Blt(nullptr, s, &part, DDBLT_WAIT, nullptr), DD_OK);
             return Get(other)[0];
         },
         0xF800},
        {"a blit onto it",
         [other](DirectDrawSurface* s) {
             const RECT part{0, 0, 4, 4};
             Put(other, std::vector<uint32_t>(16, 0x001F));
             EXPECT_EQ(s->Blt(&part, other, nullptr, DDBLT_WAIT, nullptr), DD_OK);
             return Get(s)[0];
         },
         0x001F},
        {"a flip",
         [&screen](DirectDrawSurface*) {
             EXPECT_EQ(screen.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
             return Get(screen.primary)[0];
         },
         0xF800},
    };
    for (const Case& c : cases) {
        Put(screen.backBuffer, std::vector<uint32_t>(200 * 100, 0));
        HeldPixel::Hold(screen.backBuffer, 0xF800);
        EXPECT_TRUE(Vyrn::HoldsRows()) << c.name;
        EXPECT_EQ(c.in(screen.backBuffer), c.expected) << c.name;
        EXPECT_FALSE(Vyrn::HoldsRows()) << c.name;
    }
    // The end of a surface draws what is held into it while its pixels are still there.
    DirectDrawSurface* doomed = Offscreen(4, 4);
    HeldPixel::Hold(doomed, 0xF800);
    doomed->Release();
    EXPECT_FALSE(Vyrn::HoldsRows());
    other->Release();
    CloseFlipScreen(screen);
}

TEST_F(DirectDrawTest, FullScreenPrimaryFlipsWithItsBackBuffer)
{
    EmulateModeDepth();
    HWND window = CreateBareWindow("flip", 0, 0, 200, 100, true);
    ASSERT_NE(window, nullptr);
    SetPresentCapture(window, true);
    // The flipping primary needs the exclusive level, the display mode needs it too.
    EXPECT_EQ(m_dD->SetDisplayMode(200, 100, 16), DDERR_NOEXCLUSIVEMODE);
    DDSURFACEDESC2 desc = FlippingPrimary();
    DirectDrawSurface* primary = nullptr;
    EXPECT_EQ(m_dD->CreateSurface(&desc, &primary, nullptr), DDERR_NOEXCLUSIVEMODE);
    ASSERT_EQ(m_dD->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_TRUE(IsWindowFullScreen(window));
    ASSERT_EQ(m_dD->SetDisplayMode(200, 100, 16), DD_OK);
    ASSERT_EQ(m_dD->CreateSurface(&desc, &primary, nullptr), DD_OK);
    DirectDrawSurface* second = nullptr;
    EXPECT_EQ(m_dD->CreateSurface(&desc, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
    DDSCAPS back;
    back.dwCaps = DDSCAPS_BACKBUFFER;
    DirectDrawSurface* backBuffer = nullptr;
    ASSERT_EQ(primary->GetAttachedSurface(&back, &backBuffer), DD_OK);
    EXPECT_EQ(m_dD->DisplayFormat().dwRGBBitCount, 16u);

    Put(backBuffer, std::vector<uint32_t>(200 * 100, 0xF800));
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(Get(primary)[0], 0xF800u);
    EXPECT_EQ(Get(backBuffer)[0], 0u);
    std::vector<uint32_t> frame;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(ReadPresentedFrame(window, frame, w, h));
    EXPECT_EQ(w, 200);
    EXPECT_EQ(frame[50], 0xFF0000u);
    EXPECT_EQ(backBuffer->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);

    backBuffer->Release();
    primary->Release();
    ASSERT_EQ(m_dD->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    EXPECT_FALSE(IsWindowFullScreen(window));
    m_dD->Release();
    m_dD = nullptr;
    DestroyBareWindow(window);
}

// Presents after the first send only the rows a flip changed, or the rectangle a blit wrote: the window
// must show the whole new picture every time, in each depth.
TEST_F(DirectDrawTest, PresentsOfWhatChangedShowTheWholePicture)
{
    struct Case {
        uint32_t bits;
        uint32_t a, b, c; // three colours in the surface's format
        uint32_t shownA, shownB, shownC; // as the window shows them
    };
    for (const Case& k : {Case{32, 0x102030, 0xA0B0C0, 0x00FF00, 0x102030, 0xA0B0C0, 0x00FF00},
                          Case{16, 0xF800, 0x07E0, 0x001F, 0xFF0000, 0x00FF00, 0x0000FF}}) {
        SCOPED_TRACE(k.bits);
        FlipScreen screen;
        OpenFlipScreen("parts", k.bits, screen);
        if (HasFatalFailure())
            return;
        HWND window = screen.window;
        DirectDrawSurface* primary = screen.primary;
        DirectDrawSurface* backBuffer = screen.backBuffer;
        auto shown = [&] {
            std::vector<uint32_t> frame;
            int32_t w = 0, h = 0;
            EXPECT_TRUE(ReadPresentedFrame(window, frame, w, h));
            EXPECT_EQ(w, 200);
            return frame;
        };
        std::vector<uint32_t> picture(200 * 100, k.a);
        Put(backBuffer, picture);
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        EXPECT_EQ(shown(), std::vector<uint32_t>(200 * 100, k.shownA));
        // Rows 40 to 59 change, the rest stays.
        for (size_t i = 40 * 200; i < 60 * 200; ++i)
            picture[i] = k.b;
        Put(backBuffer, picture);
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        std::vector<uint32_t> expected(200 * 100, k.shownA);
        for (size_t i = 40 * 200; i < 60 * 200; ++i)
            expected[i] = k.shownB;
        EXPECT_EQ(shown(), expected);
        // The same picture again: nothing changes on screen.
        Put(backBuffer, picture);
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        EXPECT_EQ(shown(), expected);
        // A blit onto the front: its rectangle is what changed.
        DirectDrawSurface* patch = Offscreen(10, 5);
        Put(patch, std::vector<uint32_t>(50, k.c));
        RECT dest{185, 90, 195, 95};
        ASSERT_EQ(primary->Blt(&dest, patch, nullptr, DDBLT_WAIT, nullptr), DD_OK);
        for (int y = 90; y < 95; ++y)
            for (int x = 185; x < 195; ++x)
                expected[static_cast<size_t>(y) * 200 + x] = k.shownC;
        EXPECT_EQ(shown(), expected);
        patch->Release();
        CloseFlipScreen(screen);
    }
}

// The game's way to the screen: its draw surface blitted whole onto the back buffer, then a flip. The
// flip knows from the blits which rows differ from the picture shown and skips the rest; whatever
// else wrote to the back buffer or to the front in between, the front holds the draw surface's picture,
// the back buffer the one shown before, and the window shows the front.
TEST_F(DirectDrawTest, FlipsAfterBlitsFromTheDrawSurfaceShowItsPicture)
{
    for (const uint32_t bits : {32u, 16u}) {
        SCOPED_TRACE(bits);
        FlipScreen screen;
        OpenFlipScreen("flips", bits, screen);
        if (HasFatalFailure())
            return;
        HWND window = screen.window;
        DirectDrawSurface* primary = screen.primary;
        DirectDrawSurface* backBuffer = screen.backBuffer;
        DirectDrawSurface* draw = Offscreen(200, 100);
        DirectDrawSurface* patch = Offscreen(10, 5);
        const uint32_t a = bits == 32 ? 0x102030u : 0x1234u, b = bits == 32 ? 0xA0B0C0u : 0xF800u;
        const uint32_t c = bits == 32 ? 0x00FF00u : 0x07E0u;
        Put(patch, std::vector<uint32_t>(50, c));
        // The window shows exactly what the front holds (the same values widened alike).
        auto showsFront = [&] {
            std::vector<uint32_t> frame, frontShown;
            int32_t w = 0, h = 0;
            ASSERT_TRUE(ReadPresentedFrame(window, frame, w, h));
            for (const uint32_t v : Get(primary))
                frontShown.push_back(bits == 32 ? v : ((v >> 11) * 255 / 31) << 16 | (((v >> 5) & 63) * 255 / 63) << 8 |
                                                          (v & 31) * 255 / 31);
            EXPECT_EQ(frame, frontShown);
        };
        std::vector<uint32_t> picture(200 * 100, a), before(200 * 100, 0);
        auto present = [&] {
            ASSERT_EQ(backBuffer->Blt(nullptr, draw, nullptr, DDBLT_WAIT, nullptr), DD_OK);
            ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
            EXPECT_EQ(Get(primary), picture);
            EXPECT_EQ(Get(backBuffer), before);
            showsFront();
            before = picture;
        };
        const RECT corner{0, 0, 10, 5}, lower{185, 90, 195, 95};
        auto stamp = [&](std::vector<uint32_t>& onto, const RECT& r) {
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    onto[static_cast<size_t>(y) * 200 + x] = c;
        };
        Put(draw, picture);
        present();
        for (size_t i = 40 * 200; i < 60 * 200; ++i)
            picture[i] = b;
        Put(draw, picture);
        present();
        present(); // the same picture twice: the back buffer still takes the rows of the last change
        present();
        // A patch on the back buffer alone (part of some rows) shows, and goes with the next frame.
        ASSERT_EQ(backBuffer->Blt(&lower, patch, nullptr, DDBLT_WAIT, nullptr), DD_OK);
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        std::vector<uint32_t> patched = picture;
        stamp(patched, lower);
        EXPECT_EQ(Get(primary), patched);
        showsFront();
        before = patched;
        present();
        // A patch blitted onto the front while the draw surface gets the same: rows the back buffer
        // held as the front did before differ from it now.
        ASSERT_EQ(primary->Blt(&corner, patch, nullptr, DDBLT_WAIT, nullptr), DD_OK);
        stamp(before, corner);
        stamp(picture, corner);
        Put(draw, picture);
        present();
        present();
        // The back buffer written through a lock, then the draw surface's frames again.
        std::vector<uint32_t> locked(200 * 100, b);
        Put(backBuffer, locked);
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        EXPECT_EQ(Get(primary), locked);
        showsFront();
        before = locked;
        present();
        present();
        patch->Release();
        draw->Release();
        CloseFlipScreen(screen);
    }
}

// Frames whose rows the drawing says it wrote (as the 3D device says them, or as a software drawing's
// unlock names them, a part of rows or an empty part): a flip shows the picture drawn whatever the back
// buffer held, frame after frame, also after a frame with a patch put on the back buffer after its blit;
// and a back buffer written through a lock after the blit, with a row that comes out as its front holds
// it, does not keep that row past the next frame.
TEST_F(DirectDrawTest, FlipsOfRowsSaidWrittenShowThePictureDrawn)
{
    for (const bool throughUnlock : {false, true}) {
        SCOPED_TRACE(throughUnlock ? "said by the unlock" : "said by the device");
        FlipScreen screen;
        OpenFlipScreen("said", 32, screen);
        if (HasFatalFailure())
            return;
        DirectDrawSurface* primary = screen.primary;
        DirectDrawSurface* backBuffer = screen.backBuffer;
        DirectDrawSurface* draw = Offscreen(200, 100);
        std::vector<uint32_t> picture(200 * 100, 0x102030u);
        auto present = [&] {
            ASSERT_EQ(backBuffer->Blt(nullptr, draw, nullptr, DDBLT_WAIT, nullptr), DD_OK);
            ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
            EXPECT_EQ(Get(primary), picture);
            std::vector<uint32_t> frame;
            int32_t w = 0, h = 0;
            ASSERT_TRUE(ReadPresentedFrame(screen.window, frame, w, h));
            EXPECT_EQ(frame, picture);
        };
        // Columns [left, right) of rows [top, bottom) drawn in one value, said written.
        auto drawRows = [&](int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t value) {
            DDSURFACEDESC desc;
            desc.dwSize = kDDSurfaceDescSize;
            if (throughUnlock)
                ASSERT_EQ(draw->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
            else
                ASSERT_EQ(draw->LockForDevice(&desc), DD_OK);
            for (int32_t y = top; y < bottom; ++y)
                for (int32_t x = left; x < right; ++x) {
                    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch)[x] = value;
                    picture[static_cast<size_t>(y) * 200 + static_cast<size_t>(x)] = value;
                }
            const RECT part{left, top, right, bottom};
            if (throughUnlock)
                ASSERT_EQ(draw->Unlock(&part), DD_OK);
            else
                draw->DeviceWrote(top, bottom);
        };
        Put(draw, picture);
        present();
        present();
        for (const auto& [left, top, right, bottom, value] :
             {std::tuple{0, 40, 200, 60, 0xA0B0C0u}, std::tuple{0, 0, 200, 1, 0x00FF00u},
              std::tuple{0, 99, 200, 100, 0x0000FFu}, std::tuple{0, 50, 200, 51, 0xFF0000u},
              std::tuple{197, 70, 199, 73, 0x123456u}, std::tuple{0, 20, 0, 20, 0x654321u}}) {
            SCOPED_TRACE(top);
            drawRows(left, top, right, bottom, value);
            present();
            present(); // the back buffer still held the frame before
        }
        // A patch put on the back buffer after a frame's blit, through its colour key (as a cursor is),
        // shows with that frame and goes with the next, though the frames after it write other rows.
        DirectDrawSurface* patch = Offscreen(4, 4);
        Put(patch, std::vector<uint32_t>(16, 0xFFFFFFu));
        const DDCOLORKEY key{1, 1};
        ASSERT_EQ(patch->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        drawRows(0, 5, 200, 6, 0x0F0F0Fu);
        ASSERT_EQ(backBuffer->Blt(nullptr, draw, nullptr, DDBLT_WAIT, nullptr), DD_OK);
        RECT spot{100, 80, 104, 84};
        ASSERT_EQ(backBuffer->Blt(&spot, patch, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        std::vector<uint32_t> patched = picture;
        for (int32_t y = spot.top; y < spot.bottom; ++y)
            for (int32_t x = spot.left; x < spot.right; ++x)
                patched[static_cast<size_t>(y) * 200 + static_cast<size_t>(x)] = 0xFFFFFFu;
        EXPECT_EQ(Get(primary), patched);
        for (const int32_t row : {6, 7, 8}) {
            SCOPED_TRACE(row);
            drawRows(0, row, 200, row + 1, 0x0E0E0Eu);
            present();
        }
        patch->Release();
        // Row 10 drawn anew; after the blit the back buffer's row 10 is put back through a lock as the
        // front shows it: that frame shows the old row, the next the row drawn.
        const std::vector<uint32_t> shown = Get(primary);
        drawRows(0, 10, 200, 11, 0x445566u);
        ASSERT_EQ(backBuffer->Blt(nullptr, draw, nullptr, DDBLT_WAIT, nullptr), DD_OK);
        std::vector<uint32_t> back = Get(backBuffer);
        std::copy(shown.begin() + 10 * 200, shown.begin() + 11 * 200, back.begin() + 10 * 200);
        Put(backBuffer, back);
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        EXPECT_EQ(Get(primary), back);
        present();
        present();
        draw->Release();
        CloseFlipScreen(screen);
    }
}

// Rows [top, bottom) of `picture` (the surface's width) written into the surface through a lock whose
// unlock names them, as a software drawing says the rows it wrote.
void WriteRows(DirectDrawSurface* s, const std::vector<uint32_t>& picture, int32_t top, int32_t bottom)
{
    DDSURFACEDESC desc;
    desc.dwSize = kDDSurfaceDescSize;
    ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    const uint32_t bytes = desc.ddpfPixelFormat.dwRGBBitCount / 8;
    for (int32_t y = top; y < bottom; ++y)
        for (uint32_t x = 0; x < desc.dwWidth; ++x)
            std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes,
                        &picture[static_cast<size_t>(y) * desc.dwWidth + x], bytes);
    const RECT part{0, top, static_cast<int32_t>(desc.dwWidth), bottom};
    ASSERT_EQ(s->Unlock(&part), DD_OK);
}

// The game's cursor: a ring of 24 x 24 pixels around a colour key of 0, put over a picture through the key.
struct GameCursor {
    static constexpr int32_t kSize = 24;
    std::vector<uint32_t> pixels;
    explicit GameCursor(const NamedFormat& f) : pixels(kSize * kSize, 0)
    {
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x) {
                const int32_t d = (x - 12) * (x - 12) + (y - 12) * (y - 12);
                pixels[static_cast<size_t>(y * kSize + x)] = d < 36 ? (f.bits == 16 ? 0xFFFFu : 0xFFFFFFu)
                                                             : d < 100 ? (f.bits == 16 ? 0x1234u : 0x102030u)
                                                                       : 0u;
            }
    }
    // Its place with its top-left at (x, y), cut to a screen of w x h.
    static RECT Place(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        return RECT{std::max(x, 0), std::max(y, 0), std::min(x + kSize, w), std::min(y + kSize, h)};
    }
    // What the cursor at (x, y) leaves on a picture w wide.
    void Stamp(std::vector<uint32_t>& onto, int32_t w, int32_t h, int32_t x, int32_t y) const
    {
        const RECT r = Place(x, y, w, h);
        for (int32_t py = r.top; py < r.bottom; ++py)
            for (int32_t px = r.left; px < r.right; ++px)
                if (const uint32_t v = pixels[static_cast<size_t>((py - y) * kSize + px - x)])
                    onto[static_cast<size_t>(py) * w + px] = v;
    }
};

// The game's frames on every screen it meets, as its display makes them: the 1024 x 768 picture, whose
// drawing says the rows it wrote, stretched over a full-screen desktop (filling it, or between bars)
// with its cursor put on the back buffer and moved on the front between frames, then flipped; or
// blitted into a window with the cursor drawn on the picture. Desktops of 1280 x 1024, 1920 x 1200 and
// 800 x 600, in 32 bits and in both 16-bit formats (R5G6B5 goes straight into the window's surface,
// X1R5G5B5, whose top bit the window does not show, through the back buffer): the window shows the
// pixel-by-pixel picture after every frame, and the front holds it.
TEST_F(DirectDrawTest, TheGamesFramesShowThePixelByPixelPictureOnEveryScreen)
{
    struct Desktop {
        int32_t w, h;
    };
    const Desktop desktops[] = {{1280, 1024}, {1920, 1200}, {800, 600}};
    enum class Way { FillingTheScreen, BetweenBars, InAWindow };
    const std::pair<Way, const char*> ways[] = {
        {Way::FillingTheScreen, "filling the screen"}, {Way::BetweenBars, "between bars"}, {Way::InAWindow, "in a window"}};
    constexpr int32_t kDrawW = 1024, kDrawH = 768;
    for (const NamedFormat& f : {kFormats[0], kFormats[2], kFormats[3]})
        for (const Desktop& desktop : desktops)
            for (const auto& [way, wayName] : ways) {
                SCOPED_TRACE(testing::Message() << f.name << ", " << desktop.w << " x " << desktop.h << ", " << wayName);
                SetDesktopSizeOverride(desktop.w, desktop.h);
                const bool full = way != Way::InAWindow;
                FlipScreen screen;
                HWND window = nullptr;
                DirectDrawSurface* primary = nullptr;
                RECT d{0, 0, desktop.w, desktop.h};
                if (full) {
                    const uint32_t masks[3] = {f.r, f.g, f.b};
                    OpenFlipScreen("game", f.bits, screen, desktop.w, desktop.h, masks);
                    window = screen.window;
                    primary = screen.primary;
                    if (way == Way::BetweenBars && desktop.w * 3 > desktop.h * 4)
                        d = RECT{(desktop.w - desktop.h * 4 / 3) / 2, 0, (desktop.w + desktop.h * 4 / 3) / 2, desktop.h};
                    else if (way == Way::BetweenBars)
                        d = RECT{0, (desktop.h - desktop.w * 3 / 4) / 2, desktop.w, (desktop.h + desktop.w * 3 / 4) / 2};
                } else {
                    ASSERT_EQ(m_dD->RestoreDisplayMode(), DD_OK);
                    DirectDrawTestConfig config;
                    config.desktopFormat = DDPIXELFORMAT{kDDPixelFormatSize, DDPF_RGB, 0, f.bits, f.r, f.g, f.b, 0};
                    SetDirectDrawTestConfig(config);
                    const bool fits = desktop.w >= kDrawW + 16 && desktop.h >= kDrawH + 8;
                    d = fits ? RECT{16, 8, 16 + kDrawW, 8 + kDrawH} : RECT{16, 8, 16 + 640, 8 + 480};
                    window = CreateBareWindow("game", d.left, d.top, d.right - d.left, d.bottom - d.top, false);
                    ASSERT_NE(window, nullptr);
                    SetPresentCapture(window, true);
                    OpenWindowedPrimary(window, primary);
                }
                if (HasFatalFailure())
                    return;
                DirectDrawSurface* draw = Offscreen(kDrawW, kDrawH);
                DirectDrawSurface* cursorImage = FormatSurface(m_dD, f, GameCursor::kSize, GameCursor::kSize);
                DirectDrawSurface* under = FormatSurface(m_dD, f, GameCursor::kSize, GameCursor::kSize);
                const GameCursor cursor(f);
                Put(cursorImage, cursor.pixels);
                const DDCOLORKEY key{0, 0};
                ASSERT_EQ(cursorImage->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
                std::vector<uint32_t> picture = PalettePixels(static_cast<size_t>(kDrawW) * kDrawH, f, 3);
                const std::vector<uint32_t> other = PalettePixels(picture.size(), f, 9);
                int32_t cx = 100, cy = 100; // the cursor's top-left on the screen (full) or the picture
                const RECT whole{0, 0, kDrawW, kDrawH};
                const auto cursorBlit = [&](DirectDrawSurface* onto, const RECT& at) {
                    const RECT from{at.left - cx, at.top - cy, at.right - cx, at.bottom - cy};
                    EXPECT_EQ(onto->Blt(&at, cursorImage, &from, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
                };
                const auto save = [&](DirectDrawSurface* from, const RECT& at) {
                    const RECT to{at.left - cx, at.top - cy, at.right - cx, at.bottom - cy};
                    EXPECT_EQ(under->Blt(&to, from, &at, DDBLT_WAIT, nullptr), DD_OK);
                };
                std::vector<uint32_t> expected(static_cast<size_t>(desktop.w) * desktop.h, 0);
                const auto frame = [&](const char* what, int32_t top, int32_t bottom) {
                    SCOPED_TRACE(what);
                    std::copy(other.begin() + top * kDrawW, other.begin() + bottom * kDrawW, picture.begin() + top * kDrawW);
                    WriteRows(draw, picture, top, bottom);
                    if (full) {
                        ASSERT_EQ(screen.backBuffer->Blt(&d, draw, nullptr, DDBLT_WAIT, nullptr), DD_OK);
                        const RECT at = GameCursor::Place(cx, cy, desktop.w, desktop.h);
                        save(screen.backBuffer, at);
                        cursorBlit(screen.backBuffer, at);
                        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
                        ReferenceBlit::Run(picture, kDrawW, f, expected, desktop.w, f, whole, d, d, nullptr);
                        cursor.Stamp(expected, desktop.w, desktop.h, cx, cy);
                    } else {
                        const RECT at = GameCursor::Place(cx, cy, kDrawW, kDrawH);
                        save(draw, at);
                        cursorBlit(draw, at);
                        ASSERT_EQ(primary->Blt(&d, draw, nullptr, DDBLT_WAIT, nullptr), DD_OK);
                        std::vector<uint32_t> drawn = picture;
                        cursor.Stamp(drawn, kDrawW, kDrawH, cx, cy);
                        ReferenceBlit::Run(drawn, kDrawW, f, expected, desktop.w, f, whole, d, d, nullptr);
                        const RECT to{at.left, at.top, at.right, at.bottom};
                        const RECT from{at.left - cx, at.top - cy, at.right - cx, at.bottom - cy};
                        ASSERT_EQ(draw->Blt(&to, under, &from, DDBLT_WAIT, nullptr), DD_OK);
                    }
                    std::vector<uint32_t> shown;
                    int32_t w = 0, h = 0;
                    ASSERT_TRUE(ReadPresentedFrame(window, shown, w, h));
                    const RECT area = full ? RECT{0, 0, desktop.w, desktop.h} : d;
                    ASSERT_EQ(w, area.right - area.left);
                    ASSERT_EQ(h, area.bottom - area.top);
                    for (int32_t y = 0; y < h; ++y)
                        for (int32_t x = 0; x < w; ++x)
                            ASSERT_EQ(shown[static_cast<size_t>(y) * w + x],
                                      Widened(expected[static_cast<size_t>(y + area.top) * desktop.w + x + area.left], f))
                                << x << ", " << y;
                };
                // Between frames the cursor moves on the front: its old place gets back what lay under it.
                const auto move = [&](int32_t x, int32_t y) {
                    if (full) {
                        const RECT old = GameCursor::Place(cx, cy, desktop.w, desktop.h);
                        const RECT from{old.left - cx, old.top - cy, old.right - cx, old.bottom - cy};
                        EXPECT_EQ(primary->Blt(&old, under, &from, DDBLT_WAIT, nullptr), DD_OK);
                        cx = x;
                        cy = y;
                        const RECT at = GameCursor::Place(cx, cy, desktop.w, desktop.h);
                        save(primary, at);
                        cursorBlit(primary, at);
                    } else {
                        cx = x;
                        cy = y;
                    }
                };
                frame("the first picture", 0, kDrawH);
                frame("rows 100 to 299 drawn anew", 100, 300);
                frame("nothing drawn", 0, 0);
                move(500, 400);
                frame("the cursor moved before the frame, the last rows drawn", 700, kDrawH);
                cx = 780;
                cy = 590;
                frame("the cursor at the lower edge", 0, 0);
                move(3, 3);
                frame("the first row drawn", 0, 1);
                frame("nothing drawn again", 0, 0);
                EXPECT_EQ(Get(primary), expected);
                cursorImage->Release();
                under->Release();
                draw->Release();
                if (full) {
                    CloseFlipScreen(screen);
                } else {
                    primary->Release();
                    DestroyBareWindow(window);
                }
                if (HasFatalFailure())
                    return;
            }
}

// Full screen, the 1024 x 768 picture stretched over the desktop and flipped: a frame whose drawing
// changed a few rows writes only the screen rows that take them, once each, straight into the window's
// surface (none into the back buffer first), in 32 bits and in the 16 bits the game's mode asks for,
// stretched by the column pattern or pixel by pixel; every 16-bit value shows as the window widens it,
// and the front read back holds the picture, in every format. A frame that draws nothing writes nothing.
TEST_F(DirectDrawTest, AFlipWritesEachChangedRowOnceStraightIntoTheWindow)
{
    struct Desktop {
        int32_t w, h;
    };
    const Desktop desktops[] = {{1280, 1024}, {1920, 1200}, {800, 600}};
    constexpr int32_t kDrawW = 1024, kDrawH = 768;
    const bool vectors = Vyrn::SpanVectorsInUse();
    // Beside the game's R5G6B5, its channels the other way round (blue on top); and X1R5G5B5, whose top
    // bit the window does not show, so its rows go through the back buffer.
    const NamedFormat b5g6r5{"B5G6R5", 16, 0x001F, 0x07E0, 0xF800};
    struct Format {
        NamedFormat f;
        bool straight; // its rows go straight into the window's surface
    };
    const Format formats[] = {{kFormats[0], true}, {kFormats[2], true}, {b5g6r5, true}, {kFormats[3], false}};
    for (const Format& format : formats)
        for (const Desktop& desktop : desktops)
            for (const bool eightAtATime : {true, false}) {
                const NamedFormat& f = format.f;
                const bool straight = format.straight;
                // Pixel by pixel once, on the desktop whose stretch has a pattern.
                if (!eightAtATime && (desktop.w != 1280 || !straight))
                    continue;
                SCOPED_TRACE(testing::Message() << f.name << ", " << desktop.w << " x " << desktop.h
                                                << (eightAtATime ? ", eight at a time" : ", one by one"));
                Vyrn::UseSpanVectors(eightAtATime);
                SetDesktopSizeOverride(desktop.w, desktop.h);
                const uint32_t masks[3] = {f.r, f.g, f.b};
                FlipScreen screen;
                OpenFlipScreen("once", f.bits, screen, desktop.w, desktop.h, masks);
                if (HasFatalFailure())
                    break;
                DirectDrawSurface* draw = Offscreen(kDrawW, kDrawH);
                // Every 16-bit value in the picture (an odd step goes round them all).
                std::vector<uint32_t> picture(static_cast<size_t>(kDrawW) * kDrawH);
                for (size_t i = 0; i < picture.size(); ++i)
                    picture[i] = static_cast<uint32_t>(i * 40503u) & (f.bits == 16 ? 0xFFFFu : 0xFFFFFFu);
                const RECT whole{0, 0, kDrawW, kDrawH}, screenRect{0, 0, desktop.w, desktop.h};
                std::vector<uint32_t> expected(static_cast<size_t>(desktop.w) * desktop.h, 0);
                // Draws rows [top, bottom) anew (their pixels turned), flips, and gives the rows written
                // into the blocks and into the window, and how many rows of the screen changed.
                const auto frame = [&](int32_t top, int32_t bottom, uint64_t& blockRows, uint64_t& windowRows,
                                       int32_t& changedRows) {
                    for (size_t i = static_cast<size_t>(top) * kDrawW; i < static_cast<size_t>(bottom) * kDrawW; ++i)
                        picture[i] ^= f.bits == 16 ? 0x5A5Au : 0x5A5A5Au;
                    WriteRows(draw, picture, top, bottom);
                    const PresentRowCounts before = ReadPresentRowCounts();
                    ASSERT_EQ(screen.backBuffer->Blt(nullptr, draw, nullptr, DDBLT_WAIT, nullptr), DD_OK);
                    ASSERT_EQ(screen.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
                    const PresentRowCounts after = ReadPresentRowCounts();
                    blockRows = after.blockRows - before.blockRows;
                    windowRows = after.windowRows - before.windowRows;
                    const std::vector<uint32_t> was = expected;
                    ReferenceBlit::Run(picture, kDrawW, f, expected, desktop.w, f, whole, screenRect, screenRect, nullptr);
                    changedRows = 0;
                    for (int32_t y = 0; y < desktop.h; ++y)
                        changedRows += std::equal(was.begin() + y * desktop.w, was.begin() + (y + 1) * desktop.w,
                                                  expected.begin() + y * desktop.w)
                                           ? 0
                                           : 1;
                    std::vector<uint32_t> shown;
                    int32_t w = 0, h = 0;
                    ASSERT_TRUE(ReadPresentedFrame(screen.window, shown, w, h));
                    std::vector<uint32_t> widened(expected.size());
                    std::transform(expected.begin(), expected.end(), widened.begin(), [&](uint32_t v) { return Widened(v, f); });
                    ASSERT_EQ(shown.size(), widened.size());
                    const auto differing = std::mismatch(shown.begin(), shown.end(), widened.begin());
                    ASSERT_TRUE(differing.first == shown.end())
                        << (differing.first - shown.begin()) % desktop.w << ", " << (differing.first - shown.begin()) / desktop.w
                        << ": " << *differing.first << " shown, " << *differing.second << " expected";
                };
                uint64_t blockRows = 0, windowRows = 0;
                int32_t changedRows = 0;
                frame(0, kDrawH, blockRows, windowRows, changedRows);
                // Source rows 100 to 103, and the last two (800 x 600 shows one of them).
                for (const auto& [top, bottom] : {std::pair{100, 104}, std::pair{kDrawH - 2, kDrawH}}) {
                    SCOPED_TRACE(top);
                    frame(top, bottom, blockRows, windowRows, changedRows);
                    EXPECT_GT(changedRows, 0);
                    if (straight) {
                        EXPECT_EQ(blockRows, 0u);
                        EXPECT_EQ(windowRows, static_cast<uint64_t>(changedRows));
                    } else {
                        EXPECT_GE(blockRows, static_cast<uint64_t>(changedRows));
                    }
                }
                for (int32_t again = 0; again < 2; ++again) {
                    frame(0, 0, blockRows, windowRows, changedRows);
                    if (straight) {
                        EXPECT_EQ(blockRows, 0u);
                        EXPECT_EQ(windowRows, 0u);
                    }
                }
                EXPECT_EQ(Get(screen.primary), expected);
                draw->Release();
                CloseFlipScreen(screen);
                if (HasFatalFailure())
                    break;
            }
    Vyrn::UseSpanVectors(vectors);
}

// Full screen, a flip may leave the rows it showed to the window's surface alone, and a blit onto the
// back buffer its rows to the flip: whatever comes between, the front holds the picture shown and the
// window shows it. Between a frame's blit and its flip: the draw surface written anew, or let go, the
// back buffer read; after the flip: the window's size changed, changed and back between two presents
// (SDL makes its surface anew all the same), the window gone, the front written by another thread.
// In 32 and 16 bits.
TEST_F(DirectDrawTest, WhatAFlipLeavesToTheWindowStaysThePicture)
{
    enum class Between {
        DrawWritten,
        DrawReleased,
        BackRead,
        WindowResized,
        WindowSizedAgain,
        WindowGone,
        FrontFromAnotherThread
    };
    const std::pair<Between, const char*> cases[] = {
        {Between::DrawWritten, "the draw surface written between blit and flip"},
        {Between::DrawReleased, "the draw surface let go between blit and flip"},
        {Between::BackRead, "the back buffer read between blit and flip"},
        {Between::WindowResized, "the window's size changed after the flip"},
        {Between::WindowSizedAgain, "the window's size changed and back again after the flip"},
        {Between::WindowGone, "the window gone after the flip"},
        {Between::FrontFromAnotherThread, "the front written by another thread after the flip"}};
    for (const NamedFormat& f : {kFormats[0], kFormats[2]})
        for (const auto& [between, name] : cases) {
            SCOPED_TRACE(testing::Message() << f.name << ", " << name);
            SetDesktopSizeOverride(400, 200);
            const uint32_t masks[3] = {f.r, f.g, f.b};
            FlipScreen screen;
            OpenFlipScreen("kept", f.bits, screen, 400, 200, masks);
            if (HasFatalFailure())
                return;
            DirectDrawSurface* draw = Offscreen(320, 160);
            DirectDrawSurface* patch = FormatSurface(m_dD, f, 8, 8);
            Put(patch, std::vector<uint32_t>(64, f.bits == 16 ? 0x07E0u : 0x00FF00u));
            const RECT whole{0, 0, 320, 160}, screenRect{0, 0, 400, 200};
            std::vector<uint32_t> picture = PalettePixels(320 * 160, f, 5), expected(400 * 200, 0);
            const std::vector<uint32_t> other = PalettePixels(picture.size(), f, 21);
            const auto showsExpected = [&] {
                std::vector<uint32_t> shown;
                int32_t w = 0, h = 0;
                ASSERT_TRUE(ReadPresentedFrame(screen.window, shown, w, h));
                ASSERT_EQ(shown.size(), expected.size());
                for (size_t i = 0; i < shown.size(); ++i)
                    ASSERT_EQ(shown[i], Widened(expected[i], f)) << i;
            };
            // Frames whose drawing names rows 20 to 59, then rows 40 to 99, then 30 to 79.
            for (const auto& [top, bottom] : {std::pair{0, 160}, std::pair{20, 60}, std::pair{40, 100}}) {
                std::copy(other.begin() + top * 320, other.begin() + bottom * 320, picture.begin() + top * 320);
                WriteRows(draw, picture, top, bottom);
                ASSERT_EQ(screen.backBuffer->Blt(nullptr, draw, nullptr, DDBLT_WAIT, nullptr), DD_OK);
                ASSERT_EQ(screen.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
                ReferenceBlit::Run(picture, 320, f, expected, 400, f, whole, screenRect, screenRect, nullptr);
                showsExpected();
            }
            for (int32_t y = 30; y < 80; ++y)
                for (int32_t x = 0; x < 320; ++x)
                    picture[static_cast<size_t>(y) * 320 + x] ^= f.bits == 16 ? 0x5555u : 0x555555u;
            WriteRows(draw, picture, 30, 80);
            ASSERT_EQ(screen.backBuffer->Blt(nullptr, draw, nullptr, DDBLT_WAIT, nullptr), DD_OK);
            ReferenceBlit::Run(picture, 320, f, expected, 400, f, whole, screenRect, screenRect, nullptr);
            if (between == Between::DrawWritten)
                Put(draw, other);
            if (between == Between::DrawReleased) {
                draw->Release();
                draw = nullptr;
            }
            if (between == Between::BackRead) {
                EXPECT_EQ(Get(screen.backBuffer), expected);
            }
            ASSERT_EQ(screen.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
            showsExpected();
            const RECT spot{396, 150, 400, 158};
            switch (between) {
            case Between::WindowResized:
                SetWindowFullScreen(screen.window, false);
                SetWindowFullScreen(screen.window, true);
                break;
            case Between::WindowSizedAgain: {
                auto* sdl = static_cast<SDL_Window*>(GetSdlWindow(screen.window));
                int w = 0, h = 0;
                SDL_GetWindowSize(sdl, &w, &h);
                SDL_SetWindowSize(sdl, w + 8, h);
                SDL_SetWindowSize(sdl, w, h);
                // The next frame's blit asks for the window's surface: SDL frees the old one then.
                ASSERT_EQ(screen.backBuffer->Blt(nullptr, draw, nullptr, DDBLT_WAIT, nullptr), DD_OK);
                break;
            }
            case Between::WindowGone:
                DestroyBareWindow(screen.window);
                break;
            case Between::FrontFromAnotherThread: {
                std::thread cursor([&] { EXPECT_EQ(screen.primary->Blt(&spot, patch, nullptr, DDBLT_WAIT, nullptr), DD_OK); });
                cursor.join();
                for (int32_t y = spot.top; y < spot.bottom; ++y)
                    for (int32_t x = spot.left; x < spot.right; ++x)
                        expected[static_cast<size_t>(y) * 400 + x] = f.bits == 16 ? 0x07E0u : 0x00FF00u;
                EXPECT_TRUE(PresentPending(screen.window));
                showsExpected();
                break;
            }
            default:
                break;
            }
            EXPECT_EQ(Get(screen.primary), expected);
            if (between == Between::WindowResized || between == Between::WindowSizedAgain) {
                // Shown again whole once the window holds nothing of it.
                ASSERT_EQ(screen.primary->Blt(&spot, patch, nullptr, DDBLT_WAIT, nullptr), DD_OK);
                for (int32_t y = spot.top; y < spot.bottom; ++y)
                    for (int32_t x = spot.left; x < spot.right; ++x)
                        expected[static_cast<size_t>(y) * 400 + x] = f.bits == 16 ? 0x07E0u : 0x00FF00u;
                showsExpected();
            }
            patch->Release();
            if (draw)
                draw->Release();
            CloseFlipScreen(screen);
            if (HasFatalFailure())
                return;
        }
}

TEST_F(DirectDrawTest, DisplayModesKeepTheDesktopsDepthUnlessOneIsEmulated)
{
    HWND window = CreateBareWindow("modes", 0, 0, 200, 100, true);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(m_dD->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    struct Case {
        bool emulate;
        uint32_t asked, bits, greenMask;
    };
    for (const Case& c : {Case{false, 16, 32, 0xFF00}, Case{false, 32, 32, 0xFF00}, Case{false, 24, 32, 0xFF00},
                          Case{true, 16, 16, 0x07E0}, Case{true, 32, 32, 0xFF00}, Case{true, 24, 24, 0xFF00}}) {
        SCOPED_TRACE(testing::Message() << "emulated " << c.emulate << ", " << c.asked << " bits asked");
        DirectDrawTestConfig config;
        config.emulateModeDepth = c.emulate;
        SetDirectDrawTestConfig(config);
        ASSERT_EQ(m_dD->SetDisplayMode(200, 100, c.asked), DD_OK);
        EXPECT_EQ(m_dD->DisplayFormat().dwRGBBitCount, c.bits);
        EXPECT_EQ(m_dD->DisplayFormat().dwGBitMask, c.greenMask);
        ASSERT_EQ(m_dD->RestoreDisplayMode(), DD_OK);
    }
    ASSERT_EQ(m_dD->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    DestroyBareWindow(window);
}

TEST_F(DirectDrawTest, WindowedPrimaryIsTheDesktopClippedToTheWindow)
{
    HWND window = CreateBareWindow("clip", 50, 40, 20, 10, false);
    ASSERT_NE(window, nullptr);
    SetPresentCapture(window, true);
    DirectDrawSurface* primary = nullptr;
    OpenWindowedPrimary(window, primary);
    ASSERT_FALSE(HasFatalFailure());
    DDSURFACEDESC pd;
    pd.dwSize = kDDSurfaceDescSize;
    ASSERT_EQ(primary->GetSurfaceDesc(&pd), DD_OK);
    EXPECT_EQ(pd.dwWidth, 200u);
    EXPECT_EQ(pd.dwHeight, 100u);

    DirectDrawSurface* picture = Offscreen(30, 30);
    Put(picture, std::vector<uint32_t>(900, 0x00FF00));
    // Half of it over the window's client area at (50, 40): only that part lands on the desktop.
    RECT dest{35, 35, 65, 65};
    ASSERT_EQ(primary->Blt(&dest, picture, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    const std::vector<uint32_t> desktop = Get(primary);
    EXPECT_EQ(desktop[40 * 200 + 50], 0x00FF00u);
    EXPECT_EQ(desktop[40 * 200 + 64], 0x00FF00u);
    EXPECT_EQ(desktop[39 * 200 + 50], 0u);
    EXPECT_EQ(desktop[40 * 200 + 49], 0u);
    // The window shows its part of the desktop.
    std::vector<uint32_t> frame;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(ReadPresentedFrame(window, frame, w, h));
    ASSERT_EQ(w, 20);
    ASSERT_EQ(h, 10);
    EXPECT_EQ(frame[0], 0x00FF00u);
    EXPECT_EQ(frame[14], 0x00FF00u);
    EXPECT_EQ(frame[15], 0u);
    picture->Release();
    primary->Release();
    m_dD->Release();
    m_dD = nullptr;
    DestroyBareWindow(window);
}

TEST_F(DirectDrawTest, CreationQueriesAndTheMonitor)
{
    void* object = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
    auto* dd7 = static_cast<DirectDraw*>(object);
    DirectDraw* dd = nullptr;
    ASSERT_EQ(dd7->QueryInterface(IID_IDirectDraw, reinterpret_cast<void**>(&dd)), DD_OK);
    EXPECT_EQ(dd, dd7);
    EXPECT_EQ(dd7->QueryInterface(IID_IDirectDrawSurface, &object), DDERR_NOINTERFACE);
    EXPECT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw, nullptr), DDERR_INVALIDPARAMS);

    DirectDrawTestConfig config;
    config.monitorHz = 75;
    SetDirectDrawTestConfig(config);
    uint32_t hz = 0;
    EXPECT_EQ(dd->GetMonitorFrequency(&hz), DD_OK);
    EXPECT_EQ(hz, 75u);
    config.failMonitorFrequency = true;
    SetDirectDrawTestConfig(config);
    EXPECT_EQ(dd->GetMonitorFrequency(&hz), DDERR_UNSUPPORTED);

    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_VIDEOMEMORY;
    uint32_t total = 0, free = 0;
    ASSERT_EQ(m_dD->GetAvailableVidMem(&caps, &total, &free), DD_OK);
    EXPECT_EQ(free, total);
    DirectDrawSurface* video = Offscreen(100, 100, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY);
    ASSERT_EQ(m_dD->GetAvailableVidMem(&caps, &total, &free), DD_OK);
    EXPECT_EQ(free, total - 40000);
    video->Release();

    DDDEVICEIDENTIFIER2 id;
    ASSERT_EQ(dd->GetDeviceIdentifier(&id, 0), DD_OK);
    EXPECT_NE(std::string(id.szDescription), "");
    DDDEVICEIDENTIFIER2 again;
    dd->GetDeviceIdentifier(&again, 0);
    EXPECT_EQ(id.guidDeviceIdentifier.data1, again.guidDeviceIdentifier.data1);

    config = DirectDrawTestConfig{};
    config.hasCreateEx = false;
    SetDirectDrawTestConfig(config);
    EXPECT_EQ(LookUpDirectDraw().directDrawCreateEx, nullptr);
    EXPECT_NE(LookUpDirectDraw().directDrawCreate, nullptr);
    dd->Release();
    dd7->Release();
}

} // namespace
