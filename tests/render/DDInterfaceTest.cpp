/*
 * Exercises a DDInterface display on a DirectDraw layer whose desktop, modes and failures the
 * tests choose: what Init derives from them, which result and error text a refused step gives, and
 * what the window shows after a Redraw. Settings, desktop size and test configuration have to be
 * in place before Init, which reads them. The presentation tests then draw into m_pScreenImage,
 * call Redraw and compare the window's pixels from Presented with a picture whose colours depend
 * on position. The cursor tests add a second path to the window, SetCursorPos, and check that
 * neither path leaves the cursor in the screen image.
 */
#include "render/DDInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "render/DisplayTestSupport.h"
#include "render/Graphics.h"

namespace {

using VyrnTest::DisplayFixture;
using VyrnTest::PixelFormat;
using Vyrn::DDInterface;
using Vyrn::Rect;

// The helpers here use the draw size and m_pScreenImage, so they need a successful Init first. A
// later Init or CreateScreenImage calls for drawing the picture again.
class DDInterfaceTest : public DisplayFixture {
protected:
    // Fills the screen image with a picture: pixel (x, y) = 0xFF000000 | x << 16 | y << 8 | 0x40.
    void DrawPattern()
    {
        // The picture is a plain memory image drawn through Graphics, so it takes the software
        // path onto the screen surface and is converted to the display's pixel format on the way.
        Vyrn::MemoryImage picture;
        std::vector<uint32_t> bits(static_cast<size_t>(m_display->m_iDrawWidth) * m_display->m_iDrawHeight);
        for (int32_t y = 0; y < m_display->m_iDrawHeight; ++y)
            for (int32_t x = 0; x < m_display->m_iDrawWidth; ++x)
                bits[static_cast<size_t>(y) * m_display->m_iDrawWidth + x] = Pattern(x, y);
        picture.SetBits(bits.data(), m_display->m_iDrawWidth, m_display->m_iDrawHeight);
        Vyrn::Graphics g(m_display->m_pScreenImage);
        g.DrawImage(&picture, 0, 0);
    }
    // Red grows by 3 per column and green by 5 per row, so a copy that is shifted or stretched
    // gives wrong values. Pattern(10, 5) is 0xFF1E1940. From x = 86 red passes 255 (86 * 3 = 258 =
    // 0x102); the carry lands in bit 24, which the alpha already sets, so red wraps to 2 and alpha
    // stays 0xFF. Green fits up to y = 51, enough for the 48 rows used here.
    static uint32_t Pattern(int32_t x, int32_t y)
    {
        return 0xFF000000u | (static_cast<uint32_t>(x * 3) << 16) | (static_cast<uint32_t>(y * 5) << 8) | 0x40u;
    }
    // Reads the application's own picture, not the window: GetBits brings the pixels back from the
    // surface when the memory copy is gone. A screen image marked no-lock cannot be read this way,
    // so the video-memory tests go round it.
    uint32_t ScreenPixel(int32_t x, int32_t y)
    {
        return m_display->m_pScreenImage->GetBits()[y * m_display->m_pScreenImage->m_width + x];
    }
};

TEST_F(DDInterfaceTest, ResultNamesAndAspects)
{
    // The last two entries lie just outside the known codes on either side, 7 and -1, and must
    // both give the unknown name instead of reading past a table.
    const std::vector<std::pair<int32_t, std::string>> names = {
        {0, "RESULT_OK"},          {1, "RESULT_FAIL"},          {2, "RESULT_DD_CREATE_FAIL"},
        {3, "RESULT_SURFACE_FAIL"}, {4, "RESULT_EXCLUSIVE_FAIL"}, {5, "RESULT_DISPCHANGE_FAIL"},
        {6, "RESULT_INVALID_COLORDEPTH"}, {7, "RESULT_UNKNOWN"}, {-1, "RESULT_UNKNOWN"}};
    for (const auto& [code, name] : names)
        EXPECT_EQ(DDInterface::ResultToString(code), name) << code;

    struct Case {
        int32_t a, b, x, y;
    };
    // The function returns the reduced ratio as a pair, not the divisor itself. 1366 x 768 has
    // only the divisor 2, giving 683:384, while 1680 x 1050 divides by 210 to 8:5.
    for (const Case& c : {Case{1024, 768, 4, 3}, Case{1280, 720, 16, 9}, Case{1920, 1080, 16, 9},
                          Case{1366, 768, 683, 384}, Case{1680, 1050, 8, 5}}) {
        const auto aspect = Vyrn::GreatestCommonDivisor(c.a, c.b);
        EXPECT_EQ(aspect.first, c.x) << c.a << "x" << c.b;
        EXPECT_EQ(aspect.second, c.y) << c.a << "x" << c.b;
    }
}

TEST_F(DDInterfaceTest, ConstructedDisplayPresentsNothing)
{
    // Before Init the display already has usable timing, 1000 / 60 = 16 ms in whole numbers, but
    // no surfaces. Redraw must therefore refuse and leave the window's present count at 0.
    EXPECT_EQ(m_display->m_dwRefreshRate, 60u);
    EXPECT_EQ(m_display->m_iFrameInterval, 16);
    EXPECT_EQ(m_display->m_iCursorAreaWidth, 64);
    EXPECT_FALSE(m_display->Redraw(nullptr));
    EXPECT_EQ(plat::GetPresentCount(m_window), 0u);
}

// Windowed on desktops of every format the image workers handle.
TEST_F(DDInterfaceTest, WindowedInitTakesTheDesktopsPixelFormat)
{
    // shifts and bits are in the order red, green, blue: the position of the mask's lowest bit and
    // the number of bits in it. For 0x07E0 that is shift 5 and 6 bits. rgbOrder is true where red
    // lies above blue.
    struct Case {
        const char* name;
        plat::DDPIXELFORMAT format;
        int32_t shifts[3];
        int32_t bits[3];
        bool rgbOrder;
    };
    const Case cases[] = {
        {"X8R8G8B8", PixelFormat(32, 0xFF0000, 0xFF00, 0xFF), {16, 8, 0}, {8, 8, 8}, true},
        {"X8B8G8R8", PixelFormat(32, 0xFF, 0xFF00, 0xFF0000), {0, 8, 16}, {8, 8, 8}, false},
        {"R5G6B5", PixelFormat(16, 0xF800, 0x07E0, 0x001F), {11, 5, 0}, {5, 6, 5}, true},
        {"X1R5G5B5", PixelFormat(16, 0x7C00, 0x03E0, 0x001F), {10, 5, 0}, {5, 5, 5}, true},
        {"B5G6R5", PixelFormat(16, 0x001F, 0x07E0, 0xF800), {0, 5, 11}, {5, 6, 5}, false},
        {"X4R4G4B4", PixelFormat(16, 0x0F00, 0x00F0, 0x000F), {8, 4, 0}, {4, 4, 4}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::DirectDrawTestConfig config;
        config.desktopFormat = c.format;
        plat::SetDirectDrawTestConfig(config);
        // The same display is initialised again for each format without being remade, so a mask,
        // shift or image left over from the previous pass would fail the next one.
        ASSERT_EQ(m_display->Init(m_window, true), Vyrn::RESULT_OK) << m_display->m_strLastError;
        EXPECT_EQ(m_display->m_iBitsPerPixel, static_cast<int32_t>(c.format.dwRGBBitCount));
        EXPECT_EQ(m_display->m_dwRedMask, c.format.dwRBitMask);
        EXPECT_EQ(m_display->m_dwGreenMask, c.format.dwGBitMask);
        EXPECT_EQ(m_display->m_dwBlueMask, c.format.dwBBitMask);
        EXPECT_EQ(m_display->m_iRedShift, c.shifts[0]);
        EXPECT_EQ(m_display->m_iGreenShift, c.shifts[1]);
        EXPECT_EQ(m_display->m_iBlueShift, c.shifts[2]);
        EXPECT_EQ(m_display->m_iRedBits, c.bits[0]);
        EXPECT_EQ(m_display->m_iGreenBits, c.bits[1]);
        EXPECT_EQ(m_display->m_iBlueBits, c.bits[2]);
        // This one is a global, not a member of the display, so it describes whichever display was
        // initialised last.
        EXPECT_EQ(Vyrn::gDisplayRGBOrder, c.rgbOrder);
        EXPECT_TRUE(m_display->m_bInitialized);
        EXPECT_TRUE(m_display->m_bWindowed);
        EXPECT_FALSE(m_display->m_bWholeFrame);
        EXPECT_EQ(m_display->m_rcPresentation, Rect(0, 0, 64, 48));
        EXPECT_EQ(m_display->m_iDesktopWidth, 320);
        // The desktop's aspect is its size reduced: 320 x 200 divided by 40 is 8:5.
        EXPECT_EQ(m_display->m_iDesktopAspectX, 8);
        EXPECT_EQ(m_display->m_iDesktopAspectY, 5);
        ASSERT_NE(m_display->m_pScreenImage, nullptr);
        EXPECT_EQ(m_display->m_pScreenImage->m_width, 64);
        EXPECT_EQ(m_display->m_pScreenImage->m_height, 48);
        // The screen image draws on the display's own draw surface instead of making one. The
        // external flag marks that, and as an opaque image without a colour key or alpha it takes
        // drawing straight onto the surface.
        EXPECT_EQ(m_display->m_pScreenImage->m_pSurface, m_display->m_pDrawSurface);
        EXPECT_TRUE(m_display->m_pScreenImage->m_bExternalSurface);
        EXPECT_FALSE(m_display->m_pScreenImage->HasTrans());
        EXPECT_FALSE(m_display->m_pScreenImage->HasAlpha());
        EXPECT_EQ(m_display->m_pOldCursorAreaImage->m_width, 64);
        EXPECT_EQ(m_display->m_pNewCursorAreaImage->m_height, 64);
    }
}

// Mask shifts, bit counts and the additive saturation tables of R5G6B5.
TEST_F(DDInterfaceTest, SaturationTablesClampEachChannelToItsMaximum)
{
    plat::DirectDrawTestConfig config;
    config.desktopFormat = PixelFormat(16, 0xF800, 0x07E0, 0x001F);
    plat::SetDirectDrawTestConfig(config);
    ASSERT_EQ(m_display->Init(m_window, true), 0);
    // The index is the sum of two channel values, so a channel of n bits needs entries up to twice
    // its maximum: 31 + 31 = 62 for red, 63 + 63 = 126 for green. Additive drawing looks the sum
    // up instead of comparing, so 20 + 15 = 35 comes out as 31.
    for (int32_t i = 0; i < 63; ++i)
        EXPECT_EQ(m_display->m_pRedSaturation[i], std::min(i, 31)) << i;
    for (int32_t i = 0; i < 127; ++i)
        EXPECT_EQ(m_display->m_pGreenSaturation[i], std::min(i, 63)) << i;
    EXPECT_EQ(m_display->m_pBlueSaturation[62], 31);

    // A new Init on another format rebuilds them.
    plat::ResetDirectDrawTestConfig();
    ASSERT_EQ(m_display->Init(m_window, true), 0);
    // With 8 bits a channel the sums run to 255 + 255 = 510. Index 300 lies beyond the 16-bit
    // tables, so it also shows that they grew and were not merely refilled.
    EXPECT_EQ(m_display->m_pRedSaturation[300], 255);
    EXPECT_EQ(m_display->m_pRedSaturation[510], 255);
    EXPECT_EQ(m_display->m_pRedSaturation[17], 17);
}

// A display whose modes really switch depth (the platform's emulation of one).
void EmulateModeDepth()
{
    // The configuration is built from its defaults and replaces the one in force, so options a
    // test set earlier do not carry over. Call this before Init.
    plat::DirectDrawTestConfig config;
    config.emulateModeDepth = true;
    plat::SetDirectDrawTestConfig(config);
}

TEST_F(DDInterfaceTest, FullScreenTakesTheRequestedDepthOnTheDesktopsSize)
{
    EmulateModeDepth();
    struct Case {
        int32_t depth;
        uint32_t masks[3];
    };
    for (const Case& c : {Case{16, {0xF800, 0x07E0, 0x001F}}, Case{32, {0xFF0000, 0xFF00, 0xFF}}}) {
        SCOPED_TRACE(c.depth);
        // The depth is a setting that Init reads, so it has to be changed before each call. The
        // size of the display still comes from the desktop, 320 x 200, not from the application's
        // 64 x 48.
        m_app.m_settings.m_iColorDepth = c.depth;
        ASSERT_EQ(m_display->Init(m_window, false), 0) << m_display->m_strLastError;
        EXPECT_EQ(m_display->m_iBitsPerPixel, c.depth);
        EXPECT_EQ(m_display->m_dwRedMask, c.masks[0]);
        EXPECT_EQ(m_display->m_dwGreenMask, c.masks[1]);
        EXPECT_EQ(m_display->m_dwBlueMask, c.masks[2]);
        EXPECT_TRUE(m_display->m_bWholeFrame);
        EXPECT_EQ(m_display->m_iDisplayWidth, 320);
        EXPECT_EQ(m_display->m_iDisplayHeight, 200);
        EXPECT_NE(m_display->m_pBackBuffer, nullptr);
        EXPECT_TRUE(plat::IsWindowFullScreen(m_window));
    }
    // Back to a window: the whole-frame flag stays as the full-screen Init left it.
    ASSERT_EQ(m_display->Init(m_window, true), 0);
    // Only the window's state goes back. m_bWholeFrame is not cleared by a windowed Init, so code
    // that reads it cannot take it to mean that the display is full screen now.
    EXPECT_FALSE(plat::IsWindowFullScreen(m_window));
    EXPECT_TRUE(m_display->m_bWholeFrame);
}

TEST_F(DDInterfaceTest, FullScreenPresentationRectangles)
{
    // Without the override the emulated desktop would be too small to tell the three ways of
    // fitting the picture apart.
    plat::SetDesktopSizeOverride(1920, 1080);
    m_app.m_settings.m_iWidth = 1024;
    m_app.m_settings.m_iHeight = 768;
    struct Case {
        bool fill, wide;
        Rect presentation;
        int32_t drawWidth, aspectX, aspectY;
    };
    // With the shape kept, 1080 lines at 4:3 are 1440 wide, leaving (1920 - 1440) / 2 = 240 on
    // each side. Filling the screen instead widens the drawing area to the desktop's shape: 768 *
    // 16 / 9 = 1365.3, cut to 1365. With the wide option as well, the width stays 1024 and the
    // picture is stretched over the screen, though the aspect is still reported as 16:9.
    const Case cases[] = {
        {false, false, Rect(240, 0, 1440, 1080), 1024, 4, 3},
        {true, false, Rect(0, 0, 1920, 1080), 1365, 16, 9},
        {true, true, Rect(0, 0, 1920, 1080), 1024, 16, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill << " wide " << c.wide);
        m_app.m_settings.m_bFillScreen = c.fill;
        m_app.m_settings.m_bWideWidth = c.wide;
        ASSERT_EQ(m_display->Init(m_window, false), 0) << m_display->m_strLastError;
        EXPECT_EQ(m_display->m_rcPresentation, c.presentation);
        EXPECT_EQ(m_display->m_iDrawWidth, c.drawWidth);
        EXPECT_EQ(m_display->m_iDrawHeight, 768);
        EXPECT_EQ(m_display->m_iDrawAspectX, c.aspectX);
        EXPECT_EQ(m_display->m_iDrawAspectY, c.aspectY);
        EXPECT_EQ(m_display->m_pScreenImage->m_width, c.drawWidth);
    }
}

TEST_F(DDInterfaceTest, RefreshRatesOutside60To100AreReplacedAndMarkTimingBroken)
{
    struct Case {
        uint32_t hz;
        bool fails;
        uint32_t rate;
        int32_t interval;
        bool broken;
    };
    // A rate below 60, or one that cannot be read, becomes 60; one above 100 becomes 100. Both
    // limits are themselves accepted and leave the timing flag alone. The interval is 1000 / rate
    // cut to whole milliseconds, so 75 Hz gives 13.
    const Case cases[] = {
        {0, true, 60, 16, true},   {59, false, 60, 16, true}, {120, false, 100, 10, true},
        {75, false, 75, 13, false}, {60, false, 60, 16, false}, {100, false, 100, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        plat::DirectDrawTestConfig config;
        config.monitorHz = c.hz;
        config.failMonitorFrequency = c.fails;
        plat::SetDirectDrawTestConfig(config);
        // The flag belongs to the application and outlives Init, so it is cleared for each case.
        // Otherwise the true left by 120 Hz could show up in the 75 Hz case.
        m_app.m_vSyncBroken = false;
        ASSERT_EQ(m_display->Init(m_window, true), 0);
        EXPECT_EQ(m_display->m_dwRefreshRate, c.rate);
        EXPECT_EQ(m_display->m_iFrameInterval, c.interval);
        EXPECT_EQ(m_app.m_vSyncBroken, c.broken);
    }
}

// Every refused step: its result code and the last error text; the display then presents nothing, and
// a later Init with nothing refused works.
TEST_F(DDInterfaceTest, FailedStepsGiveTheirResultAndErrorText)
{
    using plat::DirectDrawTestConfig;
    struct Case {
        const char* name;
        bool windowed;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // Each starts from a default configuration and changes only the fields that make its step
        // fail.
        void (*setUp)(DirectDrawTestConfig&);
        int32_t result;
        const char* error;
    };
    // The texts are compared character for character, so they have to be spelled exactly as Init
    // writes them. Most cases come in a windowed and a full-screen form because the two set-ups
    // report under different names.
    const Case cases[] = {
        {"no DirectDrawCreateEx, DirectDrawCreate fails", true,
         [](DirectDrawTestConfig& c) { c.hasCreateEx = false; c.createResult = plat::DDERR_OUTOFMEMORY; }, 2,
         "DirectDrawCreate: E_OUTOFMEMORY"},
        {"neither entry point", true, [](DirectDrawTestConfig& c) { c.hasCreateEx = c.hasCreate = false; }, 2,
         "DirectDrawCreate: DDERR_UNSUPPORTED"},
        {"DirectDrawCreateEx fails", true, [](DirectDrawTestConfig& c) { c.createExResult = plat::DDERR_GENERIC; }, 2,
         "DirectDrawCreateEx: DSERR_GENERIC"},
        {"no IDirectDraw", true, [](DirectDrawTestConfig& c) { c.queryDirectDrawResult = plat::DDERR_NOINTERFACE; }, 2,
         "QueryrInterface IID_IDirectDraw: DSERR_NOINTERFACE"},
        {"exclusive mode refused", false,
         [](DirectDrawTestConfig& c) { c.exclusiveLevelResult = plat::DDERR_NOEXCLUSIVEMODE; }, 4,
         "SetCooperativeLevel FullScreen: DDERR_NOEXCLUSIVEMODE"},
        {"display mode refused", false, [](DirectDrawTestConfig& c) { c.displayModeResult = plat::DDERR_INVALIDMODE; },
         5, "SetDisplayMode FullScreen: DDERR_INVALIDMODE"},
        {"full-screen primary", false,
         [](DirectDrawTestConfig& c) { c.failSurfaceCaps = plat::DDSCAPS_PRIMARYSURFACE; }, 3,
         "CreateSurface FullScreen Primary: E_OUTOFMEMORY"},
        {"no back buffer", false, [](DirectDrawTestConfig& c) { c.attachedSurfaceResult = plat::DDERR_NOTFOUND; }, 3,
         "GetAttachedSurface: DDERR_NOTFOUND"},
        {"full-screen draw surface", false,
         [](DirectDrawTestConfig& c) {
             // The width picks out the draw surface, 64 wide in this fixture. The cursor areas are
             // 64 wide too, but they are made after it, so the draw surface is the first to be
             // refused and names the error.
             c.failSurfaceCaps = plat::DDSCAPS_OFFSCREENPLAIN;
             c.failSurfaceWidth = 64;
         },
         3, "CreateSurface FullScreen DrawSurface: E_OUTOFMEMORY"},
        {"full-screen clipper", false,
         [](DirectDrawTestConfig& c) { c.createClipperResult = plat::DDERR_OUTOFMEMORY; }, 1,
         "CreateClipper FullScreen: E_OUTOFMEMORY"},
        {"windowed primary", true, [](DirectDrawTestConfig& c) { c.failSurfaceCaps = plat::DDSCAPS_PRIMARYSURFACE; },
         3, "CreateSurface Windowed Primary: E_OUTOFMEMORY"},
        {"24-bit desktop", true,
         [](DirectDrawTestConfig& c) { c.desktopFormat = PixelFormat(24, 0xFF0000, 0xFF00, 0xFF); }, 6,
         "CreateSurface Windowed Primary: DDERR_INVALIDPIXELFORMAT"},
        {"8-bit desktop", true, [](DirectDrawTestConfig& c) { c.desktopFormat = PixelFormat(8, 0, 0, 0); }, 6,
         "CreateSurface Windowed Primary: DDERR_INVALIDPIXELFORMAT"},
        {"windowed draw surface", true,
         [](DirectDrawTestConfig& c) {
             c.failSurfaceCaps = plat::DDSCAPS_OFFSCREENPLAIN;
             c.failSurfaceWidth = 64;
         },
         3, "CreateSurface Windowed DrawSurface: E_OUTOFMEMORY"},
        {"windowed clipper", true, [](DirectDrawTestConfig& c) { c.createClipperResult = plat::DDERR_OUTOFMEMORY; }, 1,
         "CreateClipper Windowed: E_OUTOFMEMORY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirectDrawTestConfig config;
        c.setUp(config);
        plat::SetDirectDrawTestConfig(config);
        // The display is made anew after the configuration is set, so each case starts from one
        // that has never been initialised and carries no state from the case before.
        RemakeDisplay();
        EXPECT_EQ(m_display->Init(m_window, c.windowed), c.result);
        EXPECT_EQ(m_display->m_strLastError, c.error);
        // After a failed Init some surfaces may not exist. The flag stays false, and Redraw has to
        // give up on it instead of reaching for them.
        EXPECT_FALSE(m_display->m_bInitialized);
        EXPECT_FALSE(m_display->Redraw(nullptr));
        // Recovery is tried on a newly made display with the refusal removed, in the same windowed
        // or full-screen mode. This shows that the failed attempt left nothing behind in the
        // window or the platform that blocks the next one.
        plat::ResetDirectDrawTestConfig();
        RemakeDisplay();
        EXPECT_EQ(m_display->Init(m_window, c.windowed), 0) << m_display->m_strLastError;
        EXPECT_TRUE(m_display->Redraw(nullptr));
    }
}

TEST_F(DDInterfaceTest, CursorAreaFailureAfterTheDrawSurface)
{
    // A draw surface wider than the cursor area lets only the cursor areas fail.
    m_app.m_settings.m_iWidth = m_app.m_settings.m_iClientWidth = 80;
    plat::DirectDrawTestConfig config;
    config.failSurfaceCaps = plat::DDSCAPS_OFFSCREENPLAIN | plat::DDSCAPS_SYSTEMMEMORY;
    config.failSurfaceWidth = 64;
    plat::SetDirectDrawTestConfig(config);
    // The result is the same code as for a refused draw surface, so only the error text tells
    // which surface failed. The old cursor area is the first of the two to be made.
    EXPECT_EQ(m_display->Init(m_window, true), 3);
    EXPECT_EQ(m_display->m_strLastError, "CreateSurface OldCursorArea: E_OUTOFMEMORY");
}

// On a display that keeps its desktop's depth, the full-screen display draws in the desktop's format
// whatever depth the application asks for; a desktop of 16 bits stays a 16-bit display.
TEST_F(DDInterfaceTest, FullScreenOnADisplayThatKeepsItsDepthDrawsInTheDesktopsFormat)
{
    struct Case {
        uint32_t desktopBits;
        uint32_t desktopMasks[3];
        int32_t requested;
    };
    // Asking for 24 bits succeeds here because the request does not change the desktop's format.
    // Where modes really switch depth, the same request is refused.
    for (const Case& c : {Case{32, {0xFF0000, 0xFF00, 0xFF}, 16}, Case{32, {0xFF0000, 0xFF00, 0xFF}, 24},
                          Case{16, {0xF800, 0x07E0, 0x001F}, 32}}) {
        SCOPED_TRACE(testing::Message() << c.desktopBits << " asked " << c.requested);
        plat::DirectDrawTestConfig config;
        config.desktopFormat.dwRGBBitCount = c.desktopBits;
        config.desktopFormat.dwRBitMask = c.desktopMasks[0];
        config.desktopFormat.dwGBitMask = c.desktopMasks[1];
        config.desktopFormat.dwBBitMask = c.desktopMasks[2];
        plat::SetDirectDrawTestConfig(config);
        m_app.m_settings.m_iColorDepth = c.requested;
        ASSERT_EQ(m_display->Init(m_window, false), 0) << m_display->m_strLastError;
        EXPECT_EQ(m_display->m_iBitsPerPixel, static_cast<int32_t>(c.desktopBits));
        // The green mask alone tells the formats apart: 0xFF00 with 32 bits, 0x07E0 with R5G6B5.
        EXPECT_EQ(m_display->m_dwGreenMask, c.desktopMasks[1]);
        EXPECT_TRUE(plat::IsWindowFullScreen(m_window));
    }
}

// Full screen with a 24-bit mode: the primary surface is refused as it is made.
TEST_F(DDInterfaceTest, FullScreenModeOfNeither16Nor32BitsIsRefused)
{
    EmulateModeDepth();
    m_app.m_settings.m_iColorDepth = 24;
    // Full screen reports this as a surface failure, 3, while a windowed display on a 24-bit
    // desktop gives 6, the colour depth result, with the same DirectDraw error in its text.
    EXPECT_EQ(m_display->Init(m_window, false), 3);
    EXPECT_EQ(m_display->m_strLastError, "CreateSurface FullScreen Primary: DDERR_INVALIDPIXELFORMAT");
}

// The point of it all: what is drawn into the screen image is what the window shows.
TEST_F(DDInterfaceTest, WindowedFrameDrawnIntoTheScreenImageIsPresented)
{
    ASSERT_EQ(m_display->Init(m_window, true), 0);
    DrawPattern();
    ASSERT_TRUE(m_display->Redraw(nullptr));
    int32_t w = 0, h = 0;
    // Presented fills in the frame's size as well as its pixels. The values have no alpha, so the
    // pattern's top byte is masked off before comparing.
    const std::vector<uint32_t> frame = Presented(w, h);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 48);
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x)
            ASSERT_EQ(frame[static_cast<size_t>(y) * 64 + x], Pattern(x, y) & 0xFFFFFF) << x << "," << y;
}

TEST_F(DDInterfaceTest, WindowedRedrawOfADirtyRectangleCopiesOnlyThatRectangle)
{
    ASSERT_EQ(m_display->Init(m_window, true), 0);
    DrawPattern();
    ASSERT_TRUE(m_display->Redraw(nullptr));
    // The whole screen image turns white, but only the dirty part may reach the window. A Redraw
    // that ignored the rectangle would show white at (0, 0) instead of the old 0x000040.
    Vyrn::MemoryImage white;
    VyrnTest::Fill(white, 64, 48, 0xFFFFFFFF);
    Vyrn::Graphics(m_display->m_pScreenImage).DrawImage(&white, 0, 0);
    // The rectangle is x, y, width, height, so it covers columns 10 to 17 and rows 5 to 8; column
    // 18 and row 9 must still show the first picture.
    const Rect dirty(10, 5, 8, 4);
    ASSERT_TRUE(m_display->Redraw(&dirty));
    int32_t w = 0, h = 0;
    const std::vector<uint32_t> frame = Presented(w, h);
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x)
            ASSERT_EQ(frame[static_cast<size_t>(y) * 64 + x],
                      dirty.Contains(x, y) ? 0xFFFFFFu : (Pattern(x, y) & 0xFFFFFF))
                << x << "," << y;
}

TEST_F(DDInterfaceTest, FullScreenFlipShowsTheFrameStretchedOverThePresentationRectangle)
{
    // 64 x 48 on a 128 x 48 desktop, shape kept: shown at x 32, 64 wide, between black bars.
    plat::SetDesktopSizeOverride(128, 48);
    // 32 bits keeps the pattern exact, so the pixels can be compared for equality. The
    // presentation rectangle follows from the height: 48 * 4 / 3 = 64 wide, and (128 - 64) / 2 =
    // 32 from the left.
    m_app.m_settings.m_iColorDepth = 32;
    ASSERT_EQ(m_display->Init(m_window, false), 0);
    EXPECT_EQ(m_display->m_rcPresentation, Rect(32, 0, 64, 48));
    DrawPattern();
    ASSERT_TRUE(m_display->Redraw(nullptr));
    int32_t w = 0, h = 0;
    std::vector<uint32_t> frame = Presented(w, h);
    ASSERT_EQ(w, 128);
    ASSERT_EQ(h, 48);
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 128; ++x) {
            // The bars have to be black in the flipped buffer itself, since the picture is only
            // copied into columns 32 to 95.
            const bool inside = x >= 32 && x < 96;
            ASSERT_EQ(frame[static_cast<size_t>(y) * 128 + x], inside ? (Pattern(x - 32, y) & 0xFFFFFF) : 0u)
                << x << "," << y;
        }

