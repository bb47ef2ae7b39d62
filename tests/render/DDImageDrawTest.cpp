// Fills, lines and anti-aliased lines straight onto surfaces of each format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/DDImage.h"
#include "render/DisplayTestSupport.h"

namespace {

using VyrnTest::DisplayFixture;
using VyrnTest::PixelFormat;
using Vyrn::Color;
using Vyrn::DDImage;
using Vyrn::Rect;

using namespace VyrnTest::Formats;

class SurfaceDrawTest : public DisplayFixture {
protected:
    // An opaque canvas with a surface whose every pixel holds `value` (in the surface's format).
    std::unique_ptr<DDImage> Canvas(int32_t w, int32_t h, uint32_t value)
    {
        auto canvas = std::make_unique<DDImage>(m_display.get());
        VyrnTest::Fill(*canvas, w, h, 0xFF000000);
        EXPECT_TRUE(canvas->CreateSurfaceFromBits());
        EXPECT_TRUE(canvas->LockSurface());
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                Put(*canvas, x, y, value);
        canvas->UnlockSurface();
        return canvas;
    }
    static void Put(DDImage& image, int32_t x, int32_t y, uint32_t v)
    {
        auto* row = static_cast<uint8_t*>(image.m_LockDesc.lpSurface) + y * image.m_LockDesc.lPitch;
        if (image.m_LockDesc.ddpfPixelFormat.dwRGBBitCount == 16) {
            const uint16_t s = static_cast<uint16_t>(v);
            std::memcpy(row + 2 * x, &s, 2);
        } else {
            std::memcpy(row + 4 * x, &v, 4);
        }
    }
    static uint32_t At(DDImage& image, int32_t x, int32_t y) { return VyrnTest::SurfaceAt(image, x, y); }
    // Positions whose surface value differs from `background`.
    static std::vector<std::pair<int, int>> Changed(DDImage& image, uint32_t background)
    {
        std::vector<std::pair<int, int>> out;
        for (int32_t y = 0; y < image.m_height; ++y)
            for (int32_t x = 0; x < image.m_width; ++x)
                if (At(image, x, y) != background)
                    out.emplace_back(x, y);
        return out;
    }
};

// The values of each worker's rounding, from the arithmetic of its table.
TEST_F(SurfaceDrawTest, FillsStoreEachFormatsRounding)
{
    struct Case {
        const char* name;
        plat::DDPIXELFORMAT format;
        Color color;
        Vyrn::DrawMode mode;
        uint32_t before;
        uint32_t after;
    };
    const Case cases[] = {
        {"565 opaque white", k565, Color{255, 255, 255, 255}, Vyrn::DRAWMODE_NORMAL, 0, 0xFFFF},
        {"565 blend", k565, Color{200, 100, 50, 128}, Vyrn::DRAWMODE_NORMAL, 0xFFFF, 0xDD72},
        {"32 opaque white", kX888, Color{255, 255, 255, 255}, Vyrn::DRAWMODE_NORMAL, 0, 0xFEFEFE},
        {"32 blend", kX888, Color{200, 100, 50, 128}, Vyrn::DRAWMODE_NORMAL, 0xFFFFFF, 0xE3B198},
        {"32 BGR opaque", kBGR888, Color{255, 0, 0, 255}, Vyrn::DRAWMODE_NORMAL, 0, 0xFE},
        {"32 additive white", kX888, Color{255, 255, 255, 255}, Vyrn::DRAWMODE_ADDITIVE, 0xAB102030, 0xFFFFFF},
        {"32 additive alpha 0", kX888, Color{255, 255, 255, 0}, Vyrn::DRAWMODE_ADDITIVE, 0xAB102030, 0x102030},
        {"565 additive", k565, Color{255, 0, 0, 128}, Vyrn::DRAWMODE_ADDITIVE, (20u << 11) | 5, (31u << 11) | 5},
        {"444 opaque", k444, Color{255, 128, 0, 255}, Vyrn::DRAWMODE_NORMAL, 0, 0xF70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitOn(c.format);
        auto canvas = Canvas(4, 3, c.before);
        canvas->FillRect(Rect(1, 1, 2, 1), c.color, c.mode);
        EXPECT_EQ(At(*canvas, 1, 1), c.after);
        EXPECT_EQ(At(*canvas, 2, 1), c.after);
        EXPECT_EQ(At(*canvas, 0, 1), c.before);
        EXPECT_EQ(At(*canvas, 1, 0), c.before);
        EXPECT_EQ(canvas->mBits, nullptr); // the surface holds the picture now
    }
}

TEST_F(SurfaceDrawTest, FillsAreCutToTheSurfaceAndImagesWithAlphaUseTheirBits)
{
    InitOn(kX888);
    auto canvas = Canvas(4, 3, 0);
    canvas->FillRect(Rect(-5, 2, 100, 50), Color{255, 0, 0, 255}, Vyrn::DRAWMODE_NORMAL);
    EXPECT_EQ(Changed(*canvas, 0).size(), 4u);
    EXPECT_EQ(At(*canvas, 3, 2), 0xFE0000u);

    // One transparent pixel: the memory image fills its bits, no surface is made.
    DDImage holes(m_display.get());
    std::vector<uint32_t> bits(4, 0xFF000000);
    bits[0] = 0;
    holes.SetBits(bits.data(), 2, 2);
    holes.FillRect(Rect(0, 0, 2, 2), Color{0, 0, 255, 255}, Vyrn::DRAWMODE_NORMAL);
    EXPECT_FALSE(holes.HasSurface());
    EXPECT_EQ(holes.GetBits()[3], 0xFF0000FFu);
}

TEST_F(SurfaceDrawTest, LinesAlongAnAxisBecomeFills)
{
    InitOn(kX888);
    auto canvas = Canvas(16, 12, 0);
    canvas->DrawLine(10.7, 5.2, 3.1, 5.2, Color{255, 255, 255, 255}, Vyrn::DRAWMODE_NORMAL);
    std::vector<std::pair<int, int>> expected;
    for (int x = 3; x <= 10; ++x)
        expected.emplace_back(x, 5);
    EXPECT_EQ(Changed(*canvas, 0), expected);
    // A fill, so the fill's rounding: 254.
    EXPECT_EQ(At(*canvas, 3, 5), 0xFEFEFEu);

    auto column = Canvas(16, 12, 0);
    column->DrawLine(4, 9.9, 4, 2.5, Color{255, 255, 255, 255}, Vyrn::DRAWMODE_NORMAL);
    expected.clear();
    for (int y = 2; y <= 9; ++y)
        expected.emplace_back(4, y);
    EXPECT_EQ(Changed(*column, 0), expected);
}

TEST_F(SurfaceDrawTest, LinesWalkTheirMajorAxis)
{
    struct Case {
        double x1, y1, x2, y2;
        std::vector<std::pair<int, int>> pixels;
    };
    const Case cases[] = {
        // One pixel per column from 0 to 10.
        {0, 0, 10, 3, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}}},
        {10, 3, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}}},
        // A diagonal is walked along y.
        {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {1, 6, 3, 1, {{3, 1}, {3, 2}, {2, 3}, {2, 4}, {1, 5}, {1, 6}}},
    };
    InitOn(k565);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        auto canvas = Canvas(12, 8, 0);
        canvas->DrawLine(c.x1, c.y1, c.x2, c.y2, Color{255, 255, 255, 255}, Vyrn::DRAWMODE_NORMAL);
        auto changed = Changed(*canvas, 0);
        std::sort(changed.begin(), changed.end(), [](auto a, auto b) { return a.second < b.second || (a.second == b.second && a.first < b.first); });
        auto expected = c.pixels;
        std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return a.second < b.second || (a.second == b.second && a.first < b.first); });
        EXPECT_EQ(changed, expected);
        // The line's rounding: (255 x M + M / 2) >> 8 gives 30, 62, 30.
        EXPECT_EQ(At(*canvas, c.pixels[0].first, c.pixels[0].second), 0xF7DEu);
    }

    // A line leaving the surface is cut to it.
    auto canvas = Canvas(12, 8, 0);
    canvas->DrawLine(-20, -3, 30, 10, Color{255, 255, 255, 255}, Vyrn::DRAWMODE_ADDITIVE);
    EXPECT_FALSE(Changed(*canvas, 0).empty());
    EXPECT_EQ(At(*canvas, Changed(*canvas, 0)[0].first, Changed(*canvas, 0)[0].second), 0xFFFFu);
}

