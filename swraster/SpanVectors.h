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

} // namespace Vyrn
