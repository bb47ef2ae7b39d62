#include "RasterTestSupport.h"

#include "swraster/RasterClip.h"
#include "swraster/RowBands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>

namespace {

using namespace rastertest;
using namespace Vyrn;

// ---------------------------------------------------------------------------------------------------------
// What the entry hands to the table: every entry replaced by a spy that records its calls.

struct SpyCall {
    int index;
    RasterVertex v[3];
    RasterTexture tex;
    RasterColor color;
    RasterClip clip;
};
std::vector<SpyCall> gCalls;

template <int Index>
void Spy(const RasterVertex* v, void*, uint32_t, const RasterTexture* tex, const RasterColor* color,
         const RasterClip* clip)
{
    gCalls.push_back({Index, {v[0], v[1], v[2]}, *tex, *color, *clip});
}

template <size_t... I>
void InstallSpies(std::index_sequence<I...>)
{
    ((RasterizerTable[I] = &Spy<static_cast<int>(I)>), ...);
}

class RasterizerEntry : public ::testing::Test {
protected:
    SpanRasterizer saved[RASTER_TABLE_SIZE];
    uint32_t dest[16] = {};

    void SetUp() override
    {
        std::copy(std::begin(RasterizerTable), std::end(RasterizerTable), saved);
        InstallSpies(std::make_index_sequence<RASTER_TABLE_SIZE>());
        gCalls.clear();
    }
    void TearDown() override { std::copy(std::begin(saved), std::end(saved), RasterizerTable); }

