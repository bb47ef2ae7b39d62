#include "swraster/Rasterizer.h"

#include "swraster/RasterClip.h"
#include "swraster/RowBands.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace Vyrn {

namespace {

// value * 65536 truncated toward zero, or false when that does not fit the 16.16 record (or is NaN).
bool ToFixed(float value, int32_t& out)
{
    const float scaled = value * 65536.0f;
    if (!(scaled >= -2147483648.0f && scaled < 2147483648.0f))
        return false;
    out = static_cast<int32_t>(scaled);
    return true;
}

int32_t ClampToInt32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool IsFinite(const TexturedVertex& v, bool textured)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && (!textured || (std::isfinite(v.u) && std::isfinite(v.v)));
}

// A strip's converted triangles, drawn over some of its rows. Held (HoldPolygon), the record is copied
// into its room with the triangles right after it.
struct StripRows {
    SpanRasterizer routine;
    const RasterVertex* triangles;
    size_t count;
    void* bits;
    uint32_t pitch;
    RasterTexture texture;
    RasterColor color;
    RasterClip clip;

    static void Draw(const void* context, int32_t top, int32_t bottom)
    {
        const auto& s = *static_cast<const StripRows*>(context);
        RasterClip rows = s.clip;
        rows.top = std::max(rows.top, top);
        rows.bottom = std::min(rows.bottom, bottom);
        for (size_t k = 0; k < s.count; ++k)
            s.routine(s.triangles + 3 * k, s.bits, s.pitch, &s.texture, &s.color, &rows);
    }
};

// A polygon made ready to draw: its routine and converted triangles, the rows it reaches, how many
// pixels it may cover, and whether its texture is its destination.
struct PreparedStrip {
    StripRows strip;
    int32_t firstRow;
    int32_t endRow;
    int64_t pixels;
    bool readsItsRows;
};

// Clips and converts every triangle (into `converted`); false when nothing is left to draw.
bool PrepareStrip(const Rect& clip, const Color& color, const TexturedVertex* vertices, int32_t count,
                  const RasterTextureView* texture, void* bits, int32_t pitch, RasterFormat format, bool bilinear,
                  bool vertexColors, RasterShape shape, std::vector<RasterVertex>& converted, PreparedStrip& out)
{
    // Inclusive bounds: the clip's last column and row lie outside them.
    const int64_t clipRight = int64_t{clip.m_x} + clip.m_width;
    const int64_t clipBottom = int64_t{clip.m_y} + clip.m_height;
    const float left = static_cast<float>(clip.m_x);
    const float top = static_cast<float>(clip.m_y);
    const float right = static_cast<float>(clipRight - 1);
    const float bottom = static_cast<float>(clipBottom - 1);
    const RasterClip pixels{clip.m_x, clip.m_y, ClampToInt32(clipRight), ClampToInt32(clipBottom)};

    const RasterColor rasterColor{color.m_alpha, color.m_red, color.m_green, color.m_blue};
    const bool modulating = !(color == gColorWhite);
    const bool textured = texture != nullptr;
    const bool blended = textured && (texture->hasTranslucency || texture->hasTransparency || bilinear);

    if (count < 3)
        return false;
    if (textured && !texture->HasTexels())
        return false; // the image could not hand over its pixels

    int index = RasterFormatGroup(format) * 32;
    if (bilinear)
        index += RASTER_BILINEAR;
    if (modulating)
        index += RASTER_MODULATE;
    if (vertexColors)
        index += RASTER_VERTEX_COLORS;
    if (blended)
        index += RASTER_BLEND;
    if (textured)
        index += RASTER_TEXTURED;
    const SpanRasterizer routine = RasterizerTable[index];
    if (routine == nullptr)
        return false;

    RasterTexture rasterTexture{};
    float textureWidth = 0;
    float textureHeight = 0;
    if (textured) {
        const int64_t w = std::max(texture->width, 0);
        const int64_t h = std::max(texture->height, 0);
        rasterTexture.bits = texture->bits;
        rasterTexture.bits565 = texture->bits565;
        rasterTexture.width = texture->width;
        // Past 2^32 - 1 texels the index cannot reach the end anyway.
        rasterTexture.texelCount = static_cast<uint32_t>(std::min<int64_t>(w * h, UINT32_MAX));
        textureWidth = static_cast<float>(texture->width);
        textureHeight = static_cast<float>(texture->height);
    }

    // Every triangle is clipped and converted first; then the rows are drawn, those of a large strip in
    // bands side by side. A triangle's span routine steps through all its rows whatever the band, so
    // each row comes out as drawn in one go.
    converted.clear();
    const TexturedVertex* polygon[CLIP_LIST_SIZE];
    RasterVertex records[CLIP_LIST_SIZE];
    for (int32_t k = 0; k + 2 < count; ++k) {
        // Odd triangles of a strip swap their last two vertices so that the whole strip keeps one winding.
        const TexturedVertex* triangle[3] = {&vertices[k], &vertices[k + 1 + (k & 1)], &vertices[k + 2 - (k & 1)]};
        if (shape == RasterShape::Fan)
            triangle[0] = &vertices[0], triangle[1] = &vertices[k + 1], triangle[2] = &vertices[k + 2];
        if (!IsFinite(*triangle[0], textured) || !IsFinite(*triangle[1], textured) ||
            !IsFinite(*triangle[2], textured))
            continue;
        const int n = ClipPolygonToRect(triangle, polygon, left, right, top, bottom);
        if (n == 0)
            continue;

        bool representable = true;
        for (int j = 0; j < n && representable; ++j) {
            const TexturedVertex& v = *polygon[j];
            RasterVertex& r = records[j];
            representable = ToFixed(v.x, r.x) && ToFixed(v.y, r.y);
            if (textured)
                representable = representable && ToFixed(v.u * textureWidth, r.u) && ToFixed(v.v * textureHeight, r.v);
            if (vertexColors) {
                const uint32_t c = v.color;
                r.alpha = static_cast<int32_t>(((c >> 24) & 0xFF) << 16);
                r.red = static_cast<int32_t>(c & 0xFF0000);
                r.green = static_cast<int32_t>((c & 0xFF00) << 8);
                r.blue = static_cast<int32_t>((c & 0xFF) << 16);
            }
        }
        if (!representable)
            continue;

        converted.insert(converted.end(), records, records + 3);
        for (int m = 3; m < n; ++m)
            converted.insert(converted.end(), {records[0], records[m - 1], records[m]});
    }
    if (converted.empty())
        return false;

    // Rows the strip reaches, and how much of them it covers.
    int32_t minY = INT32_MAX, maxY = INT32_MIN, minX = INT32_MAX, maxX = INT32_MIN;
    for (const RasterVertex& r : converted) {
        minY = std::min(minY, r.y);
        maxY = std::max(maxY, r.y);
        minX = std::min(minX, r.x);
        maxX = std::max(maxX, r.x);
    }
    const int64_t firstRow = std::max<int64_t>(pixels.top, (int64_t{minY} + 0xFFFF) >> 16);
    const int64_t endRow = std::min<int64_t>(pixels.bottom, ((int64_t{maxY} + 0xFFFF) >> 16) + 1);
    const int64_t columns = ((int64_t{maxX} - minX) >> 16) + 1;
    if (endRow <= firstRow)
        return false;
    // A texture that is the destination itself reads rows other bands write: it keeps to one thread.
    bool readsItsRows = false;
    if (textured) {
        const bool wide = rasterTexture.bits565 == nullptr;
        const auto texBegin = wide ? reinterpret_cast<uintptr_t>(rasterTexture.bits)
                                   : reinterpret_cast<uintptr_t>(rasterTexture.bits565);
        const auto texEnd =
            texBegin + uintptr_t{rasterTexture.texelCount} * (wide ? sizeof(uint32_t) : sizeof(uint16_t));
        const auto rowsBegin = reinterpret_cast<uintptr_t>(bits);
        const auto rowsEnd = rowsBegin + static_cast<uintptr_t>(pixels.bottom) * static_cast<uint32_t>(pitch);
        readsItsRows = texBegin < rowsEnd && rowsBegin < texEnd;
    }
    out.strip = StripRows{routine,     converted.data(), converted.size() / 3, bits, static_cast<uint32_t>(pitch),
                          rasterTexture, rasterColor,      pixels};
    out.firstRow = static_cast<int32_t>(firstRow);
    out.endRow = static_cast<int32_t>(endRow);
    out.pixels = (endRow - firstRow) * columns;
    out.readsItsRows = readsItsRows;
    return true;
}

