// Every entry of the table against the reference model, byte for byte, on many random small triangles
// that straddle the clip rectangle, over random destinations and textures with awkward alphas.
#include "SpanLevels.h"

#include "swraster/SpanRasterizer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace rastertest;
using Vyrn::RasterizerTable;

class ReferenceModel : public SpanLevels {
protected:
    ReferenceModel() : SpanLevels(20240611) {}

    // Alphas that sit on the thresholds of the pixel stages, or anything.
    uint32_t AwkwardAlpha()
    {
        static const uint32_t picks[] = {0, 1, 8, 9, 16, 128, 239, 240, 241, 254, 255};
        return Random(3) == 0 ? Random(256) : picks[Random(std::size(picks))];
    }
    uint32_t RandomArgb() { return (AwkwardAlpha() << 24) | (Random(1u << 24)); }

    // The wide canvas of the long-span tests.
    static constexpr int kWideWidth = 97, kWideHeight = 41;
    // Draws one triangle of the table entry over a wide canvas of random pixels and holds every pixel
    // to the model's.
    void ExpectWideTriangleMatches(int index, const RasterVertex (&records)[3], const RasterTexture& tex,
                                   const RasterColor& color, int trial, int width = kWideWidth,
                                   int height = kWideHeight)
    {
        const RasterClip clip{1, 2, width - 2, height - 1};
        Canvas actual(width, height, index >> 5);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                actual.Set(x, y, (Random(4) == 0 ? 0u : AwkwardAlpha() << 24) | Random(1u << 24));
        Canvas expected = actual;
        RasterizerTable[index](records, actual.bits(), actual.pitch, &tex, &color, &clip);
        ref::DrawTriangle(index, records, expected.bits(), expected.pitch, tex, color, clip);
        ASSERT_TRUE(SamePixels(actual, expected)) << "index " << index << " trial " << trial;
        ASSERT_TRUE(actual.GuardsIntact());
    }

    // The picture laid unscaled over the wide canvas and past it, in two triangles, texel (offsetX,
    // offsetY) at the canvas's corner: every pixel the model's.
    void ExpectMovedPictureMatches(int index, const RasterTexture& tex, const RasterColor& color, double offsetX,
                                   double offsetY, int trial)
    {
        const double x0 = -2, y0 = -1, x1 = kWideWidth + 2, y1 = kWideHeight + 1;
        const RasterVertex upper[3] = {Record(x0, y0, 0xFFFFFFFF, x0 + offsetX, y0 + offsetY),
                                       Record(x1, y0, 0xFFFFFFFF, x1 + offsetX, y0 + offsetY),
                                       Record(x0, y1, 0xFFFFFFFF, x0 + offsetX, y1 + offsetY)};
        const RasterVertex lower[3] = {Record(x1, y0, 0xFFFFFFFF, x1 + offsetX, y0 + offsetY),
                                       Record(x1, y1, 0xFFFFFFFF, x1 + offsetX, y1 + offsetY),
                                       Record(x0, y1, 0xFFFFFFFF, x0 + offsetX, y1 + offsetY)};
        ExpectWideTriangleMatches(index, upper, tex, color, trial);
        ExpectWideTriangleMatches(index, lower, tex, color, trial);
    }
};

