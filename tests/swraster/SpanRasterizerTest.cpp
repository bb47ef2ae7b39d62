/*
 * Checks the routines of RasterizerTable against small pictures worked out by hand: which pixels a
 * triangle covers, how colours and texels are sampled, and the exact byte every rounding leaves.
 * Tests build vertices with Record and go through Draw, either directly or by way of SampleAt (one
 * pixel, one texture position) or Coverage (which pixels were touched). The table has to be filled
 * before the first Draw, which the fixture sees to once per suite. Expected values pin truncation
 * exactly, so a change that rounds differently by one step fails here. A last test calls the
 * vector span routine directly and checks the state it leaves the processor's registers in.
 */
#include "RasterTestSupport.h"

#include "swraster/SpanRasterizer.h"
#include "swraster/SpanVectors.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "VectorState.h"

namespace {

using namespace rastertest;
using namespace Vyrn;

// Channels are not masked, so each must be 0 to 255; a larger one would spill into the channel
// above.
uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Alpha is the first field. White is not neutral in the routines that use the drawing colour: a
// channel of 255 times 255 / 256 comes out as 254.
constexpr RasterColor kWhite{255, 255, 255, 255};
constexpr RasterTexture kNoTexture{nullptr, 0, 0};

class SpanRoutines : public ::testing::Test {
protected:
    // Draw calls through the table, so it must be filled before any test body runs.
    static void SetUpTestSuite() { InitRasterizerTable(); }

    // The index is the group times 32 plus flags: 16 textured, 8 blend by the texel's alpha, 4
    // vertex colours, 2 drawing colour, 1 bilinear. So 57 = 32 + 16 + 8 + 1 is group 1, textured,
    // blended and bilinear. The group also fixes the pixel format, so the canvas must be made with
    // index >> 5. A failed guard check returns from Draw only, and the calling test goes on.
    static void Draw(int index, const std::vector<RasterVertex>& records, Canvas& canvas,
                     const RasterTexture& tex = kNoTexture, const RasterColor& color = kWhite)
    {
        const RasterClip clip{0, 0, canvas.width, canvas.height};
        RasterizerTable[index](records.data(), canvas.bits(), canvas.pitch, &tex, &color, &clip);
        ASSERT_TRUE(canvas.GuardsIntact());
    }

    // Draws a one-pixel triangle at (0, 0) whose u and v are the same raw 16.16 values at every vertex.
    static uint32_t SampleAt(int index, int32_t u, int32_t v, const RasterTexture& tex, uint32_t dest = 0,
                             const RasterColor& color = kWhite, uint32_t vertexColor = 0xFFFFFFFF)
    {
        // Covers pixel (0, 0) alone, since right and bottom edges are left out. Equal coordinates
        // at all three vertices make the steps zero, so the sample is taken at exactly the raw u
        // and v given.
        std::vector<RasterVertex> r = {Record(0, 0, vertexColor), Record(1, 0, vertexColor), Record(0, 1, vertexColor)};
        for (RasterVertex& rec : r) {
            rec.u = u;
            rec.v = v;
        }
        // Two pixels a side leaves a neighbour at (1, 0) that must keep the destination value.
        Canvas canvas(2, 2, index >> 5);
        canvas.Fill(dest);
        Draw(index, r, canvas, tex, color);
        EXPECT_EQ(canvas.Get(1, 0), dest) << "only pixel (0, 0) is covered";
        return canvas.Get(0, 0);
    }

