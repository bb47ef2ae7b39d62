/*
 * Draws into small in-memory pictures and compares the resulting 32-bit pixels with values worked
 * out by hand, for fills, outlines, spans, lines and blits. A test typically fills a picture with
 * one known colour, makes its draw calls, then reads single pixels with At or takes the list of
 * pixels that Changed reports against that colour. Several tests also read the word just past the
 * last pixel, which holds a guard value that a stray write would spoil. The TEST_P blits run once
 * per vector level, which SimdLevelTest selects before the run and puts back afterwards, so one
 * set of numbers binds every implementation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "FakeImageApp.h"
#include "SimdLevels.h"
#include "render/MemoryImage.h"

using namespace Vyrn;
using VyrnTest::At;
using VyrnTest::Changed;
using VyrnTest::FillImage;

namespace {

// --- Fills ---

TEST(SoftwareDrawTest, FillBlendsWithSourceOverWorkedValues)
{
    // Each channel moves toward the colour by a share. Second row: the share is 128 / 256, so red
    // is 16 + 184 / 2 = 108 (0x6C). Third row: alpha rises from 128 by 127 * 128 / 256 = 63 to 191
    // (0xBF), and the share grows to about 170 / 256 because the translucent picture counts for
    // less, which makes red 16 + 122 = 138 (0x8A).
    struct Case {
        uint32_t dest;
        Color color;
        uint32_t want;
    } cases[] = {
        {0xFF102030, Color(200, 100, 50, 255), 0xFFC86432}, // opaque colour is written exactly
        {0xFF102030, Color(200, 100, 50, 128), 0xFF6C4231},
        {0x80102030, Color(200, 100, 50, 128), 0xBF8A4D31},
        {0x80102030, Color(200, 100, 50, 0), 0x80102030}, // alpha 0 changes nothing
    };
    for (const auto& c : cases) {
        MemoryImage image;
        FillImage(image, 4, 4, c.dest);
        // The rectangle covers (1, 1) to (2, 2), so the checks at (0, 0) and (3, 3) catch a fill
        // that is shifted or one pixel too large.
        image.FillRect(Rect(1, 1, 2, 2), c.color, DRAWMODE_NORMAL);
        EXPECT_EQ(At(image, 1, 1), c.want);
        EXPECT_EQ(At(image, 2, 2), c.want);
        EXPECT_EQ(At(image, 0, 0), c.dest);
        EXPECT_EQ(At(image, 3, 3), c.dest);
    }
}

// A fill in additive mode gives the same pixel as the translucent normal fill: red is 108, where a
// real sum would be 16 + 100 = 116.
TEST(SoftwareDrawTest, AdditiveFillBlendsLikeNormal)
{
    MemoryImage image;
    FillImage(image, 2, 2, 0xFF102030);
    image.FillRect(Rect(0, 0, 2, 2), Color(200, 100, 50, 128), DRAWMODE_ADDITIVE);
    EXPECT_EQ(At(image, 0, 0), 0xFF6C4231u);
}

TEST(SoftwareDrawTest, FillOutsideTheImageIsCutAtItsEdges)
{
    MemoryImage image;
    FillImage(image, 3, 3, 0);
    // The rectangle spans columns -5 to 94 and rows 2 to 101, so only the three pixels of row 2
    // are left inside the picture.
    image.FillRect(Rect(-5, 2, 100, 100), Color(1, 2, 3), DRAWMODE_NORMAL);
    EXPECT_EQ(Changed(image, 0).size(), 3u);
    EXPECT_EQ(image.GetBits()[9], MEMORYIMAGE_GUARD_WORD);
}

// DrawRect takes width and height as distances between edges, not as pixel counts: the right edge
// is column 10 + 5 = 15 and the bottom edge row 10 + 3 = 13.
TEST(SoftwareDrawTest, DrawRectOutlinesWidthPlusOneByHeightPlusOne)
{
    MemoryImage image;
    FillImage(image, 20, 20, 0);
    image.DrawRect(Rect(10, 10, 5, 3), Color(255, 0, 0), DRAWMODE_NORMAL);
    std::vector<std::pair<int, int>> want;
    for (int y = 10; y <= 13; ++y)
        for (int x = 10; x <= 15; ++x)
            if (y == 10 || y == 13 || x == 10 || x == 15)
                want.emplace_back(x, y);
    // Changed lists pixels row by row from left to right. The expected list is built in that
    // order, so the two compare without sorting.
    EXPECT_EQ(Changed(image, 0), want);
}

TEST(SoftwareDrawTest, OutlinesReachingPastTheLargestCoordinateDrawTheirVisibleEdges)
{
    // Edges summed in 32 bits would wrap: the top and bottom rows would vanish, and the sums are
    // undefined behaviour besides.
    constexpr int32_t kMax = INT32_MAX;
    // A far edge beyond the picture must disappear and not be clamped to the last column or row.
    // In the first entry the right edge lies far off, so (7, 3) stays clear although the top and
    // bottom edges reach column 7. The fourth rectangle ends at INT32_MIN + INT32_MAX = -1, just
    // short of the picture.
    struct Case {
        Rect rect;
        std::vector<std::pair<int, int>> edge; // a few pixels that must be drawn
        std::vector<std::pair<int, int>> clear;
    } cases[] = {
        {Rect(2, 1, kMax, 3), {{2, 1}, {7, 1}, {2, 2}, {2, 3}, {2, 4}, {7, 4}}, {{3, 2}, {7, 3}}},
        {Rect(1, 2, 3, kMax), {{1, 2}, {4, 2}, {1, 5}, {4, 5}}, {{2, 3}, {3, 5}}},
        {Rect(kMax - 1, kMax - 1, 5, 5), {}, {}},
        {Rect(INT32_MIN, INT32_MIN, kMax, kMax), {}, {}},
        {Rect(-3, 5, kMax, 3), {{0, 5}, {7, 5}}, {{1, 1}, {7, 4}}},
    };
    for (const Case& c : cases) {
        MemoryImage image;
        FillImage(image, 8, 6, 0);
        image.DrawRect(c.rect, Color(255, 0, 0), DRAWMODE_NORMAL);
        for (auto [x, y] : c.edge)
            EXPECT_EQ(At(image, x, y), 0xFFFF0000u) << c.rect.m_x << "," << c.rect.m_y << " at " << x << "," << y;
        for (auto [x, y] : c.clear)
            EXPECT_EQ(At(image, x, y), 0u) << c.rect.m_x << "," << c.rect.m_y << " at " << x << "," << y;
        EXPECT_EQ(image.GetBits()[image.GetPixelCount()], MEMORYIMAGE_GUARD_WORD);
    }
}

TEST(SoftwareDrawTest, BlitsAndStretchesFromTheFarthestCoordinatesDrawNothing)
{
    // Rectangles at the 32-bit limits: their placement is worked out in 64 bits, and nothing of them
    // lands in the picture.
    MemoryImage image, src;
    FillImage(image, 8, 6, 0);
    FillImage(src, 4, 4, 0xFFFFFFFF);
    // The first two calls put the source rectangle far outside the source; the third has a valid
    // source rectangle and a destination far away. Each side needs its own cut against its own
    // picture.
    for (DrawMode mode : {DRAWMODE_NORMAL, DRAWMODE_ADDITIVE}) {
        image.Blt(&src, 0, 0, Rect(INT32_MIN, 0, 4, 4), gColorWhite, mode);
        image.Blt(&src, 0, 0, Rect(0, INT32_MIN, 4, 4), gColorWhite, mode);
        image.Blt(&src, INT32_MAX, INT32_MAX, Rect(0, 0, 4, 4), gColorWhite, mode);
    }
    // StretchBlt takes the destination rectangle first, then the source rectangle, then the clip.
    // Here the destination is the one at the limit, and it is tried with both values of the fast
    // flag.
    for (bool fast : {false, true}) {
        image.StretchBlt(&src, Rect(INT32_MIN, 0, 4, 4), Rect(0, 0, 4, 4), Rect(0, 0, 8, 6), gColorWhite,
                         DRAWMODE_NORMAL, fast);
        image.StretchBlt(&src, Rect(0, INT32_MIN, 4, 4), Rect(0, 0, 4, 4), Rect(0, 0, 8, 6), gColorWhite,
                         DRAWMODE_NORMAL, fast);
    }
    EXPECT_TRUE(Changed(image, 0).empty());
}

TEST(SoftwareDrawTest, SpansFillOneRowEach)
{
    MemoryImage image;
    FillImage(image, 5, 3, 0);
    // A Span is row, first column, width: {2, 3, 2} covers (3, 2) and (4, 2), the last column of
    // this picture.
    const Span spans[2] = {{0, 1, 2}, {2, 3, 2}};
    image.FillSpans(spans, 2, Color(0, 0, 255), DRAWMODE_NORMAL);
    EXPECT_EQ(Changed(image, 0), (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 2}, {4, 2}}));
}

TEST(SoftwareDrawTest, MaskedSpansScaleAlphaByMaskAndKeepPlaces)
{
    MemoryImage image;
    FillImage(image, 6, 2, 0xFF102030);
    // The mask starts at (1, 0); span (y 1, x 2, width 4) starts at mask column 1, row 1.
    const uint8_t mask[2 * 6] = {9, 9, 9, 9, 9, 9, 9, 100, 0, 255, 100, 9};
    // The mask has 6 bytes per row, so the span reads entries 7 to 10: 100, 0, 255 and 100 for
    // columns 2 to 5. A wrong offset would pick up one of the 9s around them and change the
    // result.
    const Span span{1, 2, 4};
    image.FillSpansAlphaMasked(&span, 1, Color(200, 100, 50, 200), DRAWMODE_NORMAL, mask, 1, 0, 6, 0);
    // sA = 200 * 101 / 256 = 78.
    EXPECT_EQ(At(image, 2, 1), 0xFF483430u);
    EXPECT_EQ(At(image, 3, 1), 0xFF102030u); // mask 0 -> sA 0: untouched
    EXPECT_EQ(At(image, 5, 1), 0xFF483430u); // still drawn at its own place after the skipped pixel
    // Mask 255 keeps the whole alpha, 200 * 256 / 256 = 200.
    EXPECT_NE(At(image, 4, 1), 0xFF102030u);
    EXPECT_EQ(At(image, 1, 1), 0xFF102030u);

    MemoryImage clear;
    // With colour and picture both at alpha 0 the combined alpha is 0 as well. A share worked out
    // by dividing by it would be undefined, so such pixels have to stay as they are.
    FillImage(clear, 6, 2, 0x00000000);
    clear.FillSpansAlphaMasked(&span, 1, Color(200, 100, 50, 0), DRAWMODE_NORMAL, mask, 1, 0, 6, 0);
    EXPECT_TRUE(Changed(clear, 0).empty());
}

// --- Lines ---

TEST(SoftwareDrawTest, SlopedNormalLineWritesScaledChannelsAxisLinesExact)
{
    // A sloped line scales its colour even when opaque: 255 * 255 / 256 = 254 (0xFE) and 128 * 255
    // / 256 = 127 (0x7F). Horizontal and vertical lines keep 255 and 128 exactly, as an opaque
    // fill does.
    MemoryImage image;
    FillImage(image, 8, 8, 0);
    image.DrawLine(0, 0, 5, 3, Color(255, 128, 0, 255), DRAWMODE_NORMAL);
    EXPECT_EQ(At(image, 0, 0), 0xFFFE7F00u);
    image.DrawLine(0, 7, 7, 7, Color(255, 128, 0, 255), DRAWMODE_NORMAL);
    EXPECT_EQ(At(image, 3, 7), 0xFFFF8000u);
    image.DrawLine(7, 0, 7, 5, Color(255, 128, 0, 255), DRAWMODE_NORMAL);
    EXPECT_EQ(At(image, 7, 2), 0xFFFF8000u);
}

TEST(SoftwareDrawTest, SlopedLinePixelsFollowTheDecisionValue)
{
    // The line takes one pixel per step along its longer axis and the nearer pixel across it. In
    // the steep case the true x is 1.5 at y 1 and 2.5 at y 3; both ties stay in the current
    // column, giving 1 and 2. Swapping the ends must not change the pixels.
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        std::vector<std::pair<int, int>> want;
    } cases[] = {
        {"shallow", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {"shallow reversed", 5, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {"steep", 1, 0, 3, 4, {{1, 0}, {1, 1}, {2, 2}, {2, 3}, {3, 4}}},
        {"rising to the right", 0, 4, 4, 0, {{4, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 4}}},
        {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryImage image;
        FillImage(image, 8, 8, 0);
        image.DrawLine(c.x1, c.y1, c.x2, c.y2, Color(255, 255, 255), DRAWMODE_NORMAL);
        auto got = Changed(image, 0);
        // Both lists are brought into row order, so the order in which a case names its pixels
        // does not matter.
        std::sort(got.begin(), got.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
        auto want = c.want;
        std::sort(want.begin(), want.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
        EXPECT_EQ(got, want);
    }
}

// Alpha 128 halves both sides: red is 100 + 16 = 116 (0x74). Unlike a fill, the line takes no
// account of the picture's alpha 0x40 and writes 0xFF.
TEST(SoftwareDrawTest, TranslucentLineBlendsToOpaque)
{
    MemoryImage image;
    FillImage(image, 4, 4, 0x40204060);
    image.DrawLine(0, 0, 3, 1, Color(200, 100, 50, 128), DRAWMODE_NORMAL);
    EXPECT_EQ(At(image, 0, 0), 0xFF745249u);
}

// The colour is scaled by its alpha, added and held at 255: red 100 + 199 becomes 0xFF. In the
// second picture red is 16 + 50 = 66 (0x42). The stored alpha becomes 0xFF in both, whatever it
// was before.
TEST(SoftwareDrawTest, AdditiveLineSaturatesAndOtherModesDrawNothing)
{
    MemoryImage image;
    FillImage(image, 4, 4, 0x00644060);
    image.DrawLine(0, 0, 3, 1, Color(200, 0, 0, 255), DRAWMODE_ADDITIVE);
    EXPECT_EQ(At(image, 0, 0), 0xFFFF4060u);

    MemoryImage half;
    FillImage(half, 4, 4, 0x10102030);
    half.DrawLine(0, 0, 3, 1, Color(100, 200, 60, 128), DRAWMODE_ADDITIVE);
    EXPECT_EQ(At(half, 0, 0), 0xFF42844Eu);

    MemoryImage other;
    FillImage(other, 4, 4, 0);
    other.DrawLine(0, 0, 3, 1, Color(100, 200, 60), 7);
    EXPECT_TRUE(Changed(other, 0).empty());
}

// E is the line's place between two rows as a 16-bit fraction, and A is its growth per column, 2 /
// 4 * 65536 = 32768. The top eight bits of E are the partner's weight, 32768 / 256 = 128, and the
// main pixel gets the rest of 255.
TEST(SoftwareDrawTest, AntiAliasedLineSplitsWeightBetweenPartners)
{
    MemoryImage image;
    FillImage(image, 8, 8, 0xFF000000);
    // Flat line from (0, 0) to (4, 2): A = 32768 per step.
    image.DrawAntiAliasedLine(0, 0, 4, 2, Color(255, 255, 255, 255), DRAWMODE_NORMAL);
    // Even the full weight 255 shows as 254 on black, because the division is by 256. Multiplying
    // by 0x010101 copies the value into all three colour channels.
    auto grey = [](uint32_t w) { return 0xFF000000u | (w * 255 / 256) * 0x010101u; };
    EXPECT_EQ(At(image, 0, 0), grey(255));
    // Step 1: E = 32768, W = 255 - 128 = 127 at (1, 0), partner (1, 1) 128.
    EXPECT_EQ(At(image, 1, 0), grey(127));
    EXPECT_EQ(At(image, 1, 1), grey(128));
    // Step 2: E = 65536 -> wraps to 0, y moves: (2, 1) with 255, partner (2, 2) with 0 (untouched).
    EXPECT_EQ(At(image, 2, 1), grey(255));
    EXPECT_EQ(At(image, 2, 2), 0xFF000000u);
    // Step 3: E = 32768 at (3, 1) 127, partner (3, 2) 128; end (4, 2) with the last weight 127.
    EXPECT_EQ(At(image, 3, 1), grey(127));
    EXPECT_EQ(At(image, 3, 2), grey(128));
    EXPECT_EQ(At(image, 4, 2), grey(127));
}

TEST(SoftwareDrawTest, AntiAliasedLinesWithinOneColumnDrawMirroredWhenMirrored)
{
    // Both ends in column 10 while the line leans left, against its mirror about x = 20 (column 29),
    // which leans right: pixel (x, y) of one is pixel (39 - x, y) of the other.
    const double lines[][4] = {
        {10.5, 2.5, 10.25, 20.5}, {10.5, 2.25, 10.05, 12.75}, {10.3, 20.5, 10.5, 1.5}, {10.5, 0.5, 10.375, 22.25}};
    // The third line is given from its lower end, so reversed ends are covered too; like the
    // others it moves left on its way down.
    for (const auto& l : lines) {
        MemoryImage left, right;
        FillImage(left, 40, 24, 0xFF000000);
        FillImage(right, 40, 24, 0xFF000000);
        left.DrawAntiAliasedLine(l[0], l[1], l[2], l[3], Color(255, 255, 255), DRAWMODE_NORMAL);
        right.DrawAntiAliasedLine(40 - l[0], l[1], 40 - l[2], l[3], Color(255, 255, 255), DRAWMODE_NORMAL);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(At(left, x, y), At(right, 39 - x, y)) << "line to " << l[2] << "," << l[3] << " at " << x
                                                                << "," << y;
        // The line itself stays in its column and the one it leans into.
        for (auto [x, y] : Changed(left, 0xFF000000))
            EXPECT_TRUE(x == 9 || x == 10) << x << "," << y;
    }
}

TEST(SoftwareDrawTest, AntiAliasedLineWithTransparentColourOrAdditiveModeDrawsNothing)
{
    MemoryImage image;
    // The background has alpha 0x40, so a pixel rewritten in its own colour but made opaque would
    // still count as changed.
    FillImage(image, 8, 8, 0x40102030);
    image.DrawAntiAliasedLine(0, 0, 5, 3, Color(255, 255, 255, 0), DRAWMODE_NORMAL);
    image.DrawAntiAliasedLine(0, 0, 5, 3, Color(255, 255, 255, 255), DRAWMODE_ADDITIVE);
    EXPECT_TRUE(Changed(image, 0x40102030).empty());
    // Axis-parallel lines are plain fills in every mode.
    image.DrawAntiAliasedLine(0, 6, 3, 6, Color(255, 255, 255, 255), DRAWMODE_ADDITIVE);
    EXPECT_EQ(At(image, 2, 6), 0xFFFFFFFFu);
}

// Both ends fall into pixel (1, 1), so the distance in whole pixels is 0 on both axes, and a slope
// worked out from it would divide by zero.
TEST(SoftwareDrawTest, AntiAliasedLineOnOnePixelDoesNotStep)
{
    MemoryImage image;
    FillImage(image, 4, 4, 0);
    image.DrawAntiAliasedLine(1.2, 1.3, 1.7, 1.9, Color(255, 255, 255), DRAWMODE_NORMAL);
    for (auto [x, y] : Changed(image, 0))
        EXPECT_TRUE(x == 1 && y == 1);
}

TEST(SoftwareDrawTest, LinesLeavingTheImageWriteNothingOutside)
{
    MemoryImage image;
    FillImage(image, 4, 4, 0);
    // These four lines begin and end outside the picture but cross it, so both of their ends need
    // cutting.
    image.DrawLine(-3, -2, 9, 7, Color(255, 255, 255), DRAWMODE_NORMAL);
    image.DrawLine(-3, 9, 9, -7, Color(255, 255, 255), DRAWMODE_ADDITIVE);
    image.DrawAntiAliasedLine(-3, -2, 9, 17, Color(255, 255, 255), DRAWMODE_NORMAL);
    image.DrawAntiAliasedLine(9, 0.5, -9, 3.5, Color(255, 255, 255), DRAWMODE_NORMAL);
    // 1e300 does not fit a 32-bit integer, and converting it directly is undefined in C++, so it
    // has to be dealt with while it is still a double.
    image.DrawLine(1e300, 0, 2, 3, Color(255, 255, 255), DRAWMODE_NORMAL);
    EXPECT_EQ(image.GetBits()[16], MEMORYIMAGE_GUARD_WORD);
}

// --- Blits ---

struct BlitCase {
    const char* name;
    uint32_t dest;
    uint32_t src;
    Color color;
    DrawMode mode;
    bool srcTranslucent; // add one translucent pixel elsewhere so the source's HasAlpha flag is set
    uint32_t want;
};

// The blits below run once per vector level.
class SoftwareDrawLevels : public SimdLevelTest {};
// The suite is instantiated from Available(), so the number of runs depends on the processor.
VYRN_FOR_EVERY_SIMD_LEVEL(SoftwareDrawLevels);

TEST_P(SoftwareDrawLevels, BlitWorkedValuesForEveryPath)
{
    // Onto a translucent picture the alphas combine first: 64 + 191 * 192 / 256 = 207 (0xCF). The
    // source's share is then 255 * 192 / 207 = 236, and red becomes 32 + 223 * 236 / 256 = 237
    // (0xED). Blue drops by 29.5 from 96 and ends at 66 (0x42), not 67: differences round down,
    // and each vector level has to round the same way.
    const BlitCase cases[] = {
        {"runs: opaque copied", 0xFF204060, 0xFFAABBCC, gColorWhite, DRAWMODE_NORMAL, false, 0xFFAABBCC},
        {"runs: transparent skipped", 0xFF204060, 0x00AABBCC, gColorWhite, DRAWMODE_NORMAL, false, 0xFF204060},
        {"runs: translucent blended", 0xFF204060, 0x80FF8040, gColorWhite, DRAWMODE_NORMAL, false, 0xFF8F6050},
        {"source over onto translucent", 0x40204060, 0xC0FF8040, gColorWhite, DRAWMODE_NORMAL, false, 0xCFED7B42},
        {"opaque sprite onto transparent", 0x00000000, 0xFFFF0000, gColorWhite, DRAWMODE_NORMAL, false, 0xFFFE0000},
        {"grey tint", 0xFF204060, 0xC0FF8040, Color(128, 128, 128, 255), DRAWMODE_NORMAL, false, 0xFF674030},
        {"grey tint translucent", 0x80204060, 0xC0FF8040, Color(128, 128, 128, 200), DRAWMODE_NORMAL, false, 0xCA664030},
        {"colour tint", 0xFF204060, 0xC0FF8040, Color(255, 0, 128, 255), DRAWMODE_NORMAL, false, 0xFFC61030},
        {"colour tint translucent", 0x80204060, 0xC0FF8040, Color(100, 200, 50, 200), DRAWMODE_NORMAL, false, 0xCA515A22},
        {"additive plain", 0x80204060, 0x80C06020, gColorWhite, DRAWMODE_ADDITIVE, false, 0x80E0A080},
        {"additive plain translucent", 0x80204060, 0x80C06020, gColorWhite, DRAWMODE_ADDITIVE, true, 0x80807070},
        {"additive coloured", 0x80204060, 0x80C06020, Color(200, 100, 50, 128), DRAWMODE_ADDITIVE, false, 0x806B5263},
        {"additive coloured translucent", 0x80204060, 0x80C06020, Color(200, 100, 50, 128), DRAWMODE_ADDITIVE, true,
         0x80454961},
        {"additive adds transparent pixels of an opaque-only source", 0xFF000000, 0x00102030, gColorWhite,
         DRAWMODE_ADDITIVE, false, 0xFF102030},
        {"unknown mode draws nothing", 0xFF204060, 0xFFFFFFFF, gColorWhite, 5, false, 0xFF204060},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryImage dest, src;
        FillImage(dest, 4, 3, c.dest);
        // The "additive" plain rows need a source without translucent pixels: the sample pixel is the
        // only one that may be, so fill the rest opaque or with a translucent marker.
        std::vector<uint32_t> pixels(6, 0xFF000000);
        pixels[0] = c.src;
        if (c.srcTranslucent)
            pixels[5] = 0x80000000;
        src.SetBits(pixels.data(), 3, 2);
        // For plain additive blits this flag decides whether the source alpha counts: red is 32 +
        // 192 = 224 (0xE0) without it and 32 + 96 = 128 (0x80) with it. It is forced after
        // SetBits, so the case decides and not the sample pixel's own alpha.
        src.ForceAlphaFlags(false, c.srcTranslucent);
        // Only source pixel (0, 0) is drawn. The marker at index 5 is pixel (2, 1), outside the
        // source rectangle, so it acts through the flag alone.
        dest.Blt(&src, 1, 1, Rect(0, 0, 1, 1), c.color, c.mode);
        EXPECT_EQ(At(dest, 1, 1), c.want);
        EXPECT_EQ(At(dest, 0, 0), c.dest);
        // The source counts as drawn even in the case whose mode draws nothing.
        EXPECT_TRUE(src.m_drawn);
    }
}

TEST_P(SoftwareDrawLevels, BlitOfOpaqueSpriteOntoDestinationWithTransparencyUsesSourceOver)
{
    MemoryImage dest, src;
    // The flag belongs to the whole picture, so one transparent pixel also takes the opaque pixel
    // beside it off the exact copy, and both end at 254.
    const uint32_t destPixels[2] = {0xFF000000, 0x00000000}; // HasTrans set
    dest.SetBits(destPixels, 2, 1);
    FillImage(src, 2, 1, 0xFFFFFFFF);
    dest.Blt(&src, 0, 0, Rect(0, 0, 2, 1), gColorWhite, DRAWMODE_NORMAL);
    // Source over with f = 255: 255 * 255 / 256 = 254 in every channel, alpha from the step (255).
    EXPECT_EQ(At(dest, 0, 0), 0xFFFEFEFEu);
    EXPECT_EQ(At(dest, 1, 0), 0xFFFEFEFEu);
}

TEST_P(SoftwareDrawLevels, RunBlitStartsRunsMidRowAndCutsThemAtTheRectangle)
{
    MemoryImage dest, src;
    FillImage(dest, 6, 1, 0xFF000000);
    // Columns 0 to 2 are opaque, 3 and 4 transparent, 5 opaque again. The rectangle takes columns
    // 1 to 4, so it begins inside the first run and must stop before the last, whose pixel would
    // land in destination column 4.
    const uint32_t pixels[6] = {0xFF111111, 0xFF222222, 0xFF333333, 0x00444444, 0x00555555, 0xFF666666};
    src.SetBits(pixels, 6, 1);
    dest.Blt(&src, 0, 0, Rect(1, 0, 4, 1), gColorWhite, DRAWMODE_NORMAL);
    const uint32_t* d = dest.GetBits();
    EXPECT_EQ(std::vector<uint32_t>(d, d + 6),
              (std::vector<uint32_t>{0xFF222222, 0xFF333333, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}));
}

TEST_P(SoftwareDrawLevels, PaletteSourceBlitsLikeItsPixels)
{
    MemoryImage a, b, destA, destB;
    const uint32_t pixels[4] = {0x80FF0000, 0xFF00FF00, 0x00000000, 0x80FF0000};
    a.SetBits(pixels, 2, 2);
    b.SetBits(pixels, 2, 2);
    ASSERT_TRUE(b.ConvertToPalette());
    FillImage(destA, 3, 3, 0xFF204060);
    FillImage(destB, 3, 3, 0xFF204060);
    // Each blit draws over the result of the one before, so both destinations need the same calls
    // in the same order.
    for (DrawMode mode : {DRAWMODE_NORMAL, DRAWMODE_ADDITIVE}) {
        destA.Blt(&a, 1, 0, Rect(0, 0, 2, 2), Color(100, 200, 50, 200), mode);
        destB.Blt(&b, 1, 0, Rect(0, 0, 2, 2), Color(100, 200, 50, 200), mode);
        destA.Blt(&a, 0, 1, Rect(0, 0, 2, 2), gColorWhite, mode);
        destB.Blt(&b, 0, 1, Rect(0, 0, 2, 2), gColorWhite, mode);
    }
    EXPECT_EQ(std::vector<uint32_t>(destA.GetBits(), destA.GetBits() + 9),
              std::vector<uint32_t>(destB.GetBits(), destB.GetBits() + 9));
    EXPECT_TRUE(b.IsPalletized()); // drawing from it kept its form
}

TEST_P(SoftwareDrawLevels, BlitPartlyOutsideEitherImageDrawsOnlyTheOverlap)
{
    MemoryImage dest, src;
    FillImage(dest, 4, 4, 0);
    FillImage(src, 3, 3, 0xFFFFFFFF);
    // The block would cover columns -1 to 1 and rows 2 to 4, which leaves 2 by 2 pixels inside.
    dest.Blt(&src, -1, 2, Rect(0, 0, 3, 3), gColorWhite, DRAWMODE_NORMAL);
    // The source rectangle runs past the 3 by 3 source and shrinks to 2 by 2. Placed at (3, -1),
    // only its lower left pixel lands inside, at (3, 0).
    dest.Blt(&src, 3, -1, Rect(1, 1, 5, 5), gColorWhite, DRAWMODE_ADDITIVE);
    EXPECT_EQ(Changed(dest, 0), (std::vector<std::pair<int, int>>{{3, 0}, {0, 2}, {1, 2}, {0, 3}, {1, 3}}));
    EXPECT_EQ(dest.GetBits()[16], MEMORYIMAGE_GUARD_WORD);
}

TEST(SoftwareDrawTest, BlitFromANonMemoryImageDrawsNothingAndKeepsChangeCount)
{
    MemoryImage dest;
    FillImage(dest, 2, 2, 0);
    Image plain;
    plain.m_width = 2;
    plain.m_height = 2;
    // Read after FillImage, so that only the blit can move the count. The source is still marked
    // as drawn, but an untouched destination must not report a change.
    const int32_t count = dest.m_bitsChangedCount;
    dest.Blt(&plain, 0, 0, Rect(0, 0, 2, 2), gColorWhite, DRAWMODE_NORMAL);
    EXPECT_TRUE(plain.m_drawn);
    EXPECT_EQ(dest.m_bitsChangedCount, count);
}

} // namespace
