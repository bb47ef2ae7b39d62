#include "files/HitMask.h"

#include "files/ImageLib.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool Solid(uint32_t pixel) { return (pixel >> 24) >= HitMask::kHitAlpha; }

// The hit bits of 32 pixels, the first in bit 0. A full-screen picture has 786,432 of them to look at as
// it loads.
uint32_t SolidWord(const uint32_t* in)
{
#if defined(__SSE2__)
    const __m128i threshold = _mm_set1_epi8(static_cast<char>(HitMask::kHitAlpha));
    uint32_t word = 0;
    for (int half = 0; half < 2; ++half, in += 16) {
        const auto alpha = [in](int quarter) {
            return _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in) + quarter), 24);
        };
        // Alphas are 0..255: the packs keep them whole and in pixel order.
        const __m128i bytes =
            _mm_packus_epi16(_mm_packs_epi32(alpha(0), alpha(1)), _mm_packs_epi32(alpha(2), alpha(3)));
        // Unsigned "at least": the larger of the two is the alpha itself.
        const __m128i solid = _mm_cmpeq_epi8(_mm_max_epu8(bytes, threshold), bytes);
        word |= static_cast<uint32_t>(_mm_movemask_epi8(solid)) << (16 * half);
    }
    return word;
#else
    uint32_t word = 0;
    for (int32_t i = 0; i < 32; ++i)
        word |= static_cast<uint32_t>(Solid(in[i])) << i;
    return word;
#endif
}

} // namespace

void HitMask::BuildFromImage(const ImageLib::Image& image)
{
    width = std::max(0, image.m_width);
    height = std::max(0, image.m_height);
    bytesPerRow = (width + 7) / 8;
    bits.reset(new uint8_t[static_cast<size_t>(bytesPerRow) * static_cast<size_t>(height)]());
    const uint32_t* source = image.GetBits();
    if (!source)
        return;
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* in = source + static_cast<size_t>(y) * static_cast<size_t>(width);
        uint8_t* out = bits.get() + static_cast<size_t>(y) * static_cast<size_t>(bytesPerRow);
        int32_t x = 0;
        // Whole words for the bulk of the row, first pixel in bit 0, stored little-endian.
        for (; x + 32 <= width; x += 32) {
            const uint32_t word = SolidWord(in + x);
            for (int32_t b = 0; b < 4; ++b)
                *out++ = static_cast<uint8_t>(word >> (8 * b));
        }
        for (; x < width; x += 8) {
            uint8_t byte = 0;
            const int32_t count = std::min(8, width - x);
            for (int32_t i = 0; i < count; ++i)
                byte |= static_cast<uint8_t>(Solid(in[x + i]) << i);
            *out++ = byte;
        }
    }
}

void HitMask::InitAllSet(int32_t newWidth, int32_t newHeight)
{
    width = std::max(0, newWidth);
    height = std::max(0, newHeight);
    bytesPerRow = (width + 7) / 8;
    const size_t size = static_cast<size_t>(bytesPerRow) * static_cast<size_t>(height);
    bits.reset(new uint8_t[size]);
    std::fill_n(bits.get(), size, uint8_t{0xFF});
}

bool HitMask::Test(int32_t x, int32_t y) const
{
    if (x < 0 || x >= width || y < 0 || y >= height || !bits)
        return true;
    return (bits[static_cast<size_t>(y) * static_cast<size_t>(bytesPerRow) + static_cast<size_t>(x / 8)] >> (x & 7)) & 1;
}
