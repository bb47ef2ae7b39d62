// Stretched blits: a filtered two-pass resampler and a fast nearest-sample variant.
#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "render/BlendMath.h"
#include "render/MemoryImage.h"
#include "render/MemoryImageInternal.h"
#include "render/MemoryImageSimd.h"

namespace Vyrn {

using namespace Blend;

bool ClipStretchBltRects(const Rect& srcRect, const Rect& clip, const Rect& destRect, Rect& clippedDest,
                         DoubleRect& clippedSrc)
{
    clippedDest = Rect::Intersection(clip, destRect);
    if (destRect.m_width <= 0 || destRect.m_height <= 0)
        return false;
    const double sx = static_cast<double>(srcRect.m_width) / destRect.m_width;
    const double sy = static_cast<double>(srcRect.m_height) / destRect.m_height;
    clippedSrc.m_x = (static_cast<double>(clippedDest.m_x) - destRect.m_x) * sx + srcRect.m_x;
    clippedSrc.m_y = (static_cast<double>(clippedDest.m_y) - destRect.m_y) * sy + srcRect.m_y;
    clippedSrc.m_width = (static_cast<double>(clippedDest.m_width) - destRect.m_width) * sx + srcRect.m_width;
    clippedSrc.m_height = (static_cast<double>(clippedDest.m_height) - destRect.m_height) * sy + srcRect.m_height;
    return clippedSrc.m_width > 0 && clippedSrc.m_height > 0;
}

bool ClipStretchBltRectsMirrored(const Rect& srcRect, const Rect& clip, const Rect& destRect, Rect& clippedDest,
                                 DoubleRect& clippedSrc)
{
    if (!ClipStretchBltRects(srcRect, clip, destRect, clippedDest, clippedSrc))
        return false;
    const double sx = static_cast<double>(srcRect.m_width) / destRect.m_width;
    clippedSrc.m_x =
        ((static_cast<double>(destRect.m_x) - clippedDest.m_x) - clippedDest.m_width + destRect.m_width) * sx + srcRect.m_x;
    return true;
}

void MemoryImage::StretchBlt(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                             const Color& color, DrawMode, bool fast)
{
    if (!source)
        return;
    source->m_drawn = true;
    auto* memorySource = dynamic_cast<MemoryImage*>(source);
    if (!memorySource)
        return;
    Rect dest;
    DoubleRect src;
    if (!ClipStretchBltRects(srcRect, Rect::Intersection(clip, Rect(0, 0, m_width, m_height)), destRect, dest, src))
        return;
    if (dest.m_width <= 0 || dest.m_height <= 0)
        return;
    if (fast)
        FastStretchBlt(memorySource, dest, src, color);
    else
        FilteredStretchBlt(memorySource, dest, src);
}

void MemoryImage::FastStretchBlt(MemoryImage* source, const Rect& destRect, const DoubleRect& srcRect,
                                 const Color& color)
{
    if (color != gColorWhite)
        return;
    const Rect dest = Rect::Intersection(destRect, Rect(0, 0, m_width, m_height));
    if (dest.m_width <= 0 || dest.m_height <= 0)
        return;
    const double sx = srcRect.m_width / destRect.m_width;
    const double sy = srcRect.m_height / destRect.m_height;
    const int64_t srcW = source->m_width, srcH = source->m_height;

    // Source column of each destination column; -1 where it falls outside the picture.
    std::vector<int64_t> columns(static_cast<size_t>(dest.m_width));
    for (int32_t c = 0; c < dest.m_width; ++c) {
        const int64_t col = static_cast<int64_t>(srcRect.m_x + static_cast<double>(int64_t{c} + dest.m_x - destRect.m_x) * sx);
        columns[static_cast<size_t>(c)] = (col >= 0 && col < srcW) ? col : -1;
    }
    Internal::SourcePixels pixels;
    Internal::ReadSourceRect(source, Rect(0, 0, source->m_width, source->m_height), pixels);
    uint32_t* bits = GetBits();
    std::vector<uint32_t> row(static_cast<size_t>(dest.m_width));
    int64_t gatheredRow = -1;
    for (int32_t r = 0; r < dest.m_height; ++r) {
        const int64_t srow = static_cast<int64_t>(srcRect.m_y + static_cast<double>(int64_t{r} + dest.m_y - destRect.m_y) * sy);
        if (srow < 0 || srow >= srcH)
            continue;
        const uint32_t* s = pixels.origin + static_cast<size_t>(srow) * pixels.stride;
        uint32_t* d = bits + static_cast<size_t>(dest.m_y + r) * static_cast<size_t>(m_width) + dest.m_x;
        if (source == this) {
            // A picture stretched onto itself reads each pixel just before drawing its own, as always.
            for (int32_t c = 0; c < dest.m_width; ++c) {
                const int64_t col = columns[static_cast<size_t>(c)];
                if (col < 0)
                    continue;
                const uint32_t p = s[col];
                if (p >> 24)
                    d[c] = SourceOverSplitBlue(d[c], p);
            }
            continue;
        }
        // The row's samples first (clear where no column lands), then one blend of the whole row.
        if (srow != gatheredRow) {
            for (int32_t c = 0; c < dest.m_width; ++c) {
                const int64_t col = columns[static_cast<size_t>(c)];
                row[static_cast<size_t>(c)] = col < 0 ? 0u : s[col];
            }
            gatheredRow = srow;
        }
        Internal::SourceOverRun(d, row.data(), dest.m_width);
    }
    BitsChanged();
}

namespace {

// Where one region column or row lands in the grid and with which weights.
struct Tap {
    int32_t first;      // grid index (shrinking) or source index (enlarging)
    int32_t second;     // next grid index or next source index
    uint32_t weight1;
    uint32_t weight2;
};

inline void AddCell(uint16_t* cell, const uint32_t* from, uint32_t weight)
{
    for (int c = 0; c < 4; ++c)
        cell[c] = static_cast<uint16_t>(cell[c] + from[c] * weight);
}

// One output pixel from its four channel values (each at most 255) over the destination pixel.
inline uint32_t BlendFiltered(uint32_t q, uint32_t cB, uint32_t cG, uint32_t cR, uint32_t A)
{
    const uint32_t dA = q >> 24;
    const uint32_t b = (cB * A >> 8) + (Blue(q) * (256 - A) >> 8);
    const uint32_t g = (cG * A >> 8) + (Green(q) * (256 - A) >> 8);
    const uint32_t r = (cR * A >> 8) + (Red(q) * (256 - A) >> 8);
    return Pack((255 - dA) * A / 255 + dA, std::min(r, 255u), std::min(g, 255u), std::min(b, 255u));
}

#if defined(__SSE2__)
// Blend::DivideBy255 in 16-bit lanes.
inline __m128i DivideBy255Lanes(__m128i t)
{
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_set1_epi16(1)), _mm_srli_epi16(t, 8)), 8);
}