    // Which pixels of a cleared canvas the opaque white Gouraud routine touches.
    static std::vector<std::string> Coverage(const std::vector<RasterVertex>& records, int w, int h)
    {
        // A touched pixel is told by being non-zero, so the records have to carry a colour that
        // stores something other than 0 over a cleared canvas.
        Canvas canvas(w, h, 0);
        canvas.Fill(0);
        Draw(4, records, canvas);
        std::vector<std::string> rows;
        for (int y = 0; y < h; ++y) {
            std::string row;
            for (int x = 0; x < w; ++x)
                row += canvas.Get(x, y) ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }
};

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

TEST_F(SpanRoutines, CoverageFollowsTheTopLeftRule)
{
    using Rows = std::vector<std::string>;
    struct Case {
        const char* what;
        std::vector<RasterVertex> records;
        // Also sets the canvas size: the first string's length is the width and the number of
        // strings the height.
        Rows expected;
    } cases[] = {
        {"right triangle on whole pixels",
         {Record(0, 0, kOpaqueWhite), Record(4, 0, kOpaqueWhite), Record(0, 4, kOpaqueWhite)},
         {"####.", "###..", "##...", "#....", "....."}},
        {"no integer row from top to bottom",
         {Record(0, 10.2, kOpaqueWhite), Record(5, 10.5, kOpaqueWhite), Record(2, 10.9, kOpaqueWhite)},
         Rows(12, "......")},
        {"flat top on a whole row",
         {Record(0, 10, kOpaqueWhite), Record(5, 10, kOpaqueWhite), Record(2, 10.9, kOpaqueWhite)},
         {"......", "......", "......", "......", "......", "......", "......", "......", "......", "......",
          "#####.", "......"}},
        {"collinear", {Record(0, 0, kOpaqueWhite), Record(2, 2, kOpaqueWhite), Record(4, 4, kOpaqueWhite)},
         Rows(5, ".....")},
        {"one row", {Record(2, 0, kOpaqueWhite), Record(5, 0, kOpaqueWhite), Record(2, 1, kOpaqueWhite)},
         {"..###.", "......"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Coverage(c.records, static_cast<int>(c.expected[0].size()), static_cast<int>(c.expected.size())),
                  c.expected)
            << c.what;
}

// The shared diagonal is the left edge of the first triangle and the right edge of the second, so
// its pixels belong to the first alone. On row 1 the second draws x = 0 and the first x = 1 to 3.
// A pixel drawn twice would show as a seam once blended, and one drawn by neither as a hole.
TEST_F(SpanRoutines, SquareSplitAlongItsDiagonalDrawsEachPixelOnce)
{
    const std::vector<RasterVertex> first = {Record(0, 0, kOpaqueWhite), Record(4, 0, kOpaqueWhite),
                                             Record(4, 4, kOpaqueWhite)};
    const std::vector<RasterVertex> second = {Record(0, 0, kOpaqueWhite), Record(4, 4, kOpaqueWhite),
                                              Record(0, 4, kOpaqueWhite)};
    const auto a = Coverage(first, 5, 5);
    const auto b = Coverage(second, 5, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ((a[y][x] == '#') + (b[y][x] == '#'), x < 4 && y < 4 ? 1 : 0) << x << "," << y;
}

TEST_F(SpanRoutines, ColoursInterpolateLinearlyFromTheLongEdge)
{
    Canvas canvas(9, 9, 0);
    canvas.Fill(0);
    Draw(4, {Record(0, 0, 0xFF000000), Record(0, 8, 0xFF000000), Record(8, 0, 0xFFFF0000)}, canvas);
    // Red climbs 255 / 8 = 31.875 a pixel and is cut, not rounded: x = 4 gives 127.5 and stores
    // 127.
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ((canvas.Get(x, 0) >> 16) & 0xFF, static_cast<uint32_t>(x * 31.875)) << x;
    // Red depends on x only, so row 4 repeats row 0 over the four pixels it still covers.
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(canvas.Get(x, 4), canvas.Get(x, 0)) << x;
}

// Gouraud routines over a whole canvas of one vertex colour: what the middle pixel becomes.
TEST_F(SpanRoutines, GouraudAlphaBandsAndBlends)
{
    // Three bands of alpha: up to 8 nothing is drawn, 9 to 240 blends, 241 and above stores
    // opaque. Over opaque black, white at 240 gives 255 * 240 / 256 = 239 and at 9 gives 8, both
    // cut. Group 0 keeps a destination alpha, and its colour is stored unpremultiplied: red at 128
    // over a clear pixel becomes alpha 127 with red 254. Groups 0 and 1 may differ by one step on
    // the same input, as blue 127 against 126 shows.
    struct Case {
        const char* what;
        int index;
        uint32_t vertexColor;
        uint32_t dest;
        uint32_t expected;
        RasterColor color = kWhite;
    } cases[] = {
        {"opaque, group 0", 4, 0xFF102030, 0x12345678, 0xFF102030},
        {"opaque, group 1", 36, 0xFF102030, 0x12345678, 0xFF102030},
        {"alpha 8 draws nothing", 4, 0x08FFFFFF, 0x12345678, 0x12345678},
        {"alpha 241 is opaque", 4, 0xF1405060, 0, 0xFF405060},
        {"alpha 240 still blends", 36, 0xF0FFFFFF, 0xFF000000, Argb(255, 239, 239, 239)},
        {"alpha 9 blends with weight 9", 36, 0x09FFFFFF, 0xFF000000, Argb(255, 8, 8, 8)},
        {"red at 128 over transparent black", 4, 0x80FF0000, 0, Argb(127, 254, 0, 0)},
        {"red at 128 over opaque blue", 4, 0x80FF0000, 0xFF0000FF, Argb(255, 127, 0, 127)},
        {"group 1 red at 128 over opaque blue", 36, 0x80FF0000, 0xFF0000FF, Argb(255, 127, 0, 126)},
        {"565 opaque", 68, 0xFFFF8040, 0, PackColor565(0xFF8040)},
        {"555 opaque", 100, 0xFFFF8040, 0xFFFF, PackColor555(0xFF8040)},
        {"scaled by half alpha over opaque black", 6, 0xFFFFFFFF, 0xFF000000, Argb(255, 126, 126, 126),
         RasterColor{128, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        Canvas canvas(4, 4, c.index >> 5);
        canvas.Fill(c.dest);
        // The triangle's slanted side runs from (8, 0) to (0, 8), outside the 4 x 4 canvas, so
        // every pixel is covered and (1, 1) is far from any edge.
        Draw(c.index, {Record(0, 0, c.vertexColor), Record(8, 0, c.vertexColor), Record(0, 8, c.vertexColor)}, canvas,
             kNoTexture, c.color);
        EXPECT_EQ(canvas.Get(1, 1), c.expected) << c.what;
    }
}

TEST_F(SpanRoutines, GouraudGroupZeroKeepsFractionsOfRedAndGreen)
{
    std::vector<RasterVertex> r = {Record(0, 0), Record(8, 0), Record(0, 8)};
    for (RasterVertex& rec : r) {
        // 129 is the smallest alpha that tells a kept fraction from a cut one. Red and green at
        // 1.996 * 129 / 256 = 1.006 leave 1; blue, cut to 1 beforehand, gives 0.504 and leaves 0.
        // At alpha 128 all three would come to 0.
        rec.alpha = 129 << 16;
        rec.red = rec.green = rec.blue = 0x1FF00; // 1 + 255/256
    }
    Canvas canvas(4, 4, 0);
    canvas.Fill(0);
    Draw(4, r, canvas);
    EXPECT_EQ(canvas.Get(1, 1), Argb(128, 1, 1, 0));
}

TEST_F(SpanRoutines, InterpolantsJustBelowZeroReadAsZero)
{
    // Rounding can carry an interpolant a hair below 0: it must read as 0, neither as a channel of 255
    // nor as an alpha above every threshold.
    auto draw = [](int32_t alpha, int32_t red) {
        // As 16.16, -3 shifted down by 16 is -1, whose low byte is 255; that is the value the
        // clamp has to keep out.
        std::vector<RasterVertex> r = {Record(0, 0), Record(8, 0), Record(0, 8)};
        for (RasterVertex& rec : r) {
            rec.alpha = alpha;
            rec.red = red;
        }
        Canvas canvas(4, 4, 0);
        canvas.Fill(0x11223344);
        Draw(4, r, canvas);
        return canvas.Get(1, 1);
    };
    EXPECT_EQ(draw(-3, 0), 0x11223344u) << "alpha below 0 leaves the pixel";
    EXPECT_EQ(draw(255 << 16, -3), 0xFF000000u) << "red below 0 stores 0";
}

TEST_F(SpanRoutines, PointSamplingAddressesTexelsByRowAndColumn)
{
    std::vector<uint32_t> big(256 * 256);
    // Each texel carries its own index in its colour, so the drawn pixel tells which address was
    // read.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = 0xFF000000 | static_cast<uint32_t>(i);
    const RasterTexture big256{big.data(), 256, 256 * 256};
    const RasterTexture small64{big.data(), 64, 64 * 64};
    const RasterTexture w4h3{big.data(), 4, 12};
    // The address is row * width + column, and only the address is held against the texel count,
    // not the column against the width. In the 4 x 3 texture, u = 4 on row 0 gives 4, the first
    // texel of row 1; on row 2 it gives 12, which is past the end. A u of -1 has 65535 as its
    // upper half: the last of 65536 texels, but out of range for 4096. A refused texel reads as
    // opaque black here.
    struct Case {
        const char* what;
        RasterTexture tex;
        int32_t u, v;
        uint32_t expected;
    } cases[] = {
        {"inside, any fraction", w4h3, 2 * 65536 + 0xFFFF, 1 * 65536 + 3, 0xFF000000 | 6},
        {"u at the width reads the next row", w4h3, 4 * 65536, 0, 0xFF000000 | 4},
        {"u at the width on the last row reads nothing", w4h3, 4 * 65536, 2 * 65536, 0xFF000000},
        {"v at the height reads nothing", w4h3, 0, 3 * 65536, 0xFF000000},
        {"v just below 0 reads nothing", w4h3, 0, -1, 0xFF000000},
        {"u just below 0 reads the last texel of a 256 x 256", big256, -1, 0, 0xFF00FFFF},
        {"u just below 0 reads nothing on 64 x 64", small64, -1, 0, 0xFF000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SampleAt(16, c.u, c.v, c.tex), c.expected) << c.what;
        EXPECT_EQ(SampleAt(80, c.u, c.v, c.tex), PackColor565(c.expected)) << c.what << " (565)";
    }
    const RasterTexture empty{big.data(), 4, 0};
    EXPECT_EQ(SampleAt(16, 0, 0, empty), 0xFF000000u) << "no texels";
}

// Texel alpha has its own bands: up to 8 skipped, 9 to 239 blended, 240 and above opaque, one
// lower than the 241 of vertex alpha. White at 239 gives 255 * 239 / 256 = 238, while at 240 it is
// stored whole as 255 instead of the 239 a blend would leave.
TEST_F(SpanRoutines, TexelAlphaThresholdsOfTheBlendedRoutine)
{
    struct Case {
        uint32_t texel;
        uint32_t expected; // over opaque black, group 1
    } cases[] = {
        {0x08FFFFFF, 0xFF000000},
        {0x09FFFFFF, Argb(255, 8, 8, 8)},
        {0xEFFFFFFF, Argb(255, 238, 238, 238)},
        {0xF0FFFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        const RasterTexture tex{&c.texel, 1, 1};
        EXPECT_EQ(SampleAt(56, 0, 0, tex, 0xFF000000), c.expected) << std::hex << c.texel;
    }
    const uint32_t texel = 0xF0102030;
    const RasterTexture tex{&texel, 1, 1};
    EXPECT_EQ(SampleAt(24, 0, 0, tex, 0x00000000), 0xFF102030u) << "240 stores opaque with alpha 0xff";
    // Column 5 of a single texel is out of range. With the blend flag such a texel counts as
    // clear, where routine 16 would store opaque black.
    EXPECT_EQ(SampleAt(24, 5 * 65536, 0, tex, 0x12345678), 0x12345678u) << "a refused texel leaves the pixel";
    EXPECT_EQ(SampleAt(16, 0, 0, RasterTexture{&texel, 1, 1}), 0xFF102030u) << "no blend flag: alpha not read";
}

TEST_F(SpanRoutines, UnscaledRectangleMapsTexelsToPixels)
{
    std::vector<uint32_t> texels(16);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000 | static_cast<uint32_t>(i);
    // Draws the square as two triangles meeting on the diagonal from top right to bottom left, and
    // returns the index of the texel each pixel read, taken from its low byte.
    auto drawRect = [&](int size) {
        const RasterTexture tex{texels.data(), size, static_cast<uint32_t>(size * size)};
        const double s = size;
        Canvas canvas(size, size, 0);
        canvas.Fill(0);
        Draw(16, {Record(0, 0, 0, 0, 0), Record(s, 0, 0, s, 0), Record(0, s, 0, 0, s)}, canvas, tex);
        Draw(16, {Record(s, 0, 0, s, 0), Record(s, s, 0, s, s), Record(0, s, 0, 0, s)}, canvas, tex);
        std::vector<uint32_t> out;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                out.push_back(canvas.Get(x, y) & 0xFF);
        return out;
    };
    EXPECT_EQ(drawRect(4), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    // Sides that are not a power of two land one step short on texel boundaries.
    EXPECT_EQ(drawRect(3), (std::vector<uint32_t>{0, 0, 1, 0, 0, 2, 3, 4, 4}));
}

// Texel centres lie at half coordinates: 0x8000 is the centre of texel 0, and 0x10000 is halfway
// between texels 0 and 1. Even on a centre the weights do not add up to a full 256ths, so 255
// comes out as 253 and 1 as 0.
TEST_F(SpanRoutines, BilinearFilterWorkedValues)
{
    const uint32_t mixed = Argb(255, 128, 255, 1);
    EXPECT_EQ(SampleAt(17, 0x8000, 0x8000, RasterTexture{&mixed, 1, 1}), Argb(255, 127, 253, 0))
        << "on a texel's centre";

    const uint32_t redAndClearWhite[2] = {0xFFFF0000, 0x00FFFFFF};
    const RasterTexture pair{redAndClearWhite, 2, 2};
    EXPECT_EQ(SampleAt(17, 0x10000, 0x8000, pair), Argb(255, 126, 0, 0)) << "the clear texel's white stays out";
    EXPECT_EQ(SampleAt(25, 0x10000, 0x8000, pair, 0) >> 24, 126u) << "filtered alpha 127";

    // At (0, 0) the sample lies half a texel before the first centre both ways, so that texel
    // weighs a quarter and the three neighbours outside add nothing: 200, 100 and 50 become 49, 24
    // and 12.
    const uint32_t first[4] = {Argb(255, 200, 100, 50), 0xFF000000, 0xFF000000, 0xFF000000};
    EXPECT_EQ(SampleAt(57, 0, 0, RasterTexture{first, 2, 4}, 0xFF000000), Argb(255, 49, 24, 12))
        << "top-left corner weighs only the first texel";

    EXPECT_EQ(SampleAt(17, 50 << 16, 50 << 16, pair), 0xFF000000u) << "outside the texture";
    EXPECT_EQ(SampleAt(81, 50 << 16, 50 << 16, pair), 0u) << "outside the texture, 565";
    EXPECT_EQ(SampleAt(25, 50 << 16, 50 << 16, pair, 0x12345678), 0x12345678u) << "filtered alpha 0 leaves it";
}

TEST_F(SpanRoutines, BilinearOneToOneDrawingOfWhite)
{
    std::vector<uint32_t> white(8 * 8, 0xFFFFFFFF);
    const RasterTexture tex{white.data(), 8, 64};
    Canvas canvas(8, 8, 0);
    canvas.Fill(0);
    Draw(25, {Record(0, 0, 0, 0, 0), Record(8, 0, 0, 8, 0), Record(0, 8, 0, 0, 8)}, canvas, tex);
    Draw(25, {Record(8, 0, 0, 8, 0), Record(8, 8, 0, 8, 8), Record(0, 8, 0, 0, 8)}, canvas, tex);
    // Whole coordinates at the vertices put every sample on a corner between four texels. Row 0
    // and column 0 are left out because some of their four lie outside the texture and would
    // darken the pixel.
    for (int y = 1; y < 8; ++y)
        for (int x = 1; x < 8; ++x)
            ASSERT_EQ(canvas.Get(x, y), Argb(255, 251, 251, 251)) << x << "," << y;
}

TEST_F(SpanRoutines, ConstantColourModulation)
{
    const uint32_t texel = Argb(255, 255, 1, 128);
    const RasterTexture tex{&texel, 1, 1};
    // Channels are multiplied and cut at 256ths: 255, 1 and 128 times 255 give 254, 0 and 127.
    // Colour fields are not clamped: 255 * 300 / 256 = 298, whose low eight bits are 42. An alpha
    // of 240 gives weight 239, and 254 * 239 / 256 = 237. A weight of 0 is still blended, which
    // takes a white destination from 255 to 254.
    struct Case {
        const char* what;
        int index;
        RasterColor color;
        uint32_t dest;
        uint32_t expected;
    } cases[] = {
        {"white of alpha 254 lowers every channel", 26, {254, 255, 255, 255}, 0, Argb(255, 254, 0, 127)},
        {"red field 0", 26, {255, 0, 255, 255}, 0, Argb(255, 0, 0, 127)},
        {"unblended, alpha 241 is opaque", 18, {241, 255, 255, 255}, 0, Argb(255, 254, 0, 127)},
        {"unblended, alpha 240 blends", 50, {240, 255, 255, 255}, 0xFF000000,
         Argb(255, 237, 0, 118)}, // 254, 0, 127 premultiplied by 239
        {"fields past 255 keep their low bits", 18, {300, 300, 255, 255}, 0, Argb(255, 42, 0, 127)},
        {"weight 0 darkens by one step", 50, {0, 255, 255, 255}, 0xFFFFFFFF, Argb(255, 254, 254, 254)},
        {"weight 0 over alpha 0 leaves the pixel", 18, {1, 255, 255, 255}, 0x00123456, 0x00123456},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SampleAt(c.index, 0, 0, tex, c.dest, c.color), c.expected) << c.what;

    // The opaque test looks at the product, not at the texel: 240 * 255 / 256 is cut to 239, one
    // below the threshold.
    const uint32_t t240 = Argb(240, 10, 20, 30);
    EXPECT_EQ(SampleAt(58, 0, 0, RasterTexture{&t240, 1, 1}, 0xFF000000, RasterColor{255, 255, 255, 255}) >> 16 & 0xFF,
              (PremultiplyColor(Argb(0, 9, 19, 29), 239) >> 16) & 0xFF)
        << "texel alpha 240 under alpha 255 gives 239 and blends";
    // The skip test, on the other hand, looks at the texel before it is scaled: 9 passes it, then
    // 9 * 28 / 256 is cut to 0 and the blend still costs the destination one step.
    const uint32_t t9 = Argb(9, 255, 255, 255);
    EXPECT_EQ(SampleAt(58, 0, 0, RasterTexture{&t9, 1, 1}, 0xFFFFFFFF, RasterColor{28, 255, 255, 255}),
              Argb(255, 254, 254, 254))
        << "texel alpha 9 under alpha 28 blends with weight 0";
}

TEST_F(SpanRoutines, BilinearModulationStoresThePremultipliedColour)
{
    const uint32_t red = Argb(255, 255, 0, 0);
    EXPECT_EQ(SampleAt(27, 0x8000, 0x8000, RasterTexture{&red, 1, 1}, 0, RasterColor{254, 255, 255, 255}),
              Argb(255, 250, 0, 0));
    // White at alpha 16 over a clear pixel: channels equal to the weight saturate instead of turning black.
    const uint32_t white = 0xFFFFFFFF;
    EXPECT_EQ(SampleAt(27, 0x8000, 0x8000, RasterTexture{&white, 1, 1}, 0, RasterColor{16, 255, 255, 255}),
              Argb(14, 255, 255, 255));
}

TEST_F(SpanRoutines, VertexColoursOnTexturedSpans)
{
    // The alpha of the vertices decides alone without the blend flag, and multiplied by the
    // texel's with it: 255 * 241 / 256 = 240 is just opaque. Texel alpha 8 is refused before that
    // product, so 9 under vertex alpha 0 still blends with weight 0. The drawing colour is applied
    // twice where both vertex and drawing colours are on: 128 leaves about a quarter of 255, 62
    // after the cuts, rather than half.
    struct Case {
        const char* what;
        int index;
        uint32_t texel;
        uint32_t vertexColor;
        RasterColor color;
        uint32_t dest;
        uint32_t expected;
    } cases[] = {
        {"opaque white vertices", 20, Argb(255, 255, 0, 200), 0xFFFFFFFF, kWhite, 0, Argb(255, 254, 0, 199)},
        {"texel alpha unread without the blend flag", 20, Argb(0, 200, 100, 50), 0xFFFFFFFF, kWhite, 0,
         Argb(255, 199, 99, 49)},
        {"vertex alpha 241 is opaque", 52, Argb(255, 255, 255, 255), 0xF1FFFFFF, kWhite, 0, 0xFFFEFEFE},
        {"vertex alpha 240 blends", 52, Argb(255, 255, 255, 255), 0xF0FFFFFF, kWhite, 0xFF000000,
         Argb(255, 237, 237, 237)},
        {"blended, texel 255 under vertex alpha 241", 60, Argb(255, 255, 255, 255), 0xF1FFFFFF, kWhite, 0,
         0xFFFEFEFE},
        {"blended, texel 8 is skipped", 60, Argb(8, 255, 255, 255), 0xFFFFFFFF, kWhite, 0x12345678, 0x12345678},
        {"blended, texel 9 under vertex alpha 0 blends with 0", 60, Argb(9, 255, 255, 255), 0x00FFFFFF, kWhite,
         0xFFFFFFFF, Argb(255, 254, 254, 254)},
        {"drawing colour acts twice", 22, Argb(255, 255, 255, 255), 0xFFFFFFFF, kWhite, 0, Argb(255, 252, 252, 252)},
        {"drawing colour 128 acts twice", 54, Argb(255, 255, 255, 255), 0xFFFFFFFF, RasterColor{255, 128, 128, 128},
         0, Argb(255, 62, 62, 62)},
    };
    for (const Case& c : cases) {
        const RasterTexture t{&c.texel, 1, 1};
        EXPECT_EQ(SampleAt(c.index, 0, 0, t, c.dest, c.color, c.vertexColor), c.expected) << c.what;
    }

    const uint32_t t202 = Argb(255, 202, 0, 0);
    EXPECT_EQ(SampleAt(29, 0x8000, 0x8000, RasterTexture{&t202, 1, 1}, 0, kWhite, 0xFFFFFFFF), Argb(255, 198, 0, 0))
        << "bilinear: scaled by the channel, then by the alpha factor";
}

// The coordinates run from 1.1 to 4.9 in a 6 x 6 texture, so all four texels of a bilinear sample
// stay inside. Nearer the edge the two routines would differ by design, as one stores black for a
// missing texel and the other leaves the pixel.
TEST_F(SpanRoutines, BlendFlagChangesNothingForOpaqueTexturesAndColours)
{
    std::vector<uint32_t> texels(6 * 6);
    // The product passes 24 bits for the last texels; setting the top byte afterwards keeps every
    // alpha at 255, which the comparison rests on.
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000 | static_cast<uint32_t>(i * 0x0A1B2C);
    const RasterTexture tex{texels.data(), 6, 36};
    const std::vector<RasterVertex> r = {Record(0.5, 0.2, 0xFF80C0FF, 1.1, 1.2), Record(11.6, 3.3, 0xFFFFFF10, 4.8, 1.6),
                                         Record(2.2, 9.8, 0xFF20FF80, 1.5, 4.9)};
    // Flags 16 to 23 are every mix of bilinear, drawing colour and vertex colours; adding 8 turns
    // on the blend flag alone.
    for (int group = 0; group < 4; ++group)
        for (int f = 16; f <= 23; ++f) {
            Canvas a(12, 10, group), b(12, 10, group);
            a.Fill(0x5A5A5A5A);
            b.Fill(0x5A5A5A5A);
            const RasterColor color{255, 200, 100, 50};
            Draw(group * 32 + f, r, a, tex, color);
            Draw(group * 32 + f + 8, r, b, tex, color);
            EXPECT_EQ(a.storage, b.storage) << "group " << group << " flags " << f;
        }
}

} // namespace

namespace {

TEST(SpanVectorStretch, LeavesTheWideRegistersClean)
{
    // Code that runs after the stretch (our other routines, the libraries') would otherwise pay for the
    // upper halves of the 256-bit registers on every instruction.
    if (!Vyrn::SpanVectorsOffered() || !vectorstate::CanTell())
        GTEST_SKIP() << "no vector stretch, or the processor does not report its vector state";
    // The switch is shared by the whole program, so the former setting is put back at the end. The
    // checks between are EXPECTs, which let the test reach that line after a failure.
    const bool before = Vyrn::SpanVectorsInUse();
    Vyrn::UseSpanVectors(true);
    std::vector<uint32_t> texels(16 * 16);
    // Alphas are at least 128, so no texel is skipped as clear, and every third is 255, which
    // mixes opaque and blended pixels within a span.
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint32_t>(i * 2654435761u) | (i % 3 ? 0x80000000u : 0xFF000000u);
    const Vyrn::RasterTexture tex{texels.data(), 16, static_cast<uint32_t>(texels.size())};
    std::vector<uint32_t> row(40, 0xFF204060u);
    // Scaled, and laid a texel a pixel on texel centres (one texel read a pixel).
    const std::pair<uint32_t, uint32_t> steps[] = {{0x6000, 0x1000}, {0x10000, 0}};
    for (const auto& [du, dv] : steps)
        for (const bool bilinear : {false, true})
            for (const bool alphaDestination : {false, true}) {
                // 37 is no multiple of eight, so pixels are left over after the whole groups of
                // eight. The start, 0.5 across and 2.5 down, is a texel's centre.
                const int64_t done = Vyrn::ShadeBlendedSpan32(row.data(), 37, 0x8000, 0x28000, du, dv, tex, bilinear,
                                                              alphaDestination);
                // The count returned is the pixels shaded; with fewer than 37, the register check
                // below could pass without the stretch having done its work.
                EXPECT_EQ(done, 37);
                EXPECT_FALSE(vectorstate::UpperHalvesInUse())
                    << "step " << du << ", bilinear " << bilinear << ", alpha " << alphaDestination;
            }
    Vyrn::UseSpanVectors(before);
}

} // namespace
