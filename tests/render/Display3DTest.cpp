// The display in 3D mode on the software device: the 3D test decides, Direct3D starts on the draw
// surface, the screen image's drawing goes through the device, and failures switch 3D off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "render/D3DInterface.h"
#include "render/D3DTest.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "render/DisplayTestSupport.h"
#include "render/Graphics.h"

namespace {

using Vyrn::Rect;

std::vector<uint32_t> StretchedDrawSurface(plat::DirectDrawSurface* surface, int32_t outW, int32_t outH);
void Busy(Vyrn::MemoryImage& image, int32_t w, int32_t h, uint32_t seed);

// How a present test shows its frames: in a window or full screen, in 32 or 16 bits, on a desktop of
// that size.
struct PresentWay {
    bool windowed;
    uint32_t bits;
    int32_t desktopW, desktopH;
    std::string Name(bool threeD) const
    {
        return std::string(threeD ? "3D " : "2D ") + (windowed ? "window " : "full screen ") + std::to_string(bits) +
               " bits on " + std::to_string(desktopW) + " x " + std::to_string(desktopH);
    }
};

// A frame of a present test: drawn on the screen image of a display of drawW x drawH pixels.
using PresentFrame = std::function<void(Vyrn::Graphics&, int32_t drawW, int32_t drawH)>;

class Display3DTest : public VyrnTest::DisplayFixture {
protected:
    void SetUp() override
    {
        swdev::ResetSoftwareDeviceSettings();
        Vyrn::gDirect3DFailureText.clear();
        DisplayFixture::SetUp();
        m_app.m_settings.m_bRun3DTest = true;
    }
    void TearDown() override
    {
        DisplayFixture::TearDown();
        swdev::ResetSoftwareDeviceSettings();
        Vyrn::gDirect3DFailureText.clear();
        Vyrn::gD3DTextureLimits = Vyrn::D3DTextureLimits();
    }
    // The draw surface's pixel, 0x00RRGGBB.
    uint32_t DrawPixel(int32_t x, int32_t y)
    {
        plat::DDSURFACEDESC desc;
        desc.dwSize = plat::kDDSurfaceDescSize;
        EXPECT_EQ(m_display->m_pDrawSurface->Lock(nullptr, &desc, plat::DDLOCK_WAIT | plat::DDLOCK_READONLY, nullptr),
                  plat::DD_OK);
        const auto* row = static_cast<const uint8_t*>(desc.lpSurface) + static_cast<ptrdiff_t>(y) * desc.lPitch;
        const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
        m_display->m_pDrawSurface->Unlock(nullptr);
        return p & 0xFFFFFF;
    }
    // Makes the display as the game does on that desktop and shows each frame, checking that every
    // present shows the frame drawn pixel for pixel.
    void ShowFrames(const PresentWay& c, bool threeD, const std::vector<PresentFrame>& frames)
    {
        RemakeDisplay();
        plat::SetDesktopSizeOverride(c.desktopW, c.desktopH);
        plat::DirectDrawTestConfig config;
        if (c.bits == 16 && c.windowed)
            config.desktopFormat = VyrnTest::Formats::k565;
        config.emulateModeDepth = !c.windowed;
        plat::SetDirectDrawTestConfig(config);
        // The game's own settings: a 1024 x 768 picture over the whole desktop, or a window it fits.
        const int32_t drawW = c.windowed && c.desktopW < 1024 ? 640 : 1024;
        const int32_t drawH = drawW * 3 / 4;
        m_app.m_settings.m_iWidth = m_app.m_settings.m_iClientWidth = drawW;
        m_app.m_settings.m_iHeight = m_app.m_settings.m_iClientHeight = drawH;
        m_app.m_settings.m_iColorDepth = static_cast<int32_t>(c.bits);
        m_app.m_settings.m_bFillScreen = true;
        m_app.m_settings.m_bWideWidth = true;
        m_app.m_settings.m_bRun3DTest = threeD;
        plat::HWND window = plat::CreateBareWindow("present test", 0, 0, drawW, drawH, false);
        ASSERT_NE(window, nullptr);
        plat::SetPresentCapture(window, true);
        ASSERT_EQ(m_display->Init(window, c.windowed), Vyrn::RESULT_OK) << m_display->m_strLastError;
        ASSERT_EQ(m_display->m_bIs3D, threeD);
        ASSERT_EQ(m_display->m_iDrawWidth, drawW);
        ASSERT_EQ(m_display->m_iBitsPerPixel, static_cast<int32_t>(c.bits));
        const int32_t outW = c.windowed ? drawW : c.desktopW, outH = c.windowed ? drawH : c.desktopH;
        for (size_t f = 0; f < frames.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            Vyrn::Graphics g(m_display->m_pScreenImage);
            frames[f](g, drawW, drawH);
            ASSERT_TRUE(m_display->Redraw(nullptr));
            std::vector<uint32_t> shown;
            int32_t w = 0, h = 0;
            ASSERT_TRUE(plat::ReadPresentedFrame(window, shown, w, h));
            ASSERT_EQ(w, outW);
            ASSERT_EQ(h, outH);
            const std::vector<uint32_t> expected = StretchedDrawSurface(m_display->m_pDrawSurface, outW, outH);
            ASSERT_EQ(expected.size(), shown.size());
            for (size_t i = 0; i < shown.size(); ++i)
                ASSERT_EQ(shown[i], expected[i]) << "at " << i % static_cast<size_t>(outW) << ","
                                                 << i / static_cast<size_t>(outW);
        }
        RemakeDisplay();
        plat::DestroyBareWindow(window);
    }
};

TEST_F(Display3DTest, SoftwareDevicePassesTheTestAndTheScreenImageDrawsThroughIt)
{
    ASSERT_EQ(m_display->Init(m_window, true), Vyrn::RESULT_OK) << m_display->m_strLastError;
    ASSERT_NE(m_display->m_pD3DTester, nullptr);
    EXPECT_EQ(m_display->m_pD3DTester->m_strFailureReason, "");
    EXPECT_EQ(m_display->m_pD3DTester->m_strWarning, "");
    EXPECT_GE(m_display->m_pD3DTester->m_nDriverYear, 2002);
    EXPECT_TRUE(m_display->m_bIs3D);
    EXPECT_NE(m_display->m_pD3DInterface->GetDevice(), nullptr);
    EXPECT_TRUE(m_display->m_pScreenImage->Is3DDrawSurface());

    Vyrn::MemoryImage picture;
    // Opaque pictures become 16-bit textures: a colour that 5-6-5 keeps exactly.
    VyrnTest::Fill(picture, 10, 6, 0xFFFF00FF);
    Vyrn::Graphics g(m_display->m_pScreenImage);
    g.DrawImage(&picture, 5, 4);
    const Vyrn::Point triangle[3] = {{40, 10}, {60, 10}, {40, 30}};
    ASSERT_TRUE(m_display->m_pScreenImage->TryFillPolygon3D(triangle, 3, nullptr, Vyrn::Color(255, 255, 0),
                                                           Vyrn::DRAWMODE_NORMAL, 0, 0, 0));
    EXPECT_TRUE(m_display->m_pD3DInterface->m_bInScene);
    ASSERT_TRUE(m_display->Redraw(nullptr));
    EXPECT_FALSE(m_display->m_pD3DInterface->m_bInScene);
    EXPECT_EQ(DrawPixel(5, 4), 0xFF00FFu);
    EXPECT_EQ(DrawPixel(14, 9), 0xFF00FFu);
    EXPECT_EQ(DrawPixel(15, 9), 0u);
    EXPECT_EQ(DrawPixel(42, 12), 0xFFFF00u);
    int32_t w = 0, h = 0;
    const std::vector<uint32_t> shown = Presented(w, h);
    ASSERT_EQ(w, 64);
    EXPECT_EQ(shown[static_cast<size_t>(4 * w + 5)] & 0xFFFFFF, 0xFF00FFu);
}

// The same blits through the display in 2D (surface workers) and in 3D (the device).
TEST_F(Display3DTest, SamePictureIn2DAnd3D)
{
    auto draw = [&](std::vector<uint32_t>& out) {
        Vyrn::MemoryImage background(&m_app), sprite(&m_app);
        std::vector<uint32_t> bits(64 * 48);
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 64; ++x)
                bits[static_cast<size_t>(y * 64 + x)] =
                    0xFF000000u | static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 5) << 8 | 0x60u;
        background.SetBits(bits.data(), 64, 48);
        std::vector<uint32_t> round(16 * 16);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                const int32_t d = (x - 8) * (x - 8) + (y - 8) * (y - 8);
                round[static_cast<size_t>(y * 16 + x)] = (d < 30 ? 0xFF000000u : d < 50 ? 0x90000000u : 0u) | 0x20C0F0u;
            }
        sprite.SetBits(round.data(), 16, 16);
        Vyrn::Graphics g(m_display->m_pScreenImage);
        g.DrawImage(&background, 0, 0);
        g.DrawImage(&sprite, 4, 4);
        g.m_colorizeImages = true;
        g.m_color = Vyrn::Color(255, 120, 60, 180);
        g.DrawImage(&sprite, 24, 10);
        g.m_colorizeImages = false;
        g.m_drawMode = Vyrn::DRAWMODE_ADDITIVE;
        g.DrawImage(&sprite, 44, 26);
        ASSERT_TRUE(m_display->Redraw(nullptr));
        out.clear();
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 64; ++x)
                out.push_back(DrawPixel(x, y));
    };
    std::vector<uint32_t> picture3D, picture2D;
    ASSERT_EQ(m_display->Init(m_window, true), Vyrn::RESULT_OK);
    ASSERT_TRUE(m_display->m_bIs3D);
    draw(picture3D);
    RemakeDisplay();
    m_app.m_settings.m_bRun3DTest = false;
    ASSERT_EQ(m_display->Init(m_window, true), Vyrn::RESULT_OK);
    ASSERT_FALSE(m_display->m_bIs3D);
    draw(picture2D);
    // Opaque pictures become 16-bit textures in 3D: up to 7 steps in red and blue, 3 in green.
    for (size_t i = 0; i < picture2D.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = static_cast<int>((picture2D[i] >> shift) & 0xFF);
            const int b = static_cast<int>((picture3D[i] >> shift) & 0xFF);
            ASSERT_LE(std::abs(a - b), 9) << (i % 64) << "," << (i / 64) << std::hex << " 2d " << picture2D[i]
                                          << " 3d " << picture3D[i];
        }
}

