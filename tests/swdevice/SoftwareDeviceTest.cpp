/*
 * Drives the software Direct3D 7 style device from outside and checks the pixels, texels and error
 * codes it gives back. Most tests build a DeviceFixture, which owns the target's memory, creates
 * the device over it and opens a scene; they then draw with Quad or DrawPrimitive, make textures
 * with Texture, and read results through Pixel or Rgb, which first have any held rows drawn. The
 * device settings are one shared object, so the fixture resets them at both ends of its life, and
 * a test that changes them must do so after building its fixture. Expected values are worked out
 * by hand, or come from drawing the same thing a second way.
 */
#include "swdevice/SoftwareDevice.h"
#include "swraster/PixelStages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "swraster/RowBands.h"

namespace swdev {
namespace {

// Eight 4-byte fields in the order that D3DFVF_TLVERTEX describes. The defaults let a test give
// only what matters to it: {x, y, 0, 1, c} has no specular and texture coordinates of 0, and {x,
// y} alone is an opaque white vertex.
struct Vertex {
    float x, y, z = 0, rhw = 1;
    uint32_t color = 0xFFFFFFFF, specular = 0;
    float u = 0, v = 0;
};
// DrawPrimitive gets the vertices as plain memory plus a format code, so a field added or widened
// here would shift every vertex after the first without any compile error.
static_assert(sizeof(Vertex) == 32);

// An alpha mask of 0 also leaves DDPF_ALPHAPIXELS out. That flag and the mask are the only
// difference between kX8R8G8B8 and kA8R8G8B8 below.
PixelFormatDesc TargetFormat(uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a = 0)
{
    PixelFormatDesc f;
    f.dwFlags = DDPF_RGB | (a ? DDPF_ALPHAPIXELS : 0);
    f.dwRGBBitCount = bits;
    f.dwRBitMask = r;
    f.dwGBitMask = g;
    f.dwBBitMask = b;
    f.dwRGBAlphaBitMask = a;
    return f;
}

// These are filled in at start-up in the order written, and kFormats further down copies them, so
// they must stay above it.
const PixelFormatDesc kX8R8G8B8 = TargetFormat(32, 0xFF0000, 0xFF00, 0xFF);
const PixelFormatDesc kR5G6B5 = TargetFormat(16, 0xF800, 0x07E0, 0x001F);
const PixelFormatDesc kX1R5G5B5 = TargetFormat(16, 0x7C00, 0x03E0, 0x001F);
const PixelFormatDesc kR8G8B8 = TargetFormat(24, 0xFF0000, 0xFF00, 0xFF);
const PixelFormatDesc kA8R8G8B8 = TargetFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);

// A device on a block of memory of the given format, in a scene, source-over blending on.
class DeviceFixture {
public:
    explicit DeviceFixture(const PixelFormatDesc& format, int32_t width = 32, int32_t height = 32)
    {
        // Settings changed by an earlier test would otherwise decide how this device is created
        // and what it accepts.
        ResetSoftwareDeviceSettings();
        m_bytes = static_cast<int32_t>(format.dwRGBBitCount / 8);
        // At 32 pixels of 2 bytes the pitch is 72, not 64, so code that takes width times pixel
        // size for the row step lands on the wrong pixels.
        m_pitch = width * m_bytes + 8; // rows with a gap, as surfaces have
        m_pixels.assign(static_cast<size_t>(m_pitch) * static_cast<size_t>(height), 0);
        TargetDesc desc;
        // The target keeps a bare pointer into m_pixels, so the vector may be overwritten in
        // place, as several tests do, but must not be resized while the device lives.
        desc.lpSurface = m_pixels.data();
        desc.lPitch = m_pitch;
        desc.dwWidth = width;
        desc.dwHeight = height;
        desc.ddpfPixelFormat = format;
        m_target.m_desc = desc;
        m_format = format;
        EXPECT_EQ(Direct3DCreate7(&m_d3d), D3D_OK);
        EXPECT_EQ(m_d3d->CreateDevice(DeviceKind::HAL, &m_target, &m_device), D3D_OK);
        // Source-over blending and clamped addressing are the starting state for each test; one
        // that needs something else sets only the states that differ.
        m_device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
        m_device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        m_device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // The scene stays open for the test to draw in. A test that ends it must begin another
        // before drawing again, and a second BeginScene without that is refused.
        EXPECT_EQ(m_device->BeginScene(), D3D_OK);
    }
    ~DeviceFixture()
    {
        // The device goes before the object that created it, and both go before m_pixels is
        // destroyed with the other members. The null checks matter because the EXPECTs in the
        // constructor let it run on after a failed creation.
        if (m_device)
            m_device->Release();
        if (m_d3d)
            m_d3d->Release();
        ResetSoftwareDeviceSettings();
    }

    // The pixel as 0x00RRGGBB, channels widened by repeating their top bits (alpha kept for targets
    // that have it).
    uint32_t Pixel(int32_t x, int32_t y) const
    {
        // Read as a lock would give them: what the device holds back drawn first.
        Vyrn::DrawHeldRows();
        // Only the pixel's own bytes are copied into the low end of raw, so for 2 and 3 byte
        // pixels the upper bytes stay 0 and the format's masks apply directly on a little-endian
        // machine.
        uint32_t raw = 0;
        std::memcpy(&raw, m_pixels.data() + static_cast<size_t>(y) * m_pitch + static_cast<size_t>(x) * m_bytes,
                    static_cast<size_t>(m_bytes));
        // Finds the channel's position and width from its mask alone: 0xF800 gives shift 11 and 5
        // bits. A mask of 0, as for targets without alpha, must return early because the search
        // for its lowest set bit would not end.
        auto channel = [&](uint32_t mask) -> uint32_t {
            if (!mask)
                return 0;
            int shift = 0;
            while (!(mask & (1u << shift)))
                ++shift;
            int bits = 0;
            for (uint32_t m = mask >> shift; m & 1; m >>= 1)
                ++bits;
            uint32_t v = (raw & mask) >> shift;
            if (bits >= 8)
                return v >> (bits - 8);
            // Moves the value to the top of 8 bits and fills the rest with copies of it. A 5-bit
            // 0x10 becomes 0x80, then 0x80 | 0x04 = 0x84; a full 0x1F becomes 0xF8 | 0x07 = 0xFF,
            // so full intensity compares equal to 0xFF in every format used here.
            uint32_t out = v << (8 - bits);
            for (int have = bits; have < 8; have += bits)
                out |= out >> bits;
            return out & 0xFF;
        };
        return (channel(m_format.dwRGBAlphaBitMask) << 24) | (channel(m_format.dwRBitMask) << 16) |
               (channel(m_format.dwGBitMask) << 8) | channel(m_format.dwBBitMask);
    }
    // Drops alpha so that targets with and without an alpha channel can be held to the same
    // expected colour.
    uint32_t Rgb(int32_t x, int32_t y) const { return Pixel(x, y) & 0xFFFFFF; }

