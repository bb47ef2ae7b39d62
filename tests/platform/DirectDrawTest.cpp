#include "platform/DirectDraw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "platform/Window.h"
#include "swraster/RowBands.h"

namespace {

using namespace plat;

class DirectDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDirectDrawTestConfig();
        SetDesktopSizeOverride(200, 100);
        ASSERT_EQ(DirectDrawCreate(nullptr, &mDD, nullptr), DD_OK);
        ASSERT_EQ(mDD->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    }
    void TearDown() override
    {
        if (mDD)
            mDD->Release();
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
        EXPECT_EQ(mDD->CreateSurface(&desc, &s, nullptr), DD_OK);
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

    // A full-screen window of 200 x 100 in a mode of that depth, its flipping primary and back buffer.
    struct FlipScreen {
        HWND window = nullptr;
        DirectDrawSurface* primary = nullptr;
        DirectDrawSurface* backBuffer = nullptr;
    };
    void OpenFlipScreen(const char* title, uint32_t bits, FlipScreen& s)
    {
        EmulateModeDepth();
        s.window = CreateBareWindow(title, 0, 0, 200, 100, true);
        ASSERT_NE(s.window, nullptr);
        SetPresentCapture(s.window, true);
        ASSERT_EQ(mDD->SetCooperativeLevel(s.window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
        ASSERT_EQ(mDD->SetDisplayMode(200, 100, bits), DD_OK);
        DDSURFACEDESC2 desc = FlippingPrimary();
        ASSERT_EQ(mDD->CreateSurface(&desc, &s.primary, nullptr), DD_OK);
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
        EXPECT_EQ(mDD->SetCooperativeLevel(s.window, DDSCL_NORMAL), DD_OK);
        DestroyBareWindow(s.window);
    }

    DirectDraw* mDD = nullptr;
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
    EXPECT_EQ(mDD->CreateSurface(&bad, &none, nullptr), DDERR_INVALIDPARAMS);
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
    ASSERT_EQ(mDD->CreateSurface(&desc, &dst, nullptr), DD_OK);
    ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Get(dst)[0], (17u << 11) | (49u << 5) | 7u);
    ASSERT_EQ(src->Blt(nullptr, dst, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Get(src)[0], 0x88C438u);
    src->Release();
    dst->Release();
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
    EXPECT_EQ(mDD->SetDisplayMode(200, 100, 16), DDERR_NOEXCLUSIVEMODE);
    DDSURFACEDESC2 desc = FlippingPrimary();
    DirectDrawSurface* primary = nullptr;
    EXPECT_EQ(mDD->CreateSurface(&desc, &primary, nullptr), DDERR_NOEXCLUSIVEMODE);
    ASSERT_EQ(mDD->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_TRUE(IsWindowFullScreen(window));
    ASSERT_EQ(mDD->SetDisplayMode(200, 100, 16), DD_OK);
    ASSERT_EQ(mDD->CreateSurface(&desc, &primary, nullptr), DD_OK);
    DirectDrawSurface* second = nullptr;
    EXPECT_EQ(mDD->CreateSurface(&desc, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
    DDSCAPS back;
    back.dwCaps = DDSCAPS_BACKBUFFER;
    DirectDrawSurface* backBuffer = nullptr;
    ASSERT_EQ(primary->GetAttachedSurface(&back, &backBuffer), DD_OK);
    EXPECT_EQ(mDD->DisplayFormat().dwRGBBitCount, 16u);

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
    ASSERT_EQ(mDD->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    EXPECT_FALSE(IsWindowFullScreen(window));
    mDD->Release();
    mDD = nullptr;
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

TEST_F(DirectDrawTest, DisplayModesKeepTheDesktopsDepthUnlessOneIsEmulated)
{
    HWND window = CreateBareWindow("modes", 0, 0, 200, 100, true);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(mDD->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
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
        ASSERT_EQ(mDD->SetDisplayMode(200, 100, c.asked), DD_OK);
        EXPECT_EQ(mDD->DisplayFormat().dwRGBBitCount, c.bits);
        EXPECT_EQ(mDD->DisplayFormat().dwGBitMask, c.greenMask);
        ASSERT_EQ(mDD->RestoreDisplayMode(), DD_OK);
    }
    ASSERT_EQ(mDD->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    DestroyBareWindow(window);
}

TEST_F(DirectDrawTest, WindowedPrimaryIsTheDesktopClippedToTheWindow)
{
    HWND window = CreateBareWindow("clip", 50, 40, 20, 10, false);
    ASSERT_NE(window, nullptr);
    SetPresentCapture(window, true);
    DDSURFACEDESC2 desc;
    desc.dwSize = kDDSurfaceDesc2Size;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    DirectDrawSurface* primary = nullptr;
    ASSERT_EQ(mDD->CreateSurface(&desc, &primary, nullptr), DD_OK);
    DDSURFACEDESC pd;
    pd.dwSize = kDDSurfaceDescSize;
    ASSERT_EQ(primary->GetSurfaceDesc(&pd), DD_OK);
    EXPECT_EQ(pd.dwWidth, 200u);
    EXPECT_EQ(pd.dwHeight, 100u);

    DirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(mDD->CreateClipper(0, &clipper, nullptr), DD_OK);
    ASSERT_EQ(clipper->SetHWnd(0, window), DD_OK);
    ASSERT_EQ(primary->SetClipper(clipper), DD_OK);
    clipper->Release();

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
    mDD->Release();
    mDD = nullptr;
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
    ASSERT_EQ(mDD->GetAvailableVidMem(&caps, &total, &free), DD_OK);
    EXPECT_EQ(free, total);
    DirectDrawSurface* video = Offscreen(100, 100, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY);
    ASSERT_EQ(mDD->GetAvailableVidMem(&caps, &total, &free), DD_OK);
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
