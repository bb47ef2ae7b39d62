#pragma once
// Integer blending shared by the software drawing routines. Pixels are 0xAARRGGBB; every division
// truncates, exactly as the game's pictures were tuned against.
#include <array>
#include <cstdint>

namespace Vyrn::Blend {

// Source-over coverage for a source alpha sA over a destination alpha dA:
// newA = (255 - dA) sA / 255 + dA, and the source weight f = sA 255 / newA (out of 256).
// Entry [sA][dA] holds newA << 8 | f (f never exceeds 255).
struct SourceOverTable {
    std::array<uint16_t, 256 * 256> m_entries{};
    constexpr SourceOverTable()
    {
        for (uint32_t sA = 0; sA < 256; ++sA) {
            for (uint32_t dA = 0; dA < 256; ++dA) {
                const uint32_t newA = (255 - dA) * sA / 255 + dA;
                const uint32_t f = newA ? sA * 255 / newA : 0;
                m_entries[sA * 256 + dA] = static_cast<uint16_t>(newA << 8 | f);
            }
        }
    }
};
inline constexpr SourceOverTable gSourceOver{};

inline uint32_t SourceOverEntry(uint32_t sA, uint32_t dA)
{
    return gSourceOver.m_entries[(sA << 8) | dA];
}

// Source over with each channel truncated once: c = (d k + s f) / 256.
inline uint32_t SourceOver(uint32_t d, uint32_t sR, uint32_t sG, uint32_t sB, uint32_t sA)
{
    const uint32_t entry = SourceOverEntry(sA, d >> 24);
    const uint32_t f = entry & 0xFF;
    const uint32_t k = 256 - f;
    const uint32_t r = (((d >> 16) & 0xFF) * k + sR * f) >> 8;
    const uint32_t g = (((d >> 8) & 0xFF) * k + sG * f) >> 8;
    const uint32_t b = ((d & 0xFF) * k + sB * f) >> 8;
    return ((entry >> 8) << 24) | (r << 16) | (g << 8) | b;
}

// Source over as the blitters do it: red and green truncated once, blue twice.
inline uint32_t SourceOverSplitBlue(uint32_t d, uint32_t s)
{
    const uint32_t entry = SourceOverEntry(s >> 24, d >> 24);
    const uint32_t f = entry & 0xFF;
    const uint32_t k = 256 - f;
    const uint32_t r = (((d >> 16) & 0xFF) * k + ((s >> 16) & 0xFF) * f) >> 8;
    const uint32_t g = (((d >> 8) & 0xFF) * k + ((s >> 8) & 0xFF) * f) >> 8;
    const uint32_t b = (((d & 0xFF) * k) >> 8) + (((s & 0xFF) * f) >> 8);
    return ((entry >> 8) << 24) | (r << 16) | (g << 8) | b;
}

// t / 255 without a division, exact for 0 <= t <= 255 * 255 (every sum stays below 65536, so the
// same steps work in 16-bit vector lanes).
constexpr uint32_t DivideBy255(uint32_t t)
{
    return (t + 1 + (t >> 8)) >> 8;
}

inline uint32_t Red(uint32_t p) { return (p >> 16) & 0xFF; }
inline uint32_t Green(uint32_t p) { return (p >> 8) & 0xFF; }
inline uint32_t Blue(uint32_t p) { return p & 0xFF; }
inline uint32_t Alpha(uint32_t p) { return p >> 24; }
inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }
inline uint32_t AddClamp(uint32_t a, uint32_t b) { return a + b > 255 ? 255 : a + b; }

} // namespace Vyrn::Blend
