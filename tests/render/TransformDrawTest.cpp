/*
 * Draws small pictures with the rotated, float-positioned, stretched and matrix-transformed blits
 * of MemoryImage and with its textured triangles, and checks the pixels that come out. Golden
 * tests build the same sprite and 16 by 16 destination, draw once and pass the result to
 * ExpectGolden, which reads a stored PAM picture and compares it exactly. The other tests use flat
 * fills and results worked out by hand, guard words behind the last pixel, or the change counter
 * when nothing may be drawn. Tests on RasterDrawTest depend on the rasterizer table that its suite
 * setup fills before the first of them runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "FakeImageApp.h"
#include "core/Matrix.h"
#include "SimdLevels.h"
#include "render/MemoryImage.h"
#include "swraster/Rasterizer.h"

using namespace Vyrn;
using VyrnTest::At;
using VyrnTest::Changed;
using VyrnTest::FillImage;

namespace {

// --- Golden pictures (tests/fixtures/render/make_goldens.py writes them from a model of the arithmetic) ---

std::string FixturePath(const std::string& name)
{
    return std::string(VYRN_FIXTURES_DIR) + "/render/" + name;
}

// Reads header lines up to ENDHDR, taking the size from WIDTH and HEIGHT and passing over the
// other keys, then w * h groups of four bytes. Returns false when the file does not open, the size
// is out of range or the pixel data ends early; bytes after the last pixel are not looked at.
bool ReadPam(const std::string& path, int& w, int& h, std::vector<uint32_t>& pixels)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    // Zeroed first so that a header without WIDTH or HEIGHT fails the range check below instead of
    // using what the caller had in them.
    w = h = 0;
    while (std::getline(in, line) && line != "ENDHDR") {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "WIDTH")
            words >> w;
        else if (key == "HEIGHT")
            words >> h;
    }
    // The upper limit bounds the allocation below: 4096 * 4096 is at most 16,777,216 pixels,
    // whatever a damaged header claims.
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096)
        return false;
    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (auto& p : pixels) {
        unsigned char rgba[4];
        if (!in.read(reinterpret_cast<char*>(rgba), 4))
            return false;
        // The file holds bytes in the order R, G, B, A, while a picture word is ARGB: bytes 10 20
        // 30 FF become 0xFF102030.
        p = uint32_t{rgba[3]} << 24 | uint32_t{rgba[0]} << 16 | uint32_t{rgba[1]} << 8 | rgba[2];
    }
    return true;
}

void WritePam(const std::string& path, const uint32_t* pixels, int w, int h)
{
    std::ofstream out(path, std::ios::binary);
    out << "P7\nWIDTH " << w << "\nHEIGHT " << h << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (int i = 0; i < w * h; ++i) {
        const uint32_t p = pixels[i];
        // The reverse of the packing in ReadPam, so a picture written here reads back to the same
        // words. Each cast keeps the low eight bits of the shifted word.
        const char rgba[4] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p),
                              static_cast<char>(p >> 24)};
        out.write(rgba, 4);
    }
}

constexpr int kDestSize = 16;
constexpr int kSrcW = 6, kSrcH = 5;

// The same sprite and destination as the golden generator's.
void MakeSprite(MemoryImage& image)
{
    std::vector<uint32_t> px;
    for (int y = 0; y < kSrcH; ++y)
        for (int x = 0; x < kSrcW; ++x) {
            // The order of these tests settles the corners: the top left pixel is fully
            // transparent, the last column is half transparent over its whole height, and the last
            // row gets 200 only in columns 0 to 4, because (5, 4) has already matched the column
            // test.
            uint32_t a = 255;
            if (x == 0 && y == 0)
                a = 0;
            else if (x == kSrcW - 1)
                a = 128;
            else if (y == kSrcH - 1)
                a = 200;
            // Red climbs by 51 per column, 0 to 255 over six columns; green goes 0, 63, 127, 191,
            // 255 down the rows. Blue wraps at 256, so at (5, 4) it is 185 + 364 = 549, which
            // leaves 37.
            const uint32_t r = static_cast<uint32_t>(x * 255 / (kSrcW - 1));
            const uint32_t g = static_cast<uint32_t>(y * 255 / (kSrcH - 1));
            const uint32_t b = static_cast<uint32_t>((x * 37 + y * 91) & 255);
            px.push_back(a << 24 | r << 16 | g << 8 | b);
        }
    image.SetBits(px.data(), kSrcW, kSrcH);
}

void MakeDestination(MemoryImage& image)
{
    std::vector<uint32_t> px;
    for (int y = 0; y < kDestSize; ++y)
        for (int x = 0; x < kDestSize; ++x) {
            // Three kinds of background in one picture: opaque in the upper half, alpha 96 at the
            // lower left and fully transparent at the lower right, so one blit across the middle
            // meets all of them.
            const uint32_t a = y < kDestSize / 2 ? 255 : (x < kDestSize / 2 ? 96 : 0);
            px.push_back(a << 24 | static_cast<uint32_t>((x * 16) & 255) << 16 |
                         static_cast<uint32_t>((y * 16) & 255) << 8 | 0x40);
        }
    image.SetBits(px.data(), kDestSize, kDestSize);
}

// Compares with the golden; VYRN_UPDATE_GOLDENS=1 writes pictures that only our own drawing defines.
void ExpectGolden(MemoryImage& image, const std::string& name, bool ownOutput = false)
{
    // Writing comes before reading, so an updating run compares the picture with the file it has
    // just written. Goldens that come from the generator are passed without ownOutput and are not
    // overwritten here even when the variable is set.
    if (ownOutput && std::getenv("VYRN_UPDATE_GOLDENS"))
        WritePam(FixturePath(name), image.GetBits(), image.m_width, image.m_height);
    int w = 0, h = 0;
    std::vector<uint32_t> want;
    // A failed ASSERT returns from this helper only, not from the test that called it, so a loop
    // over cases goes on to its next picture.
    ASSERT_TRUE(ReadPam(FixturePath(name), w, h, want)) << name;
    ASSERT_EQ(w, image.m_width);
    ASSERT_EQ(h, image.m_height);
    // Stops at the first differing pixel and names its column and row: in a picture 16 wide, index
    // 35 is reported as (3, 2).
    for (int i = 0; i < w * h; ++i)
        ASSERT_EQ(image.GetBits()[i], want[static_cast<size_t>(i)])
            << name << " pixel (" << i % w << ", " << i / w << ")";
}

// One rotated blit and the picture it must give. The angle is in degrees for reading and is turned
// into radians at the call; x and y are the position, centerX and centerY the turning point within
// the source.
struct RotatedGolden {
    const char* file;
    DrawMode mode;
    Color color;
    double degrees;
    float x, y, centerX, centerY;
};

TEST(TransformDrawTest, RotatedBlitsMatchGoldens)
{
    const RotatedGolden cases[] = {
        {"rotate30.pam", DRAWMODE_NORMAL, gColorWhite, 30, 5.3f, 4.6f, 3.0f, 2.5f},
        {"rotate-100-tinted.pam", DRAWMODE_NORMAL, Color(255, 160, 80, 180), -100, 6.0f, 5.0f, 2.0f, 2.0f},
        {"rotate200-additive.pam", DRAWMODE_ADDITIVE, gColorWhite, 200, 4.5f, 6.25f, 3.0f, 2.5f},
        {"rotate45-additive-tinted.pam", DRAWMODE_ADDITIVE, Color(200, 100, 255, 200), 45, 5.0f, 5.0f, 0, 0},
        {"float-offset.pam", DRAWMODE_NORMAL, gColorWhite, 0, 3.5f, 7.25f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        MemoryImage dest, sprite;
        // Both pictures are made anew for each case, since a blit blends into its destination and
        // a second one on top would no longer match.
        MakeDestination(dest);
        MakeSprite(sprite);
        // The clip covers columns 1 to 14 and rows 1 to 13, so the golden also checks that the
        // border around it keeps the background.
        dest.BltRotated(&sprite, c.x, c.y, Rect(0, 0, kSrcW, kSrcH), Rect(1, 1, 14, 13), c.color, c.mode,
                        c.degrees * std::numbers::pi / 180.0, c.centerX, c.centerY);
        ExpectGolden(dest, c.file);
    }
}

// The rectangles are listed source first, while StretchBlt takes the destination first; the call
// below swaps them.
struct StretchGolden {
    const char* file;
    bool fast;
    Rect src, dest, clip;
};

// The blits below run once per vector level.
class TransformDrawLevels : public SimdLevelTest {};
VYRN_FOR_EVERY_SIMD_LEVEL(TransformDrawLevels);

TEST_P(TransformDrawLevels, StretchedBlitsMatchGoldens)
{
    // The clipped cases aim at columns -3 to 13 and rows 2 to 10 but may draw only columns 0 to 11
    // and rows 2 to 8. Three of seventeen columns are lost on the left, so the first visible one
    // starts at a fraction of a source pixel. The cases that shrink take 1.5 source columns per
    // destination column.
    const StretchGolden cases[] = {
        {"stretch-up-filtered.pam", false, Rect(0, 0, kSrcW, kSrcH), Rect(1, 2, 13, 11), Rect(0, 0, 16, 16)},
        {"stretch-down-filtered.pam", false, Rect(0, 0, kSrcW, kSrcH), Rect(2, 3, 4, 3), Rect(0, 0, 16, 16)},
        {"stretch-clipped-filtered.pam", false, Rect(1, 1, 4, 3), Rect(-3, 2, 17, 9), Rect(0, 1, 12, 8)},
        {"stretch-up-fast.pam", true, Rect(0, 0, kSrcW, kSrcH), Rect(1, 2, 13, 11), Rect(0, 0, 16, 16)},
        {"stretch-clipped-fast.pam", true, Rect(1, 1, 4, 3), Rect(-3, 2, 17, 9), Rect(0, 1, 12, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        MemoryImage dest, sprite;
        MakeDestination(dest);
        MakeSprite(sprite);
        dest.StretchBlt(&sprite, c.dest, c.src, c.clip, gColorWhite, DRAWMODE_NORMAL, c.fast);
        ExpectGolden(dest, c.file);
    }
}

TEST_P(TransformDrawLevels, PaletteSpriteRotatesAndStretchesLikeItsPixels)
{
    MemoryImage sprite;
    MakeSprite(sprite);
    // Asserted because without a palette the rest would only repeat the plain pixel tests.
    ASSERT_TRUE(sprite.ConvertToPalette());
    MemoryImage rotated, stretched;
    MakeDestination(rotated);
    MakeDestination(stretched);
    rotated.BltRotated(&sprite, 5.3f, 4.6f, Rect(0, 0, kSrcW, kSrcH), Rect(1, 1, 14, 13), gColorWhite,
                       DRAWMODE_NORMAL, 30 * std::numbers::pi / 180.0, 3.0f, 2.5f);
    stretched.StretchBlt(&sprite, Rect(1, 2, 13, 11), Rect(0, 0, kSrcW, kSrcH), Rect(0, 0, 16, 16), gColorWhite,
                         DRAWMODE_NORMAL, false);
    // These are the goldens of the plain sprite, so the two calls above must keep the same
    // arguments as the matching entries in the case tables.
    ExpectGolden(rotated, "rotate30.pam");
    ExpectGolden(stretched, "stretch-up-filtered.pam");
    // Drawing must leave the sprite in its palette form and not expand it for good.
    EXPECT_TRUE(sprite.IsPalletized());
}

// --- Rotated and float blits ---

TEST(TransformDrawTest, FloatBlitAtIntegerPositionSkipsLastColumnFirstColumnAndLastRow)
{
    MemoryImage dest, sprite;
    FillImage(dest, 32, 32, 0xFF000000);
    FillImage(sprite, 4, 4, 0xFFFFFFFF);
    // The sprite would cover columns 10 to 13 and rows 20 to 23; columns 10 and 13 and row 23 stay
    // black.
    dest.BltFloat(&sprite, 10.0f, 20.0f, Rect(0, 0, 4, 4), Rect(0, 0, 32, 32), gColorWhite, DRAWMODE_NORMAL);
    // Listed row by row, the order in which Changed must report pixels for the vectors to be
    // equal.
    std::vector<std::pair<int, int>> want;
    for (int y = 20; y <= 22; ++y)
        for (int x = 11; x <= 12; ++x)
            want.emplace_back(x, y);
    EXPECT_EQ(Changed(dest, 0xFF000000), want);
    EXPECT_TRUE(sprite.m_drawn);
}

TEST(TransformDrawTest, FullCoverageReplacesEvenATransparentPixel)
{
    MemoryImage dest, sprite;
    FillImage(dest, 8, 8, 0x00000000);
    FillImage(sprite, 3, 3, 0xFFFFFFFF);
    // The pixel checked is (3, 2) because column 2, the first one under the sprite, is not drawn
    // at a whole-number position.
    dest.BltFloat(&sprite, 2.0f, 2.0f, Rect(0, 0, 3, 3), Rect(0, 0, 8, 8), gColorWhite, DRAWMODE_NORMAL);
    // fx = fy = 1: w00 = (65534 * 255) >> 16 = 254, the other three 0; colour 255 * 254 / 256 = 253.
    EXPECT_EQ(At(dest, 3, 2), 0xFFFDFDFDu);
}

TEST(TransformDrawTest, PartialCoverageCompositesOverTheDestinationAlpha)
{
    MemoryImage dest, sprite;
    // Destination and sprite both have alpha 128. The colour channels differ from one another, so
    // a swapped channel would show in the results.
    FillImage(dest, 8, 8, 0x80402010);
    FillImage(sprite, 3, 3, 0x80FF8040);
    dest.BltFloat(&sprite, 2.0f, 2.0f, Rect(0, 0, 3, 3), Rect(0, 0, 8, 8), gColorWhite, DRAWMODE_NORMAL);
    // A = (65534 * 128) >> 16 = 127; D = 256 - (128 * 129) / 256 = 192; red: (64 * 128 / 256 * 129 +
    // 256 * (255 * 127 / 256)) / 192 = (32 * 129 + 256 * 126) / 192 = 189.
    const uint32_t p = At(dest, 3, 2);
    // The resulting alpha is one less than the divisor D = 192 worked out above.
    EXPECT_EQ(p >> 24, 191u);
    EXPECT_EQ((p >> 16) & 0xFF, 189u);
    // green: (16 * 129 + 256 * (128 * 127 / 256 = 63)) / 192 = 94; blue: (8 * 129 + 256 * 31) / 192 = 46.
    EXPECT_EQ((p >> 8) & 0xFF, 94u);
    EXPECT_EQ(p & 0xFF, 46u);
}

TEST(TransformDrawTest, RotatedBoundsOfAQuarterTurn)
{
    DoubleRect bounds;
    // A positive angle turns counterclockwise on the screen, where y grows downwards, so the 4 by
    // 2 source ends up 2 wide, 4 high and above the position. The checks allow a small error
    // because the cosine of a quarter turn is not exactly zero in floating point.
    ASSERT_TRUE(GetRotatedBltBounds(10.0f, 20.0f, std::numbers::pi / 2, Rect(0, 0, 4, 2), Rect(0, 0, 100, 100),
                                    0.0f, 0.0f, bounds));
    // Corners (0,0) (4,0) (4,2) (0,2) turn to (0,0) (0,-4) (2,-4) (2,0), then move by (10, 20).
    EXPECT_NEAR(bounds.m_x, 10.0, 1e-5);
    EXPECT_NEAR(bounds.m_y, 16.0, 1e-5);
    EXPECT_NEAR(bounds.m_width, 2.0, 1e-5);
    EXPECT_NEAR(bounds.m_height, 4.0, 1e-5);
    // No corner of a 4 by 2 source is further than about 4.5 from (10, 20), so it cannot reach a
    // clip that starts at (50, 50), and the function returns false.
    EXPECT_FALSE(GetRotatedBltBounds(10.0f, 20.0f, 0.3, Rect(0, 0, 4, 2), Rect(50, 50, 10, 10), 0, 0, bounds));
}

TEST(TransformDrawTest, RotatedBlitOutsideTheClipLeavesTheChangeCount)
{
    MemoryImage dest, sprite;
    FillImage(dest, 8, 8, 0);
    FillImage(sprite, 3, 3, 0xFFFFFFFF);
    // Read after the fills, so only the blit could move it.
    const int32_t count = dest.m_bitsChangedCount;
    dest.BltRotated(&sprite, 20.0f, 20.0f, Rect(0, 0, 3, 3), Rect(0, 0, 8, 8), gColorWhite, DRAWMODE_NORMAL, 1.0,
                    0, 0);
    EXPECT_EQ(dest.m_bitsChangedCount, count);
    EXPECT_TRUE(sprite.m_drawn);
}

TEST(TransformDrawTest, RotatedBlitNeverWritesOutsideTheImage)
{
    MemoryImage dest, sprite;
    FillImage(dest, 8, 8, 0);
    FillImage(sprite, 6, 6, 0xFFFFFFFF);
    // Nineteen angles from 0 to 6.66, a little more than a full turn. The clip is larger than the
    // picture on all four sides and the sprite hangs over the left edge, so the clip alone does
    // not keep the writes inside.
    for (double angle = 0; angle < 7; angle += 0.37)
        dest.BltRotated(&sprite, -2.5f, 3.7f, Rect(0, 0, 6, 6), Rect(-10, -10, 40, 40), gColorWhite,
                        DRAWMODE_ADDITIVE, angle, 3, 3);
    // A source rectangle past the picture's edge only samples what is there.
    dest.BltRotated(&sprite, 1.0f, 1.0f, Rect(2, 2, 20, 20), Rect(0, 0, 8, 8), gColorWhite, DRAWMODE_NORMAL, 0.4, 0,
                    0);
    // The picture has 8 * 8 = 64 pixels, so index 64 is the guard word right behind the last one;
    // a write running off the end would change it.
    EXPECT_EQ(dest.GetBits()[64], MEMORYIMAGE_GUARD_WORD);
}

// --- Stretching ---

TEST(TransformDrawTest, ClipStretchRectsWorkedValues)
{
    Rect dest;
    DoubleRect src;
    // 10 source pixels onto 20: the clip keeps destination 5..14, source 2.5 wide 5.
    ASSERT_TRUE(ClipStretchBltRects(Rect(0, 0, 10, 4), Rect(5, 0, 10, 100), Rect(0, 0, 20, 8), dest, src));
    EXPECT_EQ(dest, Rect(5, 0, 10, 8));
    EXPECT_EQ(src, DoubleRect(2.5, 0, 5, 4));
    // Five columns are cut from each side, so mirroring gives the same source range as before.
    ASSERT_TRUE(ClipStretchBltRectsMirrored(Rect(0, 0, 10, 4), Rect(5, 0, 10, 100), Rect(0, 0, 20, 8), dest, src));
    EXPECT_EQ(src, DoubleRect(2.5, 0, 5, 4));
    // Columns 0 to 5 need three source pixels, taken from the right end because of the mirroring:
    // 10 - 3 = 7.
    ASSERT_TRUE(ClipStretchBltRectsMirrored(Rect(0, 0, 10, 4), Rect(0, 0, 6, 100), Rect(0, 0, 20, 8), dest, src));
    EXPECT_EQ(src, DoubleRect(7, 0, 3, 4)); // the left of the picture on screen is the right of the source
    // False means nothing is left to draw: here the clip begins beyond the destination's last
    // column, and in the next call the destination has no width.
    EXPECT_FALSE(ClipStretchBltRects(Rect(0, 0, 10, 4), Rect(30, 0, 10, 10), Rect(0, 0, 20, 8), dest, src));
    EXPECT_FALSE(ClipStretchBltRects(Rect(0, 0, 10, 4), Rect(0, 0, 10, 10), Rect(0, 0, 0, 8), dest, src));
}

TEST_P(TransformDrawLevels, FastStretchDoublesColumnsAndDrawsOnlyUncoloured)
{
    MemoryImage dest, sprite;
    FillImage(dest, 4, 1, 0);
    const uint32_t pixels[2] = {0xFF112233, 0xFF445566};
    sprite.SetBits(pixels, 2, 1);
    // An alpha of 254 is enough to count as coloured, and the fast stretch then draws nothing.
    dest.StretchBlt(&sprite, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), Color(255, 255, 255, 254),
                    DRAWMODE_NORMAL, true);
    EXPECT_TRUE(Changed(dest, 0).empty());
    dest.StretchBlt(&sprite, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), gColorWhite, DRAWMODE_NORMAL,
                    true);
    // Source over onto transparent black with f = 255: each channel c * 255 / 256.
    const uint32_t a = 0xFF102132, b = 0xFF435465;
    // Two source pixels onto four columns: 0 and 1 take the first, 2 and 3 the second. For the
    // first pixel's red, 17 * 255 / 256 gives 16, or 0x10.
    EXPECT_EQ(std::vector<uint32_t>(dest.GetBits(), dest.GetBits() + 4), (std::vector<uint32_t>{a, a, b, b}));
}

TEST_P(TransformDrawLevels, FilteredStretchOfOpaqueWhiteNeverOverflows)
{
    // Pairs of source and destination: enlarging, shrinking, shrinking to a single pixel, widening
    // while flattening an inner rectangle, and one to one.
    const std::pair<Rect, Rect> cases[] = {
        {Rect(0, 0, 7, 5), Rect(0, 0, 23, 17)}, {Rect(0, 0, 7, 5), Rect(0, 0, 3, 2)},
        {Rect(0, 0, 7, 5), Rect(0, 0, 1, 1)},   {Rect(1, 1, 5, 3), Rect(0, 0, 30, 2)},
        {Rect(0, 0, 7, 5), Rect(0, 0, 7, 5)},
    };
    for (const auto& [src, to] : cases) {
        MemoryImage dest, sprite;
        FillImage(dest, 30, 20, 0x00000000);
        FillImage(sprite, 7, 5, 0xFFFFFFFF);
        dest.StretchBlt(&sprite, to, src, Rect(0, 0, 30, 20), gColorWhite, DRAWMODE_NORMAL, false);
        for (int y = 0; y < to.m_height; ++y)
            for (int x = 0; x < to.m_width; ++x) {
                // Each destination rectangle starts at (0, 0), so x and y serve directly as
                // picture coordinates.
                const uint32_t p = At(dest, x, y);
                // No carry from one channel into the next: every channel equal, alpha at most 255.
                EXPECT_EQ((p >> 16) & 0xFF, p & 0xFF);
                EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
            }
        // 30 * 20 = 600, the word right behind the last pixel.
        EXPECT_EQ(dest.GetBits()[600], MEMORYIMAGE_GUARD_WORD);
    }
}

TEST_P(TransformDrawLevels, FilteredStretchAtThePictureEdgeReadsNothingOutside)
{
    // A picture one pixel wide enlarged: every neighbour lies past its edge.
    MemoryImage dest, sprite;
    FillImage(dest, 8, 8, 0);
    FillImage(sprite, 1, 3, 0xFF804020);
    dest.StretchBlt(&sprite, Rect(0, 0, 8, 8), Rect(0, 0, 1, 3), Rect(0, 0, 8, 8), gColorWhite, DRAWMODE_NORMAL, false);
    // The last pixel has its right and lower neighbours outside the source; it must still come out
    // fully opaque over the transparent background, not thinned by neighbours that do not exist.
    EXPECT_EQ(At(dest, 7, 7) >> 24, 0xFFu);
}

TEST(TransformDrawTest, StretchFromANonMemoryImageDrawsNothing)
{
    MemoryImage dest;
    FillImage(dest, 4, 4, 0);
    Image plain;
    // The three blits below must leave this counter alone, though the source is still marked as
    // drawn.
    const int32_t count = dest.m_bitsChangedCount;
    dest.StretchBlt(&plain, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), gColorWhite, DRAWMODE_NORMAL, false);
    dest.BltRotated(&plain, 0, 0, Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), gColorWhite, DRAWMODE_NORMAL, 0.5, 0, 0);
    Matrix3 m;
    m.LoadIdentity();
    dest.BltTransformed(&plain, 2, 2, m, Rect(0, 0, 4, 4), gColorWhite, DRAWMODE_NORMAL, Rect(0, 0, 2, 2), false);
    EXPECT_EQ(dest.m_bitsChangedCount, count);
    EXPECT_TRUE(plain.m_drawn);
}

// --- Transformed blits and triangles (through the rasterizer) ---

class RasterDrawTest : public ::testing::Test {
protected:
    // Runs once before the first test of this suite. A test that draws through the rasterizer
    // belongs on this fixture, or the table may not be filled when it runs alone.
    static void SetUpTestSuite() { InitRasterizerTable(); }
};

TEST_F(RasterDrawTest, IdentityTransformCentresTheSourceOnPositionMinusHalf)
{
    MemoryImage dest, sprite;
    FillImage(dest, 16, 16, 0xFF000000);
    FillImage(sprite, 8, 8, 0xFFFFFFFF);
    Matrix3 identity;
    identity.LoadIdentity();
    // The source rectangle starts at (2, 2), yet this does not shift the result: its centre, not
    // the sprite's, is what lands on the position.
    dest.BltTransformed(&sprite, 8.0f, 6.0f, identity, Rect(0, 0, 16, 16), gColorWhite, DRAWMODE_NORMAL,
                        Rect(2, 2, 4, 4), false);
    // Corners at (8 - 2 - 0.5, 6 - 2 - 0.5) .. (8 + 2 - 0.5, 6 + 2 - 0.5): 4 by 4 pixels from (6, 4).
    std::vector<std::pair<int, int>> want;
    for (int y = 4; y < 8; ++y)
        for (int x = 6; x < 10; ++x)
            want.emplace_back(x, y);
    EXPECT_EQ(Changed(dest, 0xFF000000), want);
    EXPECT_TRUE(sprite.m_drawn);
}

TEST_F(RasterDrawTest, TransformedBlitsMatchGoldens)
{
    MemoryImage sprite;
    MakeSprite(sprite);
    // The first two cases differ only in the bilinear flag, so they show the effect of filtering
    // under the same transform.
    struct Case {
        const char* file;
        float degrees, scaleX, scaleY;
        bool bilinear;
        Color color;
    } cases[] = {
        {"transform-rotate30-scaled.pam", 30, 1.5f, 1.25f, false, gColorWhite},
        {"transform-rotate30-bilinear.pam", 30, 1.5f, 1.25f, true, gColorWhite},
        {"transform-tinted.pam", -70, 1.0f, 2.0f, false, Color(255, 128, 64, 200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        MemoryImage dest;
        MakeDestination(dest);
        Transform2D t;
        t.Scale(c.scaleX, c.scaleY);
        t.RotateDegrees(c.degrees);
        // The matrix is built after scale and rotation are set, and only then is m_matrix passed
        // to the blit.
        t.BuildMatrix();
        dest.BltTransformed(&sprite, 8.0f, 8.0f, t.m_matrix, Rect(1, 1, 14, 14), c.color, DRAWMODE_NORMAL,
                            Rect(0, 0, kSrcW, kSrcH), c.bilinear);
        // These goldens hold this code's own drawing, so they are renewed through the environment
        // variable and not by the generator.
        ExpectGolden(dest, c.file, true);
    }
}

TEST_F(RasterDrawTest, TrianglesWithoutVertexColoursMatchPlainColourAndGolden)
{
    MemoryImage sprite;
    MakeSprite(sprite);
    // Each vertex is x, y, u, v and colour. The texture coordinates run from 0 to 1 over the
    // sprite, and a colour of 0 leaves the vertex uncoloured.
    TexturedVertex tri[3] = {{1, 1, 0, 0, 0}, {14, 3, 1, 0, 0}, {4, 13, 0, 1, 0}};
    MemoryImage textured, coloured;
    MakeDestination(textured);
    MakeDestination(coloured);
    textured.DrawTexturedTriangles(&sprite, tri, 1, Rect(0, 0, 16, 16), gColorWhite, DRAWMODE_NORMAL, 0.5f, 0.0f,
                                   false);
    ExpectGolden(textured, "triangle-textured.pam", true);

    // Vertex colours of 0 mean none: one coloured vertex switches vertex colouring on for the triangle.
    TexturedVertex tinted[3] = {tri[0], tri[1], tri[2]};
    // The other two vertices keep 0, so this single change has to make the whole picture differ
    // from the first one.
    tinted[0].color = 0xFF00FF00;
    MakeDestination(coloured);
    coloured.DrawTexturedTriangles(&sprite, tinted, 1, Rect(0, 0, 16, 16), gColorWhite, DRAWMODE_NORMAL, 0.5f, 0.0f,
                                   false);
    EXPECT_NE(std::vector<uint32_t>(textured.GetBits(), textured.GetBits() + 256),
              std::vector<uint32_t>(coloured.GetBits(), coloured.GetBits() + 256));
}

TEST_F(RasterDrawTest, TextureThatIsNoMemoryImageDrawsUntextured)
{
    Image plain;
    // Untextured triangles draw by their vertex colours.
    TexturedVertex tri[3] = {{1, 1, 0, 0, 0xFF0000FF}, {14, 3, 1, 0, 0xFF00FF00}, {4, 13, 0, 1, 0xFFFF0000}};
    MemoryImage a, b;
    FillImage(a, 16, 16, 0xFF000000);
    FillImage(b, 16, 16, 0xFF000000);
    a.DrawTexturedTriangles(&plain, tri, 1, Rect(0, 0, 16, 16), Color(10, 200, 30), DRAWMODE_NORMAL, 0, 0, false);
    b.DrawTexturedTriangles(nullptr, tri, 1, Rect(0, 0, 16, 16), Color(10, 200, 30), DRAWMODE_NORMAL, 0, 0, false);
    // Without this check the comparison below would also hold if neither call had drawn a thing.
    EXPECT_FALSE(Changed(a, 0xFF000000).empty());
    EXPECT_EQ(std::vector<uint32_t>(a.GetBits(), a.GetBits() + 256), std::vector<uint32_t>(b.GetBits(), b.GetBits() + 256));
}

TEST_F(RasterDrawTest, RasterFormatFollowsForcedOpaqueFlags)
{
    // A new image reports alpha in its format. With the first flag false in both calls, it is the
    // second one that decides whether the alpha digit goes.
    MemoryImage image;
    EXPECT_EQ(image.GetRasterFormat(), 0x8888);
    image.ForceAlphaFlags(false, true);
    EXPECT_EQ(image.GetRasterFormat(), 0x8888);
    image.ForceAlphaFlags(false, false);
    EXPECT_EQ(image.GetRasterFormat(), 0x888);
}

} // namespace
