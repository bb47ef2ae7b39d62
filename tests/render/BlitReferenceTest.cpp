// The unscaled blits and the filtered stretch against plain per-pixel models of their integer
// arithmetic, on random pictures: sizes, placements, clips and alpha mixes chosen so that every
// vectorised loop, its leftover pixels and its shortcuts (whole groups transparent, opaque
// destinations, long opaque runs) are reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "render/BlendMath.h"
#include "render/MemoryImage.h"
#include "SimdLevels.h"
#include "VectorState.h"

using namespace Vyrn;

namespace {

// RandomAlphas picks one of these by number, so the values must run from 0 without gaps and agree
// with the count used there.
enum class Alphas { Opaque, Transparent, Random, Sprite, Extremes };

// Packs alpha into the top byte and random colour below it. Transparent pixels get a random colour
// too, so a blit that lets the colour of an invisible pixel through is caught.
uint32_t RandomPixel(std::mt19937& rng, Alphas kind)
{
    uint32_t a = 255;
    switch (kind) {
    case Alphas::Opaque: a = 255; break;
    case Alphas::Transparent: a = 0; break;
    case Alphas::Random: a = rng() & 255; break;
    case Alphas::Sprite: {
        // Of ten draws, 0 to 3 give a transparent pixel, 4 to 7 an opaque one, and 8 and 9 a
        // random alpha.
        const uint32_t r = rng() % 10;
        a = r < 4 ? 0 : (r < 8 ? 255 : rng() & 255);
        break;
    }
    case Alphas::Extremes: {
        // The ends of the range and its middle, where truncating divisions and shortcuts for 0 and
        // 255 are most likely to differ from the model.
        const uint32_t choices[] = {0, 1, 2, 127, 128, 253, 254, 255};
        a = choices[rng() % 8];
        break;
    }
    }
    return a << 24 | (rng() & 0xFFFFFF);
}

// Rows of one alpha kind, so that runs of all lengths (and longer than a run byte holds) occur.
std::vector<uint32_t> RandomPicture(std::mt19937& rng, int w, int h, Alphas kind)
{
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Here each pixel is drawn by itself; only the sprite kind is built from runs below.
    if (kind != Alphas::Sprite) {
        for (uint32_t& p : px)
            p = RandomPixel(rng, kind);
        return px;
    }
    // Sprite-like: stretches of transparent, opaque and translucent pixels of random lengths.
    size_t i = 0;
    while (i < px.size()) {
        // About one run in four may be up to 600 pixels long, the others up to 40. The remaining
        // size caps the last run, and the 1 added keeps a run from being empty. Runs go on from
        // one row into the next.
        const size_t n = std::min<size_t>(px.size() - i, 1 + rng() % (rng() % 4 == 0 ? 600 : 40));
        const uint32_t kindOfRun = rng() % 3;
        for (size_t k = 0; k < n; ++k, ++i) {
            // The translucent kind draws from 1 to 254, so it does not slip into either of the
            // other two.
            const uint32_t a = kindOfRun == 0 ? 0 : (kindOfRun == 1 ? 255 : 1 + rng() % 254);
            px[i] = a << 24 | (rng() & 0xFFFFFF);
        }
    }
    return px;
}

void Load(MemoryImage& image, const std::vector<uint32_t>& px, int w, int h)
{
    image.SetBits(px.data(), w, h);
}

// Returns a copy, so later drawing into the image leaves the result as it was.
std::vector<uint32_t> Pixels(MemoryImage& image)
{
    const uint32_t* bits = image.GetBits();
    return std::vector<uint32_t>(bits, bits + image.GetPixelCount());
}

// --- Models ---

// Unscaled Normal blit onto an opaque destination with no colour: opaque pixels are copied,
// transparent ones skipped, the rest blended with their own alpha (blue truncated twice).
uint32_t ModelOntoOpaque(uint32_t d, uint32_t s)
{
    // The weights a and 256 - a add up to 256. White over white at a = 128 gives red (255 * 128 +
    // 255 * 128) >> 8 = 255, but blue 127 + 127 = 254, because each half loses its fraction.
    // Joining the two shifts would break the match with the blit.
    const uint32_t a = s >> 24;
    if (a == 255)
        return s;
    if (a == 0)
        return d;
    const uint32_t k = 256 - a;
    const uint32_t r = (Blend::Red(d) * k + Blend::Red(s) * a) >> 8;
    const uint32_t g = (Blend::Green(d) * k + Blend::Green(s) * a) >> 8;
    const uint32_t b = ((Blend::Blue(d) * k) >> 8) + ((Blend::Blue(s) * a) >> 8);
    return Blend::Pack(255, r, g, b);
}

// Unscaled Additive blit: the destination alpha stays, each channel saturates at 255.
uint32_t ModelAdditive(uint32_t d, uint32_t s, const Color& color, bool translucent)
{
    // White has formulas of its own further down, without the colour factor: multiplying by 255
    // and dividing by 256 would darken the source.
    const bool white = color == gColorWhite;
    const uint32_t cA = static_cast<uint32_t>(color.m_alpha) & 0xFF;
    // The colour's alpha is worked into its channels first, rounding down. Color(255, 200, 100,
    // 200) gives the factors 200, 156 and 78.
    const uint32_t kR = (static_cast<uint32_t>(color.m_red) & 0xFF) * cA / 255;
    const uint32_t kG = (static_cast<uint32_t>(color.m_green) & 0xFF) * cA / 255;
    const uint32_t kB = (static_cast<uint32_t>(color.m_blue) & 0xFF) * cA / 255;
    const uint32_t a = s >> 24;
    uint32_t t[3];
    const uint32_t c[3] = {Blend::Red(s), Blend::Green(s), Blend::Blue(s)};
    const uint32_t k[3] = {kR, kG, kB};
    for (int i = 0; i < 3; ++i) {
        // Dividing by 256 and not 255 means that an opaque white pixel of a translucent source
        // adds 254. In a source without alpha the channel is added whole, 255.
        if (white)
            t[i] = translucent ? c[i] * a / 256 : c[i];
        else if (!translucent)
            t[i] = c[i] * k[i] / 256;
        else
            t[i] = i < 2 ? c[i] * k[i] * a / 65536 : (c[i] * k[i] / 256) * a / 256;
    }
    return (d & 0xFF000000u) | std::min(255u, Blend::Red(d) + t[0]) << 16 |
           std::min(255u, Blend::Green(d) + t[1]) << 8 | std::min(255u, Blend::Blue(d) + t[2]);
}

// Applies a model to every source pixel of the rectangle that lands inside the destination.
template <typename Model>
void ModelBlit(std::vector<uint32_t>& dest, int dW, int dH, const std::vector<uint32_t>& src, int sW, int sH,
               int x, int y, const Rect& rect, Model model)
{
    // Rows from the top and pixels from the left, each written before the next is read. That order
    // is part of the model: a test below passes the same vector as source and destination.
    for (int j = 0; j < rect.m_height; ++j)
        for (int i = 0; i < rect.m_width; ++i) {
            const int sx = rect.m_x + i, sy = rect.m_y + j, dx = x + i, dy = y + j;
            // Pixels outside are skipped without moving the others: with rect.m_x = -2 and x = 5,
            // source column 0 still lands on column 7.
            if (sx < 0 || sy < 0 || sx >= sW || sy >= sH || dx < 0 || dy < 0 || dx >= dW || dy >= dH)
                continue;
            uint32_t& d = dest[static_cast<size_t>(dy) * dW + dx];
            d = model(d, src[static_cast<size_t>(sy) * sW + sx]);
        }
}

// The filtered stretch cell by cell: a horizontal pass into a grid with 16-bit cells (its sums never
// pass 65535), a vertical pass into 32-bit cells, then each cell blended over its pixel.
void ModelFilteredStretch(std::vector<uint32_t>& dest, int imageW, int imageH, const std::vector<uint32_t>& src,
                          int srcImageW, int srcImageH, const Rect& destRect, const DoubleRect& srcRect)
{
    const double sX = srcRect.m_x, sY = srcRect.m_y, sW = srcRect.m_width, sH = srcRect.m_height;
    const int dW = destRect.m_width, dH = destRect.m_height;
    // Written as !(sW > 0), so a width that is not a number is refused as well.
    if (dW <= 0 || dH <= 0 || !(sW > 0) || !(sH > 0))
        return;
    // Widens the source rectangle to the whole pixels it touches. With sX = 2.5 and sW = 3, x0 is
    // 2 and regionW is ceil(0.5 + 3) = 4, so columns 2 to 5.
    int64_t x0 = static_cast<int64_t>(std::floor(sX));
    int64_t y0 = static_cast<int64_t>(std::floor(sY));
    int64_t regionW = static_cast<int64_t>(std::ceil(sX - static_cast<double>(x0) + sW));
    int64_t regionH = static_cast<int64_t>(std::ceil(sY - static_cast<double>(y0) + sH));
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    regionW = std::min<int64_t>(regionW, srcImageW - x0);
    regionH = std::min<int64_t>(regionH, srcImageH - y0);
    if (regionW < 1 || regionH < 1)
        return;
    // Destination column c is kept in grid column c + 1. The column before it takes the share of a
    // source pixel that begins left of the rectangle, and the ones after it what spills over on
    // the right.
    const size_t gridW = static_cast<size_t>(dW) + 4;
    std::vector<uint16_t> grid1(gridW * static_cast<size_t>(regionH) * 4, 0);
    std::vector<uint32_t> grid2(gridW * (static_cast<size_t>(dH) + 4) * 4, 0);
    // The row counts from y0, but the column is that of the whole source picture; callers add x0
    // themselves where they count from the region.
    auto pixel = [&](int64_t col, int64_t row) { return src[static_cast<size_t>(y0 + row) * srcImageW + col]; };
    auto channel = [](uint32_t p, int c) { return (p >> (8 * c)) & 0xFF; };
    auto cell1 = [&](int64_t row, int64_t col, int c) -> uint16_t& {
        return grid1[(static_cast<size_t>(row) * gridW + static_cast<size_t>(col)) * 4 + c];
    };

    for (int64_t row = 0; row < regionH; ++row) {
        // Shrinking, or keeping the width: each source pixel is spread over the grid columns it
        // covers. It is k columns wide, at most 1, so it touches no more than two.
        if (sW >= dW) {
            const double k = dW / sW;
            // The grid position of the region's first pixel: 1 for the margin column, less the
            // part of that pixel left of the rectangle.
            const double s0 = (static_cast<double>(x0) - sX) * k + 1.0;
            for (int64_t i = 0; i < regionW; ++i) {
                const double a = static_cast<double>(i) * k + s0, b = a + k;
                const int64_t fa = static_cast<int64_t>(a), fb = static_cast<int64_t>(b);
                const uint32_t p = pixel(x0 + i, row);
                auto add = [&](int64_t col, uint32_t weight) {
                    if (col < 0 || col >= static_cast<int64_t>(gridW))
                        return;
                    for (int c = 0; c < 4; ++c)
                        cell1(row, col, c) = static_cast<uint16_t>(cell1(row, col, c) + channel(p, c) * weight);
                };
                // For 4 pixels onto 2, k is 0.5. Pixel 0 covers 1 to 1.5 and adds 257 * 0.5 = 128
                // to column 1. Pixel 1 covers 1.5 to 2, takes the other branch and adds 128 to the
                // same column, with a second weight of 0. The column ends at 256 of 257, and the
                // model keeps that loss.
                if (fa == fb) {
                    add(fa, static_cast<uint32_t>(257.0 * k));
                } else {
                    add(fa, static_cast<uint32_t>((static_cast<double>(fb) - a) * 257.0));
                    const uint32_t w2 = static_cast<uint32_t>((b - static_cast<double>(fb)) * 257.0);
                    if (w2)
                        add(fa + 1, w2);
                }
            }
        } else {
            // Enlarging: the step puts the first and last destination columns exactly on the first
            // and last source pixels. For 4 onto 7 it is 3 / 6 = 0.5, and column 7 lands on 3. A
            // single column would divide by zero, hence its own case.
            const double step = dW == 1 ? sW : (sW - 1.0) / (dW - 1);
            for (int j = 1; j <= dW + 2; ++j) {
                const double p = (j - 1) * step + sX;
                const int64_t xi = static_cast<int64_t>(p);
                // The right neighbour gets what is left of 257, so nothing is lost here: at a
                // fraction of 0.5 the weights are 128 and 129. Full weight on a channel of 255 is
                // 255 * 257 = 65535, the most a 16-bit cell holds.
                const int64_t wA = std::clamp<int64_t>(
                    static_cast<int64_t>((1.0 - (p - static_cast<double>(xi))) * 257.0), 0, 257);
                // Clamped to the picture's columns, because the grid columns past the destination,
                // and the right neighbour at the edge, may point outside it.
                const uint32_t left = pixel(std::clamp<int64_t>(xi, 0, srcImageW - 1), row);
                const uint32_t right = pixel(std::clamp<int64_t>(xi + 1, 0, srcImageW - 1), row);
                for (int c = 0; c < 4; ++c)
                    cell1(row, j, c) = static_cast<uint16_t>(channel(left, c) * static_cast<uint32_t>(wA) +
                                                             channel(right, c) * static_cast<uint32_t>(257 - wA));
            }
        }
    }

    // Counted in channels, so one loop over a row treats the four of them alike.
    const size_t rowCells = gridW * 4;
    if (sH >= dH) {
        // The vertical pass spreads rows as the horizontal one spreads pixels, but with weights
        // out of 256. A full cell becomes 65535 * 256, which shifted down by 16 gives 255 again.
        const double k = dH / sH;
        const double s0 = (static_cast<double>(y0) - sY) * k + 1.0;
        for (int64_t r = 0; r < regionH; ++r) {
            const double a = static_cast<double>(r) * k + s0, b = a + k;
            const double fa = std::floor(a), fb = std::floor(b);
            auto add = [&](double target, uint32_t weight) {
                if (target < 0 || target >= static_cast<double>(dH + 4) || weight == 0)
                    return;
                // Adds to the row, since several source rows can fall on one destination row.
                for (size_t i = 0; i < rowCells; ++i)
                    grid2[static_cast<size_t>(target) * rowCells + i] +=
                        uint32_t{grid1[static_cast<size_t>(r) * rowCells + i]} * weight;
            };
            if (fa == fb) {
                add(fa, static_cast<uint32_t>(256.0 * k));
            } else {
                add(fa, static_cast<uint32_t>((fb - a) * 256.0));
                add(fa + 1, static_cast<uint32_t>((b - fb) * 256.0));
            }
        }
    } else {
        const double step = dH == 1 ? sH : (sH - 1.0) / (dH - 1);
        // Rows of the first grid count from y0, so only the fraction of sY is left to add.
        const double offset = sY - std::floor(sY);
        for (int j = 1; j <= dH; ++j) {
            const double p = offset + (j - 1) * step;
            int64_t ry = std::max<int64_t>(static_cast<int64_t>(p), 0);
            const uint32_t w = static_cast<uint32_t>(std::clamp<int64_t>(
                static_cast<int64_t>((1.0 - (p - static_cast<double>(ry))) * 256.0), 0, 256));
            int64_t ry2 = ry + 1;
            // On the last row both neighbours are that row itself. The two weights then add up to
            // 256 on the same cell, and nothing past the end of the grid is read.
            if (ry >= regionH - 1)
                ry = ry2 = regionH - 1;
            for (size_t i = 0; i < rowCells; ++i)
                grid2[static_cast<size_t>(j) * rowCells + i] =
                    uint32_t{grid1[static_cast<size_t>(ry) * rowCells + i]} * w +
                    uint32_t{grid1[static_cast<size_t>(ry2) * rowCells + i]} * (256 - w);
        }
    }

    for (int r = 0; r < dH; ++r)
        for (int c = 0; c < dW; ++c) {
            const int x = destRect.m_x + c, y = destRect.m_y + r;
            if (x < 0 || y < 0 || x >= imageW || y >= imageH)
                continue;
            // Skips the margin row and margin column the two passes left room for.
            const uint32_t* cell = &grid2[(static_cast<size_t>(r) + 1) * rowCells + (static_cast<size_t>(c) + 1) * 4];
            const uint32_t A = std::min(cell[3] >> 16, 255u);
            if (A == 0)
                continue;
            uint32_t& d = dest[static_cast<size_t>(y) * imageW + x];
            const uint32_t dA = d >> 24;
            uint32_t out[3];
            // The two products are shifted apart, so both lose their fraction. The source colour
            // was filtered without regard to its alpha; only here does the filtered alpha A weight
            // it.
            for (int ch = 0; ch < 3; ++ch)
                out[ch] = std::min(255u, ((cell[ch] >> 16) * A >> 8) + (((d >> (8 * ch)) & 0xFF) * (256 - A) >> 8));
            // The new alpha covers the part the destination leaves open. With dA = 128 and A = 128
            // it is 127 * 128 / 255 + 128 = 63 + 128 = 191.
            d = ((255 - dA) * A / 255 + dA) << 24 | out[2] << 16 | out[1] << 8 | out[0];
        }
}

// 5 is the number of values in Alphas; a value added there is not drawn until this grows with it.
Alphas RandomAlphas(std::mt19937& rng)
{
    return static_cast<Alphas>(rng() % 5);
}

} // namespace

