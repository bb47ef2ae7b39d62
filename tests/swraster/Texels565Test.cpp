// An opaque picture kept as R5G6B5 texels draws exactly as the same picture kept as 0xAARRGGBB texels
// (each R5G6B5 texel expanded): through every textured span routine, with the vector stretches and with
// their portable twins, up to the last texel and past it, where both read transparent black.
#include "SpanLevels.h"

#include "swraster/SpanRasterizer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace rastertest;
using Vyrn::RasterizerTable;

// One picture in both forms. The R5G6B5 one has its spare texel after the last; it holds a colour
// that would show if a read past the end were taken for a texel.
struct TwinPicture {
    int width = 0;
    std::vector<uint16_t> narrow;
    std::vector<uint32_t> wide;

    TwinPicture(int w, int h, std::mt19937& rng) : width(w)
    {
        const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
        narrow.resize(count + 1);
        for (uint16_t& t : narrow)
            t = static_cast<uint16_t>(rng());
        // Now and then the extremes, whose expansion has every low bit set or clear.
        narrow[0] = 0xFFFF;
        if (count > 2)
            narrow[count / 2] = 0;
        narrow[count] = 0xF81F;
        for (size_t i = 0; i < count; ++i)
            wide.push_back(Vyrn::ExpandColor565(narrow[i]));
    }
    RasterTexture Narrow() const
    {
        return RasterTexture{nullptr, width, static_cast<uint32_t>(wide.size()), narrow.data()};
    }
    RasterTexture Wide() const { return RasterTexture{wide.data(), width, static_cast<uint32_t>(wide.size())}; }
};

class Texels565 : public SpanLevels {
protected:
    Texels565() : SpanLevels(565) {}

    uint32_t AwkwardAlpha()
    {
        static const uint32_t picks[] = {0, 1, 8, 9, 128, 239, 240, 254, 255};
        return Random(3) == 0 ? Random(256) : picks[Random(std::size(picks))];
    }

    // Draws the triangle with the table entry from both forms of the picture over the same random
    // pixels and holds them equal.
    void ExpectSameDrawing(int index, const RasterVertex (&records)[3], const TwinPicture& picture,
                           const RasterColor& color, int width, int height, const std::string& what)
    {
        const RasterClip clip{1, 1, width - 1, height - 1};
        Canvas narrow(width, height, index >> 5);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                narrow.Set(x, y, (AwkwardAlpha() << 24) | Random(1u << 24));
        Canvas wide = narrow;
        const RasterTexture narrowTexture = picture.Narrow(), wideTexture = picture.Wide();
        RasterizerTable[index](records, narrow.bits(), narrow.pitch, &narrowTexture, &color, &clip);
        RasterizerTable[index](records, wide.bits(), wide.pitch, &wideTexture, &color, &clip);
        ASSERT_TRUE(SamePixels(narrow, wide, "the wide texels")) << "index " << index << ", " << what;
        ASSERT_TRUE(narrow.GuardsIntact()) << "index " << index << ", " << what;
    }

    RasterColor SomeColor()
    {
        if (Random(3) == 0)
            return RasterColor{255, 255, 255, 255};
        const int32_t grey = static_cast<int32_t>(Random(256));
        if (Random(3) == 0)
            return RasterColor{static_cast<int32_t>(AwkwardAlpha()), grey, grey, grey};
        return RasterColor{static_cast<int32_t>(AwkwardAlpha()), static_cast<int32_t>(Random(256)),
                           static_cast<int32_t>(Random(256)), static_cast<int32_t>(Random(256))};
    }
};

INSTANTIATE_TEST_SUITE_P(Vectors, Texels565, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("VectorStretches") : std::string("Portable");
                         });

// Every textured table entry (point and bilinear, modulated or not, vertex colours or not, blended or
// not, every destination group) on small odd-width pictures, their coordinates running a texel and a
// half past every edge, so that the first texel, the last and the reads past it are all sampled.
TEST_P(Texels565, EveryTexturedRoutineDrawsAsFromWideTexels)
{
    constexpr int kWidth = 29, kHeight = 17;
    for (int index = 0; index < Vyrn::RASTER_TABLE_SIZE; ++index) {
        if (!(index & Vyrn::RASTER_TEXTURED))
            continue;
        for (int trial = 0; trial < 40; ++trial) {
            const int tw = 1 + 2 * static_cast<int>(Random(4)) + (trial % 4 == 0 ? 1 : 0);
            const int th = 1 + static_cast<int>(Random(4));
            const TwinPicture picture(tw, th, rng);
            RasterVertex records[3];
            for (RasterVertex& r : records)
                r = Record(Uniform(-3, kWidth + 3), Uniform(-3, kHeight + 3),
                           (AwkwardAlpha() << 24) | Random(1u << 24), Uniform(-1.5, tw + 1.5),
                           Uniform(-1.5, th + 1.5));
            ExpectSameDrawing(index, records, picture, SomeColor(), kWidth, kHeight,
                              "trial " + std::to_string(trial));
        }
    }
}

