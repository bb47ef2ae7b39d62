// Pictures laid unscaled as the device lays them (a strip over a texture with a texel of border, at a
// float position), filtered and blended: the vector stretches give the same bytes as the pixel loop, at
// every offset between pixels that moves a sample across a weight (none, a hair, half, a hair short of
// a whole pixel), every drawing-colour alpha either side of the thresholds, texture widths that are no
// multiple of eight, spans that start and end at the clip's edges or run past them, and spans longer
// than the runs of even weights are first looked for.
#include "swraster/SpanVectors.h"

#include "swraster/PixelStages.h"
#include "swraster/Rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <initializer_list>
#include <vector>

namespace {

// ClearThenOpaque: a ridge of hills, its texels clear up to a column a little past two fifths of the row
// (a few texels further on each row down) and opaque from there on.
enum class Texels { Soft, OpaqueOrClear, Packed565, Opaque, ClearThenOpaque };

class SpanFastPath : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Vyrn::InitRasterizerTable(); }
    void SetUp() override { m_before = Vyrn::SpanVectorsInUse(); }
    void TearDown() override { Vyrn::UseSpanVectors(m_before); }

    bool m_before = false;
};

constexpr int kCanvasW = 71, kCanvasH = 9;

// The texture of an inner picture w x h with one texel of border (the edge repeated), of the kind asked.
struct Texture {
    int tw = 0, th = 0;
    std::vector<uint32_t> bits;
    std::vector<uint16_t> bits565;
};

Texture MakeTexture(Texels kind, int w, int h)
{
    Texture t;
    t.tw = w + 2;
    t.th = h + 2;
    t.bits.resize(static_cast<size_t>(t.tw) * t.th);
    for (int y = 0; y < t.th; ++y)
        for (int x = 0; x < t.tw; ++x) {
            const uint32_t seed = static_cast<uint32_t>(x * 2654435761u) ^ static_cast<uint32_t>(y * 40503u);
            // Soft alphas take every value on the thresholds of the blend; the others are 0 or 255.
            static const uint32_t soft[] = {0, 1, 8, 9, 127, 128, 239, 240, 254, 255, 60, 200};
            uint32_t a = kind == Texels::Soft ? soft[(x * 5 + y * 3) % std::size(soft)] : ((x + y) % 4 == 0 ? 0u : 255u);
            if (kind == Texels::Packed565 || kind == Texels::Opaque)
                a = 255;
            if (kind == Texels::ClearThenOpaque)
                a = x < t.tw * 2 / 5 + 3 * y ? 0u : 255u;
            t.bits[static_cast<size_t>(y) * t.tw + x] = (a << 24) | (seed & 0xFFFFFF);
        }
    if (kind == Texels::Packed565) {
        t.bits565.resize(t.bits.size() + 1);
        for (size_t i = 0; i < t.bits.size(); ++i)
            t.bits565[i] = Vyrn::PackColor565(t.bits[i]);
    }
    return t;
}

// How far the texture coordinates drift from a texel a pixel, in texels a pixel: across, and down as the
// span goes right (the steps of a picture scrolled by part of a pixel come out of their rounding so).
struct Drift {
    float across = 0, down = 0;
};