// Enlarging horizontal pass for one source row: cells [begin, end) of a first-grid row. Each cell j
// reads the pixel pair at columns pair[j], pair[j] + 1 with the weights in w1 / w2 (four copies each).
void EnlargeRowAcross(uint16_t* grid, const uint32_t* s, const int32_t* pair, const uint16_t* w1,
                      const uint16_t* w2, size_t begin, size_t end)
{
    const __m128i zero = _mm_setzero_si128();
    size_t j = begin;
    for (; j + 2 <= end; j += 2) {
        const __m128i p0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + pair[j]));
        const __m128i p1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + pair[j + 1]));
        const __m128i both = _mm_unpacklo_epi32(p0, p1); // left pixels of both cells, then right ones
        const __m128i left = _mm_unpacklo_epi8(both, zero), right = _mm_unpackhi_epi8(both, zero);
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w1 + j * 4));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w2 + j * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(grid + j * 4),
                         _mm_add_epi16(_mm_mullo_epi16(left, a), _mm_mullo_epi16(right, b)));
    }
    for (; j < end; ++j) {
        const uint32_t a = s[pair[j]], b = s[pair[j] + 1];
        uint16_t* cell = grid + j * 4;
        for (int c = 0; c < 4; ++c)
            cell[c] = static_cast<uint16_t>(((a >> (8 * c)) & 0xFF) * w1[j * 4] + ((b >> (8 * c)) & 0xFF) * w2[j * 4]);
    }
}

