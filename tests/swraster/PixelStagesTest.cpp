/*
 * Checks the pixel arithmetic of a software rasterizer: packing, premultiplying, opaque stores and
 * blending. The template number picks the destination layout: 0 is 32 bits with a real alpha, 1 is
 * 32 bits with the top byte forced to 0xff, 2 is 5-6-5 and 3 is 5-5-5. A blended colour first goes
 * through PremultiplyColor, and the same weight must then reach BlendPixel. The first tests
 * compare against worked constants; the later ones sweep the reciprocal table and the alpha blend
 * against plain integer division.
 */
#include "swraster/PixelStages.h"

#include <gtest/gtest.h>

namespace {

using namespace Vyrn;

// Nothing is masked, so each argument must fit its field; a larger value would be ORed into the
// neighbouring channel.
uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }
uint16_t Fields565(uint32_t r, uint32_t g, uint32_t b) { return static_cast<uint16_t>((r << 11) | (g << 5) | b); }
uint16_t Fields555(uint32_t r, uint32_t g, uint32_t b) { return static_cast<uint16_t>((r << 10) | (g << 5) | b); }

TEST(PixelStages, PacksSixteenBitFormats)
{
    EXPECT_EQ(PackColor565(0x00ffffff), 0xffff);
    EXPECT_EQ(PackColor555(0x00ffffff), 0x7fff);
    // The low bits are dropped, not rounded: 0x12, 0x34, 0x56 become 2, 13, 10 in 565, and green
    // becomes 6 in 555.
    EXPECT_EQ(PackColor565(0x00123456), 0x11aa);
    EXPECT_EQ(PackColor555(0x00123456), 0x08ca);
    // Colour (255, 128, 64): fields 31, 32, 8 and 31, 16, 8.
    EXPECT_EQ(PackColor565(0x00ff8040), Fields565(31, 32, 8));
    EXPECT_EQ(PackColor555(0xffff8040), Fields555(31, 16, 8));
}

TEST(PixelStages, PremultipliesEachChannel)
{
    // The product is divided by 256, not 255, and truncated: 255 * 239 >> 8 = 238, or 0xee. Even a
    // full channel therefore ends below its weight.
    EXPECT_EQ(PremultiplyColor(0x00ffffff, 239), 0x00eeeeeeu);
    EXPECT_EQ(PremultiplyColor(0x00c86432, 100), Argb(0, 78, 39, 19));
}

TEST(PixelStages, OpaqueStoreForcesAlphaOrPacks)
{
    uint32_t p32 = 0;
    StoreOpaquePixel<0>(&p32, 0x10203040);
    EXPECT_EQ(p32, 0xff203040u);
    StoreOpaquePixel<1>(&p32, 0x00203040);
    EXPECT_EQ(p32, 0xff203040u);
    uint16_t p16 = 0;
    StoreOpaquePixel<2>(&p16, 0x00ffffff);
    EXPECT_EQ(p16, 0xffff);
    StoreOpaquePixel<3>(&p16, 0x00ffffff);
    EXPECT_EQ(p16, 0x7fff);
}

// Straight colour (r, g, b) with weight a over a destination, as every blending routine hands it over.
struct Blend32Case {
    const char* what;
    uint32_t color;
    uint32_t alpha;
    uint32_t dest;
    uint32_t expected;
};

TEST(PixelStages, BlendWithAlphaDestination)
{
    // Half-covered white under black at 128: the combined alpha is 256 - ((128 * 128) >> 8) = 192,
    // stored as 191. The destination channel becomes (255 * 128) >> 8 = 127, and 127 * 128 / 192
    // truncates to 84.
    const Blend32Case cases[] = {
        {"over transparent black", Argb(0, 200, 100, 50), 100, 0, Argb(99, 199, 99, 48)},
        {"black over opaque white", 0, 128, 0xffffffff, Argb(255, 127, 127, 127)},
        {"black over half-covered white", 0, 128, Argb(128, 255, 255, 255), Argb(191, 84, 84, 84)},
        {"weight 0 darkens by one step", 0x00ffffff, 0, Argb(255, 32, 64, 96), Argb(254, 31, 63, 95)},
        {"red at 128 over transparent black", 0x00ff0000, 128, 0, Argb(127, 254, 0, 0)},
        {"red at 128 over opaque blue", 0x00ff0000, 128, 0xff0000ff, Argb(255, 127, 0, 127)},
    };
    for (const Blend32Case& c : cases) {
        uint32_t p = c.dest;
        BlendPixel<0>(&p, PremultiplyColor(c.color, c.alpha), c.alpha);
        EXPECT_EQ(p, c.expected) << c.what;
    }
}