    // Draws a rectangle of one colour as a strip: top left, bottom left, top right, bottom right.
    // Pixel centres lie on whole coordinates, so pixel n spans n - 0.5 to n + 0.5, and a rectangle
    // meant to cover whole pixels starts at a half: x = -0.5 with w = 8 covers pixels 0 to 7.
    void Quad(float x, float y, float w, float h, uint32_t color, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1)
    {
        const Vertex strip[4] = {{x, y, 0, 1, color, 0, u0, v0},
                                 {x, y + h, 0, 1, color, 0, u0, v1},
                                 {x + w, y, 0, 1, color, 0, u1, v0},
                                 {x + w, y + h, 0, 1, color, 0, u1, v1}};
        EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, strip, 4, D3DDP_WAIT), D3D_OK);
    }

    // A texture of that format filled from 32-bit pixels by the caller's packing.
    TextureSurface* Texture(int32_t w, int32_t h, const PixelFormatDesc& format, const std::vector<uint32_t>& texels)
    {
        // The caller owns the returned texture and must Release it. The texels come row by row, w
        // * h of them, each already packed in the low bytes of its 32-bit value.
        TextureSurface* tex = nullptr;
        EXPECT_EQ(m_d3d->CreateTexture(w, h, format, &tex), D3D_OK);
        LockedRect locked;
        EXPECT_EQ(tex->Lock(DDLOCK_WAIT | DDLOCK_WRITEONLY, locked), D3D_OK);
        const int bytes = static_cast<int>(format.dwRGBBitCount / 8);
        // Rows are placed by the lock's pitch, since a locked row can be longer than w texels. The
        // low bytes of each value are copied, so an R5G6B5 texel takes 2 bytes and a palette index
        // 1.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                std::memcpy(static_cast<uint8_t*>(locked.lpSurface) + y * locked.lPitch + x * bytes,
                            &texels[static_cast<size_t>(y * w + x)], static_cast<size_t>(bytes));
        EXPECT_EQ(tex->Unlock(), D3D_OK);
        return tex;
    }

    // Kept so that Pixel can take a raw pixel apart by the same masks the device was given.
    PixelFormatDesc m_format;
    int32_t m_bytes = 4;
    int32_t m_pitch = 0;
    // The memory drawn on, with 8 spare bytes at the end of each row. Tests that compare it whole
    // also catch writes into those gaps.
    std::vector<uint8_t> m_pixels;
    MemoryRenderTarget m_target;
    Direct3D7* m_d3d = nullptr;
    Direct3DDevice7* m_device = nullptr;
};

// One target format to run a test in. The flag direct is the answer expected from
// DirectRasterFormat: whether the rasterizer has a format of its own for that layout.
struct FormatCase {
    const char* name;
    PixelFormatDesc format;
    bool direct;
};

// The order matters, because some tests pick entries by index: 0 and 3 are the 32-bit and 24-bit
// formats with 8 bits a channel, and 1 is R5G6B5.
const FormatCase kFormats[] = {
    {"X8R8G8B8", kX8R8G8B8, true}, {"R5G6B5", kR5G6B5, true},     {"X1R5G5B5", kX1R5G5B5, true},
    {"R8G8B8", kR8G8B8, false},    {"A8R8G8B8", kA8R8G8B8, false},
};

TEST(SoftwareDeviceTargetTest, ClearFillsTheViewportOnlyInEveryFormat)
{
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.name);
        DeviceFixture f(c.format, 8, 8);
        Vyrn::RasterFormat raster;
        EXPECT_EQ(DirectRasterFormat(c.format, raster), c.direct);
        // Columns 2 to 5 and rows 3 to 4 make 8 pixels. The fixture has already cleared the whole
        // surface to black, so white outside them would mean that the clear ignored the viewport.
        D3DVIEWPORT7 vp;
        vp.dwX = 2;
        vp.dwY = 3;
        vp.dwWidth = 4;
        vp.dwHeight = 2;
        ASSERT_EQ(f.m_device->SetViewport(&vp), D3D_OK);
        ASSERT_EQ(f.m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) {
                const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
                EXPECT_EQ(f.Rgb(x, y), inside ? 0xFFFFFFu : 0u) << x << "," << y;
            }
    }
}

TEST(SoftwareDeviceTargetTest, QuadWithHalfPixelCornersCoversExactlyItsPixelsInEveryFormat)
{
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.name);
        DeviceFixture f(c.format, 32, 32);
        // The edges run from 9.5 to 14.5 and from 19.5 to 24.5, midway between pixel centres, so
        // columns 10 to 14 and rows 20 to 24 are covered with no tie to settle. The loops look a
        // few pixels beyond on each side to catch a row or column too many.
        f.Quad(9.5f, 19.5f, 5, 5, 0xFFFFFFFF);
        for (int32_t y = 15; y < 30; ++y)
            for (int32_t x = 5; x < 20; ++x) {
                const bool inside = x >= 10 && x <= 14 && y >= 20 && y <= 24;
                EXPECT_EQ(f.Rgb(x, y), inside ? 0xFFFFFFu : 0u) << x << "," << y;
            }
    }
}

// The colour first is laid down as it is, then second is drawn over it with the enable, src and
// dest under test. For the alpha add case, 0x80 scaled by alpha 0x80 is about 0x40, and with the
// 0x40 already there gives 0x80.
struct BlendCase {
    const char* name;
    uint32_t enable, src, dest;
    uint32_t first, second;
    uint32_t expected;
};

// The colours the start-up 3D test draws, and saturation.
const BlendCase kBlends[] = {
    {"source over", 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF0000FF, 0x80FF0000, 0x7F007F},
    {"one one", 1, D3DBLEND_ONE, D3DBLEND_ONE, 0xFF404040, 0xFF404040, 0x808080},
    {"alpha add", 1, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xFF404040, 0x80808080, 0x808080},
    {"saturating add", 1, D3DBLEND_ONE, D3DBLEND_ONE, 0xFFC0C0C0, 0xFFC0C0C0, 0xFFFFFF},
    {"blending off", 0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF0000FF, 0x10FF0000, 0xFF0000},
};

TEST(SoftwareDeviceBlendTest, BlendsMatchTheCardsWithinARoundingStep)
{
    for (const FormatCase& c : {kFormats[0], kFormats[1], kFormats[3]}) {
        for (const BlendCase& b : kBlends) {
            SCOPED_TRACE(std::string(c.name) + " " + b.name);
            DeviceFixture f(c.format, 8, 8);
            // Factors ONE and ZERO copy the first colour into the target whatever its alpha, so
            // that only the second drawing depends on the blend being tested.
            f.m_device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
            f.m_device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
            f.m_device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
            f.Quad(-0.5f, -0.5f, 8, 8, b.first);
            f.m_device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, b.enable);
            f.m_device->SetRenderState(D3DRENDERSTATE_SRCBLEND, b.src);
            f.m_device->SetRenderState(D3DRENDERSTATE_DESTBLEND, b.dest);
            f.Quad(-0.5f, -0.5f, 8, 8, b.second);
            const uint32_t got = f.Rgb(3, 3);
            // A 5-bit channel moves in steps of about 8 levels and both drawings can round, so
            // 16-bit targets need more room than one step. With 8-bit channels 2 is enough: half
            // red over blue may come out as 0x80 or 0x7F.
            const int tolerance = c.format.dwRGBBitCount == 16 ? 13 : 2;
            for (int shift = 0; shift < 24; shift += 8)
                EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((b.expected >> shift) & 0xFF),
                            tolerance)
                    << std::hex << got;
        }
    }
}

TEST(SoftwareDeviceBlendTest, OverlappingTrianglesOfOneListEachAddOnce)
{
    DeviceFixture f(kX8R8G8B8, 8, 8);
    f.m_device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    const uint32_t c = 0xFF303030;
    // The same triangle twice in one call. The source factor is still the fixture's SRCALPHA,
    // which at alpha 0xFF passes the colour whole, so each triangle adds 0x30 and pixel (1, 1)
    // must read 0x60; 0x30 would mean that one of them was dropped.
    const Vertex list[6] = {{-0.5f, -0.5f, 0, 1, c}, {8, -0.5f, 0, 1, c}, {-0.5f, 8, 0, 1, c},
                            {-0.5f, -0.5f, 0, 1, c}, {8, -0.5f, 0, 1, c}, {-0.5f, 8, 0, 1, c}};
    ASSERT_EQ(f.m_device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, list, 6, 0), D3D_OK);
    EXPECT_EQ(f.Rgb(1, 1), 0x606060u);
}