    // Filling the screen: the picture is widened to the desktop's shape and shown over all of it.
    m_app.m_settings.m_bFillScreen = true;
    // The setting takes effect only through a new Init. The desktop's shape is 8:3, so the drawing
    // area becomes 48 * 8 / 3 = 128 wide, and the new screen image needs the pattern drawn again.
    ASSERT_EQ(m_display->Init(m_window, false), 0);
    EXPECT_EQ(m_display->m_iDrawWidth, 128);
    DrawPattern();
    ASSERT_TRUE(m_display->Redraw(nullptr));
    frame = Presented(w, h);
    // Column 70 lies beyond the old 64-wide picture, so this pixel can only be right if the
    // drawing area really was widened and is shown one to one.
    EXPECT_EQ(frame[static_cast<size_t>(10) * 128 + 70], Pattern(70, 10) & 0xFFFFFF);

    // A system dialog in front: a plain blit instead of the flip.
    m_app.m_settings.m_bPopupShown = true;
    // The popup setting is read at the next Redraw without another Init. A new white picture is
    // needed to tell the blitted frame from the one flipped before.
    Vyrn::MemoryImage white;
    VyrnTest::Fill(white, 128, 48, 0xFFFFFFFF);
    Vyrn::Graphics(m_display->m_pScreenImage).DrawImage(&white, 0, 0);
    ASSERT_TRUE(m_display->Redraw(nullptr));
    frame = Presented(w, h);
    EXPECT_EQ(frame[0], 0xFFFFFFu);
}