TEST_P(ReferenceModel, EveryTableEntryMatchesOnRandomTriangles)
{
    constexpr int kWidth = 23, kHeight = 19;
    const RasterClip clip{2, 3, 20, 17};
    int drawnPixels = 0;

    for (int index = 0; index < Vyrn::RASTER_TABLE_SIZE; ++index) {
        const int group = index >> 5;
        for (int trial = 0; trial < 60; ++trial) {
            // Small textures, one of them a single column, so the edges of the addressing are hit often.
            const int tw = Random(4) == 0 ? 1 : 2 + static_cast<int>(Random(5));
            const int th = 1 + static_cast<int>(Random(5));
            std::vector<uint32_t> texels(static_cast<size_t>(tw) * th);
            for (uint32_t& t : texels)
                t = RandomArgb();
            const RasterTexture tex{texels.data(), tw, static_cast<uint32_t>(texels.size())};
            const RasterColor color{static_cast<int32_t>(AwkwardAlpha()), static_cast<int32_t>(Random(256)),
                                    static_cast<int32_t>(Random(256)), static_cast<int32_t>(Random(256))};

            RasterVertex records[3];
            for (RasterVertex& r : records) {
                r = Record(Uniform(-3, kWidth + 3), Uniform(-3, kHeight + 3), RandomArgb(), Uniform(-1.5, tw + 1.5),
                           Uniform(-1.5, th + 1.5));
                if (Random(4) == 0) { // whole pixels make exact edges and ties
                    r.x &= ~0xFFFF;
                    r.y &= ~0xFFFF;
                }
            }
            const RasterVertex before[3] = {records[0], records[1], records[2]};
            const RasterColor colorBefore = color;

            Canvas actual(kWidth, kHeight, group);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    actual.Set(x, y, (Random(4) == 0 ? 0u : AwkwardAlpha() << 24) | Random(1u << 24));
            const Canvas original = actual;
            Canvas expected = actual;

            RasterizerTable[index](records, actual.bits(), actual.pitch, &tex, &color, &clip);
            ref::DrawTriangle(index, records, expected.bits(), expected.pitch, tex, color, clip);

            ASSERT_TRUE(SamePixels(actual, expected)) << "index " << index << " trial " << trial;
            ASSERT_TRUE(actual.GuardsIntact()) << "index " << index;
            ASSERT_EQ(0, std::memcmp(records, before, sizeof before)) << "records changed by index " << index;
            ASSERT_EQ(0, std::memcmp(&color, &colorBefore, sizeof color));
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    drawnPixels += actual.Get(x, y) != original.Get(x, y);
        }
    }
    EXPECT_GT(drawnPixels, 10000); // the triangles really drew
}

// Rows of 16-bit destinations with a pitch that is not a whole number of 32-bit pixels.
TEST_P(ReferenceModel, OddPitchesMatch)
{
    for (int index : {4, 38, 80, 89, 125, 127}) {
        const int group = index >> 5;
        const uint32_t texel[4] = {0xFF102030, 0x80FFFFFF, 0x00FF0000, 0xF0405060};
        const RasterTexture tex{texel, 2, 4};
        const RasterColor color{200, 100, 150, 250};
        const RasterClip clip{0, 0, 12, 10};
        const RasterVertex records[3] = {Record(0.3, 0.2, 0xC0FF8040, 0, 0), Record(11.7, 2.5, 0xFF20A0F0, 2, 0),
                                         Record(3.1, 9.9, 0x9000FF00, 0, 2)};
        Canvas actual(12, 10, group, 3);
        actual.Fill(0x7F123456);
        Canvas expected = actual;
        RasterizerTable[index](records, actual.bits(), actual.pitch, &tex, &color, &clip);
        ref::DrawTriangle(index, records, expected.bits(), expected.pitch, tex, color, clip);
        EXPECT_EQ(actual.storage, expected.storage) << "index " << index;
    }
}

INSTANTIATE_TEST_SUITE_P(Vectors, ReferenceModel, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("VectorStretches") : std::string("Portable");
                         });

// Wide triangles over wide destinations, so that long spans (and their vector stretches, with every
// leftover count) are drawn by the routines that have them, from textures of every awkward alpha.
TEST_P(ReferenceModel, WideSpansMatch)
{
    const int kWidth = kWideWidth, kHeight = kWideHeight;
    for (int index : {24, 25, 26, 28, 30, 56, 57}) {
        for (int trial = 0; trial < 40; ++trial) {
            const int tw = 1 + static_cast<int>(Random(9)), th = 1 + static_cast<int>(Random(9));
            std::vector<uint32_t> texels(static_cast<size_t>(tw) * th);
            for (uint32_t& t : texels)
                t = RandomArgb();
            const RasterTexture tex{texels.data(), tw, static_cast<uint32_t>(texels.size())};
            const RasterColor color{255, 255, 255, 255};
            RasterVertex records[3];
            for (RasterVertex& r : records)
                r = Record(Uniform(-5, kWidth + 5), Uniform(-3, kHeight + 3), RandomArgb(), Uniform(-2, tw + 2),
                           Uniform(-2, th + 2));
            ExpectWideTriangleMatches(index, records, tex, color, trial);
        }
    }
}