// Every model comparison below runs once per vector level.
class BlitReferenceLevels : public SimdLevelTest {};
// The tests written with TEST_P on this class take part in this; the ones written with TEST run
// once and look at the levels themselves.
VYRN_FOR_EVERY_SIMD_LEVEL(BlitReferenceLevels);

// The list must run from the portable level up to the best one, an order the self-blit test relies
// on when it looks at the last entry. The check of the current level also holds only if no earlier
// test left another level selected.
TEST(BlitReferenceTest, OnThisBuildEveryVectorLevelHasAPortableTwin)
{
    const std::vector<Simd::Level> levels = Simd::Available();
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.front(), Simd::Level::Portable);
    EXPECT_EQ(levels.back(), Simd::Best());
    EXPECT_EQ(Simd::Current(), Simd::Best());
}

// 255 * 255 is the largest product of two channel bytes, so trying all values up to it covers such
// products without sampling. The result changes at multiples of 255: 254 gives 0 and 255 gives 1.
TEST(BlitReferenceTest, DivisionBy255WithoutDividingIsExactOverItsRange)
{
    for (uint32_t t = 0; t <= 255 * 255; ++t)
        ASSERT_EQ(Blend::DivideBy255(t), t / 255) << t;
}

// The model copies opaque pixels and takes the destination as opaque, so the destinations here
// must have no other alpha. The fixed seed gives the same rounds at each level.
TEST_P(BlitReferenceLevels, NormalBlitOntoOpaquePicturesMatchesTheModel)
{
    std::mt19937 rng(1234);
    for (int round = 0; round < 300; ++round) {
        const int sW = 1 + static_cast<int>(rng() % 700), sH = 1 + static_cast<int>(rng() % 6);
        int dW = 1 + static_cast<int>(rng() % 700);
        const int dH = 1 + static_cast<int>(rng() % 8);
        const Alphas kind = RandomAlphas(rng);
        const std::vector<uint32_t> srcPx = RandomPicture(rng, sW, sH, kind);
        std::vector<uint32_t> destPx = RandomPicture(rng, dW, dH, Alphas::Opaque);
        // The rectangle may start up to 10 columns before the source or reach past its end, and
        // may have no width at all. Together with x and y this leaves rounds in which little or
        // nothing is drawn, and the picture must then stay as it was.
        Rect rect(static_cast<int>(rng() % 20) - 10, static_cast<int>(rng() % 6) - 3,
                  static_cast<int>(rng() % (sW + 20)), static_cast<int>(rng() % (sH + 6)));
        int x = static_cast<int>(rng() % (dW + 40)) - 20;
        const int y = static_cast<int>(rng() % (dH + 6)) - 3;
        if (round % 5 == 0) {
            // Whole rows onto whole rows.
            destPx = RandomPicture(rng, sW, dH, Alphas::Opaque);
            // Load and the model both need the new width, and the picture was just made anew with
            // sW columns. Source, destination and rectangle now share one width at x = 0.
            dW = sW;
            rect = Rect(0, rect.m_y, sW, rect.m_height);
            x = 0;
        }

        MemoryImage dest, src;
        Load(dest, destPx, dW, dH);
        Load(src, srcPx, sW, sH);
        // The model goes on reading srcPx, so a picture turned into a palette has to draw the same
        // pixels as before.
        if (rng() % 4 == 0)
            src.ConvertToPalette(); // fails, harmlessly, with more than 256 colours
        dest.Blt(&src, x, y, rect, gColorWhite, DRAWMODE_NORMAL);
        ModelBlit(destPx, dW, dH, srcPx, sW, sH, x, y, rect, ModelOntoOpaque);
        ASSERT_EQ(Pixels(dest), destPx) << "round " << round << " kind " << static_cast<int>(kind);
    }
}

