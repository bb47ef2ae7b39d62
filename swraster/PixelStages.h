#pragma once
// The last stage of every span routine: packing, premultiplying, storing and blending one destination
// pixel in its format group. Colour words are 0xAARRGGBB; all arithmetic truncates.
#include <array>
#include <cstdint>
#include <type_traits>

namespace Vyrn {

constexpr uint16_t PackColor565(uint32_t c)
{
    return static_cast<uint16_t>(((c >> 8) & 0xf800) | ((c >> 5) & 0x7e0) | ((c >> 3) & 0x1f));
}

// An R5G6B5 texel as an opaque colour word: each channel's top bits repeated into its low ones.
constexpr uint32_t ExpandColor565(uint16_t v)
{
    const uint32_t r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
    return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

constexpr uint16_t PackColor555(uint32_t c)
{
    return static_cast<uint16_t>(((c >> 9) & 0x7c00) | ((c >> 6) & 0x3e0) | ((c >> 3) & 0x1f));
}

// Each of red, green, blue becomes channel * alpha / 256, red and blue in one multiply.
constexpr uint32_t PremultiplyColor(uint32_t c, uint32_t alpha)
{
    return ((((c & 0xff00ff) * alpha) >> 8) & 0xff00ff) | ((((c & 0xff00) * alpha) >> 8) & 0xff00);
}

// Pixel type of a format group: 32-bit words in groups 0 and 1, 16-bit in 2 and 3.
template <int Group>
using RasterPixel = std::conditional_t<(Group >= 2), uint16_t, uint32_t>;

template <int Group>
inline void StoreOpaquePixel(RasterPixel<Group>* p, uint32_t c)
{
    if constexpr (Group <= 1)
        *p = c | 0xff000000u;
    else if constexpr (Group == 2)
        *p = PackColor565(c);
    else
        *p = PackColor555(c);
}

// Divisions by the combined alpha (1..256) as multiplications: entry d is 2^31 / d rounded up. For
// every dividend below 2^23 the product's top bits are the exact truncated quotient (the rounding adds
// less than 1/d to a fraction that is at most 1 - 1/d); the blend's dividends stay below 2^17. Entry 0
// is never used for a division.
inline constexpr uint32_t kBlendDividendLimit = 1u << 23;
inline constexpr auto kBlendReciprocals = [] {
    std::array<uint32_t, 257> table{};
    for (uint64_t d = 1; d <= 256; ++d)
        table[d] = static_cast<uint32_t>(((uint64_t{1} << 31) + d - 1) / d);
    return table;
}();

constexpr uint32_t QuotientByReciprocal(uint32_t dividend, uint32_t reciprocal)
{
    return static_cast<uint32_t>((uint64_t{dividend} * reciprocal) >> 31);
}

// Group 0 blend of premultiplied channels over a destination that keeps its own coverage in its alpha
// byte. The destination is weighted by its alpha, the sum divided by the combined alpha. A zero combined
// alpha (weight 0 over a fully transparent pixel) has no colour to give: the pixel stays as it was.
// A quotient of 256 (a channel equal to the weight over alpha 0) saturates rather than wrapping to 0.
__attribute__((always_inline)) inline void BlendPixelChannels(uint32_t* p, uint32_t red, uint32_t green,
                                                             uint32_t blue, uint32_t alpha)
{
    const uint32_t d = *p;
    const uint32_t dA = d >> 24;
    const uint32_t inv = 256 - alpha;
    const uint32_t outA = 256 - (((256 - dA) * inv) >> 8);
    if (outA == 0)
        return;
    // The three dividends ((dc dA) >> 8) inv + 256 pc (each below 2^17) side by side in one 64-bit word,
    // blue at bit 0, green at 21, red at 42: (dc dA) >> 8 comes from two products of packed channels,
    // the rest from one.
    constexpr int kG = 21, kR = 42;
    constexpr uint64_t kField = (uint64_t{1} << kG) - 1;
    const uint32_t redBlue = (((d & 0xff00ff) * dA) >> 8) & 0xff00ff;
    const uint32_t greenKept = (((d & 0xff00) * dA) >> 16) & 0xff;
    const uint64_t kept = (redBlue & 0xff) | (uint64_t{greenKept} << kG) | (uint64_t{redBlue >> 16} << kR);
    const uint64_t added = (uint64_t{blue} | (uint64_t{green} << kG) | (uint64_t{red} << kR)) << 8;
    const uint64_t dividends = kept * inv + added;
    if (outA == 256) {
        // Over an opaque pixel (or under an opaque weight) the division is a shift: all three at once,
        // each held to 255.
        constexpr uint64_t kNine = 0x1ff | (uint64_t{0x1ff} << kG) | (uint64_t{0x1ff} << kR);
        constexpr uint64_t kOnes = 1 | (uint64_t{1} << kG) | (uint64_t{1} << kR);
        constexpr uint64_t kBytes = 0xff | (uint64_t{0xff} << kG) | (uint64_t{0xff} << kR);
        uint64_t q = (dividends >> 8) & kNine;
        q = (q | ((q >> 8) & kOnes) * 255) & kBytes;
        *p = 0xFF000000u | static_cast<uint32_t>(q >> kR) << 16 | static_cast<uint32_t>(q >> kG) << 8 |
             static_cast<uint32_t>(q & 0xff);
        return;
    }
    const uint32_t reciprocal = kBlendReciprocals[outA];
    auto channel = [&](int shift) {
        const uint32_t q = QuotientByReciprocal(static_cast<uint32_t>((dividends >> shift) & kField), reciprocal);
        return q > 255 ? 255u : q;
    };
    *p = ((outA - 1) << 24) | (channel(kR) << 16) | (channel(kG) << 8) | channel(0);
}

// Blends a premultiplied colour with weight `alpha` (0..239) into the pixel.
template <int Group>
__attribute__((always_inline)) inline void BlendPixel(RasterPixel<Group>* p, uint32_t premultiplied, uint32_t alpha)
{
    if constexpr (Group == 0) {
        BlendPixelChannels(p, (premultiplied >> 16) & 0xff, (premultiplied >> 8) & 0xff, premultiplied & 0xff,
                           alpha);
    } else if constexpr (Group == 1) {
        // Destination weight 255 - alpha: one step darker than group 0, as the game has always drawn it.
        const uint32_t d = *p;
        const uint32_t w = 255 - alpha;
        const uint32_t kept = ((((d & 0xff00ff) * w) >> 8) & 0xff00ff) | ((((d & 0xff00) * w) >> 8) & 0xff00);
        *p = (kept + (premultiplied & 0xffffff)) | 0xff000000u;
    } else if constexpr (Group == 2) {
        const uint32_t d = *p;
        const uint32_t w = (255 - alpha) >> 3;
        const uint32_t kept = ((((d & 0xf81f) * w) >> 5) & 0xf81f) | ((((d & 0x7e0) * w) >> 5) & 0x7e0);
        *p = static_cast<uint16_t>(kept + PackColor565(premultiplied));
    } else {
        const uint32_t d = *p;
        const uint32_t w = (255 - alpha) >> 3;
        const uint32_t kept = ((((d & 0x7c1f) * w) >> 5) & 0x7c1f) | ((((d & 0x3e0) * w) >> 5) & 0x3e0);
        *p = static_cast<uint16_t>(kept + PackColor555(premultiplied));
    }
}

} // namespace Vyrn