// A picture faded out to nothing (the layouts' fade pictures wait so, over the whole screen) leaves
// every pixel as it was, in every target format, point sampled or filtered, blended over or added;
// the same picture a step less faded does draw.
TEST(SoftwareDeviceBlendTest, PicturesInAColourOfAlphaZeroLeaveEveryPixel)
{
    struct Blend {
        const char* name;
        uint32_t dest;
    };
    const Blend blends[] = {{"over", D3DBLEND_INVSRCALPHA}, {"added", D3DBLEND_ONE}};
    std::vector<uint32_t> texels(8 * 8);
    // One texel in three is about half transparent and the others are opaque, but none has alpha
    // 0. If nothing is drawn, it can only be because of the alpha in the vertex colour.
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = (i % 3 ? 0xFF000000u : 0x80000000u) | static_cast<uint32_t>(i * 0x050709);
    for (const FormatCase& c : kFormats)
        for (const Blend& b : blends)
            for (const bool linear : {false, true})
                for (const uint32_t color : {0x00FFFFFFu, 0x00000000u, 0x40FFFFFFu}) {
                    SCOPED_TRACE(std::string(c.name) + " " + b.name + (linear ? " linear " : " point ") +
                                 std::to_string(color >> 24));
                    DeviceFixture f(c.format, 12, 12);
                    // A varied background, because on plain black an addition of black or a
                    // rewrite of the same value would go unnoticed.
                    for (size_t i = 0; i < f.m_pixels.size(); ++i)
                        f.m_pixels[i] = static_cast<uint8_t>(i * 13 + 5);
                    const std::vector<uint8_t> before = f.m_pixels;
                    f.m_device->SetRenderState(D3DRENDERSTATE_DESTBLEND, b.dest);
                    const uint32_t filter = linear ? D3DTFG_LINEAR : D3DTFG_POINT;
                    f.m_device->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
                    f.m_device->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
                    TextureSurface* tex = f.Texture(8, 8, TextureFormatA8R8G8B8(), texels);
                    f.m_device->SetTexture(0, tex);
                    // The first quad stretches 8 texels over all 12 pixels. The second has
                    // fractional corners and takes only part of the texture, so that edges off the
                    // pixel grid are tried too.
                    f.Quad(-0.5f, -0.5f, 12, 12, color);
                    f.Quad(1.25f, 0.75f, 7, 9, color, 0.1f, 0.2f, 0.9f, 0.7f);
                    f.m_device->SetTexture(0, nullptr);
                    tex->Release();
                    // The 0x40 colour is the counterpart: without it, a device that drew nothing
                    // at all would pass.
                    if (color >> 24 == 0)
                        EXPECT_EQ(f.m_pixels, before);
                    else
                        EXPECT_NE(f.m_pixels, before);
                }
}

TEST(SoftwareDeviceDrawTest, VertexColoursShadeAcrossTheQuad)
{
    DeviceFixture f(kX8R8G8B8, 16, 4);
    // Red on the left edge runs to blue on the right over 16 pixels. Pixel 8 lies (8 + 0.5) / 16 =
    // 0.53 of the way across, so red is about 255 * 0.47 = 0x78 and blue about 0x88, which are the
    // middle values expected below.
    const Vertex strip[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFF0000}, {-0.5f, 3.5f, 0, 1, 0xFFFF0000},
                             {15.5f, -0.5f, 0, 1, 0xFF0000FF}, {15.5f, 3.5f, 0, 1, 0xFF0000FF}};
    ASSERT_EQ(f.m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, strip, 4, 0), D3D_OK);
    const uint32_t left = f.Rgb(0, 1), middle = f.Rgb(8, 1), right = f.Rgb(15, 1);
    EXPECT_GT(left >> 16, 0xE0u);
    EXPECT_GT(right & 0xFF, 0xE0u);
    EXPECT_NEAR(static_cast<int>(middle >> 16), 0x78, 12);
    EXPECT_NEAR(static_cast<int>(middle & 0xFF), 0x88, 12);
}

TEST(SoftwareDeviceDrawTest, FansAndListsCoverTheSameSquareAsAStrip)
{
    DeviceFixture strip(kX8R8G8B8, 12, 12), fan(kX8R8G8B8, 12, 12), list(kX8R8G8B8, 12, 12);
    strip.Quad(1.5f, 2.5f, 6, 7, 0xFF00FF00);
    const uint32_t c = 0xFF00FF00;
    // Goes round the corners, so its two triangles meet along the diagonal from top left to bottom
    // right, while the strip's meet along the other one. Equal pictures show that the coverage
    // does not depend on where the square is cut.
    const Vertex fanVertices[4] = {{1.5f, 2.5f, 0, 1, c}, {1.5f, 9.5f, 0, 1, c}, {7.5f, 9.5f, 0, 1, c}, {7.5f, 2.5f, 0, 1, c}};
    ASSERT_EQ(fan.m_device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, fanVertices, 4, 0), D3D_OK);
    const Vertex listVertices[6] = {fanVertices[0], fanVertices[1], fanVertices[2],
                                    fanVertices[0], fanVertices[2], fanVertices[3]};
    ASSERT_EQ(list.m_device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, listVertices, 6, 0), D3D_OK);
    int covered = 0;
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            EXPECT_EQ(fan.Rgb(x, y), strip.Rgb(x, y)) << x << "," << y;
            EXPECT_EQ(list.Rgb(x, y), strip.Rgb(x, y)) << x << "," << y;
            covered += strip.Rgb(x, y) != 0;
        }
    // 6 columns by 7 rows. Without this count, three empty pictures would agree with each other as
    // well.
    EXPECT_EQ(covered, 42);
}

TEST(SoftwareDeviceDrawTest, LineStripLeavesItsEndPixelUnlitUnlessAShortTailFollows)
{
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.name);
        DeviceFixture f(c.format, 16, 16);
        const uint32_t w = 0xFFFFFFFF;
        // The line runs from x = 0 to 10 and lights pixels 0 to 9; the pixel of its last vertex is
        // left out.
        const Vertex plain[2] = {{0, 0, 0, 1, w}, {10, 0, 0, 1, w}};
        ASSERT_EQ(f.m_device->DrawPrimitive(D3DPT_LINESTRIP, D3DFVF_TLVERTEX, plain, 2, 0), D3D_OK);
        for (int32_t x = 0; x < 16; ++x)
            EXPECT_EQ(f.Rgb(x, 0), x < 10 ? 0xFFFFFFu : 0u) << x;
        // The second segment is only half a pixel long, yet it starts on (2, 12), the pixel the
        // first segment leaves out, and so lights it. Lines that must include their end point can
        // be drawn with such a tail.
        const Vertex tailed[3] = {{2, 4, 0, 1, w}, {2, 12, 0, 1, w}, {2.5f, 12.5f, 0, 1, w}};
        ASSERT_EQ(f.m_device->DrawPrimitive(D3DPT_LINESTRIP, D3DFVF_TLVERTEX, tailed, 3, 0), D3D_OK);
        // Starts at row 1 because the first line has already lit (2, 0).
        for (int32_t y = 1; y < 16; ++y)
            EXPECT_EQ(f.Rgb(2, y), y >= 4 && y <= 12 ? 0xFFFFFFu : 0u) << y;
        // Backwards and diagonal lines light one pixel per step of the major axis.
        const Vertex back[2] = {{14, 14, 0, 1, w}, {6, 10, 0, 1, w}};
        // Eight steps in x against four in y make x the major axis. At x = 7 the exact y is 10.5,
        // so either row 10 or 11 may be lit and the two are combined; (6, 10) is the end point and
        // stays dark.
        ASSERT_EQ(f.m_device->DrawPrimitive(D3DPT_LINELIST, D3DFVF_TLVERTEX, back, 2, 0), D3D_OK);
        EXPECT_EQ(f.Rgb(14, 14), 0xFFFFFFu);
        EXPECT_EQ(f.Rgb(7, 10) | f.Rgb(7, 11), 0xFFFFFFu);
        EXPECT_EQ(f.Rgb(6, 10), 0u);
    }
}