TEST_P(BlitReferenceLevels, LargeNormalBlitsMatchTheModel)
{
    // Blits of several megabytes take the paths meant for pictures larger than the caches.
    std::mt19937 rng(99);
    // 1024 * 2100 pixels of 4 bytes are about 8.6 million bytes.
    const int w = 1024, h = 2100; // past the size from which opaque copies stream
    for (Alphas kind : {Alphas::Opaque, Alphas::Sprite, Alphas::Random}) {
        const std::vector<uint32_t> srcPx = RandomPicture(rng, w, h, kind);
        // Same widths at x = 0: the rows of both pictures form one block.
        for (int x : {0, 3, -5}) {
            // Eight columns wider when the picture is shifted: at 3 it fits with 5 columns to
            // spare, and at -5 its first five columns are cut off. The rows then no longer join
            // into one block.
            const int destW = x == 0 ? w : w + 8;
            std::vector<uint32_t> destPx = RandomPicture(rng, destW, h, Alphas::Opaque);
            MemoryImage dest, src;
            Load(dest, destPx, destW, h);
            Load(src, srcPx, w, h);
            dest.Blt(&src, x, 0, Rect(0, 0, w, h), gColorWhite, DRAWMODE_NORMAL);
            ModelBlit(destPx, destW, h, srcPx, w, h, x, 0, Rect(0, 0, w, h), ModelOntoOpaque);
            ASSERT_EQ(Pixels(dest), destPx) << "kind " << static_cast<int>(kind) << " at " << x;
            // The word just past the last pixel must still hold its mark; a vector loop that wrote
            // too far would have overwritten it.
            EXPECT_EQ(dest.GetBits()[dest.GetPixelCount()], MEMORYIMAGE_GUARD_WORD);
        }
    }
}

