/*
 * Drives D3DInterface on a software device that draws into plain memory, then checks the pixels,
 * the reported texture limits and the recorded failure text. Apart from the interpolation test,
 * the tests work through a D3DFixture, whose Rgb draws what the device holds back before reading a
 * pixel. Device abilities and failures are switched through process-wide settings, which the
 * fixture resets when it is built. Settings that Init reads are therefore changed after the
 * fixture is made without Init and before Init is called. Expected pixels come from arithmetic,
 * from the source image, or from drawing the same picture by a second route.
 */
#include "render/D3DInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "D3DTestSupport.h"

namespace Vyrn {
namespace {

using VyrnTest::D3DFixture;
using VyrnTest::MakeImage;

struct LimitCase {
    const char* name;
    uint32_t minSize, maxSize, aspect;
    int32_t expectMin, expectMax, expectAspect;
};

TEST(D3DInterfaceInitTest, TextureLimitsComeFromTheReportedCaps)
{
    // A maximum of 0 makes both limits 64 and the aspect ratio 1. Otherwise the maximum is held to
    // 1024, so 2048 gives 1024 and 512 stays, a minimum of 0 becomes 1, and a reported aspect
    // ratio of 0 becomes 65536, in effect no limit.
    const LimitCase cases[] = {
        {"no maximum width", 0, 0, 0, 64, 64, 1},
        {"2048 wide", 1, 2048, 8, 1, 1024, 8},
        {"minimum 0", 0, 512, 0, 1, 512, 65536},
        {"256 with minimum 8", 8, 256, 2, 8, 256, 2},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        D3DFixture f(8, 8, false);
        // Building the fixture resets these settings, so they have to be changed after it exists
        // and before Init reads them.
        swdev::SoftwareDeviceSettings& s = swdev::GetSoftwareDeviceSettings();
        s.minTextureWidth = s.minTextureHeight = c.minSize;
        s.maxTextureWidth = s.maxTextureHeight = c.maxSize;
        s.maxTextureAspectRatio = c.aspect;
        ASSERT_TRUE(f.Init());
        EXPECT_EQ(gD3DTextureLimits.minWidth, c.expectMin);
        EXPECT_EQ(gD3DTextureLimits.minHeight, c.expectMin);
        EXPECT_EQ(gD3DTextureLimits.maxWidth, c.expectMax);
        EXPECT_EQ(gD3DTextureLimits.maxHeight, c.expectMax);
        EXPECT_EQ(gD3DTextureLimits.maxAspectRatio, c.expectAspect);
    }
}

TEST(D3DInterfaceInitTest, FormatsComeFromTheDeviceAndPalettesNeedAlphaPalettes)
{
    {
        D3DFixture f(8, 8, false);
        // The memory starts with another colour, so a zero in the last pixel proves that Init
        // cleared the target.
        std::fill(f.m_pixels.begin(), f.m_pixels.end(), 0x123456u);
        ASSERT_TRUE(f.Init());
        EXPECT_EQ(gD3DTextureLimits.supportedFormats, 15u);
        EXPECT_EQ(f.m_d3D.m_iWidth, 8);
        EXPECT_EQ(f.m_d3D.m_viewport.dwHeight, 8u);
        EXPECT_EQ(f.Rgb(7, 7), 0u); // cleared to black
    }
    D3DFixture f(8, 8, false);
    // Palettes are dropped when their entries cannot carry alpha, and 5-6-5 is dropped because the
    // device no longer offers it, which leaves the two direct formats with alpha.
    swdev::GetSoftwareDeviceSettings().alphaPalette = false;
    swdev::GetSoftwareDeviceSettings().formatR5G6B5 = false;
    ASSERT_TRUE(f.Init());
    EXPECT_EQ(gD3DTextureLimits.supportedFormats, static_cast<uint32_t>(PixelFormat_A8R8G8B8 | PixelFormat_A4R4G4B4));
}

TEST(D3DInterfaceInitTest, FailedDeviceIsRecordedWithItsContext)
{
    D3DFixture f(8, 8, false);
    swdev::GetSoftwareDeviceSettings().failCreateDevice = true;
    EXPECT_FALSE(f.Init());
    EXPECT_EQ(gDirect3DFailureText, "CreateDevice IID_IDirect3DHALDevice: DSERR_GENERIC");
    EXPECT_EQ(f.m_app.m_registry["Test3D\\RuntimeError"], gDirect3DFailureText);
    swdev::GetSoftwareDeviceSettings().failCreateDevice = false;
    swdev::GetSoftwareDeviceSettings().failGetCaps = true;
    swdev::GetSoftwareDeviceSettings().failWith = swdev::DDERR_INVALIDPARAMS;
    EXPECT_FALSE(f.Init());
    // A caps failure is recorded with an empty context, so the text begins with the separator. It
    // also replaces the text left by the first failed Init.
    EXPECT_EQ(gDirect3DFailureText, ": DDERR_INVALIDPARAMS");
}

TEST(D3DInterfaceClipTest, InterpolationTruncatesEachChannel)
{
    D3DTLVertex a, b;
    a.sx = 0;
    b.sx = 10;
    a.tu = 0.25f;
    b.tu = 0.75f;
    a.color = 0xFFFF0000;
    b.color = 0x00000000;
    const D3DTLVertex half = InterpolateTLVertex(a, b, 0.5f);
    // 255 * 0.5 = 127.5 becomes 127, which is 0x7F. This blend cuts the fraction off, unlike
    // InterpolateVertex, which rounds to nearest.
    EXPECT_EQ(half.color, 0x7F7F0000u);
    EXPECT_FLOAT_EQ(half.sx, 5.0f);
    EXPECT_FLOAT_EQ(half.tu, 0.5f);
    b.color = 0x10203040;
    // Alpha runs from 255 to 16, so a quarter of the way is 195.25, giving 0xC3. Red is 199.25,
    // giving 0xC7; green is 48 / 4 = 12 and blue is 64 / 4 = 16.
    EXPECT_EQ(InterpolateTLVertex(a, b, 0.25f).color, 0xC3C70C10u);
    // Equal colours must come back unchanged at a fraction such as 0.3, where a channel-by-channel
    // blend that truncates could lose a step.
    a.color = b.color;
    EXPECT_EQ(InterpolateTLVertex(a, b, 0.3f).color, 0x10203040u);
}

TEST(D3DInterfaceDrawTest, FillRectCoversItsPixelsOnly)
{
    D3DFixture f(40, 40);
    f.m_d3D.FillRect(Rect(10, 20, 5, 5), Color(255, 255, 255), DRAWMODE_NORMAL);
    int covered = 0;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            // The rectangle is given as position and size, so 10 with a width of 5 covers columns
            // 10 to 14; column 15 must stay black.
            const bool inside = x >= 10 && x <= 14 && y >= 20 && y <= 24;
            EXPECT_EQ(f.Rgb(x, y), inside ? 0xFFFFFFu : 0u) << x << "," << y;
            covered += inside;
        }
    EXPECT_EQ(covered, 25);
}

TEST(D3DInterfaceDrawTest, FillRectBlendsByDrawMode)
{
    D3DFixture f(8, 8);
    f.ClearTo(0x404040);
    f.m_d3D.FillRect(Rect(0, 0, 4, 8), Color(255, 0, 0, 128), DRAWMODE_NORMAL);
    f.m_d3D.FillRect(Rect(4, 0, 4, 8), Color(255, 0, 0, 128), DRAWMODE_ADDITIVE);
    const uint32_t normal = f.Rgb(1, 1), additive = f.Rgb(5, 1);
    // With alpha 128 about half of each colour counts: red is 64 * 0.498 + 255 * 0.502, near 160,
    // and blue falls to 32. Added instead, red is 64 + 128 = 192 and blue keeps its 64. The
    // tolerance of 3 allows for rounding.
    EXPECT_NEAR(static_cast<int>(normal >> 16), 0x9F, 3);
    EXPECT_NEAR(static_cast<int>(normal & 0xFF), 0x20, 3);
    EXPECT_NEAR(static_cast<int>(additive >> 16), 0xC0, 3);
    EXPECT_NEAR(static_cast<int>(additive & 0xFF), 0x40, 3);
}

// A polygon that folds over itself is a fan whose triangles overlap. Added, or see-through with shades
// by vertex, each triangle still lands on its own: where two overlap, the pixel takes both.
TEST(D3DInterfaceDrawTest, AFoldedPolygonDrawsEachOfItsTrianglesAlone)
{
    // The fan from (4, 4) gives the triangles (4, 4), (28, 4), (4, 28) and (4, 4), (4, 28), (28,
    // 28). Pixel (8, 14) lies in both, while (20, 6) lies in the first alone.
    const Point folded[4] = {{4, 4}, {28, 4}, {4, 28}, {28, 28}};
    const struct {
        const char* name;
        Color color;
        DrawMode mode;
    } cases[] = {
        {"added", Color(64, 32, 0, 200), DRAWMODE_ADDITIVE},
        {"see-through", Color(0, 128, 255, 100), DRAWMODE_NORMAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        D3DFixture whole(32, 32), alone(32, 32);
        whole.ClearTo(0x202020);
        alone.ClearTo(0x202020);
        whole.m_d3D.FillPolygon(folded, 4, nullptr, c.color, c.mode, 0, 0);
        // The same fan is sent as separate polygons, each starting at point 0 and in the same
        // order: k = 1 gives points 0, 1, 2 and k = 2 gives 0, 2, 3.
        for (int k = 1; k + 1 < 4; ++k) {
            const Point triangle[3] = {folded[0], folded[k], folded[k + 1]};
            alone.m_d3D.FillPolygon(triangle, 3, nullptr, c.color, c.mode, 0, 0);
        }
        // The comparison reads m_pixels directly instead of through Rgb, so both interfaces must
        // be flushed first.
        whole.m_d3D.Flush();
        alone.m_d3D.Flush();
        int differing = 0;
        for (size_t i = 0; i < whole.m_pixels.size(); ++i)
            differing += (whole.m_pixels[i] ^ alone.m_pixels[i]) & 0xFFFFFF ? 1 : 0;
        EXPECT_EQ(differing, 0);
        // The overlap took both: not the colour of a place only one triangle covers.
        EXPECT_NE(whole.Rgb(8, 14), whole.Rgb(20, 6));
    }
}

TEST(D3DInterfaceDrawTest, LineIncludesItsEndPoint)
{
    D3DFixture f(16, 16);
    f.m_d3D.DrawLine(0, 0, 10, 0, Color(255, 255, 255), DRAWMODE_NORMAL);
    for (int32_t x = 0; x < 16; ++x)
        EXPECT_EQ(f.Rgb(x, 0), x <= 10 ? 0xFFFFFFu : 0u) << x;
    f.m_d3D.DrawLine(3, 2, 3, 9, Color(0, 255, 0), DRAWMODE_NORMAL);
    // Row 0 is skipped because the horizontal line already painted (3, 0) white.
    for (int32_t y = 1; y < 16; ++y)
        EXPECT_EQ(f.Rgb(3, y), y >= 2 && y <= 9 ? 0x00FF00u : 0u) << y;
}

TEST(D3DInterfaceDrawTest, PolygonsNeedThreePointsAndStayInTheirClip)
{
    D3DFixture f(32, 32);
    const Point two[2] = {{1, 1}, {20, 20}};
    f.m_d3D.FillPolygon(two, 2, nullptr, Color(255, 255, 255), DRAWMODE_NORMAL, 0, 0);
    const Point square[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    const Rect away(25, 25, 5, 5);
    // The square ends at 20 and the clip starts at 25, so clipping leaves nothing to draw, just as
    // two points do.
    f.m_d3D.FillPolygon(square, 4, &away, Color(255, 255, 255), DRAWMODE_NORMAL, 0, 0);
    for (uint32_t p : f.m_pixels)
        ASSERT_EQ(p & 0xFFFFFF, 0u);
    const Rect clip(4, 6, 8, 5);
    // The offset moves the square to (2, 3) through (22, 23), which covers the clip completely.
    // The clip alone then decides what is painted.
    f.m_d3D.FillPolygon(square, 4, &clip, Color(255, 255, 255), DRAWMODE_NORMAL, 2, 3);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            const bool inClip = clip.Contains(x, y);
            if (!inClip) {
                EXPECT_EQ(f.Rgb(x, y), 0u) << x << "," << y;
            } else if (x > 4 && y > 6 && x < 11 && y < 10) {
                // White is required at x 5 to 10 and y 7 to 9. The pixels on the clip's own border
                // are left unchecked, since edge rounding may settle them either way.
                EXPECT_EQ(f.Rgb(x, y), 0xFFFFFFu) << x << "," << y;
            }
        }
}

// A picture with a different colour in every pixel, opaque, kept 32-bit so it comes back exactly.
void MakeNumbered(MemoryImage& image, int32_t w, int32_t h)
{
    // x sits from bit 12 up, y in the low bits, and bit 23 holds the parity of x ^ y, so
    // neighbours differ strongly. Pixel (3, 2) is 0xFF803002. The values stay distinct for widths
    // up to 2048 and heights up to 4096.
    MakeImage(image, w, h, [](int32_t x, int32_t y) {
        return 0xFF000000u | (static_cast<uint32_t>(x) << 12) | static_cast<uint32_t>(y) | ((x ^ y) & 1u) << 23;
    });
    image.m_d3DFlags = D3DIMAGEFLAG_A8R8G8B8;
}

TEST(D3DInterfaceBlitTest, TiledPictureLandsPixelForPixelAcrossTextureBoundaries)
{
    D3DFixture f(200, 120, false);
    // A largest texture of 64 by 64 forces the 150 by 100 picture into three columns and two rows
    // of tiles, hence the six expected below.
    swdev::GetSoftwareDeviceSettings().maxTextureWidth = 64;
    swdev::GetSoftwareDeviceSettings().maxTextureHeight = 64;
    ASSERT_TRUE(f.Init());
    MemoryImage image(&f.m_app);
    MakeNumbered(image, 150, 100);
    f.m_d3D.Blt(&image, 7, 5, Rect(0, 0, 150, 100), gColorWhite, DRAWMODE_NORMAL, false);
    ASSERT_EQ(VyrnTest::TexturesOf(image)->m_tiles.size(), 6u);
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 150; ++x)
            ASSERT_EQ(f.Rgb(7 + x, 5 + y), image.mBits[static_cast<size_t>(y * 150 + x)] & 0xFFFFFF) << x << "," << y;
    // The picture covers columns 7 to 156 and rows 5 to 104; these three pixels lie just left,
    // right and below, where a tile drawn too large would spill.
    EXPECT_EQ(f.Rgb(6, 5), 0u);
    EXPECT_EQ(f.Rgb(157, 5), 0u);
    EXPECT_EQ(f.Rgb(7, 105), 0u);
    // A part of the picture starting inside a tile.
    f.ClearTo(0);
    // The source covers x 60 to 89 and y 50 to 69. With tiles of 64 it crosses the boundary at 64
    // both ways, so one blit has to join parts of four tiles.
    f.m_d3D.Blt(&image, 0, 0, Rect(60, 50, 30, 20), gColorWhite, DRAWMODE_NORMAL, false);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 30; ++x)
            ASSERT_EQ(f.Rgb(x, y), image.mBits[static_cast<size_t>((50 + y) * 150 + 60 + x)] & 0xFFFFFF) << x << "," << y;
    EXPECT_TRUE(gDirect3DFailureText.empty());
}