TEST(SoftwareDeviceDrawTest, ViewportClipsTriangles)
{
    DeviceFixture f(kX8R8G8B8, 16, 16);
    D3DVIEWPORT7 vp;
    vp.dwX = 4;
    vp.dwY = 4;
    vp.dwWidth = 4;
    vp.dwHeight = 4;
    ASSERT_EQ(f.m_device->SetViewport(&vp), D3D_OK);
    // Reaches from -100 to 200 on both axes, so each edge of the viewport cuts it and its start
    // lies at negative coordinates, outside the target's memory.
    f.Quad(-100, -100, 300, 300, 0xFFFFFFFF);
    int covered = 0;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const bool inside = x >= 4 && x < 8 && y >= 4 && y < 8;
            EXPECT_EQ(f.Rgb(x, y) != 0, inside) << x << "," << y;
            covered += inside;
        }
    EXPECT_EQ(covered, 16);
}

TEST(SoftwareDeviceDrawTest, PointSampledTextureLandsTexelForPixel)
{
    // Only formats with 8 bits a channel are used, because the texels are compared exactly and a
    // 16-bit target would round them.
    for (const FormatCase& c : {kFormats[0], kFormats[3]}) {
        SCOPED_TRACE(c.name);
        DeviceFixture f(c.format, 8, 8);
        std::vector<uint32_t> texels(16);
        for (int i = 0; i < 16; ++i)
            texels[static_cast<size_t>(i)] = 0xFF000000u | static_cast<uint32_t>(i * 0x0F0B07);
        TextureSurface* tex = f.Texture(4, 4, TextureFormatA8R8G8B8(), texels);
        ASSERT_EQ(f.m_device->SetTexture(0, tex), D3D_OK);
        // Covers columns 2 to 5 and rows 3 to 6. The centre of its first pixel is half a pixel in,
        // which is u = 0.5 / 4, the centre of texel 0, so each pixel falls in the middle of its
        // own texel.
        f.Quad(1.5f, 2.5f, 4, 4, 0xFFFFFFFF);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x)
                EXPECT_EQ(f.Rgb(2 + x, 3 + y), texels[static_cast<size_t>(y * 4 + x)] & 0xFFFFFF) << x << "," << y;
        EXPECT_EQ(f.Rgb(1, 3), 0u);
        EXPECT_EQ(f.Rgb(6, 3), 0u);
        f.m_device->SetTexture(0, nullptr);
        tex->Release();
    }
}

TEST(SoftwareDeviceDrawTest, LinearFilterClampsAtTheTextureEdges)
{
    DeviceFixture f(kX8R8G8B8, 16, 16);
    // A green texture whose next row in memory would be red if the filter ran off the edge.
    std::vector<uint32_t> texels(16, 0xFF00FF00);
    TextureSurface* tex = f.Texture(4, 4, TextureFormatA8R8G8B8(), texels);
    f.m_device->SetTexture(0, tex);
    f.m_device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    f.m_device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
    // Four texels over 16 pixels put the centre of the first pixel an eighth of a texel in from
    // the edge. There the filter gives a weight of 0.375 to a neighbour beyond the texture, which
    // clamping must replace with the edge texel.
    f.Quad(-0.5f, -0.5f, 16, 16, 0xFFFFFFFF);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const uint32_t p = f.Rgb(x, y);
            EXPECT_EQ(p & 0xFF00FF, 0u) << x << "," << y;
            // The bound leaves room for rounding in the weights, but not for a neighbour read as
            // black, which would pull the edge pixels down to about 0x9F.
            EXPECT_GE((p >> 8) & 0xFF, 0xF0u) << x << "," << y;
        }
    f.m_device->SetTexture(0, nullptr);
    tex->Release();
}

// Texel-for-pixel quads take a loop of their own: it must give exactly what the rasterizer gives, from
// 32-bit texels with every kind of alpha and from R5G6B5 texels (every fifth round).
TEST(SoftwareDeviceDrawTest, AlignedQuadsMatchTheRasterizerExactly)
{
    struct Blend {
        uint32_t enable, src, dest;
    };
    const Blend blends[] = {{1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                            {1, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                            {1, D3DBLEND_ONE, D3DBLEND_ONE},
                            {0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA}};
    // A fixed seed gives the same numbers on each run, so a failing round can be repeated.
    std::mt19937 rng(5);
    for (const FormatCase& c : kFormats) {
        for (int round = 0; round < 40; ++round) {
            // Blends go round in fours and texel kinds in fives, so 20 rounds pair each blend with
            // each kind, and 40 do it twice.
            const Blend& b = blends[round % 4];
            SCOPED_TRACE(std::string(c.name) + " round " + std::to_string(round));
            const int32_t tw = 1 + static_cast<int32_t>(rng() % 40), th = 1 + static_cast<int32_t>(rng() % 40);
            std::vector<uint32_t> texels(static_cast<size_t>(tw * th));
            const uint32_t alphas[] = {0, 5, 8, 9, 100, 239, 240, 255};
            const bool narrow = round % 5 == 4;
            // In the R5G6B5 rounds the value is any 16 bits. Otherwise the alpha is 255 throughout
            // in one round of five, and a mix of clear, faint, strong and full in the others.
            for (uint32_t& texel : texels)
                texel = narrow ? rng() & 0xFFFF : (round % 5 == 0 ? 255u : alphas[rng() % 8]) << 24 | (rng() & 0xFFFFFF);
            // Picks a part of the texture that stays inside it: with tw = 10 and u0 = 7, w is 1 to
            // 3. The quad is later given the same size in pixels, which keeps it texel for pixel.
            const int32_t u0 = static_cast<int32_t>(rng() % static_cast<uint32_t>(tw));
            const int32_t v0 = static_cast<int32_t>(rng() % static_cast<uint32_t>(th));
            const int32_t w = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(tw - u0));
            const int32_t h = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(th - v0));
            // Left edges run from -10.5 to 48.5 while the viewport spans columns 2 to 45, so some
            // quads are cut on either side and some miss it altogether.
            const float x = static_cast<float>(static_cast<int32_t>(rng() % 60) - 10) - 0.5f;
            const float y = static_cast<float>(static_cast<int32_t>(rng() % 60) - 10) - 0.5f;
            std::vector<uint8_t> pictures[2];
            for (int fast = 0; fast < 2; ++fast) {
                DeviceFixture f(c.format, 48, 40);
                // Set after the fixture is built, because its constructor resets the settings. It
                // is the only thing that differs between the two passes.
                GetSoftwareDeviceSettings().alignedQuads = fast == 1;
                for (size_t i = 0; i < f.m_pixels.size(); ++i)
                    f.m_pixels[i] = static_cast<uint8_t>(i * 7 + 3);
                D3DVIEWPORT7 vp;
                vp.dwX = 2;
                vp.dwY = 1;
                vp.dwWidth = 44;
                vp.dwHeight = 37;
                f.m_device->SetViewport(&vp);
                f.m_device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, b.enable);
                f.m_device->SetRenderState(D3DRENDERSTATE_SRCBLEND, b.src);
                f.m_device->SetRenderState(D3DRENDERSTATE_DESTBLEND, b.dest);
                TextureSurface* tex =
                    f.Texture(tw, th, narrow ? TextureFormatR5G6B5() : TextureFormatA8R8G8B8(), texels);
                f.m_device->SetTexture(0, tex);
                f.Quad(x, y, static_cast<float>(w), static_cast<float>(h), 0xFFFFFFFF, static_cast<float>(u0) / tw,
                       static_cast<float>(v0) / th, static_cast<float>(u0 + w) / tw, static_cast<float>(v0 + h) / th);
                f.m_device->SetTexture(0, nullptr);
                tex->Release();
                pictures[fast] = f.m_pixels;
            }
            // Compares the memory whole, with the pixels outside the viewport and the gaps between
            // rows, so a stray write by one of the two ways shows up too.
            ASSERT_EQ(pictures[0], pictures[1]);
        }
    }
}