TEST_P(BlitReferenceLevels, OpaqueSourceWithForcedFlagsStillFollowsItsRuns)
{
    // Flags forced to "opaque" on a picture that is not: the runs, read from the pixels, decide.
    std::mt19937 rng(5);
    const int w = 300, h = 4;
    const std::vector<uint32_t> srcPx = RandomPicture(rng, w, h, Alphas::Sprite);
    // Opaque, so that the copy, skip and blend rules of ModelOntoOpaque apply to the runs.
    std::vector<uint32_t> destPx = RandomPicture(rng, w, h, Alphas::Opaque);
    MemoryImage dest, src;
    Load(dest, destPx, w, h);
    Load(src, srcPx, w, h);
    // Has to come after Load, which gives the picture its bits; from here on the flags contradict
    // the pixels.
    src.ForceAlphaFlags(false, false);
    dest.Blt(&src, 0, 0, Rect(0, 0, w, h), gColorWhite, DRAWMODE_NORMAL);
    ModelBlit(destPx, w, h, srcPx, w, h, 0, 0, Rect(0, 0, w, h), ModelOntoOpaque);
    EXPECT_EQ(Pixels(dest), destPx);
}

TEST_P(BlitReferenceLevels, AdditiveBlitMatchesTheModel)
{
    std::mt19937 rng(777);
    // The fourth colour has alpha 0, so its factors are 0 and nothing may be added. The last is
    // one step from white: it must go through the factors, 254 for each channel, and not through
    // the formula for white.
    const Color colors[] = {gColorWhite, Color(255, 200, 100, 200), Color(10, 20, 30, 255), Color(255, 255, 255, 0),
                            Color(255, 255, 255, 254)};
    for (int round = 0; round < 300; ++round) {
        const int sW = 1 + static_cast<int>(rng() % 300), sH = 1 + static_cast<int>(rng() % 5);
        const int dW = 1 + static_cast<int>(rng() % 300), dH = 1 + static_cast<int>(rng() % 6);
        const Alphas kind = RandomAlphas(rng);
        const std::vector<uint32_t> srcPx = RandomPicture(rng, sW, sH, kind);
        // Any alpha will do for the destination, since an additive blit leaves it alone.
        std::vector<uint32_t> destPx = RandomPicture(rng, dW, dH, RandomAlphas(rng));
        const Rect rect(static_cast<int>(rng() % 10) - 5, static_cast<int>(rng() % 4) - 2,
                        static_cast<int>(rng() % (sW + 10)), static_cast<int>(rng() % (sH + 4)));
        const int x = static_cast<int>(rng() % (dW + 20)) - 10, y = static_cast<int>(rng() % (dH + 4)) - 2;
        const Color color = colors[rng() % 5];

        MemoryImage dest, src;
        Load(dest, destPx, dW, dH);
        Load(src, srcPx, sW, sH);
        // Decides which formula holds for the whole picture. It is asked of the image and not
        // taken from kind, as a small picture of random alphas may happen to be all opaque.
        const bool translucent = src.HasAlpha();
        dest.Blt(&src, x, y, rect, color, DRAWMODE_ADDITIVE);
        ModelBlit(destPx, dW, dH, srcPx, sW, sH, x, y, rect,
                  [&](uint32_t d, uint32_t s) { return ModelAdditive(d, s, color, translucent); });
        ASSERT_EQ(Pixels(dest), destPx) << "round " << round;
    }
}

TEST_P(BlitReferenceLevels, AdditiveBlitsFollowTheirSourceThroughEveryChange)
{
    // A translucent source is added from a copy kept between blits: each change of its pixels (drawn
    // into, given new bits, turned into a palette) must show in the next blit.
    std::mt19937 rng(4242);
    // 77 is no multiple of 4 or 8, so both group sizes leave pixels over at the end of a row.
    const int w = 77, h = 5;
    std::vector<uint32_t> srcPx = RandomPicture(rng, w, h, Alphas::Random);
    const std::vector<uint32_t> paint = RandomPicture(rng, 20, 3, Alphas::Random);
    std::vector<uint32_t> destPx = RandomPicture(rng, w, h, Alphas::Opaque);
    MemoryImage dest, src, brush;
    Load(dest, destPx, w, h);
    Load(src, srcPx, w, h);
    Load(brush, paint, 20, 3);
    const Rect whole(0, 0, w, h);
    // The destination is not reset between steps: dest and destPx both keep adding up, so an error
    // in one step would still show in the later ones. The model takes its source from the image as
    // it is now, not from srcPx, which knows nothing of what was drawn into it.
    auto blitBoth = [&](const char* step) {
        dest.Blt(&src, 0, 0, whole, gColorWhite, DRAWMODE_ADDITIVE);
        const std::vector<uint32_t> now = Pixels(src);
        const bool translucent = src.HasAlpha();
        ModelBlit(destPx, w, h, now, w, h, 0, 0, whole,
                  [&](uint32_t d, uint32_t s) { return ModelAdditive(d, s, gColorWhite, translucent); });
        ASSERT_EQ(Pixels(dest), destPx) << step;
    };
    blitBoth("first");
    blitBoth("the same source again");
    // Columns 30 to 49 and rows 1 to 3 change, and the rest stays. A copy kept from the last blit
    // would be wrong only there.
    src.Blt(&brush, 30, 1, Rect(0, 0, 20, 3), gColorWhite, DRAWMODE_NORMAL);
    blitBoth("after drawing into the source");
    srcPx = RandomPicture(rng, w, h, Alphas::Extremes);
    Load(src, srcPx, w, h);
    blitBoth("after new bits");
    // Four alphas (0, 64, 128, 192) times three colours make at most 12 different pixels, well
    // within the 256 a palette can hold.
    std::vector<uint32_t> fewColours(static_cast<size_t>(w) * h);
    for (uint32_t& p : fewColours)
        p = (rng() % 4) << 30 | 0x3F00FF * (rng() % 3);
    Load(src, fewColours, w, h);
    ASSERT_TRUE(src.ConvertToPalette());
    // Written out instead of calling blitBoth, which reads the source's pixels itself: here only
    // the blit may have touched the palette before it is checked. The model is given true because
    // none of the alphas reaches 255.
    dest.Blt(&src, 0, 0, whole, gColorWhite, DRAWMODE_ADDITIVE);
    EXPECT_TRUE(src.IsPalletized()) << "reading a palette picture keeps it one";
    ModelBlit(destPx, w, h, fewColours, w, h, 0, 0, whole,
              [&](uint32_t d, uint32_t s) { return ModelAdditive(d, s, gColorWhite, true); });
    ASSERT_EQ(Pixels(dest), destPx) << "from a palette";
}