TEST(D3DInterfaceBlitTest, ClippedBlitStaysInsideTheClipAndWholeBlitIsUntouched)
{
    D3DFixture f(64, 64);
    MemoryImage image(&f.m_app);
    MakeNumbered(image, 20, 20);
    const Rect wide(0, 0, 64, 64);
    f.m_d3D.BltClipped(&image, 10, 10, Rect(0, 0, 20, 20), wide, gColorWhite, DRAWMODE_NORMAL);
    // Clipped blits filter: on whole pixels that leaves each texel within a step or two.
    auto near = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
                return false;
        return true;
    };
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_TRUE(near(f.Rgb(10 + x, 10 + y), image.mBits[static_cast<size_t>(y * 20 + x)])) << x << "," << y;
    EXPECT_EQ(f.Rgb(9, 10), 0u);
    EXPECT_EQ(f.Rgb(30, 10), 0u);
    f.ClearTo(0);
    // The clip is columns 15 to 21 and rows 12 to 41, and the picture ends at row 29, so the full
    // overlap is 7 by 18 pixels. The lower bound below forgives the loss of one column and one
    // row.
    const Rect clip(15, 12, 7, 30);
    f.m_d3D.BltClipped(&image, 10, 10, Rect(0, 0, 20, 20), clip, gColorWhite, DRAWMODE_NORMAL);
    int drawn = 0;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            if (f.Rgb(x, y) == 0)
                continue;
            ++drawn;
            EXPECT_TRUE(clip.Contains(x, y)) << x << "," << y;
        }
    EXPECT_GE(drawn, 6 * 17);
    // Clipping must not shift the source: screen (17, 15) with the picture at (10, 10) is still
    // texel (7, 5).
    EXPECT_TRUE(near(f.Rgb(17, 15), image.mBits[5 * 20 + 7]));
}