TEST(PixelStages, BlendWithAlphaDestinationNeverDividesByZeroOrWraps)
{
    // Weight 0 over a fully transparent pixel has no combined alpha: the pixel stays.
    uint32_t p = 0x00123456;
    BlendPixel<0>(&p, 0, 0);
    EXPECT_EQ(p, 0x00123456u);
    // A premultiplied channel equal to the weight over alpha 0 saturates at 255 instead of turning black.
    p = 0x00000000;
    // The quotient here is 256 * 15 / 15 = 256, which does not fit a byte and would be stored as 0
    // without the clamp.
    BlendPixel<0>(&p, Argb(0, 15, 15, 15), 15);
    EXPECT_EQ(p, Argb(14, 255, 255, 255));
}

TEST(PixelStages, BlendWithoutAlphaIsOneStepDarker)
{
    // The constants fit a destination scaled by (255 - weight) / 256: white under black at 128
    // gives 255 * 127 >> 8 = 126, and weight 0 gives 254. The destination's top byte has no
    // influence on the result.
    const Blend32Case cases[] = {
        {"black over white", 0, 128, 0x00ffffff, Argb(255, 126, 126, 126)},
        {"white at 239 over black", 0x00ffffff, 239, 0xff000000, Argb(255, 238, 238, 238)},
        {"red at 128 over opaque blue", 0x00ff0000, 128, 0xff0000ff, Argb(255, 127, 0, 126)},
        {"weight 0 over white of any alpha", 0x00ffffff, 0, 0x12ffffff, Argb(255, 254, 254, 254)},
    };
    for (const Blend32Case& c : cases) {
        uint32_t p = c.dest;
        BlendPixel<1>(&p, PremultiplyColor(c.color, c.alpha), c.alpha);
        EXPECT_EQ(p, c.expected) << c.what;
    }
}

TEST(PixelStages, SixteenBitBlendsScaleFieldsInPlace)
{
    struct Case {
        const char* what;
        int group;
        uint32_t color;
        uint32_t alpha;
        uint16_t dest;
        // These values fit a weight cut to five bits and a scale of (31 - weight / 8) / 32. At
        // weight 128 that is 15 / 32, so 31 becomes 14 and 63 becomes 29. The unused top bit of
        // 555 must be removed before scaling, or its scaled remains would land in the red field.
        uint16_t expected;
    } cases[] = {
        {"565 black over white", 2, 0, 128, 0xffff, Fields565(14, 29, 14)},
        {"565 white at 239 over black", 2, 0xffffff, 239, 0, Fields565(29, 59, 29)},
        {"565 weight 0 over white", 2, 0xffffff, 0, 0xffff, Fields565(30, 61, 30)},
        {"555 black over white with the top bit", 3, 0, 128, 0xffff, Fields555(14, 14, 14)},
        {"555 top bit alone, black at 9", 3, 0, 9, 0x8000, 0},
        {"555 weight 0 over white", 3, 0xffffff, 0, 0x7fff, Fields555(30, 30, 30)},
    };
    for (const auto& c : cases) {
        uint16_t p = c.dest;
        if (c.group == 2)
            BlendPixel<2>(&p, PremultiplyColor(c.color, c.alpha), c.alpha);
        else
            BlendPixel<3>(&p, PremultiplyColor(c.color, c.alpha), c.alpha);
        EXPECT_EQ(p, c.expected) << c.what;
    }
}

} // namespace