TEST_P(BlitReferenceLevels, EveryDrawingLeavesTheWideRegistersClean)
{
    // Whatever runs next (SSE2 loops of ours or of a library) would run several times slower with
    // the upper halves of the 256-bit registers still in use.
    if (!vectorstate::CanTell())
        GTEST_SKIP() << "this processor does not report its vector state";
    std::mt19937 rng(99);
    // 203 = 25 * 8 + 3, so the rows have both full groups and leftover pixels.
    const int w = 203, h = 9;
    const std::vector<uint32_t> sprite = RandomPicture(rng, w, h, Alphas::Sprite);
    const std::vector<uint32_t> random = RandomPicture(rng, w, h, Alphas::Random);
    const std::vector<uint32_t> opaque = RandomPicture(rng, w, h, Alphas::Opaque);
    // Each 13th pixel gets alpha 0x80. As 13 shares no factor with 4 or 8, these pixels fall on
    // changing places within a group.
    std::vector<uint32_t> mixed = opaque;
    for (size_t i = 0; i < mixed.size(); i += 13)
        mixed[i] &= 0x80FFFFFF; // destination groups that are not all opaque
    const Rect whole(0, 0, w, h);
    struct Drawing {
        const char* name;
        const std::vector<uint32_t>* dest;
        const std::vector<uint32_t>* src;
        // The lambdas hold whole, tint, w and h by reference, so they must not outlive this test.
        std::function<void(MemoryImage&, MemoryImage&)> draw;
    };
    // Its channels differ, so the drawings with it do not take the formulas for grey colours.
    const Color tint(255, 200, 100, 200);
    const Drawing drawings[] = {
        {"runs onto opaque", &opaque, &sprite, [&](MemoryImage& d, MemoryImage& s) { d.Blt(&s, 0, 0, whole, gColorWhite, DRAWMODE_NORMAL); }},
        {"random alpha onto opaque", &opaque, &random, [&](MemoryImage& d, MemoryImage& s) { d.Blt(&s, 0, 0, whole, gColorWhite, DRAWMODE_NORMAL); }},
        {"source over", &mixed, &random, [&](MemoryImage& d, MemoryImage& s) { d.Blt(&s, 0, 0, whole, gColorWhite, DRAWMODE_NORMAL); }},
        {"colourised onto opaque", &opaque, &random, [&](MemoryImage& d, MemoryImage& s) { d.Blt(&s, 0, 0, whole, tint, DRAWMODE_NORMAL); }},
        {"colourised onto mixed", &mixed, &random, [&](MemoryImage& d, MemoryImage& s) { d.Blt(&s, 0, 0, whole, tint, DRAWMODE_NORMAL); }},
        {"additive translucent", &opaque, &random, [&](MemoryImage& d, MemoryImage& s) { d.Blt(&s, 0, 0, whole, gColorWhite, DRAWMODE_ADDITIVE); }},
        {"additive opaque", &opaque, &opaque, [&](MemoryImage& d, MemoryImage& s) { d.Blt(&s, 0, 0, whole, gColorWhite, DRAWMODE_ADDITIVE); }},
        {"fast stretch", &opaque, &sprite, [&](MemoryImage& d, MemoryImage& s) { d.StretchBlt(&s, whole, Rect(0, 0, w / 2, h / 2), whole, gColorWhite, DRAWMODE_NORMAL, true); }},
        {"filtered stretch", &opaque, &sprite, [&](MemoryImage& d, MemoryImage& s) { d.StretchBlt(&s, whole, Rect(0, 0, w / 2, h / 2), whole, gColorWhite, DRAWMODE_NORMAL, false); }},
        {"rotated", &opaque, &sprite, [&](MemoryImage& d, MemoryImage& s) { d.BltRotated(&s, 3.5f, 1.5f, whole, whole, gColorWhite, DRAWMODE_NORMAL, 0.3, 20.0f, 4.0f); }},
    };
    for (const Drawing& drawing : drawings) {
        MemoryImage dest, src;
        Load(dest, *drawing.dest, w, h);
        Load(src, *drawing.src, w, h);
        drawing.draw(dest, src);
        // Asked right after the drawing, before other code can change the registers. EXPECT lets
        // the loop go on, so one run names all the drawings that fail.
        EXPECT_FALSE(vectorstate::UpperHalvesInUse()) << drawing.name;
    }
}

TEST_P(BlitReferenceLevels, FilteredStretchMatchesTheModel)
{
    std::mt19937 rng(4321);
    for (int round = 0; round < 400; ++round) {
        const int sW = 1 + static_cast<int>(rng() % 40), sH = 1 + static_cast<int>(rng() % 30);
        const int dW = 1 + static_cast<int>(rng() % 70), dH = 1 + static_cast<int>(rng() % 50);
        const std::vector<uint32_t> srcPx = RandomPicture(rng, sW, sH, RandomAlphas(rng));
        // Opaque destinations take a shortcut for the alpha; others do not.
        std::vector<uint32_t> destPx = RandomPicture(rng, dW, dH, rng() % 2 ? Alphas::Opaque : RandomAlphas(rng));
        // Starts inside the source but may reach past its right or bottom edge, which the clipping
        // has to cut off.
        const Rect srcRect(static_cast<int>(rng() % sW), static_cast<int>(rng() % sH),
                           1 + static_cast<int>(rng() % sW), 1 + static_cast<int>(rng() % sH));
        // Mostly enlarging, sometimes shrinking, placed partly outside the picture now and then.
        const int toW = 1 + static_cast<int>(rng() % (rng() % 4 ? 3 * dW : dW));
        const int toH = 1 + static_cast<int>(rng() % (rng() % 4 ? 3 * dH : dH));
        const Rect to(static_cast<int>(rng() % (dW + 10)) - 10, static_cast<int>(rng() % (dH + 10)) - 10, toW, toH);
        // May begin up to 4 pixels inside the destination and end beyond it; it is cut to the
        // picture before the model uses it.
        const Rect clip(static_cast<int>(rng() % 5), static_cast<int>(rng() % 5), dW, dH);

        MemoryImage dest, src;
        Load(dest, destPx, dW, dH);
        Load(src, srcPx, sW, sH);
        dest.StretchBlt(&src, to, srcRect, clip, gColorWhite, DRAWMODE_NORMAL, false);

        Rect clippedDest;
        DoubleRect clippedSrc;
        // The clipped rectangles come from ClipStretchBltRects itself, so the comparison covers
        // what is drawn inside them and not the clipping. When nothing is left, the model does not
        // run, and the destination must be unchanged.
        if (ClipStretchBltRects(srcRect, Rect::Intersection(clip, Rect(0, 0, dW, dH)), to, clippedDest, clippedSrc) &&
            clippedDest.m_width > 0 && clippedDest.m_height > 0)
            ModelFilteredStretch(destPx, dW, dH, srcPx, sW, sH, clippedDest, clippedSrc);
        ASSERT_EQ(Pixels(dest), destPx) << "round " << round;
        EXPECT_EQ(dest.GetBits()[dest.GetPixelCount()], MEMORYIMAGE_GUARD_WORD);
    }
}

