#pragma once
// Clipping of the Direct3D renderer's polygons, one boundary at a time: the renderer cuts a polygon
// to a rectangle with Min on x at the left edge, Min on y at the top, Max on x at left + width and
// Max on y at top + height, each pass reading the list the one before produced.
#include <cstdint>
#include <vector>

namespace Vyrn {

// A pre-transformed, lit vertex as the device takes it.
struct D3DTLVertex {
    float sx = 0;
    float sy = 0;
    float sz = 0;
    float rhw = 1;
    uint32_t color = 0;    // diffuse, 0xAARRGGBB
    uint32_t specular = 0; // 0xAARRGGBB
    float tu = 0;
    float tv = 0;
};

using D3DClipVertexList = std::vector<D3DTLVertex>;

// Field numbers the boundary clipper selects by.
enum ClipField : int32_t { ClipField_X = 0, ClipField_Y = 1, ClipField_Z = 2, ClipField_U = 3, ClipField_V = 4 };

// The field of that number; any other number reads as 0.
float ClipFieldValue(const D3DTLVertex& vertex, int32_t field);

// How the diffuse colour's channels of a crossing vertex come out of p + (c - p) x t. Both are meant:
// the renderer's boundary clipping rounds to the nearest value, kept to 0..255 (InterpolateVertex);
// the display interface's own clipping of fans and texture tiles truncates toward zero and keeps the
// low 8 bits (InterpolateTLVertex, render/D3DInterface.h).
enum class ChannelRounding { Nearest, Truncate };

// The vertex at t along p -> c: position and texture coordinates linear; the diffuse colour's channels
// interpolated with the given rounding when the two colours differ, else copied; everything else from p.
D3DTLVertex InterpolateClipVertex(const D3DTLVertex& p, const D3DTLVertex& c, float t, ChannelRounding rounding);

// InterpolateClipVertex with the channels rounded to the nearest value.
D3DTLVertex InterpolateVertex(const D3DTLVertex& p, const D3DTLVertex& c, float t);

// One edge step: the crossing vertex and/or the current vertex, as the edge runs in or out.
// Min keeps field >= limit, Max keeps field < limit.
void ClipEdgeMin(const D3DTLVertex& previous, const D3DTLVertex& current, float limit, int32_t field,
                 D3DClipVertexList& out);
void ClipEdgeMax(const D3DTLVertex& previous, const D3DTLVertex& current, float limit, int32_t field,
                 D3DClipVertexList& out);

// How the crossing vertex of an edge is made (InterpolateVertex unless the caller says otherwise).
using VertexInterpolator = D3DTLVertex (*)(const D3DTLVertex& p, const D3DTLVertex& c, float t);

// Appends the part of the polygon on the kept side of the boundary, starting with the edge from the
// last vertex to the first. Nothing for fewer than 2 vertices.
void ClipPolygonBoundaryMin(const D3DTLVertex* vertices, int32_t count, int32_t field, float limit,
                            D3DClipVertexList& out, VertexInterpolator interpolate = &InterpolateVertex);
void ClipPolygonBoundaryMax(const D3DTLVertex* vertices, int32_t count, int32_t field, float limit,
                            D3DClipVertexList& out, VertexInterpolator interpolate = &InterpolateVertex);

} // namespace Vyrn