    void Rasterize(const std::vector<TexturedVertex>& v, const RasterTextureView* tex = nullptr,
                   const Color& color = gColorWhite, RasterFormat format = RasterFormat::ARGB8888,
                   bool bilinear = false, bool vertexColors = false, Rect clip = Rect(0, 0, 100, 100),
                   RasterShape shape = RasterShape::Strip)
    {
        RasterizePolygon(clip, color, v.data(), static_cast<int32_t>(v.size()), tex, dest, 400, format, bilinear,
                         vertexColors, shape);
    }
};

TexturedVertex V(float x, float y, uint32_t color = 0xFFFFFFFF, float u = 0, float v = 0)
{
    return TexturedVertex{x, y, u, v, color};
}

std::pair<int32_t, int32_t> At(const RasterVertex& r) { return {r.x >> 16, r.y >> 16}; }

// The span routine was handed these triangles, in this order, their vertices at these whole pixels.
void ExpectTriangles(const std::vector<std::vector<std::pair<int32_t, int32_t>>>& expected)
{
    ASSERT_EQ(gCalls.size(), expected.size());
    for (size_t t = 0; t < expected.size(); ++t)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(At(gCalls[t].v[k]), expected[t].at(static_cast<size_t>(k))) << "triangle " << t << " vertex " << k;
}

TEST_F(RasterizerEntry, WalksTheStripSwappingEveryOddTriangle)
{
    const std::vector<TexturedVertex> strip = {V(10, 10), V(20, 10), V(10, 20), V(20, 20), V(10, 30)};
    Rasterize({strip[0], strip[1]}, nullptr, gColorWhite, RasterFormat::ARGB8888, false, true);
    EXPECT_TRUE(gCalls.empty()) << "two vertices draw nothing";

    Rasterize(strip, nullptr, gColorWhite, RasterFormat::ARGB8888, false, true);
    ExpectTriangles({{{10, 10}, {20, 10}, {10, 20}}, {{20, 10}, {20, 20}, {10, 20}}, {{10, 20}, {20, 20}, {10, 30}}});
}

TEST_F(RasterizerEntry, WalksAFanFromItsFirstVertexInTheFansOwnOrder)
{
    // A pentagon as a clipped picture's tile comes: each triangle as drawn alone (0, k + 1, k + 2).
    const std::vector<TexturedVertex> fan = {V(10, 10), V(30, 10), V(40, 20), V(30, 30), V(10, 30)};
    Rasterize(fan, nullptr, gColorWhite, RasterFormat::ARGB8888, false, true, Rect(0, 0, 100, 100), RasterShape::Fan);
    ExpectTriangles({{{10, 10}, {30, 10}, {40, 20}}, {{10, 10}, {40, 20}, {30, 30}}, {{10, 10}, {30, 30}, {10, 30}}});
}

TEST_F(RasterizerEntry, TriangleOutsideTheClipStillCountsInTheAlternation)
{
    // The second triangle (1, 3, 2) lies beyond the right side; the third is still (2, 3, 4).
    const std::vector<TexturedVertex> strip = {V(10, 10), V(200, 10), V(10, 20), V(200, 20), V(20, 30)};
    Rasterize(strip, nullptr, gColorWhite, RasterFormat::ARGB8888, false, true);
    ASSERT_GE(gCalls.size(), 2u);
    const SpyCall& last = gCalls.back();
    EXPECT_EQ(At(last.v[0]), std::make_pair(10, 20));
    EXPECT_EQ(At(last.v[2]), std::make_pair(20, 30));
}

TEST_F(RasterizerEntry, FormsTheTableIndexFromTheCall)
{
    uint32_t texel = 0xFFFFFFFF;
    const RasterTextureView opaque{&texel, 1, 1, false, false};
    const RasterTextureView translucent{&texel, 1, 1, false, true};
    const RasterTextureView transparent{&texel, 1, 1, true, false};
    struct Case {
        const char* what;
        const RasterTextureView* tex;
        Color color;
        RasterFormat format;
        bool bilinear, vertexColors;
        int expected;
    } cases[] = {
        {"untextured, bilinear, vertex colours, 565", nullptr, gColorWhite, RasterFormat::RGB565, true, true, 69},
        {"opaque texture", &opaque, gColorWhite, RasterFormat::ARGB8888, false, false, 16},
        {"opaque texture, colour, vertex colours", &opaque, Color(255, 255, 255, 254), RasterFormat::ARGB8888, false,
         true, 22},
        {"black modulates", &opaque, Color(0, 0, 0, 255), RasterFormat::ARGB8888, false, false, 18},
        {"bilinear always blends", &opaque, gColorWhite, RasterFormat::ARGB8888, true, false, 25},
        {"bilinear with everything", &opaque, Color(1, 2, 3, 4), RasterFormat::RGB555, true, true, 127},
        {"translucent texture blends", &translucent, gColorWhite, RasterFormat::ARGB8888, false, false, 24},
        {"transparent texture blends", &transparent, gColorWhite, RasterFormat::RGB888, false, false, 56},
        {"format 0 is group 0", &opaque, gColorWhite, static_cast<RasterFormat>(0), false, false, 16},
        {"format 0x1234 is group 0", &opaque, gColorWhite, static_cast<RasterFormat>(0x1234), false, false, 16},
        {"0x888", &opaque, gColorWhite, RasterFormat::RGB888, false, false, 48},
        {"untextured, white, no vertex colours", nullptr, gColorWhite, RasterFormat::RGB555, false, false, 96},
    };
    for (const Case& c : cases) {
        gCalls.clear();
        Rasterize({V(1, 1), V(9, 1), V(1, 9)}, c.tex, c.color, c.format, c.bilinear, c.vertexColors);
        ASSERT_EQ(gCalls.size(), 1u) << c.what;
        EXPECT_EQ(gCalls[0].index, c.expected) << c.what;
    }
}

TEST_F(RasterizerEntry, ConvertsPositionsTexelsAndColours)
{
    std::vector<uint32_t> texels(64 * 32, 0xFFFFFFFF);
    const RasterTextureView tex{texels.data(), 64, 32, false, false};
    Rasterize({V(1.5f, 2.25f, 0x80FF4020, 0.5f, 0.25f), V(9, 1), V(1, 9)}, &tex, Color(10, 20, 30, 40),
              RasterFormat::ARGB8888, false, true);
    ASSERT_EQ(gCalls.size(), 1u);
    const RasterVertex& r = gCalls[0].v[0];
    EXPECT_EQ(r.x, 0x18000);
    EXPECT_EQ(r.y, 0x24000);
    EXPECT_EQ(r.alpha, 0x80 << 16);
    EXPECT_EQ(r.red, 0xFF << 16);
    EXPECT_EQ(r.green, 0x40 << 16);
    EXPECT_EQ(r.blue, 0x20 << 16);
    EXPECT_EQ(r.u, 32 << 16);
    EXPECT_EQ(r.v, 8 << 16);
    EXPECT_EQ(gCalls[0].tex.bits, texels.data());
    EXPECT_EQ(gCalls[0].tex.width, 64);
    EXPECT_EQ(gCalls[0].tex.texelCount, 64u * 32u);
    EXPECT_EQ(gCalls[0].color.alpha, 40);
    EXPECT_EQ(gCalls[0].color.red, 10);
    EXPECT_EQ(gCalls[0].color.blue, 30);
    EXPECT_EQ(gCalls[0].clip.right, 100);
    EXPECT_EQ(gCalls[0].clip.bottom, 100);
}

TEST_F(RasterizerEntry, ClippedPolygonIsDrawnAsAFanSharingItsFirstRecord)
{
    // One corner cut away by the left side and one by the top: five vertices, three calls.
    Rasterize({V(-10, 20, 0xFF102030), V(40, -10, 0xFF405060), V(50, 60, 0xFF708090)}, nullptr,
              Color(128, 128, 128, 128), RasterFormat::ARGB8888, false, true);
    ASSERT_GE(gCalls.size(), 2u);
    for (const SpyCall& c : gCalls) {
        EXPECT_EQ(std::memcmp(&c.v[0], &gCalls[0].v[0], sizeof(RasterVertex)), 0) << "first record shared";
        EXPECT_EQ(c.index, 6);
    }
    for (size_t m = 1; m < gCalls.size(); ++m)
        EXPECT_EQ(std::memcmp(&gCalls[m].v[1], &gCalls[m - 1].v[2], sizeof(RasterVertex)), 0) << "fan order";
}

TEST_F(RasterizerEntry, SkipsWhatCannotBeRepresented)
{
    uint32_t texel = 0xFFFFFFFF;
    const RasterTextureView tex{&texel, 1, 1, false, false};
    const RasterTextureView noPixels{nullptr, 1, 1, false, false};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<TexturedVertex> v;
        const RasterTextureView* tex;
        Rect clip;
    } cases[] = {
        {"NaN position", {V(nan, 1), V(9, 1), V(1, 9)}, nullptr, Rect(0, 0, 100, 100)},
        {"infinite position", {V(1, 1), V(inf, 1), V(1, 9)}, nullptr, Rect(0, 0, 100, 100)},
        {"NaN texture coordinate", {V(1, 1, 0, nan, 0), V(9, 1), V(1, 9)}, &tex, Rect(0, 0, 100, 100)},
        {"texel coordinate past 32768", {V(1, 1, 0, 40000, 0), V(9, 1), V(1, 9)}, &tex, Rect(0, 0, 100, 100)},
        {"position past 32768 inside a huge clip", {V(40000, 1), V(40009, 1), V(40000, 9)}, nullptr,
         Rect(0, 0, 50000, 100)},
        {"texture without pixels", {V(1, 1), V(9, 1), V(1, 9)}, &noPixels, Rect(0, 0, 100, 100)},
        {"clip of width 0", {V(1, 1), V(9, 1), V(1, 9)}, nullptr, Rect(0, 0, 0, 100)},
    };
    for (const Case& c : cases) {
        gCalls.clear();
        Rasterize(c.v, c.tex, gColorWhite, RasterFormat::ARGB8888, false, true, c.clip);
        EXPECT_TRUE(gCalls.empty()) << c.what;
    }
    // A huge but finite vertex is cut back by the clip and draws.
    gCalls.clear();
    Rasterize({V(1, 1), V(1e30f, 1), V(1, 9)}, nullptr, gColorWhite, RasterFormat::ARGB8888, false, true);
    EXPECT_FALSE(gCalls.empty());
}