// Long spans drawn with a drawing colour (awkward alphas, 0 among them, and now and then a channel past
// 255, which the vector stretch leaves to the pixel loop), pictures moved by a fraction of a pixel
// (a texel a pixel, give or take the steps' rounding, read in rows), and untextured triangles of one
// colour, whose spans are shaded once and stored: all as the model draws them.
TEST_P(ReferenceModel, WideColouredMovedAndOneColourSpansMatch)
{
    const int kWidth = kWideWidth, kHeight = kWideHeight;
    for (int index : {26, 27, 58, 59, 24, 25, 56, 57, 4, 6, 36, 38, 68, 70, 100, 102}) {
        const bool textured = (index & Vyrn::RASTER_TEXTURED) != 0;
        for (int trial = 0; trial < 40; ++trial) {
            // Every other trial lays a picture larger than the canvas texel for pixel.
            const bool moved = textured && trial % 2 == 1;
            const int tw = moved ? 110 : 1 + static_cast<int>(Random(9));
            const int th = moved ? 50 : 1 + static_cast<int>(Random(9));
            std::vector<uint32_t> texels(static_cast<size_t>(tw) * th);
            for (uint32_t& t : texels)
                t = RandomArgb();
            const RasterTexture tex{texels.data(), tw, static_cast<uint32_t>(texels.size())};
            auto channel = [&] { return static_cast<int32_t>(Random(10) == 0 ? 256 + Random(100) : Random(256)); };
            const RasterColor color{static_cast<int32_t>(AwkwardAlpha()), channel(), channel(), channel()};
            const uint32_t oneColour = RandomArgb();
            RasterVertex records[3];
            const double offsetX = Uniform(-4, 4), offsetY = Uniform(-4, 4);
            for (RasterVertex& r : records) {
                const double x = Uniform(-5, kWidth + 5), y = Uniform(-3, kHeight + 3);
                r = moved ? Record(x, y, RandomArgb(), x + offsetX, y + offsetY)
                          : Record(x, y, textured ? RandomArgb() : oneColour, Uniform(-2, tw + 2), Uniform(-2, th + 2));
            }
            ExpectWideTriangleMatches(index, records, tex, color, trial);
        }
    }
}

// The store of a one-colour span, at every length up to past two of its widest steps and from every
// lane of a vector: each pixel of the span takes the colour and the words on either side stay, or
// (without the vector stretches) it stores nothing and says so.
TEST_P(ReferenceModel, OneColourFillStoresExactlyTheSpan)
{
    constexpr uint32_t kGuard = 0x5A5A5A5A, kPixel = 0xFF102030;
    for (int64_t start = 0; start < 8; ++start) {
        for (int64_t count = 0; count <= 72; ++count) {
            std::vector<uint32_t> row(static_cast<size_t>(count + 16), kGuard);
            const int64_t stored = Vyrn::FillSpan32(row.data() + start, count, kPixel);
            ASSERT_EQ(stored, Vyrn::SpanVectorsInUse() ? count : 0) << "count " << count;
            for (int64_t i = 0; i < static_cast<int64_t>(row.size()); ++i) {
                const bool inSpan = i >= start && i < start + stored;
                ASSERT_EQ(row[static_cast<size_t>(i)], inSpan ? kPixel : kGuard)
                    << "start " << start << " count " << count << " word " << i;
            }
        }
    }
}