TEST(D3DInterfaceBlitTest, MirrorStretchAndRotationPlaceTheSource)
{
    D3DFixture f(32, 32);
    MemoryImage image(&f.m_app);
    // The texels are 0x40, 0x80, 0xC0 and 0x100. The last one carries into green, so the four
    // remain distinct and their order can be read from the screen.
    MakeImage(image, 4, 1, [](int32_t x, int32_t) { return 0xFF000000u | static_cast<uint32_t>(0x40 * (x + 1)); });
    image.m_d3DFlags = D3DIMAGEFLAG_A8R8G8B8;
    f.m_d3D.BltMirror(&image, 2, 1, Rect(0, 0, 4, 1), gColorWhite, DRAWMODE_NORMAL);
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(f.Rgb(2 + x, 1), static_cast<uint32_t>(0x40 * (4 - x))) << x;
    const Rect all(0, 0, 32, 32);
    // Each texel spreads over two pixels in both directions, so pixel x shows texel x / 2, with a
    // hard step between colours.
    f.m_d3D.StretchBlt(&image, Rect(0, 4, 8, 2), Rect(0, 0, 4, 1), all, gColorWhite, DRAWMODE_NORMAL, true, false);
    for (int32_t x = 0; x < 8; ++x) {
        EXPECT_EQ(f.Rgb(x, 4), static_cast<uint32_t>(0x40 * (x / 2 + 1))) << x;
        EXPECT_EQ(f.Rgb(x, 5), static_cast<uint32_t>(0x40 * (x / 2 + 1))) << x;
    }
    EXPECT_EQ(f.Rgb(8, 4), 0u);
    // Turning on the last argument reverses the row: the leftmost pixel takes the last texel,
    // 0x100, and the rightmost takes the first, 0x40.
    f.m_d3D.StretchBlt(&image, Rect(0, 8, 8, 1), Rect(0, 0, 4, 1), all, gColorWhite, DRAWMODE_NORMAL, true, true);
    EXPECT_EQ(f.Rgb(0, 8), 0x100u);
    EXPECT_EQ(f.Rgb(7, 8), 0x40u);
    // A quarter turn about the picture's first pixel sends the row downwards (or upwards).
    f.ClearTo(0);
    // The pivot (0.5, 0.5) is the centre of the first texel, so after the turn the row should lie
    // along column 16. The counts accept either direction and one lost pixel; an unturned row
    // would put four pixels in row 16 and fail.
    f.m_d3D.BltRotated(&image, 16, 16, Rect(0, 0, 4, 1), all, gColorWhite, DRAWMODE_NORMAL, M_PI / 2, 0.5f, 0.5f);
    int column = 0, row = 0;
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            if (f.Rgb(x, y)) {
                column += x == 16;
                row += y == 16;
            }
    EXPECT_GE(column, 3);
    EXPECT_LE(row, 2);
}