TEST_F(RasterizerEntry, EmptyTableEntryDrawsNothing)
{
    std::fill(std::begin(RasterizerTable), std::end(RasterizerTable), nullptr);
    Rasterize({V(1, 1), V(9, 1), V(1, 9)}, nullptr, gColorWhite, RasterFormat::ARGB8888, false, true);
    for (uint32_t p : dest)
        EXPECT_EQ(p, 0u);
}

// ---------------------------------------------------------------------------------------------------------
// Real drawing through the filled table.

class RasterizerDrawing : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitRasterizerTable(); }
    void TearDown() override { SetRowBandThreads(m_threads); }

    // Texels of random colour, texel i of the alpha `alphaOf(i, random)` gives.
    template <typename F>
    static std::vector<uint32_t> RandomTexels(size_t count, uint32_t seed, F alphaOf)
    {
        std::vector<uint32_t> texels(count);
        std::mt19937 rng(seed);
        for (size_t i = 0; i < texels.size(); ++i) {
            const uint32_t alpha = alphaOf(i, rng);
            texels[i] = (alpha << 24) | (rng() & 0xFFFFFF);
        }
        return texels;
    }
    // Every pixel different, so that a pixel drawn or kept wrongly shows.
    static void FillWithNoise(Canvas& canvas)
    {
        for (int y = 0; y < canvas.height; ++y)
            for (int x = 0; x < canvas.width; ++x)
                canvas.Set(x, y, static_cast<uint32_t>(x * 7 + y * 131) * 2654435761u);
    }

    const int m_threads = RowBandThreads();
};