TEST_F(DDInterfaceTest, SixteenBitFullScreenFrameIsPresentedInItsOwnPrecision)
{
    EmulateModeDepth();
    m_app.m_settings.m_iColorDepth = 16;
    plat::SetDesktopSizeOverride(64, 48);
    // The desktop has the size of the picture, so nothing is stretched and the differences checked
    // below come from the 16-bit format alone.
    ASSERT_EQ(m_display->Init(m_window, false), 0);
    Vyrn::MemoryImage picture;
    VyrnTest::Fill(picture, 64, 48, 0xFFFF8040);
    Vyrn::Graphics(m_display->m_pScreenImage).DrawImage(&picture, 0, 0);
    ASSERT_TRUE(m_display->Redraw(nullptr));
    int32_t w = 0, h = 0;
    const std::vector<uint32_t> frame = Presented(w, h);
    // R5G6B5 keeps 31, 32, 8 of 255, 128, 64; the window widens them to 8 bits again.
    EXPECT_EQ(frame[100], (255u << 16) | ((32u * 255 / 63) << 8) | (8u * 255 / 31));
    // Reading back only shifts the kept bits up and leaves the low ones 0: 31 << 3 = 0xF8, 32 << 2
    // = 0x80, 8 << 3 = 0x40. The window scales to the full range instead and shows 255, 129, 65,
    // so the two values rightly differ.
    EXPECT_EQ(ScreenPixel(3, 3), 0xFFF88040u);
}