// Pictures moved by a hair from texel centres, sideways, down or both: the texels beside and below
// weigh 257 or less (they add nothing) or just more (they do), and the bilinear routines tell them apart
// as the model does, over translucent pictures and over opaque ones.
TEST_P(ReferenceModel, PicturesMovedByAHairFromTexelCentresMatch)
{
    constexpr int tw = 110, th = 50;
    std::vector<uint32_t> texels(static_cast<size_t>(tw) * th);
    // Fractions of a texel in 1/65536: either side of the weight that stops counting, and far from it.
    const int fractions[] = {0, 1, 2, 255, 256, 257, 258, 259, 260, 300, 4096, 32768, 65535 - 258, 65535};
    for (int index : {25, 57, 27, 59}) {
        for (int fx : fractions) {
            for (int fy : {0, 257, 262, 270, 300, 4096}) {
                // Random alphas, or a picture opaque but here and there, whose spans run opaque for long.
                const bool mostlyOpaque = (fx + fy) % 3 == 0;
                for (uint32_t& t : texels)
                    t = mostlyOpaque && Random(16) != 0 ? ((240 + Random(16)) << 24) | Random(1u << 24) : RandomArgb();
                const RasterTexture tex{texels.data(), tw, static_cast<uint32_t>(texels.size())};
                const RasterColor color{static_cast<int32_t>(AwkwardAlpha()), 255, static_cast<int32_t>(Random(256)), 200};
                SCOPED_TRACE("fractions " + std::to_string(fx) + ", " + std::to_string(fy));
                ExpectMovedPictureMatches(index, tex, color, 3.5 + fx / 65536.0, 2.5 + fy / 65536.0, fx);
            }
        }
    }
}

// Pictures moved across by part of a texel that lie on their rows, or a hair above or below them (one
// row of texels then weighs 257 or less, or just more), with clear patches (alphas of 8 and below),
// translucent and opaque ones, reaching past the texture's last column and row: drawn as the model
// draws them, with a drawing colour (grey or not) or without.
TEST_P(ReferenceModel, PicturesMovedAcrossOnTheirRowsMatch)
{
    constexpr int tw = 110, th = 50;
    std::vector<uint32_t> texels(static_cast<size_t>(tw) * th);
    const int rowFractions[] = {0, 1, 256, 257, 258, 300, 32768, 65535 - 300, 65535 - 258, 65535 - 257, 65535 - 256, 65535};
    for (int index : {25, 57, 27, 59}) {
        for (int fy : rowFractions) {
            for (int patch = 0; patch < 3; ++patch) {
                // Patches of 16 texels: clear, translucent or opaque, one kind more often than the others.
                for (int k = 0; k < tw * th; ++k) {
                    const int kind = (k / 16 + patch) % 5 < 3 ? patch : static_cast<int>(Random(3));
                    const uint32_t alpha = kind == 0 ? Random(9) : kind == 1 ? AwkwardAlpha() : 240 + Random(16);
                    texels[k] = (alpha << 24) | Random(1u << 24);
                }
                const RasterTexture tex{texels.data(), tw, static_cast<uint32_t>(texels.size())};
                // White, a grey (its channels scale as one) and a colour.
                const int32_t alpha = static_cast<int32_t>(AwkwardAlpha());
                const RasterColor color = patch == 1   ? RasterColor{255, 255, 255, 255}
                                          : patch == 0 ? RasterColor{alpha, 130, 130, 130}
                                                       : RasterColor{alpha, 90, 255, 200};
                SCOPED_TRACE("row fraction " + std::to_string(fy) + ", patches " + std::to_string(patch));
                ExpectMovedPictureMatches(index, tex, color, 15.5 + Uniform(0, 1), 12.5 + fy / 65536.0, fy);
            }
        }
    }
}

