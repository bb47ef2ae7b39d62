#pragma once
// The software triangle rasterizer: draws a strip of textured, colour-shaded triangles into a block of
// pixels in memory, in four destination formats. Every per-pixel choice is made once per call by picking
// one span routine out of RasterizerTable; the routines themselves never test a flag or a format.
#include "base/VyrnTypes.h"

#include <cstdint>

namespace Vyrn {

struct HeldTarget;

// Layout of the destination pixels. Any other code draws as ARGB8888.
enum class RasterFormat : int32_t {
    ARGB8888 = 0x8888, // 32-bit with alpha
    RGB888 = 0x888,    // 32-bit, alpha byte always written 0xff
    RGB565 = 0x565,    // 16-bit
    RGB555 = 0x555,    // 16-bit, top bit always 0
};

// What the rasterizer reads of a texture image. The image builds it after bringing its alpha flags up
// to date (its CommitBits) and fetching its pixels (its GetBits): 0xAARRGGBB texels, straight alpha,
// row after row with no gap. An opaque picture may give R5G6B5 texels (`bits565`, in the same layout,
// read as ExpandColor565 gives them) in place of `bits`. Both are null when the pixels are not
// available; the call then draws nothing.
struct RasterTextureView {
    const uint32_t* bits = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    bool hasTransparency = false; // some texel has alpha 0
    bool hasTranslucency = false; // some texel has alpha 1..254
    // Followed by one spare texel: a vector read of a texel's pair may take the one past the last.
    const uint16_t* bits565 = nullptr;

    bool HasTexels() const { return bits != nullptr || bits565 != nullptr; }
};

// One converted vertex: 16.16 fixed point. Colour channels hold the 8-bit channel times 65536 and are
// set only for vertex-coloured calls; u and v (in texels) only for textured calls.
struct RasterVertex {
    int32_t x;
    int32_t y;
    int32_t alpha;
    int32_t red;
    int32_t green;
    int32_t blue;
    int32_t u;
    int32_t v;
};

// The texture as the span routines see it. `texelCount` bounds every read: an index at or past it reads
// as transparent black. An opaque R5G6B5 texture has `bits565` (with its spare texel) in place of `bits`.
struct RasterTexture {
    const uint32_t* bits;
    int32_t width;
    uint32_t texelCount;
    const uint16_t* bits565 = nullptr;
};

// The drawing colour, copied unchanged and unclamped from the Color.
struct RasterColor {
    int32_t alpha;
    int32_t red;
    int32_t green;
    int32_t blue;
};

// Pixels a span routine may write: columns left..right-1, rows top..bottom-1. Every span and row is
// cut to it, so that no edge, however degenerate, reaches outside the clip rectangle.
struct RasterClip {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Fills one triangle from three consecutive records (in any order). Reads the records, never writes them.
using SpanRasterizer = void (*)(const RasterVertex* vertices, void* bits, uint32_t pitch,
                                const RasterTexture* texture, const RasterColor* color, const RasterClip* clip);

// Index bits of RasterizerTable; the format group adds 0, 32, 64 or 96.
inline constexpr int RASTER_BILINEAR = 1;
inline constexpr int RASTER_MODULATE = 2;
inline constexpr int RASTER_VERTEX_COLORS = 4;
inline constexpr int RASTER_BLEND = 8;
inline constexpr int RASTER_TEXTURED = 16;
inline constexpr int RASTER_TABLE_SIZE = 128;

// Format group of a destination format: 0 (ARGB8888 and every unlisted code), 1, 2, 3.
constexpr int RasterFormatGroup(RasterFormat format)
{
    switch (format) {
    case RasterFormat::RGB888: return 1;
    case RasterFormat::RGB565: return 2;
    case RasterFormat::RGB555: return 3;
    default: return 0;
    }
}

// Empty until InitRasterizerTable runs; an empty entry draws nothing.
extern SpanRasterizer RasterizerTable[RASTER_TABLE_SIZE];

// Fills all 128 entries. The game application calls it once, before anything is drawn.
void InitRasterizerTable();

// How a polygon's vertices make its triangles.
enum class RasterShape {
    Strip, // triangle k is k, k+1, k+2, with the last two swapped for odd k
    Fan,   // triangle k is 0, k+1, k+2
};

// Draws `vertices` as a triangle strip, or as a fan when `shape` says so,
// each triangle clipped to `clip` (whose last column and row stay undrawn), modulated by `color` unless
// it is opaque white, shaded by the vertex colours when `vertexColors` is set, textured when `texture`
// is given and blended when that texture has transparent or translucent texels or `bilinear` is on.
// `bits` is the destination's pixel at row 0, column 0 and `pitch` its row length in bytes; the caller
// keeps `clip` inside the destination. Must not run on two threads at once (the clip shares one store).
// The rows of a strip that covers many pixels are drawn by the band threads (RowBands.h), each row as
// one thread would draw it; a texture that overlaps the destination keeps the strip on this thread.
void RasterizePolygon(const Rect& clip, const Color& color, const TexturedVertex* vertices, int32_t count,
                      const RasterTextureView* texture, void* bits, int32_t pitch, RasterFormat format,
                      bool bilinear, bool vertexColors, RasterShape shape = RasterShape::Strip);

// RasterizePolygon, with the rows held back (RowBands.h) to be drawn with the drawings held beside it:
// the texture's texels and the destination's pixels must stay in place, unchanged by anything else,
// until DrawHeldRows. RasterizePolygon draws what is held before it draws. A texture that overlaps the
// destination is drawn at once. With a `target` (the destination's rows), the drawing may be put back
// as it came out before when it comes again unchanged (HoldRows).
void HoldPolygon(const Rect& clip, const Color& color, const TexturedVertex* vertices, int32_t count,
                 const RasterTextureView* texture, void* bits, int32_t pitch, RasterFormat format, bool bilinear,
                 bool vertexColors, RasterShape shape = RasterShape::Strip, const HeldTarget* target = nullptr);

} // namespace Vyrn