TEST(D3DInterfaceBlitTest, TexturedTrianglesSpanTilesLikeOneTexture)
{
    D3DFixture f(160, 160, false);
    swdev::GetSoftwareDeviceSettings().maxTextureWidth = 64;
    swdev::GetSoftwareDeviceSettings().maxTextureHeight = 64;
    ASSERT_TRUE(f.Init());
    MemoryImage image(&f.m_app);
    MakeNumbered(image, 100, 90);
    const float w = 100, h = 90;
    // Corners are moved half a pixel up and left so that whole pixel coordinates fall on texel
    // centres: at x = 0, u is 0.5 / 100, the middle of texel 0. Without the shift, samples would
    // fall on the borders between texels.
    const TexturedVertex triangles[6] = {{-0.5f, -0.5f, 0, 0, 0}, {w - 0.5f, -0.5f, 1, 0, 0}, {-0.5f, h - 0.5f, 0, 1, 0},
                                         {w - 0.5f, -0.5f, 1, 0, 0}, {w - 0.5f, h - 0.5f, 1, 1, 0}, {-0.5f, h - 0.5f, 0, 1, 0}};
    f.m_d3D.DrawTexturedTriangles(triangles, 2, gColorWhite, DRAWMODE_NORMAL, &image, 20, 30, false);
    // A value above 1 means that the picture needs more than one tile across. If it fitted in one
    // texture, the cutting of triangles at tile edges would not be exercised.
    ASSERT_GT(VyrnTest::TexturesOf(image)->m_maxU, 1.0f);
    // Mismatches are counted instead of stopping at the first, because up to 100 of the 9,000
    // pixels may differ.
    int wrong = 0;
    for (int32_t y = 0; y < 90; ++y)
        for (int32_t x = 0; x < 100; ++x)
            wrong += f.Rgb(20 + x, 30 + y) != (image.mBits[static_cast<size_t>(y * 100 + x)] & 0xFFFFFF);
    // Texture coordinates cut at tile edges may round a texel over along the seams.
    EXPECT_LE(wrong, 100);
    EXPECT_EQ(f.Rgb(19, 30), 0u);
    EXPECT_EQ(f.Rgb(120, 30), 0u);

    // One texture: the triangles go out as a list, coloured by the default colour where they have none.
    f.ClearTo(0);
    MemoryImage white(&f.m_app);
    MakeImage(white, 8, 8, [](int32_t, int32_t) { return 0xFFFFFFFFu; });
    // A vertex colour of 0 means that the default colour is used. The first corner is therefore
    // red and the second keeps its green, and pixel (6, 0), about three quarters of the way
    // across, is mostly green.
    const TexturedVertex one[3] = {{-0.5f, -0.5f, 0, 0, 0}, {8, -0.5f, 1, 0, 0xFF00FF00}, {-0.5f, 8, 0, 1, 0}};
    f.m_d3D.DrawTexturedTriangles(one, 1, Color(255, 0, 0), DRAWMODE_NORMAL, &white, 0, 0, false);
    EXPECT_GT((f.Rgb(0, 0) >> 16) & 0xFF, 0xE0u);
    EXPECT_GT((f.Rgb(6, 0) >> 8) & 0xFF, 0x80u);
}