// Two pixels' channel values (v - 128, 16-bit lanes) from the same two cells of the upper and lower
// first-grid rows: (u w + l (256 - w)) >> 16. The products go through the signed multiply-add with
// both sums moved down by 32768, which moves the total down by exactly 128 << 16.
inline __m128i EnlargeDown2(const uint16_t* upper, const uint16_t* lower, __m128i weights)
{
    const __m128i bias = _mm_set1_epi16(static_cast<int16_t>(0x8000));
    const __m128i u = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(upper)), bias);
    const __m128i l = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lower)), bias);
    const __m128i first = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(u, l), weights), 16);
    const __m128i second = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(u, l), weights), 16);
    return _mm_packs_epi32(first, second);
}

// Blends two pixels of channel values v (16-bit lanes, alpha A in lanes 3 and 7) over two destination
// pixels d (16-bit lanes): each colour v A / 256 + d (256 - A) / 256; the alpha lanes are left to the
// caller.
inline __m128i BlendColours2(__m128i v, __m128i d)
{
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(v, a), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(256), a)), 8));
}

// Enlarging vertical pass fused with the output for destination columns [first, end) of one row:
// cell c + 1 of the interpolated row lands on d[c].
void EnlargeDownAndBlend(uint32_t* d, const uint16_t* upper, const uint16_t* lower, uint32_t w, int32_t first,
                         int32_t end)
{
    const __m128i weights = _mm_set1_epi32(static_cast<int32_t>(w | (256 - w) << 16));
    const __m128i k128 = _mm_set1_epi16(128);
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    int32_t c = first;
    for (; c + 4 <= end; c += 4) {
        const size_t cell = (static_cast<size_t>(c) + 1) * 4;
        const __m128i v01 = _mm_add_epi16(EnlargeDown2(upper + cell, lower + cell, weights), k128);
        const __m128i v23 = _mm_add_epi16(EnlargeDown2(upper + cell + 8, lower + cell + 8, weights), k128);
        const __m128i v = _mm_packus_epi16(v01, v23);
        // Where the coverage is 0 the pixel stays as it is.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, alphaMask), zero)) == 0xFFFF)
            continue;
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + c));
        const __m128i colours = _mm_packus_epi16(BlendColours2(v01, _mm_unpacklo_epi8(q, zero)),
                                                 BlendColours2(v23, _mm_unpackhi_epi8(q, zero)));
        __m128i alpha;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(q, alphaMask), alphaMask)) == 0xFFFF) {
            // Over opaque pixels (255 - dA) A / 255 + dA is 255.
            alpha = alphaMask;
        } else {
            // (255 - dA) A / 255 + dA in the high half of each pixel's 32 bits.
            const __m128i dA = _mm_srli_epi32(q, 24), A = _mm_srli_epi32(v, 24);
            const __m128i t = _mm_mullo_epi16(_mm_sub_epi32(_mm_set1_epi32(255), dA), A);
            alpha = _mm_slli_epi32(_mm_add_epi32(DivideBy255Lanes(t), dA), 24);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + c),
                         _mm_or_si128(_mm_andnot_si128(alphaMask, colours), alpha));
    }
    for (; c < end; ++c) {
        const uint16_t* u = upper + (static_cast<size_t>(c) + 1) * 4;
        const uint16_t* l = lower + (static_cast<size_t>(c) + 1) * 4;
        uint32_t v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = (uint32_t{u[k]} * w + uint32_t{l[k]} * (256 - w)) >> 16;
        if (v[3] != 0)
            d[c] = BlendFiltered(d[c], v[0], v[1], v[2], v[3]);
    }
}
#endif

} // namespace