// The picture drawn at (x, y) in the drawing colour, into a canvas of random pixels (a quarter of them
// clear) `canvasW` wide; the clip leaves a margin of two pixels on each side.
std::vector<uint32_t> Draw(const Texture& t, int w, int h, float x, float y, uint32_t colour, Vyrn::RasterFormat format,
                           bool vectors, int canvasW = kCanvasW, Drift drift = {})
{
    Vyrn::UseSpanVectors(vectors);
    std::vector<uint32_t> canvas(static_cast<size_t>(canvasW) * kCanvasH);
    uint32_t seed = 12345;
    for (uint32_t& p : canvas) {
        seed = seed * 1103515245u + 12345u;
        p = ((seed >> 3) % 4 == 0 ? 0u : seed << 24) | (seed >> 8);
    }
    const float u0 = 1.5f / t.tw, v0 = 1.5f / t.th, u1 = (1.5f + w * (1 + drift.across)) / t.tw, v1 = (1.5f + h) / t.th;
    const float rightDown = w * drift.down / t.th;
    const Vyrn::TexturedVertex strip[4] = {{x, y, u0, v0, colour}, {x + w, y, u1, v0 + rightDown, colour},
                                           {x, y + h, u0, v1, colour}, {x + w, y + h, u1, v1 + rightDown, colour}};
    Vyrn::RasterTextureView view;
    view.bits = t.bits565.empty() ? t.bits.data() : nullptr;
    view.bits565 = t.bits565.empty() ? nullptr : t.bits565.data();
    view.width = t.tw;
    view.height = t.th;
    view.hasTransparency = t.bits565.empty();
    view.hasTranslucency = t.bits565.empty();
    const Vyrn::Color c(static_cast<int32_t>((colour >> 16) & 255), static_cast<int32_t>((colour >> 8) & 255),
                        static_cast<int32_t>(colour & 255), static_cast<int32_t>(colour >> 24));
    Vyrn::RasterizePolygon(Vyrn::Rect(2, 1, canvasW - 4, kCanvasH - 2), c, strip, 4, &view, canvas.data(),
                           canvasW * 4, format, true, false);
    return canvas;
}

// Draws every case of the tables with and without the vector path on a canvas of the width given and
// fails on the first pixel that differs; returns how many cases drew something.
int SweepFastAgainstPlain(std::initializer_list<Texels> kinds, std::initializer_list<int> widths,
                          const std::vector<float>& offsets, std::initializer_list<uint32_t> colours,
                          int canvasW = kCanvasW, std::initializer_list<Drift> drifts = {Drift{}},
                          const std::vector<float>& downOffsets = {})
{
    // The offsets down are those across unless given.
    const std::vector<float>& downs = downOffsets.empty() ? offsets : downOffsets;
    const float lefts[] = {5, 2, -3};
    int drawn = 0;
    // A picture scaled more than a hair takes a texture as wide and as tall as the texels it reads.
    float across = 0, down = 0;
    for (const Drift drift : drifts) {
        across = std::max(across, drift.across);
        down = std::max(down, std::abs(drift.down));
    }
    for (const Texels kind : kinds)
        for (const int w : widths) {
            const int h = 5;
            const int wider = across > 0.01f ? static_cast<int>(std::ceil(w * across)) + 1 : 0;
            const int taller = down > 0.01f ? static_cast<int>(std::ceil(w * down)) + 1 : 0;
            const Texture t = MakeTexture(kind, w + wider, h + taller);
            for (const auto format : {Vyrn::RasterFormat::ARGB8888, Vyrn::RasterFormat::RGB888})
                for (const float left : lefts)
                    for (const float ox : offsets)
                        for (const float oy : downs)
                            for (const uint32_t colour : colours)
                                for (const Drift drift : drifts) {
                                    const float x = left + ox, y = 1 + oy;
                                    const auto plain = Draw(t, w, h, x, y, colour, format, false, canvasW, drift);
                                    const auto fast = Draw(t, w, h, x, y, colour, format, true, canvasW, drift);
                                    drawn += plain != Draw(t, w, h, x, y, 0, format, false, canvasW, drift);
                                    for (size_t i = 0; i < fast.size(); ++i)
                                        if (fast[i] != plain[i]) {
                                            ADD_FAILURE() << "pixel " << i % canvasW << "," << i / canvasW << " texels "
                                                          << static_cast<int>(kind) << " width " << w << " format "
                                                          << static_cast<int>(format) << " at " << x << "," << y
                                                          << " colour " << std::hex << colour << " drift "
                                                          << drift.across << "," << drift.down << ": " << fast[i]
                                                          << " against " << plain[i];
                                            return drawn;
                                        }
                                }
        }
    return drawn;
}