TEST(D3DInterfaceStateTest, FailuresAreRecordedAndFlushEndsTheScene)
{
    D3DFixture f(8, 8);
    f.m_d3D.FillRect(Rect(0, 0, 2, 2), Color(255, 255, 255), DRAWMODE_NORMAL);
    EXPECT_TRUE(f.m_d3D.m_bInScene);
    EXPECT_TRUE(f.m_d3D.GetDevice()->IsInScene());
    // A partial fill reaches the device within its own call, so the failure is already recorded on
    // return. A fill of the whole target would wait and report later.
    swdev::GetSoftwareDeviceSettings().failDrawPrimitive = true;
    f.m_d3D.FillRect(Rect(0, 0, 2, 2), Color(255, 255, 255), DRAWMODE_NORMAL);
    EXPECT_EQ(gDirect3DFailureText, "DrawPrimitive (Rect): DSERR_GENERIC");
    EXPECT_EQ(f.m_app.m_registry["Test3D\\RuntimeError"], "DrawPrimitive (Rect): DSERR_GENERIC");
    // The latest failure replaces the earlier text, and its context names the kind of primitive
    // that failed.
    f.m_d3D.DrawLine(0, 0, 3, 3, Color(255, 255, 255), DRAWMODE_NORMAL);
    EXPECT_EQ(gDirect3DFailureText, "DrawPrimitive (Line): DSERR_GENERIC");
    f.m_d3D.Flush();
    EXPECT_FALSE(f.m_d3D.m_bInScene);
    EXPECT_FALSE(f.m_d3D.GetDevice()->IsInScene());
    // Flush also empties the failure text, so a caller that wants the reason must read it before
    // flushing.
    EXPECT_TRUE(gDirect3DFailureText.empty());
}