// Every drawing operation of the screen image reaches the device in 3D mode: each lands on the draw
// surface and leaves the screen image's memory copy alone.
TEST_F(Display3DTest, EveryDrawingOperationOfTheScreenImageGoesThroughTheDevice)
{
    ASSERT_EQ(m_display->Init(m_window, true), Vyrn::RESULT_OK);
    ASSERT_TRUE(m_display->m_bIs3D);
    Vyrn::DDImage* screen = m_display->m_pScreenImage;
    Vyrn::MemoryImage tile(&m_app);
    VyrnTest::Fill(tile, 8, 8, 0xFF00FF00); // green survives 16-bit textures exactly
    const Rect all(0, 0, 64, 48), whole(0, 0, 8, 8);
    const Vyrn::Color white = Vyrn::gColorWhite;
    Vyrn::Matrix3 turn;
    turn.LoadIdentity();
    turn.Translate(52, 40);
    const Vyrn::TexturedVertex triangles[3] = {{0, 0, 0, 0, 0}, {8, 0, 1, 0, 0}, {0, 8, 0, 1, 0}};
    const uint8_t mask[4] = {255, 255, 255, 255};
    const Vyrn::Span spans[2] = {{46, 2, 2}, {47, 2, 2}};
    struct Case {
        const char* name;
        std::function<void()> draw;
        int32_t x, y;
        uint32_t rgb;
    } cases[] = {
        {"fill", [&] { screen->FillRect(Rect(1, 1, 3, 3), Vyrn::Color(255, 0, 0), Vyrn::DRAWMODE_NORMAL); }, 2, 2,
         0xFF0000},
        {"line", [&] { screen->DrawLine(6, 1, 12, 1, Vyrn::Color(0, 0, 255), Vyrn::DRAWMODE_NORMAL); }, 12, 1, 0x0000FF},
        {"anti-aliased line",
         [&] { screen->DrawAntiAliasedLine(6, 3, 12, 3, Vyrn::Color(0, 0, 255), Vyrn::DRAWMODE_NORMAL); }, 9, 3, 0x0000FF},
        {"blit", [&] { screen->Blt(&tile, 14, 0, whole, white, Vyrn::DRAWMODE_NORMAL); }, 21, 7, 0x00FF00},
        {"mirrored blit", [&] { screen->BltMirror(&tile, 24, 0, whole, white, Vyrn::DRAWMODE_NORMAL); }, 24, 0, 0x00FF00},
        {"float blit", [&] { screen->BltFloat(&tile, 34, 0, whole, all, white, Vyrn::DRAWMODE_NORMAL); }, 37, 3, 0x00FF00},
        {"clipped float blit",
         [&] { screen->BltFloat(&tile, 44, 0, whole, Rect(44, 0, 3, 3), white, Vyrn::DRAWMODE_NORMAL); }, 45, 1, 0x00FF00},
        {"stretch", [&] { screen->StretchBlt(&tile, Rect(0, 10, 16, 8), whole, all, white, Vyrn::DRAWMODE_NORMAL, true); },
         15, 17, 0x00FF00},
        {"mirrored stretch",
         [&] { screen->StretchBltMirror(&tile, Rect(20, 10, 16, 8), whole, all, white, Vyrn::DRAWMODE_NORMAL, true); },
         20, 10, 0x00FF00},
        {"rotated", [&] { screen->BltRotated(&tile, 40, 10, whole, all, white, Vyrn::DRAWMODE_NORMAL, 0.3, 4, 4); }, 44,
         14, 0x00FF00},
        {"matrix", [&] { screen->BltTransformed(&tile, 0, 0, turn, all, white, Vyrn::DRAWMODE_NORMAL, whole, false); },
         52, 40, 0x00FF00},
        {"triangles",
         [&] { screen->DrawTexturedTriangles(&tile, triangles, 1, all, white, Vyrn::DRAWMODE_NORMAL, 2, 30, false); }, 3,
         31, 0x00FF00},
        {"masked spans",
         [&] { screen->FillSpansAlphaMasked(spans, 2, Vyrn::Color(255, 255, 255), Vyrn::DRAWMODE_NORMAL, mask, 2, 46, 2, 0); },
         3, 47, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = screen->m_bitsChangedCount;
        c.draw();
        EXPECT_EQ(screen->m_bitsChangedCount, before);
        EXPECT_TRUE(Vyrn::gDirect3DFailureText.empty()) << Vyrn::gDirect3DFailureText;
        const uint32_t got = DrawPixel(c.x, c.y);
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((c.rgb >> shift) & 0xFF), 3)
                << std::hex << got;
    }
    EXPECT_TRUE(m_display->Redraw(nullptr));
}