TEST_F(DDInterfaceTest, LostSurfaceFailsThePresentWithItsErrorText)
{
    ASSERT_EQ(m_display->Init(m_window, true), 0);
    m_display->m_pPrimarySurface->MarkLost();
    EXPECT_FALSE(m_display->Redraw(nullptr));
    EXPECT_EQ(m_display->m_strLastError, "Redraw Windowed: DDERR_SURFACELOST");
    // The flag has to be cleared on the failing path too. While it is set, SetCursorPos only
    // stores the position, and the cursor would stay where it was.
    EXPECT_FALSE(m_display->m_bPresenting);
    // The application rebuilds the display after such a failure.
    ASSERT_EQ(m_display->Init(m_window, true), 0);
    EXPECT_TRUE(m_display->Redraw(nullptr));
}

TEST_F(DDInterfaceTest, VideoMemoryScreenPresentsFromItsOwnSurface)
{
    ASSERT_EQ(m_display->Init(m_window, true), 0);
    m_display->CreateScreenImage(true);
    ASSERT_TRUE(m_display->m_bVideoMemoryScreen);
    // In a window the back buffer serves as the screen image's own video-memory surface, and
    // presenting copies from it to the primary surface.
    ASSERT_NE(m_display->m_pBackBuffer, nullptr);
    EXPECT_EQ(m_display->m_pScreenImage->m_pSurface, m_display->m_pBackBuffer);
    // Software drawing skips a no-lock image, so memory images and colour blends do not reach this
    // screen. What is drawn has to come by DirectDraw's blit.
    EXPECT_TRUE(m_display->m_pScreenImage->m_bNoLock);
    EXPECT_TRUE(m_display->m_pScreenImage->m_bVideoMemory);
    // An opaque DirectDraw image with a surface reaches the video-memory screen by DirectDraw's blit.
    Vyrn::DDImage picture(m_display.get());
    VyrnTest::Fill(picture, 64, 48, 0xFF123456);
    picture.SetVideoMemory(true);
    ASSERT_TRUE(picture.CreateSurfaceFromBits());
    Vyrn::Graphics(m_display->m_pScreenImage).DrawImage(&picture, 0, 0);
    ASSERT_TRUE(m_display->Redraw(nullptr));
    int32_t w = 0, h = 0;
    EXPECT_EQ(Presented(w, h)[5], 0x123456u);

    // Back to the draw surface; the next Init keeps the option.
    m_display->CreateScreenImage(false);
    // The screen image returns to the draw surface and can be locked again, which ordinary
    // software drawing depends on.
    EXPECT_EQ(m_display->m_pScreenImage->m_pSurface, m_display->m_pDrawSurface);
    EXPECT_FALSE(m_display->m_pScreenImage->m_bNoLock);
}