// Pictures laid a texel a pixel give or take the steps' rounding: the samples start a hair before, on or
// after texel centres and drift across them along a row (and down it), so that within one row the
// texel that weighs (the one up and left, or the one right of or below it) changes, and the texels
// around it weigh 257 or less, or just more. Drawn as the model draws them, by the alpha of the texels
// and a drawing colour of alpha 0 as well.
TEST_P(ReferenceModel, PicturesDriftingAcrossTexelCentresMatch)
{
    constexpr int tw = 120, th = 60;
    std::vector<uint32_t> texels(static_cast<size_t>(tw) * th);
    struct Drift {
        int startX, startY; // 1/65536 of a texel from the centre
        double alongX, downX; // texels a pixel past one, along the row and down it
    };
    const Drift drifts[] = {{0, 0, 0, 0},         {-1, -1, 0, 0},           {-257, 0, 0, 0},
                            {0, -258, 0, 0},      {-300, 300, 1.0 / 8192, 0}, {300, -300, -1.0 / 8192, 0},
                            {-2, 0, 0, -1.0 / 32768}, {0, 2, 1.0 / 16384, 1.0 / 32768}, {-400, -400, 1.0 / 8192, 1.0 / 8192}};
    for (int index : {25, 57, 27, 59}) {
        for (const Drift& d : drifts) {
            for (uint32_t& t : texels)
                t = RandomArgb();
            const RasterTexture tex{texels.data(), tw, static_cast<uint32_t>(texels.size())};
            const RasterColor color{static_cast<int32_t>(Random(2) ? 0 : AwkwardAlpha()), 255, 90, 200};
            const double startU = 3.5 + d.startX / 65536.0, startV = 2.5 + d.startY / 65536.0;
            auto at = [&](double x, double y) {
                return Record(x, y, 0xFFFFFFFF, startU + x * (1 + d.alongX), startV + y + x * d.downX);
            };
            const double x0 = -2, y0 = -1, x1 = kWideWidth + 2, y1 = kWideHeight + 1;
            const RasterVertex upper[3] = {at(x0, y0), at(x1, y0), at(x0, y1)};
            const RasterVertex lower[3] = {at(x1, y0), at(x1, y1), at(x0, y1)};
            SCOPED_TRACE("start " + std::to_string(d.startX) + ", " + std::to_string(d.startY));
            ExpectWideTriangleMatches(index, upper, tex, color, d.startX);
            ExpectWideTriangleMatches(index, lower, tex, color, d.startX);
        }
    }
}

// Long rows of pictures moved by part of a texel, unscaled but for the steps' rounding: runs of samples
// share their weights, opaque texels or not, and a run may end where a fraction wraps or a weight of an
// opaque texel steps. Opaque pictures with a few translucent texels, and a drawing colour or none.
TEST_P(ReferenceModel, LongRowsOfPicturesMovedByPartOfATexelMatch)
{
    constexpr int kWidth = 700, kHeight = 6;
    constexpr int tw = 720, th = 12;
    std::vector<uint32_t> texels(static_cast<size_t>(tw) * th);
    for (int index : {25, 57, 27, 59}) {
        for (int trial = 0; trial < 24; ++trial) {
            const uint32_t translucentOneIn = trial % 3 == 0 ? 2 : 200;
            for (uint32_t& t : texels)
                t = Random(translucentOneIn) == 0 ? RandomArgb() : 0xFF000000u | Random(1u << 24);
            const RasterTexture tex{texels.data(), tw, static_cast<uint32_t>(texels.size())};
            const RasterColor color = trial % 2 ? RasterColor{255, 255, 255, 255}
                                                : RasterColor{static_cast<int32_t>(AwkwardAlpha()), 200, 255, 90};
            // Fractions anywhere, or just either side of a whole texel, or both samples just either
            // side of a texel centre (one texel alone then weighs, any of the four); a drift of a few
            // 1/65536 a pixel along the row and down it, either way, or none; now and then the most
            // drift the runs take (64), so that a weight steps every few pixels.
            auto nearCentre = [&] { return 0.5 + (static_cast<double>(Random(1200)) - 600) / 65536.0; };
            const double fu = trial % 4 == 1 ? 1.0 - Random(600) / 65536.0 : trial % 4 == 3 ? nearCentre() : Uniform(0, 1);
            const double fv = trial % 4 == 2 ? Random(600) / 65536.0 : trial % 4 == 3 ? nearCentre() : Uniform(0, 1);
            const bool steep = trial % 6 == 5;
            const double alongX = (steep ? Random(129) - 64.0 : Random(9) - 4.0) / 65536.0;
            const double downX = (steep ? Random(129) - 64.0 : Random(5) - 2.0) / 65536.0;
            auto at = [&](double x, double y) {
                return Record(x, y, 0xFFFFFFFF, 4 + fu + x * (1 + alongX), 3 + fv + y + x * downX);
            };
            const double x0 = -2, y0 = -1, x1 = kWidth + 2, y1 = kHeight + 1;
            const RasterVertex upper[3] = {at(x0, y0), at(x1, y0), at(x0, y1)};
            const RasterVertex lower[3] = {at(x1, y0), at(x1, y1), at(x0, y1)};
            ExpectWideTriangleMatches(index, upper, tex, color, trial, kWidth, kHeight);
            ExpectWideTriangleMatches(index, lower, tex, color, trial, kWidth, kHeight);
        }
    }
}