TEST_F(SurfaceDrawTest, AntiAliasedLines)
{
    InitOn(kX888);
    // Both ends in one pixel: the pixel is drawn twice with weight 240, nothing else. White is 254 in
    // the line's colour: (254 x 240) >> 8 = 238, then (238 x 16 + 254 x 240) >> 8 = 253.
    auto canvas = Canvas(8, 8, 0);
    canvas->DrawAntiAliasedLine(2.2, 3.3, 2.6, 3.5, Color{255, 255, 255, 255}, Vyrn::DRAWMODE_NORMAL);
    EXPECT_EQ(Changed(*canvas, 0), (std::vector<std::pair<int, int>>{{2, 3}}));
    EXPECT_EQ(At(*canvas, 2, 3), 0xFDFDFDu);

    // An x-major line: one main pixel per column and its partner below.
    auto line = Canvas(12, 8, 0);
    line->DrawAntiAliasedLine(1, 1, 9, 3, Color{255, 255, 255, 255}, Vyrn::DRAWMODE_NORMAL);
    for (int x = 1; x <= 9; ++x) {
        bool any = false;
        for (int y = 0; y < 8; ++y)
            any |= At(*line, x, y) != 0;
        EXPECT_TRUE(any) << x;
    }
    EXPECT_EQ(At(*line, 0, 1), 0u);
    EXPECT_EQ(At(*line, 10, 3), 0u);

    // Additive anti-aliased lines are not drawn on surfaces; 16-bit surfaces other than 565 and 555
    // get none either.
    auto additive = Canvas(12, 8, 0);
    additive->DrawAntiAliasedLine(1, 1, 9, 3, Color{255, 255, 255, 255}, Vyrn::DRAWMODE_ADDITIVE);
    EXPECT_TRUE(Changed(*additive, 0).empty());
    InitOn(k444);
    auto other = Canvas(12, 8, 0);
    other->DrawAntiAliasedLine(1, 1, 9, 3, Color{255, 255, 255, 255}, Vyrn::DRAWMODE_NORMAL);
    EXPECT_TRUE(Changed(*other, 0).empty());
    InitOn(k555);
    auto packed = Canvas(12, 8, 0);
    packed->DrawAntiAliasedLine(2.2, 3.3, 2.6, 3.5, Color{255, 255, 255, 255}, Vyrn::DRAWMODE_NORMAL);
    // White is 30 per field in the line's colour; 32 levels: 30 x 30 >> 5 = 28, then 28 + (28 x 2 >> 5) = 29.
    EXPECT_EQ(At(*packed, 2, 3), (29u << 10) | (29u << 5) | 29u);
}