// ---- Software cursor ----

class SoftwareCursorTest : public DDInterfaceTest {
protected:
    // The base set-up makes the display and window, so it runs first. The pattern comes last
    // because drawing it needs the screen image that Init creates.
    void SetUp() override
    {
        DDInterfaceTest::SetUp();
        ASSERT_EQ(m_display->Init(m_window, true), 0);
        // A 4 x 4 red cursor with a transparent corner.
        std::vector<uint32_t> bits(16, kCursor);
        // The transparent pixel is the top left one. It shows whether the saved background is seen
        // through the cursor instead of a solid 4 x 4 block.
        bits[0] = 0x00000000;
        m_cursor.SetBits(bits.data(), 4, 4);
        DrawPattern();
    }
    // The pixel the window shows.
    uint32_t Shown(int32_t x, int32_t y)
    {
        int32_t w = 0, h = 0;
        const std::vector<uint32_t> frame = Presented(w, h);
        return frame[static_cast<size_t>(y) * w + x];
    }
    // Where the cursor image lies for a cursor position: (64 - 4) / 2 - 32 = -2 from it.
    static Rect CursorAt(int32_t x, int32_t y) { return Rect(x - 2, y - 2, 4, 4); }
    // What the window should show at a pixel: red inside the cursor, the pattern outside it and in
    // its transparent corner. The pattern has blue 0x40 everywhere, so the pure red cursor cannot
    // be mistaken for it.
    uint32_t Expected(const Rect& cursor, int32_t x, int32_t y)
    {
        if (cursor.Contains(x, y) && !(x == cursor.m_x && y == cursor.m_y))
            return kCursor & 0xFFFFFF;
        return Pattern(x, y) & 0xFFFFFF;
    }
    void ExpectShownWithCursor(const Rect& cursor)
    {
        int32_t w = 0, h = 0;
        const std::vector<uint32_t> frame = Presented(w, h);
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 64; ++x)
                ASSERT_EQ(frame[static_cast<size_t>(y) * 64 + x], Expected(cursor, x, y)) << x << "," << y;
    }
    // Reads the screen image, not the window. A cursor left there would be copied along by later
    // frames as part of the picture and leave a trail.
    void ExpectScreenImageWithoutCursor()
    {
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 64; ++x)
                ASSERT_EQ(ScreenPixel(x, y), Pattern(x, y)) << x << "," << y;
    }

    static constexpr uint32_t kCursor = 0xFFFF0000;
    Vyrn::MemoryImage m_cursor;
};