TEST(SoftwareDeviceTextureTest, EachFormatConvertsToTheTexelsDrawn)
{
    DeviceFixture f(kX8R8G8B8, 4, 4);
    // The field stored is the texel as written through the lock; expected is the colour it reads
    // as, with alpha in the top byte. A 4-bit channel repeats its digit, so 0xF84C gives FF, 88,
    // 44, CC. For 0x8410, red and blue 0x10 become 0x84 and the 6-bit green 0x20 becomes 0x82.
    struct Case {
        const char* name;
        PixelFormatDesc format;
        uint32_t stored;
        uint32_t expected;
    } cases[] = {
        {"A8R8G8B8", TextureFormatA8R8G8B8(), 0x80123456, 0x80123456},
        {"A4R4G4B4", TextureFormatA4R4G4B4(), 0xF84C, 0xFF8844CC},
        {"A4R4G4B4 clear", TextureFormatA4R4G4B4(), 0x0FFF, 0x00FFFFFF},
        {"R5G6B5", TextureFormatR5G6B5(), 0xF81F, 0xFFFF00FF},
        {"R5G6B5 mid", TextureFormatR5G6B5(), 0x8410, 0xFF848284},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureSurface* tex = f.Texture(1, 1, c.format, {c.stored});
        EXPECT_EQ(tex->ConvertedTexel(0, 0), c.expected);
        tex->Release();
    }
}

// An R5G6B5 texture is drawn from its own 16-bit texels: a lock hands them out in place (a border
// texel each side of a row), each reads as its expansion, the borders repeat the edges, and the
// picture is opaque, with no alpha runs.
TEST(SoftwareDeviceTextureTest, R5G6B5TexturesKeepTheirTexelsAsTheyAre)
{
    DeviceFixture f(kX8R8G8B8, 4, 4);
    // Every 16-bit value once, in a picture of odd width.
    const int32_t w = 257, h = 256;
    // There are 257 * 256 = 65792 texels, so after all 65536 values the last 256 start again from
    // 0.
    std::vector<uint32_t> stored(static_cast<size_t>(w * h));
    for (size_t i = 0; i < stored.size(); ++i)
        stored[i] = static_cast<uint32_t>(i & 0xFFFF);
    TextureSurface* tex = f.Texture(w, h, TextureFormatR5G6B5(), stored);
    ASSERT_NE(tex, nullptr);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t v = stored[static_cast<size_t>(y * w + x)];
            const uint32_t r = v >> 11, g = (v >> 5) & 0x3F, b = v & 0x1F;
            // Worked out here from the bits instead of with ExpandColor565, so that a mistake in
            // the device's own expansion cannot confirm itself.
            const uint32_t expected = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
            ASSERT_EQ(tex->ConvertedTexel(x, y), expected) << x << "," << y;
        }
    const Vyrn::RasterTextureView& view = tex->View();
    // The texels are offered in 16-bit form only. Code that draws from a view must therefore use
    // HasTexels, not bits, to tell whether it holds a picture.
    EXPECT_EQ(view.bits, nullptr);
    ASSERT_NE(view.bits565, nullptr);
    EXPECT_TRUE(view.HasTexels());
    EXPECT_EQ(view.width, w + 2);
    EXPECT_EQ(view.height, h + 2);
    EXPECT_FALSE(view.hasTransparency);
    EXPECT_FALSE(view.hasTranslucency);
    EXPECT_EQ(tex->AlphaRuns(), nullptr);
    // Corners and edges of the border copy the nearest texel.
    auto at = [&](int32_t x, int32_t y) { return view.bits565[static_cast<size_t>((y + 1) * (w + 2) + x + 1)]; };
    // The four corners and one place on each side. Coordinates of -1, w and h name the border,
    // which at() reaches by stepping one row and one column into the stored texels.
    struct Border {
        int32_t x, y, fromX, fromY;
    } borders[] = {{-1, -1, 0, 0}, {w, -1, w - 1, 0}, {-1, h, 0, h - 1}, {w, h, w - 1, h - 1},
                   {-1, 7, 0, 7},  {w, 7, w - 1, 7},  {9, -1, 9, 0},     {9, h, 9, h - 1}};
    for (const Border& b : borders)
        EXPECT_EQ(at(b.x, b.y), at(b.fromX, b.fromY)) << b.x << "," << b.y;

    // The lock's pointer is the texels drawn from: what a writing lock leaves there is drawn.
    LockedRect locked;
    ASSERT_EQ(tex->Lock(DDLOCK_WAIT, locked), D3D_OK);
    EXPECT_EQ(locked.lPitch, (w + 2) * 2);
    // One whole border row of w + 2 texels and then one border texel come first, so texel (0, 0)
    // is at index w + 3.
    EXPECT_EQ(locked.lpSurface, &view.bits565[static_cast<size_t>(w + 3)]);
    const uint16_t written = 0x1234;
    // Rewrites the last texel of row 3, chosen because the border texel to its right must then
    // change with it.
    std::memcpy(static_cast<uint8_t*>(locked.lpSurface) + 3 * locked.lPitch + 2 * (w - 1), &written, 2);
    ASSERT_EQ(tex->Unlock(), D3D_OK);
    EXPECT_EQ(tex->ConvertedTexel(w - 1, 3), Vyrn::ExpandColor565(written));
    EXPECT_EQ(at(w, 3), written) << "the border follows the rewritten edge";
    tex->Release();
}