TEST_P(BlitReferenceLevels, FilteredStretchOfAFullPictureMatchesTheModel)
{
    // The shape the game uses most: a whole picture doubled onto a larger opaque one.
    std::mt19937 rng(8);
    // Doubled, the source is 194 x 122, so 6 columns and 8 rows of the destination remain
    // uncovered and must keep their pixels.
    const int sW = 97, sH = 61, dW = 200, dH = 130;
    for (Alphas kind : {Alphas::Sprite, Alphas::Random, Alphas::Opaque, Alphas::Extremes}) {
        const std::vector<uint32_t> srcPx = RandomPicture(rng, sW, sH, kind);
        std::vector<uint32_t> destPx = RandomPicture(rng, dW, dH, Alphas::Opaque);
        MemoryImage dest, src;
        Load(dest, destPx, dW, dH);
        Load(src, srcPx, sW, sH);
        const Rect to(0, 0, 2 * sW, 2 * sH);
        dest.StretchBlt(&src, to, Rect(0, 0, sW, sH), Rect(0, 0, dW, dH), gColorWhite, DRAWMODE_NORMAL, false);
        Rect clippedDest;
        DoubleRect clippedSrc;
        // Nothing is cut off here, so an empty result would be an error and not a round to pass
        // over.
        ASSERT_TRUE(ClipStretchBltRects(Rect(0, 0, sW, sH), Rect(0, 0, dW, dH), to, clippedDest, clippedSrc));
        ModelFilteredStretch(destPx, dW, dH, srcPx, sW, sH, clippedDest, clippedSrc);
        ASSERT_EQ(Pixels(dest), destPx) << "kind " << static_cast<int>(kind);
    }
}

namespace {

// Source over any destination, from the rule itself: the new alpha (255 - dA) sA / 255 + dA, the
// source weight f = sA 255 / newA out of 256, red and green truncated once, blue twice.
uint32_t ModelSourceOver(uint32_t d, uint32_t s)
{
    // Onto an opaque destination newA is 255 and f equals sA, which gives the blend of
    // ModelOntoOpaque except for opaque source pixels. Those are copied there, but mixed here with
    // weights 255 and 1: white over black gives 254.
    const uint32_t sA = s >> 24, dA = d >> 24;
    // Also keeps the division below sound: with both alphas 0, newA would be 0.
    if (sA == 0)
        return d;
    const uint32_t newA = (255 - dA) * sA / 255 + dA;
    // newA is at least sA, so f is at most 255 and the destination keeps a weight of 1 or more.
    // For sA = dA = 128, newA is 191, f is 32640 / 191 = 170 and k is 86.
    const uint32_t f = sA * 255 / newA, k = 256 - f;
    const uint32_t r = (Blend::Red(d) * k + Blend::Red(s) * f) >> 8;
    const uint32_t g = (Blend::Green(d) * k + Blend::Green(s) * f) >> 8;
    const uint32_t b = ((Blend::Blue(d) * k) >> 8) + ((Blend::Blue(s) * f) >> 8);
    return Blend::Pack(newA, r, g, b);
}

// A coloured Normal blit: the source alpha scaled by the colour's, each channel by the colour's own
// channel (grey colours with the grey path's truncations).
uint32_t ModelColoured(uint32_t d, uint32_t s, const Color& color)
{
    const uint32_t cR = static_cast<uint32_t>(color.m_red) & 0xFF, cG = static_cast<uint32_t>(color.m_green) & 0xFF,
                   cB = static_cast<uint32_t>(color.m_blue) & 0xFF, cA = static_cast<uint32_t>(color.m_alpha) & 0xFF;
    // The test for 0 comes after the scaling: a colour alpha of 1 turns a source alpha of 254 into
    // 254 / 255 = 0, and the pixel is left alone.
    const uint32_t sA = (s >> 24) * cA / 255, dA = d >> 24;
    if (sA == 0)
        return d;
    const uint32_t newA = (255 - dA) * sA / 255 + dA;
    const uint32_t f = sA * 255 / newA, k = 256 - f;
    uint32_t r, g, b;
    // Grey has its own rounding. A channel of 100 under grey 90 at f = 255, over black, gives red
    // 100 * 90 >> 8 = 35, then 35 * 255 >> 8 = 34. Green multiplies by f first and ends at 35.
    if (cR == cG && cG == cB) {
        r = ((Blend::Red(s) * cR >> 8) * f + Blend::Red(d) * k) >> 8;
        g = ((Blend::Green(s) * f * cG >> 8) + Blend::Green(d) * k) >> 8;
        b = (((Blend::Blue(s) * cB >> 8) * f) >> 8) + ((Blend::Blue(d) * k) >> 8);
    } else {
        // Both products stay whole until one shift by 16; the factor 256 brings the destination to
        // the scale of the source. Blue, below, shifts its two parts separately and so can come
        // out one lower.
        r = (Blend::Red(s) * f * cR + 256 * Blend::Red(d) * k) >> 16;
        g = ((Blend::Green(s) * f * cG >> 8) + Blend::Green(d) * k) >> 8;
        b = (Blend::Blue(s) * f * cB >> 16) + (Blend::Blue(d) * k >> 8);
    }
    return Blend::Pack(newA, r, g, b);
}

// Destinations mostly opaque with a few other pixels here and there, so that vector groups of every
// mix occur.
std::vector<uint32_t> MostlyOpaquePicture(std::mt19937& rng, int w, int h)
{
    std::vector<uint32_t> px = RandomPicture(rng, w, h, Alphas::Opaque);
    // On average one pixel in 16 is drawn again; that draw can come out opaque as well.
    for (uint32_t& p : px)
        if (rng() % 16 == 0)
            p = RandomPixel(rng, Alphas::Extremes);
    return px;
}

// Looks at the whole picture, not only at the part a blit will cover, because the choice between
// the two white formulas is made for the picture as a whole.
bool AllOpaque(const std::vector<uint32_t>& px)
{
    return std::all_of(px.begin(), px.end(), [](uint32_t p) { return p >> 24 == 255; });
}

} // namespace