TEST(D3DInterfaceStateTest, NothingIsDrawnWhileMinimisedOrWithoutATarget)
{
    D3DFixture f(8, 8);
    f.m_app.m_minimized = true;
    f.m_d3D.FillRect(Rect(0, 0, 8, 8), Color(255, 255, 255), DRAWMODE_NORMAL);
    // The minimised state is tested before a scene is opened, so there is no open scene left to
    // end.
    EXPECT_FALSE(f.m_d3D.m_bInScene);
    EXPECT_EQ(f.Rgb(3, 3), 0u);
    f.m_app.m_minimized = false;
    swdev::GetSoftwareDeviceSettings().failSetRenderTarget = true;
    f.m_d3D.FillRect(Rect(0, 0, 8, 8), Color(255, 255, 255), DRAWMODE_NORMAL);
    EXPECT_EQ(f.Rgb(3, 3), 0u);
    EXPECT_TRUE(gDirect3DFailureText.empty()); // a lost target is not reported
    swdev::GetSoftwareDeviceSettings().failSetRenderTarget = false;
    // Neither refusal leaves a lasting state: once both conditions are lifted, the next fill draws
    // without a new Init.
    f.m_d3D.FillRect(Rect(0, 0, 8, 8), Color(255, 255, 255), DRAWMODE_NORMAL);
    f.m_d3D.Flush(); // the target is read by other means
    EXPECT_EQ(f.Rgb(3, 3), 0xFFFFFFu);
}

// A waiting fill is the target's picture until something covers it: a second one that cannot be drawn
// (the window minimised) leaves it in place.
TEST(D3DInterfaceStateTest, AWaitingFillStaysWhenTheNextCannotBeDrawn)
{
    D3DFixture f(8, 8);
    f.m_d3D.FillRect(Rect(0, 0, 8, 8), Color(255, 0, 0), DRAWMODE_NORMAL);
    f.m_app.m_minimized = true;
    // The waiting red may be given up only when the blue is certain to be drawn. If it were
    // dropped before the minimised check, the pixel would keep its initial black.
    f.m_d3D.FillRect(Rect(0, 0, 8, 8), Color(0, 0, 255), DRAWMODE_NORMAL);
    f.m_app.m_minimized = false;
    f.m_d3D.Flush();
    EXPECT_EQ(f.Rgb(3, 3), 0xFF0000u);
}