TEST(SoftwareDeviceTextureTest, PaletteTextureFollowsItsPaletteAndItsAlpha)
{
    DeviceFixture f(kX8R8G8B8, 4, 4);
    // Index 3 is partly transparent and the untouched index 0 has alpha 0. The 2 by 1 texture uses
    // both, which is why both the transparency and the translucency flag are expected. Entry {10,
    // 20, 30, 128} reads as 0x800A141E.
    PaletteColor entries[256] = {};
    entries[3] = {10, 20, 30, 128};
    TexturePalette* palette = nullptr;
    ASSERT_EQ(f.m_d3d->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, entries, &palette), D3D_OK);
    TextureSurface* tex = f.Texture(2, 1, TextureFormatPalette8(), {3, 0});
    EXPECT_EQ(tex->ConvertedTexel(0, 0), 0xFF000000u); // no palette yet
    ASSERT_EQ(tex->SetPalette(palette), D3D_OK);
    EXPECT_EQ(tex->ConvertedTexel(0, 0), 0x800A141Eu);
    EXPECT_EQ(tex->ConvertedTexel(1, 0), 0x00000000u);
    EXPECT_TRUE(tex->View().hasTransparency);
    EXPECT_TRUE(tex->View().hasTranslucency);
    // A changed entry reaches the texture without a new lock.
    const PaletteColor red{255, 0, 0, 255};
    // Only the palette is touched here, so the texture has to notice the change by itself when it
    // is next read.
    ASSERT_EQ(palette->SetEntries(3, 1, &red), D3D_OK);
    EXPECT_EQ(tex->ConvertedTexel(0, 0), 0xFFFF0000u);
    // Only palette textures take a palette.
    TextureSurface* plain = f.Texture(1, 1, TextureFormatR5G6B5(), {0});
    EXPECT_EQ(plain->SetPalette(palette), DDERR_INVALIDPIXELFORMAT);
    plain->Release();
    tex->Release();
    palette->Release();
}

// What the device holds back for the band threads is drawn as it stood when it was drawn: later changes
// to its texels (a lock, a palette entry, the texture let go) do not reach it, and later drawings of other
// kinds (a clear, a point) land over it. Each case draws the texture texel for pixel and stretched.
TEST(SoftwareDeviceDrawTest, HeldDrawingsKeepTheirMomentAndTheirOrder)
{
    const PaletteColor red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    // The function after runs once the quad has been drawn and before the pixel is read. It takes
    // the texture pointer by reference so that a case which releases the texture can set it to
    // null, and the clean-up then leaves it alone.
    struct Case {
        const char* name;
        std::function<void(DeviceFixture&, TextureSurface*&, TexturePalette*)> after;
        uint32_t expected;
    };
    const Case cases[] = {
        {"nothing after", [](DeviceFixture&, TextureSurface*&, TexturePalette*) {}, 0xFF0000},
        {"texels written",
         [](DeviceFixture&, TextureSurface*& tex, TexturePalette*) {
             LockedRect locked;
             ASSERT_EQ(tex->Lock(DDLOCK_WAIT, locked), D3D_OK);
             // Index 2 is blue, so a blue pixel would mean that the held drawing read its texels
             // after this write and not as they stood.
             for (int32_t y = 0; y < 8; ++y)
                 std::memset(static_cast<uint8_t*>(locked.lpSurface) + y * locked.lPitch, 2, 8);
             ASSERT_EQ(tex->Unlock(), D3D_OK);
         },
         0xFF0000},
        {"palette entry changed",
         [&](DeviceFixture&, TextureSurface*& tex, TexturePalette* palette) {
             palette->SetEntries(1, 1, &green);
             EXPECT_EQ(tex->ConvertedTexel(0, 0), 0xFF00FF00u); // as the next drawing of it reads it
         },
         0xFF0000},
        {"texture let go",
         [](DeviceFixture& f, TextureSurface*& tex, TexturePalette*) {
             f.m_device->SetTexture(0, nullptr);
             tex->Release();
             tex = nullptr;
         },
         0xFF0000},
        {"cleared", [](DeviceFixture& f, TextureSurface*&, TexturePalette*) {
             f.m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
         }, 0x00FF00},
        {"a point over it",
         [](DeviceFixture& f, TextureSurface*&, TexturePalette*) {
             // Lands on (2, 2), the pixel read below, and must come out over the red quad drawn
             // before it.
             const Vertex point{2, 2, 0, 1, 0xFFFFFFFF, 0, 0, 0};
             f.m_device->DrawPrimitive(D3DPT_POINTLIST, D3DFVF_TLVERTEX, &point, 1, 0);
         },
         0xFFFFFF},
        {"scene ended",
         [](DeviceFixture& f, TextureSurface*&, TexturePalette*) {
             f.m_device->EndScene();
             EXPECT_FALSE(Vyrn::HoldsRows());
         },
         0xFF0000},
    };
    for (const Case& c : cases)
        for (const bool aligned : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (aligned ? ", texel for pixel" : ", stretched"));
            DeviceFixture f(kX8R8G8B8, 8, 8);
            PaletteColor entries[256] = {};
            // The texture consists of index 1 alone, so the picture is red; index 2 appears only
            // when a case writes it.
            entries[1] = red;
            entries[2] = blue;
            TexturePalette* palette = nullptr;
            ASSERT_EQ(f.m_d3d->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette), D3D_OK);
            TextureSurface* tex = f.Texture(8, 8, TextureFormatPalette8(), std::vector<uint32_t>(64, 1));
            ASSERT_EQ(tex->SetPalette(palette), D3D_OK);
            ASSERT_EQ(f.m_device->SetTexture(0, tex), D3D_OK);
            if (aligned)
                f.Quad(-0.5f, -0.5f, 8, 8, 0xFFFFFFFF);
            else
                f.Quad(-0.25f, -0.25f, 9, 9, 0xFFFFFFFF);
            // Proves that the drawing is still waiting. If it had already reached the target, the
            // cases about later changes would pass without testing anything.
            EXPECT_TRUE(Vyrn::HoldsRows());
            c.after(f, tex, palette);
            // Rgb has the held rows drawn first, so this is where a drawing that is still waiting
            // meets the change made by the case.
            EXPECT_EQ(f.Rgb(2, 2), c.expected);
            if (c.expected == 0xFF0000) {
                EXPECT_EQ(f.Rgb(7, 7), 0xFF0000u);
            }
            f.m_device->SetTexture(0, nullptr);
            if (tex)
                tex->Release();
            palette->Release();
        }
}

// Between locks a texture may keep only its converted texels: each lock must still hand out exactly
// what was written, and a lock that writes part of it must leave the rest as it was.
TEST(SoftwareDeviceTextureTest, EachLockHandsOutWhatWasWritten)
{
    DeviceFixture f(kX8R8G8B8, 4, 4);
    struct Case {
        const char* name;
        PixelFormatDesc format;
        uint32_t mask; // the bits a stored value has
    } cases[] = {{"A8R8G8B8", TextureFormatA8R8G8B8(), 0xFFFFFFFF},
                 {"A4R4G4B4", TextureFormatA4R4G4B4(), 0xFFFF},
                 {"R5G6B5", TextureFormatR5G6B5(), 0xFFFF},
                 {"Palette8", TextureFormatPalette8(), 0xFF}};
    std::mt19937 rng(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t w = 7, h = 5;
        std::vector<uint32_t> stored(static_cast<size_t>(w * h));
        for (uint32_t& v : stored)
            v = rng() & c.mask;
        TextureSurface* tex = f.Texture(w, h, c.format, stored);
        ASSERT_NE(tex, nullptr);
        const int bytes = static_cast<int>(c.format.dwRGBBitCount / 8);
        // Returns with the texture still locked, so that the caller can go on writing through the
        // returned pointer. Each call must be followed by an Unlock before the next one.
        auto readBack = [&](uint32_t flags) {
            std::vector<uint32_t> out(stored.size(), 0);
            LockedRect locked;
            EXPECT_EQ(tex->Lock(flags, locked), D3D_OK);
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    std::memcpy(&out[static_cast<size_t>(y * w + x)],
                                static_cast<const uint8_t*>(locked.lpSurface) + y * locked.lPitch + x * bytes,
                                static_cast<size_t>(bytes));
            return std::make_pair(out, locked);
        };
        // Read before the first lock, so the texture has been converted by the time it must hand
        // its stored values back.
        const uint32_t texel = tex->ConvertedTexel(3, 2);
        auto [first, locked] = readBack(DDLOCK_WAIT | DDLOCK_READONLY);
        EXPECT_EQ(first, stored);
        EXPECT_EQ(tex->Unlock(), D3D_OK);
        // One value rewritten in a writing lock: the others stay, and the texels follow.
        auto [again, writable] = readBack(DDLOCK_WAIT);
        EXPECT_EQ(again, stored);
        // Flipping all the value's bits makes certain that it differs from what was there, even
        // for a random 0.
        const uint32_t changed = stored[0] ^ c.mask;
        std::memcpy(writable.lpSurface, &changed, static_cast<size_t>(bytes));
        stored[0] = changed;
        EXPECT_EQ(tex->Unlock(), D3D_OK);
        auto [last, unused] = readBack(DDLOCK_WAIT | DDLOCK_READONLY);
        (void)unused;
        EXPECT_EQ(last, stored);
        EXPECT_EQ(tex->Unlock(), D3D_OK);
        // Texel (3, 2) was not the one rewritten, so its colour must have come through the three
        // locks unchanged.
        EXPECT_EQ(tex->ConvertedTexel(3, 2), texel);
        tex->Release();
    }
}