TEST_P(BlitReferenceLevels, ColouredBlitsAndBlitsOntoTranslucentPicturesMatchTheModel)
{
    std::mt19937 rng(2468);
    // White, grey and coloured tints meet several alphas here. Color(0, 0, 0, 1) leaves only fully
    // opaque source pixels with any weight, and the last colour has alpha 0 and must change
    // nothing.
    const Color colors[] = {gColorWhite, Color(255, 200, 100, 200), Color(90, 90, 90, 255), Color(10, 250, 30, 255),
                            Color(255, 255, 255, 128), Color(0, 0, 0, 1), Color(200, 10, 255, 0)};
    for (int round = 0; round < 400; ++round) {
        const int sW = 1 + static_cast<int>(rng() % 300), sH = 1 + static_cast<int>(rng() % 5);
        const int dW = 1 + static_cast<int>(rng() % 300), dH = 1 + static_cast<int>(rng() % 6);
        const std::vector<uint32_t> srcPx = RandomPicture(rng, sW, sH, RandomAlphas(rng));
        std::vector<uint32_t> destPx =
            rng() % 3 == 0 ? MostlyOpaquePicture(rng, dW, dH) : RandomPicture(rng, dW, dH, RandomAlphas(rng));
        const Rect rect(static_cast<int>(rng() % 10) - 5, static_cast<int>(rng() % 4) - 2,
                        static_cast<int>(rng() % (sW + 10)), static_cast<int>(rng() % (sH + 4)));
        const int x = static_cast<int>(rng() % (dW + 20)) - 10, y = static_cast<int>(rng() % (dH + 4)) - 2;
        const Color color = colors[rng() % std::size(colors)];

        MemoryImage dest, src;
        Load(dest, destPx, dW, dH);
        Load(src, srcPx, sW, sH);
        dest.Blt(&src, x, y, rect, color, DRAWMODE_NORMAL);
        const bool white = color == gColorWhite;
        // Has to be taken before ModelBlit, which changes destPx as it goes; asked inside the
        // lambda, the answer could turn while the picture is being drawn.
        const bool opaqueDest = AllOpaque(destPx);
        ModelBlit(destPx, dW, dH, srcPx, sW, sH, x, y, rect, [&](uint32_t d, uint32_t s) {
            // One pixel that is not opaque, anywhere in the destination, moves the whole blit to
            // the source-over rule, and opaque white over black then gives 254 in place of 255.
            if (white)
                return opaqueDest ? ModelOntoOpaque(d, s) : ModelSourceOver(d, s);
            return ModelColoured(d, s, color);
        });
        ASSERT_EQ(Pixels(dest), destPx) << "round " << round;
        EXPECT_EQ(dest.GetBits()[dest.GetPixelCount()], MEMORYIMAGE_GUARD_WORD);
    }
}

// A grey colour (a fog's white at half alpha, a dimmed picture) over a smooth-alpha source onto an
// opaque picture, at every level against the pixel-by-pixel loop: every grey with colour alphas at the
// ends and the middle, a source of every alpha against every channel value, rows long enough for the
// vector groups and their remainders.
TEST_P(BlitReferenceLevels, GreyColouredBlitOntoOpaqueMatchesThePixelLoopForEveryGrey)
{
    // The first 256 columns run through all alphas, and 269 = 33 * 8 + 5 leaves pixels over after
    // the groups.
    constexpr int w = 256 + 13, h = 3;
    std::vector<uint32_t> srcPx(static_cast<size_t>(w) * h), destPx(srcPx.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // 7 is odd, so over 256 columns c takes each value once; the row's offset of 91 pairs
            // the alphas with other values.
            const uint32_t a = static_cast<uint32_t>(x % 256), c = static_cast<uint32_t>((x * 7 + y * 91) % 256);
            srcPx[static_cast<size_t>(y * w + x)] = a << 24 | c << 16 | (255 - c) << 8 | ((c * 3 + y) & 255);
            destPx[static_cast<size_t>(y * w + x)] =
                0xFF000000u | (static_cast<uint32_t>(x * 13 + y * 5) * 2654435761u) >> 8;
        }
    for (const uint32_t alpha : {0u, 1u, 127u, 128u, 254u, 255u})
        for (uint32_t grey = 0; grey < 256; ++grey) {
            const Color color(static_cast<int>(grey), static_cast<int>(grey), static_cast<int>(grey),
                              static_cast<int>(alpha));
            if (color == gColorWhite)
                continue; // no colour: the plain blit
            MemoryImage dest, src;
            Load(dest, destPx, w, h);
            Load(src, srcPx, w, h);
            dest.Blt(&src, 0, 0, Rect(0, 0, w, h), color, DRAWMODE_NORMAL);
            std::vector<uint32_t> expected = destPx;
            // The whole source lies exactly on the whole destination, so equal indices belong
            // together and ModelBlit's clipping is not needed.
            for (size_t i = 0; i < expected.size(); ++i)
                expected[i] = ModelColoured(expected[i], srcPx[i], color);
            ASSERT_EQ(Pixels(dest), expected) << "grey " << grey << " alpha " << alpha;
        }
}

TEST_P(BlitReferenceLevels, FastStretchMatchesTheModel)
{
    std::mt19937 rng(1357);
    for (int round = 0; round < 300; ++round) {
        const int sW = 1 + static_cast<int>(rng() % 60), sH = 1 + static_cast<int>(rng() % 20);
        const int dW = 1 + static_cast<int>(rng() % 150), dH = 1 + static_cast<int>(rng() % 30);
        const std::vector<uint32_t> srcPx = RandomPicture(rng, sW, sH, RandomAlphas(rng));
        std::vector<uint32_t> destPx =
            rng() % 2 ? MostlyOpaquePicture(rng, dW, dH) : RandomPicture(rng, dW, dH, RandomAlphas(rng));
        // May start up to 2 columns left of the source and 1 row above it, to reach the columns
        // and rows that draw nothing.
        const Rect srcRect(static_cast<int>(rng() % sW) - 2, static_cast<int>(rng() % sH) - 1,
                           1 + static_cast<int>(rng() % sW), 1 + static_cast<int>(rng() % sH));
        const Rect to(static_cast<int>(rng() % (dW + 10)) - 10, static_cast<int>(rng() % (dH + 10)) - 10,
                      1 + static_cast<int>(rng() % (3 * dW)), 1 + static_cast<int>(rng() % (3 * dH)));
        const Rect clip(static_cast<int>(rng() % 5), static_cast<int>(rng() % 5), dW, dH);

        MemoryImage dest, src;
        Load(dest, destPx, dW, dH);
        Load(src, srcPx, sW, sH);
        dest.StretchBlt(&src, to, srcRect, clip, gColorWhite, DRAWMODE_NORMAL, true);

        Rect cd;
        DoubleRect cs;
        if (ClipStretchBltRects(srcRect, Rect::Intersection(clip, Rect(0, 0, dW, dH)), to, cd, cs) &&
            cd.m_width > 0 && cd.m_height > 0) {
            // Nearest source pixel of each destination pixel; columns and rows outside the picture draw nothing.
            const double sx = cs.m_width / cd.m_width, sy = cs.m_height / cd.m_height;
            for (int r = 0; r < cd.m_height; ++r) {
                // The cast cuts towards zero, so a position of -0.5 counts as row 0 and is drawn;
                // only positions of -1 and below are passed over. The same goes for the columns.
                const int64_t row = static_cast<int64_t>(cs.m_y + r * sy);
                if (row < 0 || row >= sH)
                    continue;
                for (int c = 0; c < cd.m_width; ++c) {
                    const int64_t col = static_cast<int64_t>(cs.m_x + c * sx);
                    if (col < 0 || col >= sW)
                        continue;
                    uint32_t& d = destPx[static_cast<size_t>(cd.m_y + r) * dW + static_cast<size_t>(cd.m_x + c)];
                    // The source-over rule holds even where the destination is all opaque; unlike
                    // Blt, the fast stretch does not copy opaque source pixels unchanged.
                    d = ModelSourceOver(d, srcPx[static_cast<size_t>(row) * sW + static_cast<size_t>(col)]);
                }
            }
        }
        ASSERT_EQ(Pixels(dest), destPx) << "round " << round;
        EXPECT_EQ(dest.GetBits()[dest.GetPixelCount()], MEMORYIMAGE_GUARD_WORD);
    }
}