// Rows laid a hair off a texel a pixel one way only (across the row, or down it, not both), short and
// long, starting on a weight about to step, just past one, or far from any: every stretch of shared
// weights is taken as far as it holds, and the pixels either side of each step are the model's. Opaque
// pictures (a translucent texel here and there, or none), with a drawing colour or without.
TEST_P(ReferenceModel, RowsDriftingOneWayMatch)
{
    constexpr int tw = 1040, th = 10, kHeight = 5;
    std::vector<uint32_t> texels(static_cast<size_t>(tw) * th);
    struct Drift {
        int across, down; // 1/65536 of a texel a pixel
    };
    const Drift drifts[] = {{-1, 0}, {1, 0}, {-3, 0}, {5, 0}, {-64, 0}, {64, 0}, {0, -1}, {0, 1}, {0, -7}, {0, 64}};
    // Where the first sample sits from a texel centre, across and down alike (1/65536 of a texel).
    const int starts[] = {0, 1, 257, 258, 32768, 65535 - 257, 65535};
    // Pixels a row draws: one, either side of a group of eight, and past the longest run taken at once.
    const int spans[] = {1, 7, 8, 9, 17, 263, 1030};
    for (int index : {25, 57, 27, 59}) {
        for (const Drift& d : drifts) {
            for (int start : starts) {
                const bool someTranslucent = (start + d.across + d.down) % 2 != 0;
                for (uint32_t& t : texels)
                    t = someTranslucent && Random(100) == 0 ? RandomArgb() : 0xFF000000u | Random(1u << 24);
                const RasterTexture tex{texels.data(), tw, static_cast<uint32_t>(texels.size())};
                const RasterColor color = someTranslucent ? RasterColor{255, 255, 255, 255}
                                                          : RasterColor{static_cast<int32_t>(AwkwardAlpha()), 255, 90, 200};
                const double startU = 3.5 + start / 65536.0, startV = 2.5 + start / 65536.0;
                const double alongX = d.across / 65536.0, downX = d.down / 65536.0;
                auto at = [&](double x, double y) {
                    return Record(x, y, 0xFFFFFFFF, startU + x * (1 + alongX), startV + y + x * downX);
                };
                for (int span : spans) {
                    const int width = span + 3;
                    const double x0 = -2, y0 = -1, x1 = width + 2, y1 = kHeight + 1;
                    const RasterVertex upper[3] = {at(x0, y0), at(x1, y0), at(x0, y1)};
                    const RasterVertex lower[3] = {at(x1, y0), at(x1, y1), at(x0, y1)};
                    SCOPED_TRACE("drift " + std::to_string(d.across) + ", " + std::to_string(d.down) + " start " +
                                 std::to_string(start) + " span " + std::to_string(span));
                    ExpectWideTriangleMatches(index, upper, tex, color, start, width, kHeight);
                    ExpectWideTriangleMatches(index, lower, tex, color, start, width, kHeight);
                }
            }
        }
    }
}