// A read-only lock written through anyway is a write all the same: the next frame shows the new texels,
// though the background drawn from them had come unchanged long enough to be put back as it was.
TEST(SoftwareDeviceTextureTest, AWriteThroughAReadOnlyLockReachesTheNextFrame)
{
    struct Case {
        const char* name;
        PixelFormatDesc format;
        uint32_t white, black; // a texel of each, in the texture's format
    } cases[] = {{"A8R8G8B8, drawn from the texels it hands out", TextureFormatA8R8G8B8(), 0xFFFFFFFF, 0xFF000000},
                 {"R5G6B5, drawn from the texels it hands out", TextureFormatR5G6B5(), 0xFFFF, 0x0000},
                 {"A4R4G4B4, converted", TextureFormatA4R4G4B4(), 0xFFFF, 0xF000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceFixture f(kX8R8G8B8, 8, 8);
        TextureSurface* tex = f.Texture(8, 8, c.format, std::vector<uint32_t>(64, c.white));
        ASSERT_EQ(f.m_device->SetTexture(0, tex), D3D_OK);
        f.m_device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
        // Draws one frame of the texture over the whole target and returns pixel (3, 4). The
        // scribble has to follow EndScene, by which time nothing is held back, and it follows the
        // read; a next frame that failed to restore the background would show 0x5A5A5A.
        auto frame = [&] {
            f.Quad(-0.5f, -0.5f, 8, 8, 0xFFFFFFFF);
            EXPECT_EQ(f.m_device->EndScene(), D3D_OK);
            const uint32_t seen = f.Rgb(3, 4);
            // The last frame's sprites leave the rows scribbled over before the next.
            std::fill(f.m_pixels.begin(), f.m_pixels.end(), uint8_t{0x5A});
            EXPECT_EQ(f.m_device->BeginScene(), D3D_OK);
            return seen;
        };
        // Several equal frames let the device settle into treating the background as unchanged,
        // which is the state the write below has to break.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(frame(), 0xFFFFFFu) << "frame " << i;
        LockedRect locked;
        ASSERT_EQ(tex->Lock(DDLOCK_WAIT | DDLOCK_READONLY, locked), D3D_OK);
        const int bytes = static_cast<int>(c.format.dwRGBBitCount / 8);
        // Texel (3, 4) falls on pixel (3, 4), the one that frame reads, because the quad is texel
        // for pixel.
        std::memcpy(static_cast<uint8_t*>(locked.lpSurface) + 4 * locked.lPitch + 3 * bytes, &c.black,
                    static_cast<size_t>(bytes));
        ASSERT_EQ(tex->Unlock(), D3D_OK);
        EXPECT_EQ(frame(), 0x000000u);
        // A second frame, to show that the old white picture does not come back once the change
        // has been seen.
        EXPECT_EQ(frame(), 0x000000u);
        f.m_device->SetTexture(0, nullptr);
        tex->Release();
    }
}

// The runs of texel kinds serve only drawings that blend: an opaque texture keeps none, and one that
// gains or loses its transparent texels in a later lock gains or loses them too.
TEST(SoftwareDeviceTextureTest, OnlyTexturesWithAlphaKeepTheirRuns)
{
    DeviceFixture f(kX8R8G8B8, 4, 4);
    struct Case {
        const char* name;
        std::vector<uint32_t> texels;
        bool runs;
    } cases[] = {{"opaque", {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0}, false},
                 {"one texel at 254", {0xFF102030, 0xFE405060, 0xFF708090, 0xFFA0B0C0}, true},
                 {"one texel at 0", {0xFF102030, 0xFF405060, 0x00708090, 0xFFA0B0C0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureSurface* tex = f.Texture(2, 2, TextureFormatA8R8G8B8(), c.texels);
        ASSERT_NE(tex, nullptr);
        // View is called before AlphaRuns here and after the rewrites below, so the answers are
        // checked in that order of calls.
        tex->View();
        EXPECT_EQ(tex->AlphaRuns() != nullptr, c.runs);
        // Rewritten opaque, then back: the runs follow.
        for (const bool opaque : {true, false}) {
            LockedRect locked;
            ASSERT_EQ(tex->Lock(DDLOCK_WAIT, locked), D3D_OK);
            for (int32_t i = 0; i < 4; ++i) {
                // The first pass forces alpha to 0xFF and must drop the runs; the second puts the
                // original texels back and must bring them back where the case has any. Texel i
                // goes to row i / 2, column i % 2.
                const uint32_t v = opaque ? (c.texels[i] | 0xFF000000u) : c.texels[i];
                std::memcpy(static_cast<uint8_t*>(locked.lpSurface) + (i / 2) * locked.lPitch + (i % 2) * 4, &v, 4);
            }
            ASSERT_EQ(tex->Unlock(), D3D_OK);
            tex->View();
            EXPECT_EQ(tex->AlphaRuns() != nullptr, opaque ? false : c.runs);
        }
        tex->Release();
    }
}

TEST(SoftwareDeviceTextureTest, LockingRules)
{
    DeviceFixture f(kX8R8G8B8, 4, 4);
    TextureSurface* tex = f.Texture(2, 2, TextureFormatA8R8G8B8(), {1, 2, 3, 4});
    LockedRect locked;
    ASSERT_EQ(tex->Lock(DDLOCK_WAIT | DDLOCK_READONLY, locked), D3D_OK);
    EXPECT_EQ(locked.lPitch, 16); // the texels drawn from, a border texel each side of a row
    // A second lock is refused even though the first only reads. The refused one does not count,
    // so a single Unlock frees the texture and another reports that it is not locked.
    EXPECT_EQ(tex->Lock(DDLOCK_WAIT, locked), DDERR_SURFACEBUSY);
    EXPECT_EQ(tex->Unlock(), D3D_OK);
    EXPECT_EQ(tex->Unlock(), DDERR_NOTLOCKED);
    tex->Release();
}

TEST(SoftwareDeviceCapsTest, CapsAndFormatsFollowTheSettings)
{
    DeviceFixture f(kX8R8G8B8, 4, 4);
    D3DDEVICEDESC7 desc;
    ASSERT_EQ(f.m_device->GetCaps(&desc), D3D_OK);
    EXPECT_EQ(desc.dwMaxTextureWidth, 2048u);
    EXPECT_EQ(desc.dwMinTextureWidth, 1u);
    EXPECT_TRUE(desc.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE);

    auto formats = [&] {
        std::vector<uint32_t> bits;
        // The callback is a plain function that can capture nothing, so the vector reaches it
        // through the context pointer. Returning D3DENUMRET_OK asks for the next format.
        f.m_device->EnumTextureFormats(
            [](PixelFormatDesc* format, void* context) -> HRESULT {
                static_cast<std::vector<uint32_t>*>(context)->push_back(format->dwRGBBitCount);
                return D3DENUMRET_OK;
            },
            &bits);
        return bits;
    };
    EXPECT_EQ(formats(), (std::vector<uint32_t>{32, 16, 16, 8}));

    SoftwareDeviceSettings& s = GetSoftwareDeviceSettings();
    // Changed while the device exists: GetCaps, the format list and CreateTexture must all answer
    // from the settings as they are at the call, not as they were at creation.
    s.maxTextureWidth = 0;
    s.formatA8R8G8B8 = false;
    s.alphaPalette = false;
    ASSERT_EQ(f.m_device->GetCaps(&desc), D3D_OK);
    EXPECT_EQ(desc.dwMaxTextureWidth, 0u);
    EXPECT_FALSE(desc.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_ALPHAPALETTE);
    EXPECT_EQ(formats(), (std::vector<uint32_t>{16, 16, 8}));
    TextureSurface* tex = nullptr;
    // A format switched off is refused as well as missing from the list, and the caller's pointer
    // stays null.
    EXPECT_EQ(f.m_d3d->CreateTexture(4, 4, TextureFormatA8R8G8B8(), &tex), DDERR_INVALIDPIXELFORMAT);
    EXPECT_EQ(tex, nullptr);
}

TEST(SoftwareDeviceCapsTest, TexturesOutsideTheLimitsAreRefused)
{
    DeviceFixture f(kX8R8G8B8, 4, 4);
    GetSoftwareDeviceSettings().maxTextureAspectRatio = 4;
    TextureSurface* tex = nullptr;
    EXPECT_EQ(f.m_d3d->CreateTexture(0, 4, TextureFormatR5G6B5(), &tex), D3DERR_TEXTURE_BADSIZE);
    EXPECT_EQ(f.m_d3d->CreateTexture(4096, 4, TextureFormatR5G6B5(), &tex), D3DERR_TEXTURE_BADSIZE);
    // 64 by 8 is a ratio of 8, over the limit of 4 set above. The 32 by 8 texture at the end is
    // exactly 4 and is accepted, so the limit itself is allowed.
    EXPECT_EQ(f.m_d3d->CreateTexture(64, 8, TextureFormatR5G6B5(), &tex), D3DERR_TEXTURE_BADSIZE);
    PixelFormatDesc odd = TextureFormatR5G6B5();
    // One changed mask is enough for a refusal: a format has to match a known layout exactly, not
    // just in its bit count.
    odd.dwRBitMask = 0x7C00;
    EXPECT_EQ(f.m_d3d->CreateTexture(4, 4, odd, &tex), DDERR_INVALIDPIXELFORMAT);
    ASSERT_EQ(f.m_d3d->CreateTexture(32, 8, TextureFormatR5G6B5(), &tex), D3D_OK);
    tex->Release();
}

TEST(SoftwareDeviceStateTest, ScenesAndCallsCheckTheirOrderAndArguments)
{
    DeviceFixture f(kX8R8G8B8, 4, 4);
    const Vertex v[3] = {{0, 0}, {4, 0}, {0, 4}};
    EXPECT_EQ(f.m_device->BeginScene(), D3DERR_SCENE_IN_SCENE);
    // A vertex code other than D3DFVF_TLVERTEX is refused, as is a primitive type outside the
    // known ones, even within a scene and with good vertices.
    EXPECT_EQ(f.m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0x144, v, 3, 0), D3DERR_INVALIDVERTEXTYPE);
    EXPECT_EQ(f.m_device->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(9), D3DFVF_TLVERTEX, v, 3, 0),
              D3DERR_INVALIDPRIMITIVETYPE);
    EXPECT_EQ(f.m_device->EndScene(), D3D_OK);
    EXPECT_EQ(f.m_device->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
    EXPECT_EQ(f.m_device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0), D3DERR_SCENE_NOT_IN_SCENE);
    // The refused triangles were white with a corner at this pixel, so black shows that none of
    // them was drawn before its error was returned.
    EXPECT_EQ(f.Rgb(0, 0), 0u);
    uint32_t value = 0;
    ASSERT_EQ(f.m_device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE), D3D_OK);
    ASSERT_EQ(f.m_device->GetRenderState(D3DRENDERSTATE_DESTBLEND, &value), D3D_OK);
    EXPECT_EQ(value, D3DBLEND_ONE);
    EXPECT_EQ(f.m_device->SetRenderState(4000, 1), DDERR_INVALIDPARAMS);
}