TEST_F(Display3DTest, ImagePurgedToItsTexturesReadsBackThroughTheDisplay)
{
    ASSERT_EQ(m_display->Init(m_window, true), Vyrn::RESULT_OK);
    Vyrn::MemoryImage picture(&m_app);
    std::vector<uint32_t> bits(20 * 10);
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = 0x80000000u | static_cast<uint32_t>(i);
    picture.SetBits(bits.data(), 20, 10);
    picture.m_purgeBits = true;
    Vyrn::Graphics g(m_display->m_pScreenImage);
    g.DrawImage(&picture, 0, 0);
    EXPECT_EQ(picture.mBits, nullptr);
    ASSERT_NE(picture.m_d3DData, nullptr);
    const uint32_t* back = picture.GetBits();
    EXPECT_EQ(back[0], 0x80000000u);
    EXPECT_EQ(back[199], 0x80000000u | 199u);
}

TEST_F(Display3DTest, FailingTestKeepsTheDisplayIn2D)
{
    swdev::GetSoftwareDeviceSettings().ignoreBlend = true;
    ASSERT_EQ(m_display->Init(m_window, true), Vyrn::RESULT_OK);
    EXPECT_EQ(m_display->m_pD3DTester->m_strFailureReason, "Alpha blend Not Supported");
    EXPECT_FALSE(m_display->m_bIs3D);
    EXPECT_EQ(m_display->m_pD3DInterface->GetDevice(), nullptr);
    // A DirectDraw library without DirectDrawCreateEx cannot be tested.
    swdev::GetSoftwareDeviceSettings().ignoreBlend = false;
    plat::DirectDrawTestConfig config;
    config.hasCreateEx = false;
    plat::SetDirectDrawTestConfig(config);
    RemakeDisplay();
    ASSERT_EQ(m_display->Init(m_window, true), Vyrn::RESULT_OK);
    EXPECT_EQ(m_display->m_pD3DTester->m_strFailureReason, "No DirectDrawCreateEx");
    EXPECT_FALSE(m_display->m_bIs3D);
    plat::ResetDirectDrawTestConfig();
    // No 3D test asked for: none runs.
    RemakeDisplay();
    m_app.m_settings.m_bRun3DTest = false;
    ASSERT_EQ(m_display->Init(m_window, true), Vyrn::RESULT_OK);
    EXPECT_EQ(m_display->m_pD3DTester, nullptr);
    EXPECT_FALSE(m_display->m_bIs3D);
}