TEST_F(RasterizerDrawing, LastColumnAndRowOfTheClipStayUndrawn)
{
    Canvas canvas(100, 100, 0);
    canvas.Fill(0);
    const TexturedVertex quad[4] = {V(0, 0), V(99, 0), V(0, 99), V(99, 99)};
    RasterizePolygon(Rect(0, 0, 100, 100), gColorWhite, quad, 4, nullptr, canvas.bits(),
                     static_cast<int32_t>(canvas.pitch), RasterFormat::ARGB8888, false, true);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(canvas.Get(x, y), x < 99 && y < 99 ? 0xFFFFFFFFu : 0u) << x << "," << y;
}

TEST_F(RasterizerDrawing, VertexColoursWithoutVertexColourFlagDrawNothingUntextured)
{
    Canvas canvas(10, 10, 0);
    canvas.Fill(0);
    const TexturedVertex tri[3] = {V(0, 0), V(9, 0), V(0, 9)};
    RasterizePolygon(Rect(0, 0, 10, 10), Color(1, 2, 3, 4), tri, 3, nullptr, canvas.bits(),
                     static_cast<int32_t>(canvas.pitch), RasterFormat::ARGB8888, false, false);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(canvas.Get(x, y), 0u);
}

// Full screen, per-vertex colours, every format group: byte for byte as the reference draws the same
// records, and nothing outside the buffer.
TEST_F(RasterizerDrawing, FullScreenWithVertexColoursInEveryGroup)
{
    constexpr int kW = 1024, kH = 768;
    std::vector<uint32_t> texels(64 * 64);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint32_t>(i * 2654435761u) | (i % 7 == 0 ? 0 : 0x80000000u);
    const RasterTextureView view{texels.data(), 64, 64, true, true};
    const RasterTexture tex{texels.data(), 64, 64 * 64};
    const TexturedVertex quad[4] = {V(0, 0, 0xFFFF0000, 0, 0), V(kW - 1, 0, 0x8000FF00, 1, 0),
                                    V(0, kH - 1, 0x400000FF, 0, 1), V(kW - 1, kH - 1, 0xF0FFFFFF, 1, 1)};
    const Color color(200, 220, 240, 250);
    const RasterColor rasterColor{250, 200, 220, 240};
    const RasterFormat formats[4] = {RasterFormat::ARGB8888, RasterFormat::RGB888, RasterFormat::RGB565,
                                     RasterFormat::RGB555};
    auto record = [&](const TexturedVertex& v) {
        RasterVertex r = Record(v.x, v.y, v.color);
        r.u = static_cast<int32_t>(v.u * 64.0f * 65536.0f);
        r.v = static_cast<int32_t>(v.v * 64.0f * 65536.0f);
        return r;
    };
    const RasterClip clip{0, 0, kW, kH};
    for (int group = 0; group < 4; ++group)
        for (const bool textured : {false, true}) {
            Canvas actual(kW, kH, group);
            actual.Fill(0x40302010);
            Canvas expected = actual;
            RasterizePolygon(Rect(0, 0, kW, kH), color, quad, 4, textured ? &view : nullptr, actual.bits(),
                             static_cast<int32_t>(actual.pitch), formats[group], textured, true);
            const int index = group * 32 + (textured ? 16 + 8 + 1 : 0) + 4 + 2;
            const RasterVertex first[3] = {record(quad[0]), record(quad[1]), record(quad[2])};
            const RasterVertex second[3] = {record(quad[1]), record(quad[3]), record(quad[2])};
            ref::DrawTriangle(index, first, expected.bits(), expected.pitch, tex, rasterColor, clip);
            ref::DrawTriangle(index, second, expected.bits(), expected.pitch, tex, rasterColor, clip);
            EXPECT_TRUE(actual.GuardsIntact()) << "group " << group;
            EXPECT_TRUE(actual.storage == expected.storage) << "group " << group << " textured " << textured;
            EXPECT_NE(actual.Get(500, 400), 0x40302010u & (group >= 2 ? 0xFFFF : 0xFFFFFFFF));
        }
}