TEST(SoftwareDeviceStateTest, FailuresOnDemandReportTheChosenCode)
{
    DeviceFixture f(kX8R8G8B8, 4, 4);
    SoftwareDeviceSettings& s = GetSoftwareDeviceSettings();
    // The fixture is complete by now, so its own device creation is not affected. Its destructor
    // resets the settings, which keeps these failures out of the tests that follow.
    s.failWith = DDERR_OUTOFMEMORY;
    s.failDrawPrimitive = true;
    s.failSetTexture = true;
    s.failCreateDevice = true;
    const Vertex v[3] = {{0, 0}, {4, 0}, {0, 4}};
    EXPECT_EQ(f.m_device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v, 3, 0), DDERR_OUTOFMEMORY);
    // Clearing a texture stage is an ordinary call; it fails here only because the switch is on,
    // and with the code chosen in failWith.
    EXPECT_EQ(f.m_device->SetTexture(0, nullptr), DDERR_OUTOFMEMORY);
    Direct3DDevice7* other = nullptr;
    EXPECT_EQ(f.m_d3d->CreateDevice(DeviceKind::HAL, &f.m_target, &other), DDERR_OUTOFMEMORY);
    EXPECT_EQ(other, nullptr);
}

TEST(SoftwareDeviceStateTest, RefusesTargetsItCannotDrawOn)
{
    // Done by hand because DeviceFixture cannot be used: its constructor expects the device to be
    // created, and here each attempt must fail.
    ResetSoftwareDeviceSettings();
    Direct3D7* d3d = nullptr;
    ASSERT_EQ(Direct3DCreate7(&d3d), D3D_OK);
    uint8_t pixels[64] = {};
    TargetDesc desc;
    desc.lpSurface = pixels;
    desc.lPitch = 8;
    desc.dwWidth = 8;
    desc.dwHeight = 8;
    desc.ddpfPixelFormat.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    desc.ddpfPixelFormat.dwRGBBitCount = 8;
    MemoryRenderTarget target(desc);
    Direct3DDevice7* device = nullptr;
    EXPECT_EQ(d3d->CreateDevice(DeviceKind::HAL, &target, &device), DDERR_INVALIDPIXELFORMAT);
    MemoryRenderTarget empty;
    EXPECT_EQ(d3d->CreateDevice(DeviceKind::HAL, &empty, &device), DDERR_INVALIDOBJECT);
    // The target still has the 8-bit format refused above, yet the error is about the device kind,
    // so the kind is checked before the target.
    EXPECT_EQ(d3d->CreateDevice(DeviceKind::RGB, &target, &device), D3DERR_INVALID_DEVICE);
    d3d->Release();
}

} // namespace
} // namespace swdev