// A fill of the whole target waits for what is drawn next; the picture that comes out is always the
// one of the fill drawn at once (a fill in two halves, which never waits).
TEST(D3DInterfaceStateTest, AWholeTargetFillGivesThePictureOfAFillDrawnAtOnce)
{
    constexpr int32_t kW = 24, kH = 16;
    const Color red(255, 0, 0);
    struct Case {
        const char* name;
        // Holds what is drawn after the red fill. It runs twice per case, each time on a new
        // fixture with its own pictures.
        std::function<void(D3DInterface&, MemoryImage& opaque, MemoryImage& translucent)> then;
    };
    const Rect whole(0, 0, kW, kH);
    // The opaque picture (or the translucent one) drawn clipped at (x, y).
    auto clipped = [](float x, float y, Rect clip, Rect src, Color color = gColorWhite,
                      DrawMode mode = DRAWMODE_NORMAL, bool translucent = false) {
        // Captured by value, because the stored function runs long after these parameters are
        // gone.
        return [=](D3DInterface& d, MemoryImage& o, MemoryImage& t) {
            d.BltClipped(translucent ? &t : &o, x, y, clip, src, color, mode);
        };
    };
    // The waiting fill may be skipped only if what follows hides it completely. The cases mix
    // pictures that do, such as one with its edge exactly on the first pixel centres, with near
    // misses, where an uncovered row or column, fading, adding or a see-through texel must let the
    // red show.
    const Case cases[] = {
        {"nothing, the scene ends", [](D3DInterface&, MemoryImage&, MemoryImage&) {}},
        {"an opaque picture over all of it", clipped(0, 0, whole, whole)},
        {"an opaque picture a quarter pixel left and up, larger",
         clipped(-0.25f, -0.25f, Rect(0, 0, kW + 2, kH + 2), whole)},
        {"an opaque picture half a pixel right: its edge on the first centres", clipped(0.5f, 0.5f, whole, whole)},
        {"an opaque picture a hair past half a pixel right: the first column and row uncovered",
         clipped(0.55f, 0.55f, Rect(0, 0, kW + 1, kH + 1), whole)},
        {"an opaque picture one pixel short on the right", clipped(0, 0, Rect(0, 0, kW - 1, kH), whole)},
        {"an opaque picture clipped short of the bottom", clipped(0, 0, whole, Rect(0, 0, kW, kH - 1))},
        {"an opaque picture faded", clipped(0, 0, whole, whole, Color(255, 255, 255, 128))},
        {"an opaque picture added", clipped(0, 0, whole, whole, gColorWhite, DRAWMODE_ADDITIVE)},
        {"an opaque picture turned a quarter over all of it",
         [](D3DInterface& d, MemoryImage& o, MemoryImage&) {
             // Centred on (12, 8), the 32 by 32 picture reaches from -4 to 28 across and from -8
             // to 24 down. Being square, it still covers the 24 by 16 target after a quarter turn.
             Matrix3 m;
             m.LoadIdentity();
             m.Rotate(static_cast<float>(M_PI / 2));
             d.BltTransformed(m, &o, nullptr, gColorWhite, DRAWMODE_NORMAL, Rect(0, 0, kW + 8, kW + 8), false,
                              kW / 2.0f, kH / 2.0f, true);
         }},
        {"a picture with a translucent texel over all of it",
         clipped(0, 0, whole, whole, gColorWhite, DRAWMODE_NORMAL, true)},
        {"a line",
         [](D3DInterface& d, MemoryImage&, MemoryImage&) {
             d.DrawLine(1, 1, 9, 5, Color(0, 255, 0), DRAWMODE_NORMAL);
         }},
        {"a second whole fill, half see-through",
         [](D3DInterface& d, MemoryImage&, MemoryImage&) {
             d.FillRect(Rect(0, 0, kW, kH), Color(0, 0, 255, 128), DRAWMODE_NORMAL);
         }},
        {"a second whole fill, then an opaque picture over all of it",
         [](D3DInterface& d, MemoryImage& o, MemoryImage&) {
             // This fill runs 4 pixels past each edge and so still covers the whole target. It
             // takes the place of the waiting red before the picture covers it in turn.
             d.FillRect(Rect(-4, -4, kW + 8, kH + 8), Color(0, 0, 255), DRAWMODE_NORMAL);
             d.BltClipped(&o, 0, 0, Rect(0, 0, kW, kH), Rect(0, 0, kW, kH), gColorWhite, DRAWMODE_NORMAL);
         }},
    };
    // Inside this function whole is the flag and hides the rectangle of the same name. True makes
    // one fill that waits; false makes two halves that are drawn at once.
    auto draw = [&](const Case& c, bool whole) {
        D3DFixture f(kW, kH);
        // The background matches neither the red fill nor the pictures, so a fill that was wrongly
        // dropped shows up as a difference.
        f.ClearTo(0x336699);
        MemoryImage opaque(&f.m_app), translucent(&f.m_app);
        // Colours 5-6-5 keeps, so that the opaque picture's 16-bit textures hold them exactly.
        MakeImage(opaque, kW + 8, kW + 8, [](int32_t x, int32_t y) {
            // x reaches 31, so red is a multiple of 8 up to 248 and fits five bits. Green is a
            // multiple of 4 up to 124 and fits six, and 0x80 fits five, so nothing is rounded.
            return 0xFF000000u | static_cast<uint32_t>(x * 8) << 16 | static_cast<uint32_t>(y * 4) << 8 | 0x80u;
        });
        // The single half-transparent texel at (5, 3) is enough to let the red through, so a
        // picture counts as opaque only if its alpha is full throughout.
        MakeImage(translucent, kW, kH, [](int32_t x, int32_t y) { return x == 5 && y == 3 ? 0x80FFFFFFu : 0xFF00FF00u; });
        if (whole) {
            f.m_d3D.FillRect(Rect(0, 0, kW, kH), red, DRAWMODE_NORMAL);
        } else {
            f.m_d3D.FillRect(Rect(0, 0, kW, kH / 2), red, DRAWMODE_NORMAL);
            f.m_d3D.FillRect(Rect(0, kH / 2, kW, kH - kH / 2), red, DRAWMODE_NORMAL);
        }
        c.then(f.m_d3D, opaque, translucent);
        f.m_d3D.Flush();
        // Cases that never draw the opaque picture may leave it without textures; the fallback
        // lets those pass.
        EXPECT_EQ(VyrnTest::TexturesOf(opaque) ? VyrnTest::TexturesOf(opaque)->m_format : PixelFormat_R5G6B5,
                  PixelFormat_R5G6B5);
        return f.m_pixels;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> atOnce = draw(c, false), waited = draw(c, true);
        // The first differing index is kept for the message, where 50 would be reported as column
        // 2, row 2.
        int differing = 0, first = -1;
        for (int32_t i = 0; i < kW * kH; ++i)
            if ((waited[static_cast<size_t>(i)] ^ atOnce[static_cast<size_t>(i)]) & 0xFFFFFF) {
                ++differing;
                first = first < 0 ? i : first;
            }
        EXPECT_EQ(differing, 0) << "first at " << first % kW << "," << first / kW;
    }
}