// Long spans, where the vector stretches take eight pixels at a time: scaled pictures read by gathers
// (the texel pairs of a row among them), and pictures laid texel for pixel and moved by whole texels,
// a hair off them, or part of one (the plain loads, the near-texel samples and the even runs), their
// last rows and columns inside the canvas so that the last texel and the reads past it come in too.
TEST_P(Texels565, LongSpansDrawAsFromWideTexels)
{
    constexpr int kWidth = 101, kHeight = 37;
    for (int index : {16, 17, 24, 25, 26, 27, 28, 29, 30, 31, 49, 57, 59, 81, 89, 113, 121}) {
        for (int trial = 0; trial < 24; ++trial) {
            const int kind = trial % 3;
            // Odd widths, so that the rows of texels start at every alignment.
            const int tw = kind == 0 ? 3 + 2 * static_cast<int>(Random(12)) : 91 + 2 * static_cast<int>(Random(8));
            const int th = kind == 0 ? 1 + static_cast<int>(Random(12)) : 29 + static_cast<int>(Random(6));
            const TwinPicture picture(tw, th, rng);
            RasterVertex upper[3], lower[3];
            if (kind == 0) {
                for (RasterVertex* half : {upper, lower})
                    for (int k = 0; k < 3; ++k)
                        half[k] = Record(Uniform(-5, kWidth + 5), Uniform(-3, kHeight + 3),
                                         (AwkwardAlpha() << 24) | Random(1u << 24), Uniform(-2, tw + 2),
                                         Uniform(-2, th + 2));
            } else {
                // Moved by whole texels give or take a hair, or by any part of one.
                const double hair = kind == 1 ? Uniform(-0.005, 0.005) : Uniform(0, 1);
                const double offsetX = static_cast<int>(Random(9)) - 4 + hair;
                const double offsetY = static_cast<int>(Random(9)) - 4 + (kind == 1 ? hair : Uniform(0, 1));
                const double x0 = -2, y0 = -1, x1 = kWidth + 2, y1 = kHeight + 1;
                upper[0] = Record(x0, y0, 0xFFFFFFFF, x0 + offsetX, y0 + offsetY);
                upper[1] = Record(x1, y0, 0xFFFFFFFF, x1 + offsetX, y0 + offsetY);
                upper[2] = Record(x0, y1, 0xFFFFFFFF, x0 + offsetX, y1 + offsetY);
                lower[0] = upper[1];
                lower[1] = Record(x1, y1, 0xFFFFFFFF, x1 + offsetX, y1 + offsetY);
                lower[2] = upper[2];
            }
            const RasterColor color = SomeColor();
            const std::string what = "trial " + std::to_string(trial);
            ExpectSameDrawing(index, upper, picture, color, kWidth, kHeight, what + " upper");
            ExpectSameDrawing(index, lower, picture, color, kWidth, kHeight, what + " lower");
        }
    }
}

// The samples whose texel up and left is the one before the first (index -1 as the reads count): its
// right neighbour is the first texel, and the texel a row below is the row's last. A row of pixels
// whose first sample sits there, every pixel of it as from the wide texels.
TEST_P(Texels565, SamplesBeforeTheFirstTexelDrawAsFromWideTexels)
{
    constexpr int kWidth = 40, kHeight = 3;
    for (int index : {17, 19, 25, 27, 49, 57, 81, 113}) {
        for (const double u0 : {-0.4, -0.1, 0.2, 0.45}) {
            const TwinPicture picture(33, 3, rng);
            // One pixel a texel along row 0 of texels, half a texel down so the lower row weighs in.
            const double v = 0.5 + 0.3;
            const RasterVertex upper[3] = {Record(0, 0, 0xFFFFFFFF, u0, v), Record(kWidth, 0, 0xFFFFFFFF, u0 + kWidth, v),
                                           Record(0, kHeight, 0xFFFFFFFF, u0, v)};
            const RasterVertex lower[3] = {upper[1], Record(kWidth, kHeight, 0xFFFFFFFF, u0 + kWidth, v), upper[2]};
            const RasterColor white{255, 255, 255, 255};
            ExpectSameDrawing(index, upper, picture, white, kWidth, kHeight, "u " + std::to_string(u0));
            ExpectSameDrawing(index, lower, picture, white, kWidth, kHeight, "u " + std::to_string(u0));
        }
    }
}

// The expansion every reader of R5G6B5 texels shares: each channel's top bits fill its low bits, and
// the texel is opaque.
TEST(Texels565Expansion, EachChannelRepeatsItsTopBits)
{
    struct Case {
        uint16_t texel;
        uint32_t colour;
    } cases[] = {{0x0000, 0xFF000000}, {0xFFFF, 0xFFFFFFFF}, {0xF800, 0xFFFF0000}, {0x07E0, 0xFF00FF00},
                 {0x001F, 0xFF0000FF}, {0x0800, 0xFF080000}, {0x0020, 0xFF000400}, {0x0001, 0xFF000008},
                 {0x8410, 0xFF848284}, {0x7BEF, 0xFF7B7D7B}, {0xF7DE, 0xFFF7FBF7}};
    for (const Case& c : cases)
        EXPECT_EQ(Vyrn::ExpandColor565(c.texel), c.colour) << std::hex << c.texel;
    // Packing the expansion gives the texel back, for every texel.
    for (uint32_t t = 0; t <= 0xFFFF; ++t)
        ASSERT_EQ(Vyrn::PackColor565(Vyrn::ExpandColor565(static_cast<uint16_t>(t))), t);
}

} // namespace