void MemoryImage::FilteredStretchBlt(MemoryImage* source, const Rect& destRect, const DoubleRect& srcRect)
{
    const double sX = srcRect.m_x, sY = srcRect.m_y, sW = srcRect.m_width, sH = srcRect.m_height;
    const int32_t dW = destRect.m_width, dH = destRect.m_height;
    if (dW <= 0 || dH <= 0 || !(sW > 0) || !(sH > 0))
        return;
    // The source pixels the destination reaches, cut to the picture.
    int64_t x0 = static_cast<int64_t>(std::floor(sX));
    int64_t y0 = static_cast<int64_t>(std::floor(sY));
    int64_t regionW = static_cast<int64_t>(std::ceil(sX - static_cast<double>(x0) + sW));
    int64_t regionH = static_cast<int64_t>(std::ceil(sY - static_cast<double>(y0) + sH));
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    regionW = std::min<int64_t>(regionW, source->m_width - x0);
    regionH = std::min<int64_t>(regionH, source->m_height - y0);
    if (regionW < 1 || regionH < 1)
        return;

    // Only the cells that land on pixels inside this image are ever written out: cells
    // [firstCell, endCell) of every grid row, and destination rows [firstRow, endRow).
    uint32_t* bits = GetBits();
    const Rect inImage = Rect::Intersection(destRect, Rect(0, 0, m_width, m_height));
    const int32_t firstColumn = inImage.m_x - destRect.m_x, endColumn = firstColumn + inImage.m_width;
    const int32_t firstRow = inImage.m_y - destRect.m_y, endRow = firstRow + inImage.m_height;
    const size_t firstCell = static_cast<size_t>(firstColumn) + 1, endCell = static_cast<size_t>(endColumn) + 1;

    const size_t gridW = static_cast<size_t>(dW) + 4;
    // Horizontal sums never pass 255 x 257 = 65535, so the first grid holds 16-bit cells (which also
    // lets the vertical pass use the cheap 16 x 16 multiplies).
    thread_local std::vector<uint16_t> grid1;
    thread_local std::vector<uint32_t> grid2;
    // Enlarging passes set every cell that is read later; only accumulating passes need zeros.
    const size_t grid1Size = gridW * static_cast<size_t>(regionH) * 4;
    const size_t grid2Size = gridW * (static_cast<size_t>(dH) + 4) * 4;
    const size_t rowCellsNeeded = gridW * 4;
    if (sW >= dW)
        grid1.assign(grid1Size, 0);
    else
        grid1.resize(grid1Size);
    if (sH >= dH)
        grid2.assign(grid2Size, 0);
    else
        grid2.resize(rowCellsNeeded);

    Internal::SourcePixels pixels;
    Internal::ReadSourceRect(source,
                             Rect(0, static_cast<int32_t>(y0), source->m_width, static_cast<int32_t>(regionH)), pixels);
    const int64_t lastColumn = source->m_width - 1;
    auto channels = [](uint32_t p, uint32_t* out) {
        out[0] = Blue(p);
        out[1] = Green(p);
        out[2] = Red(p);
        out[3] = Alpha(p);
    };

    // Horizontal pass: one grid row per region row.
    std::vector<Tap> taps;
    if (sW >= dW) {
        const double k = dW / sW;
        const double s0 = (static_cast<double>(x0) - sX) * k + 1.0;
        taps.resize(static_cast<size_t>(regionW));
        for (int64_t i = 0; i < regionW; ++i) {
            const double a = static_cast<double>(i) * k + s0;
            const double b = a + k;
            const int32_t fa = static_cast<int32_t>(a), fb = static_cast<int32_t>(b);
            Tap& t = taps[static_cast<size_t>(i)];
            t.first = fa;
            t.second = fa + 1;
            if (fa == fb) {
                t.weight1 = static_cast<uint32_t>(257.0 * k);
                t.weight2 = 0;
            } else {
                t.weight1 = static_cast<uint32_t>((fb - a) * 257.0);
                t.weight2 = static_cast<uint32_t>((b - fb) * 257.0);
            }
        }
        for (int64_t row = 0; row < regionH; ++row) {
            const uint32_t* s = pixels.origin + static_cast<size_t>(row) * pixels.stride + static_cast<size_t>(x0);
            uint16_t* g = grid1.data() + static_cast<size_t>(row) * gridW * 4;
            for (int64_t i = 0; i < regionW; ++i) {
                const Tap& t = taps[static_cast<size_t>(i)];
                uint32_t c[4];
                channels(s[i], c);
                if (t.first >= 0 && static_cast<size_t>(t.first) < gridW)
                    AddCell(g + static_cast<size_t>(t.first) * 4, c, t.weight1);
                if (t.weight2 && t.second >= 0 && static_cast<size_t>(t.second) < gridW)
                    AddCell(g + static_cast<size_t>(t.second) * 4, c, t.weight2);
            }
        }
    } else {
        const double step = dW == 1 ? sW : (sW - 1.0) / (dW - 1);
        taps.resize(static_cast<size_t>(dW) + 2);
        for (int32_t j = 1; j <= dW + 2; ++j) {
            const double p = (j - 1) * step + sX;
            const int64_t xi = static_cast<int64_t>(p);
            const int64_t wA = std::clamp<int64_t>(static_cast<int64_t>((1.0 - (p - static_cast<double>(xi))) * 257.0), 0, 257);
            Tap& t = taps[static_cast<size_t>(j) - 1];
            // The neighbour past the picture's edge carries (almost) no weight: read the edge instead.
            t.first = static_cast<int32_t>(std::clamp<int64_t>(xi, 0, lastColumn));
            t.second = static_cast<int32_t>(std::clamp<int64_t>(xi + 1, 0, lastColumn));
            t.weight1 = static_cast<uint32_t>(wA);
            t.weight2 = static_cast<uint32_t>(257 - wA);
        }
#if defined(__SSE2__)
        if (Simd::Current() != Simd::Level::Portable && lastColumn >= 1) {
            // Every cell as a pair of neighbouring columns: where both taps read the same edge pixel,
            // pair it with its neighbour, which gets weight 0 (the sum is the same).
            thread_local std::vector<int32_t> pair;
            thread_local std::vector<uint16_t> w1, w2;
            pair.assign(endCell, 0);
            w1.assign(endCell * 4, 0);
            w2.assign(endCell * 4, 0);
            for (size_t j = firstCell; j < endCell; ++j) {
                const Tap& t = taps[j - 1];
                uint32_t left = t.weight1, right = t.weight2;
                int32_t column = t.first;
                if (t.second == t.first) {
                    if (t.first > 0) {
                        column = t.first - 1;
                        left = 0;
                        right = t.weight1 + t.weight2;
                    } else {
                        left = t.weight1 + t.weight2;
                        right = 0;
                    }
                }
                pair[j] = column;
                for (size_t c = 0; c < 4; ++c) {
                    w1[j * 4 + c] = static_cast<uint16_t>(left);
                    w2[j * 4 + c] = static_cast<uint16_t>(right);
                }
            }
            for (int64_t row = 0; row < regionH; ++row)
                EnlargeRowAcross(grid1.data() + static_cast<size_t>(row) * gridW * 4,
                                 pixels.origin + static_cast<size_t>(row) * pixels.stride, pair.data(), w1.data(),
                                 w2.data(), firstCell, endCell);
        } else
#endif
        {
            for (int64_t row = 0; row < regionH; ++row) {
                const uint32_t* s = pixels.origin + static_cast<size_t>(row) * pixels.stride;
                uint16_t* g = grid1.data() + static_cast<size_t>(row) * gridW * 4;
                for (size_t j = firstCell; j < endCell; ++j) {
                    const Tap& t = taps[j - 1];
                    uint32_t a[4], b[4];
                    channels(s[t.first], a);
                    channels(s[t.second], b);
                    uint16_t* cell = g + j * 4;
                    for (int c = 0; c < 4; ++c)
                        cell[c] = static_cast<uint16_t>(a[c] * t.weight1 + b[c] * t.weight2);
                }
            }
        }
    }

    // Output: each cell blends over its destination pixel (row r of the destination rectangle).
    auto outputRow = [&](const uint32_t* gridRow, int32_t r) {
        if (r < firstRow || r >= endRow)
            return;
        uint32_t* d = bits + static_cast<size_t>(destRect.m_y + r) * static_cast<size_t>(m_width) + destRect.m_x;
        for (int32_t c = firstColumn; c < endColumn; ++c) {
            const uint32_t* cell = gridRow + (static_cast<size_t>(c) + 1) * 4;
            const uint32_t A = std::min(cell[3] >> 16, 255u);
            if (A == 0)
                continue;
            d[c] = BlendFiltered(d[c], cell[0] >> 16, cell[1] >> 16, cell[2] >> 16, A);
        }
    };

    // Vertical pass over the grid columns that are drawn.
    const size_t rowCells = gridW * 4;
    const size_t grid2Rows = static_cast<size_t>(dH) + 4;
    if (sH >= dH) {
        const double k = dH / sH;
        const double s0 = (static_cast<double>(y0) - sY) * k + 1.0;
        for (int64_t r = 0; r < regionH; ++r) {
            const double a = static_cast<double>(r) * k + s0;
            const double b = a + k;
            const double fa = std::floor(a), fb = std::floor(b);
            const uint16_t* from = grid1.data() + static_cast<size_t>(r) * rowCells;
            auto addRow = [&](double target, uint32_t weight) {
                if (target < 0 || target >= static_cast<double>(grid2Rows) || weight == 0)
                    return;
                uint32_t* to = grid2.data() + static_cast<size_t>(target) * rowCells;
                for (size_t i = firstCell * 4; i < endCell * 4; ++i)
                    to[i] += uint32_t{from[i]} * weight;
            };
            if (fa == fb) {
                addRow(fa, static_cast<uint32_t>(256.0 * k));
            } else {
                addRow(fa, static_cast<uint32_t>((fb - a) * 256.0));
                addRow(fa + 1, static_cast<uint32_t>((b - fb) * 256.0));
            }
        }
        for (int32_t r = firstRow; r < endRow; ++r)
            outputRow(grid2.data() + (static_cast<size_t>(r) + 1) * rowCells, r);
    } else {
        const double step = dH == 1 ? sH : (sH - 1.0) / (dH - 1);
        const double offset = sY - std::floor(sY);
        for (int32_t j = firstRow + 1; j <= endRow; ++j) {
            const double p = offset + (j - 1) * step;
            int64_t ry = std::max<int64_t>(static_cast<int64_t>(p), 0);
            const uint32_t w =
                static_cast<uint32_t>(std::clamp<int64_t>(static_cast<int64_t>((1.0 - (p - static_cast<double>(ry))) * 256.0), 0, 256));
            int64_t ry2 = ry + 1;
            if (ry >= regionH - 1)
                ry = ry2 = regionH - 1;
            const uint16_t* upper = grid1.data() + static_cast<size_t>(ry) * rowCells;
            const uint16_t* lower = grid1.data() + static_cast<size_t>(ry2) * rowCells;
#if defined(__SSE2__)
            if (Simd::Current() != Simd::Level::Portable) {
                // Each enlarged row is drawn as soon as it is made, straight from the first grid.
                uint32_t* d =
                    bits + static_cast<size_t>(destRect.m_y + j - 1) * static_cast<size_t>(m_width) + destRect.m_x;
                EnlargeDownAndBlend(d, upper, lower, w, firstColumn, endColumn);
                continue;
            }
#endif
            // Each enlarged row is drawn as soon as it is made: one row of the second grid is enough.
            uint32_t* to = grid2.data();
            for (size_t i = firstCell * 4; i < endCell * 4; ++i)
                to[i] = uint32_t{upper[i]} * w + uint32_t{lower[i]} * (256 - w);
            outputRow(to, j - 1);
        }
    }

    BitsChanged();
}

} // namespace Vyrn