// Pictures laid a texel a pixel, their samples on texel centres, a hair off them (up to 257 / 65536 of a
// texel, where the texels around weigh nothing, or just past it) or drifting onto and off them, in rows
// of every length around a group of eight; drawn as they are, faded in white (alphas either side of
// opaque and 0), or in a grey or a colour; from 32-bit texels of awkward alphas and from R5G6B5 ones.
// The rows run on past the picture's last column into the next row and past its last texel.
TEST_P(ReferenceModel, PicturesOnTexelCentresAndFadedInWhiteMatch)
{
    constexpr int tw = 40, th = 4, kHeight = 7;
    std::vector<uint32_t> wide(static_cast<size_t>(tw) * th);
    std::vector<uint16_t> narrow(wide.size() + 1);
    struct Place {
        int startX, startY; // 1/65536 of a texel from the centre
        int across, down;   // 1/65536 of a texel a pixel, past one across
    };
    // The last few drift slowly across a centre, on texel centres all along: the near texel's weight
    // changes on the way.
    const Place places[] = {{0, 0, 0, 0},     {257, -257, 0, 0}, {-257, 257, 0, 0}, {-258, 0, 0, 0},
                            {0, 258, 0, 0},   {-257, 0, 1, 0},   {257, 0, -1, 0},  {0, 250, 0, 3},
                            {-600, 0, 64, 0}, {0, 0, -64, 64},   {-150, -200, 0, 1}, {-200, 150, 1, 0}};
    const RasterColor noColour{255, 255, 255, 255};
    const RasterColor colours[] = {noColour,           {0, 255, 255, 255},   {9, 255, 255, 255},
                                   {128, 255, 255, 255}, {254, 255, 255, 255}, {254, 254, 254, 254},
                                   {200, 255, 90, 200}};
    const int spans[] = {1, 7, 8, 9, 15, 16, 17, 263};
    for (const bool is565 : {false, true}) {
        for (uint32_t& t : wide)
            t = RandomArgb();
        for (uint16_t& t : narrow)
            t = static_cast<uint16_t>(Random(65536));
        const RasterTexture tex = is565 ? RasterTexture{nullptr, tw, static_cast<uint32_t>(wide.size()), narrow.data()}
                                        : RasterTexture{wide.data(), tw, static_cast<uint32_t>(wide.size())};
        for (int index : {25, 57, 27, 59}) {
            const bool modulated = (index & Vyrn::RASTER_MODULATE) != 0;
            for (const Place& p : places) {
                const double startU = 0.5 + p.startX / 65536.0, startV = 0.5 + p.startY / 65536.0;
                auto at = [&](double x, double y) {
                    return Record(x, y, 0xFFFFFFFF, startU + x * (1 + p.across / 65536.0), startV + y + x * p.down / 65536.0);
                };
                for (int span : spans) {
                    for (const RasterColor& colour : colours) {
                        if (!modulated && &colour != colours)
                            break;
                        const int width = span + 3;
                        const double x0 = -2, y0 = -1, x1 = width + 2, y1 = kHeight + 1;
                        const RasterVertex upper[3] = {at(x0, y0), at(x1, y0), at(x0, y1)};
                        const RasterVertex lower[3] = {at(x1, y0), at(x1, y1), at(x0, y1)};
                        SCOPED_TRACE(std::string(is565 ? "R5G6B5" : "32-bit") + " start " + std::to_string(p.startX) +
                                     ", " + std::to_string(p.startY) + " drift " + std::to_string(p.across) + ", " +
                                     std::to_string(p.down) + " span " + std::to_string(span) + " colour alpha " +
                                     std::to_string(colour.alpha) + " red " + std::to_string(colour.red));
                        ExpectWideTriangleMatches(index, upper, tex, colour, span, width, kHeight);
                        ExpectWideTriangleMatches(index, lower, tex, colour, span, width, kHeight);
                    }
                }
            }
        }
    }
}