// The names from Vyrn still resolve out here, because the using directive inside the unnamed
// namespace also takes effect in the enclosing scope.
TEST(PixelStages, ReciprocalsGiveEveryQuotientOfTheBlend)
{
    // Every divisor the blend can meet, with every dividend up to the limit the table promises
    // (the blend's own dividends stay below 2^17); a sample of the rest of the range.
    for (uint32_t d = 1; d <= 256; ++d) {
        // Index 256 is needed: an opaque destination with a nonzero weight has a combined alpha of
        // exactly 256.
        const uint32_t r = kBlendReciprocals[d];
        for (uint32_t x = 0; x < (1u << 17); ++x)
            ASSERT_EQ(QuotientByReciprocal(x, r), x / d) << x << " / " << d;
        for (uint32_t x = 1u << 17; x < kBlendDividendLimit; x += 997)
            ASSERT_EQ(QuotientByReciprocal(x, r), x / d) << x << " / " << d;
        // The stride of 997 may step over the largest dividend, so it is tested on its own.
        const uint32_t last = kBlendDividendLimit - 1;
        ASSERT_EQ(QuotientByReciprocal(last, r), last / d) << d;
    }
}

TEST(PixelStages, BlendWithAlphaDestinationMatchesDividingOverEveryInput)
{
    // The blend against its division form for every destination alpha, weight and channel pair.
    for (uint32_t dA = 0; dA < 256; ++dA)
        for (uint32_t alpha = 0; alpha < 241; ++alpha)
            for (uint32_t dc : {0u, 1u, 77u, 128u, 254u, 255u})
                for (uint32_t pc = 0; pc <= alpha; ++pc) {
                    // A premultiplied channel cannot exceed its weight, which is why pc stops at
                    // alpha.
                    const uint32_t inv = 256 - alpha;
                    const uint32_t outA = 256 - (((256 - dA) * inv) >> 8);
                    uint32_t p = dA << 24 | dc << 16 | dc << 8 | dc;
                    BlendPixelChannels(&p, pc, pc, pc, alpha);
                    // This happens only when dA and alpha are both 0, and the division below must
                    // not be reached then.
                    if (outA == 0) {
                        ASSERT_EQ(p, dA << 24 | dc * 0x010101u);
                        continue;
                    }
                    // The destination is weighted by its own alpha and truncated before inv is
                    // applied; merging the two steps would round differently and break the exact
                    // match.
                    const uint32_t q = std::min<uint32_t>((((dc * dA) >> 8) * inv + 256 * pc) / outA, 255);
                    ASSERT_EQ(p, (outA - 1) << 24 | q * 0x010101u) << dA << " " << alpha << " " << dc << " " << pc;
                }
}

TEST(PixelStages, BlendWithAlphaDestinationKeepsChannelsApart)
{
    // Different values in each channel, so that no channel's sum can reach into its neighbour's.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        // The fixed seed makes a failing trial repeatable. The low bits of such a generator have
        // short periods, so they are shifted out before the remainder is taken.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int trial = 0; trial < 200000; ++trial) {
        // Every seventh trial forces an opaque destination, which random alpha alone would produce
        // about once in 256.
        const uint32_t dA = trial % 7 == 0 ? 255 : next(256), alpha = next(241);
        const uint32_t d[3] = {next(256), next(256), next(256)};
        // Drawing below alpha + 1 keeps each channel within its weight and the modulus above zero.
        const uint32_t pc[3] = {next(alpha + 1), next(alpha + 1), next(alpha + 1)};
        uint32_t p = dA << 24 | d[0] << 16 | d[1] << 8 | d[2];
        BlendPixelChannels(&p, pc[0], pc[1], pc[2], alpha);
        const uint32_t inv = 256 - alpha;
        const uint32_t outA = 256 - (((256 - dA) * inv) >> 8);
        uint32_t want = dA << 24 | d[0] << 16 | d[1] << 8 | d[2];
        if (outA != 0) {
            want = (outA - 1) << 24;
            for (int c = 0; c < 3; ++c)
                want |= std::min<uint32_t>((((d[c] * dA) >> 8) * inv + 256 * pc[c]) / outA, 255) << (16 - 8 * c);
        }
        ASSERT_EQ(p, want) << "trial " << trial;
    }
}