TEST_F(SpanFastPath, UnscaledPicturesGiveThePixelLoopsBytes)
{
    if (!Vyrn::SpanVectorsOffered())
        GTEST_SKIP() << "no vector stretch on this processor";
    // Offsets between pixels: none, a hair past, half, a hair short of the next pixel.
    // The drawing colour's alpha (255 in white draws without a colour; 240 and 241 either side of the
    // first that can store a sample opaque) and a tint.
    // Widths either side of a group of eight and longer than the canvas; the picture's left edge inside
    // the clip, on its left edge and left of it (the span cut).
    const int drawn = SweepFastAgainstPlain(
        {Texels::Soft, Texels::OpaqueOrClear, Texels::Packed565}, {7, 9, 13, 66, 83},
        {0.0f, 1.0f / 65536, 0.5f, 1.0f - 1.0f / 65536},
        {0x00FFFFFF, 0x01FFFFFF, 0x7FFFFFFF, 0x80FFFFFF, 0xF0FFFFFF, 0xF1FFFFFF, 0xFEFFFFFF, 0xFFFFFFFF, 0x80C0FF40});
    // The table draws something in nearly every case (a colour of alpha 0 draws nothing either way).
    EXPECT_GT(drawn, 1000);
}

TEST_F(SpanFastPath, FadingPicturesGiveThePixelLoopsBytes)
{
    if (!Vyrn::SpanVectorsOffered())
        GTEST_SKIP() << "no vector stretch on this processor";
    const int drawn = SweepFastAgainstPlain(
        {Texels::Packed565, Texels::Opaque, Texels::OpaqueOrClear}, {1, 15, 16, 17, 25, 33, 64, 131, 170},
        {0.0f, 1.0f / 65536, 0.25f, 0.5f, 1.0f - 1.0f / 65536},
        {0x00FFFFFF, 0x01FFFFFF, 0x08FFFFFF, 0x09FFFFFF, 0x80FFFFFF, 0xC0FFFFFF, 0xEFFFFFFF, 0xF0FFFFFF,
         0xF1FFFFFF, 0xC0C0FF40, 0xC0808080},
        160);
    EXPECT_GT(drawn, 5000);
}

TEST_F(SpanFastPath, LongSpansOfAPictureScrolledByPartOfAPixelGiveThePixelLoopsBytes)
{
    if (!Vyrn::SpanVectorsOffered())
        GTEST_SKIP() << "no vector stretch on this processor";
    // A panorama's layer scrolled by part of a pixel: spans of several hundred pixels, made of many runs
    // of even weights one after the other. Widths either side of twice and four times the longest run
    // tried (64 pixels) and past the longest run found at once (1024), on a canvas wider than that. The
    // steps a hair off a texel a pixel both ways (the runs are then found by trying lengths), one way
    // only (found at once), and not at all.
    constexpr float kHair = 1.0f / 65536;
    const int drawn = SweepFastAgainstPlain({Texels::Packed565, Texels::Opaque}, {127, 129, 255, 257, 1030},
                                            {0.0f, 1.0f / 65536, 0.25f, 0.5f, 1.0f - 1.0f / 65536},
                                            {0xEFFFFFFF, 0xF0FFFFFF, 0xFFFFFFFF, 0xC0C0FF40}, 1100,
                                            {{kHair, kHair}, {-kHair, 2 * kHair}, {3 * kHair, -kHair}, {kHair, 0}, {}});
    EXPECT_GT(drawn, 1000);
}