// Slivers whose edges are far steeper than the 32-bit slopes can hold, and huge triangles: every pixel
// outside the clip keeps its value.
TEST_F(RasterizerDrawing, DegenerateEdgesNeverWriteOutsideTheClip)
{
    constexpr int kW = 64, kH = 48;
    const Rect clip(8, 6, 40, 30);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-200.0f, 260.0f), tiny(1.0f / 65536, 1.0f / 64);
    for (int group = 0; group < 4; ++group) {
        const RasterFormat format = group == 0   ? RasterFormat::ARGB8888
                                    : group == 1 ? RasterFormat::RGB888
                                    : group == 2 ? RasterFormat::RGB565
                                                 : RasterFormat::RGB555;
        Canvas canvas(kW, kH, group);
        canvas.Fill(0x5A5A5A5A);
        const Canvas before = canvas;
        uint32_t texel = 0xFFFFFFFF;
        const RasterTextureView tex{&texel, 1, 1, false, false};
        // An edge rising 1/1000 of a pixel over 37 pixels across a scan line: its slope wraps.
        const TexturedVertex slivers[][3] = {
            {V(10, 9.9995f, 0xFFFFFFFF, 0, 0), V(47, 10.0005f, 0xFF000000, 1, 0), V(25, 20, 0x80FFFFFF, 0, 1)},
            {V(47, 9.9995f, 0xFFFFFFFF, 0, 0), V(10, 10.0005f, 0xFF000000, 1, 0), V(25, 20, 0x80FFFFFF, 0, 1)},
            {V(25, 2, 0xFFFFFFFF, 0, 0), V(10, 19.9995f, 0xFF000000, 1, 0), V(47, 20.0005f, 0x80FFFFFF, 0, 1)},
        };
        for (const auto& tri : slivers)
            for (const bool textured : {false, true})
                RasterizePolygon(clip, Color(255, 255, 255, 200), tri, 3, textured ? &tex : nullptr, canvas.bits(),
                                 static_cast<int32_t>(canvas.pitch), format, textured, true);
        for (int trial = 0; trial < 300; ++trial) {
            // Rows on whole pixels, so that the nearly flat edges cross a scan line.
            const float y = static_cast<float>(6 + trial % 30);
            TexturedVertex tri[3] = {V(pos(rng), y - tiny(rng), 0xFF00FF00, 0, 0),
                                     V(pos(rng), y + tiny(rng), 0x80FF0000, 1, 0), V(pos(rng), pos(rng), 0xFF0000FF, 0, 1)};
            if (trial % 3 == 0)
                tri[2].y = y + tiny(rng); // all three nearly on one line
            RasterizePolygon(clip, Color(255, 255, 255, 200), tri, 3, trial % 2 ? &tex : nullptr, canvas.bits(),
                             static_cast<int32_t>(canvas.pitch), format, trial % 4 == 1, true);
        }
        ASSERT_TRUE(canvas.GuardsIntact());
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (!clip.Contains(x, y)) {
                    ASSERT_EQ(canvas.Get(x, y), before.Get(x, y)) << "group " << group << " at " << x << "," << y;
                }
    }
}