// Rows laid a texel a pixel on texel centres, their steps given outright: still, drifting along the row or
// down it (so that the near texel's weight changes from pixel to pixel), starting within 257 / 65536 of a
// centre or just past it either way, and one whose column passes where the 32 bits of u turn negative. Every pixel
// the vector stretch draws is the model's, with and without a white fade, over clear and opaque rows.
TEST(SpanVectorStretch, RowsOnTexelCentresMatchTheModel)
{
    if (!Vyrn::SpanVectorsOffered())
        GTEST_SKIP() << "no vector stretch";
    const bool before = Vyrn::SpanVectorsInUse();
    Vyrn::UseSpanVectors(true);
    std::mt19937 rng(2612);
    // Tall enough that once u turns negative, the last row's samples land back on texels.
    constexpr int tw = 300, th = 201;
    std::vector<uint32_t> wide(static_cast<size_t>(tw) * th);
    std::vector<uint16_t> narrow(wide.size() + 1);
    for (uint32_t& t : wide)
        t = (rng() % 3 == 0 ? 0xFF000000u : (rng() << 24)) | (rng() & 0xFFFFFF);
    for (uint16_t& t : narrow)
        t = static_cast<uint16_t>(rng());
    struct Row {
        uint32_t u, v, du, dv;
    } rows[] = {
        {0x30000, 0x20000, 0x10000, 0},          {0x30000 - 150, 0x20000 - 200, 0x10000, 1},
        {0x30000 - 200, 0x20000 + 150, 0x10001, 0}, {0x30000 + 257, 0x20000 - 257, 0x10000, 0},
        {0x30000 - 258, 0x20000, 0x10000, 0},    {0x30000 + 258, 0x20000, 0x10000, 0},
        {0x30000, 0x20000 + 258, 0x10000, 0},    {0x30000 + 200, 0x20000 + 100, 0xFFFF, static_cast<uint32_t>(-1)},
        {0x7FFF0000u - 0x40000, 200 << 16, 0x10000, 0},
    };
    const uint32_t white[4] = {128, 255, 255, 255};
    for (const bool is565 : {false, true}) {
        const RasterTexture tex = is565 ? RasterTexture{nullptr, tw, static_cast<uint32_t>(wide.size()), narrow.data()}
                                        : RasterTexture{wide.data(), tw, static_cast<uint32_t>(wide.size())};
        for (const Row& r : rows)
            for (const int count : {1, 7, 8, 9, 15, 16, 17, 263})
                for (const int index : {25, 57, 27, 59}) {
                    const bool modulated = (index & Vyrn::RASTER_MODULATE) != 0;
                    std::vector<uint32_t> actual(static_cast<size_t>(count));
                    for (uint32_t& d : actual)
                        d = (rng() % 4 == 0 ? 0u : 0xFF000000u) | (rng() & 0xFFFFFF);
                    std::vector<uint32_t> expected = actual;
                    const int64_t done = Vyrn::ShadeBlendedSpan32(actual.data(), count, r.u, r.v, r.du, r.dv, tex, true,
                                                                  index >> 5 == 0, modulated ? white : nullptr);
                    ASSERT_EQ(done, count);
                    const RasterColor colour{128, 255, 255, 255};
                    for (int k = 0; k < count; ++k) {
                        const uint32_t q[6] = {0, 0, 0, 0, r.u + static_cast<uint32_t>(k) * r.du,
                                               r.v + static_cast<uint32_t>(k) * r.dv};
                        ref::ShadePixel(index, reinterpret_cast<uint8_t*>(&expected[static_cast<size_t>(k)]), q, tex,
                                        colour);
                    }
                    ASSERT_EQ(actual, expected) << (is565 ? "R5G6B5" : "32-bit") << " u " << std::hex << r.u << " v "
                                                << r.v << " du " << r.du << " dv " << r.dv << std::dec << " count "
                                                << count << " index " << index;
                }
    }
    Vyrn::UseSpanVectors(before);
}

// A destination that is its own texture: each pixel reads what the pixels before it have just drawn,
// as the pixel loop always has.
TEST_P(ReferenceModel, DestinationThatIsItsOwnTextureMatches)
{
    constexpr int kWidth = 64, kHeight = 24;
    const RasterClip clip{0, 0, kWidth, kHeight};
    for (int index : {24, 25, 56, 57}) {
        const int group = index >> 5;
        for (int trial = 0; trial < 20; ++trial) {
            RasterVertex records[3];
            for (RasterVertex& r : records)
                r = Record(Uniform(-5, kWidth + 5), Uniform(-3, kHeight + 3), RandomArgb(), Uniform(0, kWidth),
                           Uniform(0, kHeight));
            Canvas actual(kWidth, kHeight, group);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    actual.Set(x, y, RandomArgb());
            Canvas expected = actual;
            const RasterColor color{255, 255, 255, 255};
            const uint32_t count = kWidth * kHeight;
            const RasterTexture own{reinterpret_cast<const uint32_t*>(actual.bits()), kWidth, count};
            const RasterTexture modelOwn{reinterpret_cast<const uint32_t*>(expected.bits()), kWidth, count};
            RasterizerTable[index](records, actual.bits(), actual.pitch, &own, &color, &clip);
            ref::DrawTriangle(index, records, expected.bits(), expected.pitch, modelOwn, color, clip);
            ASSERT_TRUE(SamePixels(actual, expected)) << "index " << index << " trial " << trial;
        }
    }
}

} // namespace