TEST(D3DInterfaceStateTest, FiltersAreSetOnlyWhenTheyChange)
{
    D3DFixture f(8, 8);
    ASSERT_TRUE(f.m_d3D.EnsureScene());
    uint32_t value = 0;
    f.m_d3D.SetFiltering(true);
    f.m_d3D.GetDevice()->GetTextureStageState(0, swdev::D3DTSS_MAGFILTER, &value);
    EXPECT_EQ(value, swdev::D3DTFG_LINEAR);
    // With the device call set to fail, an empty failure text shows that asking for linear
    // filtering again never reached the device. Changing to point filtering does reach it, and is
    // recorded.
    swdev::GetSoftwareDeviceSettings().failSetTextureStageState = true;
    f.m_d3D.SetFiltering(true);
    EXPECT_TRUE(gDirect3DFailureText.empty());
    f.m_d3D.SetFiltering(false);
    EXPECT_EQ(gDirect3DFailureText, "SetTextureStageState Point: DSERR_GENERIC");
}

// The same picture through the 3D path and through the memory image's software drawing.
TEST(D3DInterfaceCompareTest, ThreeDAndSoftwareDrawTheSamePicture)
{
    D3DFixture f(96, 64);
    MemoryImage soft(&f.m_app);
    MakeImage(soft, 96, 64, [](int32_t, int32_t) { return 0xFF000000u; });

    MemoryImage sprite(&f.m_app);
    MakeImage(sprite, 20, 20, [](int32_t x, int32_t y) {
        const int32_t dx = x - 10, dy = y - 10;
        // Squared distance from the centre gives three zones: below 64 opaque, 64 to 89
        // half-transparent, and beyond that clear. The sprite so exercises full, partial and zero
        // alpha.
        const uint32_t a = dx * dx + dy * dy < 64 ? 255u : (dx * dx + dy * dy < 90 ? 128u : 0u);
        return a << 24 | 0x30A0E0u;
    });
    MemoryImage opaque(&f.m_app);
    MakeImage(opaque, 30, 16, [](int32_t x, int32_t y) { return 0xFF000000u | static_cast<uint32_t>(x * 8) << 16 | static_cast<uint32_t>(y * 16); });
    opaque.m_d3DFlags = D3DIMAGEFLAG_A8R8G8B8;

    // Taking the two operations as parameters guarantees that both renderers get the same calls in
    // the same order, which matters because the see-through fill, the sprites and the additive
    // blit depend on what lies beneath them.
    auto draw = [&](auto fill, auto blt) {
        fill(Rect(0, 0, 96, 64), Color(40, 60, 80));
        fill(Rect(5, 5, 30, 20), Color(200, 30, 30, 160));
        blt(&opaque, 50, 4, Color(255, 255, 255), DRAWMODE_NORMAL);
        blt(&sprite, 10, 30, Color(255, 255, 255), DRAWMODE_NORMAL);
        blt(&sprite, 40, 30, Color(255, 128, 128, 200), DRAWMODE_NORMAL);
        blt(&sprite, 60, 36, Color(255, 255, 255), DRAWMODE_ADDITIVE);
    };
    draw([&](const Rect& r, const Color& c) { soft.FillRect(r, c, DRAWMODE_NORMAL); },
         [&](MemoryImage* image, int32_t x, int32_t y, const Color& c, DrawMode mode) {
             soft.Blt(image, x, y, Rect(0, 0, image->m_width, image->m_height), c, mode);
         });
    draw([&](const Rect& r, const Color& c) { f.m_d3D.FillRect(r, c, DRAWMODE_NORMAL); },
         [&](MemoryImage* image, int32_t x, int32_t y, const Color& c, DrawMode mode) {
             f.m_d3D.Blt(image, static_cast<float>(x), static_cast<float>(y), Rect(0, 0, image->m_width, image->m_height),
                        c, mode, false);
         });
    const uint32_t* bits = soft.GetBits();
    int worst = 0;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 96; ++x) {
            const uint32_t a = bits[y * 96 + x], b = f.Rgb(x, y);
            // The three colour channels are compared one by one, and a difference of up to 4 is
            // accepted, since the two paths may round each blend differently.
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
                worst = std::max(worst, d);
                ASSERT_LE(d, 4) << x << "," << y << std::hex << " soft " << a << " 3d " << b;
            }
        }
    EXPECT_TRUE(gDirect3DFailureText.empty());
}

} // namespace
} // namespace Vyrn