TEST_F(SurfaceDrawTest, AntiAliasedLinesWithinOneColumnDrawMirroredWhenMirrored)
{
    // As on the memory image: both ends in column 10 while the line leans left, against its mirror
    // about x = 20, which leans right: pixel (x, y) of one is pixel (39 - x, y) of the other.
    InitOn(kX888);
    const double lines[][4] = {{10.5, 2.5, 10.25, 20.5}, {10.3, 20.5, 10.5, 1.5}, {10.5, 0.5, 10.375, 22.25}};
    for (const auto& l : lines) {
        SCOPED_TRACE(testing::Message() << "line to " << l[2] << "," << l[3]);
        auto left = Canvas(40, 24, 0);
        auto right = Canvas(40, 24, 0);
        left->DrawAntiAliasedLine(l[0], l[1], l[2], l[3], Color{255, 255, 255, 255}, Vyrn::DRAWMODE_NORMAL);
        right->DrawAntiAliasedLine(40 - l[0], l[1], 40 - l[2], l[3], Color{255, 255, 255, 255},
                                   Vyrn::DRAWMODE_NORMAL);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(At(*left, x, y), At(*right, 39 - x, y)) << x << "," << y;
        for (auto [x, y] : Changed(*left, 0))
            EXPECT_TRUE(x == 9 || x == 10) << x << "," << y;
    }
}

TEST_F(SurfaceDrawTest, LinesReachingFarPastTheSurfaceEndAtItsSide)
{
    InitOn(k565);
    // Far but usable: the walk stops at the surface's right side, having drawn row 1 across it.
    auto distant = Canvas(12, 8, 0);
    distant->DrawLine(0, 1.5, 9.0e8, 2.5, Color{255, 255, 255, 255}, Vyrn::DRAWMODE_NORMAL);
    std::vector<std::pair<int, int>> row;
    for (int x = 0; x < 12; ++x)
        row.emplace_back(x, 1);
    EXPECT_EQ(Changed(*distant, 0), row);
    auto farAntiAliased = Canvas(12, 8, 0);
    farAntiAliased->DrawAntiAliasedLine(0, 1, 9.0e8, 2, Color{255, 255, 255, 255}, Vyrn::DRAWMODE_NORMAL);
    EXPECT_NE(At(*farAntiAliased, 11, 1), 0u);

    // Past any integer width, or not a number: nothing is drawn (and the walk does not run away).
    auto garbage = Canvas(12, 8, 0);
    garbage->DrawLine(0, 0, 3.0e9, 2, Color{255, 255, 255, 255}, Vyrn::DRAWMODE_NORMAL);
    garbage->DrawLine(0, 0, std::nan(""), 2, Color{255, 255, 255, 255}, Vyrn::DRAWMODE_ADDITIVE);
    garbage->DrawAntiAliasedLine(0.5, 0.5, -3.0e9, 5, Color{255, 255, 255, 255}, Vyrn::DRAWMODE_NORMAL);
    EXPECT_TRUE(Changed(*garbage, 0).empty());
}

} // namespace