// Two triangles that share an edge draw every pixel along it exactly once, wherever the edge lies.
TEST_F(RasterizerDrawing, SharedEdgesDrawEachPixelOnce)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(0.0f, 30.0f);
    for (int trial = 0; trial < 200; ++trial) {
        // A convex quad a, b, c, d (corners of a jittered box), drawn as a strip a, b, d, c.
        const float x0 = coord(rng) * 0.3f, y0 = coord(rng) * 0.3f;
        const float x1 = 20 + coord(rng) * 0.3f, y1 = 20 + coord(rng) * 0.3f;
        const TexturedVertex a = V(x0, y0 + coord(rng) * 0.1f), b = V(x1, y0 + coord(rng) * 0.1f),
                             c = V(x1 - coord(rng) * 0.1f, y1), d = V(x0 + coord(rng) * 0.1f, y1);
        auto coverage = [&](const TexturedVertex& p, const TexturedVertex& q, const TexturedVertex& r) {
            Canvas canvas(32, 32, 0);
            canvas.Fill(0);
            const TexturedVertex tri[3] = {p, q, r};
            RasterizePolygon(Rect(0, 0, 32, 32), gColorWhite, tri, 3, nullptr, canvas.bits(),
                             static_cast<int32_t>(canvas.pitch), RasterFormat::ARGB8888, false, true);
            return canvas;
        };
        // Either diagonal, either vertex order.
        const Canvas one = trial % 2 ? coverage(a, b, d) : coverage(a, b, c);
        const Canvas two = trial % 2 ? coverage(b, c, d) : coverage(c, d, a);
        auto inside = [&](float px, float py) {
            const TexturedVertex* poly[4] = {&a, &b, &c, &d};
            for (int i = 0; i < 4; ++i) {
                const TexturedVertex& p = *poly[i];
                const TexturedVertex& q = *poly[(i + 1) % 4];
                const float cross = (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x);
                const float len = std::hypot(q.x - p.x, q.y - p.y);
                if (cross / len < 0.01f)
                    return false;
            }
            return true;
        };
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int count = (one.Get(x, y) != 0) + (two.Get(x, y) != 0);
                ASSERT_LE(count, 1) << "trial " << trial << " pixel " << x << "," << y;
                if (inside(static_cast<float>(x), static_cast<float>(y))) {
                    ASSERT_EQ(count, 1) << "gap, trial " << trial << " pixel " << x << "," << y;
                }
            }
    }
}

// Large strips have their rows shared among threads: every kind of drawing, in every format group, comes
// out byte for byte as one thread draws it. The strips cover the screen moved by part of a pixel (the
// runs of shared weights and the general samples), turned so that the clip cuts them into fans, and
// with the clip's top and bottom inside the screen.
TEST_F(RasterizerDrawing, SharedRowsDrawTheSameBytesAsOneThread)
{
    constexpr int kW = 640, kH = 480;
    const std::vector<uint32_t> texels = RandomTexels(256 * 256, 11, [](size_t i, std::mt19937& rng) {
        return (i / 256) < 128 ? 0xFFu : (i % 5 == 0 ? 0u : (i % 3 == 0 ? 0xFFu : rng() & 0xFF));
    });
    const RasterTextureView view{texels.data(), 256, 256, true, true};
    const RasterFormat formats[4] = {RasterFormat::ARGB8888, RasterFormat::RGB888, RasterFormat::RGB565,
                                     RasterFormat::RGB555};
    struct Strip {
        const char* name;
        std::vector<TexturedVertex> vertices;
        Rect clip;
    };
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    auto turned = [&](float x, float y, float u, float v) {
        const float dx = x - kW / 2.0f, dy = y - kH / 2.0f;
        return V(kW / 2.0f + dx * c - dy * s, kH / 2.0f + dx * s + dy * c, 0xC0FF8040, u, v);
    };
    const Strip strips[] = {
        {"moved by part of a pixel",
         {V(0.37f, 0.61f, 0xFFFFFFFF, 0, 0), V(kW + 0.37f, 0.61f, 0xFFFFFFFF, 2.5f, 0),
          V(0.37f, kH + 0.61f, 0xFFFFFFFF, 0, 1.875f), V(kW + 0.37f, kH + 0.61f, 0xFFFFFFFF, 2.5f, 1.875f)},
         Rect(0, 0, kW + 1, kH + 1)},
        {"turned and cut into fans",
         {turned(-80, -60, 0, 0), turned(kW + 80, -60, 1, 0), turned(-80, kH + 60, 0, 1),
          turned(kW + 80, kH + 60, 1, 1)},
         Rect(0, 0, kW + 1, kH + 1)},
        {"clip inside the screen",
         {V(0, 0, 0xFFFFFFFF, 0, 0), V(kW, 0, 0xFFFFFFFF, 1, 0), V(0, kH, 0xFFFFFFFF, 0, 1),
          V(kW, kH, 0xFFFFFFFF, 1, 1)},
         Rect(13, 101, 500, 257)},
    };
    struct Kind {
        const char* name;
        bool textured, bilinear, vertexColors;
        Color color;
    };
    const Kind kinds[] = {{"bilinear", true, true, false, gColorWhite},
                          {"bilinear, modulated", true, true, false, Color(250, 180, 90, 200)},
                          {"nearest, modulated", true, false, false, Color(128, 255, 64, 255)},
                          {"vertex colours", false, false, true, gColorWhite},
                          {"textured with vertex colours", true, true, true, Color(200, 220, 240, 250)}};
    for (const Strip& strip : strips)
        for (const Kind& kind : kinds)
            for (int group = 0; group < 4; ++group) {
                std::vector<uint8_t> byOne;
                for (const int threads : {1, 2, 8}) {
                    SetRowBandThreads(threads);
                    Canvas canvas(kW + 1, kH + 1, group);
                    FillWithNoise(canvas);
                    RasterizePolygon(strip.clip, kind.color, strip.vertices.data(),
                                     static_cast<int32_t>(strip.vertices.size()), kind.textured ? &view : nullptr,
                                     canvas.bits(), static_cast<int32_t>(canvas.pitch), formats[group],
                                     kind.bilinear, kind.vertexColors);
                    ASSERT_TRUE(canvas.GuardsIntact()) << strip.name << ", " << kind.name;
                    if (threads == 1)
                        byOne = canvas.storage;
                    else
                        EXPECT_TRUE(canvas.storage == byOne) << strip.name << ", " << kind.name << ", group "
                                                             << group << ", " << threads << " threads";
                }
            }
}