TEST_F(SoftwareCursorTest, CursorIsShownButTheScreenImageNeverKeepsIt)
{
    // The result tells whether the image changed: true for a new one, false when the same image is
    // set again.
    EXPECT_TRUE(m_display->SetCursorImage(&m_cursor));
    EXPECT_FALSE(m_display->SetCursorImage(&m_cursor));
    m_display->m_iCursorX = 20;
    m_display->m_iCursorY = 10;
    ASSERT_TRUE(m_display->Redraw(nullptr));
    EXPECT_TRUE(m_display->m_bCursorShown);
    // Redraw records the position it used. A later move needs it to know which place to restore.
    EXPECT_EQ(m_display->m_iDrawnCursorX, 20);
    ExpectShownWithCursor(CursorAt(20, 10));
    ExpectScreenImageWithoutCursor();
}

TEST_F(SoftwareCursorTest, CursorAtTheEdgeSavesAndDrawsOnlyItsVisiblePart)
{
    m_display->SetCursorImage(&m_cursor);
    // At (0, 0) the cursor starts at (-2, -2), so only its lower right 2 x 2 pixels are visible
    // and the transparent corner is cut off. At (63, 47) it starts at (61, 45) and 3 x 3 remain.
    // At (1, 30) only its first column is lost. Saving or restoring outside the surface would
    // spoil the picture on the next pass.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 47}, std::pair{1, 30}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        m_display->m_iCursorX = x;
        m_display->m_iCursorY = y;
        ASSERT_TRUE(m_display->Redraw(nullptr));
        EXPECT_TRUE(m_display->m_bCursorShown);
        ExpectShownWithCursor(CursorAt(x, y));
        ExpectScreenImageWithoutCursor();
    }
}

