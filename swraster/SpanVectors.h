#pragma once
// Vector stretches of the span routines: eight pixels at a time where the processor offers AVX2 (taken
// at start, as SDL picks its blitters). Each has a portable twin, the routines' own pixel loop, which
// the tests run as well; both give the same pixels.
#include <cstdint>

#include "swraster/Rasterizer.h"

namespace Vyrn {

// Whether this build and processor offer the vector stretches, and whether they are in use.
bool SpanVectorsOffered();
bool SpanVectorsInUse();

// Turns the vector stretches on (when offered) or off; returns whether they are in use.
bool UseSpanVectors(bool on);

// Textured, blended spans into 32-bit pixels (format group 0 when `alphaDestination`, else group 1)
// without vertex colours, point sampled or bilinear (u and v then already half a texel back), plain or
// modulated by a drawing colour (`modulation`: alpha, red, green, blue, each 0..255; null for none):
// shades the count pixels from (u, v) stepping (du, dv) per pixel, and returns how many it shaded (all,
// or none unless SpanVectorsInUse() and the span suits it).
int64_t ShadeBlendedSpan32(uint32_t* dst, int64_t count, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                           const RasterTexture& tex, bool bilinear, bool alphaDestination,
                           const uint32_t* modulation = nullptr);

// One opaque 32-bit pixel stored `count` times from dst (a span of one colour): returns how many it
// stored (all, or none unless SpanVectorsInUse()).
int64_t FillSpan32(uint32_t* dst, int64_t count, uint32_t pixel);

// A row of 32-bit pixels taken nearest-neighbour from a source row (a picture stretched onto the
// screen): dst[i] = src[columns[i]] for the count pixels, reading no source pixel at or past
// `sourceEnd`. With `shown` (the row the screen shows there now, not dst) the row is compared with it on the
// way, and `*differs` tells whether any pixel differs. Returns how many it wrote (all, or none unless
// SpanVectorsInUse()).
int64_t GatherRow32(uint32_t* dst, const uint32_t* src, const int32_t* columns, int64_t count, int32_t sourceEnd,
                    const uint32_t* shown = nullptr, bool* differs = nullptr);

// The columns of a nearest-neighbour stretch that repeat: each block of eight destination pixels takes
// eight source pixels side by side, shuffled, and the blocks' shuffles come round again (a picture of
// 1024 columns over 1280 takes columns 0 0 1 2 3 of every 4 for every 5). Made once for a stretch.
struct ColumnPattern {
    static constexpr int kMostBlocks = 32;
    int32_t blocks = 0;  // blocks of eight before the shuffles come round (0: the columns have no pattern)
    int32_t advance = 0; // source columns a round of blocks moves on
    int32_t first[kMostBlocks] = {};      // each block's first source column, from its round's first
    int32_t offsets[kMostBlocks][8] = {}; // each block's columns from its first
    uint8_t bytes16[kMostBlocks][16] = {}; // the same columns as the bytes of 16-bit pixels
};

// The pattern of `count` columns that take source columns `columns` (ascending), whose stretch repeats
// every `period` of them, `advance` source columns on; false when they do not repeat so or a block of
// eight takes source columns more than eight apart (a picture shrunk).
bool MakeColumnPattern(const int32_t* columns, int64_t count, int32_t period, int32_t advance, ColumnPattern& out);

// A row stretched as GatherRow32 does it (without the compare) by the pattern of its columns: returns
// how many it wrote (all, or none unless SpanVectorsInUse()).
int64_t StretchRow32(uint32_t* dst, const uint32_t* src, const ColumnPattern& pattern, const int32_t* columns,
                     int64_t count, int32_t sourceEnd);
// The same for a row of 16-bit pixels.
int64_t StretchRow16(uint16_t* dst, const uint16_t* src, const ColumnPattern& pattern, const int32_t* columns,
                     int64_t count, int32_t sourceEnd);

} // namespace Vyrn