TEST_F(SpanFastPath, ARidgeClearThenOpaqueGivesThePixelLoopsBytes)
{
    if (!Vyrn::SpanVectorsOffered())
        GTEST_SKIP() << "no vector stretch on this processor";
    // A layer of hills scrolled by part of a pixel: each span starts over the clear sky above the ridge,
    // which the general samples take a stretch at a time (256 pixels), and goes on over the opaque hill,
    // where the runs are looked for again. Clear parts either side of one such stretch (the widths give
    // about 100, 102, 208 and 240 clear pixels before the ridge) and past it (about 260).
    constexpr float kHair = 1.0f / 65536;
    const int drawn = SweepFastAgainstPlain({Texels::ClearThenOpaque}, {250, 255, 520, 600, 650}, {0.0f, kHair, 0.5f},
                                            {0xFFFFFFFF, 0xC0C0FF40}, 680, {{kHair, kHair}, {kHair, 0}, {}});
    EXPECT_GT(drawn, 100);
}

TEST_F(SpanFastPath, PicturesWhoseWeightsStepEveryFewPixelsGiveThePixelLoopsBytes)
{
    if (!Vyrn::SpanVectorsOffered())
        GTEST_SKIP() << "no vector stretch on this processor";
    // Both steps off a texel a pixel, as the rounding of an unscaled picture's steps leaves most of the
    // game's layers, up to the most a picture laid about a texel a pixel may drift (64 65536ths): each
    // sample then weighs its texels in its own way. Widths either side of a group of sixteen R5G6B5
    // samples; clear texels that stop the opaque ones; drawing colours whose weights fall either side
    // of 239 (240 never reaches it, 241 does over some samples only) and a tint.
    constexpr float kHair = 1.0f / 65536;
    const int drawn = SweepFastAgainstPlain(
        {Texels::Packed565, Texels::Opaque, Texels::OpaqueOrClear}, {15, 16, 17, 33, 300},
        {0.0f, 2 * kHair, 0.5f, 1.0f - 3 * kHair}, {0xF0FFFFFF, 0xF1FFFFFF, 0xFEFFFFFF, 0xFFFFFFFF, 0xFFC0FF40}, 320,
        {{-kHair, -kHair}, {-kHair, -2 * kHair}, {40 * kHair, -kHair}, {-63 * kHair, 63 * kHair}, {kHair, 5 * kHair}});
    EXPECT_GT(drawn, 5000);
    // A picture a hair short of a whole pixel across starts its samples that many 65536ths into a texel:
    // drifting back one a pixel, they cross into the texel before within the first groups of eight and
    // sixteen, at every pixel of them in turn.
    std::vector<float> across;
    for (int k = 0; k <= 40; ++k)
        across.push_back(1.0f - k * kHair);
    EXPECT_GT(SweepFastAgainstPlain({Texels::Packed565, Texels::Opaque}, {40}, across, {0xFFFFFFFF}, 64,
                                    {{-kHair, -kHair}, {-2 * kHair, kHair}}, {0.0f, 0.5f}),
              100);
}

TEST_F(SpanFastPath, ScaledPicturesGiveThePixelLoopsBytes)
{
    if (!Vyrn::SpanVectorsOffered())
        GTEST_SKIP() << "no vector stretch on this processor";
    // A picture laid wider or narrower than its texels, as the camp's fog (about 1.15 texels a pixel,
    // a hair down, at half alpha): eight samples read texels that lie close together. Up to two texels
    // a pixel the eight and their right neighbours lie within sixteen texels (a little more or a little
    // less than two: the sixteen either just hold them or not), further on or with rows crossed within
    // eight pixels they do not; a picture magnified reads the same texels several pixels running.
    constexpr float kHair = 1.0f / 65536;
    const int drawn = SweepFastAgainstPlain(
        {Texels::Soft, Texels::Opaque, Texels::OpaqueOrClear}, {9, 40, 131}, {0.0f, 0.5f, 1.0f - kHair},
        {0x80FFFFFF, 0xF1FFFFFF, 0xFFFFFFFF, 0x80C0FF40}, 160,
        {{0.147f, -kHair}, {0.5f, 0}, {0.99f, 0}, {1.0f, 0}, {1.01f, 0}, {1.3f, 2 * kHair}, {0.147f, 0.3f},
         {-0.3f, 0.01f}, {-0.9f, 0}});
    EXPECT_GT(drawn, 3000);
}

} // namespace