// A scene of drawings held back and drawn at once comes out byte for byte as drawn one by one on one
// thread, in every format group and on any number of threads: small and large pictures over each other,
// translucent and bilinear, modulated, shaded by vertex, fans, clips inside the target, a picture drawn at
// once between the held ones (it draws them first), and one that reads its own target's rows (drawn at
// once too, after them).
TEST_F(RasterizerDrawing, HeldDrawingsComeOutAsDrawnOneByOne)
{
    constexpr int kW = 320, kH = 240;
    const std::vector<uint32_t> texels = RandomTexels(64 * 64, 23, [](size_t i, std::mt19937& rng) {
        return i % 7 == 0 ? 0u : (i % 3 == 0 ? 0xFFu : rng() & 0xFF);
    });
    std::mt19937 rng(29);
    const RasterTextureView view{texels.data(), 64, 64, true, true};
    const RasterFormat formats[4] = {RasterFormat::ARGB8888, RasterFormat::RGB888, RasterFormat::RGB565,
                                     RasterFormat::RGB555};
    struct Drawing {
        std::vector<TexturedVertex> vertices;
        Rect clip;
        Color color;
        bool textured, bilinear, vertexColors, now, fan, ownRows;
    };
    std::vector<Drawing> scene;
    const Rect whole(0, 0, kW + 1, kH + 1);
    scene.push_back({{V(0.37f, 0.61f, 0xFFFFFFFF, 0, 0), V(kW + 0.37f, 0.61f, 0xFFFFFFFF, 1, 0),
                      V(0.37f, kH + 0.61f, 0xFFFFFFFF, 0, 1), V(kW + 0.37f, kH + 0.61f, 0xFFFFFFFF, 1, 1)},
                     whole, gColorWhite, true, true, false, false, false, false});
    for (int i = 0; i < 60; ++i) {
        const float x = static_cast<float>(rng() % kW) - 10.25f, y = static_cast<float>(rng() % kH) - 10.5f;
        const float w = 4.0f + static_cast<float>(rng() % 60), h = 3.0f + static_cast<float>(rng() % 50);
        const uint32_t shade = 0x80000000u | (rng() & 0xFFFFFF);
        Drawing d{{V(x, y, shade, 0, 0), V(x + w, y, 0xFFFFFFFF, 1, 0), V(x, y + h, 0xC0FFFFFF, 0, 1),
                   V(x + w, y + h, shade, 1, 1)},
                  whole, i % 4 == 0 ? Color(250, 180, 90, 200) : gColorWhite, i % 5 != 4, i % 2 == 0, i % 5 >= 3,
                  i % 11 == 5, i % 6 == 1, false};
        if (d.fan)
            std::swap(d.vertices[2], d.vertices[3]); // the same square walked round its edge
        if (i % 9 == 2)
            d.clip = Rect(37, 29, 150, 101);
        scene.push_back(d);
    }
    scene.push_back({{V(100.5f, 80, 0xFFFFFFFF, 0, 0), V(140.5f, 80, 0xFFFFFFFF, 1, 0), V(100.5f, 120, 0xFFFFFFFF, 0, 1),
                      V(140.5f, 120, 0xFFFFFFFF, 1, 1)},
                     whole, gColorWhite, true, true, false, false, false, true});
    scene.push_back(scene[3]);
    for (int group = 0; group < 4; ++group) {
        std::vector<uint8_t> byOne;
        for (const int threads : {1, 1, 3, 8}) {
            const bool holding = !byOne.empty();
            SetRowBandThreads(threads);
            Canvas canvas(kW + 1, kH + 1, group);
            FillWithNoise(canvas);
            // The target's own first rows as a texture (32-bit groups only).
            const RasterTextureView ownRows{reinterpret_cast<const uint32_t*>(canvas.bits()),
                                            static_cast<int32_t>(canvas.pitch / 4), 20, true, true};
            for (const Drawing& d : scene) {
                if (d.ownRows && group >= 2)
                    continue;
                const RasterTextureView* texture = d.ownRows ? &ownRows : (d.textured ? &view : nullptr);
                const auto shape = d.fan ? RasterShape::Fan : RasterShape::Strip;
                const auto count = static_cast<int32_t>(d.vertices.size());
                const auto pitch = static_cast<int32_t>(canvas.pitch);
                if (holding && !d.now)
                    HoldPolygon(d.clip, d.color, d.vertices.data(), count, texture, canvas.bits(), pitch, formats[group],
                                d.bilinear, d.vertexColors, shape);
                else
                    RasterizePolygon(d.clip, d.color, d.vertices.data(), count, texture, canvas.bits(), pitch,
                                     formats[group], d.bilinear, d.vertexColors, shape);
            }
            DrawHeldRows();
            ASSERT_TRUE(canvas.GuardsIntact()) << "group " << group << ", " << threads << " threads";
            if (!holding)
                byOne = canvas.storage;
            else
                EXPECT_TRUE(canvas.storage == byOne) << "group " << group << ", " << threads << " threads";
        }
    }
}