TEST_P(BlitReferenceLevels, PicturesDrawnOntoThemselvesGoPixelByPixel)
{
    // A picture blitted or stretched onto itself, overlapping: each pixel reads what the pixels before
    // it have just drawn, left to right and row by row, at every level.
    std::mt19937 rng(97531);
    const Color colors[] = {gColorWhite, Color(255, 200, 100, 200), Color(90, 90, 90, 255)};
    for (int round = 0; round < 200; ++round) {
        const int w = 8 + static_cast<int>(rng() % 60), h = 1 + static_cast<int>(rng() % 6);
        std::vector<uint32_t> px = RandomPicture(rng, w, h, Alphas::Random);
        // Set before Load, so that the image and the model start from the same pixels.
        px[0] = 0x80FFFFFF; // never all opaque: white blits take the source-over path
        MemoryImage image;
        Load(image, px, w, h);
        if (round % 2 == 0) {
            const Rect rect(static_cast<int>(rng() % 4), 0, w / 2 + static_cast<int>(rng() % (w / 2)), h);
            // The shift is at most 3 columns either way, less than a group of four, so a vector
            // step would read pixels it is about to overwrite. With y = 1 a row reads the one
            // above after that has been drawn, and the last row falls outside.
            const int x = rect.m_x + static_cast<int>(rng() % 7) - 3, y = static_cast<int>(rng() % 2);
            const Color color = colors[rng() % std::size(colors)];
            image.Blt(&image, x, y, rect, color, DRAWMODE_NORMAL);
            // px is both destination and source on purpose: the model then reads back what it has
            // just written, as the blit has to.
            ModelBlit(px, w, h, px, w, h, x, y, rect, [&](uint32_t d, uint32_t s) {
                return color == gColorWhite ? ModelSourceOver(d, s) : ModelColoured(d, s, color);
            });
        } else {
            // The left half is stretched to w - 3 columns, so the target covers its own source. It
            // starts at 2 at most and so ends inside the picture.
            const Rect srcRect(0, 0, w / 2, h);
            const Rect to(static_cast<int>(rng() % 3), 0, w - 3, h);
            image.StretchBlt(&image, to, srcRect, Rect(0, 0, w, h), gColorWhite, DRAWMODE_NORMAL, true);
            Rect cd;
            DoubleRect cs;
            ASSERT_TRUE(ClipStretchBltRects(srcRect, Rect(0, 0, w, h), to, cd, cs));
            const double sx = cs.m_width / cd.m_width, sy = cs.m_height / cd.m_height;
            for (int r = 0; r < cd.m_height; ++r) {
                const int64_t row = static_cast<int64_t>(cs.m_y + r * sy);
                for (int c = 0; c < cd.m_width; ++c) {
                    const int64_t col = static_cast<int64_t>(cs.m_x + c * sx);
                    if (row < 0 || row >= h || col < 0 || col >= w)
                        continue;
                    // Read from px at this moment and not from a copy made before the loop, since
                    // an earlier step may already have drawn over it.
                    const uint32_t s = px[static_cast<size_t>(row) * w + static_cast<size_t>(col)];
                    uint32_t& d = px[static_cast<size_t>(cd.m_y + r) * w + static_cast<size_t>(cd.m_x + c)];
                    d = ModelSourceOver(d, s);
                }
            }
        }
        ASSERT_EQ(Pixels(image), px) << "round " << round;
    }
}

TEST(BlitReferenceTest, SelfBlitsTakeTheSameStepsAtEveryVectorLevel)
{
    // Opaque pictures and additive blits onto themselves, overlapping by less than a vector: the
    // eight-pixel level keeps the four-pixel steps, so both give the same pixels.
    const std::vector<Simd::Level> levels = Simd::Available();
    // The levels compare in rising order, so the last one available tells whether AVX2 is there.
    if (levels.back() < Simd::Level::Avx2)
        GTEST_SKIP() << "no AVX2 here";
    const Simd::Level before = Simd::Current();
    std::mt19937 rng(8642);
    for (int round = 0; round < 100; ++round) {
        const int w = 20 + static_cast<int>(rng() % 80), h = 1 + static_cast<int>(rng() % 4);
        const std::vector<uint32_t> px =
            RandomPicture(rng, w, h, round % 2 ? Alphas::Opaque : RandomAlphas(rng));
        const Rect rect(static_cast<int>(rng() % 8), 0, w - 8, h);
        // Shifts of up to 7 columns either way, less than the eight pixels of a wide step. The
        // rectangle ends inside the picture, as it starts at 7 at most and is w - 8 wide.
        const int x = rect.m_x + static_cast<int>(rng() % 15) - 7;
        // Goes with the alphas above: Normal blits get opaque pictures and additive ones any kind.
        const DrawMode mode = round % 2 ? DRAWMODE_NORMAL : DRAWMODE_ADDITIVE;
        std::vector<uint32_t> results[2];
        for (int k = 0; k < 2; ++k) {
            Simd::Select(k == 0 ? Simd::Level::Sse2 : Simd::Level::Avx2);
            // Loaded anew for each level, because the blit changes its own source.
            MemoryImage image;
            Load(image, px, w, h);
            image.Blt(&image, x, 0, rect, gColorWhite, mode);
            results[k] = Pixels(image);
        }
        // Restored before the assertion, which leaves the test on a mismatch; in the other order a
        // failure would leave later tests at the wrong level.
        Simd::Select(before);
        ASSERT_EQ(results[0], results[1]) << "round " << round;
    }
}
