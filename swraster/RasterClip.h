#pragma once
// Cuts a triangle down to the part inside the clip rectangle (Sutherland-Hodgman, left, right, top,
// bottom). Surviving vertices are passed on by pointer; new ones go into one shared pool that stays
// valid until the next ClipPolygonToRect.
#include "base/VyrnTypes.h"

namespace Vyrn {

inline constexpr int CLIP_LIST_SIZE = 64;

extern TexturedVertex gClipVertexPool[CLIP_LIST_SIZE];
extern int gClipVertexCount;

// Polygons are lists of vertex pointers ended by a null pointer, with room for CLIP_LIST_SIZE entries.
// Bounds are inclusive: a vertex on a side is inside. Returns 0 or 3 to 7.
int ClipPolygonToRect(const TexturedVertex* const triangle[3], const TexturedVertex** out, float left,
                      float right, float top, float bottom);

int ClipPolygonToLeft(const TexturedVertex* const* in, const TexturedVertex** out, float left);
int ClipPolygonToRight(const TexturedVertex* const* in, const TexturedVertex** out, float right);
int ClipPolygonToTop(const TexturedVertex* const* in, const TexturedVertex** out, float top);
int ClipPolygonToBottom(const TexturedVertex* const* in, const TexturedVertex** out, float bottom);

// Fills `made` with the point where the edge from the outside vertex to the inside one crosses x = c
// (or y = c). Always interpolated from the outside vertex, so either direction gives the same vertex.
void IntersectEdgeAtX(const TexturedVertex& outside, const TexturedVertex& inside, float c, TexturedVertex& made);
void IntersectEdgeAtY(const TexturedVertex& outside, const TexturedVertex& inside, float c, TexturedVertex& made);

} // namespace Vyrn