TEST_F(Display3DTest, DeviceThatCannotStartGivesResult7)
{
    ASSERT_EQ(m_display->Init(m_window, true), Vyrn::RESULT_OK);
    swdev::GetSoftwareDeviceSettings().failCreateDevice = true;
    EXPECT_EQ(m_display->Init(m_window, true), Vyrn::RESULT_3D_FAIL);
    EXPECT_EQ(m_display->m_strLastError, "3D init error: CreateDevice IID_IDirect3DHALDevice: DSERR_GENERIC");
    EXPECT_FALSE(m_display->Redraw(nullptr));
}

// A plain nearest-neighbour stretch of the draw surface over the client area, widened to 0x00RRGGBB as
// the window shows it: what every present must show, whichever rows its frame changed.
std::vector<uint32_t> StretchedDrawSurface(plat::DirectDrawSurface* surface, int32_t outW, int32_t outH)
{
    plat::DDSURFACEDESC desc;
    desc.dwSize = plat::kDDSurfaceDescSize;
    std::vector<uint32_t> out;
    if (surface->Lock(nullptr, &desc, plat::DDLOCK_WAIT | plat::DDLOCK_READONLY, nullptr) != plat::DD_OK)
        return out;
    const plat::DDPIXELFORMAT& f = desc.ddpfPixelFormat;
    const auto widen = [](uint32_t v, uint32_t mask) {
        const int shift = __builtin_ctz(mask);
        return ((v & mask) >> shift) * 255u / (mask >> shift);
    };
    const int32_t w = static_cast<int32_t>(desc.dwWidth), h = static_cast<int32_t>(desc.dwHeight);
    out.resize(static_cast<size_t>(outW) * static_cast<size_t>(outH));
    for (int32_t y = 0; y < outH; ++y)
        for (int32_t x = 0; x < outW; ++x) {
            const auto* row = static_cast<const uint8_t*>(desc.lpSurface) +
                              static_cast<ptrdiff_t>(static_cast<int64_t>(y) * h / outH) * desc.lPitch;
            const int64_t sx = static_cast<int64_t>(x) * w / outW;
            const uint32_t v = f.dwRGBBitCount == 16 ? reinterpret_cast<const uint16_t*>(row)[sx]
                                                     : reinterpret_cast<const uint32_t*>(row)[sx];
            out[static_cast<size_t>(y) * static_cast<size_t>(outW) + static_cast<size_t>(x)] =
                widen(v, f.dwRBitMask) << 16 | widen(v, f.dwGBitMask) << 8 | widen(v, f.dwBBitMask);
        }
    surface->Unlock(nullptr);
    return out;
}

