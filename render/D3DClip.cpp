/*
 * Cuts polygons at a single boundary on one vertex field. ClipPolygon walks the outline, ClipEdge
 * decides from an edge's two ends what it contributes, and the interpolator makes the vertex where
 * an edge crosses the limit. Passes are chained by feeding one output list to the next, and the
 * input must not lie in the list being appended to, since growing that list can move its storage.
 */
#include "render/D3DClip.h"

#include <cmath>

namespace Vyrn {

float ClipFieldValue(const D3DTLVertex& vertex, int32_t field)
{
    switch (field) {
    case ClipField_X: return vertex.sx;
    case ClipField_Y: return vertex.sy;
    case ClipField_Z: return vertex.sz;
    case ClipField_U: return vertex.tu;
    case ClipField_V: return vertex.tv;
    default: return 0.0f;
    }
}

D3DTLVertex InterpolateClipVertex(const D3DTLVertex& p, const D3DTLVertex& c, float t, ChannelRounding rounding)
{
    D3DTLVertex v = p;
    v.sx = p.sx + (c.sx - p.sx) * t;
    v.sy = p.sy + (c.sy - p.sy) * t;
    v.tu = p.tu + (c.tu - p.tu) * t;
    v.tv = p.tv + (c.tv - p.tv) * t;
    if (p.color != c.color) {
        uint32_t color = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const float a = static_cast<float>((p.color >> shift) & 0xFF);
            const float b = static_cast<float>((c.color >> shift) & 0xFF);
            const float value = a + (b - a) * t;
            uint32_t channel;
            if (rounding == ChannelRounding::Nearest) {
                const long nearest = std::lround(value);
                channel = static_cast<uint32_t>(nearest < 0 ? 0 : nearest > 255 ? 255 : nearest);
            } else {
                // For channels 10 and 21 at t = 0.5 the value is 15.5: Nearest gives 16, this
                // branch 15.
                channel = static_cast<uint32_t>(static_cast<int32_t>(value)) & 0xFF;
            }
            color |= channel << shift;
        }
        v.color = color;
    }
    return v;
}

D3DTLVertex InterpolateVertex(const D3DTLVertex& p, const D3DTLVertex& c, float t)
{
    return InterpolateClipVertex(p, c, t, ChannelRounding::Nearest);
}

namespace {

template <bool kMin>
bool Inside(const D3DTLVertex& v, int32_t field, float limit)
{
    const float f = ClipFieldValue(v, field);
    // The tests differ at equality: a value on the limit is inside for Min and outside for Max, so
    // boxes that share an edge do not both keep a point on it.
    return kMin ? f >= limit : f < limit;
}

template <bool kMin>
void ClipEdge(const D3DTLVertex& previous, const D3DTLVertex& current, float limit, int32_t field,
              D3DClipVertexList& out, VertexInterpolator interpolate = &InterpolateVertex)
{
    const bool previousIn = Inside<kMin>(previous, field, limit);
    const bool currentIn = Inside<kMin>(current, field, limit);
    if (previousIn && currentIn) {
        // The edge's start was already added by the edge before it.
        out.push_back(current);
        return;
    }
    if (!previousIn && !currentIn)
        return;
    const float fp = ClipFieldValue(previous, field);
    const float fc = ClipFieldValue(current, field);
    // The ends lie on opposite sides, so fp and fc differ and the divisor is not zero. For Min at
    // limit 0, fp = -2 and fc = 6 give t = 2 / 8 = 0.25.
    out.push_back(interpolate(previous, current, (limit - fp) / (fc - fp)));
    // Coming in, the end point follows the crossing, which keeps the outline's order; going out,
    // it is dropped.
    if (currentIn)
        out.push_back(current);
}

template <bool kMin>
void ClipPolygon(const D3DTLVertex* vertices, int32_t count, int32_t field, float limit, D3DClipVertexList& out,
                 VertexInterpolator interpolate)
{
    if (!vertices || count < 2)
        return;
    // With the closing edge first, an uncut polygon comes out in its original order, beginning
    // with vertices[0].
    ClipEdge<kMin>(vertices[count - 1], vertices[0], limit, field, out, interpolate);
    for (int32_t i = 0; i + 1 < count; ++i)
        ClipEdge<kMin>(vertices[i], vertices[i + 1], limit, field, out, interpolate);
}

} // namespace

void ClipEdgeMin(const D3DTLVertex& previous, const D3DTLVertex& current, float limit, int32_t field,
                 D3DClipVertexList& out)
{
    ClipEdge<true>(previous, current, limit, field, out);
}

void ClipEdgeMax(const D3DTLVertex& previous, const D3DTLVertex& current, float limit, int32_t field,
                 D3DClipVertexList& out)
{
    ClipEdge<false>(previous, current, limit, field, out);
}

void ClipPolygonBoundaryMin(const D3DTLVertex* vertices, int32_t count, int32_t field, float limit,
                            D3DClipVertexList& out, VertexInterpolator interpolate)
{
    ClipPolygon<true>(vertices, count, field, limit, out, interpolate ? interpolate : &InterpolateVertex);
}

void ClipPolygonBoundaryMax(const D3DTLVertex* vertices, int32_t count, int32_t field, float limit,
                            D3DClipVertexList& out, VertexInterpolator interpolate)
{
    ClipPolygon<false>(vertices, count, field, limit, out, interpolate ? interpolate : &InterpolateVertex);
}

} // namespace Vyrn