TEST_F(SoftwareCursorTest, CursorThreadMovesTheShownCursorOnTheVisiblePicture)
{
    m_display->SetCursorImage(&m_cursor);
    m_display->m_iCursorX = 20;
    m_display->m_iCursorY = 10;
    ASSERT_TRUE(m_display->Redraw(nullptr));
    // Moves that overlap the old place, that leave it, and that reach the edge.
    for (const auto& [x, y] : {std::pair{22, 11}, std::pair{40, 30}, std::pair{39, 30}, std::pair{62, 46},
                               std::pair{2, 2}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        // No Redraw follows: the move itself restores the old place and draws the new one on the
        // visible picture. From (20, 10) to (22, 11) the two places share columns 20 and 21, where
        // restoring after drawing would wipe part of the new cursor.
        m_display->SetCursorPos(x, y);
        EXPECT_EQ(m_display->m_iDrawnCursorX, x);
        EXPECT_EQ(m_display->m_iDrawnCursorY, y);
        ExpectShownWithCursor(CursorAt(x, y));
    }
    // The moves worked on the visible picture only, so the screen image must still be the plain
    // pattern after all five.
    ExpectScreenImageWithoutCursor();
    // The next frame draws it where it is now.
    ASSERT_TRUE(m_display->Redraw(nullptr));
    ExpectShownWithCursor(CursorAt(2, 2));
}

TEST_F(SoftwareCursorTest, CursorNotShownIsDrawnByTheFirstMove)
{
    m_display->SetCursorImage(&m_cursor);
    ASSERT_TRUE(m_display->Redraw(nullptr));
    EXPECT_TRUE(m_display->m_bCursorShown);
    // Taking the image away takes the cursor off at the next frame.
    m_display->SetCursorImage(nullptr);
    ASSERT_TRUE(m_display->Redraw(nullptr));
    EXPECT_FALSE(m_display->m_bCursorShown);
    // An empty rectangle contains no pixel, so this expects the plain pattern over the whole
    // window.
    ExpectShownWithCursor(Rect(-100, -100, 0, 0));

    m_display->SetCursorImage(&m_cursor);
    // No cursor is on the picture at this point, so the move has nothing old to restore and must
    // only save the background and draw.
    m_display->SetCursorPos(30, 30);
    EXPECT_TRUE(m_display->m_bCursorShown);
    ExpectShownWithCursor(CursorAt(30, 30));

    // While a present runs the cursor thread only leaves the position for it.
    m_display->m_bPresenting = true;
    // Drawing now would collide with the present in progress. The new position is stored, so
    // m_iCursorX is 10 while the drawn position stays 30 until a later frame or move catches up.
    m_display->SetCursorPos(10, 10);
    EXPECT_EQ(m_display->m_iDrawnCursorX, 30);
    EXPECT_EQ(m_display->m_iCursorX, 10);
    m_display->m_bPresenting = false;
}

// The cursor thread draws on the primary surface under the display lock; the window shows it once its
// own thread presents (SDL renders on one thread).
TEST_F(SoftwareCursorTest, CursorThreadsMoveIsShownByTheWindowsThread)
{
    m_display->SetCursorImage(&m_cursor);
    m_display->m_iCursorX = 20;
    m_display->m_iCursorY = 10;
    ASSERT_TRUE(m_display->Redraw(nullptr));
    // The count is taken before the thread starts, so an unchanged value afterwards proves that
    // the move did not present from the wrong thread.
    const uint32_t presents = plat::GetPresentCount(m_window);
    std::thread cursorThread([&] { m_display->SetCursorPos(40, 30); });
    // Joining first means the checks below run with the move finished, and they do not need the
    // display lock themselves.
    cursorThread.join();
    EXPECT_EQ(plat::GetPresentCount(m_window), presents);
    // The move is only marked as pending. The check that follows runs on the window's thread,
    // where the changed primary surface can be shown.
    EXPECT_TRUE(plat::PresentPending(m_window));
    ExpectShownWithCursor(CursorAt(40, 30));
    ExpectScreenImageWithoutCursor();
}

// With the screen image on a video-memory surface of its own the cursor is drawn there in client
// coordinates (the window is not at the desktop's corner) and taken off after the blit.
TEST_F(SoftwareCursorTest, VideoMemoryScreenShowsTheCursorWhereItIsAndDoesNotKeepIt)
{
    // The screen image now lies on another surface, so the pattern drawn during set-up is no
    // longer what gets presented and has to be supplied again.
    m_display->CreateScreenImage(true);
    ASSERT_TRUE(m_display->m_bVideoMemoryScreen);
    // Software drawing skips a no-lock image: the picture arrives by DirectDraw's blit.
    Vyrn::DDImage picture(m_display.get());
    std::vector<uint32_t> bits(64 * 48);
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x)
            bits[static_cast<size_t>(y) * 64 + x] = Pattern(x, y);
    picture.SetBits(bits.data(), 64, 48);
    // The memory kind is set before the surface is made, because changing it afterwards drops the
    // surface. Both sides are then in video memory, as DirectDraw's blit needs here.
    picture.SetVideoMemory(true);
    ASSERT_TRUE(picture.CreateSurfaceFromBits());
    Vyrn::Graphics(m_display->m_pScreenImage).DrawImage(&picture, 0, 0);
    m_display->SetCursorImage(&m_cursor);
    m_display->m_iCursorX = 20;
    m_display->m_iCursorY = 10;
    ASSERT_TRUE(m_display->Redraw(nullptr));
    ExpectShownWithCursor(CursorAt(20, 10));
    // The no-lock screen image is read through a copy of its surface.
    Vyrn::DDImage copy(m_display.get());
    // Create gives the copy a size without pixels, so its surface starts out with no picture of
    // its own and everything read later comes from the blit.
    copy.Create(64, 48);
    ASSERT_TRUE(copy.CreateSurfaceFromBits());
    // The null rectangles mean the whole of both surfaces. The source is the surface the cursor
    // was drawn on for the present, so a cursor not taken off again would show up in the copy.
    ASSERT_EQ(copy.m_pSurface->Blt(nullptr, m_display->m_pBackBuffer, nullptr, plat::DDBLT_WAIT, nullptr), plat::DD_OK);
    // Dropping the memory copies makes the surface the only holder of the pixels, so GetBits has
    // to read the blitted picture back from it.
    copy.DeleteMemoryCopies();
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x)
            ASSERT_EQ(copy.GetBits()[y * 64 + x], Pattern(x, y)) << x << "," << y;
}

TEST_F(SoftwareCursorTest, FullScreenCursorIsDrawnOntoTheBackBufferBeforeTheFlip)
{
    // A desktop of the picture's own size puts the presentation rectangle at (0, 0) without
    // stretching, so cursor positions and window pixels agree and CursorAt applies unchanged.
    plat::SetDesktopSizeOverride(64, 48);
    m_app.m_settings.m_iColorDepth = 32;
    // Set-up has already initialised this display in a window. Going full screen makes a new
    // screen image, so the pattern is drawn a second time.
    ASSERT_EQ(m_display->Init(m_window, false), 0);
    DrawPattern();
    m_display->SetCursorImage(&m_cursor);
    m_display->m_iCursorX = 12;
    m_display->m_iCursorY = 12;
    ASSERT_TRUE(m_display->Redraw(nullptr));
    ExpectShownWithCursor(CursorAt(12, 12));
    ExpectScreenImageWithoutCursor();
    // After the flip a move has to restore and draw on the picture now visible, using the
    // background saved while the frame was still in the back buffer.
    m_display->SetCursorPos(30, 20);
    ExpectShownWithCursor(CursorAt(30, 20));
}

} // namespace