// A picture of w x h pixels none quite like its neighbours (the seed makes another).
void Busy(Vyrn::MemoryImage& image, int32_t w, int32_t h, uint32_t seed)
{
    std::vector<uint32_t> bits(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            bits[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                0xFF000000u | ((static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u ^ seed) & 0xFFFFFF);
    image.SetBits(bits.data(), w, h);
}

// Each present shows exactly the frame drawn, stretched over the desktop in full screen (1024 x 768 over
// 1280 x 1024 takes every 4 columns to 5), one to one in a window: after a whole picture, a band of
// rows, nothing at all, a small picture elsewhere (what the last frame changed must be put right on
// the flipped buffer too) and the first and last rows; drawn through the device and in software.
TEST_F(Display3DTest, EveryPresentShowsTheFrameDrawnPixelForPixel)
{
    std::vector<PresentWay> cases;
    for (const bool windowed : {false, true})
        for (const uint32_t bits : {32u, 16u})
            for (const auto& [w, h] : {std::pair{1280, 1024}, std::pair{1920, 1200}, std::pair{800, 600}})
                cases.push_back(PresentWay{windowed, bits, w, h});
    for (const bool threeD : {true, false})
        for (const PresentWay& c : cases) {
            SCOPED_TRACE(c.Name(threeD));
            Vyrn::MemoryImage whole(&m_app), band(&m_app), small(&m_app), edge(&m_app);
            const int32_t drawW = c.windowed && c.desktopW < 1024 ? 640 : 1024;
            Busy(whole, drawW, drawW * 3 / 4, 0x123456);
            Busy(band, drawW, 40, 0x654321);
            Busy(small, 37, 11, 0xABCDEF);
            Busy(edge, drawW, 3, 0x0F0F0F);
            ShowFrames(c, threeD,
                       {
                           [&](Vyrn::Graphics& g, int32_t, int32_t) { g.DrawImage(&whole, 0, 0); },
                           [&](Vyrn::Graphics& g, int32_t, int32_t) { g.DrawImage(&band, 0, 100); },
                           [&](Vyrn::Graphics&, int32_t, int32_t) {},
                           [&](Vyrn::Graphics& g, int32_t w, int32_t h) { g.DrawImage(&small, w / 2 + 1, h / 2 - 3); },
                           [&](Vyrn::Graphics& g, int32_t, int32_t h) {
                               g.DrawImage(&edge, 0, h - 3);
                               g.DrawImage(&edge, 0, -2);
                           },
                           [&](Vyrn::Graphics&, int32_t, int32_t) {},
                       });
        }
}

// A scene draws its whole picture anew every frame, most of it as the frame before: every present
// still shows the frame drawn after any change the frames make against drawings that came the same
// several times (texels of a picture drawn in place, a picture moved by a pixel, two pictures drawn in
// the other order, a picture no longer drawn, a half-transparent picture drawn over itself, the
// surface written outside the device), and after it the frames that come the same again.
TEST_F(Display3DTest, FramesDrawnAgainShowEveryChange)
{
    Vyrn::MemoryImage background(&m_app), sprite(&m_app), other(&m_app), haze(&m_app);
    Busy(background, 1024, 768, 0x123456);
    Busy(sprite, 40, 30, 0x654321);
    Busy(other, 30, 40, 0xABCDEF);
    std::vector<uint32_t> half(64 * 16, 0x80FF8040u);
    haze.SetBits(half.data(), 64, 16);
    // Drawn over itself it comes out the same after a few frames.
    Vyrn::MemoryImage mist(&m_app);
    std::vector<uint32_t> most(64 * 16, 0xC040A0FFu);
    mist.SetBits(most.data(), 64, 16);
    // The frame of the scene, the frame that changes it after the same frames, and frames the same again.
    struct Case {
        const char* name;
        std::function<void(Vyrn::Graphics&, bool changed)> draw;
        std::function<void()> change; // before the changed frame, besides its drawing
    };
    const auto scene = [&](Vyrn::Graphics& g) {
        g.DrawImage(&background, 0, 0);
        g.DrawImage(&sprite, 200, 100);
    };
    const Case cases[] = {
        {"texels changed in place", [&](Vyrn::Graphics& g, bool) { scene(g); },
         [&] {
             uint32_t* bits = sprite.GetBits();
             for (int32_t i = 0; i < 40 * 30; i += 7)
                 bits[i] ^= 0x00FFFFFFu;
             sprite.BitsChanged();
         }},
        {"moved by a pixel",
         [&](Vyrn::Graphics& g, bool changed) {
             g.DrawImage(&background, 0, 0);
             g.DrawImage(&sprite, changed ? 201 : 200, 100);
         },
         nullptr},
        {"drawn in the other order",
         [&](Vyrn::Graphics& g, bool changed) {
             g.DrawImage(&background, 0, 0);
             g.DrawImage(changed ? &other : &sprite, 200, 100);
             g.DrawImage(changed ? &sprite : &other, 200, 100);
         },
         nullptr},
        {"no longer drawn",
         [&](Vyrn::Graphics& g, bool changed) {
             g.DrawImage(&background, 0, 0);
             if (!changed)
                 g.DrawImage(&sprite, 200, 100);
         },
         nullptr},
        {"half-transparent over itself", [&](Vyrn::Graphics& g, bool) { g.DrawImage(&haze, 300, 500); }, nullptr},
        {"written outside the device under a picture drawn the same", [&](Vyrn::Graphics& g, bool) { g.DrawImage(&mist, 300, 500); },
         [&] {
             plat::DDSURFACEDESC desc;
             desc.dwSize = plat::kDDSurfaceDescSize;
             ASSERT_EQ(m_display->m_pDrawSurface->Lock(nullptr, &desc, plat::DDLOCK_WAIT, nullptr), plat::DD_OK);
             auto* row = static_cast<uint8_t*>(desc.lpSurface) + static_cast<ptrdiff_t>(505) * desc.lPitch;
             std::memset(row + 300 * (desc.ddpfPixelFormat.dwRGBBitCount / 8), 0x5A, 32);
             const plat::RECT written{300, 505, 316, 506};
             m_display->m_pDrawSurface->Unlock(&written);
         }},
    };
    for (const PresentWay& way : {PresentWay{false, 32, 1280, 1024}, PresentWay{true, 32, 1280, 1024},
                                  PresentWay{false, 16, 1280, 1024}})
        for (const Case& c : cases) {
            SCOPED_TRACE(way.Name(true) + ": " + c.name);
            Busy(sprite, 40, 30, 0x654321);
            std::vector<PresentFrame> frames;
            for (int f = 0; f < 10; ++f)
                frames.push_back([&c, f](Vyrn::Graphics& g, int32_t, int32_t) {
                    if (f == 7 && c.change)
                        c.change();
                    c.draw(g, f == 7);
                });
            ShowFrames(way, true, frames);
        }
}

TEST_F(Display3DTest, FailureDuringAFrameSwitches3DOffAtThePresent)
{
    ASSERT_EQ(m_display->Init(m_window, true), Vyrn::RESULT_OK);
    swdev::GetSoftwareDeviceSettings().failDrawPrimitive = true;
    const Vyrn::Point triangle[3] = {{0, 0}, {20, 0}, {0, 20}};
    m_display->m_pScreenImage->TryFillPolygon3D(triangle, 3, nullptr, Vyrn::Color(255, 255, 0), Vyrn::DRAWMODE_NORMAL,
                                               0, 0, 0);
    EXPECT_EQ(Vyrn::gDirect3DFailureText, "DrawPrimitive (FillPoly): DSERR_GENERIC");
    EXPECT_FALSE(m_display->Redraw(nullptr));
    EXPECT_FALSE(m_display->m_bIs3D);
    // Made anew, the display draws in 2D (the 3D test does not run again).
    swdev::GetSoftwareDeviceSettings().failDrawPrimitive = false;
    ASSERT_EQ(m_display->Init(m_window, true), Vyrn::RESULT_OK);
    EXPECT_FALSE(m_display->m_bIs3D);
    EXPECT_TRUE(m_display->Redraw(nullptr));
}

} // namespace