void DrawNow(PreparedStrip& p)
{
    if (!p.readsItsRows && p.pixels >= kSharedRowPixels)
        DrawInRowBands(p.firstRow, p.endRow, [](void* s, int32_t top, int32_t bottom) { StripRows::Draw(s, top, bottom); },
                       &p.strip);
    else
        StripRows::Draw(&p.strip, p.strip.clip.top, p.strip.clip.bottom);
}

// The triangles of the polygon being drawn or held (neither call runs inside the other).
thread_local std::vector<RasterVertex> tConverted;

} // namespace

void RasterizePolygon(const Rect& clip, const Color& color, const TexturedVertex* vertices, int32_t count,
                      const RasterTextureView* texture, void* bits, int32_t pitch, RasterFormat format,
                      bool bilinear, bool vertexColors, RasterShape shape)
{
    // Held drawings come first: this one may read what they write, or write what they read.
    DrawHeldRows();
    PreparedStrip p;
    if (PrepareStrip(clip, color, vertices, count, texture, bits, pitch, format, bilinear, vertexColors, shape,
                     tConverted, p))
        DrawNow(p);
}

void HoldPolygon(const Rect& clip, const Color& color, const TexturedVertex* vertices, int32_t count,
                 const RasterTextureView* texture, void* bits, int32_t pitch, RasterFormat format, bool bilinear,
                 bool vertexColors, RasterShape shape, const HeldTarget* target)
{
    PreparedStrip p;
    if (!PrepareStrip(clip, color, vertices, count, texture, bits, pitch, format, bilinear, vertexColors, shape,
                      tConverted, p))
        return;
    if (p.readsItsRows) {
        DrawHeldRows();
        DrawNow(p);
        return;
    }
    const size_t triangles = sizeof(RasterVertex) * tConverted.size();
    void* room = HoldRows(p.firstRow, p.endRow, p.pixels, &StripRows::Draw, sizeof(StripRows) + triangles, target);
    auto* held = new (room) StripRows(p.strip);
    auto* copied = reinterpret_cast<RasterVertex*>(held + 1);
    std::copy(tConverted.begin(), tConverted.end(), copied);
    held->triangles = copied;
}

} // namespace Vyrn