// A span routine given a clip that cuts rows off a triangle's top and bottom draws the rows left as it
// draws them under no cut (the rows above are stepped over at once, in every kind and format group).
TEST_F(RasterizerDrawing, RowsUnderACutClipComeOutAsWithoutIt)
{
    constexpr int kW = 300, kH = 400;
    std::vector<uint32_t> texels(64 * 64);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint32_t>(i * 2654435761u) | (i % 3 == 0 ? 0xFF000000u : 0x60000000u);
    const RasterTexture tex{texels.data(), 64, 64 * 64};
    const RasterColor color{230, 200, 180, 250};
    const RasterVertex triangle[3] = {Record(3.3, -20.6, 0xFF102030, 0.2, 0.4),
                                      Record(290.7, 75.2, 0x80FFEEDD, 63.1, 7.9),
                                      Record(40.4, 395.9, 0xC0407080, 12.6, 62.7)};
    const int kinds[] = {16 + 8 + 1, 16 + 8 + 2 + 1, 16 + 8 + 2, 4, 4 + 2, 16 + 8 + 4 + 1};
    const RasterClip cuts[] = {{0, 120, kW, 200}, {0, 0, kW, 1}, {0, 74, kW, 76}, {0, 395, kW, kH}};
    for (int group = 0; group < 4; ++group)
        for (const int kind : kinds) {
            const SpanRasterizer routine = RasterizerTable[group * 32 + kind];
            Canvas whole(kW, kH, group);
            whole.Fill(0x5A3C1E0F);
            const RasterClip all{0, 0, kW, kH};
            routine(triangle, whole.bits(), whole.pitch, &tex, &color, &all);
            for (const RasterClip& cut : cuts) {
                Canvas part(kW, kH, group);
                part.Fill(0x5A3C1E0F);
                routine(triangle, part.bits(), part.pitch, &tex, &color, &cut);
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) {
                        const bool inside = y >= cut.top && y < cut.bottom;
                        ASSERT_EQ(part.Get(x, y), inside ? whole.Get(x, y) : (0x5A3C1E0Fu & (group >= 2 ? 0xFFFF : ~0u)))
                            << "group " << group << " kind " << kind << " rows " << cut.top << ".." << cut.bottom
                            << " at " << x << "," << y;
                    }
            }
        }
}

} // namespace

